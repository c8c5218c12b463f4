/*
 * Lets the player choose how a message type is shown, through a page that lists the types and a
 * small window for a single type. Both work on the same shared type records: they save the flags
 * when opened, write a choice into the record at once and put the saved flags back on CANCEL. The
 * flags must therefore be saved before a control can change them. On the page, the entry clicked
 * in the list becomes the selection, which decides what the radio buttons and DEFAULT act on. The
 * page has to be built before it takes events or is drawn.
 */
#include "ui/message_settings.h"

#include <algorithm>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/new_text.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/message_history_list.h"
#include "ui/message_types.h"
#include "ui/widgets/button.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/widget_support.h"

namespace {

constexpr const char* kRadioPicture = "ibb\\btn_radio.bmp";
constexpr std::int32_t kHotkeyOK = 13;
constexpr std::int32_t kHotkeyCancel = 14;
constexpr std::int32_t kHotkeyDefault = 100;

bool IsAnswerKind(const MessageType& type) { return type.boxKind == kMessageBoxAnswer; }

// The text key is the type's key base with "_SETUP" added. The text is returned as a copy, so it
// does not depend on the temporary key.
std::string SetupText(const MessageType& type) { return GetText((std::string(type.keyBase) + "_SETUP").c_str()); }

// The mode-1 button is offered only where a type can be switched off.
void FollowKind(CKVMenuBtn* modeOne, const MessageType& type) {
    if (modeOne == nullptr) return;
    if (IsAnswerKind(type))
        modeOne->Disable();
    else
        modeOne->Enable();
}

CNewRadioButton* MakeModeGroup(CImage* target) {
    auto* group = new CNewRadioButton();
    group->SetTarget(target);
    return group;
}

// The button returned belongs to the group; a pointer kept to it, such as modeOne_, must be
// dropped when the group goes.
CKVMenuBtn* AddMode(CNewRadioButton& group, std::int32_t id, std::int32_t x, std::int32_t y) {
    CKVMenuBtn* button = group.AddButton(GetInterfaceImagePath(kRadioPicture).c_str(), id, x, y);
    button->springsBack = 0;
    return button;
}

// The clicked flag counts only together with an event the button took, so a flag left from an
// earlier event is not acted on.
bool Pressed(CKVGenericButton* button, int answer) { return answer != kEventNotTaken && button->clicked != 0; }

// The order here is the order on the page. Headings and the end row carry 179, which stands for no
// type there, so the kind must be checked before the number is used.
std::vector<MessageSettingsRow> MakeRows() {
    std::vector<MessageSettingsRow> rows;
    auto heading = [&rows](const char* key) { rows.push_back({179, MessageSettingsRow::kHeading, key}); };
    auto types = [&rows](std::int32_t from, std::int32_t to) {
        for (std::int32_t t = from; t <= to; ++t) rows.push_back({t, MessageSettingsRow::kMessage, ""});
    };
    heading("HEADER_MISSIONS_AND_MONARCHS");
    // Type 1 gets no row. Types 157 and 158 stand here and again under religion, so a type can
    // have two entries; FindEntry gives the first.
    for (std::int32_t t : {0, 2, 3, 4, 5, 6, 174, 175, 157, 158, 7, 8}) types(t, t);
    heading("HEADER_ECONOMICAL");
    types(9, 38);
    heading("HEADER_DIPLOMATIC");
    types(39, 121);
    heading("HEADER_BATTLES_AND_MILITARY");
    types(122, 156);
    heading("HEADER_RELIGION");
    types(157, 162);
    heading("HEADER_COLONIZATION_AND_EXPLORATION");
    types(163, 173);
    for (std::int32_t t : {176, 177, 178}) types(t, t);
    rows.push_back({179, MessageSettingsRow::kEnd, ""});
    return rows;
}

}  // namespace

// Null means no icon, which is what a type that is not shown gets; SetMode accepts it.
const char* GetModeIconFile(std::int32_t mode) {
    switch (mode) {
        case kDisplayLog:
            return "options\\msg_log.bmp";
        case kDisplayBox:
            return "options\\msg_box.bmp";
        case kDisplayBoxAndPause:
            return "options\\msg_pause.bmp";
        default:
            return nullptr;
    }
}

