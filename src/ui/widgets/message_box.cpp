/*
 * Paints message texts into window backgrounds and handles the buttons and timer that close them.
 * A plain box sizes itself from its text and is complete once constructed. The larger boxes work
 * in steps: the constructor makes the text boxes, FillTextBoxes spreads a text over them, and
 * Build then needs their line counts to size the window before it paints. Each window enters the
 * interface root's list on construction and leaves it on destruction. Boxes that pause the game
 * share one count, and the local player's pause flag is cleared when that count runs out.
 */
#include "ui/widgets/message_box.h"

#include <algorithm>
#include <cstring>

#include "core/event.h"
#include "core/event_ids.h"
#include "country/country.h"
#include "game/game.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "shell/palette.h"
#include "shell/sprite.h"
#include "ui/console_switches.h"
#include "ui/interface.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "ui/player_info.h"
#include "ui/widgets/button.h"
#include "ui/widgets/colour_list.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/text_buffer.h"
#include "ui/widgets/widget_support.h"

namespace {

// Counted boxes now open, shared by all of them. Each box remembers in counted_ whether it is part
// of this number.
std::int32_t g_pausingWindows = 0;

// A message window enters the interface root's window list when it is made,
// and the list deletes it when it closes; without a root its maker keeps
// it. It leaves the list when it goes.
void JoinWindowList(CWindow* window) {
    if (CInterface* root = GetInterface()) root->AddWindow(window);
}

void LeaveWindowList(CWindow* window) {
    // May run for a window that has already left the list: CloseMessageBoxes removes a box and
    // then deletes it, and the destructor comes here again.
    if (CInterface* root = GetInterface()) root->RemoveWindow(window);
}

struct MessageTextBoxStyle {
    const char* font;
    std::int32_t colour;
};
// Indexed like the text boxes, so the order is bound to the order of the pieces in FillTextBoxes.
constexpr MessageTextBoxStyle kTextBoxStyles[CNiceMsgBoxBase::kTextBoxCount] = {
    {"14.bmp", kColourStandard},   {"20bold.bmp", kColourInfo}, {"14.bmp", kColourStandard},
    {"14bold.bmp", kColourInfo},   {"14.bmp", kColourStandard}, {"14bold.bmp", kColourInfo},
    {"14.bmp", kColourStandard},   {"14.bmp", kColourStandard},
};

std::int32_t TextBoxLineHeight(const CNewListBox& box) {
    return box.font != nullptr ? box.font->GetLineHeight() : 0;
}

// Draws a sprite into a picture at a point, cut to the picture.
void DrawSpriteInto(CSprite& sprite, CImage* picture, std::int32_t x, std::int32_t y) {
    if (picture == nullptr) return;
    sprite.SetTargetImage(picture);
    sprite.SetClipRect(Rect{0, 0, picture->GetWidth(), picture->GetHeight()});
    sprite.SetPosition(x, y);
    sprite.Draw(0);
}


}  // namespace

// -------------------------------------------------------------- CMessageBox

CMessageBox::CMessageBox(const char* text) { Fill(text, nullptr, true, kDefaultTimeout); }

// A null title becomes an empty one, and this form is laid out as wrapped text however short the
// text is.
CMessageBox::CMessageBox(const char* text, const char* title, std::int32_t timeout) {
    Fill(text, title != nullptr ? title : "", false, timeout);
}

CMessageBox::~CMessageBox() { LeaveWindowList(this); }

void CMessageBox::Fill(const char* text, const char* title, bool oneLineForm, std::int32_t timeout) {
    const char* shown = text != nullptr ? text : "";
    text_ = shown;
    CFont* font = GetFont("14.bmp");
    // Used as the number of breaks, not of lines: 0 means that the text stays on one line, and the
    // wrapped form reckons with lines + 1.
    const std::int32_t lines = font != nullptr ? font->CountLines(shown, 300) : 0;
    if (oneLineForm && lines == 0) {
        // Create comes before any drawing, as the text is painted into the background it makes.
        // The extra 64 leaves 32 on each side of the centred text.
        Create(false, nullptr, TextWidth(font, shown) + 64, 64, 16);
        if (font != nullptr && GetBackground() != nullptr)
            font->DrawCentredShadowed(shown, GetWidth() / 2, 16, *GetBackground(), GetInterfaceColour(kColourInfo));
    } else {
        const std::int32_t lineHeight = font != nullptr ? font->GetLineHeight() : 0;
        // With two breaks and a line height of 14 the window is 3 * 14 + 80 = 122 high. Its width
        // of 364 is the wrap width of 300 plus the same 64 as in the one-line form.
        Create(false, nullptr, 364, (lines + 1) * lineHeight + 80, 16);
        CListBox wrapped(16, 0, 300, lines + 2, title != nullptr ? title : "", font, font, nullptr, nullptr, false);
        char prefix[5];
        InterfaceColourCode(kColourInfo, prefix);
        wrapped.AddWrappedText(shown, prefix);
        wrapped.target = GetBackground();
        // The list box is a local used to paint once; the text stays in the background after it is
        // gone.
        wrapped.Draw(0);
    }
    ok_ = std::make_unique<CKVOKButton>();
    ok_->SetTargetImage(GetBackground());
    timer_ = std::make_unique<CPlayerInfoTimer>(timeout);
    // Needs the button and the window size, so it follows both. The window joins the list last,
    // when it is ready for events.
    PlaceOK(false);
    JoinWindowList(this);
}

