/*
 * Turns the blocks of a buttons file into live buttons and runs them afterwards. The loader picks
 * a class from a block's kind, lets the new button read its own block, then hands it to the set,
 * which owns it under the id it read. A button joins the interface root when it is built and
 * leaves both root and set when it is destroyed, so code that removes one just deletes it. A press
 * goes to the handler, then to the tutorial, and last changes the look of the button and of those
 * it puts up, which are found by id through the set.
 */
#include "ui/widgets/interface_buttons.h"

#include <algorithm>
#include <cstring>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/new_text.h"
#include "core/script_reader.h"
#include "core/text_helpers.h"
#include "frontend/tutorial_player.h"
#include "game/scenario_information.h"
#include "platform/ascii.h"
#include "shell/font.h"
#include "ui/interface.h"
#include "ui/widgets/text_buffer.h"

// The index of a name is its id, so the order must match InterfaceButtonId: BUTTON_OK stands at
// index 10, the value of kButtonOk. A name put in the middle would shift the ids of those after
// it. The spelling is what the buttons file must use, even where it differs from the enum's.
const char* const kInterfaceButtonNames[kInterfaceButtonCount] = {
    "BUTTON_LOCATE_ARMIES", "BUTTON_LOCATE_NAVIES", "BUTTON_LOCATE_CONQUISTADORS", "BUTTON_LOCATE_EXPLORERS",
    "BUTTON_LOCATE_COLONIES", "BUTTON_LOCATE_TP", "BUTTON_ZOOM_IN", "BUTTON_ZOOM_OUT", "BUTTON_SHOW_ALL",
    "BUTTON_SHOW_OWN", "BUTTON_OK", "BUTTON_CANCEL", "BUTTON_SPLIT_ARMY", "BUTTON_CREATE_DETACHMENT",
    "BUTTON_CREATE_UNIT", "BUTTON_REORGANISE_ARMY", "BUTTON_DISBAND_ARMY", "BUTTON_ASSAULT",
    "BUTTON_DETACH_SIEGE", "BUTTON_CREATE_COVER", "BUTTON_MERGE", "BUTTON_UNLOAD_ARMY",
    "BUTTON_EXPAND_FORTRESS", "BUTTON_EXPAND_COLONY", "BUTTON_BUILD_MANUFACTORY", "BUTTON_BUILD_ARMY",
    "BUTTON_BUILD_NAVY", "BUTTON_LAND_TECHNOLOGY", "BUTTON_NAVAL_TECHNOLOGY", "BUTTON_DECLARE_WAR_TEMP_CB",
    "BUTTON_DECLARE_WAR_CB", "BUTTON_DECLARE_WAR_ON_AGAINST", "BUTTON_DECLARE_WAR", "BUTTON_OFFER_PEACE",
    "BUTTON_BAN_FROM_ALLIANCE", "BUTTON_DYNASTIC", "BUTTON_VASSAL", "BUTTON_MILITARY",
    "BUTTON_DISSOLVE_ALLIANCE", "BUTTON_CANCEL_VASSALIZATION", "BUTTON_DIPLOMAT", "BUTTON_MERCHANT",
    "BUTTON_COLONIST", "BUTTON_MISSIONARY", "BUTTON_KILL_NATIVES", "BUTTON_SAVE_GAME", "BUTTON_LOAD_GAME",
    "BUTTON_GAME_MENU", "BUTTON_EXIT_KORDAVA", "BUTTON_INVEST_IN_STABILITY",
    "BUTTON_INVEST_IN_TRADE_EFFICIENCY", "BUTTON_INVEST_IN_PRODUCTION_EFFICIENCY", "BUTTON_REPAY_LOAN",
    "BUTTON_TAKE_BANK_LOAN", "BUTTON_RAISE_WAR_TAXES", "BUTTON_OFFER_LOAN", "BUTTON_GIFT",
    "BUTTON_VIEW_STATISTICS", "BUTTON_MAPMODE_GOODS", "BUTTON_MAPMODE_POLITICAL", "BUTTON_MAPMODE_NORMAL",
    "BUTTON_MAPMODE_CULTURES", "BUTTON_MAPMODE_REVOLTRISK", "BUTTON_CHURCH", "BUTTON_VP", "BUTTON_MISSION",
    "BUTTON_SET_BUDGET", "BUTTON_VIEW_FINANCIAL", "BUTTON_VIEW_LAND", "BUTTON_VIEW_NAVAL",
    "BUTTON_CANCEL_CONSTRUCTION", "BUTTON_QUICK_SAVE", "BUTTON_QUICK_LOAD", "BUTTON_SELECT_ALL",
    "BUTTON_REORGANISE", "BUTTON_VIEW_PROVINCE", "BUTTON_ENTER_PROVINCE", "BUTTON_PLACE_COLONIST",
    "BUTTON_PLACE_TRADER", "BUTTON_VIEW_COUNTRY", "BUTTON_SEND_DIPLOMAT", "BUTTON_ALLOW_TRADE",
    "BUTTON_REFUSE_TRADE", "BUTTON_VIEW_PORT", "BUTTON_SEND_MERCHANT", "BUTTON_VIEW_COT",
    "BUTTON_OFFER_A_LOAN", "BUTTON_BUILD_SHIPYARD", "BUTTON_BUILD_BARRACK", "BUTTON_BUILD_BAILIFF",
    "BUTTON_BUILD_CITYRIGHTS", "BUTTON_BUILD_COURTHOUSE", "BUTTON_VIEW_EYR_PAGE", "BUTTON_PAUSE",
    "BUTTON_PAUSE_ALTERNATE", "BUTTON_BURN_TP", "BUTTON_EDITOR_CITY", "BUTTON_EDITOR_PORT",
    "BUTTON_EDITOR_UNIT", "BUTTON_EDITOR_MANUFACTORY", "BUTTON_EDITOR_TERRAIN", "BUTTON_EDITOR_DELETE",
};

