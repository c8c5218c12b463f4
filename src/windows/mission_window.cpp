/*
 * Lets the player browse missions under way and on offer, read one's details beside the window and
 * accept an offer. Refresh clears the details and rebuilds both lists, and it has to run before
 * events or drawing find any list. A click in a list goes through Selected to ShowMissionDetails,
 * which copies the figures that Draw prints and sets the shown id that opens the details part of
 * HandleEvent. The selection kept in the lists decides through JudgeAccept whether Accept can be
 * pressed. Accept's pressed state doubles as a signal to OnHide, which otherwise rolls for
 * replacing the offers.
 */
#include "windows/mission_window.h"

#include "core/event.h"
#include "core/new_text.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "game/mission.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/shell_text.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "ui/widgets/list_box.h"

namespace {

constexpr std::int32_t kMissionWindowEscapeHotkey = 14;
constexpr std::int32_t kEnterHotkey = 13;

std::int32_t MissionWindowColour(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }

// Reads the click mark and clears it in one go, so that one click is acted on once. Left set, it
// would fire again at the next event.
bool MissionWindowTakeClick(CKVBtn& button) {
    const bool clicked = button.clicked != 0;
    button.clicked = 0;
    return clicked;
}

// The mission of the list's selected line; null without one or when it
// is gone.
CKVMission* Selected(const CNewListBox* list) {
    if (list == nullptr || list->clicked == nullptr) return nullptr;
    // The list line holds only an id, so the mission is looked up at each use, and callers must be
    // ready for null.
    return ResolveMission(list->clicked->GetID());
}

// Common setup for the two mission lists; the details' lists are built separately because they
// hold wrapped text instead of selectable lines.
std::unique_ptr<CNewListBox> MakeList(std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y) {
    auto list = std::make_unique<CNewListBox>(width, height, 0);
    list->font = GetFont("14.bmp");
    list->colour = MissionWindowColour("standard");
    // The selection has to outlast the mouse release: JudgeAccept and the Accept branch read it
    // during later events.
    list->clearClickOnUp = 0;
    list->SetTarget(CVideo::GetBackBuffer());
    list->SetPosition(x, y);
    return list;
}

}  // namespace

CMissionWindow::CMissionWindow(CKVPlayer* owner)
    : CInformationWindow(GetInterfaceImagePath("iw_missionlist.bmp").c_str(), owner) {
    close_ = std::make_unique<CKVGenericButton>(GetText("MWCLOSE"), GetFont("14.bmp"), 0);
    close_->hotkey = kMissionWindowEscapeHotkey;
    accept_ = std::make_unique<CKVGenericButton>(GetText("MWACCEPT"), GetFont("14.bmp"), 0);
    accept_->hotkey = kEnterHotkey;
    // Accept's state is put back by hand, in Refresh and after an acceptance, because OnHide must
    // still find it at 1 while the panel is being hidden.
    accept_->springsBack = 0;
    back_ = std::make_unique<CKVBackButton>();
}

CMissionWindow::~CMissionWindow() = default;

// Looks the mission up anew at each call, so the result can turn null while the shown id is still
// set.
CKVMission* CMissionWindow::GetShownMission() const { return shown_ == kNullID ? nullptr : ResolveMission(shown_); }

// Works only with an owner, and that check also covers Rebuild, which uses the player without
// testing it.
void CMissionWindow::Refresh() {
    CKVPlayer* player = GetOwner();
    if (player == nullptr) return;
    // The status bar's title; no details shown.
    player->SetStatusTitle(GetText("HEAD_MIS"));
    player->SetStatusInfo("");
    ShowMissionDetails(nullptr);
    // Accept up, Back placed, the lists rebuilt.
    accept_->state = 0;
    accept_->ShowPlain();
    const Point at = GetPosition();
    // Centres Back on x + 112: a button 80 wide starts at x + 72.
    back_->SetPosition(at.x + 112 - back_->GetWidth() / 2, at.y + 319);
    Rebuild();
}

