/*
 * Runs the panel where a player picks another state religion, moves tolerance sliders and asks to
 * be defender of the faith. Refresh fills lists and sliders from the country, HandleEvent passes
 * an event along a chain of controls until one takes it, and OnHide compares the sliders with the
 * country and requests the difference. The country is not changed here directly: a conversion goes
 * through a confirm dialog, the rest through requests. Refresh has to run before the panel is
 * used, as it builds the choices and the balance group. The scroll offsets tie the layout methods,
 * which place the controls, to Draw, which writes the names.
 */
#include "windows/religion_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/defines.h"
#include "core/event.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "shell/client.h"
#include "shell/font.h"
#include "ui/confirm_dialog.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "windows/panel_pictures.h"
#include "shell/DirectDraw.h"
#include "world/Province.h"
#include "world/map_modes.h"
#include "world/religion.h"
#include "world/religious_relations.h"

namespace {

constexpr std::int32_t kReligionEscapeKey = 14;
constexpr std::int32_t kConfirmReligionKind = 4;
// Parking coordinate for controls that are not shown. They still exist and are still drawn and
// offered events, so their position is what keeps them out of view.
constexpr std::int32_t kOffScreen = -1000;
// Sliders run from -10 to 10, and Refresh clamps the country's tolerances to the same range.
constexpr float kLimit = 10.0F;

// Returns a temporary string, so callers use its c_str() within the same call and do not keep the
// pointer.
std::string ReligionPicture(const char* file) { return GetInterfaceImagePath(file); }

std::int32_t ReligionColour(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }

// The left and top edges count as inside, the right and bottom edges do not: a sprite at x 21 that
// is 10 wide covers 21 to 30. Visibility and the enabled state play no part.
bool OverReligionSprite(CSprite& sprite, std::int32_t x, std::int32_t y) {
    const Point at = sprite.GetPosition();
    return x >= at.x && y >= at.y && x < at.x + sprite.GetWidth() && y < at.y + sprite.GetHeight();
}

// Adds a piece behind the text already in the buffer. The array reference fixes the size, so
// sizeof gives the whole buffer and not that of a pointer.
void Append(char (&buffer)[CReligionWindow::kRollOverSize], const char* piece) {
    const std::size_t used = std::strlen(buffer);
    // At least one character and the terminator must fit; otherwise the piece is dropped and the
    // text stays as it is.
    if (piece == nullptr || used + 1 >= sizeof buffer) return;
    // The piece goes in as an argument of "%s", so a percent sign inside a translated text is not
    // read as a format.
    FormatIntoString(buffer + used, sizeof buffer - used, "%s", piece);
}

// An unknown religion gives an empty name, so callers can format or draw the result without a
// check.
std::string ReligionName(std::int32_t religion) {
    const ReligionRecord* record = GetReligionRecord(religion);
    return record != nullptr ? GetReligionDisplayName(*record) : std::string();
}

void OffScreen(CSprite& sprite) { sprite.SetPosition(kOffScreen, kOffScreen); }

}  // namespace

