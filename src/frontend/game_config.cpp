/*
 * Runs the options dialog: a list of five rows (speed, fog of war, autosave and two volumes),
 * where the selected row also shows its own control, a radio group or a slider. The constructor
 * copies the config record into members, and each row writes its control's value to one of those
 * copies after an event; the record itself changes only in Accept. The volumes do not wait for
 * that: HandleEvent applies them as the sliders stand, so Cancel has to put the record's volumes
 * back. Events are offered to the list first, then to OK, Cancel and the message button, but an
 * open message page takes over both events and drawing.
 */
#include "frontend/game_config.h"

#include <cstdio>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/new_text.h"
#include "core/timer.h"
#include "frontend/config_record.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/song.h"
#include "shell/sound.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/message_settings.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/widget_support.h"
#include "world/incognita.h"

namespace {

constexpr const char* kGameConfigRadioPicture = "ibb\\btn_radio.bmp";
constexpr std::int32_t kHotkeyEnter = 13;
constexpr std::int32_t kGameConfigHotkeyEscape = 14;
// Measured from the row's x: DrawRow right-aligns the value to this point, so values of different
// length end at the same edge.
constexpr std::int32_t kGameConfigValueColumn = 228;

// Asked for anew at each call instead of being kept; the drawing code below tests it for null
// before use.
CImage* Back() { return CVideo::GetBackBuffer(); }

// "<base><first>" to "<base><first + count - 1>".
std::vector<std::string> NumberedKeys(const char* base, std::int32_t first, std::int32_t count) {
    // ("FEOPT_AUTOSAVE", 1, 5) gives FEOPT_AUTOSAVE1 to FEOPT_AUTOSAVE5. The position in the
    // vector still counts from 0, whatever `first` is.
    std::vector<std::string> keys;
    for (std::int32_t i = 0; i < count; ++i) keys.push_back(base + std::to_string(first + i));
    return keys;
}

// True only when the button took the event and has its clicked flag set. Timer ticks are left out,
// so a flag found set during a tick does not run the button's action.
bool Clicked(const CKVBtn& button, int answer, CKVEvent* event) {
    return answer != kEventNotTaken && button.clicked != 0 && event->GetType() != _CKVEVT_TIMER_TICK_LOOP_;
}

// Speed, fog of war and autosave are the session's: while a game is shown
// in a session of more than one player nobody changes them here.
bool ChoicesLocked() { return !GetGameServices().frontEndPageActive() && !IsSoloGame(); }

}  // namespace

// Either device may be missing; its volume is then skipped and the other is still set.
void ApplyVolumes(std::int32_t sfxVolume, std::int32_t musicVolume) {
    if (CSound* sound = GetSoundDevice()) sound->SetMasterVolume(sfxVolume);
    if (CSong* music = GetMusicPlayer()) SetMusicVolume(musicVolume, music);
}

// ------------------------------------------------------------------ entries

CConfigEntry::CConfigEntry(CFont* font, const char* labelKey, std::int32_t* copy)
    : font_(font), label_(::GetText(labelKey)), target_(copy) {}

std::int32_t CConfigEntry::GetHeight() { return font_ != nullptr ? font_->GetLineHeight() : 14; }

std::int32_t CConfigEntry::GetWidth() { return font_ != nullptr ? font_->MeasureText(label_.c_str()) : 0; }

// The area follows the label's width plus 20 pixels, not the value column, and its edges count as
// inside.
bool CConfigEntry::HitTest(std::int32_t px, std::int32_t py) {
    return x <= px && px <= x + GetWidth() + 20 && y <= py && py <= y + GetHeight();
}

// Draws the label in the row's state colour and the value at the right. Being selected outranks
// being highlighted. Without the row's own font nothing is drawn; without the value's font only
// the value is left out.
void CConfigEntry::DrawRow(const char* valueText) {
    CImage* back = target != nullptr ? target : Back();
    if (font_ == nullptr || back == nullptr) return;
    const std::int32_t colour = selected != 0      ? GetInterfaceColour(kColourChosen)
                                : highlighted != 0 ? GetInterfaceColour(kColourHighlighted)
                                                   : GetInterfaceColour(kColourStandard);
    font_->DrawLeftShadowed(label_.c_str(), x, y, *back, colour);
    if (CFont* plain = GetFont("14.bmp"))
        plain->DrawRightShadowed(valueText, x + kGameConfigValueColumn, y, *back, GetInterfaceColour(kColourInfo));
}