// Makes both list objects new, so old selections and entry pointers are gone afterwards. A player
// without an offer list simply gets an empty lower list.
void CMissionWindow::Rebuild() {
    CKVPlayer* player = GetOwner();
    const Point at = GetPosition();
    const CFont* font = GetFont("14.bmp");
    // The upper list is four text lines high. At 14 pixels a line that is 56, so it runs from y +
    // 42 to y + 98 and ends above the second heading, drawn at y + 106.
    const std::int32_t line = font != nullptr ? font->GetLineHeight() : 14;
    // The current and the available missions' lists.
    current_ = MakeList(128, 4 * line, at.x + 32, at.y + 42);
    available_ = MakeList(128, 157, at.x + 32, at.y + 136);
    // Missions on offer are available.
    if (player->missionlist != nullptr)
        for (auto* node = player->missionlist->GetHead(); node != nullptr; node = node->next) {
            // Nodes marked deleted stay linked in the list, so each walk has to step over them.
            if (node->deleted) continue;
            const CKVMission* mission = ResolveMission(node->item);
            if (mission != nullptr && mission->GetState() == 0)
                available_->AddSelectableEntry(mission->GetID(), mission->GetTitle(), true);
        }
    // Every slot is walked: a mission may hold a later slot while an
    // earlier one is free.
    for (const CKVID& slot : player->missions) {
        if (slot == kNullID) continue;
        if (const CKVMission* mission = ResolveMission(slot))
            current_->AddSelectableEntry(mission->GetID(), mission->GetTitle(), true);
    }
}

// Rolls separately for each mission still on offer, so one hide may send no event, one or several.
// Nothing is changed here directly; only the mission's kind is sent. An Accept state of 1 means
// that an acceptance is causing this hide, and then no roll is made.
void CMissionWindow::OnHide() {
    CKVPlayer* player = GetOwner();
    if (player == nullptr || accept_->state == 1 || player->missionlist == nullptr) return;
    // The player's own choice: the local generator, so that every machine
    // keeps the one game generator.
    for (auto* node = player->missionlist->GetHead(); node != nullptr; node = node->next) {
        if (node->deleted) continue;
        const CKVMission* mission = ResolveMission(node->item);
        if (mission == nullptr || mission->GetState() != 0) continue;
        // With draws from 0 to 99, the values 0 to 6 pass and 7 fails, which gives 7 in 100.
        if (LocalRandomBelow(100) < kReplaceChance) player->SendMissionTypeEvent(mission->kind);
    }
}

// Clears whatever was shown before filling in anything, so passing null is the way to close the
// details. The rewards and the finish date are copied into members here and are not updated while
// the details stay open.
void CMissionWindow::ShowMissionDetails(const CKVMission* mission) {
    CKVPlayer* player = GetOwner();
    CSprite* extra = player != nullptr ? player->GetExtraPanel() : nullptr;
    // The side picture reset; no details shown.
    if (extra != nullptr) {
        extra->SetImageFile(GetInterfaceImagePath("iw_extra.bmp").c_str());
        extra->SetFrameCount(1);  // the whole panel, not the frame of the picture before
    }
    description_.reset();
    title_.reset();
    shown_ = kNullID;
    // Without a mission the side picture is parked off the screen.
    if (mission == nullptr) {
        // Places the picture wholly above and left of the screen: one 224 wide goes to x = -234,
        // so its right edge lies at -10.
        if (extra != nullptr) extra->SetPosition(-10 - extra->GetWidth(), -10 - extra->GetHeight());
        return;
    }
    // Its rewards, penalties and deadline (five years when none is set), beside the window.
    shown_ = mission->GetID();
    success_ = mission->vpvalue;
    failure_ = mission->penvalue;
    finish_ = mission->deadline;
    if (!mission->IsDeadlineSet()) {
        // Counted from the day the details are opened; the date does not move on while they stay
        // open.
        finish_ = GetCurrentDate();
        AddMonthsToDate(finish_, 60);
    }
    const Point at = GetPosition();
    // Without a side picture the window's own width stands in. The text boxes leave 24 pixels on
    // both sides, so a width of 224 gives boxes of 176.
    const std::int32_t extraWidth = extra != nullptr ? extra->GetWidth() : GetWidth();
    const Point corner{at.x + GetWidth(), at.y};
    if (extra != nullptr) extra->SetPosition(corner.x, corner.y);
    // Its description and title.
    description_ = std::make_unique<CNewListBox>(extraWidth - 48, 192, 0);
    description_->font = GetFont("14.bmp");
    description_->SetTarget(CVideo::GetBackBuffer());
    // The title box covers y + 22 to y + 82 and this one y + 110 to y + 302, so they do not
    // overlap.
    description_->SetPosition(corner.x + 24, corner.y + 110);
    description_->AddWrappedText(mission->GetDescription(), MissionWindowColour("standard"));
    title_ = std::make_unique<CNewListBox>(extraWidth - 48, 60, 0);
    title_->font = GetFont("24bold.bmp");
    title_->SetTarget(CVideo::GetBackBuffer());
    title_->SetPosition(corner.x + 24, corner.y + 22);
    title_->AddWrappedText(mission->GetTitle(), MissionWindowColour("info"));
    PlaceDetails();
}

