/*
 * Reads db\goods.txt into the shared goods table and answers lookups by index, name and text key.
 * LoadGoods drives the reading: each top-level entry goes to ReadGoodsEntry, which builds a good,
 * passes its demand and manufactory blocks to helpers and adds it to the table. Specific demands
 * first carry only a target name, which becomes an index once the whole file is read. A reload
 * takes the old objects out before clearing, then moves the new contents into them index by index.
 */
#include "world/goods.h"

#include <algorithm>
#include <cstring>

#include "core/hat_reader.h"
#include "core/log_scope.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/text_helpers.h"

namespace {

CGoodsList g_goods;
// The slots of the table read before the last one, empty: the next reading
// takes them, instead of a fresh block of 256 slots each time.
std::vector<std::unique_ptr<CGoods>> g_spareSlots;

std::string GoodsText(association& item) { return association_to_string(item); }

// A value where a block stands: logged, and the default stays.
bool GoodsIsSimple(association& item) {
    if (item.is_simple()) return true;
    MOD_LOG("Expected simple assignment - Got this: %s\n", GoodsText(item).c_str());
    return false;
}

// Callers dereference get_children() right after this check, so a simple value has to be turned
// away here.
bool GoodsIsBlock(association& item) {
    if (!item.is_simple()) return true;
    MOD_LOG("Expected complex definition but got simple: %s\n", GoodsText(item).c_str());
    return false;
}

// Keeps at most 255 characters. strncpy writes no terminator when the name fills the space, so the
// last byte is set by hand.
void CopyName(char (&target)[256], const std::string& name) {
    std::strncpy(target, name.c_str(), sizeof target - 1);
    target[sizeof target - 1] = '\0';
}

// Builds both paths from good.name, so the name must be copied in first: a good named wine gets
// gfx\goods\wine.bmp and gfx\goods\small\small_wine.bmp.
void SetPictures(CGoods& good) {
    good.picture = std::string("gfx\\goods\\") + good.name + ".bmp";
    good.small_picture = std::string("gfx\\goods\\small\\small_") + good.name + ".bmp";
}

void ReadManufactory(association& block, CGoods& good) {
    if (!GoodsIsBlock(block)) return;
    bool type = false, income = false;
    for (association& item : *block.get_children()) {
        const std::string& key = item.name();
        if (key == "type") {
            if (!GoodsIsSimple(item)) continue;
            static constexpr const char* kKinds[] = {"luxury", "weapons", "navalequipment", "refinery", "goods"};
            const std::string word = item.get_value().as_string();
            bool found = false;
            // The order of kKinds must match the constants in CGoods, because the kind is the
            // position plus one: "refinery" at k = 3 gives 4, which is kRefinery.
            for (std::int32_t k = 0; k < 5; ++k)
                if (word == kKinds[k]) {
                    good.manufactory_type = k + 1;
                    found = true;
                }
            // An unknown word keeps the default kind and leaves type false, so the
            // missing-information message below is logged as well.
            if (found) type = true;
            else
                MOD_LOG("Not expected manufactory type (accepted value: \"luxury\", \"weapons\", \"navalequipment\", "
                        "\"refinery\" or \"goods\"): %s\n",
                        GoodsText(item).c_str());
        } else if (key == "income") {
            if (!GoodsIsSimple(item)) continue;
            // Any word other than "yes" means 0, but the key still counts as given.
            good.manufactory_income = item.get_value().as_string() == "yes" ? 1 : 0;
            income = true;
        } else {
            MOD_LOG("Extra information not taken in account (%s): %s\n", key.c_str(), GoodsText(block).c_str());
        }
    }
    if (!type || !income)
        MOD_LOG("Missing information for manufactory definition (default type and/or no income increase will "
                "apply) - Got this: %s\n",
                GoodsText(block).c_str());
}

// Stores each demand with its target name only, since the good it names may be defined later in
// the file. The target index stays -1 until LoadGoods resolves it.
void ReadDemandChanges(association& block, const CGoods& good) {
    if (!GoodsIsBlock(block)) return;
    for (association& item : *block.get_children()) {
        if (!GoodsIsSimple(item)) continue;
        // A good that names itself loses that one line; the rest of the block is still read.
        if (CompareEntryNames(item.name().c_str(), good.name) == 0) {
            MOD_LOG("Not expected current defined goods name for demand: %s\n", GoodsText(item).c_str());
            continue;
        }
        DemandChange change;
        change.source = good.index;
        CopyName(change.target_name, item.name());
        change.change = item.get_value().as_float();
        if (change.change == 0.0f) {
            MOD_LOG("Expected demand change: %s\n", GoodsText(item).c_str());
            continue;
        }
        g_goods.AddDemandChange(change);
    }
}

void ReadGoodsEntry(association& entry) {
    if (!GoodsIsBlock(entry)) return;
    const std::string& name = entry.name();
    // LoadGoods appends this name itself after the file. Accepting it here would put a second one
    // in the table, ahead of the last place.
    if (CompareEntryNames(name.c_str(), kNoGoodsName) == 0) {
        MOD_LOG("Not expected reserved goods name: %s\n", GoodsText(entry).c_str());
        return;
    }
    // The first definition of a name wins; a later one is dropped whole, with its demands.
    if (g_goods.GetIndex(name.c_str()) >= 0) {
        MOD_LOG("Not expected already used goods name: %s\n", GoodsText(entry).c_str());
        return;
    }
    auto good = std::make_unique<CGoods>();
    CopyName(good->name, name);
    // Add sets the same index again, but ReadDemandChanges copies it as the source before the good
    // has joined the table. No good may be added in between, or the two would differ.
    good->index = g_goods.GetCount();
    for (association& item : *entry.get_children()) {
        const std::string& key = item.name();
        auto number = [&](float& target) {
            if (GoodsIsSimple(item)) target = item.get_value().as_float();
        };
        auto flag = [&](std::uint8_t& target) {
            if (GoodsIsSimple(item)) target = item.get_value().as_string() == "yes" ? 1 : 0;
        };
        if (key == "base_price") {
            // A negative base price is raised to 0.
            if (GoodsIsSimple(item)) good->base_price = std::max(0, item.get_value().as_int());
        } else if (key == "inflation") flag(good->inflation);
        else if (key == "slaves") number(good->slaves);
        else if (key == "slaves_demand") {
            if (GoodsIsSimple(item)) good->slaves_demand = item.get_value().as_int();
        } else if (key == "land_support") flag(good->land_support);
        else if (key == "naval_support") flag(good->naval_support);
        else if (key == "min_demand") number(good->min_demand);
        else if (key == "max_demand") number(good->max_demand);
        else if (key == "barrack") number(good->barrack);
        else if (key == "cityrights") number(good->cityrights);
        else if (key == "courthouse") number(good->courthouse);
        else if (key == "shipyard") number(good->shipyard);
        else if (key == "luxury") number(good->luxury);
        else if (key == "weapons") number(good->weapons);
        else if (key == "navalequipment") number(good->navalequipment);
        else if (key == "refinery") number(good->refinery);
        else if (key == "goods") number(good->goods);
        else if (key == "demand") ReadDemandChanges(item, *good);
        else if (key == "manufactory") ReadManufactory(item, *good);
        else MOD_LOG("Extra information not taken in account (%s): %s\n", key.c_str(), GoodsText(entry).c_str());
    }
    // Replaces the member default of 1, so the price equals the base price until UpdatePrices
    // works out a market price.
    good->price = static_cast<float>(good->base_price);
    SetPictures(*good);
    g_goods.Add(std::move(good));
}

}  // namespace