// Creates the controls once. Their contents depend on the country and come with Refresh, so
// sliders and scroll arrows start off the screen.
CReligionWindow::CReligionWindow(CKVPlayer* owner) : CInformationWindow(ReligionPicture("iw_religion.bmp").c_str(), owner) {
    const std::int32_t count = std::max(GetReligionCount(), 0);
    // One slider per religion, in order, so the index in sliders_ is the religion number.
    // GetSlider, Refresh and OnHide rely on this.
    for (std::int32_t religion = 0; religion < count; ++religion)
        sliders_.push_back(
            std::make_unique<CSlider>(-kLimit, kLimit, 0.0F, 0.1F, "gfx\\empty.bmp", "gfx\\empty.bmp"));
    convert_ = std::make_unique<CKVGenericButton>(GetText("RELWCONVERT"), GetFont("14bold.bmp"), 0);
    close_ = std::make_unique<CKVGenericButton>(GetText("RELWCLOSE"), GetFont("14bold.bmp"), 0);
    close_->hotkey = kReligionEscapeKey;
    choice_ = std::make_unique<CNewRadioButton>();
    defender_ = std::make_unique<CKVGenericButton>(GetText("RELWDOF"), GetFont("14bold.bmp"), 0);
    conversionUp_ = std::make_unique<CKVBtn>(ReligionPicture("ibb\\btn_arrow_up.bmp").c_str(), 0);
    conversionDown_ = std::make_unique<CKVBtn>(ReligionPicture("ibb\\btn_arrow_down.bmp").c_str(), 0);
    toleranceUp_ = std::make_unique<CKVBtn>(ReligionPicture("ibb\\btn_arrow_up.bmp").c_str(), 0);
    toleranceDown_ = std::make_unique<CKVBtn>(ReligionPicture("ibb\\btn_arrow_down.bmp").c_str(), 0);
    conversionBackground_ = std::make_unique<CSprite>(ReligionPicture("iw_religion_bgconversion.bmp").c_str());
    toleranceBackground_ = std::make_unique<CSprite>(ReligionPicture("iw_religion_bgtolerance.bmp").c_str());
    helpDot_ = std::make_unique<CSprite>(ReligionPicture("help_dot.bmp").c_str());
    helpDot_->SetBoxHitTest(true);
    for (auto& slider : sliders_) OffScreen(*slider);
    for (CSprite* arrow : {conversionUp_.get(), conversionDown_.get(), toleranceUp_.get(), toleranceDown_.get()})
        OffScreen(*arrow);
}

CReligionWindow::~CReligionWindow() = default;

// The owning player is itself a country, so the pointer converts without a cast. Without an owner
// the result is null, which is why callers test it.
CKVCountry* CReligionWindow::Country() const { return GetOwner(); }

// Null for a number outside the slider list, such as -1, so a failed religion lookup can be passed
// straight in.
CSlider* CReligionWindow::GetSlider(std::int32_t religion) const {
    return religion >= 0 && religion < static_cast<std::int32_t>(sliders_.size())
               ? sliders_[static_cast<std::size_t>(religion)].get()
               : nullptr;
}

// Sets the controls whose place does not depend on the lists, relative to the window's position.
void CReligionWindow::Place() {
    const Point at = GetPosition();
    helpDot_->SetPosition(at.x + 21, at.y + 106);
    defender_->SetPosition(at.x + (GetWidth() - defender_->GetWidth()) / 2, at.y + 284);
    // The offsets 60 and 168 are the centres of the two bottom buttons: a close button 80 wide
    // starts at 60 - 40 = 20 from the window's left edge.
    close_->SetPosition(at.x + 60 - close_->GetWidth() / 2, at.y + 319);
    convert_->SetPosition(at.x + 168 - convert_->GetWidth() / 2, at.y + 319);
    conversionBackground_->SetPosition(at.x, at.y + 32);
    toleranceBackground_->SetPosition(at.x, at.y + 132);
}

// Places the radio buttons for the current scroll offset. Run it after each change of
// conversionScroll_, or the buttons no longer stand beside the names that Draw writes.
void CReligionWindow::LayOutConversion() {
    const Point at = GetPosition();
    conversionBackground_->SetImageFile(ReligionPicture("iw_religion_bgconversion.bmp").c_str());
    std::int32_t k = 0;
    for (std::int32_t religion : choices_) {
        CKVMenuBtn* button = choice_->GetButton(religion);
        if (button == nullptr) continue;
        // k counts the buttons found, and the offset moves them up. With an offset of 2, the third
        // button gets row 0 at y 34 and the fourth row 1 at y 51, while the first two get rows -2
        // and -1 and are parked.
        const std::int32_t row = k++ - conversionScroll_;
        if (row >= 0 && row < kConversionRows) {
            // The group position and the sprite position are kept equal, so both are set for
            // visible and parked buttons alike.
            button->groupX = at.x + 22;
            button->groupY = at.y + 34 + 17 * row;
        } else {
            button->groupX = kOffScreen;
            button->groupY = kOffScreen;
        }
        button->SetPosition(button->groupX, button->groupY);
    }
}

