/*
 * Turns a city's population into classes, a city value and a map picture, and moves its state
 * between script blocks, events and the province it stands in. SetPopulation stores a number and
 * classifies it against three tables shared by all cities, which are built from the defines at
 * first use. Read fills a city key by key, places it in its province on the way and, once the
 * block is closed, schedules the completions its dates announce; WriteScript produces the matching
 * block. HandleEvent applies later changes and compares them with the old state before storing
 * them. City and province refer to each other, so placing or destroying a city updates both sides.
 */
#include "world/city.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/script_reader.h"
#include "core/string_helpers.h"
#include "country/country.h"
#include "country/event_kinds_economy.h"
#include "military/combat.h"
#include "military/province_natives.h"
#include "military/status_bar.h"
#include "world/port.h"
#include "shell/unit_sprite.h"
#include "game/date_block.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/terrain.h"

namespace {
float g_rank[9];
float g_colonial[4];
float g_size[7];
bool g_thresholdsBuilt = false;

// Every lookup passes through here, so callers need no start-up order. Calling
// InitCityPopulationThresholds directly rebuilds the tables even when they already exist.
void EnsureThresholds() {
    if (!g_thresholdsBuilt) InitCityPopulationThresholds();
}

// An index outside the table gives 0 instead of reading past its end.
float Threshold(const float* table, std::int32_t count, std::int32_t i) {
    EnsureThresholds();
    return i >= 0 && i < count ? table[i] : 0.0f;
}

}  // namespace

// The defines are cut to whole numbers first. With C 1000, P 5000 and M 1000000 the ranks run 100,
// 200 to 900, the colonial steps are 1000, 2000, 4000 and 5000, and the sizes are 5000, 10000,
// 20000, 40000, 80000, 200000 and 1000000. The searches in ClassifyPopulation take the first
// match, so they rely on rising values, that is C below P and 40P below M.
void InitCityPopulationThresholds() {
    const float c = static_cast<float>(static_cast<std::int32_t>(GetDefine(DEF_PROV_COLONIAL_CITY_POP)));
    const float p = static_cast<float>(static_cast<std::int32_t>(GetDefine(DEF_PROV_CITY_POP)));
    const float m = static_cast<float>(static_cast<std::int32_t>(GetDefine(DEF_PROV_MAX_POPULATION)));
    for (int k = 1; k <= 9; ++k) g_rank[k - 1] = c * static_cast<float>(k) / 10.0f;
    g_colonial[0] = c;
    g_colonial[1] = c + (p - c) / 4.0f;
    g_colonial[2] = c + 3.0f * (p - c) / 4.0f;
    g_colonial[3] = p;
    const float sizes[7] = {p, 2 * p, 4 * p, 8 * p, 16 * p, 40 * p, m};
    for (int i = 0; i < 7; ++i) g_size[i] = sizes[i];
    // Set last, after all three tables are filled, because EnsureThresholds takes the flag as
    // proof that they can be read.
    g_thresholdsBuilt = true;
}

float GetCityRankThreshold(std::int32_t i) { return Threshold(g_rank, 9, i); }
float GetCityColonialThreshold(std::int32_t i) { return Threshold(g_colonial, 4, i); }
float GetCitySizeThreshold(std::int32_t i) { return Threshold(g_size, 7, i); }

// Replaces the base version, which caps at the top but lets negative levels through. The bound
// also keeps the integer cast in GetFortressLevel within 0 to 6.
void CKVFortress::SetLevel(float level) { level_ = WithinBounds(level); }

CLSList* CKVFortress::WriteScript() {
    auto* list = new CLSList();
    list->Append(new CLSymbol(new CLFloat(level_), KW_level));
    // The date has a meaning only during an increase, so both keys are left out otherwise and a
    // block read back without them keeps the increase flag at 0.
    if (increase != 0) {
        list->Append(new CLSymbol(WriteDate(date), KW_date));
        list->Append(new CLSymbol(new CLBool(true), KW_increase));
    }
    return list;
}

