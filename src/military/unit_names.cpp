/*
 * Picks names for units and settlements and sends them out as dated rename events. The loaders
 * fill per-country lists that live in function-local statics; a load appends, so loading again
 * without the matching clear doubles the entries. The choosers walk these lists in file order,
 * skip names already in use where the rule asks for it, and fall back to a name built from a
 * province. Choosing changes no state: the result goes to the owner as an event, and nothing here
 * writes it into the unit or city.
 */
#include "military/unit_names.h"

#include <array>
#include <cstring>
#include <memory>

#include "core/event.h"
#include "core/game_date.h"
#include "core/hat_reader.h"
#include "core/log_scope.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/string_helpers.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/trading_post.h"

namespace {

// Must equal kCountryTableSize: ListOf accepts only arrays of this length, while the army and navy
// lists are declared with the other constant. Slot 0 exists but the file readers leave it empty,
// since HeaderCountry uses 0 for a rejected block.
constexpr std::size_t kCountrySlots = kMaxCountryIndex + 1;

using NameLists = CountryNameLists;
using ColonyLists = std::array<std::vector<ColonyNameEntry>, kCountrySlots>;

// The static is built on the first call, so the lists can be used during start-up whatever order
// the program's globals are built in.
NameLists& ArmyNames() {
    static NameLists lists;
    return lists;
}
NameLists& NavyNames() {
    static NameLists lists;
    return lists;
}
ColonyLists& ColonyProvinceNames() {
    static ColonyLists lists;
    return lists;
}
ColonyLists& ColonyRegionNames() {
    static ColonyLists lists;
    return lists;
}
ColonyLists& ColonyGenericNames() {
    static ColonyLists lists;
    return lists;
}

// Returns a reference into the live list, not a copy, so a later load or clear changes what the
// caller sees and ends the life of references to its entries.
template <typename T>
const std::vector<T>& ListOf(const std::array<std::vector<T>, kCountrySlots>& lists, std::int32_t country) {
    // Static, so the reference handed out for an index out of range outlives the call.
    static const std::vector<T> kEmpty;
    if (country < 0 || static_cast<std::size_t>(country) >= kCountrySlots) return kEmpty;
    return lists[static_cast<std::size_t>(country)];
}

std::string UnitNamesText(association& item) { return association_to_string(item); }

// Compares without regard to case in code page 1252. A null matches nothing, not even another
// null.
bool SameText(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return false;
    // The casts keep accented letters, whose codes lie above 127, from turning negative.
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (UpperCase1252(static_cast<unsigned char>(*a)) != UpperCase1252(static_cast<unsigned char>(*b)))
            return false;
    // True only if both texts ended together: "Fleet" against "Fleets" stops at the terminator and
    // 's', which differ.
    return *a == *b;
}

// The country index of a tag-headed block, 0 (logged) for any other.
std::int32_t HeaderCountry(association& entry) {
    const std::int32_t country = CountryIndexFromTag(entry.name().c_str());
    if (country <= 0 || static_cast<std::size_t>(country) >= kCountrySlots) {
        MOD_LOG("Expected tag as header: %s\n", UnitNamesText(entry).c_str());
        return 0;
    }
    // Callers dereference get_children() straight after a non-zero result, so a header with a
    // plain value has to be turned away here.
    if (entry.is_simple()) {
        MOD_LOG("Expected complex definition but got simple: %s\n", UnitNamesText(entry).c_str());
        return 0;
    }
    return country;
}

// The excepted unit does not block its own name, so a unit being named again may be given the name
// it already bears.
bool IsNameInList(const CKVUnitList& list, const std::string& name, const CKVUnit* except) {
    bool found = false;
    // ForEach is not left early; once found is set, the remaining visits do nothing.
    list.ForEach([&](CKVUnit* unit) {
        if (!found && unit != nullptr && unit != except && SameText(unit->GetName(), name.c_str())) found = true;
    });
    return found;
}

// Sends the rename of the object to the country, dated.
void SendRename(const CKVID& object, const CKVCountry& owner, const std::string& name, const GameDate& date) {
    auto* event = new CKVRenameObjectEvent(owner.GetID());
    event->GetRecord().object = object;
    std::strncpy(event->GetRecord().name, name.c_str(), kMaxObjectNameLength);
    // strncpy writes no terminator when the name has 31 characters or more, so the last place is
    // set by hand.
    event->GetRecord().name[kMaxObjectNameLength] = '\0';
    SendEventAt(event, date);
}

// "Expected simple assignment" for a block where a value is due.
bool SimpleValue(association& item, std::string& out) {
    // On failure out keeps its old content, so in ReadColonyName a bad item after a good one does
    // not lose the earlier value.
    if (!item.is_simple()) {
        MOD_LOG("Expected simple assignment - Got this: %s\n", UnitNamesText(item).c_str());
        return false;
    }
    out = item.get_value().as_string();
    return true;
}

// Files one block under a province, a region or the generic list, judged by the form of its
// location. The country is used as an array slot unchecked, so it must come from HeaderCountry and
// not be 0.
void ReadColonyName(association& block, std::int32_t country) {
    if (block.name() != "cityname") {
        MOD_LOG("Expected cityname as header: %s\n", UnitNamesText(block).c_str());
        return;
    }
    if (block.is_simple()) {
        MOD_LOG("Expected complex definition but got simple: %s\n", UnitNamesText(block).c_str());
        return;
    }
    std::string location;
    std::string value;
    bool hasLocation = false;
    bool hasValue = false;
    for (association& item : *block.get_children()) {
        if (item.name() == "location") {
            // The flag stays set once a good value was read. With a repeated key the last good
            // value wins.
            hasLocation = SimpleValue(item, location) || hasLocation;
        } else if (item.name() == "value") {
            hasValue = SimpleValue(item, value) || hasValue;
        } else {
            // An unknown key is only logged; the block is still used if location and value are
            // there.
            MOD_LOG("Extra information not taken in account (%s): %s\n", item.name().c_str(), UnitNamesText(item).c_str());
        }
    }
    if (!hasLocation || !hasValue) {
        MOD_LOG("Missing information for cityname definition: %s\n", UnitNamesText(block).c_str());
        return;
    }
    const auto slot = static_cast<std::size_t>(country);
    ColonyNameEntry entry{CutObjectName(value), 0};
    // The place stays 0 here, as a generic name belongs to no province or region.
    if (SameText(location.c_str(), "any")) {
        ColonyGenericNames()[slot].push_back(entry);
        return;
    }
    const char* end = nullptr;
    const std::int32_t id = ParseLong(location.c_str(), 10, &end);
    // The text is a province id only if the parse used at least one character and reached the end:
    // "120" is a number, while "120a" goes to the region lookup. A whole number out of range is
    // not tried as a region and ends in the log line below.
    if (end != nullptr && end != location.c_str() && *end == '\0') {
        if (id >= kFirstProvinceId && id <= kLastProvinceId) {
            entry.place = id;
            ColonyProvinceNames()[slot].push_back(entry);
            return;
        }
    } else {
        const std::int32_t region = GetRegionIndex(location.c_str());
        // Region index 0 is accepted, so a 0 in the region list means a real region, unlike in the
        // generic list.
        if (region >= 0) {
            entry.place = region;
            ColonyRegionNames()[slot].push_back(entry);
            return;
        }
    }
    MOD_LOG("Not expected location definition (accepted value: \"any\", province id or region): %s\n",
            UnitNamesText(block).c_str());
}

// Gives a text key, which the caller must pass to GetText. The limits belong to the larger word: a
// fleet of 9 is a squadron and one of 10 a fleet; an army of 9999 is a regiment and one of 10000
// an army.
const char* SizeWordKey(const CKVUnit& unit) {
    const std::int32_t size = unit.GetWeightedSize();
    if (unit.IsFleet()) return size < 10 ? "UNITNAMESQUADRON" : "UNITNAMEFLEET";
    return size < 10000 ? "UNITNAMEREGIMENT" : "UNITNAMEARMY";
}

}  // namespace