// Does for the sliders what LayOutConversion does for the radio buttons, with rows 27 apart. The
// country's own tolerance slider is not in toleranceList_ and does not scroll.
void CReligionWindow::LayOutTolerance() {
    const Point at = GetPosition();
    toleranceBackground_->SetImageFile(ReligionPicture("iw_religion_bgtolerance.bmp").c_str());
    for (std::size_t k = 0; k < toleranceList_.size(); ++k) {
        CSlider* slider = GetSlider(toleranceList_[k]);
        if (slider == nullptr) continue;
        const std::int32_t row = static_cast<std::int32_t>(k) - toleranceScroll_;
        if (row >= 0 && row < kToleranceRows)
            slider->SetPosition(at.x + 46, at.y + 147 + 27 * row);
        else
            OffScreen(*slider);
    }
}

// Rebuilds the panel from the country's present state; slider moves not yet sent are overwritten.
// Afterwards conversionCount_ equals the size of choices_ and toleranceCount_ that of
// toleranceList_, which the scrolling and drawing depend on.
void CReligionWindow::Refresh() {
    CKVCountry* country = Country();
    CKVPlayer* player = GetOwner();
    if (country == nullptr || player == nullptr) return;
    // The lists start empty at the country's state religion.
    conversionCount_ = 0;
    toleranceCount_ = 0;
    conversionScroll_ = 0;
    toleranceScroll_ = 0;
    const std::int32_t state = country->GetReligion();
    // The tolerance of the state religion may be stored under another religion's number, so the
    // lookup decides which slider stands for the country's own faith.
    ownTolerance_ = LookupToleranceReligion(state, state);
    // OnHide compares this with the religion at closing to tell whether the sliders still belong
    // to the state religion.
    religionAtRefresh_ = state;
    // The choice, the lists and the balance afresh; the status bar's title and caption.
    choice_ = std::make_unique<CNewRadioButton>();
    choices_.clear();
    toleranceList_.clear();
    // The group holds plain pointers to sliders owned by sliders_. Emptying it first keeps a
    // repeated Refresh from entering the same slider twice.
    balance_.RemoveAll();
    player->SetStatusTitle(country->GetName());
    player->SetStatusInfo(GetText("HEAD_REL"));
    // The picture and the layout.
    ReloadImage();
    Place();
    // The state religion is the first choice.
    const Point at = GetPosition();
    choice_->SetOffset(0, 0);
    choice_->AddButton(ReligionPicture("ibb\\btn_radio.bmp").c_str(), state, at.x + 22, at.y + 34);
    choices_.push_back(state);
    conversionCount_ = 1;
    choice_->SetSelected(state);
    // Its name, and its own tolerance slider first in the balance.
    CFont* plain = GetFont("14.bmp");
    CFont* bold = GetFont("14bold.bmp");
    const std::int32_t standard = ReligionColour("standard");
    if (GetImage() != nullptr && plain != nullptr)
        plain->DrawCentred(GetReligionNameAsSeenBy(state, ownTolerance_).c_str(), GetWidth() / 2, 106, *GetImage(),
                           standard);
    // Clears the positions of an earlier Refresh, since a slider shown then may not be in the new
    // list.
    for (auto& slider : sliders_) OffScreen(*slider);
    if (CSlider* own = GetSlider(ownTolerance_)) {
        // The own slider joins the balance group although it stands outside the scrolled list, so
        // it takes part in the balancing with the others.
        balance_.AddTail(own);
        own->SetPosition(at.x + 46, at.y + 120);
    }
    // The sliders show the tolerances; the allowed conversions and the tolerances shown are listed.
    const std::int32_t count = static_cast<std::int32_t>(sliders_.size());
    const CKVReligion& religion = country->GetReligionState();
    for (std::int32_t i = 0; i < count; ++i) {
        CSlider& slider = *sliders_[static_cast<std::size_t>(i)];
        // Sliders that stay hidden get their value too, because OnHide reads the whole list when
        // it builds the table to send.
        slider.SetValue(std::clamp(religion.GetTolerance(i), -kLimit, kLimit));
        // A religion is offered when it is not the present one, conversion to it is allowed, and
        // it is not a heresy for a country that is a religious leader. It starts parked;
        // LayOutConversion moves it into its row.
        if (!(i == state || (country->IsReligiousLeader() && IsHereticTo(state, i)) || !IsConversionAllowed(state, i))) {
            ++conversionCount_;
            choice_->AddButton(ReligionPicture("ibb\\btn_radio.bmp").c_str(), i, kOffScreen, kOffScreen);
            choices_.push_back(i);
        }
        // The own slider is already in the group. A religion without a tolerance value of its own
        // gets no slider on show; OnHide gives it the value of the religion it shares with.
        if (i == ownTolerance_ || !IsReligionEnabled(i) || !HasToleranceValue(state, i)) continue;
        ++toleranceCount_;
        balance_.AddTail(&slider);
        toleranceList_.push_back(i);
    }
    LayOutConversion();
    LayOutTolerance();
    // The scroll buttons, where a list is longer than its rows.
    if (conversionCount_ > kConversionRows) {
        conversionUp_->SetPosition(at.x + 185, at.y + 32);
        conversionDown_->SetPosition(at.x + 185, at.y + 62);
        // The list starts at its top, so there is nothing to scroll up to. ScrollList sets both
        // states again as events arrive.
        conversionUp_->Disable();
        conversionDown_->Enable();
    } else {
        OffScreen(*conversionUp_);
        OffScreen(*conversionDown_);
    }
    if (toleranceCount_ > kToleranceRows) {
        toleranceUp_->SetPosition(at.x + 185, at.y + 137);
        toleranceDown_->SetPosition(at.x + 185, at.y + 252);
        toleranceUp_->Disable();
        toleranceDown_->Enable();
    } else {
        OffScreen(*toleranceUp_);
        OffScreen(*toleranceDown_);
    }
    // The titles.
    if (GetImage() != nullptr && bold != nullptr) {
        bold->DrawCentred(GetText("RELWSTATE"), GetWidth() / 2, 16, *GetImage(), standard);
        bold->DrawCentred(GetText("RELWTOLERANCE"), GetWidth() / 2, 91, *GetImage(), standard);
    }
    // The religion map mode.
    player->PushMapMode();
    if (HasProvinceArray()) SetMapMode(player->GetIndex(), kReligionMapMode);
    player->RequestMapRefresh();
}

