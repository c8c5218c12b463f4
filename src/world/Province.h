// The province record: one array of 2,024 records indexed by province id
// (ids 1 to 2,019 the provinces, 0 the empty province, 2,020 to 2,023 the
// border records that carry map colours only), each carrying its identity
// {4, province id}.
//
// The first block holds the map data of a province: its geography indices,
// terrain, bounding box, discovery and visibility flags, map colour and its
// adjacency records with the shape flags they set. The definition block
// holds what db\map\provinces.txt gives (names, climate, wealth, goods,
// natives, picture positions, layout). Other parts of the province record
// add their own members in their own marked blocks: what a province yields
// (economy, growth, revolt risk, supply, blockades and its centre of trade)
// is computed in province_economy.cpp, province_growth.cpp and
// province_supply.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/game_date.h"
#include "core/identity.h"
#include "core/records.h"

class CKVCity;
class CKVCOT;
class CKVCOTMerchant;
class CKVConstructionList;
class CKVCountry;
class CKVEvent;
class CKVOwnerArea;
class CKVPort;
class CKVSettlement;
class CKVTradingPost;
class CPiwCity;
struct CGoods;
class association;

// One neighbour of a province, as map\adjacent.tbl stores it.
struct AdjacencyRecord {
    std::int32_t neighbour = 0;  // province id on the other side
    std::int32_t kind = 0;       // crossing kind (1 a river crossing)
    std::int32_t through = 0;    // the province a crossing passes through
};
static_assert(sizeof(AdjacencyRecord) == 12);

// The highest country index (the discovered-by flags hold one per index).
inline constexpr std::int32_t kMaxCountryIndex = 1000;

class CKVUnit;
class CKVUnitList;
class CKVCombat;
class CKVCombatList;

// ---- The province on the map (province_draw.cpp) ----
// What a province draws, for the map's two passes; pictures are made on
// their first drawing, so the rules alone load none.
struct ProvinceMapPictures;
struct ProvinceMapPicturesDeleter {
    void operator()(ProvinceMapPictures* pictures) const;
};
// ---- end of the province on the map ----

class CAIAgent;

class CProvince : public CIdentity {
public:
    CProvince();
    ~CProvince() override;
    CProvince(const CProvince&) = delete;
    CProvince& operator=(const CProvince&) = delete;

    // ---- Map data (world map, geography, adjacency) ----

    // Clears the province's game state before the provinces are read.
    void Reset();
    // The same with the reserved terrain's and the no-goods index looked up
    // once by the caller (every province is reset at each load).
    void Reset(std::int32_t reservedTerrain, std::int32_t noGoods);
    // Reads one provinces.txt block into the province (see the definition
    // block below). False only for a plain value.
    bool ReadDefinition(association& block, std::int32_t id);

    std::int32_t GetId() const { return id_; }
    void SetId(std::int32_t id) { id_ = id; }

    std::int32_t GetContinent() const { return continent_; }
    std::int32_t GetRegion() const { return region_; }
    std::int32_t GetArea() const { return area_; }
    void SetGeography(std::int32_t continent, std::int32_t region, std::int32_t area) {
        continent_ = continent;
        region_ = region;
        area_ = area;
    }
    std::int32_t GetTerrain() const { return terrain_; }
    std::int32_t GetBaseTerrain() const { return terrainBase_; }
    void SetTerrain(std::int32_t terrain) { terrain_ = terrain; }

    // Terrain tests on the current terrain record (an index outside the
    // table answers with the first terrain): type 0, 1, 2.
    bool IsLand() const;
    bool HasNavalTerrain() const;
    bool IsRiver() const;
    // Not a river, not the reserved terrain, and its area of the sea
    // (respectively lake) kind.
    bool IsSea() const;
    bool IsLake() const;

    // Owner and controller: none while unowned.
    CKVCountry* GetOwner() const { return owner_; }
    CKVCountry* GetController() const { return controller_; }

    // The Holy Roman Empire: now, and by the database.
    bool IsInEmpire() const { return inEmpire_ != 0; }
    bool IsInEmpireByDatabase() const { return inEmpireBase_ != 0; }
    void SetEmpireFlags(bool now, bool byDatabase) {
        inEmpire_ = now ? 1 : 0;
        inEmpireBase_ = byDatabase ? 1 : 0;
    }

    // Bounding rectangle in map pixels (x1 may be negative across the seam).
    struct Box {
        std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    };
    const Box& GetBoundingBox() const { return box_; }
    void SetBoundingBox(const Box& box) { box_ = box; }