// The box kind matters for the log mode alone. Any mode not named here gets the pause label.
const char* GetModeLabelKey(std::int32_t mode, std::int32_t boxKind) {
    switch (mode) {
        case kDisplayNotShown:
            return "DO_NOT_DISPLAY";
        case kDisplayLog:
            return boxKind == kMessageBoxAnswer ? "DISPLAY_TAB" : "DISPLAY_IN_LOG";
        case kDisplayBox:
            return "DISPLAY_IN_BOX";
        default:
            return "DISPLAY_PAUSE";
    }
}

const std::vector<MessageSettingsRow>& GetMessageSettingsRows() {
    // Built on the first call and kept, so the reference handed out stays valid.
    static const std::vector<MessageSettingsRow> rows = MakeRows();
    return rows;
}

// The checks protect the window, whose constructor uses the type's record without testing it. The
// pointer is not kept: the window adds itself to the interface root and later asks for its own
// removal through its event answer.
void OpenMessageProperties(std::int32_t type, Point point) {
    if (GetInterface() == nullptr || GetMessageType(type) == nullptr) return;
    new CMessageProp(type, point);
}

// ------------------------------------------------------------ list entries

CMessageHandEntry::CMessageHandEntry(CFont* entryFont, std::int32_t entryType) : font(entryFont), type(entryType) {
    // An unknown type leaves the entry without lines or icon, and so with height 0.
    if (const MessageType* t = GetMessageType(type)) {
        // Breaks are not merged here, unlike in the log: two in a row leave a blank line.
        CWordWrapper(font, kWrapWidth, false).Wrap(SetupText(*t).c_str(), lines);
        SetMode(GetMessageDisplayMode(*t));
    }
}

CMessageHandEntry::~CMessageHandEntry() = default;

void CMessageHandEntry::SetMode(std::int32_t mode) {
    const char* file = GetModeIconFile(mode);
    // Replaces the former icon, which is freed; a mode without a picture leaves none.
    icon.reset(file != nullptr ? new CSprite(GetInterfaceImagePath(file).c_str()) : nullptr);
}

std::int32_t CMessageHandEntry::GetHeight() {
    const std::int32_t lineHeight = font != nullptr ? font->GetLineHeight() : 0;
    return static_cast<std::int32_t>(lines.size()) * (lineHeight + 1);
}

// Marks itself as chosen but leaves the event untaken, so the list box can still handle the click.
// The mark on the former entry is removed by the page.
int CMessageHandEntry::HandleEvent(CKVEvent* event) {
    if (event != nullptr && event->GetType() == _CKVEVT_MOUSELBUP_) {
        const WidgetInput input = ReadWidgetInput(event);
        if (input.input && IsPointOnEntry(input.x, this, input.y)) chosen = 1;
    }
    return kEventNotTaken;
}

int CMessageHandEntry::Draw(std::int32_t /*pass*/) {
    CImage* image = target != nullptr ? target : CVideo::GetBackBuffer();
    if (font == nullptr || image == nullptr) return 0;
    // Chosen wins over highlighted, so the selected entry keeps its colour under the mouse.
    const std::int32_t index = chosen != 0 ? kColourChosen : highlighted != 0 ? kColourHighlighted : kColourStandard;
    // The icon needs the whole entry to fit above clipBottom, while the text below is cut line by
    // line. A tall entry at the lower edge can thus show its first lines without an icon.
    if (icon && y + GetHeight() <= clipBottom) {
        icon->SetTargetImage(image);
        icon->SetPosition(x, y + 1);
        icon->Draw(0);
    }
    std::int32_t lineY = y;
    for (const std::string& line : lines) {
        if (lineY + font->GetLineHeight() > clipBottom) break;
        font->DrawLeft(line.c_str(), x + 20, lineY, *image, GetInterfaceColour(index));
        lineY += font->GetLineHeight() + 1;
    }
    return 0;
}