// Enables each button first and then disables it where a condition fails, so no state is left over
// from an earlier event.
void CReligionWindow::JudgeButtons() {
    const CKVCountry* country = Country();
    if (country == nullptr) return;
    convert_->Enable();
    const bool atWar = country->IsAtWarWithAnyone();
    // Converting needs a choice other than the present religion and a country at peace.
    if (choice_->GetSelected() == country->GetReligion() || atWar) convert_->Disable();
    defender_->Enable();
    // The cost is cut to whole money, as in the roll-over description: at a cost of 500.7, a
    // treasury of 500 is enough.
    if (!CanReligionTakeDefender(country->GetReligion()) ||
        country->treasury < std::trunc(GetDefine(DEF_DOF_COST)))
        defender_->Disable();
}

// Prepares the question and opens the dialog. Nothing is converted here; the choice is stored with
// the player and passed to the dialog.
void CReligionWindow::AskConversion() {
    CKVPlayer* player = GetOwner();
    CKVCountry* country = Country();
    if (player == nullptr || country == nullptr) return;
    const std::int32_t current = country->GetReligion();
    const std::int32_t chosen = choice_->GetSelected();
    player->SetChosenReligion(chosen);
    player->SetRollOverTexts("", "");
    const ReligionRecord* a = GetReligionRecord(current);
    const ReligionRecord* b = GetReligionRecord(chosen);
    const std::string currentName = ReligionName(current);
    const std::string chosenName = ReligionName(chosen);
    char question[kConfirmQuestionSize];
    // Within one group the question names just the two religions. Otherwise, or when a record is
    // missing, it also names the allowed religion of the present religion's group.
    if (a != nullptr && b != nullptr && a->group == b->group) {
        FormatArgsTemplate(question, sizeof question, GetText("CONFIRMRELIGIONSUBGROUP"),
                           {currentName.c_str(), chosenName.c_str()});
    } else {
        const std::string allowed = ReligionName(GetAllowedReligionOfGroup(GetReligionDB(), current));
        FormatArgsTemplate(question, sizeof question, GetText("CONFIRMRELIGION"),
                           {currentName.c_str(), chosenName.c_str(), allowed.c_str()});
    }
    SetConfirmQuestion(question);
    player->SetConfirmDialog(std::make_unique<CConfirmDialog>(player, chosen, kConfirmReligionKind));
}

