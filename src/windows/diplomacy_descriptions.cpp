// The diplomacy panel's explanations of its action lines: why an action
// can or cannot be taken toward the target, and what it brings.
#include <cmath>
#include <string>

#include "core/defines.h"
#include "core/game_date.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/diplomatic_actions.h"
#include "game/alliance.h"
#include "ui/player.h"
#include "ui/player_texts.h"
#include "windows/diplomacy_entries.h"
#include "windows/diplomacy_window.h"
#include "world/religion.h"

namespace {

// Reads a define as a whole number for a text, dropping the fraction toward zero: 2.9 gives 2 and
// -1.5 gives -1. A value that is not finite becomes 0, because converting NaN or infinity to an
// integer is undefined.
std::int32_t DiplomacyDescriptionsWholeDefine(int entry) {
    const float value = GetDefine(entry);
    return std::isfinite(value) ? static_cast<std::int32_t>(std::trunc(value)) : 0;
}

GameDate MonthsFromToday(std::int32_t months) {
    // A copy of today's date is moved forward, so the game's own date stays as it is.
    GameDate date = GetCurrentDate();
    AddMonthsToDate(date, months);
    return date;
}

const char* Name(std::int32_t index) { return GetCountryDisplayName(index); }

// Null covers three cases alike: no diplomacy data, no alliance identity, and an identity that is
// not in the alliance list. Callers need a single test.
const CKVAlliance* MilitaryAllianceOf(const CKVCountry& country) {
    const CKVDiplomacy* diplomacy = country.GetDiplomacy();
    return diplomacy != nullptr ? FindListedAlliance(diplomacy->FindMilitaryAlliance()) : nullptr;
}

// The members of the alliance but the one left out.
std::string OtherMembers(const CKVAlliance* alliance, std::int32_t skipped) {
    // The buffer starts zeroed because FormatCountryNames appends after whatever text is already
    // there. With a null alliance the result is an empty string.
    char names[4096] = {};
    if (alliance != nullptr) FormatCountryNames(alliance->members, names, sizeof names, skipped);
    return names;
}

}  // namespace