int CKVFortress::Read(ParseContext* context) {
    // A file that ends inside the block fails it like an unexpected key.
    const int answer = ReadBlockTriples(context, [&]() {
        const ScriptToken& value = context->value;
        switch (context->key.type) {
            case KW_level:
                // A value of another kind is passed over without a report: the level stays as it
                // was and reading goes on.
                if (value.type == kTokenNumber || value.type == kTokenDecimal)
                    SetLevel(static_cast<float>(ScriptTextToInt(value.text)));
                return 1;
            case KW_date:
                return ReadDateBlockValue(context, date);
            case KW_increase:
                if (value.type == KW_yes) increase = 1;
                return 1;
            default:
                ReportParseError(context, "Fortress : Unexpected field");
                return -2;
        }
    });
    return answer == -1 ? -2 : answer;
}

const char* GetFortressLevelKey(float level) {
    static const char* const kKeys[] = {"EYRFORT0", "EYRFORT1", "EYRFORT2", "EYRFORT3",
                                        "EYRFORT4", "EYRFORT5", "EYRFORT6"};
    // The range test comes before the cast, so the index stays within 0 to 5: 3.9 gives EYRFORT3.
    // A level of 6, a negative one or one that is not a number falls through to EYRFORT6.
    if (level >= 0.0f && level < 6.0f) return kKeys[static_cast<int>(level)];
    return kKeys[6];
}

const char* GetFortressLevelText(float level) { return GetText(GetFortressLevelKey(level)); }

void CKVCity::SetPopulation(float population) {
    // Such a value would fail every comparison below, slip past the upper limit and stay in the
    // city, so the old population and classes are kept.
    if (std::isnan(population)) return;
    population_ = population;
    ClassifyPopulation();
    // The cut comes after the classification. A population above the last size threshold matches
    // no entry and has already been given class 6.
    const float highest = GetCitySizeThreshold(6);
    if (population_ > highest) population_ = highest;
}

// Each search takes the first threshold that fits and the value set before the loop covers the
// case of none. With C 1000 and P 5000, a population of 450 gets rank 5 (500 is the first rank
// above it) and city value 0.5, while 12000 gets size class 2 (up to 20000) and city value 1 +
// 2/6, about 1.33.
void CKVCity::ClassifyPopulation() {
    EnsureThresholds();
    sizeClass_ = 6;
    for (std::int32_t i = 0; i < 7; ++i) {
        // A population equal to a threshold belongs to that class, so exactly P is size class 0.
        // The rank search below is strict instead: exactly C × 2 / 10 gets rank 3.
        if (g_size[i] >= population_) {
            sizeClass_ = i;
            break;
        }
    }
    populationRank_ = 8;
    for (std::int32_t i = 0; i < 9; ++i) {
        if (g_rank[i] > population_) {
            populationRank_ = i + 1;
            break;
        }
    }
    colonyClass_ = 3;
    for (std::int32_t i = 0; i < 4; ++i) {
        if (g_colonial[i] >= population_) {
            colonyClass_ = i;
            break;
        }
    }
    // Must follow the searches above, since it reads the class and rank they have just set.
    cityValue_ = IsFullCity() ? 1.0f + static_cast<float>(sizeClass_) / 6.0f
                              : static_cast<float>(populationRank_) / 10.0f;
}

// The limits belong to the higher state: exactly P is a full city, and exactly C is no longer a
// colony. With C not above P, a city is in just one of the three states.
bool CKVCity::IsFullCity() const { return population_ >= GetCitySizeThreshold(0); }
bool CKVCity::IsColony() const { return population_ < GetCityColonialThreshold(0); }
bool CKVCity::IsColonialCity() const { return !IsColony() && !IsFullCity(); }

// Joins the three scales into one: colonies give 0 to 5 by integer division (rank 5 gives 30 / 10
// = 3), colonial cities 6 to 9, full cities 9 to 15.
std::int32_t CKVCity::GetPictureLevel() const {
    if (IsFullCity()) return sizeClass_ + 9;
    if (IsColonialCity()) return colonyClass_ + 6;
    return populationRank_ * 6 / 10;
}

