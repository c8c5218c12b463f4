/*
 * Turns the text definitions of provinces, adjacencies, crossing sprites, control seazones,
 * religious casus belli and city-picture layouts into game state. Small value readers check the
 * shape of one `association` and leave their target untouched when it does not fit, so callers
 * keep their defaults. A province's keys are first gathered into locals and assigned afterwards,
 * because they may come in any order while some fields depend on others. Names become indices on
 * the way, so terrains, religions, cultures and goods must be loaded first, and adjacencies find
 * their provinces through GetProvince(), so those must exist before them. The lists kept here last
 * until they are cleared or read again.
 */
#include "world/province_definitions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/hat_reader.h"
#include "core/hat_tree.h"
#include "core/log_scope.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/script_reader.h"
#include "core/ternary.h"
#include "core/text_helpers.h"
#include "country/countrydb.h"
#include "shell/unit_sprite.h"
#include "windows/piw_city.h"
#include "world/Culture.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/map_codec.h"
#include "world/goods.h"
#include "world/religion.h"
#include "world/terrain.h"

// The messages of these readers carry the source name "Province".
#define PROVINCE_LOG(...)                                \
    do {                                                 \
        mod_debug_log("%s:%d ", "Province", __LINE__);   \
        mod_debug_log(__VA_ARGS__);                      \
    } while (0)

namespace {

constexpr std::size_t kMaxText = 255;
constexpr std::int32_t kAdjacencySpriteOrder = 251;
constexpr std::int32_t kAdjacencySpriteAction = 27;

// The readers take their trees as const (a test program hands them the
// kept tree itself): values are read without converting them in place.
std::string ProvinceDefinitionsText(const association& item) { return const_association_to_string(item); }

// Logs the mismatch itself, so the readers built on it just return false.
bool IsSimple(const association& item) {
    if (item.is_simple()) return true;
    PROVINCE_LOG("Expected simple assignment - Got this: %s\n", ProvinceDefinitionsText(item).c_str());
    return false;
}

// The counterpart of IsSimple(). Callers dereference get_children() straight after it, so it has
// to be asked first.
bool IsBlock(const association& item) {
    if (!item.is_simple()) return true;
    PROVINCE_LOG("Expected complex definition but got simple: %s\n", ProvinceDefinitionsText(item).c_str());
    return false;
}

// ---- the shared value readers ----

bool ReadInt(const association& item, std::int32_t& out) {
    if (!IsSimple(item)) return false;
    out = peek_int(item);
    return true;
}

bool ReadFloat(const association& item, float& out) {
    if (!IsSimple(item)) return false;
    out = peek_float(item);
    return true;
}

// At most 255 characters; a longer text is cut with a log entry.
bool ReadText(const association& item, std::string& out) {
    if (!IsSimple(item)) return false;
    // Once the shape fits, the answer is true even for a text that had to be cut.
    out = peek_string(item);
    if (out.size() > kMaxText) {
        PROVINCE_LOG("Text cut at %d characters: %s\n", static_cast<int>(kMaxText), ProvinceDefinitionsText(item).c_str());
        out.resize(kMaxText);
    }
    return true;
}

bool ReadFlag(const association& item, std::uint8_t& out) {
    if (!IsSimple(item)) return false;
    // Any word other than "yes" stores 0 and is not logged, so a later entry can clear a flag that
    // an earlier one set.
    out = peek_string(item) == "yes" ? 1 : 0;
    return true;
}

bool ReadProvinceId(const association& item, std::int32_t& out) { return ReadProvinceIdOf(item, out); }

// A whole number from 0 to CProvince::kMaxStrategicValue; anything else is
// logged and leaves the value as it was.
bool ReadStrategicValue(const association& item, std::int32_t& out) {
    if (!IsSimple(item)) return false;
    const std::string text = peek_string(item);
    std::int32_t value = -1;
    // The whole text must be used up: "12" is taken, while "12a" stops before the end and an empty
    // text gives an error. A number too large for the type is an error too.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > CProvince::kMaxStrategicValue) {
        PROVINCE_LOG("Not expected strategic value (accepted value: a whole number from 0 to %d): %s\n",
                     static_cast<int>(CProvince::kMaxStrategicValue), ProvinceDefinitionsText(item).c_str());
        return false;
    }
    out = value;
    return true;
}