// A negative index is refused before the cast to size_t, which would turn it into a huge number.
CGoods* CGoodsList::At(std::int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return goods_[static_cast<std::size_t>(index)].get();
}

// Searches from the front, so the lowest matching index is returned.
std::int32_t CGoodsList::GetIndex(const char* name) const {
    if (name == nullptr) return -1;
    for (std::size_t i = 0; i < goods_.size(); ++i)
        if (CompareEntryNames(goods_[i]->name, name) == 0) return static_cast<std::int32_t>(i);
    return -1;
}

void CGoodsList::Add(std::unique_ptr<CGoods> good) {
    // The table grows by 256 slots when full.
    if (goods_.size() == goods_.capacity()) goods_.reserve(goods_.capacity() + 256);
    // The position decides the index, whatever the caller had set. It also keeps the support lists
    // ascending, as each new good gets a higher number than those before.
    good->index = GetCount();
    if (good->land_support != 0) landSupport_.push_back(good->index);
    if (good->naval_support != 0) navalSupport_.push_back(good->index);
    // Comes last because good is null after the move, and the lines above still read its flags and
    // index.
    goods_.push_back(std::move(good));
}

// Each old object receives the new contents and then takes its slot back, which frees the newly
// read object. Slots past the shorter of the two tables are left alone: extra new goods keep their
// new objects.
void CGoodsList::Readopt(std::vector<std::unique_ptr<CGoods>>& kept) {
    const std::size_t count = std::min(goods_.size(), kept.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (kept[i] == nullptr) continue;
        *kept[i] = std::move(*goods_[i]);
        goods_[i] = std::move(kept[i]);
    }
    // Frees old goods beyond the new count but keeps the vector's capacity, which LoadGoods stores
    // for the next reading.
    kept.clear();
}