// Builds the explanation in description_, so the returned pointer holds this text just until the
// next description is written. Null means there is nothing to explain. Where several reasons apply
// at once, the order of the tests in a case decides which one is told.
const char* CDiplomacyWindow::DescribeAction(std::int32_t code) {
    CKVPlayer* player = Player();
    CKVCountry* target = GetTarget();
    if (player == nullptr || target == nullptr) return nullptr;
    const std::int32_t t = target->GetIndex();
    const std::int32_t self = player->GetIndex();
    const CKVDiplomacy* mine = player->GetDiplomacy();
    // The player's record toward the target. The reasons for a refusal below are read from it
    // rather than from the target's record about the player.
    const CKVDipRelation& record = mine->relationrecords[t];
    const bool allowed = IsActionEnabled(code, target);
    char* out = description_;
    const std::size_t size = sizeof description_;
    // Formats into description_ within its size and returns it. Temporary strings may be passed as
    // c_str() because they live until the whole return expression has finished.
    auto fill = [&](const char* key, std::initializer_list<TemplateArg> args) -> const char* {
        FormatArgsTemplate(out, size, GetText(key), args);
        return out;
    };
    const GameDate diplomatDate = player->diplomaticdates[t];
    switch (code) {
        case kDipOfferRoyalMarriage: {
            // The religious bar is tested before the enabled state, so it is the reason given
            // whatever else holds. A religion without a record leaves an empty name in the text.
            if (player->IsReligiouslyRestrictedWith(t)) {
                const ReligionRecord* religion = GetReligionRecord(player->GetReligion());
                const std::string name = religion != nullptr ? GetReligionDisplayName(*religion) : std::string();
                return fill("DIPROL_RELIGION0", {name.c_str()});
            }
            if (allowed) {
                // With a define of 12, a marriage offered in March 1500 shows March 1501. The text
                // takes the month and the year but no day.
                const GameDate date = MonthsFromToday(DiplomacyDescriptionsWholeDefine(DEF_COUNTRY_DYNASTIC_MONTHS));
                return fill("DIPROL_RELIGION1", {MonthName(date.month), date.year});
            }
            // The refusals run from the target's own bar to the player's, then from the target's
            // overlord to the player's. If none of them explains it, no text is given.
            if (target->IsNoDynastic()) return fill("DIPROL_DYN_NO", {Name(t)});
            if (player->IsNoDynastic()) return fill("DIPROL_DYN_USNO", {});
            if (const CKVCountry* overlord = target->GetDiplomacy()->GetOverlord())
                return fill("DIPROL_DYN_VASSAL", {Name(t), Name(overlord->GetIndex())});
            if (const CKVCountry* overlord = mine->GetOverlord())
                return fill("DIPROL_DYN_USVASSAL", {Name(overlord->GetIndex())});
            return nullptr;
        }
        case kDipBreakRoyalMarriage: return fill("DIPROL_DYNBRK0", {Name(t), DiplomacyDescriptionsWholeDefine(DEF_COUNTRY_STAB_BREAKDYNASTIC)});
        case kDipOfferVassalization:
            if (allowed) return fill("DIPROL_VASSAL0", {DiplomacyDescriptionsWholeDefine(DEF_COUNTRY_VASSAL_INCOME), "\\%"});
            return fill("DIPROL_VASSAL1", {});
        case kDipBreakVassalization: {
            // Takes its months from the same define as leaving an alliance, so changing that
            // define moves the date in both texts.
            const GameDate date = MonthsFromToday(DiplomacyDescriptionsWholeDefine(DEF_COUNTRY_CB_LEAVEALLIANCE_MONTHS));
            return fill("DIPROL_VASBRK0",
                        {Name(t), MonthName(date.month), date.year, DiplomacyDescriptionsWholeDefine(DEF_COUNTRY_STAB_BREAKVASSAL)});
        }
        case kDipAnnex: {
            // The refusal shows the required number of months, while the permitted case turns a
            // different define into a calendar date.
            if (!allowed) return fill("DIPROL_ANNEX1", {DiplomacyDescriptionsWholeDefine(DEF_COUNTRY_MINDIPLOANNEX_MONTHS)});
            const GameDate date = MonthsFromToday(DiplomacyDescriptionsWholeDefine(DEF_COUNTRY_CB_ANNEX_MONTHS));
            return fill("DIPROL_ANNEX0", {MonthName(date.month), date.year});
        }
        case kDipDeclareWar:
            if (allowed) return fill("DIPROL_WAR0", {});
            // From here on the action is barred, and the first matching reason wins. Stability
            // must be below -2 to count: exactly -2 passes on to the next test, -3 stops here.
            if (record.military != 0) return fill("DIPROL_WAR2", {Name(t)});
            if (player->GetStability() < -2.0f) return fill("DIPROL_WAR3", {});
            if (record.access != 0) return fill("DIPROL_WAR4", {});
            // The diplomatic date itself still counts as blocked. Once it has passed, the general
            // text further down is used instead.
            if (IsDateOnOrBefore(GetCurrentDate(), diplomatDate))
                return fill("DIPROL_WAR1", {Name(t), MonthName(diplomatDate.month), diplomatDate.year});
            return fill("DIPROL_WAR5", {Name(t)});
        case kDipOfferPeace:
            if (allowed) return fill("DIPROL_PEACE0", {});
            // Without a war against the target there is no peace to explain. After that a pending
            // offer is named first, and what remains is put down to the diplomatic date.
            if (mine->FindWarWith(t) == nullptr) return nullptr;
            if (record.peacepending != 0) return fill("DIPROL_PEACE2", {});
            return fill("DIPROL_PEACE1", {MonthName(diplomatDate.month), diplomatDate.year});
        case kDipInviteToAlliance: {
            if (allowed) return fill("DIPROL_INV0", {Name(t)});
            // The target's existing alliance is told first, with the target left out of the names
            // because the text already carries it.
            if (const CKVAlliance* theirs = MilitaryAllianceOf(*target))
                return fill("DIPROL_INV1", {Name(t), OtherMembers(theirs, t).c_str()});
            if (MilitaryAllianceOf(*player) == nullptr) return fill("DIPROL_INV2", {Name(t)});
            if (record.atwar != 0) return fill("DIPROL_INV3", {Name(t)});
            return nullptr;
        }
        case kDipFormAlliance: {
            // The enabled state plays no part here. The target's alliance comes first, then the
            // lack of one on the player's side, and otherwise the player's present partners are
            // named.
            if (const CKVAlliance* theirs = MilitaryAllianceOf(*target))
                return fill("DIPROL_CNA0", {Name(t), OtherMembers(theirs, t).c_str()});
            const CKVAlliance* ours = MilitaryAllianceOf(*player);
            if (ours == nullptr) return fill("DIPROL_CNA2", {});
            return fill("DIPROL_CNA1", {OtherMembers(ours, self).c_str(), Name(t)});
        }
        case kDipJoinAlliance: {
            const CKVAlliance* theirs = MilitaryAllianceOf(*target);
            if (allowed) {
                // An enabled action can still meet a full alliance. With a limit of 5, a fifth
                // member already brings this text, since the count may equal the limit.
                if (theirs != nullptr && theirs->members.GetCount() >= DiplomacyDescriptionsWholeDefine(DEF_COUNTRY_ALLIANCE_MAX))
                    return fill("DIPROL_JOIN4", {DiplomacyDescriptionsWholeDefine(DEF_COUNTRY_ALLIANCE_MAX)});
                return fill("DIPROL_JOIN0", {Name(t), OtherMembers(theirs, t).c_str()});
            }
            if (MilitaryAllianceOf(*player) != nullptr) return fill("DIPROL_JOIN1", {});
            if (theirs == nullptr) return nullptr;
            // The first member in list order that is at war with the player is the one named.
            for (auto* node = theirs->members.GetHead(); node != nullptr; node = node->next)
                if (mine->IsAtWarWith(node->item)) return fill("DIPROL_JOIN2", {Name(node->item)});
            return fill("DIPROL_JOIN3", {Name(theirs->GetLeader()), Name(theirs->GetLeader())});
        }
        // Here key 1 belongs to the enabled action and key 0 to the disabled one, the reverse of
        // the war, peace and invitation texts.
        case kDipBanFromAlliance: return fill(allowed ? "DIPROL_BAN1" : "DIPROL_BAN0", {Name(t)});
        case kDipLeaveAlliance: {
            const CKVAlliance* ours = MilitaryAllianceOf(*player);
            if (ours == nullptr) return fill("DIPROL_BRKMIL0", {});
            // The partners and the date are told when the target leads the player's alliance. For
            // another target the text names the leader instead.
            if (ours->GetLeader() == t) {
                const GameDate date = MonthsFromToday(DiplomacyDescriptionsWholeDefine(DEF_COUNTRY_CB_LEAVEALLIANCE_MONTHS));
                return fill("DIPROL_BRKMIL1", {OtherMembers(ours, self).c_str(), MonthName(date.month), date.year});
            }
            return fill("DIPROL_BRKMIL2", {Name(t), Name(ours->GetLeader())});
        }
        case kDipExchangeDiscoveries: return fill("DIPROL_DISC0", {Name(t)});
        case kDipAllowTrade: return fill("DIPROL_ALLT0", {Name(t)});
        case kDipRefuseTrade:
            // A truce replaces the usual text, whatever the enabled state says.
            if (player->HasTruceWith(t)) return fill("DIPROL_REFT1", {});
            return fill("DIPROL_REFT0", {Name(t), Name(t)});
        case kDipOfferLoan: return fill("DIPROL_LOAN0", {Name(t)});
        // This text and the two after it carry the player's effective DIP and not the target's
        // name.
        case kDipStateGift: return fill("DIPROL_R0", {player->GetEffectiveDIP()});
        case kDipPersonalGift: return fill("DIPROL_R1", {player->GetEffectiveDIP()});
        case kDipIntroduction: return fill("DIPROL_R2", {player->GetEffectiveDIP()});
        case kDipWarning: return fill("DIPROL_WARNING", {Name(t), DiplomacyDescriptionsWholeDefine(DEF_COUNTRY_CB_WARNED_MONTHS)});
        case kDipInsult: return fill("DIPROL_INSULT", {Name(t)});
        case kDipClaimThrone: return fill("DIPROL_CLAIM", {Name(t)});
        case kDipGuarantee: return fill("DIPROL_GUARANTEE", {Name(t)});
        case kDipAskMilitaryAccess: return fill("DIPROL_ASKACC", {Name(t)});
        case kDipRevokeMilitaryAccess: return fill("DIPROL_REVACC", {Name(t), DiplomacyDescriptionsWholeDefine(DEF_COUNTRY_STAB_REVOKEMA)});
        case kDipCancelMilitaryAccess: return fill("DIPROL_CANACC", {Name(t), DiplomacyDescriptionsWholeDefine(DEF_COUNTRY_STAB_CANCELMA)});
        case kDipCancelTradeAgreement: return fill("DIPROL_CANTRA", {Name(t)});
        case kDipOfferTradeAgreement: return fill("DIPROL_OFFTRA", {Name(t)});
        default: return nullptr;
    }
}