// Drops the fraction, so a level of 2.9 counts as 2 wherever whole levels are compared.
std::int32_t CKVCity::GetFortressLevel() const { return static_cast<std::int32_t>(fortress_.GetLevel()); }

// The field starts as the shipyard, not as none, so its value alone does not show that something
// is being built; the unbuilt flag and a completion date after today must confirm it. The range
// test comes first because the field is then used as an index.
std::int32_t CKVCity::GetImprovementUnderConstruction(const GameDate& today) const {
    if (running < 0 || running >= kImprovementCount || improvements[running] != 0) return kNoImprovement;
    if (!IsDateBefore(today, dateCompleted)) return kNoImprovement;
    return running;
}

// Sets the flag and tells the owner in one step. Read sets the flag alone and leaves the owner's
// capital untouched.
void CKVCity::SetCapital() {
    capital = 1;
    CKVCountry* owner = GetOwner();
    if (owner != nullptr) owner->SetCapital(GetLocation());
}

CKVCity::CKVCity() = default;

CKVCity::~CKVCity() {
    port_.reset();
    CProvince* province = GetProvince(GetLocation());
    // The link is cleared only if it still points here, so a province that has since been given
    // another city keeps that one.
    if (province != nullptr && province->GetCity() == this) province->SetCity(nullptr);
}

// Also moves a city that already stands somewhere: the old province lets go of it and the old port
// is destroyed before the new location is stored. An id without a province leaves the city with
// that location but with no port and no link from a province.
void CKVCity::PlaceInProvince(std::int32_t id) {
    CProvince* previous = GetProvince(GetLocation());
    if (previous != nullptr && previous->GetCity() == this) previous->SetCity(nullptr);
    port_.reset();
    SetLocation(id);
    CProvince* province = GetProvince(id);
    if (province == nullptr) return;
    // A culture set earlier is kept, so in a script block the culture key may stand before or
    // after the location key.
    if (culture_ == -1) culture_ = province->GetCulture();
    province->SetCity(this);
    if (province->GetSeaAdjacency() != 0) {
        port_ = std::make_unique<CKVPort>();
        port_->province = id;
        // The province gets a plain pointer; the city goes on owning the port.
        province->SetPortLink(port_.get());
    }
    // The pictures come last because their look depends on the location and culture set above.
    UpdateFlagSprite();
    UpdateShieldSprite();
    UpdateSprite();
}

// A colonial city enters neither size branch and keeps the defaults, level 3 and frame 1. A
// culture without a record leaves the picture set at 0.
CKVCity::PictureLook CKVCity::GetPictureLook(std::int32_t current) const {
    PictureLook look;
    if (GetOwner() == nullptr) {
        look.action = kUnitActionNone;
        look.level = 4;
        look.country = current != 0 ? current : GetProvinceNativesPictureSet(GetLocation());
        return look;
    }
    if (const CultureRecord* record = GetCultureRecord(culture_)) look.country = record->city;
    if (IsColony()) {
        look.level = 4;
        look.frame = populationRank_ < 6 ? 1 : 2;
    } else if (IsFullCity()) {
        look.frame = sizeClass_ < 3 ? 2 : 3;
    }
    const std::int32_t fortress = GetFortressLevel();
    // Works on the whole level, so 3.7 counts as 3 and gives action 4, and anything from 0 up to
    // but not including 1 gives action 3.
    look.action = fortress >= 1 && fortress <= 3 ? 4 : fortress >= 4 && fortress <= 6 ? 5 : 3;
    return look;
}

void CKVCity::UpdateSprite() {
    // The picture needs the unit-picture definitions of a running map.
    if (!HasUnitSpriteDefinitions() || GetLocation() == 0) return;
    CUnitSprite& sprite = GetSprite();
    // The set shown now is passed in so that a city without an owner keeps it instead of changing
    // to the natives' set.
    const PictureLook look = GetPictureLook(sprite.GetCountry());
    const UnitSpriteLook wanted{look.type, look.country, look.action, kUnitDirectionNone, look.level};
    ApplyLookWithPictureSet(sprite, wanted);
    if (sprite.GetSpriteWorld().GetFrame() != look.frame) sprite.GetSpriteWorld().SetFrame(look.frame);
    if (const CProvince* province = GetProvince(GetLocation()))
        sprite.SetWorldPosition(province->GetCityPosition().x, province->GetCityPosition().y);
}