// The button lives in two coordinate systems: the background's for drawing and the screen's for
// events. In a window of 164 by 64 at (200, 150), a button of 40 by 20 goes to (62, 36) in the
// background and to (262, 186) on the screen.
void CMessageBox::PlaceOK(bool inBackground) {
    const std::int32_t left = GetWidth() / 2 - ok_->GetWidth() / 2;
    const std::int32_t top = GetHeight() - ok_->GetHeight() - 8;
    if (inBackground)
        ok_->SetPosition(left, top);
    else
        ok_->SetPosition(GetX() + left, GetY() + top);
}

int CMessageBox::HandleEvent(CKVEvent* event) {
    // Placed again at each event, since the window may have moved. The box does not delete itself
    // but asks for it through the returned value.
    PlaceOK(false);
    ok_->HandleEvent(event);
    if (ok_->clicked) return kEventRemoveAndDelete;
    if (timer_->HandleEvent(event) == kEventRemoveAndDelete) return kEventRemoveAndDelete;
    return CWindow::HandleEvent(event);
}

int CMessageBox::Draw(std::int32_t pass) {
    PlaceOK(true);
    ok_->Draw(pass);
    // Back to screen coordinates, so that the button is not left at its place in the background.
    PlaceOK(false);
    return CWindow::Draw(pass);
}

// ----------------------------------------------------------- CNiceMsgBoxBase

CNiceMsgBoxBase::CNiceMsgBoxBase(std::int32_t country) : country_(country) {
    for (std::size_t i = 0; i < textBoxes_.size(); ++i) {
        auto box = std::make_unique<CNewListBox>(160, 320, 0);
        box->centred = 1;
        // Font and colour must be in place before FillTextBoxes, because each line takes them over
        // when it is added.
        box->font = GetFont(kTextBoxStyles[i].font);
        box->colour = GetInterfaceColour(kTextBoxStyles[i].colour);
        textBoxes_[i] = std::move(box);
    }
    JoinWindowList(this);
}

CNiceMsgBoxBase::~CNiceMsgBoxBase() { LeaveWindowList(this); }

void CNiceMsgBoxBase::SetCategory(const char* category) {
    // Zeroing the whole array and copying one byte less than its size keeps the text terminated,
    // however long the category is. SetShields builds the banner's file name from it, so it has to
    // be set before Build.
    std::memset(category_, 0, sizeof category_);
    if (category != nullptr) std::strncpy(category_, category, sizeof category_ - 1);
}

// Splits the text at semicolons, piece j going to box j, and ignores what follows the seventh
// piece. An empty piece keeps its place: "A;;B" fills boxes 0 and 2 and leaves box 1 without
// lines.
void CNiceMsgBoxBase::FillTextBoxes(const char* text) {
    const char* p = text != nullptr ? text : "";
    for (std::int32_t j = 0; j < 7; ++j) {
        // A piece is cut to what a box takes; the rest of it is skipped.
        char piece[kMaxPieceLength + 1];
        std::size_t length = 0;
        for (; *p != '\0' && *p != ';'; ++p)
            if (length < kMaxPieceLength) piece[length++] = *p;
        piece[length] = '\0';
        if (j == 3 || j == 5) UpperCaseText(piece);
        CNewListBox& box = GetTextBox(j);
        if (length > 0) box.AddWrappedText(piece, box.colour);
        if (*p != ';') break;
        ++p;
    }
}