namespace {

constexpr const char* kButtonsFile = "db\\interface\\buttons.txt";
constexpr std::int32_t kInterfaceButtonsOffScreen = -1000;
// Divides the ticks held, so a larger number means a longer wait before the first repeat and
// slower growth after it.
constexpr std::int32_t kHoldTicksPerRepeat = 7;

bool Is(const char* text, const char* word) { return CompareEntryNames(text, word) == 0; }

// "buttons\<file>" of the style.
std::string ButtonPicture(const char* file) {
    char name[kShortStringSize];
    FormatShortString(name, "buttons\\%s", file);
    return GetInterfaceImagePath(name);
}

}  // namespace

std::int32_t GetInterfaceButtonId(const char* name) {
    if (name == nullptr) return -1;
    for (std::int32_t id = 0; id < kInterfaceButtonCount; ++id)
        if (Is(name, kInterfaceButtonNames[id])) return id;
    return -1;
}

// The named keys are tried first, since otherwise "enter" would end up as the code of "e".
std::int32_t InterfaceShortcutKey(const char* value) {
    if (value == nullptr || value[0] == '\0') return -1;
    if (Is(value, "enter")) return 13;
    if (Is(value, "esc")) return 14;
    if (Is(value, "del")) return 7;
    // The second character must be 1 to 9, so "f" alone and "f0" fall through to the code of the
    // letter.
    if (AsciiLower(static_cast<unsigned char>(value[0])) == 'f' && value[1] >= '1' && value[1] <= '9') {
        const std::int32_t number = ScriptTextToInt(value + 1);
        // Accepts one digit, or exactly "10". "f3" gives 256 - 3 = 253 and "f10" gives 246, while
        // "f12" fails here and becomes the code of "f". The fallback keeps the letter case of the
        // value.
        const bool whole = (value[2] == '\0') || (value[1] == '1' && value[2] == '0' && value[3] == '\0');
        if (whole && number >= 1 && number <= 10) return 256 - number;
    }
    return static_cast<unsigned char>(value[0]);
}

