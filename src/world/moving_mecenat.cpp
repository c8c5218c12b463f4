/*
 * Moves envoy sprites along a dated route, and saves and reloads them. PlanJourney turns a route
 * into entries of map point and date and puts the envoy in the local player's list. The list hands
 * each event to its envoys, which place themselves between entry current_ and the one after it,
 * and deletes those that ask for removal; Draw then passes the position on to the sprite. Loading
 * reads a whole block into a SavedJourney before anything is created or changed, then plans the
 * rest of the journey afresh and makes sure its arrival event is scheduled once.
 */
#include "world/moving_mecenat.h"

#include <algorithm>
#include <vector>

#include "core/event.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/script_reader.h"
#include "core/script_token.h"
#include "core/scheduler.h"
#include "core/script_value.h"
#include "core/text_helpers.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_economy.h"
#include "game/date_block.h"
#include "ui/player.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/map_codec.h"
#include "world/path.h"

namespace {

// Both bounds belong to the range. Ids read from a save pass through here before they are used to
// look up a province.
bool MovingMecenatIsProvinceId(std::int32_t id) { return id >= kFirstProvinceId && id <= kLastProvinceId; }

// Where an envoy stands in a province: the city site on land, the centre
// at sea.
Point StopOf(const CProvince& province) {
    return province.IsLand() ? province.GetCityPosition() : province.GetCenterPosition();
}

GameDate TodayPlus(std::int64_t days) {
    GameDate date = GetCurrentDate();
    AddDaysToDate(date, days);
    return date;
}


bool MapShowsUnits() { return (CGameMapBase::GetMapModeFeatureFlags() & 0x1) != 0; }

}  // namespace

// ------------------------------------------------------------------ envoy

CKVMovingMecenat::CKVMovingMecenat() { current_ = entries_.size(); }

// An envoy made this way must come from new: PlanJourney may put it in the local player's list,
// which deletes the envoys it holds.
CKVMovingMecenat::CKVMovingMecenat(CKVCountry& country, std::int32_t source, std::int32_t destination,
                                   const GameDate& span, bool traders) {
    traders_ = traders ? 1 : 0;
    PlanJourney(country, source, destination, span);
}

CKVMovingMecenat::~CKVMovingMecenat() = default;

void CKVMovingMecenat::BuildTimetable(std::int32_t days) {
    // Cleared before any check, so a journey that cannot be planned leaves an empty timetable, and
    // HandleEvent then asks for the envoy's removal.
    entries_.clear();
    CProvince* start = MovingMecenatIsProvinceId(source_) ? GetProvince(source_) : nullptr;
    CProvince* goal = MovingMecenatIsProvinceId(destination_) ? GetProvince(destination_) : nullptr;
    if (start == nullptr || goal == nullptr || start == goal) return;

    CKVMecenatPath mecenat;
    mecenat.country = country_;
    CKVCOTPath trade;
    CKVPath* route = &mecenat;
    // The trade route is tried only when the mecenat route fails. Its own answer is not looked at;
    // a route without provinces is caught by the count below.
    if (!mecenat.FindPath(nullptr, *start, *goal)) {
        trade.FindPath(nullptr, *start, *goal);
        route = &trade;
    }
    const std::int32_t n = route->GetCount();
    if (n < 1) return;

    // One entry more than the route has provinces, because the starting stop, dated today, is put
    // in front.
    entries_.reserve(static_cast<std::size_t>(n) + 1);
    entries_.push_back({StopOf(*start), GetCurrentDate()});
    std::int32_t k = 0;
    route->ForEach([&](CProvince* province) {
        // Counted from 1, so the last province gets the full number of days. Each step takes an
        // equal share of the time whatever its distance: 4 provinces in 10 days are reached after
        // 2, 5, 7 and 10 days.
        ++k;
        // k ÷ n is a float; the product with the days is taken whole.
        const float share = static_cast<float>(k) / static_cast<float>(n);
        const auto offset = static_cast<std::int64_t>(static_cast<double>(share) * static_cast<double>(days));
        entries_.push_back({province != nullptr ? StopOf(*province) : Point{0, 0}, TodayPlus(offset)});
    });
}

void CKVMovingMecenat::PlanJourney(CKVCountry& country, std::int32_t source, std::int32_t destination,
                                   const GameDate& span) {
    country_ = country.GetIndex();
    source_ = source;
    destination_ = destination;
    // A negative span counts as zero. The arrival is then today and all entries bear the same
    // date, so the envoy advances one entry per event.
    const std::int64_t days = std::max<std::int64_t>(span.DayNumber(), 0);
    date_ = TodayPlus(days);

    SetAppearance(0, kPictureType, kActionLand, 2, 1);
    BuildTimetable(static_cast<std::int32_t>(std::min<std::int64_t>(days, INT32_MAX)));
    // The position stays off the map until the first event places the envoy on its route.
    position_ = kOffMap;
    current_ = 0;  // the first entry, or none when there is none

    // Planning again must not list the envoy twice. Without a local player it stays unlisted and
    // still belongs to the caller.
    if (!listed_)
        if (CKVMovingMecenatList* list = GetLocalMecenatList()) list->Append(this);
}