void CGoodsList::Clear() {
    goods_.clear();
    // A table emptied by TakeGoods has lost its storage to the caller, so the spare block is
    // swapped in. Only the shared table may take it.
    if (goods_.capacity() == 0 && this == &g_goods) goods_.swap(g_spareSlots);
    demands_.clear();
    landSupport_.clear();
    navalSupport_.clear();
}

CGoodsList& GetGoodsList() { return g_goods; }

void LoadGoods() {
    // The goods read again take the objects of the last read (every
    // province points at its good's object).
    std::vector<std::unique_ptr<CGoods>> previous = g_goods.TakeGoods();
    // Must follow TakeGoods: clearing first would free the very objects Readopt needs.
    DestroyGoodsTables();
    ScopedLogLines logLines("db\\goods.txt");
    std::unique_ptr<association_list> list = read_hat_file("db\\goods.txt");
    // A missing file is not fatal: the table then holds just "nothing", at index 0.
    if (list == nullptr) {
        MOD_LOG("goods.txt was not found!\n");
    } else {
        for (association& entry : *list) ReadGoodsEntry(entry);
    }
    auto nothing = std::make_unique<CGoods>();
    CopyName(nothing->name, kNoGoodsName);
    nothing->base_price = 0;
    nothing->price = 0.0f;
    nothing->min_demand = 0.0f;
    nothing->max_demand = 0.0f;
    SetPictures(*nothing);
    g_goods.Add(std::move(nothing));

    // Specific demands name goods before "nothing", defined anywhere in
    // the file.
    const std::int32_t named = g_goods.GetCount() - 1;
    std::vector<DemandChange>& demands = g_goods.DemandChanges();
    std::vector<DemandChange> kept;
    kept.reserve(demands.size());
    for (DemandChange& change : demands) {
        const std::int32_t target = g_goods.GetIndex(change.target_name);
        if (target < 0 || target >= named) {
            MOD_LOG("Unknown or reserved goods name for specific demand - skipped: %s\n", change.target_name);
            continue;
        }
        change.target = target;
        kept.push_back(change);
    }
    demands = std::move(kept);
    // Has to wait until "nothing" is added, because objects are matched by final position. The
    // resolved demands hold indices, not pointers, so the exchange does not disturb them.
    g_goods.Readopt(previous);
    // Readopt left the last table's slots empty: the next reading fills them.
    g_spareSlots = std::move(previous);
}

void DestroyGoodsTables() { g_goods.Clear(); }

std::int32_t GetGoodsIndex(const char* name) { return g_goods.GetIndex(name); }

CGoods* GetGoods(std::int32_t index) { return g_goods.At(index); }

namespace {
// The three text getters share this static key buffer, and each call overwrites it. For a good
// named wine the prefix "GOODSDESC_" gives the key GOODSDESC_wine.
const char* GoodsText(const char* prefix, const CGoods& good) {
    static char key[kShortStringSize];
    FormatShortString(key, "%s%s", prefix, good.name);
    return GetText(key);
}
}  // namespace

const char* GetGoodsDisplayName(const CGoods& good) { return GoodsText("GOODS_", good); }
const char* GetGoodsDescription(const CGoods& good) { return GoodsText("GOODSDESC_", good); }
const char* GetGoodsDemandText(const CGoods& good) { return GoodsText("GOODSDMD_", good); }