// The construction field keeps its kind after completion, so CanStartManufactory stays false until
// ClearManufactory empties both fields. The kind is stored before the picture is updated, since
// the picture follows the built manufactory.
void CKVCity::CompleteManufactory() {
    manufactory = construction;
    UpdateManufactorySprite();
    if (CKVCountry* owner = GetOwner()) owner->UpdateCounters();
}

std::int32_t CKVCity::GetManufactoryAction() const {
    // Indexed by the Manufactory value, so the entries must keep the order of that enum. They do
    // not simply rise: naval equipment, value 3, has 22 and the refinery, value 4, has 21.
    static constexpr std::int32_t kActions[] = {0, 19, 20, 22, 21, 18};
    return manufactory >= kNoManufactory && manufactory <= kGoods ? kActions[manufactory] : 0;
}

// The siege is looked up again on each call, so no pointer to it is kept in the city. The cast
// also gives null when the identity belongs to an object of another type.
CKVCombat* CKVCity::GetSiegeCombat() const {
    if (siegeCombat_ == kNullID) return nullptr;
    return dynamic_cast<CKVCombat*>(ResolveDynamicObject(siegeCombat_));
}

bool CKVCity::IsBesieged() const { return GetSiegeLeadUnit() != nullptr; }

CKVCountry* CKVCity::GetBesieger() const {
    const CKVUnit* lead = GetSiegeLeadUnit();
    return lead != nullptr ? lead->owner : nullptr;
}

// Without a province the siege value passed on is 0.
void CKVCity::ResetSiegeState() {
    const CProvince* province = GetProvince(GetLocation());
    siegeState.Reset(province != nullptr ? GetTerrainSiegeValue(province->GetTerrain()) : 0);
}

// Decides for IsBesieged and GetBesieger alike. A siege that has ended, or whose first side has no
// units left, counts as none even while its identity is still stored; the empty test also guards
// the access to the head unit.
const CKVUnit* CKVCity::GetSiegeLeadUnit() const {
    const CKVCombat* siege = GetSiegeCombat();
    if (siege == nullptr || siege->IsEnded() || siege->sides[0].units.IsEmpty()) return nullptr;
    return siege->sides[0].units.GetHeadItem();
}

namespace {
// Position plus one is the Manufactory value, because 0 stands for none: refinery, at position 3,
// is kind 4. Reading and writing both depend on this order.
constexpr std::int32_t kManufactoryWords[] = {KW_luxury, KW_weapons, KW_navalequipment, KW_refinery, KW_goods};
// Position equals the Improvement value and the index into the improvements array, with no shift.
constexpr std::int32_t kImprovementWords[] = {KW_shipyard, KW_barrack, KW_bailiff, KW_cityrights, KW_courthouse};

// The index of a word in a table, -1 when it is not there.
template <std::size_t N>
std::int32_t WordIndex(const std::int32_t (&words)[N], std::int32_t type) {
    for (std::size_t i = 0; i < N; ++i)
        if (words[i] == type) return static_cast<std::int32_t>(i);
    return -1;
}

bool CityIsNumber(const ScriptToken& token) { return token.type == kTokenNumber || token.type == kTokenDecimal; }

// The population an older save gives by "level": a size class from 100
// on (level ÷ 100), else a population rank (level − 1). False when the
// level names no entry of the tables.
bool LegacyLevelPopulation(float level, float& population) {
    // Written as a negation so that a value that is not a number is refused too; the upper bound
    // keeps the integer casts below in range.
    if (!(level >= 0.0f && level < 1e6f)) return false;
    if (level >= 99.99999f) {
        // Level 300 gives index 3, a population of 8P, which classifies as size class 3 again.
        // Level 600 is the last hundred accepted; 700 names no entry.
        const auto i = static_cast<std::int32_t>(level / 100.0f);
        if (i > 6) return false;
        population = GetCitySizeThreshold(i);
        return true;
    }
    const auto i = static_cast<std::int32_t>(level - 1.0f);
    // The level itself is tested as well because the cast cuts towards zero: 0.5 − 1 would become
    // index 0 and pass as a valid rank. Level 3 gives index 2, a population of C × 3 / 10.
    if (level < 1.0f || i > 8) return false;
    population = GetCityRankThreshold(i);
    return true;
}

}  // namespace