void CNiceMsgBoxBase::SetShields(std::int32_t country) {
    // Country 0 stands for no country here: the window gets neither shields nor banners.
    if (country == 0) return;
    CPalette* shieldPalette = GetPalette("palette_shield.bmp");
    auto shieldSprite = [&](const char* path, bool small) {
        auto sprite = std::make_unique<CSprite>(path != nullptr ? path : "gfx\\empty.bmp");
        sprite->SetFrameCount(4);
        sprite->SetFrame(0);
        if (small) sprite->SetZoomShift(1);
        if (sprite->GetImage() != nullptr && shieldPalette != nullptr) sprite->GetImage()->SetPalette(shieldPalette);
        return sprite;
    };
    smallShield_ = shieldSprite(GetSmallShieldPath(country), true);
    shield_ = shieldSprite(GetShieldPicturePath(country), false);
    const std::string bannerFile = std::string("banner\\shield_flarp_") + category_ + ".bmp";
    HoldInterfacePicture(bannerFile.c_str());
    banner_ = std::make_unique<CSprite>(GetInterfaceImagePath(bannerFile.c_str()).c_str());
    if (banner_->GetImage() != nullptr)
        banner_->GetImage()->SetPalette(GetPalette(GetInterfacePalettePath("palette_banner.bmp").c_str()));
    // A banner with its shield on each side: the left pair at a fixed place,
    // the right pair as far from the window's right edge as on the 320-wide
    // box (wider windows, the event window's among them, keep the margin).
    const std::int32_t right = GetWidth() - kWidth;
    DrawSpriteInto(*banner_, GetBackground(), 8, 52);
    DrawSpriteInto(*banner_, GetBackground(), right + 250, 52);
    // Drawn after the banners, so the shields lie on top where the two overlap.
    DrawSpriteInto(*shield_, GetBackground(), 12, 14);
    DrawSpriteInto(*shield_, GetBackground(), right + 254, 14);
}

void CNiceMsgBoxBase::Build() {
    std::unique_ptr<CSprite> title;
    if (!titlePicture_.empty()) title = std::make_unique<CSprite>(titlePicture_.c_str());
    std::int32_t h = 116 + (title ? title->GetHeight() : 0);
    // A box of three lines at a line height of 14 adds 47, and an empty one still adds its gap of
    // 5. The first two boxes add nothing of their own.
    for (std::int32_t i = 2; i < kTextBoxCount; ++i)
        h += TextBoxLineHeight(GetTextBox(i)) * GetTextBox(i).GetCount() + 5;
    Create(false, nullptr, kWidth, h, 16);
    CImage* background = GetBackground();
    // The lines were added before the background existed and still point at the earlier target, so
    // they are redirected before being drawn.
    for (auto& box : textBoxes_) box->SetTarget(background);
    std::int32_t y = 17;
    if (title) {
        DrawSpriteInto(*title, background, kWidth / 2 - title->GetWidth() / 2, 16);
        y = title->GetHeight() + 17;
    }
    // Painted before the texts, which then lie over the pictures.
    SetShields(country_);
    for (auto& box : textBoxes_) {
        box->SetPosition((kWidth - box->width) / 2, y);
        box->Draw(0);
        y += TextBoxLineHeight(*box) * box->GetCount() + 5;
    }
}

// ------------------------------------------------------ CNiceMsgBoxBasePause

CNiceMsgBoxBasePause::CNiceMsgBoxBasePause(std::int32_t country, std::int32_t messageType)
    : CNiceMsgBoxBase(country), messageType_(messageType) {
    // An unknown message type gives null, and such a box does not pause.
    const MessageType* type = ::GetMessageType(messageType);
    // Decided once: the box gives back only the pause it took.
    counted_ = WindowsPauseTheGame() && type != nullptr && type->pause != 0;
    if (counted_) AddPausingWindow();
}

CNiceMsgBoxBasePause::~CNiceMsgBoxBasePause() {
    if (counted_) RemovePausingWindow();
}

void CNiceMsgBoxBasePause::AddPausingWindow() {
    ++g_pausingWindows;
    if (CKVPlayer* player = GetLocalPlayer()) player->SetPausingWindowOpen(true);
}

// The flag is cleared just when the last counted box goes. The count can drop below zero when
// ResetPausingWindows ran while boxes were open: the first of them to close brings 0 to -1, which
// is put back to 0.
void CNiceMsgBoxBasePause::RemovePausingWindow() {
    --g_pausingWindows;
    if (g_pausingWindows > 0) return;
    g_pausingWindows = 0;
    if (CKVPlayer* player = GetLocalPlayer()) player->SetPausingWindowOpen(false);
}