// Puts Close at the lower left and Accept at the lower right of the details, measured from the
// side picture's present position. It runs before events and before drawing, so the buttons follow
// when that picture or the window moves.
void CMissionWindow::PlaceDetails() {
    CKVPlayer* player = GetOwner();
    const CSprite* extra = player != nullptr ? player->GetExtraPanel() : nullptr;
    const Point corner = extra != nullptr ? extra->GetPosition() : Point{GetPosition().x + GetWidth(), GetPosition().y};
    close_->SetPosition(corner.x, corner.y + GetHeight() - close_->GetHeight());
    accept_->SetPosition(corner.x + GetWidth() - accept_->GetFrameWidth(), corner.y + GetHeight() - accept_->GetHeight());
}

// Accept needs a free active slot, a selected offer and no selection among the current missions.
// With three missions active it stays disabled whatever is selected.
void CMissionWindow::JudgeAccept() {
    const CKVPlayer* player = GetOwner();
    const bool blocked = player == nullptr || player->activemissions >= kActiveSlots || available_ == nullptr ||
                         available_->clicked == nullptr || (current_ != nullptr && current_->clicked != nullptr);
    if (blocked) {
        accept_->Disable();
    } else if (accept_->disabled != 0) {
        accept_->Enable();
    }
}

// Offers the event to Back, then the details, then the lists, then the base window, and stops at
// the first that answers. The details take part only while a mission is shown.
int CMissionWindow::HandleEvent(CKVEvent* event) {
    CKVPlayer* player = GetOwner();
    // The lists do not exist until the first Refresh. Rebuild makes both together, so testing one
    // is enough for the code below.
    if (event == nullptr || player == nullptr || current_ == nullptr) return CInformationWindow::HandleEvent(event);
    // Back.
    int answer = back_->HandleEvent(event);
    if (MissionWindowTakeClick(*back_)) {
        ShowPlayerPanel(player, kPanelNone);
        return kEventTaken;
    }
    if (answer != 0) return answer;
    if (shown_ != kNullID) {
        // The details: their lists and Close.
        PlaceDetails();
        if (description_ != nullptr) answer = description_->HandleEvent(event);
        if (answer == 0 && title_ != nullptr) answer = title_->HandleEvent(event);
        if (answer == 0) answer = close_->HandleEvent(event);
        if (MissionWindowTakeClick(*close_)) {
            // Showing the same panel again closes the details by way of a hide, so closing them
            // also rolls for the offers.
            ShowPlayerPanel(player, kPanel);
            return kEventTaken;
        }
        // Accept the mission selected.
        JudgeAccept();
        // Accept has just been judged against the present selection, so the button handles this
        // event in its up-to-date state.
        if (answer == 0) answer = accept_->HandleEvent(event);
        if (MissionWindowTakeClick(*accept_)) {
            // If the mission has gone since it was selected, nothing is sent, but the panel is
            // still shown again.
            if (const CKVMission* mission = Selected(available_.get())) SendMissionActivated(mission->GetID(), *player);
            available_->clicked = nullptr;
            // Accept stays down through the hide: no replacement is rolled.
            accept_->state = 1;
            ShowPlayerPanel(player, kPanel);
            // Must come after the panel call: left at 1, the state would make the next hide skip
            // its rolls too.
            accept_->state = 0;
            accept_->ShowPlain();
            return kEventTaken;
        }
        if (answer != 0) return answer;
    }
    // The lists: a click shows the mission and clears the other list's selection.
    CNewListBox* lists[2] = {current_.get(), available_.get()};
    for (std::int32_t k = 0; k < 2; ++k) {
        CNewListBox* list = lists[k];
        // Remembered so that a click on the line already selected does not count as a new choice
        // and rebuild the details.
        CNewListBoxEntry* before = list->clicked;
        answer = list->HandleEvent(event);
        if (answer == kEventTaken && list->clicked != nullptr && list->clicked != before) {
            if (const CKVMission* mission = Selected(list)) ShowMissionDetails(mission);
            // With k = 0 this is the available list, with k = 1 the current one. JudgeAccept
            // relies on it, since a selection left among the current missions would block Accept.
            lists[1 - k]->clicked = nullptr;
            return kEventTaken;
        }
        if (answer != 0) return answer;
    }
    // The base window's own events.
    return CInformationWindow::HandleEvent(event);
}