// Handles both lists: the caller passes the list's arrows, offset and lengths, and the flag
// selects the layout to redo. The offset stays between 0 and count - rows, so 7 entries on 4 rows
// allow offsets 0 to 3.
int CReligionWindow::ScrollList(CKVEvent* event, CKVBtn& up, CKVBtn& down, std::int32_t& scroll,
                                std::int32_t count, std::int32_t rows, bool conversion) {
    up.Enable();
    if (scroll <= 0) up.Disable();
    int answer = up.HandleEvent(event);
    if (up.clicked != 0 && scroll > 0) {
        --scroll;
        conversion ? LayOutConversion() : LayOutTolerance();
    }
    // When the up arrow has taken the event, the down arrow neither sees it nor is updated.
    if (answer != kEventNotTaken) return answer;
    down.Enable();
    if (scroll >= count - rows) down.Disable();
    answer = down.HandleEvent(event);
    if (down.clicked != 0 && scroll < count - rows) {
        ++scroll;
        conversion ? LayOutConversion() : LayOutTolerance();
    }
    return answer;
}

// Each control is offered the event only while the ones before it have left it, so the order of
// the blocks is the order of priority.
int CReligionWindow::HandleEvent(CKVEvent* event) {
    CKVCountry* country = Country();
    if (country == nullptr) return CInformationWindow::HandleEvent(event);
    // The choice of religion.
    int a = choice_->HandleEvent(event);
    // The buttons follow the choice and the country's means.
    JudgeButtons();
    // Convert.
    if (a == kEventNotTaken) {
        a = convert_->HandleEvent(event);
        if (convert_->clicked != 0) AskConversion();
    }
    // Ask to be the defender of the faith.
    if (a == kEventNotTaken) {
        a = defender_->HandleEvent(event);
        if (defender_->clicked != 0) country->SendReqDof();
    }
    // Close.
    if (a == kEventNotTaken) {
        a = close_->HandleEvent(event);
        if (close_->clicked != 0) {
            ShowPlayerPanel(GetOwner(), kPanelNone);
            // Leaves at once after the panel is closed, so neither the sliders nor the base window
            // work on it any more. The event is reported as taken even if the button itself did
            // not say so.
            return a != kEventNotTaken ? a : kEventTaken;
        }
    }
    // Scrolling the lists.
    if (a == kEventNotTaken && conversionCount_ > kConversionRows)
        a = ScrollList(event, *conversionUp_, *conversionDown_, conversionScroll_, conversionCount_, kConversionRows,
                       true);
    if (a == kEventNotTaken && toleranceCount_ > kToleranceRows)
        a = ScrollList(event, *toleranceUp_, *toleranceDown_, toleranceScroll_, toleranceCount_, kToleranceRows,
                       false);
    // The sliders.
    for (auto& slider : sliders_) {
        if (a != kEventNotTaken) break;
        a = slider->HandleEvent(event);
    }
    // The sliders are kept in balance.
    balance_.Balance();
    // The base window's own events.
    if (a != kEventNotTaken) return a;
    return CInformationWindow::HandleEvent(event);
}

