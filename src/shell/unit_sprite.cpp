#include "shell/unit_sprite.h"

#include <algorithm>
#include <cmath>
#include <forward_list>
#include <string>

#include "core/box_scope.h"
#include "core/critical_error.h"
#include "core/event_kinds.h"
#include "core/mod_file.h"
#include "core/script_reader.h"
#include "core/text_helpers.h"
#include "country/countrydb.h"
#include "frontend/new_front_end.h"
#include "game/game.h"
#include "platform/files.h"
#include "shell/palette.h"
#include "world/GameMapBase.h"
#include "world/Province.h"

namespace {

struct NamedValue {
    const char* name;
    std::int32_t value;
};

constexpr NamedValue kTypes[] = {
    {"army", 0},       {"navy", 1},      {"stability", 2},   {"city", 3},
    {"colony", 4},     {"tpost", 5},     {"cot", 6},         {"port", 7},
    {"shipyard", 8},   {"fire", 9},      {"siege", 10},      {"build", 11},
    {"mec", 12},       {"manu", 13},     {"loot", 14},       {"adj-strait", 15},
    {"adj-land", 16},  {"adj-winter", 17}, {"barrack", 18},
};

constexpr NamedValue kActions[] = {
    {"stand", 0},        {"walk", 1},        {"fire", 2},         {"fort0", 3},
    {"fort1", 4},        {"fort2", 5},       {"army", 6},         {"navy", 7},
    {"tpost", 8},        {"colony", 9},      {"manufactory", 10}, {"blockade", 11},
    {"shipyard", 12},    {"inshipyard", 13}, {"barrack", 14},     {"improvement", 15},
    {"wagon", 17},       {"ship", 16},       {"goods", 18},       {"arts", 19},
    {"weap", 20},        {"wine", 21},       {"naval", 22},       {"sink", 23},
    {"cot", 24},         {"missionary", 26}, {"siegetower", 25},
};

constexpr NamedValue kDirections[] = {
    {"n", 0}, {"ne", 1}, {"e", 2}, {"se", 3}, {"s", 4},
    {"sw", 5}, {"w", 6}, {"nw", 7}, {"l", 8}, {"r", 9},
};

template <std::size_t N>
std::int32_t LookUp(const NamedValue (&table)[N], std::string_view name, std::int32_t none) {
    for (const NamedValue& entry : table) {
        const std::string_view known = entry.name;
        if (known.size() == name.size() &&
            std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
                return AsciiLower(static_cast<unsigned char>(a)) ==
                       AsciiLower(static_cast<unsigned char>(b));
            }))
            return entry.value;
    }
    return none;
}

// The value of attribute letter: from the first "<letter>-" of the name to
// the next "." or blank; nothing when the name has no "<letter>-".
bool FindAttribute(std::string_view name, char letter, std::string_view& value) {
    const char key[] = {letter, '-'};
    const std::size_t at = name.find(std::string_view(key, 2));
    if (at == std::string_view::npos) return false;
    const std::size_t start = at + 2;
    const std::size_t end = name.find_first_of(". ", start);
    value = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    return true;
}

// The definition table.
struct DefinitionTable {
    std::vector<std::forward_list<CUnitSprite*>> buckets;
    std::int32_t count = 0;
};
DefinitionTable g_definitions;
// Unit sprites alive, the definitions among them.
std::int32_t g_liveUnitSprites = 0;

constexpr const char* kDefinitionFolder = "gfx\\map\\units";
constexpr const char* kDefinitionFileFormat = "gfx\\map\\units\\%s";

bool IsDefinitionFileName(const std::string& name) {
    constexpr std::string_view kExtension = ".spr";
    return name.size() > kExtension.size() &&
           CompareEntryNames(name.c_str() + name.size() - kExtension.size(), ".spr") == 0;
}

std::vector<std::string> ListDefinitionFiles(const std::string& folder) {
    std::vector<std::string> files;
    for (std::string& name : platform::ListDataFolder(folder))
        if (IsDefinitionFileName(name)) files.push_back(std::move(name));
    return files;
}

bool IsFrontEndShown() {
    const CNewFrontEnd* frontEnd = GetFrontEnd();
    return frontEnd != nullptr && frontEnd->IsActive();
}

}  // namespace

