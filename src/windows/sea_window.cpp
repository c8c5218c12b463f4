/*
 * Shows the selected sea zone and lets the player hire privateers for it. The panel stores no
 * zone: CurrentZone looks up the map's selection again in Draw, HandleEvent and RollOverText, so a
 * new selection counts from the next call. Refresh places the button and picks the weather
 * picture, and HandleEvent picks the picture again on the month timer. Draw leaves behind
 * shieldWidth_, which RollOverText needs to tell which shield the mouse is over. Both of them
 * write their formatted texts into the one buffer text_.
 */
#include "windows/sea_window.h"

#include <algorithm>
#include <cmath>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "military/unit.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "windows/panel_pictures.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/terrain.h"

namespace {

constexpr const char* kFairWeather = "gfx\\map\\terrains\\weather\\weather_good.bmp";
constexpr const char* kIceWeather = "gfx\\map\\terrains\\weather\\weather_ice.bmp";
constexpr const char* kStormWeather = "gfx\\map\\terrains\\weather\\weather_bad.bmp";
constexpr std::int32_t kSeaShieldFrames = 4;
// Offsets from the panel's top. RollOverText uses kShieldRowY as the upper edge of the shields'
// band too, while the band's lower edge, 260, is written out there.
constexpr std::int32_t kShieldRowY = 230;
constexpr std::int32_t kPirateRowY = 282;

std::int32_t SeaColour(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }

// Null when the selected province has no record, so callers test it before use.
const CProvince* CurrentZone() { return GetProvince(CGameMapBase::GetSelectedProvince()); }

bool IsFrozen(const CProvince& zone) { return zone.CanFreeze() && zone.IsWinter(); }

// One small shield of the country, drawn at the point; its frame width.
std::int32_t DrawSmallShield(std::int32_t country, std::int32_t x, std::int32_t y, CImage& target) {
    // The sprite lives for this one call. The frame count has to be set before the width is read,
    // since the caller spaces the next shield by the width of one frame.
    CSprite shield(GetSmallShieldPath(country));
    shield.SetFrameCount(kSeaShieldFrames);
    shield.SetFrame(0);
    UsePalette(shield, kShieldPalette);
    shield.SetTargetImage(&target);
    shield.SetPosition(x, y);
    shield.Draw(0);
    return shield.GetFrameWidth();
}

void DrawCentred(const char* font, const char* text, std::int32_t x, std::int32_t y, std::int32_t colour) {
    CImage* back = CVideo::GetBackBuffer();
    if (CFont* face = GetFont(font); face != nullptr && back != nullptr)
        face->DrawCentredShadowed(text, x, y, *back, colour);
}

}  // namespace

CSeaWindow::CSeaWindow(CKVPlayer* owner)
    : CInformationWindow(GetInterfaceImagePath("iw_sea.bmp").c_str(), owner),
      weather_(kFairWeather),
      privateers_(GetText("SEA_PIRB"), GetFont("14bold.bmp"), 0) {
    // Parks the button far off the screen until the first Refresh gives it its place in the panel.
    privateers_.SetPosition(-1000, -1000);
}

// Counts units of land and sea alike, unlike CountPirateWarships, so a zone can have pirates and
// still a warship count of 0. ForEach gets no stop signal from the callback, so found is set and
// not cleared again.
bool CSeaWindow::HasPirates(const CProvince& zone) {
    if (zone.units == nullptr) return false;
    const std::int32_t pirates = GetPiratesCountryIndex();
    bool found = false;
    zone.units->ForEach([&](CKVUnit* unit) {
        if (unit != nullptr && unit->owner != nullptr && unit->owner->GetIndex() == pirates) found = true;
    });
    return found;
}

std::int32_t CSeaWindow::CountPirateWarships(const CProvince& zone) {
    if (zone.units == nullptr) return 0;
    const std::int32_t pirates = GetPiratesCountryIndex();
    std::int32_t count = 0;
    zone.units->ForEach([&](CKVUnit* unit) {
        if (unit == nullptr || !unit->IsNavalUnit() || unit->owner == nullptr || unit->owner->GetIndex() != pirates)
            return;
        // The cast relies on the IsNavalUnit test above.
        const float warships = static_cast<CKVNavalUnit*>(unit)->warships();
        // Rounding up is done fleet by fleet: 2.3 and 0.5 warships count as 3 + 1 = 4, not as 2.8
        // rounded to 3. The isfinite test comes first because converting a NaN or an infinity to
        // an integer is undefined.
        if (std::isfinite(warships) && warships > 0.0f) count += static_cast<std::int32_t>(std::ceil(warships));
    });
    return count;
}