    // Discovery: by the local player, and by each country index.
    bool IsKnown() const { return known_ != 0; }
    void SetKnown(bool known) { known_ = known ? 1 : 0; }
    bool IsKnownTo(std::int32_t countryIndex) const {
        return countryIndex >= 0 && countryIndex <= kMaxCountryIndex && discoveredBy_[countryIndex] != 0;
    }
    void Discover(std::int32_t countryIndex);
    void ClearDiscovery();
    bool IsVisible() const { return visible_ != 0; }
    void SetVisible(bool visible) {
        const std::uint8_t value = visible ? 1 : 0;
        if (visible_ != value) visible_ = value;
    }
    bool IsWinter() const { return winter_ != 0; }
    void SetWinter(bool winter) { winter_ = winter ? 1 : 0; }

    // Map colour (0 to 63, bit 5 the dimmed variant) and shade offset.
    // A map mode sets them for every province: each is written only when
    // it changes, so that a province the mode leaves as it was is not
    // written at all.
    std::int32_t GetMapColour() const { return mapColour_; }
    void SetMapColourValue(std::int32_t colour) {
        if (mapColour_ != colour) mapColour_ = colour;
    }
    // The colour (0 to 31) when visible, the colour + 32 when not.
    void SetMapColour(std::int32_t colour) { SetMapColourValue(visible_ ? colour : colour + 32); }
    std::int32_t GetMapShadeOffset() const { return mapShadeOffset_; }
    void SetMapShadeOffset(std::int32_t offset) {
        if (mapShadeOffset_ != offset) mapShadeOffset_ = offset;
    }

    // Adjacency: the records from map\adjacent.tbl, in file order (their
    // positions are the slots the map codec refers to).
    void SetAdjacencyRecords(std::int32_t total, std::int32_t neighbourCount);
    void SetAdjacency(std::int32_t i, const AdjacencyRecord& record);
    // Appends a record (an adjacency definition joining two provinces).
    void AddAdjacency(const AdjacencyRecord& record);
    // Every record of the neighbour gets the crossing kind and the
    // province crossed.
    void ChangeAdjacencies(std::int32_t neighbour, std::int32_t kind, std::int32_t through);
    // Records before the first whose province has river terrain.
    std::int32_t GetNeighbourCount() const { return neighbourCount_; }
    std::int32_t GetAdjacencyTotal() const { return static_cast<std::int32_t>(adjacency_.size()); }
    // No bound check: callers pass 0 to the total - 1.
    std::int32_t GetNeighbour(std::int32_t i) const { return adjacency_[static_cast<std::size_t>(i)].neighbour; }
    const AdjacencyRecord& GetAdjacency(std::int32_t i) const { return adjacency_[static_cast<std::size_t>(i)]; }
    // Slot i's neighbour, 0 for a slot outside the records.
    std::int32_t GetNeighbourOrZero(std::int32_t i) const {
        return i >= 0 && i < GetAdjacencyTotal() ? GetNeighbour(i) : 0;
    }
    // Shape flags: a land province with a neighbour of naval terrain; a sea
    // zone with a land neighbour; a province with a river crossing. Never
    // set for a province of river terrain.
    bool IsCoastal() const { return coastal_ != 0; }
    bool TouchesLand() const { return touchesLand_ != 0; }
    bool IsShore() const { return touchesLand_ != 0; }
    bool HasCrossing() const { return crossing_ != 0; }
    bool HasRiver() const { return crossing_ != 0; }
    // A province id is among the neighbours' ids.
    bool IsNeighbour(std::int32_t id) const;
    // Land, and no neighbour is land.
    bool IsIsland() const;


    // ---- Owners and the country lists ----
    // The armies and fleets standing in the province.
    CKVUnitList* units = nullptr;
    // The owner (controller) changes and the countries' lists of owned
    // (controlled) provinces follow. SetOwner also marks the province as
    // having had an owner, counts provinces in a deathmatch and, on the
    // authority, shows every country that knows the province where the new
    // owner's capital lies. Never null: RemoveOwner empties a province.
    // (The save reader sets both as they were.)
    void SetOwner(CKVCountry* country);
    void SetController(CKVCountry* country);
    // Hands the province over with its settlement: the city and trading
    // post change lists, the dates and risk start afresh on a real change,
    // an occupier keeps control, units being raised here are lost, works
    // under way are cancelled unless keepWorks spares the kinds that
    // survive (their completion then posted again for the new owner); a
    // lost capital is replaced last. Refused (logged) without an owner or
    // with a null country.
    void TransferOwnership(CKVCountry* country, bool keepWorks);
    // Leaves the province without owner, controller and settlement: lists,
    // dates, the docked fleets put to sea, owner areas and blockade follow.
    void RemoveOwner();