CLSList* CKVCity::WriteScript() {
    auto* list = new CLSList();
    list->Append(new CLSymbol(new CLString(GetName()), KW_name));
    const CProvince* province = GetProvince(GetLocation());
    const CultureRecord* culture = GetCultureRecord(culture_);
    // A culture equal to the province's is left out. Read then leaves culture_read at −1, and
    // InitCulture gives the city whatever culture the province has.
    if (culture != nullptr && culture_ > 0 && (province == nullptr || culture_ != province->GetCulture()))
        list->Append(new CLSymbol(new CLString(culture->name.c_str()), KW_culture));
    list->Append(new CLSymbol(new CLFloat(population_), KW_population));
    list->Append(new CLSymbol(new CLInteger(GetLocation()), KW_location));
    for (std::int32_t i = 0; i < kImprovementCount; ++i)
        if (improvements[i] != 0) list->Append(new CLSymbol(new CLBool(true), kImprovementWords[i]));
    // A fortress still at level 0 is written too while its first increase is under way, or the
    // completion date would be lost.
    if (fortress_.GetLevel() > 0.0f || fortress_.IsIncreasing())
        list->Append(new CLSymbol(fortress_.WriteScript(), KW_fortress));
    if (capital != 0) list->Append(new CLSymbol(new CLBool(true), KW_capital));
    if (manufactory >= kLuxury && manufactory <= kGoods)
        list->Append(new CLSymbol(new CLIdentifier(kManufactoryWords[manufactory - 1]), KW_manufactory));
    if (construction >= kLuxury && construction <= kGoods)
        list->Append(new CLSymbol(new CLIdentifier(kManufactoryWords[construction - 1]), KW_construction));
    // Written only while the completion date lies ahead, so an improvement already finished is not
    // scheduled again when the block is read.
    if (GetImprovementUnderConstruction(GetCurrentDate()) != kNoImprovement) {
        list->Append(new CLSymbol(new CLIdentifier(kImprovementWords[running]), KW_running));
        list->Append(new CLSymbol(WriteDate(dateCompleted), KW_dateCompleted));
    }
    if (construction_date.year > 0) list->Append(new CLSymbol(WriteDate(construction_date), KW_date));
    return list;
}