std::int32_t CKVMovingMecenat::ProvinceUnder() const { return GetProvinceAtMapPoint(position_.x, position_.y); }

int CKVMovingMecenat::HandleEvent(CKVEvent* event) {
    // Moving needs a next entry, so this one test covers both an empty timetable and an envoy
    // standing at its last entry.
    if (current_ + 1 >= entries_.size()) return kEventRemoveAndDelete;
    const CKVPathEntry& a = entries_[current_];
    const CKVPathEntry& b = entries_[current_ + 1];

    const std::int32_t direction = DirectionBetween(a.position.x, a.position.y, b.position.x, b.position.y);
    if (direction != GetDirection()) SetDirection(direction);

    const std::int64_t da = a.date.DayNumber();
    const std::int64_t db = b.date.DayNumber();
    // Entries with the same date would divide by zero below; the envoy goes straight to the second
    // one instead.
    if (db - da > 0) {
        const CKVTimer* clock = GetClock();
        const float fraction = clock != nullptr ? clock->GetDayFraction() : 0.0f;
        // Days passed since entry a over the days between the entries. With a on day 100 at x 200
        // and b on day 104 at x 240, noon of day 101 gives 1.5 / 4 = 0.375 and x 215.
        float m = (static_cast<float>(GetCurrentDate().DayNumber()) + fraction - static_cast<float>(da)) /
                  static_cast<float>(db - da);
        // When the clock has run past the next entry, the envoy stops at that entry instead of
        // overshooting it.
        m = std::clamp(m, 0.0f, 1.0f);
        position_.x = a.position.x + static_cast<std::int32_t>(static_cast<float>(b.position.x - a.position.x) * m);
        position_.y = a.position.y + static_cast<std::int32_t>(static_cast<float>(b.position.y - a.position.y) * m);
    } else {
        position_ = b.position;
    }
    // Advances by one entry at most, so an envoy that has fallen behind catches up over several
    // events. At the last entry it stays until the next event, when the test at the top removes
    // it.
    if (IsDateOnOrBefore(b.date, GetCurrentDate())) ++current_;

    const CProvince* under = GetProvince(ProvinceUnder());
    // No province under the envoy, or one with a negative terrain, counts as land.
    const bool onLand = under == nullptr || under->GetTerrain() < 0 || under->IsLand();
    const std::int32_t action = onLand ? kActionLand : kActionSea;
    if (action != GetAction()) SetAction(action);

    // Comes after the move, but the removal answer still takes the envoy out of the list.
    if (GetGameServices().frontEndPageActive()) return kEventRemoveAndDelete;
    return CUnitSprite::HandleEvent(event);
}

int CKVMovingMecenat::Draw(std::int32_t pass) {
    if (!MapShowsUnits()) return 0;
    const std::int32_t under = ProvinceUnder();
    SetProvinceId(under);
    // The source follows the envoy, so Write saves where it is now and not where it set out, and a
    // loaded journey goes on from there.
    source_ = under;
    SetWorldPosition(position_.x, position_.y);
    DrawForProvinces(pass);
    return 0;
}

// The timetable is not written, since loading plans it again from the source, the destination and
// the arrival date. The keys must match those ReadSavedJourney accepts, because an unknown one
// fails the whole block.
CLSList* CKVMovingMecenat::Write() const {
    auto* list = new CLSList();
    list->Append(new CLSymbol(new CLID(CKVID{kIdTypeCountry, country_}), KW_tag));
    list->Append(new CLSymbol(new CLInteger(source_), KW_source));
    list->Append(new CLSymbol(new CLInteger(destination_), KW_destination));
    list->Append(new CLSymbol(new CLBool(traders_ != 0), KW_traders));
    list->Append(new CLSymbol(WriteDate(date_), KW_date));
    return list;
}