    // A neighbour of land terrain has an owner other than this province's
    // (a neighbour without owner counts as other).
    bool BordersForeignLand() const;
    // Asks memory for the province's own lines that its yearly income, its
    // border and its standing as a base read (the identity and units, owner
    // and controller, neighbours and coast, goods and income, settlement and
    // faith, trade and blockade), so that a walk over many provinces finds
    // them on their way. A prefetch changes nothing.
    void PrefetchIncomeLines() const {
        __builtin_prefetch(this);
        __builtin_prefetch(&owner_);
        __builtin_prefetch(&adjacency_);
        __builtin_prefetch(&goods_);
        __builtin_prefetch(&city_);
        __builtin_prefetch(&tradingPost_);
    }
    // A neighbour's owner and controller are both the country.
    bool IsNeighbourOwnedAndControlledBy(const CKVCountry* country) const;
    // A neighbour with an owner is controlled by the country.
    bool IsNeighbourControlledBy(const CKVCountry* country) const;
    // A neighbour with an owner is owned or controlled by the country.
    bool IsNeighbourHeldBy(const CKVCountry* country) const;
    // The province is in the country's claimed / casus-belli list.
    bool IsClaimedBy(const CKVCountry* country) const;
    bool IsCasusBelliFor(const CKVCountry* country) const;
    // The country's database record lists the province as national.
    bool IsNationalProvinceOf(std::int32_t countryIndex) const;
    // ---- end of the owners block ----

    // ---- What the map modes read of the rest of the province ----
    // Kept by the province as a trading post is founded, lost or handed
    // over (tests set it directly).
    struct MapFacts {
        bool hasTradingPost = false;
    } mapFacts;
    // The dates of the last change of controller and of owner; zero while
    // there was none.
    GameDate control{};
    GameDate ownerchange{};
    // ---- end of what the map modes read ----


private:
    std::int32_t id_ = 0;
    std::int32_t continent_ = -1;
    std::int32_t region_ = -1;
    std::int32_t area_ = -1;
    std::int32_t terrain_ = -1;
    std::int32_t terrainBase_ = -1;
    CKVCountry* owner_ = nullptr;
    CKVCountry* controller_ = nullptr;
    std::uint8_t inEmpire_ = 0;
    std::uint8_t inEmpireBase_ = 0;
    Box box_;
    std::uint8_t known_ = 0;
    std::uint8_t discoveredByAnyone_ = 0;
    std::uint8_t discoveredFlag2_ = 0;
    std::uint8_t discoveredBy_[kMaxCountryIndex + 1] = {};
    std::uint8_t visible_ = 0;
    std::uint8_t winter_ = 0;
    std::int32_t mapColour_ = 0;
    std::int32_t mapShadeOffset_ = 15;  // the map shade value
    std::vector<AdjacencyRecord> adjacency_;
    std::int32_t neighbourCount_ = 0;
    std::uint8_t coastal_ = 0;
    std::uint8_t touchesLand_ = 0;
    std::uint8_t crossing_ = 0;
    // ---- end of the map data ----

public:
    // ---- Definition data (db\map\provinces.txt) ----
    // Climates.
    static constexpr std::int32_t kDesertic = 0;
    static constexpr std::int32_t kTropical = 1;
    static constexpr std::int32_t kTemperate = 2;
    static constexpr std::int32_t kNContinental = 3;
    static constexpr std::int32_t kSContinental = 4;
    static constexpr std::int32_t kTundra = 5;
    static constexpr std::int32_t kArctic = 6;
    // At most this many landscape pictures, and river links.
    static constexpr std::int32_t kMaxLandscapePictures = 4;
    static constexpr std::int32_t kRiverLinks = 3;

    // One landscape picture: where it stands and which variant of the
    // terrain's picture it shows.
    struct LandscapePicture {
        Point pos{0, 0};
        std::int32_t variant = 0;
    };

    // The display name (the localised text of the name key; empty without
    // one) and the key itself, which also names the province picture.
    const char* GetName() const { return name_.c_str(); }
    const std::string& GetNameKey() const { return nameKey_; }
    void SetName(const std::string& name) { name_ = name; }
    // The city's display name; empty before the definition is read.
    const char* GetCityName() const { return cityName_.c_str(); }
    void SetCityName(const std::string& name) { cityName_ = name; }