// A choice's value is its index in valueKeys, which is also its button's id. The buttons stand 17
// pixels apart, so eight choices run from windowY + 242 to windowY + 361. The size must be taken
// before the move empties the parameter, and members are initialised in the order the class
// declares them, not the order written here.
CConfigBtnEntry::CConfigBtnEntry(CFont* font, const char* labelKey, std::int32_t* copy,
                                 std::vector<std::string> valueKeys, std::int32_t windowX, std::int32_t windowY)
    : CConfigEntry(font, labelKey, copy), count_(static_cast<std::int32_t>(valueKeys.size())),
      valueKeys_(std::move(valueKeys)) {
    group_ = std::make_unique<CNewRadioButton>();
    group_->SetTarget(Back());
    const std::string picture = GetInterfaceImagePath(kGameConfigRadioPicture);
    for (std::int32_t i = 0; i < count_; ++i) {
        CKVMenuBtn* button = group_->AddButton(picture.c_str(), i, windowX + 128, windowY + 242 + 17 * i);
        button->springsBack = 0;
    }
    // A stored value outside the choices is pulled to the nearest one: with five choices, 7
    // selects 4 and -1 selects 0. The copy keeps its old number until the next handled event, but
    // Accept reads the control.
    const std::int32_t current = target_ != nullptr ? *target_ : 0;
    group_->SetSelected(current < 0 ? 0 : current >= count_ ? count_ - 1 : current);
}

CConfigBtnEntry::~CConfigBtnEntry() = default;

// An index outside the choices gives an empty key instead of reading past the vector.
std::string CConfigBtnEntry::ValueKey(std::int32_t value) const {
    return value >= 0 && value < count_ ? valueKeys_[static_cast<std::size_t>(value)] : std::string();
}

std::int32_t CConfigBtnEntry::GetValue() const { return group_->GetSelected(); }

// Called again at each event the selected row gets while the choices are locked, so it has to bear
// being repeated.
void CConfigBtnEntry::Lock() {
    for (auto* node = group_->GetButtons().GetHead(); node != nullptr; node = node->next) {
        auto* button = static_cast<CKVBtn*>(node->item);
        button->Release();
        button->Disable();
        button->ShowDisabled();
    }
}

// The radio groups of different rows occupy the same part of the window, so a row that is not
// selected must refuse events or its hidden buttons would react. Locking comes first, so the group
// is already disabled when it sees the event.
int CConfigBtnEntry::HandleEvent(CKVEvent* event) {
    if (selected == 0 || event == nullptr) return kEventNotTaken;
    if (ChoicesLocked()) Lock();
    const int answer = group_->HandleEvent(event);
    if (target_ != nullptr) *target_ = group_->GetSelected();
    return answer;
}

// The row itself is drawn whether selected or not; the buttons and their captions follow only for
// the selected row, with the current value's caption in a colour of its own.
int CConfigBtnEntry::Draw(std::int32_t pass) {
    DrawRow(::GetText(ValueKey(GetValue()).c_str()));
    if (selected == 0) return 0;
    group_->Draw(pass);
    CImage* back = Back();
    CFont* plain = GetFont("14.bmp");
    if (back == nullptr || plain == nullptr) return 0;
    for (auto* node = group_->GetButtons().GetHead(); node != nullptr; node = node->next) {
        // The cast holds because the group's buttons were made by AddButton, which returns
        // CKVMenuBtn.
        auto* button = static_cast<CKVMenuBtn*>(node->item);
        const std::int32_t colour =
            button->id == GetValue() ? GetInterfaceColour(kColourInfo) : GetInterfaceColour(kColourDisabled);
        plain->DrawLeftShadowed(::GetText(ValueKey(button->id).c_str()), button->groupX + 22, button->groupY + 2, *back,
                                colour);
    }
    return 0;
}

CConfigSliderEntry::CConfigSliderEntry(CFont* font, const char* labelKey, std::int32_t* copy,
                                       std::int32_t windowX, std::int32_t windowY, std::int32_t windowWidth)
    : CConfigEntry(font, labelKey, copy) {
    const float value = target_ != nullptr ? static_cast<float>(*target_) : 0.0F;
    slider_ = std::make_unique<CSlider>(0.0F, 100.0F, value, 1.0F, "ibb\\btn_minus.bmp", "ibb\\btn_plus.bmp");
    // Centred in the window by the slider's own width, so the slider must exist first: a 100 pixel
    // slider in a 300 pixel window starts at 150 - 50 = 100.
    slider_->SetPosition(windowX + windowWidth / 2 - slider_->GetWidth() / 2, windowY + 320);
}