// --------------------------------------------------------------- the names

std::int32_t UnitTypeFromName(std::string_view name) { return LookUp(kTypes, name, kUnitTypeNone); }

std::int32_t UnitActionFromName(std::string_view name) {
    return LookUp(kActions, name, kUnitActionNone);
}

std::int32_t UnitDirectionFromName(std::string_view name) {
    return LookUp(kDirections, name, kUnitDirectionNone);
}

UnitSpriteLook ParseUnitSpriteFileName(std::string_view fileName) {
    std::string lower(fileName);
    for (char& c : lower) c = static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
    const std::string_view name = lower;

    UnitSpriteLook look;
    std::string_view value;
    if (FindAttribute(name, 'c', value)) look.country = CountryIndexFromTag(std::string(value).c_str());
    look.type = FindAttribute(name, 't', value) ? UnitTypeFromName(value) : kUnitTypeNone;
    look.action = FindAttribute(name, 'a', value) ? UnitActionFromName(value) : kUnitActionNone;
    look.direction =
        FindAttribute(name, 'd', value) ? UnitDirectionFromName(value) : kUnitDirectionNone;
    if (FindAttribute(name, 'l', value)) look.level = ScriptTextToInt(std::string(value).c_str());
    return look;
}

std::uint32_t UnitSpriteBucket(const UnitSpriteLook& look) {
    const std::uint32_t key = static_cast<std::uint32_t>(look.type) +
                              static_cast<std::uint32_t>(look.country) * 8u +
                              static_cast<std::uint32_t>(look.action) * 32u +
                              static_cast<std::uint32_t>(look.direction) * 128u +
                              static_cast<std::uint32_t>(look.level) * 512u;
    return key % kUnitSpriteBuckets;
}

// ---------------------------------------------------------- the definitions

CUnitSprite* FindUnitSpriteDefinition(const UnitSpriteLook& look) {
    if (g_definitions.buckets.empty()) return nullptr;
    for (CUnitSprite* definition : g_definitions.buckets[UnitSpriteBucket(look)])
        if (definition->GetLook() == look) return definition;
    return nullptr;
}

void ApplyUnitSpriteDefinition(const CUnitSprite* definition, CUnitSprite& sprite) {
    if (definition == nullptr) return;
    const CSpriteWorld& look = definition->GetSpriteWorld();
    CSpriteWorld& world = sprite.GetSpriteWorld();
    const CImageNode* picture = look.GetImage();
    world.LoadImage(picture != nullptr ? picture->GetFileName() : kEmptyImageName);
    world.SetFrameCount(look.GetFrameCount());
    world.SetOrigin(look.GetOrigin().x, look.GetOrigin().y);
    const std::int32_t speed = look.GetSpeed();
    world.SetSpeed(speed);
    world.SetTicksPerFrame(speed);
    world.SetTickAccumulator(0);
    world.SetFinished(false);
    world.SetOpacity(look.GetOpacity());
    if (world.GetImage() != nullptr && picture != nullptr)
        world.GetImage()->SetPalette(picture->GetPalette());
    if (look.IsStatic())
        world.TargetMapLayer();
    else
        world.TargetScreen();
}

void CreateUnitSpriteDefinitions() {
    g_definitions.buckets.assign(kUnitSpriteBuckets, {});
    g_definitions.count = 0;
    LoadUnitSpriteDefinitions();
}

CUnitSprite* LoadUnitSpriteDefinition(const char* fileName) {
    if (g_definitions.buckets.empty() || fileName == nullptr) return nullptr;
    auto* definition = new CUnitSprite();
    definition->SetLookOnly(ParseUnitSpriteFileName(fileName));

    char path[kPathStringSize];
    FormatPathString(path, kDefinitionFileFormat, fileName);
    {
        ParseContext context(path, "r");
        definition->GetSpriteWorld().ReadDefinition(&context);
    }
    g_definitions.buckets[UnitSpriteBucket(definition->GetLook())].push_front(definition);
    ++g_definitions.count;

    CSpriteWorld& world = definition->GetSpriteWorld();
    world.SetTicksPerFrame(world.GetSpeed());
    world.SetTickAccumulator(0);
    world.SetFinished(false);
    return definition;
}