// ------------------------------------------------------------- the button

CKVInterfaceBaseBtn::CKVInterfaceBaseBtn(CInterfaceButtonSet* set) : set_(set) {
    hotkey = -1;
    springsBack = 0;
    SetImageFile("gfx\\empty.bmp");
    CKVBtn::SetPosition(kInterfaceButtonsOffScreen, kInterfaceButtonsOffScreen);
    overlay_.SetImageFile("gfx\\empty.bmp");
    overlay_.SetPosition(kInterfaceButtonsOffScreen, kInterfaceButtonsOffScreen);
    // Without a root the button joins no list, and inRoot_ stays false so that the destructor does
    // not try to leave one.
    if (CInterface* root = GetInterface()) {
        root->AddInterfaceButton(this);
        inRoot_ = true;
    }
}

// Clearing the set's entry here keeps the set from holding a pointer to a dead button, whoever
// deletes it. A button that was never stored matches no entry, so dropping one halfway through
// loading works the same way.
CKVInterfaceBaseBtn::~CKVInterfaceBaseBtn() {
    if (set_ != nullptr) set_->Forget(this);
    if (inRoot_)
        if (CInterface* root = GetInterface()) root->RemoveInterfaceButton(this);
}

void CKVInterfaceBaseBtn::SetPosition(std::int32_t x, std::int32_t y) {
    CKVBtn::SetPosition(x, y);
    overlay_.SetPosition(x, y);
}

// Each text is built in a separate buffer before it is copied to its member, so a caller may pass
// the button's own upper_ or lower_ to keep that text, as ReadDefinition does. Null counts as an
// empty text.
void CKVInterfaceBaseBtn::SetTexts(const char* upperText, const char* lowerText) {
    TextBuffer<kTextSize - 1> upper;
    upper.Append(upperText != nullptr ? upperText : "");
    std::memcpy(upper_, upper.c_str(), upper.size() + 1);
    TextBuffer<kTextSize - 1> lower;
    lower.Append(lowerText != nullptr ? lowerText : "");
    std::memcpy(lower_, lower.c_str(), lower.size() + 1);
}

// The stored text stays a template and is filled at each call, so a change of value shows without
// setting the texts again.
std::string CKVInterfaceBaseBtn::FormatUpper() const {
    char text[kStringSize];
    FormatArgsTemplate(text, sizeof text, upper_, {value});
    return text;
}

std::string CKVInterfaceBaseBtn::FormatLower() const {
    char text[kStringSize];
    FormatArgsTemplate(text, sizeof text, lower_, {value});
    return text;
}

void CKVInterfaceBaseBtn::Notify() {
    if (handler != nullptr) handler->OnButton(id);
}

namespace {

// The tutorial player, in a tutorial game only.
CKVTutorial* TutorialPlayer() {
    return IsTutorialScenario() ? dynamic_cast<CKVTutorial*>(GetLocalPlayer()) : nullptr;
}

}  // namespace

void CKVInterfaceBaseBtn::Enable() {
    if (const CKVTutorial* tutorial = TutorialPlayer(); tutorial != nullptr && tutorial->KeepsButtonDisabled(id)) {
        Disable();
        return;
    }
    CKVBtn::Enable();
}

