/*
 * Reads one province's block from a scenario or save into a CProvince that already holds its
 * database values. ReadBlockTriples() hands each entry to ReadKey(), which switches on the key,
 * checks the value's type or name and stores it through the province's setters or fields. A value
 * that does not fit is dropped and the old one stays. Natives are the exception to storing entry
 * by entry: both counts are settled together after the last entry.
 */
#include "world/province_block.h"

#include <algorithm>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "core/string_helpers.h"
#include "game/date_block.h"
#include "game/global.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/construction.h"
#include "world/goods.h"
#include "world/religion.h"
#include "world/terrain.h"

namespace {

// Accepts whole-number tokens only: a decimal or a word leaves the field as it was and nothing is
// reported.
bool TakeInt(const ScriptToken& value, std::int32_t& field) {
    if (value.type != kTokenNumber) return false;
    field = ScriptTextToInt(value.text);
    return true;
}

// yes sets, no leaves; anything else is reported.
void TakeYes(ParseContext* context, bool& flag) {
    // Since `no` leaves the flag alone, a block can switch such a flag on but cannot switch it
    // off.
    if (context->value.type == KW_yes) flag = true;
    else if (context->value.type != KW_no) ReportParseError(context, "Illegal Argument");
}
void TakeYes(ParseContext* context, std::uint8_t& flag) {
    // Goes through a bool so that byte flags follow the same rule; the byte ends as exactly 0 or
    // 1.
    bool set = flag != 0;
    TakeYes(context, set);
    flag = set ? 1 : 0;
}

// Answers 1 when the entry is dealt with, which includes a bad value that was dropped. It answers
// -2 for an unexpected key and for a date or construction block that could not be read.
int ReadKey(ParseContext* context, CProvince& province) {
    const ScriptToken& value = context->value;
    std::int32_t number = 0;
    switch (context->key.type) {
        case KW_nationalism:
        case KW_control:
        case KW_ownerchange:
        case KW_date: {
            if (value.type != kTokenOpenBrace) {
                ReportParseError(context, "No Left curly");
                return 1;
            }
            const std::int32_t key = context->key.type;
            // Plain `date` is the day the looting ends, so it lands in unloot_date.
            GameDate& date = key == KW_nationalism ? province.nationalism
                             : key == KW_control   ? province.control
                             : key == KW_ownerchange ? province.ownerchange
                                                     : province.unloot_date;
            return ReadDate(context, date) == 0 ? 1 : -2;
        }
        case KW_looted: {
            const bool was = province.looted != 0;
            TakeYes(context, province.looted);
            // Only the change from not looted to looted sends the event, so a second `looted`
            // entry does not send another. It is timed by unloot_date as it stands now, so `date`
            // has to come before `looted` in the block; WriteProvinceBlock() puts them in that
            // order.
            if (!was && province.looted != 0 && IsAuthority())
                SendEventAt(new CKVGenericEvent(_CKVEVT_UNLOOT_PROVINCE_, CKVID{kIdTypeProvince, province.GetId()}),
                            province.unloot_date);
            return 1;
        }
        case KW_winter: {
            bool winter = province.IsWinter();
            TakeYes(context, winter);
            province.SetWinter(winter);
            return 1;
        }
        case KW_storm: TakeYes(context, province.storm_active); return 1;
        case KW_whiteman: TakeYes(context, province.saved.whiteman); return 1;
        case KW_natives:
            // Only stores the count; ReadProvinceBlock() calls SetNatives() once the maximum is
            // known too.
            if (TakeInt(value, number)) province.StoreNatives(number);
            return 1;
        case KW_maxnatives:
        case KW_max:
            if (TakeInt(value, number)) province.SetMaxNatives(number);
            return 1;
        case KW_wilderness: TakeInt(value, province.saved.wilderness); return 1;
        case KW_ferocity:
            if (value.type == kTokenNumber || value.type == kTokenDecimal) province.SetFerocity(ParseFloat(value.text));
            return 1;
        case KW_efficiency:
            if (value.type == kTokenNumber || value.type == kTokenDecimal) province.SetEfficiency(ParseFloat(value.text));
            return 1;
        case KW_negotiation:
            if (TakeInt(value, number)) province.SetNegotiation(number);
            return 1;
        case KW_tolerance:
            if (TakeInt(value, number)) province.SetTolerance(number);
            return 1;
        case KW_income:
        case KW_tax:
            // Both keys set the same value, so the later one wins. A save writes the two with
            // equal numbers.
            if (TakeInt(value, number)) province.SetIncome(number);
            return 1;
        case KW_terrain: {
            const std::int32_t terrain = FindTerrainIndex(value.text);
            if (terrain < 0) ReportParseError(context, "Unknown terrain");
            else province.SetTerrain(terrain);
            return 1;
        }
        case KW_manpower:
            if (TakeInt(value, number)) province.SetManpower(number);
            return 1;
        case KW_mine:
            if (TakeInt(value, number)) province.SetMine(number);
            return 1;
        case KW_goods: {
            CGoodsList& goods = GetGoodsList();
            CGoods* good = goods.At(goods.GetIndex(value.text));
            if (good == nullptr) ReportParseError(context, "Unknown goods");
            else province.SetGoods(good);
            return 1;
        }
        case KW_culture: {
            // "none" (index 0) is a culture a province holds in play: a
            // country whose cultures were all taken away settles or
            // converts with it, and the save keeps it.
            const std::int32_t culture = GetCultureIndex(value.text);
            if (culture != 0 && !IsValidCultureIndex(culture)) ReportParseError(context, "Unknown culture");
            else province.SetCulture(culture);
            return 1;
        }
        case KW_province_revoltrisk:
            // Negative risks are raised to 0.
            if (TakeInt(value, number)) province.province_revoltrisk = std::max(number, 0);
            return 1;
        case KW_religion: {
            const std::int32_t religion = GetReligionIndex(value.text);
            if (religion < 0 || religion >= GetReligionCount()) ReportParseError(context, "Unknown religion");
            else province.StoreReligion(religion);
            return 1;
        }
        case KW_hre:
            // Only the current membership changes. The database's own flag is passed back
            // unchanged, because the writer compares the two to decide whether `hre` goes into a
            // save.
            if (value.type == KW_yes || value.type == KW_no)
                province.SetEmpireFlags(value.type == KW_yes, province.IsInEmpireByDatabase());
            else
                ReportParseError(context, "Illegal Argument");
            return 1;
        case KW_construction:
            if (value.type != kTokenOpenBrace) {
                ReportParseError(context, "No Left curly");
                return 1;
            }
            return ReadConstructionBlock(context) == 0 ? 1 : -2;
        default:
            ReportParseError(context, "Province : Unexpected field");
            return -2;
    }
}

}  // namespace

int ReadProvinceBlock(ParseContext* context, CProvince& province) {
    const int answer = ReadBlockTriples(context, [&]() { return ReadKey(context, province); });
    // The maximum never ends below the count: natives 500 with a maximum of 300 give a maximum of
    // 500. This waits for the end of the block because the two keys may come in either order.
    if (province.GetNatives() > province.GetMaxNatives()) province.SetMaxNatives(province.GetNatives());
    // Their picture follows once the block has given both counts.
    province.SetNatives(province.GetNatives());
    return answer == 0 ? 0 : -2;
}