bool ReadCountryNameFile(const char* path, const char* missing, CountryNameLists& lists) {
    ScopedLogLines logLines(path);
    std::unique_ptr<association_list> file = read_hat_file(path);
    if (file == nullptr) {
        // Printed through "%s" so that a percent sign in the message is not taken for a format.
        MOD_LOG("%s", missing);
        return false;
    }
    for (association& entry : *file) {
        const std::int32_t country = HeaderCountry(entry);
        if (country == 0) continue;
        for (association& item : *entry.get_children()) {
            if (!item.is_simple()) {
                MOD_LOG("Expected simple assignment - Got this: %s\n", UnitNamesText(item).c_str());
                continue;
            }
            // Only the value counts; the item's own name is not looked at. Two blocks with the
            // same tag add up, and duplicates are kept.
            lists[static_cast<std::size_t>(country)].push_back(CutObjectName(item.get_value().as_string()));
        }
    }
    return true;
}

// Names are cut when stored because the rename event carries no more than this. An uncut list
// entry could never equal the name a unit received, and would look free for ever.
std::string CutObjectName(const std::string& text) {
    return text.size() <= kMaxObjectNameLength ? text : text.substr(0, kMaxObjectNameLength);
}

// ---- Unit names --------------------------------------------------------------

void LoadUnitNames() {
    // The results are ignored, so a missing army file does not stop the navy names from loading.
    ReadCountryNameFile("db\\armynames.txt", "armynames.txt was not found!\n", ArmyNames());
    ReadCountryNameFile("db\\navynames.txt", "navynames.txt was not found!\n", NavyNames());
}