// Draw and RollOverText both call this, and the fixed order is what makes index i mean the same
// shield in both. Neighbours owned by 4, nobody, 7 and 4 give the list 4, 7.
std::vector<std::int32_t> CSeaWindow::CollectNeighbourOwners(const CProvince& zone) {
    std::vector<std::int32_t> owners;
    for (std::int32_t i = 0; i < zone.GetAdjacencyTotal(); ++i) {
        const CProvince* neighbour = GetProvince(zone.GetNeighbour(i));
        if (neighbour == nullptr || neighbour->GetOwner() == nullptr) continue;
        const std::int32_t owner = neighbour->GetOwner()->GetIndex();
        if (std::find(owners.begin(), owners.end(), owner) == owners.end()) owners.push_back(owner);
    }
    return owners;
}

// Frost is tested before storm, as in UpdateWeatherPicture; the two must keep the same order or
// the text and the picture would disagree.
const char* CSeaWindow::WeatherKey(const CProvince& zone) {
    if (IsFrozen(zone)) return "SEA_ICEY";
    if (zone.storm_active != 0) return "SEA_STORMY";
    return "SEA_CLEAR";
}

void CSeaWindow::UpdateWeatherPicture() {
    const CProvince* zone = CurrentZone();
    const char* picture = kFairWeather;
    if (zone != nullptr && IsFrozen(*zone)) {
        picture = kIceWeather;
    } else if (zone != nullptr && zone->storm_active != 0) {
        picture = kStormWeather;
    }
    weather_.SetImageFile(picture);
    weather_.SetFrameCount(1);
}

void CSeaWindow::Refresh() {
    const Point at = GetPosition();
    // Centres the button on x 112, the middle line of the panel's texts: a button 100 wide starts
    // at 62.
    privateers_.SetPosition(at.x + 112 - privateers_.GetFrameWidth() / 2, at.y + 319);
    UpdateWeatherPicture();
}

int CSeaWindow::Draw(std::int32_t pass) {
    CInformationWindow::Draw(pass);
    const Point at = GetPosition();
    weather_.SetPosition(at.x + 20, at.y + 54);
    weather_.Draw(pass);
    privateers_.Draw(pass);
    const CProvince* zone = CurrentZone();
    CImage* back = CVideo::GetBackBuffer();
    // Leaving here keeps the counts of the previous draw, as they are reset further down.
    if (zone == nullptr || back == nullptr) return 0;
    const std::int32_t standard = SeaColour("standard");

    DrawCentred("24bold.bmp", zone->GetName(), at.x + 112, at.y + 20, SeaColour("info"));
    const char* weather = GetText(WeatherKey(*zone));
    DrawCentred("14bold.bmp", weather, at.x + 112, at.y + 165, standard);
    FormatArgsTemplate(text_, sizeof text_, GetText("SEA_WIND"), {5 * zone->weather_counter});
    DrawCentred("14bold.bmp", text_, at.x + 112, at.y + 180, standard);

    // National waters: the first ten owners around the zone.
    const std::vector<std::int32_t> owners = CollectNeighbourOwners(*zone);
    shownOwners_ = std::min<std::int32_t>(static_cast<std::int32_t>(owners.size()), kMaxShownOwners);
    // The first shield is multiplied by 0, so an old or unset shieldWidth_ does no harm; from the
    // second on the width just drawn sets the step. Shields 20 wide start at 16, 36 and 56.
    for (std::int32_t i = 0; i < shownOwners_; ++i)
        shieldWidth_ = DrawSmallShield(owners[static_cast<std::size_t>(i)], at.x + 16 + i * shieldWidth_,
                                       at.y + kShieldRowY, *back);
    DrawCentred("14bold.bmp", GetText("SEA_NATIONAL"), at.x + 112, at.y + 220, standard);

    // Pirates: one shield a warship, at most eight.
    shownPirates_ = 0;
    pirateCount_ = 0;
    if (HasPirates(*zone)) {
        pirateCount_ = CountPirateWarships(*zone);
        // The text gives the full count though the shields stop at eight: 12 warships read as 12
        // above eight shields.
        FormatArgsTemplate(text_, sizeof text_, GetText("SEA_PIRATES"), {pirateCount_});
        DrawCentred("14bold.bmp", text_, at.x + 112, at.y + 268, standard);
        shownPirates_ = std::min(pirateCount_, kMaxPirateShields);
        // A local width keeps the pirates' shields from overwriting shieldWidth_, which
        // RollOverText applies to the owners' row.
        std::int32_t width = shieldWidth_;
        for (std::int32_t i = 0; i < shownPirates_; ++i)
            width = DrawSmallShield(GetPiratesCountryIndex(), at.x + 16 + i * width, at.y + kPirateRowY, *back);
    } else {
        DrawCentred("14bold.bmp", GetText("SEA_NOPIRATES"), at.x + 112, at.y + 284, standard);
    }

    if (CKVPlayer* player = GetOwner()) {
        player->SetStatusTitle(zone->GetName());
        player->SetStatusInfo(weather);
    }
    return 0;
}