// Sends the tolerances as one request on closing, not at each slider move, and then gives back the
// map mode.
void CReligionWindow::OnHide() {
    balance_.RemoveAll();
    CKVCountry* country = Country();
    // If the state religion changed while the panel was open, the sliders were filled for the old
    // one, so their values are dropped.
    if (country != nullptr && country->GetReligion() == religionAtRefresh_) {
        const std::int32_t state = country->GetReligion();
        const std::int32_t count = static_cast<std::int32_t>(sliders_.size());
        std::vector<float> table(static_cast<std::size_t>(count), 0.0F);
        for (std::int32_t j = 0; j < count; ++j) table[static_cast<std::size_t>(j)] = GetSlider(j)->GetValue();
        for (std::int32_t j = 0; j < count; ++j) {
            // Religions without a value of their own copy the entry of the religion they share
            // with, so the table is complete. A lookup outside the list leaves the entry at its
            // slider's value.
            if (HasToleranceValue(state, j)) continue;
            const std::int32_t shared = LookupToleranceReligion(state, j);
            if (shared >= 0 && shared < count) table[static_cast<std::size_t>(j)] = table[static_cast<std::size_t>(shared)];
        }
        float moved = 0.0F;
        const CKVReligion& religion = country->GetReligionState();
        for (std::int32_t j = 0; j < count; ++j)
            moved += std::fabs(table[static_cast<std::size_t>(j)] - religion.GetTolerance(j));
        // The limit is on the sum of all differences, not on one slider. Two entries moved by 0.5
        // each give 1.0 and are sent; moves of 0.4 and 0.5 give 0.9 and are not.
        if (moved > 0.99F) country->SendReqChangeTolerance(table.data(), count);
    }
    if (CKVPlayer* player = GetOwner()) player->PopMapMode();
}

// Paints from back to front: each list's background comes before its controls and names, which it
// would otherwise cover.
int CReligionWindow::Draw(std::int32_t pass) {
    CSprite::Draw(pass);
    convert_->Draw(pass);
    defender_->Draw(pass);
    conversionBackground_->Draw(pass);
    choice_->Draw(pass);
    // Without a target image of its own, the window writes its texts to the back buffer.
    CImage* target = GetTargetImage() != nullptr ? GetTargetImage() : CVideo::GetBackBuffer();
    CFont* plain = GetFont("14.bmp");
    const std::int32_t standard = ReligionColour("standard");
    const Point at = GetPosition();
    const Point conversion = conversionBackground_->GetPosition();
    if (target != nullptr && plain != nullptr) {
        for (std::int32_t row = 0; row < kConversionRows; ++row) {
            // Uses the same offset as LayOutConversion: with an offset of 2, row 0 shows
            // choices_[2], whose button stands on that row.
            const std::size_t k = static_cast<std::size_t>(conversionScroll_ + row);
            if (k >= choices_.size()) break;
            plain->DrawLeft(ReligionName(choices_[k]).c_str(), at.x + 40, conversion.y + 1 + 17 * row, *target,
                            standard);
        }
    }
    if (conversionCount_ > kConversionRows) {
        conversionUp_->Draw(pass);
        conversionDown_->Draw(pass);
    }
    close_->Draw(pass);
    toleranceBackground_->Draw(pass);
    const Point tolerance = toleranceBackground_->GetPosition();
    // With no country, -1 stands for the state religion.
    const std::int32_t state = Country() != nullptr ? Country()->GetReligion() : -1;
    if (target != nullptr && plain != nullptr) {
        for (std::int32_t row = 0; row < kToleranceRows; ++row) {
            const std::size_t k = static_cast<std::size_t>(toleranceScroll_ + row);
            if (k >= toleranceList_.size()) break;
            // The name stands 14 pixels above its slider: the background lies at 132 and the text
            // 1 below it, while the slider starts at 147.
            plain->DrawCentred(GetReligionNameAsSeenBy(state, toleranceList_[k]).c_str(), at.x + GetWidth() / 2,
                               tolerance.y + 1 + 27 * row, *target, standard);
        }
    }
    for (auto& slider : sliders_) slider->Draw(pass);
    if (toleranceCount_ > kToleranceRows) {
        toleranceUp_->Draw(pass);
        toleranceDown_->Draw(pass);
    }
    helpDot_->Draw(pass);
    return 0;
}