// ------------------------------------------------------------ the page

CMessageHandler::CMessageHandler() { SetName("d"); }

CMessageHandler::~CMessageHandler() = default;

CMessageHandler& GetMessageHandler() {
    // One page serves the whole program; Build refills it and CloseSettingsDialog empties it.
    static CMessageHandler handler;
    return handler;
}

void CMessageHandler::Build(CSprite* parent) {
    if (parent == nullptr) return;
    const Point at = parent->GetScreenPosition();
    Build(at.x, at.y, parent->GetFrameWidth(), parent->GetHeight());
}

void CMessageHandler::Build(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
    // The buttons are centred on the quarter marks: with a width of 400, CANCEL at 100, DEFAULT at
    // 200 and OK at 300 from the left edge.
    const std::int32_t q = width / 4;
    CFont* bold = GetFont("14bold.bmp");
    cancel_ = std::make_unique<CKVGenericButton>(GetText("CANCEL"), bold, 0);
    ok_ = std::make_unique<CKVGenericButton>(GetText("OK"), bold, 0);
    default_ = std::make_unique<CKVGenericButton>(GetText("DEFAULT"), bold, 0);
    cancel_->hotkey = kHotkeyCancel;
    ok_->hotkey = kHotkeyOK;
    default_->hotkey = kHotkeyDefault;
    const std::int32_t top = y + height - 48;
    cancel_->SetPosition(x + q - cancel_->GetFrameWidth() / 2, top);
    default_->SetPosition(x + 2 * q - default_->GetFrameWidth() / 2, top);
    ok_->SetPosition(x + 3 * q - ok_->GetFrameWidth() / 2, top);
    default_->ShowPlain();
    // Nothing is selected yet, so there is no type to reset; HandleEvent enables the button once
    // an entry is chosen.
    default_->Disable();

    modes_.reset(MakeModeGroup(CVideo::GetBackBuffer()));
    // The ids are the display modes themselves, as HandleEvent passes the selected id on as the
    // mode. The rows lie at 337, 354, 371 and 388 below the page's top, and the labels in Draw use
    // the same steps.
    for (std::int32_t id = 1; id <= 4; ++id) {
        CKVMenuBtn* button = AddMode(*modes_, id, x + 30, y + 337 + 17 * (id - 1));
        if (id == 1) modeOne_ = button;
    }

    listBox_ = std::make_unique<CNewListBox>(254, 254, 0);
    listBox_->SetPosition(x + 48, y + 60);
    listBox_->SetScrollBarX(x + 48 + 254 + 8);

    // Saves every type, listed on the page or not, because CANCEL restores the same full range.
    // Building the page again makes the current flags the ones to return to.
    for (std::int32_t t = 0; t < kMessageTypeCount; ++t) SaveMessageTypeFlags(*GetMessageType(t));

    background_ = std::make_unique<CSprite>(GetInterfaceImagePath("options\\bg_msg_listbox.bmp").c_str());
    background_->SetPosition(x + 30, y + 50);

    CFont* plain = GetFont("14.bmp");
    for (const MessageSettingsRow& row : GetMessageSettingsRows()) {
        if (row.kind == MessageSettingsRow::kHeading) {
            auto* heading = new CNewListBoxString(bold, GetText(row.heading), 250, GetInterfaceColour(kColourInfo), false);
            heading->target = listBox_->target;
            listBox_->AddTail(heading);
        } else if (row.kind == MessageSettingsRow::kMessage) {
            auto* entry = new CMessageHandEntry(plain, row.type);
            entry->target = listBox_->target;
            // Read after the list box was placed; taken earlier, the entries would be cut at the
            // wrong row.
            entry->clipBottom = listBox_->y + listBox_->height;
            listBox_->AddTail(entry);
        }
    }
    // -1 hides the radio buttons in Draw and makes the first selection count as a change in
    // HandleEvent.
    selectedType_ = -1;
    selected_ = nullptr;
    shown_ = 1;
}