// Starts from enabled and then looks for a reason to disable, so the state follows the present
// treasury, pirates and home ports. A treasury equal to the price is enough. The caller has
// already checked that the owner exists.
void CSeaWindow::EnablePrivateers(const CProvince& zone) {
    CKVPlayer* player = GetOwner();
    privateers_.Enable();
    if (static_cast<float>(player->GetPrivateersPrice()) > player->treasury || HasPirates(zone) ||
        player->homeports == 0)
        privateers_.Disable();
}

int CSeaWindow::HandleEvent(CKVEvent* event) {
    const CProvince* zone = CurrentZone();
    if (event == nullptr || zone == nullptr || GetOwner() == nullptr) return CInformationWindow::HandleEvent(event);
    // Rivers have nothing to show here.
    if (zone->IsRiver()) {
        ShowPlayerPanel(GetOwner(), kPanelNone);
        return kEventNotTaken;
    }
    // The weather picture follows the month.
    if (event->GetType() == _CKVEVT_TIMER_MONTH_) UpdateWeatherPicture();
    // Privateers, while the pirates country is in play.
    if (GetCountryByIndex(GetPiratesCountryIndex()) != nullptr) {
        // Judged before the button sees the event, so that a click meets the current state.
        EnablePrivateers(*zone);
        const int answer = privateers_.HandleEvent(event);
        if (privateers_.clicked != 0) {
            // The flag is cleared before sending; left set, it would send privateers again on the
            // next event.
            privateers_.clicked = 0;
            CKVCountry::SendPrivateers(GetOwner(), zone->GetId(), true);
        }
        if (answer != 0) return answer;
    }
    return CInformationWindow::HandleEvent(event);
}

// The reasons are tried in turn: no home port, then pirates already there, and otherwise the
// price, which is also what a player short of money reads. A text in text_ lasts until the next
// Draw or roll-over writes there.
const char* CSeaWindow::RollOverText(std::int32_t x, std::int32_t y) {
    const CProvince* zone = CurrentZone();
    CKVPlayer* player = GetOwner();
    if (zone == nullptr || player == nullptr) return nullptr;
    if (privateers_.HitTest(x, y)) {
        if (player->homeports == 0) return GetText("SEA_NOTNAVAL");
        if (HasPirates(*zone)) return GetText("SEA_ALREADY");
        FormatArgsTemplate(text_, sizeof text_, GetText("SEA_PRIV"), {player->GetPrivateersPrice()});
        return text_;
    }
    const Point at = GetPosition();
    // shieldWidth_ is 0 until a Draw has shown an owner's shield, and then nothing can be hit.
    if (y <= at.y + kShieldRowY || y >= at.y + 260 || shieldWidth_ <= 0) return nullptr;
    const std::vector<std::int32_t> owners = CollectNeighbourOwners(*zone);
    const std::int32_t shown = std::min<std::int32_t>(static_cast<std::int32_t>(owners.size()), kMaxShownOwners);
    for (std::int32_t i = 0; i < shown; ++i) {
        const std::int32_t left = at.x + 16 + i * shieldWidth_;
        // Both edges are left out: with shields 20 wide the first answers from 17 to 35 and the
        // second from 37 to 55.
        if (x > left && x < left + shieldWidth_)
            return GetText(CountryTagFromIndex(owners[static_cast<std::size_t>(i)]));
    }
    return nullptr;
}