int CKVCity::Read(ParseContext* context, std::int32_t owner) {
    bool located = false;
    const int answer = ReadBlockTriples(context, [&]() {
        const ScriptToken& value = context->value;
        const std::int32_t key = context->key.type;
        switch (key) {
            case KW_name:
                if (value.type == kTokenString) SetName(value.text);
                return 1;
            case KW_culture: {
                const std::int32_t index = GetCultureIndex(value.text);
                if (index < 0) {
                    ReportParseError(context, "Unknown culture");
                } else {
                    // Records that the block named a culture of its own, which stops InitCulture
                    // from replacing it with the province's in a save or in a city that is not a
                    // capital.
                    culture_read = index;
                    culture_ = index;
                }
                return 1;
            }
            case KW_population:
                if (CityIsNumber(value))
                    SetPopulation(ParseFloat(value.text));
                else
                    ReportParseError(context, "City : Population is no number");
                return 1;
            case KW_level: {
                float population = 0.0f;
                if (CityIsNumber(value) && LegacyLevelPopulation(ParseFloat(value.text), population))
                    SetPopulation(population);
                return 1;
            }
            case KW_location: {
                // Anything but a whole number becomes 0 and fails the range test below. Unlike a
                // bad culture or population, which is reported and passed over, a bad location
                // ends the read.
                const std::int32_t id = value.type == kTokenNumber ? ScriptTextToInt(value.text) : 0;
                if (id < 1 || id > kLastProvinceId) {
                    ReportParseError(context, "City : Location outside the provinces");
                    return -2;
                }
                PlaceInProvince(id);
                located = true;
                return 1;
            }
            case KW_fortress: {
                if (value.type != kTokenOpenBrace) {
                    ReportParseError(context, "no left curly");
                    return 1;
                }
                const int result = fortress_.Read(context);
                // A fortress block that fails makes the city fail with it; one that closes
                // normally is answered with 1, like any other accepted key.
                return result < 0 ? result : 1;
            }
            case KW_capital:
                if (value.type == KW_yes) capital = 1;
                return 1;
            case KW_manufactory:
            case KW_construction: {
                const std::int32_t kind = WordIndex(kManufactoryWords, value.type);
                if (kind < 0) {
                    ReportParseError(context, "City : Unknow manufactory type");
                } else {
                    // A built manufactory fills both fields, the state CompleteManufactory leaves
                    // behind. The construction key sets this field alone.
                    construction = kind + 1;
                    if (key == KW_manufactory) manufactory = kind + 1;
                }
                return 1;
            }
            case KW_running: {
                const std::int32_t kind = WordIndex(kImprovementWords, value.type);
                if (kind < 0)
                    ReportParseError(context, "City : Unknow constructing improvement type");
                else
                    running = kind;
                return 1;
            }
            case KW_dateCompleted:
                return ReadDateBlockValue(context, dateCompleted);
            case KW_date:
                return ReadDateBlockValue(context, construction_date);
            default: {
                // Improvement words serve in two places: as keys here, where yes marks one as
                // built, and as the value of the running key.
                const std::int32_t improvement = WordIndex(kImprovementWords, key);
                if (improvement >= 0) {
                    if (value.type == KW_yes) improvements[improvement] = 1;
                    return 1;
                }
                ReportParseError(context, "City : Unexpected Field");
                return -2;
            }
        }
    });
    // A block cut by the end of the file fails like an unexpected key.
    if (answer < 0) return -2;
    if (!located) {
        // Without a location the city would stand nowhere.
        ReportParseError(context, "City : No location");
        return -2;
    }
    // Done after the block because the fallback name comes from the province, which is known only
    // once the location has been read.
    if (GetName()[0] == '\0') {
        const CProvince* province = GetProvince(GetLocation());
        if (province != nullptr) SetName(province->GetCityName());
    }
    // Comes last because the keys may stand in any order, and the events need the final location,
    // dates, fortress flag and running improvement.
    ScheduleCompletions(owner);
    return 0;
}

// Participants without authority post nothing. The events are addressed to a country, so without
// an owner, given or found through the province, none can be sent.
void CKVCity::ScheduleCompletions(std::int32_t owner) {
    if (!IsAuthority()) return;
    if (owner <= 0) {
        const CKVCountry* country = GetOwner();
        owner = country != nullptr ? country->GetIndex() : 0;
    }
    if (owner <= 0) return;
    const CKVID target{kIdTypeCountry, owner};
    const std::int32_t province = GetLocation();
    if (fortress_.IsIncreasing())
        SendEventAt(new CKVExpandFortressEvent(_CKVEVT_EXPAND_FORTRESS_, target, province, 1, kNullID, owner),
                    fortress_.date);
    // A year above 0 marks a date as set; the fortress above uses its increase flag for the same
    // purpose.
    if (dateCompleted.year > 0)
        SendEventAt(new CKVImprovementEvent(_CKVEVT_FINISH_BUILD_IMPROVEMENT_, target, province, running, kNullID,
                                            owner),
                    dateCompleted);
    if (construction_date.year > 0)
        SendEventAt(new CKVProvEvent(_CKVEVT_BUILD_FACILITY_, target, province), construction_date);
}