CConfigSliderEntry::~CConfigSliderEntry() = default;

// Drops the fraction: 49.9 counts as 49. The copy, the number shown and the value Accept stores
// all come through here, so they agree.
std::int32_t CConfigSliderEntry::GetValue() const { return static_cast<std::int32_t>(slider_->GetValue()); }

// Unlike the radio rows there is no lock: volumes can be changed in a shared session too.
int CConfigSliderEntry::HandleEvent(CKVEvent* event) {
    if (selected == 0 || event == nullptr) return kEventNotTaken;
    const int answer = slider_->HandleEvent(event);
    if (target_ != nullptr) *target_ = GetValue();
    return answer;
}

int CConfigSliderEntry::Draw(std::int32_t pass) {
    // Room for any 32-bit number: at most 11 characters with the sign, plus the terminator.
    char value[16];
    std::snprintf(value, sizeof value, "%d", static_cast<int>(GetValue()));
    DrawRow(value);
    if (selected == 0) return 0;
    slider_->Draw(pass);
    CImage* back = Back();
    if (back == nullptr) return 0;
    const Point at = slider_->GetScreenPosition();
    const std::int32_t centre = at.x + slider_->GetWidth() / 2;
    const std::int32_t info = GetInterfaceColour(kColourInfo);
    if (CFont* bold = GetFont("18bold.bmp")) bold->DrawCentredShadowed(label_.c_str(), centre, at.y - 23, *back, info);
    if (CFont* big = GetFont("20bold.bmp")) big->DrawCentredShadowed(value, centre, at.y + 19, *back, info);
    return 0;
}

// ------------------------------------------------------------------ dialog

CGameConfig::CGameConfig(CSprite* window) : window_(window) {
    SetName("d");
    // Comes before the controls are built, since the list, the rows' controls and the buttons are
    // all placed from these values.
    if (window_ != nullptr) {
        const Point at = window_->GetScreenPosition();
        x_ = at.x;
        y_ = at.y;
        width_ = window_->GetFrameWidth();
    }
    // The copies must be filled before the rows are made: each row gets a pointer to its copy and
    // reads its starting value from it in its constructor.
    const ConfigRecord& record = GetConfigRecord();
    gameSpeed_ = record.gameSpeed;
    fogOfWar_ = record.fogOfWar;
    sfxVolume_ = record.sfxVolume;
    musicVolume_ = record.musicVolume;
    autosave_ = record.autosave;

    list_ = std::make_unique<CNewListBox>(228, 188, 0);
    list_->SetPosition(x_ + 62, y_ + 72);
    CFont* bold = GetFont("14bold.bmp");
    entries_[kSpeed] = new CConfigBtnEntry(bold, "FEOPT_GAMESPEED", &gameSpeed_, NumberedKeys("FEOPT_GAMESPEED", 0, 8),
                                           x_, y_);
    entries_[kFog] = new CConfigBtnEntry(bold, "FEOPT_FOGOFWAR", &fogOfWar_, {"FEOPT_OFF", "FEOPT_ON"}, x_, y_);
    // The keys count from 1 but the values from 0, so a stored 2 shows FEOPT_AUTOSAVE3. The speed
    // keys start at 0 and match their values.
    entries_[kAutosave] = new CConfigBtnEntry(bold, "FEOPT_AUTOSAVE", &autosave_, NumberedKeys("FEOPT_AUTOSAVE", 1, 5),
                                              x_, y_);
    entries_[kEffects] = new CConfigSliderEntry(bold, "OPTION_SFXVOLUME", &sfxVolume_, x_, y_, width_);
    entries_[kMusic] = new CConfigSliderEntry(bold, "OPTION_MUSICVOLUME", &musicVolume_, x_, y_, width_);
    for (CConfigEntry* entry : entries_) {
        // Rows draw into the same image as the list; with a null target DrawRow falls back to the
        // back buffer.
        entry->target = list_->target;
        list_->AddTail(entry);
    }

    CFont* plain = GetFont("14.bmp");
    ok_ = std::make_unique<CKVGenericButton>(GetText("OK"), plain, 80);
    cancel_ = std::make_unique<CKVGenericButton>(GetText("CANCEL"), plain, 80);
    messages_ = std::make_unique<CKVGenericButton>(GetText("INGAME_MESSAGES"), plain, 172);
    ok_->hotkey = kHotkeyEnter;
    cancel_->hotkey = kGameConfigHotkeyEscape;
    ok_->SetPosition(x_ + 181, y_ + 403);
    cancel_->SetPosition(x_ + 89, y_ + 403);
    messages_->SetPosition(x_ + 89, y_ + 378);
}