CMessageHandEntry* CMessageHandler::FindEntry(std::int32_t type) const {
    if (!listBox_) return nullptr;
    // The cast passes over the headings, which are entries of another class without a type.
    for (auto* node = listBox_->GetHead(); node != nullptr; node = node->next)
        if (auto* entry = dynamic_cast<CMessageHandEntry*>(node->item); entry != nullptr && entry->type == type)
            return entry;
    return nullptr;
}

// Changes the radio buttons alone; the type's flags stay as they are.
void CMessageHandler::ShowMode(std::int32_t type) {
    if (const MessageType* t = GetMessageType(type)) modes_->SetSelected(GetMessageDisplayMode(*t));
}

// The controls are asked in turn, and the first to take the event ends the call. The list comes
// after the selection is read, so an entry clicked there becomes the selection with the next
// event.
int CMessageHandler::HandleEvent(CKVEvent* event) {
    if (shown_ == 0 || event == nullptr) return kEventNotTaken;
    // The entry the list box last had clicked becomes the selection.
    if (auto* entry = dynamic_cast<CMessageHandEntry*>(listBox_->clicked); entry != nullptr) {
        // An entry sets its own mark but does not clear another's, so the former selection is
        // unmarked here.
        if (selected_ != nullptr && selected_ != entry) selected_->chosen = 0;
        selected_ = entry;
        default_->Enable();
    } else if (selected_ != nullptr) {
        // When a heading or nothing was clicked, the former selection is put back, so that one
        // type stays selected.
        listBox_->clicked = selected_;
    } else {
        default_->Disable();
    }
    // DEFAULT.
    int answer = default_->HandleEvent(event);
    if (answer != kEventNotTaken) {
        if (default_->clicked && selected_ != nullptr) {
            MessageType& type = *GetMessageType(selected_->type);
            // Restored first, since the mode shown by the radio buttons and the icon is worked out
            // from the flags.
            RestoreMessageDefaults(type);
            const std::int32_t mode = GetMessageDisplayMode(type);
            modes_->SetSelected(mode);
            selected_->SetMode(mode);
            FollowKind(modeOne_, type);
        }
        return answer;
    }
    // The mode group.
    answer = selected_ != nullptr ? modes_->HandleEvent(event) : kEventNotTaken;
    if (answer != kEventNotTaken && selected_ != nullptr) {
        MessageType& type = *GetMessageType(selected_->type);
        const std::int32_t mode = modes_->GetSelected();
        selected_->SetMode(mode);
        FollowKind(modeOne_, type);
        // Takes effect at once, before OK; CANCEL undoes it from the saved flags.
        SetMessageDisplayMode(type, mode);
        return kEventTaken;
    }
    // Runs when the selected type differs from the one shown, so the buttons are not set anew on
    // each event.
    if (selected_ != nullptr && selected_->type != selectedType_) {
        selectedType_ = selected_->type;
        ShowMode(selectedType_);
        FollowKind(modeOne_, *GetMessageType(selectedType_));
    }
    // The list.
    answer = listBox_->HandleEvent(event);
    if (answer != kEventNotTaken) return answer;
    // OK.
    answer = ok_->HandleEvent(event);
    if (Pressed(ok_.get(), answer)) {
        // With no type ever selected, neither the radio buttons nor DEFAULT could change a flag,
        // so there is nothing to save.
        if (selectedType_ != -1) {
            ShowMode(selectedType_);
            SaveMessageFlags();
        }
        return kEventRemoveAndDelete;
    }
    if (answer != kEventNotTaken) return answer;
    // CANCEL.
    answer = cancel_->HandleEvent(event);
    if (Pressed(cancel_.get(), answer)) {
        // Takes back the changes to all types since Build, not just those to the one selected.
        for (std::int32_t t = 0; t < kMessageTypeCount; ++t) RestoreSavedMessageFlags(*GetMessageType(t));
        return kEventRemoveAndDelete;
    }
    return answer;
}