void CNiceMsgBoxBasePause::HoldGamePaused() {
    // A box that already holds the pause does not take a second one, since its destructor gives
    // back one only.
    if (counted_ || !WindowsPauseTheGame()) return;
    counted_ = true;
    AddPausingWindow();
}

std::int32_t CNiceMsgBoxBasePause::GetPausingWindowCount() { return g_pausingWindows; }

// Resets the number alone: the player's flag and the counted_ of open boxes stay as they are.
void CNiceMsgBoxBasePause::ResetPausingWindows() { g_pausingWindows = 0; }

bool CNiceMsgBoxBasePause::WindowsPauseTheGame() {
    const CKVGame* game = GetCurrentGame();
    return game != nullptr && game->HasStarted() && !IsMultiplayerGame() && !IsConsoleSwitchOn(kSwitchHandsOff);
}

// ---------------------------------------------------------- CInterfaceWindow

CInterfaceWindow::CInterfaceWindow(std::int32_t country)
    : CNiceMsgBoxBase(country), buttons_(std::make_unique<CSpriteList>()) {}

CInterfaceWindow::~CInterfaceWindow() = default;

CKVBtn* CInterfaceWindow::AddButton(std::unique_ptr<CKVBtn> button) {
    // The caller gives up ownership, and the pointer returned is for further setup. The button
    // must not be null.
    CKVBtn* added = button.release();
    added->SetTargetImage(GetBackground());
    buttons_->AddTail(added);
    return added;
}

int CInterfaceWindow::HandleEvent(CKVEvent* event) {
    for (auto* node = buttons_->GetHead(); node != nullptr; node = node->next) {
        auto* button = static_cast<CKVBtn*>(node->item);
        // Button places are relative to the window, so events need the window's screen place as
        // offset, while Draw sets it to zero to paint into the background.
        button->SetOffset(GetX(), GetY());
        // Enabled first and then disabled if need be, so the state follows IsButtonDisabled at
        // every event.
        button->Enable();
        if (IsButtonDisabled(button->id)) button->Disable();
        const int answer = button->HandleEvent(event);
        // Tested before the answer, so that a click reaches OnButton whatever the button returned.
        // Nothing after it touches the window's members, as the loop is left at once.
        if (button->clicked) return OnButton(button->id);
        if (answer != kEventNotTaken) return answer;
    }
    return CWindow::HandleEvent(event);
}

int CInterfaceWindow::Draw(std::int32_t pass) {
    for (auto* node = buttons_->GetHead(); node != nullptr; node = node->next) {
        auto* button = static_cast<CKVBtn*>(node->item);
        button->SetOffset(0, 0);
        // Set again at each draw, so a button added before the background was made still paints
        // into the right picture.
        button->SetTargetImage(GetBackground());
        button->Draw(pass);
    }
    return CWindow::Draw(pass);
}

const char* CInterfaceWindow::GetRollOverText(Point point) {
    for (auto* node = buttons_->GetHead(); node != nullptr; node = node->next) {
        auto* button = static_cast<CKVBtn*>(node->item);
        button->SetOffset(GetX(), GetY());
        if (button->HitTest(point.x, point.y)) {
            const char* text = GetButtonRollOverText(button->id);
            return text != nullptr ? text : "";
        }
    }
    return "";
}

std::int32_t CInterfaceWindow::GetButtonsHeight() {
    std::int32_t sum = 0;
    // The gap of 4 follows the last button too: three buttons 20 high give 72, and
    // GetContentHeight makes that 192.
    for (auto* node = buttons_->GetHead(); node != nullptr; node = node->next)
        sum += static_cast<CKVBtn*>(node->item)->GetHeight() + 4;
    return sum;
}

std::int32_t CInterfaceWindow::GetContentHeight() { return GetButtonsHeight() + 120; }

// --------------------------------------------------------- plain boxes by name

void ShowMessageBox(const char* text) {
    // Without an interface root there is no screen to show it on.
    if (GetInterface() != nullptr) new CMessageBox(text);
}

void CloseMessageBoxes() {
    CInterface* root = GetInterface();
    if (root == nullptr) return;
    // The boxes are collected first, because removing them inside ForEach would change the list
    // while it is being walked.
    std::vector<CMessageBox*> boxes;
    root->GetWindows().ForEach([&boxes](CDrawable* window) {
        if (auto* box = dynamic_cast<CMessageBox*>(window)) boxes.push_back(box);
    });
    // A box is deleted only if the root really gave it up.
    for (CMessageBox* box : boxes)
        if (root->RemoveWindow(box)) delete box;
}
