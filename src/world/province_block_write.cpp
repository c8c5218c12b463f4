// Writing a province's block for a save: apart from its reading, which takes
// outside input and is built with the fuzzer's comparison tracing; this side
// only reads the game's own state and runs over every province of a save.
#include "world/province_block.h"

#include "core/script_reader.h"
#include "core/script_value.h"
#include "game/date_block.h"
#include "game/global.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/construction.h"
#include "world/goods.h"
#include "world/religion.h"
#include "world/terrain.h"

namespace {

CLSymbol* ProvinceBlockPair(std::int32_t key, CLLiteral* value) { return new CLSymbol(value, key); }

// Every entry of a province's block after its `id`, in the order the block
// holds them: `entry(key, make)` for each, where make() builds the value.
// Writing the block and asking whether it holds more than the id share it,
// so the two never disagree.
template <typename Entry>
void ForEachProvinceEntry(CProvince& province, Entry&& entry) {
    const auto& saved = province.saved;
    if (province.nationalism.year > 0) entry(KW_nationalism, [&] { return WriteDate(province.nationalism); });
    if (province.control.year > 0) entry(KW_control, [&] { return WriteDate(province.control); });
    if (province.ownerchange.year > 0) entry(KW_ownerchange, [&] { return WriteDate(province.ownerchange); });
    if (province.looted != 0) {
        // The day the province recovers, as its looting set it.
        entry(KW_date, [&] { return WriteDate(province.unloot_date); });
        entry(KW_looted, [] { return new CLBool(true); });
    }
    if (province.IsWinter()) entry(KW_winter, [] { return new CLBool(true); });
    if (province.storm_active != 0) entry(KW_storm, [] { return new CLBool(true); });
    if (saved.whiteman) entry(KW_whiteman, [] { return new CLBool(true); });
    // The natives travel with their maximum: a save read over the
    // database's values must not lose natives equal to the maximum. A
    // province without natives writes none: a save's block without them
    // reads as none (whatever the definition gave).
    if (province.GetNatives() != province.GetMaxNatives() || province.GetMaxNatives() > 0 || IsFantasyGame())
        entry(KW_natives, [&] { return new CLInteger(province.GetNatives()); });
    if (province.GetMaxNatives() > 0) {
        entry(KW_maxnatives, [&] { return new CLInteger(province.GetMaxNatives()); });
        entry(KW_wilderness, [&] { return new CLInteger(saved.wilderness); });
        entry(KW_ferocity, [&] { return new CLInteger(static_cast<std::int32_t>(province.GetFerocity())); });
        entry(KW_efficiency, [&] { return new CLInteger(static_cast<std::int32_t>(province.GetEfficiency())); });
        entry(KW_negotiation, [&] { return new CLInteger(province.GetNegotiation()); });
        entry(KW_tolerance, [&] { return new CLInteger(province.GetTolerance()); });
    }
    const bool taxChanged = province.GetIncome() != province.GetBaseIncome();
    if (taxChanged) entry(KW_income, [&] { return new CLInteger(province.GetIncome()); });
    if (province.GetTerrain() != province.GetBaseTerrain() && province.GetTerrain() >= 0)
        entry(KW_terrain, [&] { return new CLIdentifier(GetTerrainRecord(province.GetTerrain()).name); });
    if (province.GetManpower() != province.GetBaseManpower())
        entry(KW_manpower, [&] { return new CLInteger(province.GetManpower()); });
    if (province.GetMine() != province.GetBaseMine()) entry(KW_mine, [&] { return new CLInteger(province.GetMine()); });
    if (taxChanged) entry(KW_tax, [&] { return new CLInteger(province.GetIncome()); });
    if (const CGoods* goods = province.GetGoods(); goods != nullptr && goods->index != province.GetBaseGoods())
        entry(KW_goods, [goods] { return new CLIdentifier(goods->name); });
    if (province.GetCulture() != province.GetBaseCulture())
        if (const CultureRecord* culture = GetCultureRecord(province.GetCulture()))
            entry(KW_culture, [culture] { return new CLIdentifier(culture->name.c_str()); });
    if (province.province_revoltrisk > 0)
        entry(KW_province_revoltrisk, [&] { return new CLInteger(province.province_revoltrisk); });
    if (province.GetReligion() != province.GetBaseReligion())
        if (const ReligionRecord* religion = GetReligionRecord(province.GetReligion()))
            entry(KW_religion, [religion] { return new CLIdentifier(religion->name.c_str()); });
    if (province.IsInEmpire() != province.IsInEmpireByDatabase())
        entry(KW_hre, [&] { return new CLBool(province.IsInEmpire()); });
    // The works under way, each with the dates it completes on.
    if (province.constructions != nullptr)
        for (auto* node = province.constructions->GetHead(); node != nullptr; node = node->next)
            if (node->item != nullptr && !node->deleted)
                entry(KW_construction, [node] { return node->item->WriteScript(); });
}

}  // namespace

CLSList* WriteProvinceBlock(CProvince& province) {
    auto* list = new CLSList();
    list->Append(ProvinceBlockPair(KW_id, new CLInteger(province.GetId())));
    ForEachProvinceEntry(province, [list](std::int32_t key, auto&& make) { list->Append(ProvinceBlockPair(key, make())); });
    return list;
}

bool ProvinceBlockHoldsOnlyItsId(CProvince& province) {
    bool more = false;
    ForEachProvinceEntry(province, [&more](std::int32_t, auto&&) { more = true; });
    return !more;
}