// A block with "x" and "y" (and, when allowed, "variant").
bool ReadPoint(const association& item, Point& out, std::int32_t* variant = nullptr) {
    if (!IsBlock(item)) return false;
    bool hasX = false, hasY = false;
    Point point{0, 0};
    std::int32_t v = 0;
    for (const association& key : *item.get_children()) {
        const std::string& name = key.name();
        // The read stands before the `||` so that a repeated key is still read; the last good
        // value wins, and a bad repeat does not undo an earlier good one.
        if (name == "x") hasX = ReadInt(key, point.x) || hasX;
        else if (name == "y") hasY = ReadInt(key, point.y) || hasY;
        else if (name == "variant" && variant != nullptr) ReadInt(key, v);
        else PROVINCE_LOG("Extra information not taken in account (%s): %s\n", name.c_str(), ProvinceDefinitionsText(item).c_str());
    }
    if (!hasX || !hasY) {
        PROVINCE_LOG("Missing information for point definition: %s\n", ProvinceDefinitionsText(item).c_str());
        return false;
    }
    // Zero is accepted; only negative coordinates are refused.
    if (point.x < 0 || point.y < 0) {
        PROVINCE_LOG("Expected positive values for point definition: %s\n", ProvinceDefinitionsText(item).c_str());
        return false;
    }
    // The caller's point is written only here, after all checks, so a refused block leaves it as
    // it was. The variant becomes 0 when the block does not give one.
    out = point;
    if (variant != nullptr) *variant = v;
    return true;
}

// A block of province ids; the list is emptied first, each valid id is
// kept once.
bool ReadProvinceList(const association& item, std::vector<std::int32_t>& out) {
    if (!IsBlock(item)) return false;
    out.clear();
    for (const association& value : *item.get_children()) {
        std::int32_t id = 0;
        // An entry that is no valid province id is passed over without failing the list. The
        // entries 5 7 5 give 5, 7, and a block without valid ids gives an empty list and still
        // true.
        if (!value.is_simple() || !ReadProvinceIdOf(value, id)) continue;
        if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    }
    return true;
}

// The answer is the word's position in the table, so "temperate" gives 2, and -1 means unknown.
// Read() stores it in the same field as CProvince's climate constants, so the order here must
// agree with them.
std::int32_t ClimateFromName(const std::string& word) {
    static constexpr const char* kClimates[] = {"desertic",      "tropical",     "temperate", "ncontinental",
                                                "scontinental", "tundra",       "arctic"};
    for (std::int32_t c = 0; c < 7; ++c)
        if (word == kClimates[c]) return c;
    return -1;
}

// ---- the global lists ----

std::vector<std::int32_t> g_controlSeazones;
// Each definition is held through its own pointer, so the addresses GetReligiousCBEntry() gives
// out survive the vector growing. They end with ClearReligiousCasusBelli().
std::vector<std::unique_ptr<ReligiousCBDefinition>> g_religiousCB;

class CPiwCityDB : public CTernary<CPiwCity*> {
public:
    // The tree owns its layouts.
    ~CPiwCityDB() override { Clear(); }
    // Kept by hand beside the tree: GetPiwCityLayout() raises it for each layout it adds, and
    // ClearPiwCityDB() sets it back to 0.
    std::int32_t count = 0;
};

std::vector<AdjSpriteDefinition> g_adjSprites;

CPiwCityDB& PiwCityDB() {
    // Built on first use, so it is ready whenever the first layout is asked for.
    static CPiwCityDB db;
    return db;
}

}  // namespace

// ---- one province definition ----

class ProvinceDefinitionReader {
public:
    // False only when the block is not a complex definition, and then the province has not been
    // touched. Single bad values are logged or ignored and leave their defaults.
    static bool Read(CProvince& p, const association& block, std::int32_t id);

private:
    static void ReadNatives(CProvince& p, const association& item);
    static void ReadGfx(CProvince& p, const association& item, bool& hasCenter);
};

void ProvinceDefinitionReader::ReadNatives(CProvince& p, const association& item) {
    if (item.name() != "natives") {
        PROVINCE_LOG("Expected natives as header: %s\n", ProvinceDefinitionsText(item).c_str());
        return;
    }
    if (!IsBlock(item)) return;
    // Keys that are missing or unreadable leave the zeros that Read() stored just before the call.
    for (const association& key : *item.get_children()) {
        const std::string& name = key.name();
        float value = 0.0f;
        if (name == "combat") ReadInt(key, p.natives_);
        else if (name == "maxnatives") ReadInt(key, p.maxNatives_);
        else if (name == "ferocity") {
            // The fraction is dropped towards zero, so 2.7 becomes 2. A save writes ferocity and
            // efficiency as whole numbers, so a value from a definition loses nothing there.
            if (ReadFloat(key, value)) p.ferocity_ = std::trunc(value);
        } else if (name == "efficiency") {
            if (ReadFloat(key, value)) p.efficiency_ = std::trunc(value);
        } else if (name == "tp_negotiation") ReadInt(key, p.negotiation_);
        else if (name == "tolerance") ReadInt(key, p.tolerance_);
        else PROVINCE_LOG("Extra information not taken in account (%s): %s\n", name.c_str(), ProvinceDefinitionsText(item).c_str());
    }
}