void LoadUnitSpriteDefinitions() {
    std::vector<std::string> files;
    if (const char* mod = get_mod_dir())
        files = ListDefinitionFiles(std::string(mod) + "\\" + kDefinitionFolder);
    const std::vector<std::string> base = ListDefinitionFiles(kDefinitionFolder);
    if (base.empty()) CriticalError(" No sprites found! ");
    files.insert(files.end(), base.begin(), base.end());
    // Damaged definitions show each kind of box once for the whole folder.
    ScopedBoxes boxes(kDefinitionFolder);
    for (const std::string& file : files) LoadUnitSpriteDefinition(file.c_str());
}

void FreeUnitSpriteDefinitions() {
    // Taken out of the table first: each definition's destructor counts
    // itself out of the live sprites.
    std::vector<std::forward_list<CUnitSprite*>> buckets = std::move(g_definitions.buckets);
    g_definitions.buckets.clear();
    g_definitions.count = 0;
    for (auto& bucket : buckets)
        for (CUnitSprite* definition : bucket) delete definition;
    g_liveUnitSprites = 1;
}

bool HasUnitSpriteDefinitions() { return !g_definitions.buckets.empty(); }

std::int32_t CountUnitSpriteDefinitions() { return g_definitions.count; }

std::int32_t CountLiveUnitSprites() { return g_liveUnitSprites; }

void ResetUnitSpriteDefinitions() {
    FreeUnitSpriteDefinitions();
    g_liveUnitSprites = 0;
}

// ---------------------------------------------------------------- a sprite

CUnitSprite::CUnitSprite() {
    SetName("d");
    // The first unit sprite while none are loaded loads the definitions
    // (also when other unit sprites outlived their release).
    ++g_liveUnitSprites;
    if (!HasUnitSpriteDefinitions()) CreateUnitSpriteDefinitions();
    spriteWorld_ = std::make_unique<CSpriteWorld>();
    ApplyLook();
}

CUnitSprite::~CUnitSprite() {
    spriteWorld_.reset();
    --g_liveUnitSprites;
}

int CUnitSprite::HandleEvent(CKVEvent* event) { return spriteWorld_->HandleEvent(event); }

int CUnitSprite::Draw(std::int32_t pass) { return spriteWorld_->Draw(pass); }

void CUnitSprite::ApplyLook() { ApplyUnitSpriteDefinition(FindUnitSpriteDefinition(look_), *this); }

void CUnitSprite::SetType(std::int32_t type) {
    look_.type = type;
    ApplyLook();
}

void CUnitSprite::SetCountry(std::int32_t country) {
    look_.country = country;
    ApplyLook();
}

void CUnitSprite::SetAction(std::int32_t action) {
    look_.action = action;
    ApplyLook();
}

void CUnitSprite::SetDirection(std::int32_t direction) {
    look_.direction = direction;
    ApplyLook();
}

void CUnitSprite::SetLevel(std::int32_t level) {
    look_.level = level;
    ApplyLook();
}

void CUnitSprite::SetAppearance(std::int32_t country, std::int32_t type, std::int32_t action,
                                std::int32_t direction, std::int32_t level) {
    look_ = UnitSpriteLook{type, country, action, direction, level};
    ApplyLook();
}

void CUnitSprite::PlaceAtProvince(std::int32_t provinceId) {
    spriteWorld_->PlaceAtProvince(provinceId);
}

void CUnitSprite::SetWorldPosition(std::int32_t x, std::int32_t y) {
    spriteWorld_->SetPosition(x, y);
}

// --------------------------------------------------------------- directions

std::int32_t DirectionBetween(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    constexpr float kPi = 3.14159265358979f;
    const float dy = static_cast<float>(y1) - static_cast<float>(y2);
    const float dx = static_cast<float>(x2) - static_cast<float>(x1);
    float a = std::atan2(dy, dx);
    if (a < 0.0f) a += 2.0f * kPi;
    const float e = a * 8.0f / kPi;
    if (e >= 1.0f && e <= 3.0f) return 1;
    if (e >= 3.0f && e <= 5.0f) return 0;
    if (e >= 5.0f && e <= 7.0f) return 7;
    if (e >= 7.0f && e <= 9.0f) return 6;
    if (e >= 9.0f && e <= 11.0f) return 5;
    if (e >= 11.0f && e <= 13.0f) return 4;
    if (e >= 13.0f && e <= 15.0f) return 3;
    return 2;
}

