/*
 * Handles work under way in the provinces, from forts and armies to ships and missionaries: how
 * far it is, how it is drawn, what its tooltip says and how it is saved. CreateConstruction starts
 * new work and ReadConstructionBlock restores saved work; both hand the object to a list. Timer
 * ticks come through the list's PassEvent to HandleEvent, which keeps the percentage the bar is
 * filled from. The picture and bar are made by Draw on first use. Restored work also posts its end
 * events again, since its block does not hold them.
 */
#include "world/construction.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/new_text.h"
#include "core/script_reader.h"
#include "core/string_helpers.h"
#include "core/text_helpers.h"
#include "country/countrydb.h"
#include "country/event_kinds_economy.h"
#include "game/date_block.h"
#include "military/status_bar.h"
#include "shell/DirectDraw.h"
#include "shell/palette.h"
#include "shell/unit_sprite.h"
#include "world/settlement.h"
#include "world/world_databases.h"
#include "world/Province.h"
#include "world/port.h"

namespace {

struct KindEntry {
    std::int32_t kind;
    const char* key;
    Point bar;
};
// Looked up by kind, so the order is free. The two ship kinds share a text but need different bar
// heights.
constexpr KindEntry kKinds[] = {
    {kConstructionFortress, "CONSTRUCTIONFORT", {3, -18}},
    {kConstructionArmy, "CONSTRUCTIONARMY", {1, -25}},
    {kConstructionShips, "CONSTRUCTIONNAVY", {1, -10}},
    {kConstructionTradingPost, "CONSTRUCTIONTP", {4, -10}},
    {kConstructionColony, "CONSTRUCTIONCOLONY", {4, -16}},
    {kConstructionManufactory, "CONSTRUCTIONMAN", {-3, -12}},
    {kConstructionShipyard, "CONSTRUCTIONSHIPYARD", {1, -21}},
    {kConstructionPortShips, "CONSTRUCTIONNAVY", {1, -21}},
    {kConstructionBarrack, "CONSTRUCTIONBARRACK", {1, -25}},
    {kConstructionImprovement, "CONSTRUCTIONIMPROVEMENT", {0, -16}},
    {kConstructionMissionary, "CONSTRUCTIONMISSIONARY", {0, 0}},
};

// The picture family of constructions.
constexpr std::int32_t kConstructionFamily = 11;

const KindEntry* FindKind(std::int32_t kind) {
    for (const KindEntry& entry : kKinds)
        if (entry.kind == kind) return &entry;
    return nullptr;
}


// The half width and height of the area a construction answers for
// around its map point (its picture and the bar above it).
constexpr std::int32_t kTooltipHalfWidth = 12;
constexpr std::int32_t kTooltipAbove = 30;
constexpr std::int32_t kTooltipBelow = 12;

// The envoy's arrival that ends a construction of the kind (a missionary,
// a colonist, a trader), 0 for every other kind.
std::uint16_t ArrivalEventOf(std::int32_t kind) {
    switch (kind) {
        case kConstructionMissionary: return _CKVEVT_MISSIONARY_ARRIVED_;
        case kConstructionColony: return _CKVEVT_COLONIST_ARRIVED_;
        case kConstructionTradingPost: return _CKVEVT_TRADER_ARRIVED_;
        default: return 0;
    }
}

}  // namespace

const char* GetConstructionTextKey(std::int32_t kind) {
    const KindEntry* entry = FindKind(kind);
    return entry != nullptr ? entry->key : nullptr;
}

Point GetConstructionBarOffset(std::int32_t kind) {
    const KindEntry* entry = FindKind(kind);
    return entry != nullptr ? entry->bar : Point{0, 0};
}