// The handler runs before the state is settled, and id, releases_ and state are used after it, so
// the button must outlive that call. An empty releases_ makes a push button that pops up at once;
// otherwise the button acts as one of a group and stays down.
void CKVInterfaceBaseBtn::OnPressed() {
    Notify();
    if (CKVTutorial* tutorial = TutorialPlayer()) tutorial->lastButton = id;
    if (releases_.empty()) {
        state = 0;
        ShowPlain();
        return;
    }
    // The others are put up directly, without OnPressed, so their handlers hear nothing. Ids with
    // no button loaded are skipped, and so is this button if its own list names it.
    if (set_ != nullptr)
        for (std::int32_t other : releases_)
            if (CKVInterfaceBaseBtn* button = set_->Get(other); button != nullptr && button != this) {
                button->state = 0;
                button->ShowPlain();
            }
    state = 1;
    ShowDown();
}

// The order sets the layers: face, then overlay, then shadow on top. The set has a single shadow
// sprite for its buttons, so it must be moved to this button right before it is drawn.
int CKVInterfaceBaseBtn::Draw(std::int32_t pass) {
    CKVBtn::Draw(pass);
    overlay_.Draw(pass);
    CSprite* shadow = set_ != nullptr ? set_->GetShadow() : nullptr;
    if (disabled && shadow_ && shadow != nullptr && shadow->GetImage() != nullptr) {
        const Point at = GetScreenPosition();
        shadow->SetPosition(at.x, at.y);
        shadow->Draw(pass);
    }
    return 0;
}

// Reads names up to the closing brace, with commas optional. Only ids are kept and they are looked
// up at press time, so a list may name a button declared further down the file. An unknown name is
// reported and skipped without ending the list.
int CKVInterfaceBaseBtn::ReadUpList(ParseContext* context) {
    CLexer& lexer = *context->lexer;
    for (;;) {
        const ScriptToken& next = lexer.PeekToken();
        if (next.type == kTokenEndOfFile) return -1;
        lexer.NextToken();
        const ScriptToken& token = lexer.Current();
        if (token.type == kTokenCloseBrace) return 0;
        if (token.type == kTokenComma) continue;
        const std::int32_t other = GetInterfaceButtonId(token.text);
        if (other < 0) {
            context->value.CopyFrom(token);
            ReportParseError(context, "InterfaceButton : Unknown button in up list");
            continue;
        }
        releases_.push_back(other);
    }
}

// The id is reset first, so a block that gives no valid id leaves -1 and the loader drops the
// button. Keys take effect as they are read, so a block that breaks off leaves the button with
// what came before.
int CKVInterfaceBaseBtn::ReadDefinition(ParseContext* context) {
    id = -1;
    for (;;) {
        const int result = ReadTriple(context);
        if (result == 0) {
            // ReadTriple stops in front of the closing brace, so it is consumed here; left in
            // place, the loader would meet it as a stray one.
            context->lexer->NextToken();
            return 0;
        }
        if (result < 0) return result;
        const char* key = context->key.text;
        const char* value = context->value.text;
        if (Is(key, "id")) {
            id = GetInterfaceButtonId(value);
            if (id < 0) ReportParseError(context, "InterfaceButton : Unknown button id");
        } else if (Is(key, "background")) {
            // A lighted button keeps the single frame from its constructor; a background would
            // divide its face into four.
            if (IgnoresBackground()) continue;
            SetImageFile(ButtonPicture(value).c_str());
            SetFrameCount(4);
            SetFrame(state != 0 ? kFrameDown : kFramePlain);
        } else if (Is(key, "bitmap")) {
            if (HasTextCaption()) {
                BuildPicture(GetText(value), GetFont("14.bmp"), 0);
                overlay_.SetImageFile(ButtonPicture("empty.bmp").c_str());
            } else {
                overlay_.SetImageFile(ButtonPicture(value).c_str());
            }
            // One frame as wide as the new picture: the frame of the empty
            // picture the overlay started with would cut the face to 8 pixels.
            overlay_.SetFrameCount(1);
            const Point at = GetPosition();
            overlay_.SetPosition(at.x, at.y);
        } else if (Is(key, "shortcut")) {
            hotkey = InterfaceShortcutKey(value);
        } else if (Is(key, "upper")) {
            // The other text is passed back unchanged, so "upper" and "lower" may come in either
            // order. An empty value clears the text instead of being looked up as a key.
            SetTexts(value[0] != '\0' ? GetText(value) : "", lower_);
        } else if (Is(key, "lower")) {
            SetTexts(upper_, value[0] != '\0' ? GetText(value) : "");
        } else if (Is(key, "up")) {
            if (context->value.type != kTokenOpenBrace) {
                ReportParseError(context, "InterfaceButton : No Left Curly");
                continue;
            }
            if (ReadUpList(context) < 0) return -1;
        } else if (Is(key, "shadow")) {
            if (Is(value, "yes"))
                shadow_ = 1;
            else if (!Is(value, "no"))
                ReportParseError(context, "InterfaceButton : Illegal Argument");
        } else {
            // The rest of the block stays unread. The loader then takes the next key for a button
            // kind and stops there, unless the unknown key was the last one and only the closing
            // brace is left.
            ReportParseError(context, "InterfaceButton : Unexpected Field");
            return -2;
        }
    }
}