// --------------------------------------------------------- province sprites

int CProvinceSprite::DrawForProvinces(std::int32_t pass) {
    const CKVGame* game = GetCurrentGame();
    if (game == nullptr || !game->IsRunning() || game->HasEnded()) return 0;

    CSpriteWorld& world = GetSpriteWorld();
    const CProvince* province = GetProvince(provinceId_);
    world.SetDrawStyle(provinceId_ != 0 && (province == nullptr || !province->IsVisible())
                           ? kDrawStyleHalf
                           : kDrawStyleNormal);

    if (province != nullptr && province->IsKnown()) {
        if (IsCrossing()) {
            if (GetType() == kUnitTypeAdjWinter && !province->IsWinter()) return 0;
            return world.Draw(pass);
        }
        if ((CGameMapBase::GetMapModeFeatureFlags() & 0x1) != 0) return world.Draw(pass);
    }

    // One crossing standing for several provinces shows once one of them
    // is known; half bright unless one of the known ones is visible.
    if (!IsCrossing() || provinceId_ != 0) return 0;
    bool anyKnown = false;
    bool anyVisible = false;
    for (std::int32_t id : provinces_) {
        const CProvince* listed = GetProvince(id);
        if (listed == nullptr || !listed->IsKnown()) continue;
        anyKnown = true;
        if (listed->IsVisible()) anyVisible = true;
    }
    if (!anyKnown) return 0;
    if (!anyVisible) world.SetDrawStyle(kDrawStyleHalf);
    return world.Draw(pass);
}

namespace {
std::vector<CAdjSprite*>& AdjSprites() {
    static std::vector<CAdjSprite*> sprites;
    return sprites;
}
}  // namespace

CAdjSprite::CAdjSprite(std::int32_t provinceId) : CProvinceSprite(provinceId) { AdjSprites().push_back(this); }

CAdjSprite::~CAdjSprite() { std::erase(AdjSprites(), this); }

const std::vector<CAdjSprite*>& GetAdjSprites() { return AdjSprites(); }

void DeleteAdjSprites() {
    while (!AdjSprites().empty()) delete AdjSprites().back();
}

int CAdjSprite::Draw(std::int32_t pass) { return DrawForProvinces(pass); }

int CAdjSprite::HandleEvent(CKVEvent* event) {
    if (IsFrontEndShown()) return kEventRemoveAndDelete;
    return GetSpriteWorld().HandleEvent(event);
}

CFadingProvinceSprite::CFadingProvinceSprite(std::int32_t provinceId)
    : CProvinceSprite(provinceId) {}

int CFadingProvinceSprite::HandleEvent(CKVEvent* event) {
    if (event != nullptr && event->GetType() == _CKVEVT_TICK_ANIMATIONS_) {
        if (const auto* tick = dynamic_cast<const CKVAnimTickEvent*>(event)) {
            const std::int64_t elapsed = std::clamp<std::int64_t>(
                std::int64_t{elapsed_} + tick->GetTicks(), 0, std::int64_t{1} << 30);
            elapsed_ = static_cast<std::int32_t>(elapsed);
            const std::int64_t faded =
                fadeTime_ > 0 ? elapsed * CSprite::kOpaque / fadeTime_ : CSprite::kOpaque;
            GetSpriteWorld().SetOpacity(
                static_cast<std::int32_t>(std::clamp<std::int64_t>(CSprite::kOpaque - faded, 0, CSprite::kOpaque)));
            if (elapsed_ >= fadeTime_) return kEventRemoveAndDelete;
        }
    }
    if (IsFrontEndShown()) return kEventRemoveAndDelete;
    return GetSpriteWorld().HandleEvent(event);
}

int CFadingProvinceSprite::Draw(std::int32_t pass) {
    const CProvince* province = GetProvince(GetProvinceId());
    if (province == nullptr || !province->IsVisible()) return 0;
    return DrawForProvinces(pass);
}