CGameConfig::~CGameConfig() {
    // The message handler does not belong to this dialog, so a page still open in it has to be
    // closed here.
    if (messageMode_ != 0) GetMessageHandler().CloseSettingsDialog();
}

// Reads the controls, not the copies, stores and saves the record, then applies it. The fog value
// is turned round for SetNoFogOfWar: choice 0 (FEOPT_OFF) passes true.
void CGameConfig::Accept() {
    ConfigRecord& record = GetConfigRecord();
    record.gameSpeed = entries_[kSpeed]->GetValue();
    record.fogOfWar = entries_[kFog]->GetValue();
    record.autosave = entries_[kAutosave]->GetValue();
    record.sfxVolume = entries_[kEffects]->GetValue();
    record.musicVolume = entries_[kMusic]->GetValue();
    SaveConfig();
    done_ = 1;
    // The local player works its fog of war out again at the next frame.
    SetNoFogOfWar(record.fogOfWar == 0);
    if (CKVPlayer* player = GetLocalPlayer()) player->RequestMapRefresh();
    ApplyVolumes(record.sfxVolume, record.musicVolume);
}

// The record was not touched while the dialog was open, so only the volumes, already heard at the
// sliders' settings, need restoring.
void CGameConfig::Cancel() {
    const ConfigRecord& record = GetConfigRecord();
    ApplyVolumes(record.sfxVolume, record.musicVolume);
    done_ = 1;
}

// Once Accept or Cancel has set done_, further events are refused. Otherwise the first part that
// takes the event ends the search, and its answer is returned.
int CGameConfig::HandleEvent(CKVEvent* event) {
    if (event == nullptr || done_ != 0) return kEventNotTaken;
    // The message settings while they fill the window.
    if (messageMode_ != 0) {
        CMessageHandler& page = GetMessageHandler();
        const int answer = page.HandleEvent(event);
        if (answer == kEventRemoveAndDelete) {
            page.CloseSettingsDialog();
            messageMode_ = 0;
        }
        return answer;
    }
    // The volumes are heard as the sliders stand.
    ApplyVolumes(entries_[kEffects]->GetValue(), entries_[kMusic]->GetValue());
    // The list: its current entry becomes the one selection.
    int answer = list_->HandleEvent(event);
    if (answer != kEventNotTaken) {
        auto* current = dynamic_cast<CConfigEntry*>(list_->clicked);
        // Clearing every flag before setting one keeps a single row selected, and so a single
        // control visible. A click that yields no config row, or the same row again, leaves the
        // selection alone.
        if (current != nullptr && current != selected_) {
            for (CConfigEntry* entry : entries_) entry->selected = 0;
            current->selected = 1;
            selected_ = current;
        }
        return answer;
    }
    // OK, Cancel, the message settings.
    answer = ok_->HandleEvent(event);
    if (Clicked(*ok_, answer, event)) Accept();
    if (answer != kEventNotTaken) return answer;
    answer = cancel_->HandleEvent(event);
    if (Clicked(*cancel_, answer, event)) Cancel();
    if (answer != kEventNotTaken) return answer;
    answer = messages_->HandleEvent(event);
    if (Clicked(*messages_, answer, event)) {
        // The page is built over the same window; from the next event and the next Draw on it
        // replaces the dialog's own controls.
        messageMode_ = 1;
        GetMessageHandler().Build(window_);
    }
    return answer;
}

int CGameConfig::Draw(std::int32_t pass) {
    if (messageMode_ != 0) return GetMessageHandler().Draw(pass);
    CImage* back = Back();
    if (back != nullptr) {
        const std::int32_t standard = GetInterfaceColour(kColourStandard);
        if (CFont* title = GetFont("20bold.bmp")) title->DrawCentred(GetText("OPTIONHEADER"), x_ + width_ / 2, y_ + 31, *back, standard);
        back->SetPenColour(standard);
        // The two lines enclose the list: they start at its left edge, 62, and end at 62 + 228 =
        // 290, the edge the values are aligned to.
        back->DrawLine(x_ + 62, y_ + 62, x_ + 290, y_ + 62);
        back->DrawLine(x_ + 62, y_ + 229, x_ + 290, y_ + 229);
    }
    list_->Draw(pass);
    ok_->Draw(pass);
    cancel_->Draw(pass);
    messages_->Draw(pass);
    return 0;
}