void ProvinceDefinitionReader::ReadGfx(CProvince& p, const association& item, bool& hasCenter) {
    if (item.name() != "gfx") {
        PROVINCE_LOG("Expected gfx as header: %s\n", ProvinceDefinitionsText(item).c_str());
        return;
    }
    if (!IsBlock(item)) return;
    // Each position remembers whether it was given. The fallback is the centre, which may come
    // later in the block, so it can be applied only after the loop.
    struct Optional {
        bool set = false;
        Point point{0, 0};
    } background, city, army, port, manufactory;
    for (const association& key : *item.get_children()) {
        const std::string& name = key.name();
        // Once set, a position stays set: a later bad block with the same key keeps the earlier
        // point.
        auto point = [&](Optional& target) { target.set = ReadPoint(key, target.point) || target.set; };
        if (name == "center") {
            Point centre{0, 0};
            if (ReadPoint(key, centre)) {
                // Replaces the middle of the bounding box that Read() put here. A bad `center`
                // keeps that middle.
                p.centerPos_ = centre;
                hasCenter = true;
            }
        } else if (name == "background") point(background);
        else if (name == "city") point(city);
        else if (name == "army") point(army);
        else if (name == "port") point(port);
        else if (name == "manufactory") point(manufactory);
        else if (name.size() == 8 && name.compare(0, 7, "terrain") == 0 && name[7] >= '1' && name[7] <= '4') {
            // The names terrain1 to terrain4 all arrive here. The digit only admits the key; the
            // pictures are kept in the order of the file, and those beyond kMaxLandscapePictures
            // are dropped.
            CProvince::LandscapePicture picture;
            if (ReadPoint(key, picture.pos, &picture.variant) && picture.pos.x >= 0 &&
                static_cast<std::int32_t>(p.landscape_.size()) < CProvince::kMaxLandscapePictures)
                p.landscape_.push_back(picture);
        } else if (name == "river") {
            std::vector<std::int32_t> links;
            if (ReadProvinceList(key, links))
                for (std::int32_t i = 0; i < CProvince::kRiverLinks; ++i)
                    p.riverLinks_[i] = i < static_cast<std::int32_t>(links.size()) ? links[static_cast<std::size_t>(i)] : 0;
        } else {
            PROVINCE_LOG("Extra information not taken in account (%s): %s\n", name.c_str(), ProvinceDefinitionsText(item).c_str());
        }
    }
    // From here the centre is final, whether it came from the block or from the bounding box, and
    // it stands in for each position that was not given.
    p.backgroundPos_ = background.set ? background.point : p.centerPos_;
    p.cityPos_ = city.set ? city.point : p.centerPos_;
    p.armyPos_ = army.set ? army.point : p.centerPos_;
    p.portPos_ = port.set ? port.point : p.centerPos_;
    p.manufactoryPos_ = manufactory.set ? manufactory.point : p.centerPos_;
}

namespace {

// The keys of a province's definition; one look-up in place of a comparison
// with each key in turn (the sample world has some 1,600 definitions of
// twenty keys each, read by every game and every test that loads a world).
enum class DefinitionKey : std::uint8_t {
    kUnknown, kSkipped, kName, kContinent, kRegion, kArea, kType, kSeaAdjacency, kTerrain, kSizeModifier,
    kClimate, kIce, kStorm, kReligion, kCulture, kManpower, kIncome, kGoods, kValue, kCityName, kCotModifier,
    kColonizationDifficulty, kStrategicValue, kNatives, kGfx,
};

DefinitionKey DefinitionKeyOf(const std::string& key) {
    // The views point at string literals, which live as long as the program, so the static table
    // holds no dangling keys. Keys in kSkipped are known but not used here; without their entries
    // each definition would log them as extra information.
    static const std::unordered_map<std::string_view, DefinitionKey> kKeys = {
        {"id", DefinitionKey::kSkipped},
        {"history", DefinitionKey::kSkipped},
        {"name", DefinitionKey::kName},
        {"continent", DefinitionKey::kContinent},
        {"region", DefinitionKey::kRegion},
        {"area", DefinitionKey::kArea},
        {"type", DefinitionKey::kType},
        {"sea_adjacency", DefinitionKey::kSeaAdjacency},
        {"terrain", DefinitionKey::kTerrain},
        {"size_modifier", DefinitionKey::kSizeModifier},
        {"climate", DefinitionKey::kClimate},
        {"ice", DefinitionKey::kIce},
        {"storm", DefinitionKey::kStorm},
        {"religion", DefinitionKey::kReligion},
        {"culture", DefinitionKey::kCulture},
        {"manpower", DefinitionKey::kManpower},
        {"income", DefinitionKey::kIncome},
        {"goods", DefinitionKey::kGoods},
        {"value", DefinitionKey::kValue},
        {"city_name", DefinitionKey::kCityName},
        {"cot_modifier", DefinitionKey::kCotModifier},
        {"colonization_difficulty", DefinitionKey::kColonizationDifficulty},
        {"strategic_value", DefinitionKey::kStrategicValue},
        {"natives", DefinitionKey::kNatives},
        {"gfx", DefinitionKey::kGfx},
    };
    const auto found = kKeys.find(std::string_view(key));
    return found != kKeys.end() ? found->second : DefinitionKey::kUnknown;
}

}  // namespace