    std::int32_t GetClimate() const { return climate_; }
    float GetSizeModifier() const { return sizeModifier_; }
    bool CanFreeze() const { return ice_ != 0; }
    bool HasStorms() const { return storm_ != 0; }

    // Base tax value and manpower: now, and as the definition gave them.
    std::int32_t GetIncome() const { return income_; }
    std::int32_t GetBaseIncome() const { return incomeBase_; }
    void SetIncome(std::int32_t income) { income_ = income; }
    std::int32_t GetManpower() const { return manpower_; }
    std::int32_t GetBaseManpower() const { return manpowerBase_; }
    void SetManpower(std::int32_t manpower) { manpower_ = manpower; }
    // The mine value (definition key "value").
    std::int32_t GetMine() const { return mine_; }
    std::int32_t GetBaseMine() const { return mineBase_; }
    void SetMine(std::int32_t mine) { mine_ = mine; }

    // The goods produced now (never null once the goods are loaded) and
    // the index the definition gave.
    CGoods* GetGoods() const { return goods_; }
    void SetGoods(CGoods* goods) { goods_ = goods; }
    std::int32_t GetBaseGoods() const { return goodsBase_; }

    std::int32_t GetCOTModifier() const { return cotModifier_; }
    // A lasting change (a centre of trade that declined here).
    void AddCOTModifier(std::int32_t change) { cotModifier_ += change; }
    std::int32_t GetColonizationDifficulty() const { return colonizationDifficulty_; }
    // What holding the province is worth in a war, as its definition gives
    // it (0 to kMaxStrategicValue): the computer player's garrisons,
    // fortresses and conquest targets weigh it.
    static constexpr std::int32_t kMaxStrategicValue = 1000;
    std::int32_t GetStrategicValue() const { return strategicValue_; }

    // Natives: population now and at most, negotiation, ferocity,
    // efficiency and tolerance.
    std::int32_t GetNatives() const { return natives_; }
    std::int32_t GetMaxNatives() const { return maxNatives_; }
    // Stores the native population.
    
    std::int32_t GetNegotiation() const { return negotiation_; }
    float GetFerocity() const { return ferocity_; }
    float GetEfficiency() const { return efficiency_; }
    std::int32_t GetTolerance() const { return tolerance_; }

    // The sea zone a coastal land province opens on, 0 for none.
    std::int32_t GetSeaAdjacency() const { return seaAdjacency_; }
    void SetSeaAdjacency(std::int32_t sea) { seaAdjacency_ = sea; }
    // Picture positions on the world map.
    Point GetCenterPosition() const { return centerPos_; }
    Point GetBackgroundPosition() const { return backgroundPos_; }
    Point GetPortPosition() const { return portPos_; }
    Point GetCityPosition() const { return cityPos_; }
    // Where units, the natives and the province's map sprites stand.
    Point GetArmyPosition() const { return armyPos_; }
    void SetArmyPosition(std::int32_t x, std::int32_t y) { armyPos_ = Point{x, y}; }
    Point GetManufactoryPosition() const { return manufactoryPos_; }
    const std::vector<LandscapePicture>& GetLandscapePictures() const { return landscape_; }
    // River link 0 to 2 (0 = none).
    std::int32_t GetRiverLink(std::int32_t i) const {
        return i >= 0 && i < kRiverLinks ? riverLinks_[i] : 0;
    }
    // The city-picture layout of the province window, null while none.
    const CPiwCity* GetPiwLayout() const { return piwLayout_; }

    // The text drawn at the seat of a centre of trade.
    const char* GetLabel() const { return label_; }
    // A longer text is cut to fit; null empties the label.
    void SetLabel(const char* text);
    std::int32_t GetShade() const { return mapShadeOffset_; }

private:
    friend class ProvinceDefinitionReader;