int CMessageHandler::Draw(std::int32_t pass) {
    if (shown_ == 0) return 0;
    CImage* back = CVideo::GetBackBuffer();
    if (background_) background_->Draw(pass);
    listBox_->Draw(pass);
    // Title, radio buttons and labels wait for a selection; until then the page shows the list and
    // its three buttons.
    if (selectedType_ != -1 && back != nullptr) {
        const std::int32_t info = GetInterfaceColour(kColourInfo);
        if (CFont* title = GetFont("24bold.bmp"))
            title->DrawCentredShadowed(GetText("MESSAGE_HEADER"), x_ + width_ / 2, y_ + 24, *back, info);
        modes_->Draw(pass);
        const std::int32_t kind = GetMessageType(selectedType_)->boxKind;
        if (CFont* plain = GetFont("14.bmp"))
            for (std::int32_t mode = 1; mode <= 4; ++mode)
                plain->DrawLeftShadowed(GetText(GetModeLabelKey(mode, kind)), x_ + 48, y_ + 337 + 17 * (mode - 1),
                                        *back, info);
    }
    ok_->Draw(pass);
    cancel_->Draw(pass);
    default_->Draw(pass);
    return 0;
}

// modeOne_ and selected_ point into the group and the list, so they are cleared along with them.
// With shown_ at 0, Draw and HandleEvent return before they touch the widgets that are gone.
void CMessageHandler::CloseSettingsDialog() {
    listBox_.reset();
    modes_.reset();
    modeOne_ = nullptr;
    ok_.reset();
    cancel_.reset();
    default_.reset();
    background_.reset();
    selected_ = nullptr;
    shown_ = 0;
}

// --------------------------------------------------------- property dialog

CMessageProp::CMessageProp(std::int32_t type, Point point) : CWindow(&point, 8, false, 300, 155), type_(type) {
    MessageType& record = *GetMessageType(type);
    // Comes before the controls exist, so that CANCEL has the flags as they were when the window
    // opened.
    SaveMessageTypeFlags(record);
    modes_.reset(MakeModeGroup(GetBackground()));
    // An answer type gets no such button and modeOne_ stays null, which Draw later takes as the
    // sign of that kind. The other modes keep their ids and rows.
    if (!IsAnswerKind(record)) modeOne_ = AddMode(*modes_, 1, 16, 56);
    AddMode(*modes_, 2, 16, 73);
    AddMode(*modes_, 3, 16, 90);
    AddMode(*modes_, 4, 16, 107);

    CFont* plain = GetFont("14.bmp");
    const std::int32_t widest = plain != nullptr ? std::max(plain->MeasureText(GetText("DEFAULT")),
                                                            plain->MeasureText(GetText("CANCEL")))
                                                 : 0;
    // A widest text of 40 pixels gives buttons of 72, one of 60 is held to 80, and without a font
    // they are 32 wide.
    const std::int32_t width = std::min(widest + 32, 80);
    cancel_ = std::make_unique<CKVGenericButton>(GetText("CANCEL"), plain, width);
    ok_ = std::make_unique<CKVGenericButton>(GetText("OK"), plain, width);
    default_ = std::make_unique<CKVGenericButton>(GetText("DEFAULT"), plain, width);
    ok_->hotkey = kHotkeyOK;
    cancel_->hotkey = kHotkeyCancel;

    if (CInterface* root = GetInterface()) root->AddWindow(this);
    modes_->SetSelected(GetMessageDisplayMode(record));

    description_ = std::make_unique<CNewListBox>(224, 56, 0);
    description_->SetTarget(GetBackground());
    const std::string text = SetupText(record);
    description_->AddWrappedText(text.c_str(), GetInterfaceColour(kColourInfo));
    // A text of one line sits 7 pixels lower than a longer one, which needs the room.
    description_->SetPosition(38, description_->GetCount() <= 1 ? 34 : 27);
    PlaceButtons(true);
}

CMessageProp::~CMessageProp() = default;