namespace {

// What a "mecenat" block holds.
struct SavedJourney {
    GameDate arrival;
    std::int32_t country = -1;  // -1: no "tag" read
    std::uint8_t traders = 0;
    std::int32_t source = 0;
    std::int32_t destination = 0;
};

// 0 after the "}", -2 at an unknown key or at the end of the file.
int ReadSavedJourney(ParseContext* context, SavedJourney& saved) {
    // Keys missing from the block leave the defaults of SavedJourney in place.
    const int answer = ReadBlockTriples(context, [&]() {
        const ScriptToken& value = context->value;
        switch (context->key.type) {
            case KW_date:
                return ReadDateBlockValue(context, saved.arrival);
            case KW_tag:
                // A tag that names no country becomes 0, to keep it apart from -1, which means no
                // tag was read. ResumeJourney drops the envoy for 0 but takes the local player for
                // -1.
                saved.country = std::max(CountryIndexFromTag(value.text), 0);
                return 1;
            case KW_traders:
                saved.traders = value.type == KW_yes ? 1 : 0;
                return 1;
            case KW_source:
                // A value that is not a number reads as 0 and does not fail the block.
                saved.source = value.type == kTokenNumber ? ScriptTextToInt(value.text) : 0;
                return 1;
            case KW_destination:
                saved.destination = value.type == kTokenNumber ? ScriptTextToInt(value.text) : 0;
                return 1;
            default:
                ReportParseError(context, "Mecenat : Unexpected field");
                return -2;
        }
    });
    // A block cut by the end of the file fails like an unexpected key.
    return answer < 0 ? -2 : 0;
}

// An arrival of the kind for the country and the province, dated on the
// day, waits in the scheduler.
bool IsArrivalWaiting(std::uint16_t kind, const CKVID& target, std::int32_t province, const GameDate& day) {
    bool waiting = false;
    GetScheduler().ForEachEvent([&](CKVEvent* event) {
        // Once a match is found, the rest of the walk does nothing. Kind, target and date are
        // compared before the event's data is read for the province.
        if (waiting || event == nullptr || event->GetType() != kind || !(event->GetTarget() == target) ||
            !(event->GetDate() == day))
            return;
        CKVColonisationEventData data;
        waiting = ReadEventAs(*event, data) && data.province == province;
    });
    return waiting;
}

// The saved journey goes on: the envoy (when there is one to show) plans
// the rest of it from where it was saved to the saved date, and the
// arrival is sent again unless this machine is a network client. A country
// not in the game or a destination outside the provinces ends it here.
void ResumeJourney(const SavedJourney& saved, CKVMovingMecenat* envoy) {
    CKVCountry* owner = saved.country < 0 ? static_cast<CKVCountry*>(GetLocalPlayer())
                                          : GetCountryByIndex(saved.country);
    // The local player may be missing too, so the owner is tested whichever way it was found. Both
    // early returns leave the envoy unlisted, which tells ReadMecenatBlock to delete it.
    if (owner == nullptr || saved.country == 0) {
        MOD_LOG("Mecenat : no country in the game for the envoy; it is dropped\n");
        return;
    }
    if (!MovingMecenatIsProvinceId(saved.destination)) {
        MOD_LOG("Mecenat : destination %d is no province; the envoy is dropped\n", saved.destination);
        return;
    }
    // The span from today to the arrival (zero once it has passed).
    GameDate span = saved.arrival;
    // The difference replaces the date in span, so it works on a copy; the event below still needs
    // the arrival date itself.
    DateDifference(GetCurrentDate(), span);
    if (envoy != nullptr) envoy->PlanJourney(*owner, saved.source, saved.destination, span);
    const std::uint16_t kind = saved.traders != 0 ? _CKVEVT_TRADER_ARRIVED_ : _CKVEVT_COLONIST_ARRIVED_;
    const CKVID target{kIdTypeCountry, owner->GetIndex()};
    // The marker of the settlement under way, read earlier in the save,
    // may have sent the arrival already: it is sent once.
    if (IsAuthority() && !IsArrivalWaiting(kind, target, saved.destination, saved.arrival))
        SendEventAt(new CKVColonisationEvent(kind, target, saved.destination, kNullID), saved.arrival);
}

}  // namespace

int CKVMovingMecenat::ReadDefinition(ParseContext* context) {
    SavedJourney saved;
    // On a parse error the envoy is left as it was, since nothing has been copied into it yet.
    if (ReadSavedJourney(context, saved) != 0) return -2;
    traders_ = saved.traders;
    ResumeJourney(saved, this);
    return 0;
}

// ------------------------------------------------------------------- list

CKVMovingMecenatList::~CKVMovingMecenatList() { DeleteEnvoys(); }

void CKVMovingMecenatList::Append(CKVMovingMecenat* envoy) {
    // The flag makes a second call harmless: an envoy standing in the list twice would be deleted
    // twice.
    if (envoy == nullptr || envoy->listed_) return;
    envoy->listed_ = true;
    AddTail(envoy);
}