    std::string name_;
    std::string nameKey_;
    std::string cityName_;
    char label_[32] = {};
    CGoods* goods_ = nullptr;
    std::int32_t goodsBase_ = 0;
    const CPiwCity* piwLayout_ = nullptr;
    std::int32_t incomeBase_ = 0;
    std::uint8_t ice_ = 0;
    std::uint8_t storm_ = 0;
    std::int32_t cotModifier_ = 0;
    std::int32_t income_ = 0;
    std::int32_t manpower_ = 0;
    std::int32_t manpowerBase_ = 0;
    std::int32_t climate_ = kArctic;
    float sizeModifier_ = 0.0f;
    std::int32_t mine_ = 0;
    std::int32_t mineBase_ = 0;
    std::int32_t riverLinks_[kRiverLinks] = {};
    std::int32_t colonizationDifficulty_ = 0;
    std::int32_t strategicValue_ = 0;
    std::int32_t maxNatives_ = 0;
    std::int32_t natives_ = 0;
    std::int32_t negotiation_ = 0;
    float ferocity_ = 0.0f;
    float efficiency_ = 0.0f;
    std::int32_t tolerance_ = 0;
    Point centerPos_{0, 0};
    Point backgroundPos_{0, 0};
    std::int32_t seaAdjacency_ = 0;
    Point portPos_{0, 0};
    Point cityPos_{0, 0};
    Point armyPos_{0, 0};
    Point manufactoryPos_{0, 0};
    std::vector<LandscapePicture> landscape_;
    // ---- end of the definition data ----

public:
    // ---- Religion, culture, owner areas, the city and the port flag ----
    // Indices may be invalid (an unknown name): read them through bounded
    // lookups.
    std::int32_t GetReligion() const { return religion_; }
    std::int32_t GetBaseReligion() const { return religionBase_; }
    // The religion, or the head of its subgroup when it heads none; a
    // religion without province nationalism forgets the nationalism date.
    void SetReligion(std::int32_t religion);
    // The religion exactly as a save or scenario block gives it.
    void StoreReligion(std::int32_t religion) { religion_ = religion; }
    std::int32_t GetCulture() const { return culture_; }
    std::int32_t GetBaseCulture() const { return cultureBase_; }
    void SetCulture(std::int32_t culture) { culture_ = culture; }
    // The owner area the province belongs to (land, sea or lake), null when
    // none.
    CKVOwnerArea* GetLandArea() const { return ownerArea_; }
    void SetLandArea(CKVOwnerArea* area) { ownerArea_ = area; }
    // The settlement (not owned here), null when none.
    CKVCity* GetCity() const { return city_; }
    // Makes the city the province's settlement. A trading post standing
    // there gives way: it leaves its country's list, the city gains
    // _PROV_TP_POP_ people per level of it, and it is deleted. Null only
    // takes the city away.
    void SetCity(CKVCity* city);
    bool HasCity() const { return city_ != nullptr; }
    bool HasPort() const { return port_; }
    void SetPort(bool port) { port_ = port; }
    void SetMaxNatives(std::int32_t natives) { maxNatives_ = natives; }
    // The count as a save or scenario block gives it, before its maximum
    // is known (SetNatives then places the picture).
    void StoreNatives(std::int32_t natives) { natives_ = natives; }
    void SetNegotiation(std::int32_t value) { negotiation_ = value; }
    void SetFerocity(float value) { ferocity_ = value; }
    void SetEfficiency(float value) { efficiency_ = value; }
    void SetTolerance(std::int32_t value) { tolerance_ = value; }
    // What only scenarios and saves carry of a province (the looted flag
    // and the day it goes, nationalism and storms are the province's own
    // fields).
    struct SavedFacts {
        bool whiteman = false;
        std::int32_t wilderness = 0;
    } saved;

private:
    std::int32_t religion_ = -1;
    std::int32_t religionBase_ = -1;
    std::int32_t culture_ = 0;
    std::int32_t cultureBase_ = 0;
    CKVOwnerArea* ownerArea_ = nullptr;
    CKVCity* city_ = nullptr;
    bool port_ = false;
    // ---- end of religion, culture and owner areas ----

public:
    // ---- Route search scratch and the harbour's sea zone ----
    // The route search keeps its working values here so that a search
    // allocates nothing per province. Between searches every one is zero.
    CProvince* path_parent = nullptr;  // predecessor on the best route so far
    float path_g = 0.0f;               // cost from the start
    float path_f = 0.0f;               // path_g + the estimate to the goal
    std::uint8_t path_open = 0;        // in the open list now
    std::uint8_t path_by_sea = 0;      // transport routes: has been at sea
    // Reached by the current search (its estimate exceeds 0.0001).
    bool IsPathReached() const { return path_f > 0.0001f; }
    void ClearPathScratch() {
        path_parent = nullptr;
        path_g = path_f = 0.0f;
        path_open = path_by_sea = 0;
    }
    // Settlement queries: without a city a province counts as a colony and
    // is no capital.
    bool IsColony() const;
    bool IsCapital() const;

