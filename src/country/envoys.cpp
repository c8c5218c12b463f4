// The yearly allowances of colonists, missionaries, merchants and
// diplomats, and the tooltips that explain them.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/defines.h"
#include "core/new_text.h"
#include "country/country.h"
#include "country/economy_math.h"
#include "country/envoy_texts.h"
#include "game/global.h"
#include "world/religion.h"

namespace {

// An unknown religion falls back to record 0. That lookup may find nothing either, so the callers
// test the pointer again.
const ReligionRecord* EnvoysStateReligion(const CKVCountry& country) {
    const ReligionRecord* record = GetReligionRecord(country.GetReligion());
    return record != nullptr ? record : GetReligionRecord(0);
}

// The member pointer picks the bonus to read, so colonists, missionaries and diplomats share one
// lookup; a missing record counts as 0.
float ReligionTerm(const CKVCountry& country, float ReligionRecord::*term) {
    const ReligionRecord* record = EnvoysStateReligion(country);
    return record != nullptr ? record->*term : 0.0f;
}

bool EnvoysIsFantasyMode() {
    const CKVGlobal* global = GetGlobalState();
    return (global != nullptr && global->IsFantasy()) || IsFantasyGame();
}

// Both tests must hold: a country without a coast but with a frontier still earns colonists.
bool Landlocked(const CKVCountry& country) { return country.coastalshare < 0.001f && country.frontier == 0; }

// Measures a slider from its midpoint 5: a setting of 8 gives 3, a setting of 2 gives -3.
float Term(const CKVCountry& country, int slider) { return static_cast<float>(country.GetPolicySlider(slider) - 5); }

// The colonist allowance's policy term.
float ColonistPolicy(const CKVCountry& country) {
    // Land weighs unevenly: at slider 2 the term is a full +1.2, while at 8 the -1.2 is halved to
    // -0.6.
    float l = -0.4f * Term(country, CKVDomesticPolicy::kLand);
    if (l < 0.0f) l = l / 2.0f;
    return -0.4f * Term(country, CKVDomesticPolicy::kInnovative) - 0.2f * Term(country, CKVDomesticPolicy::kMercantilism) + l;
}

// The shipyard term: 0, 1, or the define for two and more.
float ShipyardTerm(const CKVCountry& country) {
    if (country.shipyardcount > 1) return GetDefine(DEF_COUNTRY_YEARLYCOL_SHIPYARD);
    return static_cast<float>(std::max(country.shipyardcount, 0));
}

float MissionaryPolicy(const CKVCountry& country) { return -0.4f * Term(country, CKVDomesticPolicy::kInnovative); }

// The terms stay separate so that the tooltip can list them one by one and still use the same Sum
// as the allowance.
struct MerchantTerms {
    std::int32_t rel, trade, coastal, cot, stab, monopoly;
    float pol;
    float Sum() const {
        return static_cast<float>(rel + trade + coastal + cot + stab + monopoly) + pol;
    }
};

MerchantTerms MerchantTermsOf(const CKVCountry& country) {
    MerchantTerms t{};
    // Integer division: 5 cores give 2, and from 6 on the cap of 3 holds.
    t.rel = std::min(3, country.flaggedcoastalcores / 2);
    t.trade = country.GetTechnology().trade.GetLevel() / 5;
    // With a coast the term starts at 1: 24 coastal cores give 1, 25 give 2.
    t.coastal = country.coastalshare < 0.001f ? 0 : country.coastalcores / 25 + 1;
    t.cot = country.cotcount;
    // One is added before the clamp, so stability 2 and 3 both give 3, while -3 gives -2.
    t.stab = std::clamp(economy::Whole(country.GetStability()) + 1, -3, 3);
    // The counter update keeps the monopolies the country holds.
    t.monopoly = country.monopolycount;
    t.pol = -0.4f * Term(country, CKVDomesticPolicy::kMercantilism);
    return t;
}

// A DIP of 9 gives 4; 6 or less gives the floor of 1.
std::int32_t DiplomatBase(const CKVCountry& country) { return std::max(1, country.GetEffectiveDIP() - 5); }

const char* Sign(float value) { return value > 0.0f ? "+" : ""; }

// "%s%.2f %s" with the religion's bonus and name.
void ReligionLine(EnvoyText& text, const CKVCountry& country, float ReligionRecord::*term, bool zeroIsPlus) {
    const ReligionRecord* record = EnvoysStateReligion(country);
    const float bonus = record != nullptr ? record->*term : 0.0f;
    // The named string lives until Format has returned, so the pointer passed on in TextArgument
    // stays valid while the line is filled.
    const std::string name = record != nullptr ? GetReligionDisplayName(*record) : std::string();
    const char* sign = zeroIsPlus ? (bonus >= 0.0f ? "+" : "") : Sign(bonus);
    text.Format("%s%.2f %s\n", {TextArgument(sign), DecimalArgument(bonus), TextArgument(name.c_str())});
}

}  // namespace

// The fantasy test comes first, so there even a landlocked country gets the full maximum.
// Otherwise the terms are added up and a negative total becomes 0.
float CKVCountry::GetYearlyColonists() const {
    if (EnvoysIsFantasyMode()) return static_cast<float>(economy::WholeDefine(DEF_COUNTRY_MAX_COLONISTS));
    if (Landlocked(*this)) return 0.0f;
    const float f = frontier != 0 ? GetDefine(DEF_COUNTRY_YEARLYCOL_FRONTIER) : 0.0f;
    const float result = ReligionTerm(*this, &ReligionRecord::colonists) + ShipyardTerm(*this) + ColonistPolicy(*this) + f;
    return std::max(result, 0.0f);
}