bool ProvinceDefinitionReader::Read(CProvince& p, const association& block, std::int32_t id) {
    if (!IsBlock(block)) return false;

    // What is set here holds when a key is missing or unreadable. The `has` flags mark the keys
    // whose absence is treated differently from an empty text.
    std::string nameKey, continent, region, area, layout = "inland", terrain = kReservedTerrainName;
    std::string religion, culture = "none", goods = kNoGoodsName, cityName;
    bool hasName = false, hasContinent = false, hasRegion = false, hasArea = false, hasCityName = false;
    std::int32_t seaAdjacency = 0, manpower = 0, income = 0, mine = 0, cotModifier = 0, difficulty = 0;
    std::int32_t strategic = 0;
    std::int32_t climate = CProvince::kArctic;
    float sizeModifier = 0.0f;
    std::uint8_t ice = 0, storm = 0;
    // These point into the caller's tree, which must therefore stay alive through the call. The
    // blocks are read after the loop, once the fields they build on are set; if a key is repeated,
    // the last block counts.
    const association* natives = nullptr;
    const association* gfx = nullptr;

    for (const association& item : *block.get_children()) {
        const std::string& key = item.name();
        switch (DefinitionKeyOf(key)) {
            case DefinitionKey::kSkipped: break;
            // As in ReadPoint(), the read comes first so that a repeated key is still read and the
            // last good text wins.
            case DefinitionKey::kName: hasName = ReadText(item, nameKey) || hasName; break;
            case DefinitionKey::kContinent: hasContinent = ReadText(item, continent) || hasContinent; break;
            case DefinitionKey::kRegion: hasRegion = ReadText(item, region) || hasRegion; break;
            case DefinitionKey::kArea: hasArea = ReadText(item, area) || hasArea; break;
            case DefinitionKey::kType: ReadText(item, layout); break;
            case DefinitionKey::kSeaAdjacency: {
                // Read into a local first, so a bad id cannot disturb the value kept so far.
                std::int32_t value = 0;
                if (ReadProvinceId(item, value)) seaAdjacency = value;
                break;
            }
            case DefinitionKey::kTerrain: ReadText(item, terrain); break;
            case DefinitionKey::kSizeModifier: ReadFloat(item, sizeModifier); break;
            case DefinitionKey::kClimate: {
                std::string word;
                if (!ReadText(item, word)) break;
                const std::int32_t c = ClimateFromName(word);
                // An unknown word keeps the climate found so far, which is kArctic unless an
                // earlier entry set another.
                if (c >= 0) climate = c;
                else
                    PROVINCE_LOG("Not expected climate type (accepted value: \"desertic\", \"tropical\", \"temperate\", "
                                 "\"ncontinental\", \"scontinental\", \"tundra\" or \"arctic\"): %s\n",
                                 ProvinceDefinitionsText(item).c_str());
                break;
            }
            case DefinitionKey::kIce: ReadFlag(item, ice); break;
            case DefinitionKey::kStorm: ReadFlag(item, storm); break;
            case DefinitionKey::kReligion: ReadText(item, religion); break;
            case DefinitionKey::kCulture: ReadText(item, culture); break;
            case DefinitionKey::kManpower: ReadInt(item, manpower); break;
            case DefinitionKey::kIncome: ReadInt(item, income); break;
            case DefinitionKey::kGoods: ReadText(item, goods); break;
            case DefinitionKey::kValue: ReadInt(item, mine); break;
            case DefinitionKey::kCityName: hasCityName = ReadText(item, cityName) || hasCityName; break;
            case DefinitionKey::kCotModifier: ReadInt(item, cotModifier); break;
            case DefinitionKey::kColonizationDifficulty: ReadInt(item, difficulty); break;
            case DefinitionKey::kStrategicValue: ReadStrategicValue(item, strategic); break;
            case DefinitionKey::kNatives: natives = &item; break;
            case DefinitionKey::kGfx: gfx = &item; break;
            case DefinitionKey::kUnknown:
                PROVINCE_LOG("Extra information not taken in account (%s): %s\n", key.c_str(), ProvinceDefinitionsText(block).c_str());
                break;
        }
    }

    if (p.GetID().type != kIdTypeProvince || p.GetID().id != id) p.SetID(kIdTypeProvince, id);
    p.id_ = id;
    p.nameKey_ = hasName ? nameKey : std::string();
    p.name_ = hasName ? GetText(nameKey.c_str()) : "";
    p.seaAdjacency_ = seaAdjacency;
    // The current value and its base start out equal, as with religion, manpower, income, mine,
    // culture and goods below. A save writes such a field only when the two differ, so setting one
    // without the other would make an unchanged province look changed.
    p.terrain_ = p.terrainBase_ = FindTerrainIndex(terrain.c_str());
    p.climate_ = climate;
    p.sizeModifier_ = sizeModifier;
    p.ice_ = ice;
    p.storm_ = storm;

    // An unknown religion gives the last religion of the database.
    std::int32_t religionIndex = GetReligionIndex(religion.c_str());
    // With eight religions, for instance, an unknown name gives index 7.
    if (religionIndex < 0) religionIndex = GetReligionCount() - 1;
    p.religion_ = p.religionBase_ = religionIndex;

    p.manpower_ = p.manpowerBase_ = manpower;
    p.income_ = p.incomeBase_ = income;
    p.mine_ = p.mineBase_ = mine;
    // Without a usable city name the city takes the province's name, so name_ has to be set before
    // this.
    if (!hasCityName || CompareEntryNames(cityName.c_str(), "#N/A") == 0) p.cityName_ = p.name_;
    else p.cityName_ = GetText(cityName.c_str());
    p.cotModifier_ = cotModifier;
    p.colonizationDifficulty_ = difficulty;
    p.strategicValue_ = strategic;

    // Cleared even when there is no `natives` block, so that reading a province again does not
    // keep counts from an earlier definition.
    p.natives_ = p.maxNatives_ = p.negotiation_ = p.tolerance_ = 0;
    p.ferocity_ = p.efficiency_ = 0.0f;
    if (natives != nullptr) ReadNatives(p, *natives);
    // The maximum is raised to the count, never the count lowered: `combat` 40 without
    // `maxnatives` gives 40 for both.
    if (p.maxNatives_ < p.natives_) p.maxNatives_ = p.natives_;

    const CProvince::Box& box = p.GetBoundingBox();
    // The middle of the box in whole numbers: x1 = 100 and x2 = 205 give 100 + 105 / 2 = 152. The
    // bounding box must therefore be known before the definition is read.
    p.centerPos_ = Point{box.x1 + (box.x2 - box.x1) / 2, box.y1 + (box.y2 - box.y1) / 2};
    // This serves a province without a `gfx` block; with one, ReadGfx() sets the positions again
    // from the final centre.
    p.backgroundPos_ = p.cityPos_ = p.armyPos_ = p.portPos_ = p.manufactoryPos_ = p.centerPos_;
    for (std::int32_t& link : p.riverLinks_) link = 0;
    // ReadGfx() appends to this list, so without clearing it a second reading would add its
    // pictures to the old ones.
    p.landscape_.clear();
    bool hasCenter = false;
    if (gfx != nullptr) ReadGfx(p, *gfx, hasCenter);
    // A province without an adjacent sea has no port position, even if its `gfx` block gave one.
    // This has to follow ReadGfx(), which would otherwise set it again.
    if (p.seaAdjacency_ == 0) p.portPos_ = Point{0, 0};

    // A missing key gives -1. All three indices are set before the province is handed to
    // AddProvinceToGeographyLists().
    p.continent_ = hasContinent ? GetContinentIndex(continent.c_str()) : -1;
    p.region_ = hasRegion ? GetRegionIndex(region.c_str()) : -1;
    p.area_ = hasArea ? GetAreaIndex(area.c_str()) : -1;
    AddProvinceToGeographyLists(&p);

    // Provinces that name the same layout share one object from the layout database; the province
    // does not own it. Without a `type` the layout is "inland".
    p.piwLayout_ = GetPiwCityLayout(layout.c_str());

    // A culture outside 1 to the last gives "none".
    std::int32_t cultureIndex = GetCultureIndex(culture.c_str());
    if (cultureIndex < 1 || !IsValidCultureIndex(cultureIndex)) cultureIndex = 0;
    p.culture_ = p.cultureBase_ = cultureIndex;

    std::int32_t goodsIndex = GetGoodsIndex(goods.c_str());
    // An unknown name falls back to the entry for no goods. The base takes the index after this
    // fallback, so it agrees with goods_ and a save sees no change.
    if (goodsIndex < 0) goodsIndex = GetGoodsIndex(kNoGoodsName);
    p.goods_ = GetGoods(goodsIndex);
    p.goodsBase_ = goodsIndex;

    // ReadNatives() writes the fields directly, so the count goes through its setter once here,
    // after the maximum has been settled.
    p.SetNatives(p.natives_);
    return true;
}