int CKVMovingMecenatList::HandleEvent(CKVEvent* event) {
    // Envoys leave the list during the walk but are deleted only after it, so none is destroyed
    // while the walk is still running.
    std::vector<CKVMovingMecenat*> gone;
    Walk([&](CKVMovingMecenat* envoy) {
        if (envoy == nullptr) return;
        if (envoy->HandleEvent(event) == kEventRemoveAndDelete) {
            Remove(envoy);
            gone.push_back(envoy);
        }
    });
    for (CKVMovingMecenat* envoy : gone) delete envoy;
    return kEventNotTaken;
}

int CKVMovingMecenatList::Draw(std::int32_t pass) {
    ForEach([pass](CKVMovingMecenat* envoy) {
        if (envoy != nullptr) envoy->Draw(pass);
    });
    return 0;
}

const char* CKVMovingMecenatList::GetRollOverText(std::int32_t x, std::int32_t y) {
    // One buffer serves all calls, so a returned text holds only until the next envoy is hit; a
    // caller that needs it longer must copy it.
    static char text[256];
    const bool units = MapShowsUnits();
    for (Node* node = GetHead(); node != nullptr; node = node->next) {
        CKVMovingMecenat* envoy = node->item;
        if (node->deleted || envoy == nullptr) continue;
        const CProvince* province = GetProvince(envoy->GetProvinceId());
        // Passes in a visible province, or in one merely known while the map mode shows units. The
        // province is the one Draw last set on the sprite.
        if (province == nullptr || !((province->IsKnown() && units) || province->IsVisible())) continue;
        if (!envoy->GetSpriteWorld().HitTest(x, y)) continue;
        const CProvince* destination = GetProvince(envoy->destination_);
        FormatTextTemplate(text, sizeof text, GetText("MECENATROLLOVER"),
                           {GetCountryDisplayName(envoy->country_), destination != nullptr ? destination->GetName() : ""});
        return text;
    }
    return nullptr;
}

bool CKVMovingMecenatList::RemoveFirstOf(std::int32_t country, std::int32_t destination) {
    for (Node* node = GetHead(); node != nullptr; node = node->next) {
        CKVMovingMecenat* envoy = node->item;
        if (node->deleted || envoy == nullptr) continue;
        if (envoy->country_ != country || envoy->destination_ != destination) continue;
        // The node is taken out before the envoy is deleted, and the method returns at once, so
        // the loop never steps on from a removed node. Other envoys of the country on the same
        // journey stay.
        RemoveNode(node);
        delete envoy;
        return true;
    }
    return false;
}

void CKVMovingMecenatList::RemoveAllOf(std::int32_t country) {
    // Matches are collected first and removed afterwards, so the list does not change while
    // ForEach runs over it.
    std::vector<CKVMovingMecenat*> gone;
    ForEach([&](CKVMovingMecenat* envoy) {
        if (envoy != nullptr && envoy->country_ == country) gone.push_back(envoy);
    });
    for (CKVMovingMecenat* envoy : gone) {
        Remove(envoy);
        delete envoy;
    }
}

void CKVMovingMecenatList::DeleteEnvoys() { DeleteAll(); }

CKVMovingMecenatList* GetLocalMecenatList() {
    CKVPlayer* player = GetLocalPlayer();
    return player != nullptr ? &player->GetMecenats() : nullptr;
}

int ReadMecenatBlock(ParseContext* context) {
    SavedJourney saved;
    // The block is read before an envoy is made, so a failed read leaves nothing to delete.
    if (ReadSavedJourney(context, saved) != 0) return -2;
    // Without a local player nothing shows the envoy; the journey still
    // ends with its arrival.
    CKVMovingMecenat* envoy = nullptr;
    if (GetLocalMecenatList() != nullptr) {
        envoy = new CKVMovingMecenat();
        envoy->traders_ = saved.traders;
    }
    ResumeJourney(saved, envoy);
    // A listed envoy belongs to the list and must not be deleted here; one that was dropped has no
    // other owner.
    if (envoy != nullptr && !envoy->IsListed()) delete envoy;
    return 0;
}

int WriteMecenatBlocks(ParseContext* context) {
    CKVMovingMecenatList* list = GetLocalMecenatList();
    if (list == nullptr) return 0;
    int result = 0;
    list->ForEach([&](CKVMovingMecenat* envoy) {
        // After the first failure the remaining envoys are passed over, so the error stays in
        // result.
        if (result != 0 || envoy == nullptr) return;
        auto* symbol = new CLSymbol(envoy->Write(), KW_mecenat);
        // The reference is held across both writes and given back even when one of them fails.
        symbol->AddRef();
        if (WriteTokenTimes(kTokenNewline, context, 2) != 0 || symbol->WriteText(context, 0) != 0) result = -2;
        symbol->Release();
    });
    return result;
}