void ClearUnitNames() {
    for (auto& list : ArmyNames()) list.clear();
    for (auto& list : NavyNames()) list.clear();
}

const std::vector<std::string>& GetArmyNames(std::int32_t country) { return ListOf(ArmyNames(), country); }
const std::vector<std::string>& GetNavyNames(std::int32_t country) { return ListOf(NavyNames(), country); }

// Names are unique within one country only; units in production count, so they hold their names
// before they are finished.
bool IsUnitNameTaken(const CKVCountry& owner, const std::string& name, const CKVUnit* except) {
    return IsNameInList(owner.units, name, except) || IsNameInList(owner.unitsinproduction, name, except);
}

std::string ChooseUnitName(const CKVUnit& unit) {
    char buffer[256] = {};
    // An explorer or conquistador gives the unit its name.
    for (auto* node = unit.leaders.GetHead(); node != nullptr; node = node->next) {
        // The first such leader in the list decides, and the name is not checked for use by
        // another unit.
        const CKVLeader* leader = node->item;
        if (leader == nullptr) continue;
        if (leader->category == CKVLeader::kConquistador || leader->category == CKVLeader::kExplorer) {
            FormatTextTemplate(buffer, sizeof buffer, GetText("UNITNAMEEXP"), {leader->GetName()});
            return CutObjectName(buffer);
        }
    }
    const std::int32_t country = unit.owner != nullptr ? unit.owner->GetIndex() : 0;
    // File order is the order of preference: if the first name is taken and the second free, the
    // second is returned.
    if (unit.owner != nullptr)
        for (const std::string& name : unit.IsFleet() ? GetNavyNames(country) : GetArmyNames(country))
            if (!IsUnitNameTaken(*unit.owner, name, &unit)) return CutObjectName(name);
    // A unit without a location is named after its owner's capital. If that gives no valid
    // province either, the first part stays empty. This last form is not checked against other
    // units' names.
    std::int32_t place = unit.location;
    if (place == 0 && unit.owner != nullptr) place = unit.owner->capital;
    const CProvince* province = place >= kFirstProvinceId && place <= kLastProvinceId ? GetProvince(place) : nullptr;
    FormatTextTemplate(buffer, sizeof buffer, "%s %s",
                       {province != nullptr ? province->GetName() : "", GetText(SizeWordKey(unit))});
    return CutObjectName(buffer);
}

void MakeUnitName(CKVUnit& unit) {
    // Without an owner there is no country to address the event to, so the unit keeps its name.
    if (unit.owner == nullptr) return;
    SendRename(unit.GetID(), *unit.owner, ChooseUnitName(unit), GetCurrentDate());
}

// ---- Colony names ------------------------------------------------------------

void LoadColonyNames() {
    ScopedLogLines logLines("db\\colonynames.txt");
    std::unique_ptr<association_list> file = read_hat_file("db\\colonynames.txt");
    if (file == nullptr) {
        MOD_LOG("colonynames.txt was not found!\n");
        return;
    }
    for (association& entry : *file) {
        const std::int32_t country = HeaderCountry(entry);
        if (country == 0) continue;
        // A bad block is logged and dropped inside ReadColonyName, and the country's other blocks
        // are still read.
        for (association& block : *entry.get_children()) ReadColonyName(block, country);
    }
}

void ClearColonyNames() {
    for (auto& list : ColonyProvinceNames()) list.clear();
    for (auto& list : ColonyRegionNames()) list.clear();
    for (auto& list : ColonyGenericNames()) list.clear();
}