    // The climate and size modifier outside a definition (sample worlds
    // built in code).
    void SetClimate(std::int32_t climate) { climate_ = climate; }
    void SetSizeModifier(float modifier) { sizeModifier_ = modifier; }
    void SetColonizationDifficulty(std::int32_t difficulty) { colonizationDifficulty_ = difficulty; }
    void SetCenterPosition(Point centre) { centerPos_ = centre; }
    void SetRiverLink(std::int32_t i, std::int32_t province) {
        if (i >= 0 && i < kRiverLinks) riverLinks_[i] = province;
    }
    void SetWeatherZones(bool storm, bool ice) {
        storm_ = storm ? 1 : 0;
        ice_ = ice ? 1 : 0;
    }

    // The sea province the port's harbour opens on, 0 without a port.
    std::int32_t GetPortSeaZone() const { return port_ ? portSeaZone_ : 0; }
    void SetPortSeaZone(std::int32_t seaZone) { portSeaZone_ = seaZone; }

private:
    std::int32_t portSeaZone_ = 0;
    // ---- end of the route search scratch ----

public:
    // ---- What the province yields: economy, growth, revolt risk, supply,
    // blockades and its centre of trade ----
    // Run-time state of these rules (Reset clears it).
    std::int32_t supply_sources = 0;       // scratch of the supply spread
    std::int32_t pirate_value = 0;         // pirate warships in its sea zone
    std::uint8_t blockaded = 0;            // the port is blockaded
    std::uint8_t storm_active = 0;         // a storm rages in the sea zone
    std::uint8_t looted = 0;
    // The natives met a land army (their first-contact losses are taken;
    // the authority keeps it).
    std::uint8_t nativesContacted = 0;
    GameDate nationalism;                  // the last change of owner
    std::int32_t province_revoltrisk = 0;  // set by events, never below 0

    // The centre of trade the province trades in (the seat when its
    // location is this province); null for none.
    CKVCOT* GetCOT() const { return cot_; }
    void SetCOT(CKVCOT* cot) { cot_ = cot; }
    bool HasCOT() const { return cot_ != nullptr; }
    bool IsCOTSeat() const;

    // Economy (province_economy.cpp). Amounts are single-precision floats.
    float GetTaxFactor() const;
    float GetOverseasPenalty() const;
    // A negative base tax counts as 0.
    float GetTaxIncome() const;
    float GetMonthlyProduction() const;
    float GetManufactoryIncome() const;
    float GetHarbourIncome(const CKVCountry* country) const;
    float GetExportIncome() const;
    float GetYearlyIncome() const;
    float GetTradeValue() const;
    // Raises the entry country's traded goods as a side effect.
    float GetOwnerTradeIncome(const CKVCOTMerchant& entry) const;
    float GetEffectiveManpower() const;
    std::int32_t GetRecruitLimit() const;
    std::int32_t GetShipbuildLimit() const;
    std::int32_t GetPeaceValue() const;
    float GetTradeSeatValue() const;
    const char* BuildIncomeText() const;
    const char* BuildIncomeDelayText() const;
    const char* BuildTradeShareText() const;
    // Null without owner.
    const char* BuildTaxFactorText() const;

    // Growth and revolt risk (province_growth.cpp).
    float GetPopulationGrowth() const;
    const char* BuildPopulationGrowthText() const;
    std::int32_t GetRevoltRisk() const;
    float GetCultureReligionRevoltFactor() const;
    const char* BuildRevoltRiskText() const;

    // Supply, attrition, blockade and piracy (province_supply.cpp), for
    // the country of the asking unit.
    std::int32_t GetSupply(const CKVCountry* country) const;
    const char* GetSupplyText(const CKVCountry* country) const;
    std::int32_t GetAttrition(const CKVCountry* country) const;
    const char* GetAttritionText(const CKVCountry* country) const;
    bool IsInSupply(const CKVCountry* country) const;
    bool PassesSupplyFor(const CKVCountry* country) const;
    bool CanSupplyFor(const CKVCountry* country) const;
    bool HasSuppliedNeighbour(const CKVCountry* country) const;
    void PropagateSupply(CKVCountry* country);
    void UpdateBlockade();
    void UpdateNeighbourBlockades();
    void UpdatePiracy();
    void UpdatePiracyAround();

private:
    CKVCOT* cot_ = nullptr;
    // ---- end of what the province yields ----

public:
    // ---- Constructions and the settlement's events ----
    // The things being built in the province (it owns them).
    CKVConstructionList* constructions = nullptr;
    // The events addressed to the province, and the clock and tick events
    // the map offers every province (province_month.cpp): 3 when taken
    // (the map then stops offering it), else 0. Values from peers are
    // checked: unknown religions, cultures and manufactory kinds, and
    // amounts that are not finite or leave an int, are logged and refused.
    int HandleEvent(CKVEvent* event) override;
    // The event types HandleEvent acts on: to any other it answers 0 and
    // does nothing, so the map need not offer it to every province.
    static bool HandlesEventType(std::int32_t type);
    // ---- end of the constructions ----