// Counts whole days from start to end: on day 10 of 30 it gives 1000 / 30 = 33. The result is not
// held to 0 to 100; before the start it is negative and past the end it goes over 100.
std::int32_t CKVConstruction::GetProgress(const GameDate& today) const {
    const std::int64_t total = enddate.DayNumber() - startdate.DayNumber();
    // Work that starts and ends on one day counts as done, which also avoids a division by zero.
    if (total == 0) return 100;
    const std::int64_t percent = (today.DayNumber() - startdate.DayNumber()) * 100 / total;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(percent, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

CKVConstruction::CKVConstruction() = default;
CKVConstruction::~CKVConstruction() = default;

// The percentage is noted even before there is a bar, so the first drawing can fill it at once; a
// bar is refilled only when the number changes. The event then goes to the picture, and without
// one the answer is not taken.
int CKVConstruction::HandleEvent(CKVEvent* event) {
    if (event != nullptr && event->GetType() == _CKVEVT_TIMER_TICK_LOOP_) {
        const std::int32_t percent = GetProgress(GetCurrentDate());
        if (percent != shownProgress_) {
            shownProgress_ = percent;
            if (bar_ != nullptr) FillBar();
        }
    }
    return picture_ != nullptr ? picture_->HandleEvent(event) : kEventNotTaken;
}

// Needs bar_ to exist. The owner's colour index is held to 0 to 26 so that it stays inside the
// colour table. A negative percentage, from before the start, shows as empty.
void CKVConstruction::FillBar() {
    const std::int32_t colour = std::clamp(GetCountryColour(owner), 0, kStatusBarColourCount - 1);
    const StatusBarColour& rgb = GetStatusBarColourTable()[colour];
    FillStatusBar(*bar_, shownProgress_ < 0 ? 0 : shownProgress_, GetStatusBarIndexOf(rgb.red, rgb.green, rgb.blue));
}

// Works from the picture's height, so Draw makes the picture first. For an army at (100, 200) with
// a picture 20 high the bar goes to (100 + 1, 200 - 25 - 10) = (101, 165).
Point CKVConstruction::GetBarPoint() const {
    const Point offset = GetConstructionBarOffset(kind);
    const std::int32_t half = picture_ != nullptr ? picture_->GetSpriteWorld().GetHeight() / 2 : 0;
    return Point{point_.x + offset.x, point_.y + offset.y - half};
}

bool CKVConstruction::Draw(bool fogged) {
    if (!HasUnitSpriteDefinitions()) return false;
    MapPicture(picture_, kConstructionFamily, kind, level);
    if (bar_ == nullptr) {
        bar_ = std::make_unique<CKVStatusBar>();
        FillBar();
    }
    DrawMapPictureAt(picture_->GetSpriteWorld(), point_, fogged);
    DrawMapPictureAt(*bar_, GetBarPoint(), fogged);
    return true;
}

// Null means the point is outside this construction's area, which lets the list try the next one.
// Otherwise the text sits in a static buffer shared by all constructions, so it holds only until
// the next call.
const char* CKVConstruction::GetTooltip(Point point) const {
    if (point.x < point_.x - kTooltipHalfWidth || point.x > point_.x + kTooltipHalfWidth ||
        point.y < point_.y - kTooltipAbove || point.y > point_.y + kTooltipBelow)
        return nullptr;
    static char text[512];
    const char* key = GetConstructionTextKey(kind);
    std::snprintf(text, sizeof text, "%s", key != nullptr ? GetText(key) : "");
    const GameDate today = GetCurrentDate();
    if (IsDateBefore(today, enddate)) {
        GameDate span = enddate;
        DateDifference(today, span);
        // One year and two months make 14. Leftover days are ignored, so less than a month gives 0
        // and the other text.
        const std::int64_t months = std::int64_t{span.year} * 12 + span.month;
        const std::size_t used = std::char_traits<char>::length(text);
        char remain[256];
        if (months <= 0)
            std::snprintf(remain, sizeof remain, "%s", GetText("CONSTRUCTIONREMAIN2"));
        else
            FormatNumberTemplate(remain, sizeof remain, GetText("CONSTRUCTIONREMAIN"),
                                 static_cast<std::int32_t>(std::min<std::int64_t>(months, 1000000)));
        std::snprintf(text + used, sizeof text - used, "%s", remain);
    }
    return text;
}

// Writes the block that Read takes back. The shown percentage is left out because it is worked out
// again from the dates.
CLSList* CKVConstruction::WriteScript() {
    auto* list = new CLSList();
    list->Append(new CLSymbol(NewCLID(CKVDynamicObject::GetID()), KW_id));
    list->Append(new CLSymbol(new CLInteger(kind), KW_action));
    list->Append(new CLSymbol(new CLInteger(province), KW_province));
    list->Append(new CLSymbol(new CLInteger(flags), KW_flags));
    list->Append(new CLSymbol(WriteDate(startdate), KW_startdate));
    list->Append(new CLSymbol(WriteDate(enddate), KW_enddate));
    // A missionary saves its level and every other kind its success flag, so after loading the
    // field that was not saved has its default.
    if (kind == kConstructionMissionary)
        list->Append(new CLSymbol(new CLInteger(level), KW_level));
    else
        list->Append(new CLSymbol(new CLBool(success != 0), KW_success));
    list->Append(new CLSymbol(new CLInteger(point_.x), KW_x));
    list->Append(new CLSymbol(new CLInteger(point_.y), KW_y));
    list->Append(new CLSymbol(new CLID(CKVID{kIdTypeCountry, owner}), KW_tag));
    return list;
}

// The key handler answers 1 for a field taken and a negative number to refuse the block. Fields go
// straight into the object as they come, so after a refusal it is only partly filled and must be
// thrown away, as ReadConstructionBlock does.
int CKVConstruction::Read(ParseContext* context) {
    bool ended = false;
    // x and y come as separate keys, so they are gathered here and applied together at the end; a
    // missing one keeps the present coordinate.
    Point point = point_;
    const int answer = ReadBlockTriples(context, [&]() {
        const ScriptToken& value = context->value;
        switch (context->key.type) {
            case KW_level:
                level = ScriptTextToInt(value.text);
                return 1;
            case KW_action:
                kind = ScriptTextToInt(value.text);
                return 1;
            case KW_tag: {
                const std::int32_t index = CountryIndexFromTag(value.text);
                owner = index > 0 ? index : 0;
                return 1;
            }
            case KW_success:
                success = value.type == KW_yes ? 1 : 0;
                return 1;
            case KW_x:
                point.x = ScriptTextToInt(value.text);
                return 1;
            case KW_y:
                point.y = ScriptTextToInt(value.text);
                return 1;
            case KW_province: {
                const std::int32_t id = value.type == kTokenNumber ? ScriptTextToInt(value.text) : 0;
                if (id < kFirstProvinceId || id > kLastProvinceId) {
                    ReportParseError(context, "construction: Province outside the provinces");
                    return -2;
                }
                province = id;
                return 1;
            }
            case KW_flags:
                flags = ScriptTextToInt(value.text);
                return 1;
            case KW_startdate:
                return ReadDateBlockValue(context, startdate);
            case KW_enddate: {
                // Noted before the call because value refers to the context, which reading the
                // block moves on. Only a date given as a block leads to the expiry event.
                const bool block = value.type == kTokenOpenBrace;
                const int result = ReadDateBlockValue(context, enddate);
                if (result > 0 && block) ended = true;
                return result;
            }
            case KW_id: {
                if (value.type != kTokenOpenBrace) return 1;
                CKVID id = kNullID;
                if (ReadIDBlock(context, id) == -1) return -1;
                if (!(id == kNullID)) SetID(id);
                return 1;
            }
            default:
                ReportParseError(context, "construction: Unexpected field");
                return -2;
        }
    });
    // A block cut by the end of the file fails like an unexpected key.
    if (answer < 0) return -2;
    if (province == 0) {
        ReportParseError(context, "construction: Province outside the provinces");
        return -2;
    }
    // Placing and the events come after the whole block because they need its id, province and
    // dates, whose keys may come in any order.
    PlaceAt(point);
    // The expiry is posted once the whole block is read, so a refused
    // block leaves no event behind.
    if (ended)
        PostEventAt(new CKVConstructionSpriteEvent(CKVID{kIdTypeProvince, province}, CKVDynamicObject::GetID(),
                                                   province),
                    enddate);
    // The envoy under way arrives as it would have without the save: the
    // missionary, the colonist and the trader alike (a save made without a
    // local player holds no travelling envoy to send the last two again).
    const std::uint16_t arrival = ArrivalEventOf(kind);
    if (arrival != 0 && IsAuthority() && owner > 0)
        SendEventAt(new CKVColonisationEvent(arrival, CKVID{kIdTypeCountry, owner}, province, CKVDynamicObject::GetID()),
                    enddate);
    return 0;
}

bool CKVConstructionList::HasSettlementUnderway() const {
    for (Node* node = GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr &&
            (node->item->kind == kConstructionTradingPost || node->item->kind == kConstructionColony))
            return true;
    return false;
}

int CKVConstructionList::PassEvent(CKVEvent* event) {
    ForEach([event](CKVConstruction* construction) {
        if (construction != nullptr) construction->HandleEvent(event);
    });
    return kEventNotTaken;
}

// The first construction in list order that covers the point wins, so where areas overlap the one
// nearer the head is named.
const char* CKVConstructionList::GetTooltip(Point point) const {
    for (Node* node = GetHead(); node != nullptr; node = node->next) {
        if (node->item == nullptr) continue;
        const char* text = node->item->GetTooltip(point);
        if (text != nullptr) return text;
    }
    return nullptr;
}

CKVConstruction* CKVConstructionList::FindByID(const CKVID& id) const {
    if (id == kNullID) return nullptr;
    for (Node* node = GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && node->item->CKVDynamicObject::GetID() == id) return node->item;
    return nullptr;
}

// One shared bit is enough: flags 6 are drawn for a mask of 4 but not for a mask of 1. Only what
// was really drawn is counted, so the answer is 0 while there are no sprite definitions.
std::int32_t CKVConstructionList::DrawAll(std::uint32_t flags, bool fogged) {
    std::int32_t drawn = 0;
    for (Node* node = GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted && (static_cast<std::uint32_t>(node->item->flags) & flags) != 0 &&
            node->item->Draw(fogged))
            ++drawn;
    return drawn;
}

// Starts the work today and leaves it in the list; the returned pointer is to that same object.
// Unlike Read, it posts no end event itself.
CKVConstruction* CreateConstruction(CKVConstructionList& list, std::int32_t kind, std::int32_t flags,
                                    const GameDate& enddate, std::int32_t province, std::int32_t owner,
                                    std::int32_t level, bool success, Point point, const CKVID& id) {
    auto* construction = new CKVConstruction();
    construction->kind = kind;
    construction->flags = flags;
    construction->startdate = GetCurrentDate();
    construction->enddate = enddate;
    construction->province = province;
    construction->owner = owner;
    if (level != 0) construction->level = level;
    construction->success = success ? 1 : 0;
    // A given id is kept, otherwise a new one is assigned when the registries exist; without them
    // the object goes without.
    if (id != kNullID)
        construction->SetID(id);
    else if (IdentityRegistriesExist())
        construction->AssignNewID();
    construction->PlaceAt(point);
    // Ship kinds and shipyards join at the tail and other work at the head: army A, ships B, army
    // C leave the order C, A, B.
    if (kind == kConstructionShips || kind == kConstructionShipyard || kind == kConstructionPortShips)
        list.AddTail(construction);
    else
        list.AddHead(construction);
    return construction;
}

// Answers 0 once the construction is in its province's list, and a negative number otherwise,
// after deleting the object here.
int ReadConstructionBlock(ParseContext* context) {
    auto* construction = new CKVConstruction();
    const int answer = construction->Read(context);
    CProvince* province = answer == 0 ? GetProvince(construction->province) : nullptr;
    if (province == nullptr) {
        delete construction;
        return answer == 0 ? -2 : answer;
    }
    // Ships under way stand in the harbour in place of its picture.
    if ((construction->kind == kConstructionShips || construction->kind == kConstructionPortShips) &&
        province->GetPortLink() != nullptr)
        province->GetPortLink()->shown = 0;
    // Saved constructions go to the tail whatever their kind, so the list keeps the order in which
    // the blocks are read.
    province->constructions->AddTail(construction);
    return 0;
}