const std::vector<ColonyNameEntry>& GetColonyProvinceNames(std::int32_t country) {
    return ListOf(ColonyProvinceNames(), country);
}
const std::vector<ColonyNameEntry>& GetColonyRegionNames(std::int32_t country) {
    return ListOf(ColonyRegionNames(), country);
}
const std::vector<ColonyNameEntry>& GetColonyGenericNames(std::int32_t country) {
    return ListOf(ColonyGenericNames(), country);
}

// Looks through the whole world, not one country, and costs a full pass over the provinces when
// the name is free. Before the provinces exist no name counts as taken.
bool IsCityNameTaken(const std::string& name) {
    if (!HasProvinceArray()) return false;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* province = GetProvince(id);
        // A trading post's name counts only where the province has no city.
        if (province->GetCity() != nullptr) {
            if (SameText(province->GetCity()->GetName(), name.c_str())) return true;
        } else if (province->GetTradingPost() != nullptr) {
            if (SameText(province->GetTradingPost()->GetName(), name.c_str())) return true;
        }
    }
    return false;
}

std::string ChooseColonyName(std::int32_t country, std::int32_t province) {
    const CProvince* place =
        province >= kFirstProvinceId && province <= kLastProvinceId && HasProvinceArray() ? GetProvince(province) : nullptr;
    // The empty text tells NameNewSettlement to send nothing.
    if (place == nullptr) return {};
    // The province's own entry, whether or not the name is in use.
    for (const ColonyNameEntry& entry : GetColonyProvinceNames(country))
        if (entry.place == province) return entry.name;
    // A free name of the province's region.
    for (const ColonyNameEntry& entry : GetColonyRegionNames(country))
        if (entry.place == place->GetRegion() && !IsCityNameTaken(entry.name)) return entry.name;
    // A free generic name.
    for (const ColonyNameEntry& entry : GetColonyGenericNames(country))
        if (!IsCityNameTaken(entry.name)) return entry.name;
    // The country's prefix before the name of one of its home provinces.
    const CKVCountryDB* db = GetCountryDB();
    const CountryRecord* record = db != nullptr ? db->GetRecord(country) : nullptr;
    const CKVCountry* owner = GetCountryByIndex(country);
    // A record implies a country database, so the loop below may use db without a test.
    if (record != nullptr && owner != nullptr) {
        const NewColonyPrefix* prefix = nullptr;
        for (const NewColonyPrefix& candidate : db->newColonyPrefixes)
            if (candidate.country == record->newColony.index) {
                prefix = &candidate;
                break;
            }
        if (prefix != nullptr) {
            // Without geography data the continent test is skipped and any valid owned province
            // may lend its name.
            const CKVGeographyDB* geography = HasGeographyDB() ? GetGeographyDB() : nullptr;
            for (auto* node = owner->ownedprovinces.GetHead(); node != nullptr; node = node->next) {
                const std::int32_t id = node->item;
                if (id < kFirstProvinceId || id > kLastProvinceId) continue;
                const CProvince* home = GetProvince(id);
                const ContinentRecord* continent =
                    geography != nullptr ? geography->GetContinent(home->GetContinent()) : nullptr;
                if (continent != nullptr && continent->whiteman_penalty) continue;
                // Prefix and name are joined as they are, so the prefix must bring its own space:
                // "New " and "Holland" give "New Holland". The cut comes before the check so that
                // the text compared is the text sent.
                const std::string candidate = CutObjectName(prefix->text + home->GetName());
                if (!IsCityNameTaken(candidate)) return candidate;
            }
        }
    }
    // The province's default city name.
    return CutObjectName(place->GetCityName());
}

void NameNewSettlement(std::int32_t province, CKVCountry& owner) {
    const std::string name = ChooseColonyName(owner.GetIndex(), province);
    if (name.empty()) return;
    // A copy, so adding a day leaves the current date alone.
    GameDate tomorrow = GetCurrentDate();
    AddDaysToDate(tomorrow, 1);
    // The event names the province as its object, not the city or trading post in it.
    SendRename(CKVID{kIdTypeProvince, province}, owner, name, tomorrow);
}

void PickColonyName(CKVCity& city) {
    if (CKVCountry* owner = city.GetOwner()) NameNewSettlement(city.GetLocation(), *owner);
}