    // ---- The settlement, its port and what the rules ask of them ----
    // The trading post (not owned here), null when none; the map facts
    // follow it.
    CKVTradingPost* GetTradingPost() const { return tradingPost_; }
    void SetTradingPost(CKVTradingPost* post);
    // The city, else the trading post, else null.
    CKVSettlement* GetSettlement() const;
    // Links the port of the province's city (null: none). A port gets the
    // province's sea_adjacency as its sea zone.
    void SetPortLink(CKVPort* port);
    CKVPort* GetPortLink() const { return portLink_; }

    // A city exists and has the improvement.
    bool HasShipyard() const;
    bool HasBarrack() const;
    bool HasBailiff() const;
    bool HasCityRights() const;
    bool HasCourthouse() const;
    // The city's fortress level as an integer, 0 without a city.
    std::int32_t GetFortressLevel() const;
    bool HasCapitalCity() const { return IsCapital(); }
    // The first unit standing here, null for none.
    CKVUnit* GetFirstUnit() const;
    // The city is under siege by a side that still has a lead unit; the
    // country of that unit.
    bool IsBesieged() const;
    CKVCountry* GetBesieger() const;
    // The province is in the "control_seazone" list.
    bool IsSpecialListed() const;
    // A unit of another country stands here and either side is a reserved
    // hostile country or the country is at war with the unit's owner.
    bool HasHostileUnits(std::int32_t country) const;
    // A unit of a country at war with the country (or of a reserved one,
    // or any unit while the country is a reserved one) stands here.
    bool HasEnemyUnits(std::int32_t country) const;
    // The city's fortress stands (level above 0) and its controller is at
    // war with the country.
    bool HasHostileFortress(std::int32_t country) const;
    // Adds each unit's size to hostile (reserved countries or at war),
    // own (the country, a co-belligerent or its vassal) or neutral.
    void SumUnitSizesByStance(std::int32_t country, std::int32_t& hostile, std::int32_t& neutral,
                              std::int32_t& own) const;
    // A sea zone by the shore with a neighbouring port whose controller is
    // the country, its co-belligerent or its vassal.
    bool HasAlliedPortNearby(std::int32_t country) const;
    // Land the country has discovered, without hostile units for it, and
    // controlled by it, without owner, or owned by its co-belligerent.
    bool IsAccessibleTo(std::int32_t country) const;

    // The exposure recomputed monthly: 0 for water or an unowned province;
    // else half the adjacency count, 4 more when the owner area holds fewer
    // than 2 provinces (and 6 more when that area has neighbours), and for
    // each neighbour controlled by another country 2 × its fortress level
    // + 1.
    void UpdateThreatValue();
    std::int32_t GetThreatValue() const { return threatValue_; }

    // At game end: the constructions are deleted, the units and the port's
    // fleets let go (not deleted), the map pictures dropped.
    void ClearContents();


    // ---- The province on the map (province_draw.cpp) ----
    // The map's pass over the provinces under its display flags: nothing
    // for a province the local player does not know; else the province
    // picture, then by flag the markers (0x10000), the landscape and the
    // weather (2), the natives (0x10), the centre of trade (4), the
    // settlement with its stability, flag or shield, loot, barrack and port
    // (0x10), the manufactory (8), the trade marker (0x2000), the claims
    // (0x40000), the relations (0x1000), a full city's shield (0x100000),
    // the constructions (while visible), the goods (0x800) and the
    // conversions (0x80000); everything drawn is fogged while the province
    // is not visible. Answers how many pictures were drawn.
    std::int32_t DrawOnMap(std::uint32_t flags);
    // The animation tick (event 25) for the province's pictures: its units,
    // the city's siege marker and bar, the docked fleets, the settlement,
    // the loot picture and the constructions.
    void TickAnimations(CKVEvent* event);
    // The province's own pass: the trade label at the seat (0x2000); then,
    // while visible, the siege (0x200), the units (1) and the besiegers'
    // camp or assault (0x10). Answers how many parts were drawn.
    std::int32_t Draw(std::uint32_t flags);
    // The city, army and manufactory sites outside a definition (worlds
    // built in code).
    void SetSites(Point city, Point army, Point manufactory) {
        cityPos_ = city;
        armyPos_ = army;
        manufactoryPos_ = manufactory;
    }

private:
    ProvinceMapPictures& GetMapPictures();
    std::unique_ptr<ProvinceMapPictures, ProvinceMapPicturesDeleter> mapPictures_;
    // ---- end of the province on the map ----