bool CProvince::ReadDefinition(association& block, std::int32_t id) {
    return ProvinceDefinitionReader::Read(*this, block, id);
}

// The same reading as CProvince::ReadDefinition(), for callers whose tree is const.
bool ReadProvinceDefinitionOf(CProvince& province, const association& block, std::int32_t id) {
    return ProvinceDefinitionReader::Read(province, block, id);
}

// ---- adjacency definitions ----

void ReadAdjacencyDefinitionEntry(association& entry) {
    if (entry.name() != "adjacency") {
        PROVINCE_LOG("Expected adjacency as header: %s\n", ProvinceDefinitionsText(entry).c_str());
        return;
    }
    if (!IsBlock(entry)) return;
    // Entries are judged only after all keys are read, so their order within the block does not
    // matter.
    std::int32_t from = 0, to = 0, through = 0, type = 0;
    bool hasFrom = false, hasTo = false, hasThrough = false, hasType = false;
    for (association& item : *entry.get_children()) {
        const std::string& key = item.name();
        if (key == "from") hasFrom = ReadInt(item, from) || hasFrom;
        else if (key == "to") hasTo = ReadInt(item, to) || hasTo;
        else if (key == "through") hasThrough = ReadInt(item, through) || hasThrough;
        else if (key == "type") {
            std::string word;
            if (!ReadText(item, word)) continue;
            hasType = true;
            static constexpr const char* kTypes[] = {"normal", "river", "sea", "land", "winter"};
            // The type is the word's position in kTypes, so "river" gives 1 and "winter" gives 4.
            // An unknown word counts as given and falls back to 0, "normal"; only a missing or
            // unreadable type drops the entry.
            type = -1;
            for (std::int32_t t = 0; t < 5; ++t)
                if (word == kTypes[t]) type = t;
            if (type < 0) {
                PROVINCE_LOG("Not expected value for adjacency type (default type will apply) - Got this: %s\n",
                             ProvinceDefinitionsText(item).c_str());
                type = 0;
            }
        } else {
            PROVINCE_LOG("Extra information not taken in account (%s): %s\n", key.c_str(), ProvinceDefinitionsText(entry).c_str());
        }
    }
    if (!hasFrom || !hasTo || !hasThrough || !hasType) {
        PROVINCE_LOG("Missing information for adjacency definition: %s\n", ProvinceDefinitionsText(entry).c_str());
        return;
    }
    // `from` must be a real id of at least 1, while `to` and `through` may be 0. An entry outside
    // the range is dropped whole.
    if (from < 1 || from > kLastProvinceId || to < 0 || to > kLastProvinceId || through < 0 ||
        through > kLastProvinceId) {
        PROVINCE_LOG("Wrong id province in adjacency definition: %s\n", ProvinceDefinitionsText(entry).c_str());
        return;
    }
    CProvince* a = GetProvince(from);
    CProvince* b = GetProvince(to);
    if (a == nullptr || b == nullptr) return;
    // A new pair gets a record and a known pair has its records changed, so the file can both add
    // crossings and alter existing ones. Both sides are treated alike: for 10 to 20, province 10
    // gets a record for 20 and province 20 one for 10. Only the first side is asked, which relies
    // on neighbours being entered on both.
    if (!a->IsNeighbour(to)) {
        a->AddAdjacency(AdjacencyRecord{to, type, through});
        b->AddAdjacency(AdjacencyRecord{from, type, through});
        return;
    }
    a->ChangeAdjacencies(to, type, through);
    b->ChangeAdjacencies(from, type, through);
}

