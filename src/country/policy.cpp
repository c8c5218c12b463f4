#include "country/policy.h"

#include <algorithm>
#include <cmath>

#include "core/defines.h"
#include "core/new_text.h"
#include "core/script_reader.h"
#include "core/text_helpers.h"
#include "game/date_block.h"

namespace {

constexpr std::int32_t kSliderKeys[kPolicySliderCount] = {KW_aristocracy, KW_centralization, KW_innovative,
                                                          KW_mercantilism, KW_offensive,      KW_land,
                                                          KW_quality,      KW_serfdom};
constexpr const char* kNameKeys[kPolicySliderCount] = {"ARI", "CEN", "INN", "MER", "OFF", "LAN", "QUA", "SER"};

bool g_freeReform = false;

const char* SliderName(int slider, const char* side) {
    if (slider < 0 || slider >= kPolicySliderCount) return nullptr;
    char key[kStringSize];
    FormatString(key, "DOMNAME_%s_%s", kNameKeys[slider], side);
    return GetText(key);
}

}  // namespace

bool IsFreeReformOn() { return g_freeReform; }
void SetFreeReform(bool on) { g_freeReform = on; }

bool CKVDomesticPolicy::CanChange() const {
    if (IsFreeReformOn()) return true;
    GameDate allowed = boostDate_;
    AddMonthsToDate(allowed, static_cast<std::int64_t>(std::trunc(GetDefine(DEF_COUNTRY_DPCHANGE_MONTHS))) -
                                 static_cast<std::int64_t>(std::trunc(GetDefine(DEF_COUNTRY_INVEST_BOOSTMONTHS))));
    return IsDateOnOrBefore(allowed, GetCurrentDate());
}

std::int32_t CKVDomesticPolicy::Get(int slider) const {
    return slider >= 0 && slider < kPolicySliderCount ? sliders[slider] : 0;
}

float CKVDomesticPolicy::GetCentralizationRevoltRisk() const {
    return static_cast<float>(Term(kCentralization) * 6) / 5.0f;
}

float CKVDomesticPolicy::GetLandMoraleModifier() const {
    const float q = static_cast<float>(Term(kQuality)) * 0.25f / 5.0f;
    const std::int32_t l = Term(kLand);
    const float land = l > 0 ? static_cast<float>(l) * 0.5f / 5.0f : 0.0f;
    const float o = static_cast<float>(Term(kOffensive)) * 0.2f / 5.0f;
    const float s = static_cast<float>(Term(kSerfdom)) * 0.25f / 5.0f;
    return q + land + o - s;
}

float CKVDomesticPolicy::GetNavalMoraleModifier() const {
    const std::int32_t l = Term(kLand);
    return l < 0 ? -static_cast<float>(l) * 0.5f / 5.0f : 0.0f;
}

float CKVDomesticPolicy::GetMercantilismTradeTerm() const {
    return static_cast<float>(10 - Get(kMercantilism)) / 20.0f;
}

float CKVDomesticPolicy::GetProductionTerm() const {
    return static_cast<float>(Term(kLand)) * 5.0f / 5.0f + static_cast<float>(Term(kCentralization)) * 10.0f / 5.0f -
           static_cast<float>(Term(kSerfdom)) * 10.0f / 5.0f - static_cast<float>(Term(kAristocracy)) * 5.0f / 5.0f;
}

CLSList* CKVDomesticPolicy::WriteScript() {
    auto* list = new CLSList();
    list->Append(WriteBoostDate());
    for (int i = 0; i < kPolicySliderCount; ++i) list->Append(new CLSymbol(new CLInteger(sliders[i]), kSliderKeys[i]));
    return list;
}

int CKVDomesticPolicy::Read(ParseContext* context) {
    return ReadBlockTriples(context, [&]() {
        const std::int32_t key = context->key.type;
        if (key == KW_date) {
            if (context->value.type != kTokenOpenBrace) {
                ReportParseError(context, "No left curly");
                return 1;
            }
            const int result = ReadDate(context, boostDate_);
            return result < 0 ? result : 1;
        }
        for (int i = 0; i < kPolicySliderCount; ++i) {
            if (key != kSliderKeys[i]) continue;
            sliders[i] = std::clamp(ScriptTextToInt(context->value.text), 0, 10);
            return 1;
        }
        ReportParseError(context, "unknown lhs in policy");
        return -2;
    });
}

int PolicySliderFromKeyword(std::int32_t keyword) {
    for (int i = 0; i < kPolicySliderCount; ++i)
        if (keyword == kSliderKeys[i]) return i;
    return CKVDomesticPolicy::kLand;
}

const char* GetPolicyLeftName(int slider) { return SliderName(slider, "L"); }
const char* GetPolicyRightName(int slider) { return SliderName(slider, "R"); }

const char* GetPolicyDescription(std::int32_t number) {
    char key[kStringSize];
    FormatString(key, "POLICYDESC_%d", number);
    return GetText(key);
}