// Answers for the help dot and the defender button, null elsewhere. The text lives in the member
// buffer, so the next call overwrites it.
const char* CReligionWindow::RollOverText(std::int32_t x, std::int32_t y) {
    text_[0] = '\0';
    if (OverReligionSprite(*helpDot_, x, y)) {
        const CKVClient* client = GetLocalClient();
        const CList<std::int32_t>* flags = client != nullptr ? &client->GetEventFlags() : nullptr;
        if (flags == nullptr || flags->GetCount() == 0) {
            // A missing client and an empty flag list give the same answer, the heading with the
            // word for none.
            FormatArgsTemplate(text_, sizeof text_, GetText("RELWGLOBALFLAGS"), {GetText("NONE")});
            return text_;
        }
        FormatArgsTemplate(text_, sizeof text_, GetText("RELWGLOBALFLAGS"), {""});
        char key[kShortStringSize];
        for (auto* node = flags->GetHead(); node != nullptr; node = node->next) {
            // Each flag number makes its own text key: flag 3 looks up "RELWFLAG_3".
            FormatArgsTemplate(key, sizeof key, "RELWFLAG_%d", {node->item});
            Append(text_, GetText(key));
        }
        return text_;
    }
    // Tests position alone, so the list of holders also appears while the button is disabled.
    if (OverReligionSprite(*defender_, x, y)) {
        FormatArgsTemplate(text_, sizeof text_, GetText("RELWROLL_DOFTITLE"), {});
        char line[1024];
        const std::int32_t count = GetReligionCount();
        for (std::int32_t religion = 0; religion < count; ++religion) {
            const ReligionRecord* record = GetReligionRecord(religion);
            // Lists enabled religions that can have a defender and head their subgroup, leaving
            // out the other members of a subgroup.
            if (record == nullptr || !IsReligionEnabled(religion) || !record->defender || !record->subgroupHead)
                continue;
            // Country number 0 means that nobody holds the title, which then shows as the word for
            // none.
            const CKVCountry* holder =
                record->defenderCountry != 0 ? GetCountryByIndex(record->defenderCountry) : nullptr;
            FormatArgsTemplate(line, sizeof line, GetText("RELWROLL_DOF"),
                               {GetReligionDisplayName(*record).c_str(),
                                holder != nullptr ? holder->GetName() : GetText("NONE")});
            Append(text_, line);
        }
        return text_;
    }
    return nullptr;
}

const char* CReligionWindow::RollOverDescription(std::int32_t x, std::int32_t y) {
    if (!OverReligionSprite(*defender_, x, y)) return nullptr;
    // Shows the cost cut to a whole number, the same figure JudgeButtons compares with the
    // treasury.
    FormatArgsTemplate(description_, sizeof description_, GetText("RELW_DOF_DESC"),
                       {static_cast<int>(std::trunc(GetDefine(DEF_DOF_COST)))});
    return description_;
}