int CMissionWindow::Draw(std::int32_t pass) {
    CSprite::Draw(pass);
    back_->Draw(pass);
    CImage* screen = CVideo::GetBackBuffer();
    CFont* font = GetFont("14.bmp");
    const Point at = GetPosition();
    // Both tests are needed: the id may still be set when the mission itself no longer exists, and
    // then the details are left undrawn.
    if (shown_ != kNullID && GetShownMission() != nullptr) {
        CKVPlayer* player = GetOwner();
        const CSprite* extra = player != nullptr ? player->GetExtraPanel() : nullptr;
        const Point corner = extra != nullptr ? extra->GetPosition() : Point{at.x + GetWidth(), at.y};
        if (title_ != nullptr) title_->Draw(pass);
        if (description_ != nullptr) description_->Draw(pass);
        PlaceDetails();
        close_->Draw(pass);
        accept_->Draw(pass);
        if (font != nullptr && screen != nullptr) {
            const std::int32_t line = font->GetLineHeight();
            const std::int32_t middle = corner.x + GetWidth() / 2;
            // The three lines are counted up from the bottom edge: with a line height of 14 they
            // stand 70, 56 and 42 pixels above it.
            const std::int32_t bottom = corner.y + GetHeight();
            char date[kShortStringSize];
            char text[512];
            FormatIntoString(text, sizeof text, "%s%s", GetText("MWFINISHED"), FormatDate(date, finish_));
            font->DrawCentred(text, middle, bottom - 5 * line, *screen, MissionWindowColour("info"));
            FormatIntoString(text, sizeof text, "%s%d", GetText("MWVPSUCCESS"), static_cast<int>(success_));
            font->DrawCentred(text, middle, bottom - 4 * line, *screen, MissionWindowColour("info"));
            FormatIntoString(text, sizeof text, "%s%d", GetText("MWVPFAILURE"), static_cast<int>(failure_));
            font->DrawCentred(text, middle, bottom - 3 * line, *screen, MissionWindowColour("info"));
        }
    }
    if (current_ != nullptr) current_->Draw(pass);
    if (available_ != nullptr) available_->Draw(pass);
    if (font != nullptr && screen != nullptr) {
        // The headings are centred over the lists, which start at x + 32 and are 128 wide: 32 + 64
        // = 96.
        font->DrawCentred(GetText("MWCURRENT"), at.x + 96, at.y + 15, *screen, MissionWindowColour("info"));
        font->DrawCentred(GetText("MWAVAILABLE"), at.x + 96, at.y + 106, *screen, MissionWindowColour("info"));
    }
    return 0;
}