    CKVTradingPost* tradingPost_ = nullptr;
    CKVPort* portLink_ = nullptr;
    std::int32_t threatValue_ = 0;
    // ---- end of the settlement ----

public:
    // ---- Changes of hands, the province's events and its month ----
    // (province_changes.cpp, province_month.cpp, province_combats.cpp)

    // Where a map picture of the province stands and what it shows; the
    // map's drawing pass draws it. `small` shows it one zoom step smaller.
    struct PictureState {
        std::int32_t type = 0;
        std::int32_t action = 0;
        std::int32_t pictureSet = 0;
        std::int32_t level = 1;
        std::int32_t frame = 0;
        Point pos{-100, -100};
        bool small = false;
    };
    PictureState natives_sprite;
    PictureState loot_sprite;
    PictureState storm_sprite;
    PictureState ice_sprite;

    // The weather's memory of last month (0..9); the province reset clears
    // it so that every machine's weather starts alike.
    std::int32_t weather_counter = 0;
    // Looting ends on this date (the authority posts the end).
    GameDate unloot_date;
    // The date of the first discovery by any country.
    GameDate first_discovery_date;
    bool IsDiscovered() const { return discoveredByAnyone_ != 0; }
    // Set while RemoveOwner rebuilds the owner areas.
    std::uint8_t being_emptied = 0;
    // The fights in the province, sieges at the head; null while none.
    CKVCombatList* combats = nullptr;
    // The computer-player agent that holds the province as a place to
    // recruit or build ships in (authority only); null for none.
    CAIAgent* aiHolder = nullptr;

    // The controller changes with the control date, the blockade and both
    // controllers' supply spread again; nothing when it does not change.
    void SetControllerAndUpdate(CKVCountry* country);

    // The month: weather, natives' attacks, trade and production income,
    // claims turning into national cores.
    void MonthlyUpdate();
    // Winter, storms and the weather counter from today's date, without
    // random numbers.
    void UpdateWeather();
    // Looting (93): looted on every machine; the authority schedules its
    // end.
    void Loot();
    // The natives become n (at most maxnatives; none for n <= 0) and their
    // picture follows: above 30 the large one, else the small one.
    void SetNatives(std::int32_t n);
    // A unit arrives (a fleet of a port province docks) / leaves.
    void PlaceUnit(CKVUnit* unit);
    void RemoveUnit(CKVUnit* unit);
    // Combats: a siege goes to the head of the list, others to the tail.
    void AddCombat(CKVCombat* combat);
    void RemoveCombat(CKVCombat* combat);
    void DeleteCombatByID(const CKVID& combat);
    // Every combat of the province goes, its units leaving it quietly.
    void ReleaseCombats();
    // ---- end of the changes of hands ----
};

// After a siege won (or a battle won where no fortress stands), on the
// authority: who takes control of the land province (a national claimant;
// else a conqueror at war with the controller, or the owner when the
// conqueror is its ally at peace with it) is executed and sent as a change
// of control. Nothing when the conqueror already controls it.
void TransferProvinceControl(CKVCountry* conqueror, CProvince* province);
// The supply network of a country spread anew over its provinces.
void UpdateCountrySupply(CKVCountry* country);
// CProvince::UpdateBlockade for each province id of the list.
void UpdateBlockadeOfProvinces(const std::vector<std::int32_t>& provinces);
// Every province's combats released (a game's teardown, while the units
// and countries that fight them still exist).
void ReleaseAllProvinceCombats();

// The array of 2,024 records (ids 0 to 2,023), each with its identity.
inline constexpr std::int32_t kProvinceArraySize = 2024;
inline constexpr std::int32_t kFirstProvinceId = 1;
inline constexpr std::int32_t kLastProvinceId = 2019;
void CreateProvinceArray();
void DestroyProvinceArray();
bool HasProvinceArray();
// The record of a province id, null without the array or outside it.
CProvince* GetProvince(std::int32_t id);
// The record of an id 0 to 2,023 (no bound check; the array must exist).
CProvince* GetProvinceByIndex(std::int32_t id);