void ReadAdjacencySpriteEntry(association& entry) {
    if (entry.name() != "adj_sprite") {
        PROVINCE_LOG("Expected adj_sprite as header: %s\n", ProvinceDefinitionsText(entry).c_str());
        return;
    }
    if (!IsBlock(entry)) return;
    // An unknown type word also ends as the strait type, but a missing `type` drops the entry.
    std::int32_t type = kUnitTypeAdjStrait, x = 0, y = 0;
    bool hasType = false, hasX = false, hasY = false;
    // This list is optional: an entry without `provinces` is still accepted, with no provinces
    // attached.
    std::vector<std::int32_t> provinces;
    for (association& item : *entry.get_children()) {
        const std::string& key = item.name();
        if (key == "type") {
            std::string word;
            if (!ReadText(item, word)) continue;
            hasType = true;
            if (word == "sea") type = kUnitTypeAdjStrait;
            else if (word == "land") type = kUnitTypeAdjLand;
            else if (word == "winter") type = kUnitTypeAdjWinter;
            else {
                PROVINCE_LOG("Not expected value for adj_sprite type (default type will apply) - Got this: %s\n",
                             ProvinceDefinitionsText(item).c_str());
                type = kUnitTypeAdjStrait;
            }
        } else if (key == "x") hasX = ReadInt(item, x) || hasX;
        else if (key == "y") hasY = ReadInt(item, y) || hasY;
        else if (key == "provinces") ReadProvinceList(item, provinces);
        else PROVINCE_LOG("Extra information not taken in account (%s): %s\n", key.c_str(), ProvinceDefinitionsText(entry).c_str());
    }
    if (!hasType || !hasX || !hasY) {
        PROVINCE_LOG("Missing information for adj_sprite definition: %s\n", ProvinceDefinitionsText(entry).c_str());
        return;
    }
    // The definition also records which province lies under the point, and the sprite below is
    // made for that same province.
    AdjSpriteDefinition definition{type, Point{x, y}, GetProvinceAtMapPoint(x, y), provinces};
    g_adjSprites.push_back(definition);
    // The picture itself, on the map that the display list draws.
    if (GetDisplayList() == nullptr) return;
    auto* sprite = new CAdjSprite(definition.province);
    // The sprite gets the same ids as the stored definition, without duplicates, since
    // ReadProvinceList() has removed them.
    for (std::int32_t id : provinces) sprite->AddProvince(id);
    sprite->SetAppearance(0, type, kAdjacencySpriteAction, kUnitDirectionNone, 1);
    sprite->SetWorldPosition(x, y);
    AddToDisplayList(sprite, kAdjacencySpriteOrder, 0);
}