// There is no floor at 0 here: an innovative slider of 8 contributes -1.2, and the result is
// negative unless the religion's bonus makes up for it.
float CKVCountry::GetYearlyMissionaries() const {
    return MissionaryPolicy(*this) + ReligionTerm(*this, &ReligionRecord::missionaries);
}

// Capped first, then floored: with a cap of 5, a sum of 7.2 gives 5 and a sum of -1.4 gives 0.
float CKVCountry::GetYearlyMerchants() const {
    if (EnvoysIsFantasyMode()) return static_cast<float>(economy::WholeDefine(DEF_COUNTRY_MAX_MERCHANTS));
    const float sum = MerchantTermsOf(*this).Sum();
    const float most = static_cast<float>(economy::WholeDefine(DEF_COUNTRY_YEARLYMER_MAXYEAR));
    return std::max(std::min(sum, most), 0.0f);
}

// The base is at least 1; the war define and the religion's bonus are added afterwards without a
// clamp.
float CKVCountry::GetYearlyDiplomats() const {
    float result = static_cast<float>(DiplomatBase(*this));
    if (diplomacy->atwarwithanyone != 0) result += GetDefine(DEF_COUNTRY_YEARLYDIP_WAR);
    return result + ReligionTerm(*this, &ReligionRecord::diplomats);
}

// Takes its terms from the same helpers as GetYearlyColonists, so a changed formula shows up in
// both. The two early returns hand out GetText's pointer and leave the shared tooltip buffer
// untouched.
const char* CKVCountry::BuildYearlyColonistsText() const {
    if (EnvoysIsFantasyMode()) return GetText("YEARLYCOL_FANTASY");
    if (Landlocked(*this)) return GetText("YEARLYCOL_NOCOAST");
    EnvoyText text;
    const float p = ColonistPolicy(*this);
    text.Line("YEARLYCOL_POL", {TextArgument(Sign(p)), DecimalArgument(p)});
    ReligionLine(text, *this, &ReligionRecord::colonists, false);
    if (frontier != 0) text.Line("YEARLYCOL_FRONTIER", {DecimalArgument(GetDefine(DEF_COUNTRY_YEARLYCOL_FRONTIER))});
    const float s = ShipyardTerm(*this);
    if (s > 0.0f) text.Line("YEARLYCOL_SHIPYARD", {DecimalArgument(s)});
    text.Line("YEARLYCOL_MAX", economy::WholeDefine(DEF_COUNTRY_MAX_COLONISTS));
    return text.Text();
}

const char* CKVCountry::BuildYearlyMissionariesText() const {
    EnvoyText text;
    const float p = MissionaryPolicy(*this);
    text.Line("YEARLYMIS_POL", {TextArgument(p >= 0.0f ? "+" : ""), DecimalArgument(p)});
    ReligionLine(text, *this, &ReligionRecord::missionaries, true);
    text.Line("YEARLYMIS_MAX", economy::WholeDefine(DEF_COUNTRY_MAX_MISSIONARIES));
    return text.Text();
}

const char* CKVCountry::BuildYearlyMerchantsText() const {
    if (EnvoysIsFantasyMode()) return GetText("YEARLYMER_FANTASY");
    const MerchantTerms t = MerchantTermsOf(*this);
    EnvoyText text;
    const std::pair<const char*, std::int32_t> counted[] = {{"YEARLYMER_REL", t.rel},         {"YEARLYMER_TRADE", t.trade},
                                                            {"YEARLYMER_COT", t.cot},         {"YEARLYMER_COASTAL", t.coastal},
                                                            {"YEARLYMER_MONOPOLY", t.monopoly}};
    // Terms of 0 or less get no line; stability and policy below are listed whatever their value.
    for (const auto& [key, value] : counted)
        if (value > 0) text.Line(key, value);
    text.Line("YEARLYMER_STAB", {TextArgument(Sign(static_cast<float>(t.stab))), WholeArgument(t.stab)});
    text.Line("YEARLYMER_POL", {TextArgument(Sign(t.pol)), DecimalArgument(t.pol)});
    const std::int32_t most = economy::WholeDefine(DEF_COUNTRY_YEARLYMER_MAXYEAR);
    // The line appears once the sum is within one of the cap: with a cap of 5, a sum of 4.5
    // already shows it, though nothing is cut yet.
    if (t.Sum() > static_cast<float>(most - 1)) text.Line("YEARLYMER_MAXYEAR", most);
    text.Line("YEARLYMER_MAX", economy::WholeDefine(DEF_COUNTRY_MAX_MERCHANTS));
    return text.Text();
}

// Must test the war flag just as GetYearlyDiplomats does, or the lines no longer add up to the
// allowance.
const char* CKVCountry::BuildYearlyDiplomatsText() const {
    EnvoyText text;
    text.Line("YEARLYDIP_KING", DiplomatBase(*this));
    if (diplomacy->atwarwithanyone != 0) text.Line("YEARLYDIP_WAR", {DecimalArgument(GetDefine(DEF_COUNTRY_YEARLYDIP_WAR))});
    ReligionLine(text, *this, &ReligionRecord::diplomats, false);
    text.Line("YEARLYDIP_MAX", economy::WholeDefine(DEF_COUNTRY_MAX_DIPLOMATS));
    return text.Text();
}