void CKVCity::InitCulture(bool savedGame) {
    const CProvince* province = GetProvince(GetLocation());
    if (province == nullptr) return;
    const CKVCountry* owner = province->GetOwner();
    // Tested first, so a scenario's capital takes its owner's culture even when its block named
    // another one. Without an owner the second rule applies.
    if (!savedGame && province->IsCapital() && owner != nullptr) {
        SetCulture(owner->GetPrimaryCulture());
    } else if (culture_read == -1 && culture_ != province->GetCulture()) {
        SetCulture(province->GetCulture());
    }
}

// Must run before SetPopulation, because it compares the new amount with the stored population and
// class. With P 5000, growth from 9000 to 12000 goes from class 1 to 2 and changes the culture;
// 6000 to 9000 stays in class 1 and changes nothing.
void CKVCity::AssimilateOnGrowth(float population) {
    const CKVCountry* owner = GetOwner();
    if (owner == nullptr || !(population > population_)) return;
    std::int32_t sizeClass = sizeClass_;
    for (std::int32_t i = 0; i < 7; ++i) {
        if (GetCitySizeThreshold(i) >= population) {
            sizeClass = i;
            break;
        }
    }
    if (sizeClass > sizeClass_) SetCulture(owner->GetPrimaryCulture());
}

namespace {
// Peers send these amounts; one that is no finite number is dropped.
bool FiniteAmount(float amount, const char* what) {
    if (std::isfinite(amount)) return true;
    MOD_LOG("City event dropped: the %s is no number\n", what);
    return false;
}
}  // namespace

// The answer is the same whether or not the event changed the city, so the caller cannot tell from
// it. An event whose class does not match its type number fails the cast and is dropped.
int CKVCity::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    // The siege marker sees every event first.
    if (siegeMarker_ != nullptr) siegeMarker_->HandleEvent(event);
    const CKVCountry* owner = GetOwner();
    switch (event->GetType()) {
        case _CKVEVT_CITY_CHANGE_:
            // No sender builds this kind and its bytes carry no fields:
            // only the part that needs none, the owner's culture, is taken.
            if (owner != nullptr) SetCulture(owner->GetPrimaryCulture());
            break;
        case _CKVEVT_CITY_NAME_: {
            const auto* named = dynamic_cast<const CKVCityNameEvent*>(event);
            if (named == nullptr) break;
            const auto& record = named->GetRecord();
            // The length is limited to one less than the field, so a name that arrives without its
            // ending zero is cut instead of being read past the record. The string copy supplies
            // the ending zero.
            SetName(std::string(record.name, strnlen(record.name, sizeof record.name - 1)).c_str());
            break;
        }
        case _CKVEVT_CITY_POPULATION_: {
            const auto* grown = dynamic_cast<const CKVCityPopEvent*>(event);
            if (grown == nullptr || !FiniteAmount(grown->GetRecord().amount, "population")) break;
            // The order matters: once the new population is stored, no growth would be found.
            AssimilateOnGrowth(grown->GetRecord().amount);
            SetPopulation(grown->GetRecord().amount);
            break;
        }
        case _CKVEVT_CITY_FORTRESS_: {
            const auto* fortified = dynamic_cast<const CKVCityFortEvent*>(event);
            if (fortified == nullptr || !FiniteAmount(fortified->GetRecord().amount, "fortress level")) break;
            const float amount = fortified->GetRecord().amount;
            // Compared before the new level is stored, so a rise can still be seen: from level 2
            // an amount of 3 brings in the owner's culture, while 2 or less does not.
            if (amount > static_cast<float>(GetFortressLevel()) && owner != nullptr)
                SetCulture(owner->GetPrimaryCulture());
            SetFortressLevel(amount);
            break;
        }
        default:
            break;
    }
    return kEventNotTaken;
}

// A province without a city counts as a colony too, while a trading post rules it out whatever
// city stands there.
bool CProvince::IsColony() const { return tradingPost_ == nullptr && (city_ == nullptr || city_->IsColony()); }
bool CProvince::IsCapital() const { return city_ != nullptr && city_->IsCapital(); }