const std::vector<AdjSpriteDefinition>& GetAdjSpriteDefinitions() { return g_adjSprites; }

void ReadAdjacencyDefinitions() {
    // A new game reads its own crossing pictures.
    DeleteAdjSprites();
    // The sprites and their definitions are emptied together, so that a second reading does not
    // leave each crossing in the list twice.
    g_adjSprites.clear();
    {
        // The inner block ends this log scope before the one for the sprites file starts. A
        // missing file is only logged, and the other file is still read.
        ScopedLogLines logLines("db\\map\\adj_defs.txt");
        if (std::unique_ptr<association_list> list = read_hat_file("db\\map\\adj_defs.txt")) {
            for (association& entry : *list) ReadAdjacencyDefinitionEntry(entry);
        } else {
            PROVINCE_LOG("adj_defs.txt was not found!\n");
        }
    }
    ScopedLogLines logLines("db\\map\\adj_sprites.txt");
    if (std::unique_ptr<association_list> list = read_hat_file("db\\map\\adj_sprites.txt")) {
        for (association& entry : *list) ReadAdjacencySpriteEntry(entry);
    } else {
        PROVINCE_LOG("adj_sprites.txt was not found!\n");
    }
}

// ---- provinces_special.txt ----

void ReadControlSeazones(association& block) {
    // Replaces the whole list. If the entry is not a block, the list stays as it was.
    ReadProvinceList(block, g_controlSeazones);
}

bool IsSpecialListed(std::int32_t id) {
    // Searches the list from the front, which ReadControlSeazones() fills.
    return std::find(g_controlSeazones.begin(), g_controlSeazones.end(), id) != g_controlSeazones.end();
}

void ClearControlSeazones() { g_controlSeazones.clear(); }