CKVInterfaceLightedButton::CKVInterfaceLightedButton(CInterfaceButtonSet* set) : CKVInterfaceBaseBtn(set) {
    SetFrameCount(1);
    SetFrame(0);
}

// The base class handles the event first and its answer is returned unchanged; the repeats are
// added on timer ticks only. They call Notify directly, so they do not touch the tutorial's
// lastButton.
int CKVInterfaceHoldButton::HandleEvent(CKVEvent* event) {
    const int answer = CKVInterfaceBaseBtn::HandleEvent(event);
    if (event == nullptr || event->GetType() != _CKVEVT_TIMER_TICK_LOOP_) return answer;
    if (state == 0) {
        heldTicks_ = 0;
    } else if (disabled) {
        // A button disabled while held is let go without a call. The next tick finds state 0 and
        // clears the count.
        state = 0;
        ShowDisabled();
    } else {
        ++heldTicks_;
        // The rate grows with the hold: ticks 1 to 6 call nothing, 7 to 13 call once each and 14
        // to 20 twice each, which makes 9 calls by tick 14. The number is fixed before the first
        // call, so a handler that changes the state does not cut the round short.
        for (std::int32_t i = heldTicks_ / kHoldTicksPerRepeat; i > 0; --i) Notify();
    }
    return answer;
}

void SetTexts(const char* upper, CKVInterfaceBaseBtn* button, const char* lower) {
    if (button != nullptr) button->SetTexts(upper, lower);
}

// ---------------------------------------------------------------- the set

CInterfaceButtonSet::~CInterfaceButtonSet() { DeleteInterfaceButtons(*this); }

CKVInterfaceBaseBtn* CInterfaceButtonSet::Get(std::int32_t id) const {
    if (id < 0 || id >= kInterfaceButtonCount) return nullptr;
    return buttons_[static_cast<std::size_t>(id)];
}

// On true the set owns the button; on false the caller still does.
bool CInterfaceButtonSet::Store(CKVInterfaceBaseBtn* button) {
    if (button == nullptr || button->id < 0 || button->id >= kInterfaceButtonCount) return false;
    CKVInterfaceBaseBtn*& entry = buttons_[static_cast<std::size_t>(button->id)];
    // The deleted button's destructor empties this same entry through Forget, so the new pointer
    // must be written after the delete. Storing the same button twice deletes nothing.
    if (entry != nullptr && entry != button) delete entry;
    entry = button;
    return true;
}

// Compares pointers, not ids, because a button's id may be -1 or may have changed since it was
// stored. The whole array is searched, so no second entry for the button survives.
void CInterfaceButtonSet::Forget(const CKVInterfaceBaseBtn* button) {
    for (CKVInterfaceBaseBtn*& entry : buttons_)
        if (entry == button) entry = nullptr;
}

