// Goods: db\goods.txt read into one table in file order, with the reserved
// good "nothing" always last, and the table of specific demands (a city
// producing one good raises the demand for another).
//
// The table is loaded at every game start (the province loader calls
// LoadGoods); it empties both tables first, so every game reads the same
// goods with the same messages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CKVEvent;

struct CGoods {
    static constexpr std::int32_t kLuxury = 1;
    static constexpr std::int32_t kWeapons = 2;
    static constexpr std::int32_t kNavalEquipment = 3;
    static constexpr std::int32_t kRefinery = 4;
    static constexpr std::int32_t kGoods = 5;

    float price = 1.0f;
    char name[256] = {};
    std::int32_t index = 0;
    std::int32_t base_price = 1;
    std::uint8_t inflation = 0;
    float slaves = 0.0f;
    std::int32_t slaves_demand = 0;
    // Set before the good joins the table: the table keeps the indices of
    // the goods that support each limit (GetSupportGoods).
    std::uint8_t land_support = 0;
    std::uint8_t naval_support = 0;
    float min_demand = 0.1f;
    float max_demand = 1.5f;
    // Demand added per city in the world with the improvement.
    float barrack = 0.0f;
    float cityrights = 0.0f;
    float courthouse = 0.0f;
    float shipyard = 0.0f;
    // Demand added per city in the world with a manufactory of the kind.
    float luxury = 0.0f;
    float weapons = 0.0f;
    float navalequipment = 0.0f;
    float refinery = 0.0f;
    float goods = 0.0f;
    // The manufactory kind that belongs to the good (1 to 5), and whether
    // it yields the higher manufactory income in a province of the good.
    std::int32_t manufactory_type = kWeapons;
    std::uint8_t manufactory_income = 0;
    float supply = 0.5f;
    float demand_level = 0.0f;
    std::int32_t producers = 0;
    // gfx\goods\<name>.bmp and gfx\goods\small\small_<name>.bmp, both
    // drawn through palette_goods.bmp.
    std::string picture;
    std::string small_picture;
};

// Every city producing `source` adds `change` to the demand of `target`.
struct DemandChange {
    std::int32_t source = 0;
    char target_name[256] = {};
    std::int32_t target = -1;
    float change = 0.0f;
};

inline constexpr const char* kNoGoodsName = "nothing";
inline constexpr const char* kGoodsPalette = "palette_goods.bmp";

class CGoodsList {
public:
    std::int32_t GetCount() const { return static_cast<std::int32_t>(goods_.size()); }
    // The good of an index; null outside the table.
    CGoods* At(std::int32_t index) const;
    // Index by name (without regard to case), -1 when none.
    std::int32_t GetIndex(const char* name) const;
    // The reserved good (last), null while the table is empty.
    CGoods* GetNothing() const { return goods_.empty() ? nullptr : goods_.back().get(); }
    const std::vector<DemandChange>& GetDemandChanges() const { return demands_; }
    // The indices, ascending, of the goods whose naval or land support flag
    // was set when they were added (the force limits sum their production
    // and trade).
    const std::vector<std::int32_t>& GetSupportGoods(bool naval) const {
        return naval ? navalSupport_ : landSupport_;
    }

    void Add(std::unique_ptr<CGoods> good);
    void AddDemandChange(const DemandChange& change) { demands_.push_back(change); }
    std::vector<DemandChange>& DemandChanges() { return demands_; }
    void Clear();
    // Hands out the goods objects and leaves the table empty.
    std::vector<std::unique_ptr<CGoods>> TakeGoods() {
        landSupport_.clear();
        navalSupport_.clear();
        return std::move(goods_);
    }
    // Puts what each good holds into the object that stood at its index
    // before (`kept`, as TakeGoods gave it), so that a province's pointer to
    // the good of its index stays good when the table is read again.
    void Readopt(std::vector<std::unique_ptr<CGoods>>& kept);

    // The month: every good's supply, demand and price from the world's
    // settlements (then each country recounts its production per good),
    // and the leading producer of each good earns victory points.
    void UpdatePrices();
    void AwardLeadingNations();
    // Month: both; game start: the prices. Never takes the event (0).
    int HandleEvent(CKVEvent* event);

private:
    std::vector<std::unique_ptr<CGoods>> goods_;
    std::vector<DemandChange> demands_;
    std::vector<std::int32_t> landSupport_;
    std::vector<std::int32_t> navalSupport_;
};

CGoodsList& GetGoodsList();

// Reads db\goods.txt into the table (emptying both tables first), appends
// "nothing" and resolves the specific demands. Messages go to the mod
// debug log.
void LoadGoods();
// Frees every good and demand change; both tables are empty afterwards.
void DestroyGoodsTables();
// The index of a good by name (without regard to case), -1 when unknown.
std::int32_t GetGoodsIndex(const char* name);
// The good of an index, null outside the table.
CGoods* GetGoods(std::int32_t index);
// The texts of "GOODS_<name>", "GOODSDESC_<name>" and "GOODSDMD_<name>".
const char* GetGoodsDisplayName(const CGoods& good);
const char* GetGoodsDescription(const CGoods& good);
const char* GetGoodsDemandText(const CGoods& good);