namespace {

void ReadReligiousCBDefinition(association& entry) {
    if (!IsBlock(entry)) return;
    // Built up on the side and passed on only when complete, so an entry that fails a check below
    // leaves no trace in the list.
    auto definition = std::make_unique<ReligiousCBDefinition>();
    bool hasProvince = false, hasType = false, hasOwner = false;
    std::string religion;
    for (association& item : *entry.get_children()) {
        const std::string& key = item.name();
        if (key == "province") hasProvince = ReadProvinceId(item, definition->province) || hasProvince;
        else if (key == "type") hasType = ReadText(item, religion) || hasType;
        else if (key == "owner") {
            if (!IsBlock(item)) continue;
            hasOwner = true;
            // A second `owner` block replaces the countries of the first instead of adding to
            // them.
            definition->countries.clear();
            for (association& tag : *item.get_children()) {
                // A tag may stand as a bare value or as the name of an entry; both forms give the
                // text to look up.
                const std::string text = tag.is_simple() && tag.name().empty() ? tag.get_value().as_string() : tag.name();
                const std::int32_t country = CountryIndexFromTag(text.c_str());
                // Index 0 stands for a tag that gives no country here. It is skipped without a log
                // entry, so a list of nothing but such tags ends as the empty owner list below.
                if (country == 0) continue;
                auto& list = definition->countries;
                if (std::find(list.begin(), list.end(), country) == list.end()) list.push_back(country);
            }
        } else {
            PROVINCE_LOG("Extra information not taken in account (%s): %s\n", key.c_str(), ProvinceDefinitionsText(entry).c_str());
        }
    }
    if (!hasProvince || !hasType || !hasOwner) {
        PROVINCE_LOG("Missing information for religious CB definition: %s\n", ProvinceDefinitionsText(entry).c_str());
        return;
    }
    // The name is looked up only after the loop, when it is certain that a type was given. Unlike
    // in a province definition, an unknown religion drops the entry instead of falling back to
    // another.
    definition->religion = GetReligionIndex(religion.c_str());
    if (definition->religion < 0) {
        PROVINCE_LOG("Unknown religion for religious CB definition: %s\n", ProvinceDefinitionsText(entry).c_str());
        return;
    }
    if (definition->countries.empty()) {
        PROVINCE_LOG("Empty owner list: %s\n", ProvinceDefinitionsText(entry).c_str());
        return;
    }
    AddReligiousCBDefinition(std::move(*definition));
}

}  // namespace

void ReadReligiousCasusBelli(association& block) {
    if (!IsBlock(block)) return;
    // Entries are added to those already held, so ClearReligiousCasusBelli() must come first when
    // the definitions are to be read anew. A wrong header skips only its own entry.
    for (association& entry : *block.get_children()) {
        if (entry.name() != "religion") {
            PROVINCE_LOG("Expected religion as header: %s\n", ProvinceDefinitionsText(entry).c_str());
            continue;
        }
        ReadReligiousCBDefinition(entry);
    }
}

void AddReligiousCBDefinition(ReligiousCBDefinition definition) {
    // Room grows in steps of 256 instead of being left to the vector: the first definition
    // reserves 256 places, the 257th makes it 512.
    if (g_religiousCB.size() == g_religiousCB.capacity()) g_religiousCB.reserve(g_religiousCB.capacity() + 256);
    g_religiousCB.push_back(std::make_unique<ReligiousCBDefinition>(std::move(definition)));
}

std::int32_t GetReligiousCBCount() { return static_cast<std::int32_t>(g_religiousCB.size()); }

const ReligiousCBDefinition* GetReligiousCBEntry(std::int32_t index) {
    // An index outside the list gives null, so callers can probe without checking the count first.
    if (index < 0 || index >= GetReligiousCBCount()) return nullptr;
    return g_religiousCB[static_cast<std::size_t>(index)].get();
}

void ClearReligiousCasusBelli() { g_religiousCB.clear(); }

// ---- city-picture layouts ----

const CPiwCity* GetPiwCityLayout(const char* name) {
    if (name == nullptr || *name == '\0') return nullptr;
    CPiwCityDB& db = PiwCityDB();
    // A layout is read from its file the first time its name is asked for; later calls return the
    // same object until the database is cleared.
    if (CPiwCity* layout = db.Lookup(name)) return layout;
    char path[kPathStringSize];
    FormatPathString(path, "db\\interface\\piw\\%s.txt", name);
    auto* layout = new CPiwCity();
    {
        // The inner block ends the parse context before the layout is entered in the database.
        ParseContext context(path, "r");
        layout->Read(&context);
    }
    // The layout is entered whatever its reading gave, so the file is not tried again for each
    // province that names it. From here the tree owns it, and callers must not delete it.
    db.Add(name, layout);
    ++db.count;
    return layout;
}

std::int32_t GetPiwCityLayoutCount() { return PiwCityDB().count; }

void ClearPiwCityDB() {
    // Layout pointers handed out earlier, such as a province's piwLayout_, must be fetched again
    // after this. The tree and its count are reset together, so GetPiwCityLayoutCount() stays
    // true.
    PiwCityDB().Clear();
    PiwCityDB().count = 0;
}