std::int32_t CInterfaceButtonSet::GetCount() const {
    return static_cast<std::int32_t>(
        std::count_if(buttons_.begin(), buttons_.end(), [](const CKVInterfaceBaseBtn* b) { return b != nullptr; }));
}

// Entries are emptied by the buttons' destructors, not here, so the buttons must have been built
// with this set. Empty entries give null, which delete ignores, and a second call finds nothing to
// do.
void DeleteInterfaceButtons(CInterfaceButtonSet& set) {
    for (std::int32_t id = 0; id < kInterfaceButtonCount; ++id) delete set.Get(id);
}

void HideInterfaceButtons(CInterfaceButtonSet& set) {
    for (std::int32_t id = 0; id < kInterfaceButtonCount; ++id)
        if (CKVInterfaceBaseBtn* button = set.Get(id)) button->SetPosition(kInterfaceButtonsOffScreen, kInterfaceButtonsOffScreen);
}

void DisableInterfaceButton(CInterfaceButtonSet& set, std::int32_t id) {
    CKVInterfaceBaseBtn* button = set.Get(id);
    if (button == nullptr) return;
    // The button is put up before Disable, so whatever look Disable gives comes last. One that
    // does not spring back keeps its down state while disabled.
    if (button->springsBack) {
        button->state = 0;
        button->ShowPlain();
    }
    button->Disable();
}

namespace {

// The new button knows the set but is not in it yet; it has already joined the root, if there is
// one. An unknown kind gives null.
std::unique_ptr<CKVInterfaceBaseBtn> MakeButton(const char* kind, CInterfaceButtonSet& set) {
    if (Is(kind, "lighted")) return std::make_unique<CKVInterfaceLightedButton>(&set);
    if (Is(kind, "press")) return std::make_unique<CKVInterfacePressButton>(&set);
    if (Is(kind, "hold")) return std::make_unique<CKVInterfaceHoldButton>(&set);
    if (Is(kind, "generic")) return std::make_unique<CKVInterfaceGenericButton>(&set);
    return nullptr;
}

}  // namespace

// The old buttons go and the shadow is replaced before the file is opened, so a file that cannot
// be opened leaves no buttons but a fresh shadow, or none if its picture did not load.
void LoadInterfaceButtonsFrom(CInterfaceButtonSet& set, const char* path) {
    DeleteInterfaceButtons(set);
    auto shadow = std::make_unique<CSprite>(ButtonPicture("shadow.bmp").c_str());
    set.SetShadow(shadow->GetImage() != nullptr ? std::move(shadow) : nullptr);
    ParseContext context(path, "r");
    if (context.lexer == nullptr || !context.lexer->IsOpen()) return;
    for (;;) {
        const int result = ReadTriple(&context);
        if (result == -1) return;
        if (result == 0) {
            // A stray "}" at the top level.
            context.lexer->NextToken();
            continue;
        }
        if (result == -2) {
            ReportParseError(&context, "Unexpected field");
            return;
        }
        std::unique_ptr<CKVInterfaceBaseBtn> button = MakeButton(context.key.text, set);
        if (button == nullptr) {
            ReportParseError(&context, "Unexpected field");
            return;
        }
        // The button made for this line is destroyed when the loop continues, which takes it out
        // of the root again.
        if (context.value.type != kTokenOpenBrace) {
            ReportParseError(&context, "No Left Curly");
            continue;
        }
        // The result is checked only after storing, so a button whose id was read is kept even if
        // the file ends inside its block or an unknown key breaks it off. Ownership is released
        // only once Store has accepted the button; otherwise it is deleted at the end of the
        // round.
        const int read = button->ReadDefinition(&context);
        // A button whose id names no entry is dropped (reported above).
        if (button->id >= 0 && set.Store(button.get())) button.release();
        if (read == -1) return;
    }
}

void LoadInterfaceButtons(CInterfaceButtonSet& set) { LoadInterfaceButtonsFrom(set, kButtonsFile); }