// The same controls live in two coordinate systems: the window's picture, where they are drawn,
// and the screen, where the mouse is tested. Passing true adds the window's position, passing
// false leaves it out and aims the buttons at the picture.
void CMessageProp::PlaceButtons(bool onScreen) {
    const std::int32_t ox = onScreen ? GetX() : 0;
    const std::int32_t oy = onScreen ? GetY() : 0;
    modes_->SetOffset(ox, oy);
    for (auto* node = modes_->GetButtons().GetHead(); node != nullptr; node = node->next) {
        auto* button = static_cast<CKVMenuBtn*>(node->item);
        // Worked out from the stored group position and not from the current one, so repeated
        // calls do not add the offset up.
        button->SetPosition(button->groupX + ox, button->groupY + oy);
    }
    const std::pair<CKVGenericButton*, std::int32_t> places[3] = {
        {default_.get(), 66}, {cancel_.get(), 150}, {ok_.get(), 222}};
    for (const auto& [button, centre] : places) {
        button->SetTargetImage(onScreen ? nullptr : GetBackground());
        // The places are centres: a button 72 wide at centre 66 starts at 30.
        button->SetPosition(ox + centre - button->GetFrameWidth() / 2, oy + 127);
    }
}

int CMessageProp::Draw(std::int32_t pass) {
    CImage* picture = GetBackground();
    if (picture != nullptr) {
        const MessageType& record = *GetMessageType(type_);
        const std::int32_t standard = GetInterfaceColour(kColourStandard);
        if (CFont* bold = GetFont("14bold.bmp"))
            bold->DrawCentred(GetText("MESSAGE_HEADER_PROPERTIES"), 140, 12, *picture, standard);
        if (CFont* plain = GetFont("14.bmp")) {
            if (modeOne_ != nullptr) plain->DrawLeft(GetText("DO_NOT_DISPLAY"), 38, 59, *picture, standard);
            // For an answer type, recognised by the missing first button, the log mode carries its
            // other label.
            plain->DrawLeft(GetText(GetModeLabelKey(kDisplayLog, modeOne_ != nullptr ? 0 : kMessageBoxAnswer)), 38,
                            76, *picture, standard);
            plain->DrawLeft(GetText("DISPLAY_IN_BOX"), 38, 93, *picture, standard);
            plain->DrawLeft(GetText("DISPLAY_PAUSE"), 38, 107, *picture, standard);
        }
        (void)record;
        description_->Draw(pass);
        // Drawing into the picture needs positions counted from its own corner. The screen
        // positions must be put back afterwards, or clicks would be tested in the wrong place.
        PlaceButtons(false);
        modes_->SetOffset(0, 0);
        modes_->Draw(pass);
        for (CKVGenericButton* button : {default_.get(), cancel_.get(), ok_.get()}) button->Draw(pass);
        PlaceButtons(true);
    }
    // Comes last, when texts and buttons are already in the picture.
    return CWindow::Draw(pass);
}

int CMessageProp::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    // Placed anew for each event, so the hit test follows the window's current position.
    PlaceButtons(true);
    MessageType& record = *GetMessageType(type_);
    int answer = modes_->HandleEvent(event);
    if (answer != kEventNotTaken) {
        // Written into the shared record at once, so OK has only to close the window.
        SetMessageDisplayMode(record, modes_->GetSelected());
        return kEventTaken;
    }
    answer = default_->HandleEvent(event);
    if (answer != kEventNotTaken) {
        if (default_->clicked) {
            RestoreMessageDefaults(record);
            modes_->SetSelected(GetMessageDisplayMode(record));
        }
        return kEventTaken;
    }
    answer = ok_->HandleEvent(event);
    // An event can be taken without completing a click; the window then stays open and the answer
    // is passed on.
    if (answer != kEventNotTaken) return ok_->clicked ? kEventRemoveAndDelete : answer;
    answer = cancel_->HandleEvent(event);
    if (answer != kEventNotTaken) {
        if (!cancel_->clicked) return answer;
        RestoreSavedMessageFlags(record);
        return kEventRemoveAndDelete;
    }
    // What no control took goes to the window's own handling.
    return CWindow::HandleEvent(event);
}
