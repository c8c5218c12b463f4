// The in-game options dialog, drawn on the game menu's picture: game speed,
// fog of war, the autosave interval and the effect and music volumes, and a
// button that turns the same window into the message settings. The volumes
// are heard while their sliders move; OK writes the five values into the
// options record, saves it and applies fog of war and both volumes; Cancel
// leaves the record alone and gives the volumes back from it. In a session
// of more than one player speed, fog of war and autosave cannot change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/list_box.h"

class CFont;
class CKVGenericButton;
class CNewRadioButton;
class CSlider;
class CSprite;
class CGameConfig;

// A row of the dialog: its label, the current value right-aligned, and
// while selected its own controls below the list. A row is hit from its
// left edge to 20 pixels past its width and over its height, ends
// included.
class CConfigEntry : public CNewListBoxEntry {
public:
    // copy: the dialog's working value that the entry keeps up to date.
    CConfigEntry(CFont* font, const char* labelKey, std::int32_t* copy);
    std::int32_t GetHeight() override;
    std::int32_t GetWidth() override;
    bool HitTest(std::int32_t px, std::int32_t py) override;
    const char* GetText() override { return label_.c_str(); }
    // The entry's choice: the radio group's or the slider's whole value.
    virtual std::int32_t GetValue() const = 0;

    std::uint8_t selected = 0;

protected:
    // The label (shadowed; chosen when selected, highlighted under the
    // mouse) and the value text right-aligned 228 pixels to the right.
    void DrawRow(const char* valueText);

    CFont* font_ = nullptr;
    std::string label_;
    std::int32_t* target_ = nullptr;
};

// A choice among a few values with one radio button each, in a column
// below the list.
class CConfigBtnEntry : public CConfigEntry {
public:
    // The buttons go to (x + 128, y + 242 + 17 i) of the window.
    // One button per value text key.
    CConfigBtnEntry(CFont* font, const char* labelKey, std::int32_t* copy, std::vector<std::string> valueKeys,
                    std::int32_t windowX, std::int32_t windowY);
    ~CConfigBtnEntry() override;
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    std::int32_t GetValue() const override;
    CNewRadioButton& GetGroup() const { return *group_; }
    // Disables every radio button (the choices locked in a session).
    void Lock();

private:
    std::string ValueKey(std::int32_t value) const;

    std::unique_ptr<CNewRadioButton> group_;
    std::int32_t count_ = 0;
    std::vector<std::string> valueKeys_;
};

// A volume from 0 to 100 with a slider centred on the window at y + 320.
class CConfigSliderEntry : public CConfigEntry {
public:
    CConfigSliderEntry(CFont* font, const char* labelKey, std::int32_t* copy, std::int32_t windowX,
                       std::int32_t windowY, std::int32_t windowWidth);
    ~CConfigSliderEntry() override;
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    std::int32_t GetValue() const override;
    CSlider& GetSlider() const { return *slider_; }

private:
    std::unique_ptr<CSlider> slider_;
};

class CGameConfig : public CDrawable {
public:
    enum Entry : std::int32_t { kSpeed = 0, kFog, kAutosave, kEffects, kMusic, kEntryCount };

    // Over the window picture (not owned): its screen position and width
    // place everything.
    explicit CGameConfig(CSprite* window);
    ~CGameConfig() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    bool IsDone() const { return done_ != 0; }
    bool IsMessageMode() const { return messageMode_ != 0; }
    CConfigEntry* GetEntry(Entry which) const { return entries_[which]; }
    CConfigEntry* GetSelected() const { return selected_; }
    CNewListBox& GetList() const { return *list_; }
    CKVGenericButton& GetOK() const { return *ok_; }
    CKVGenericButton& GetCancel() const { return *cancel_; }
    CKVGenericButton& GetMessagesButton() const { return *messages_; }

private:
    void Accept();
    void Cancel();

    CSprite* window_ = nullptr;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t width_ = 0;
    std::uint8_t messageMode_ = 0;
    std::int32_t gameSpeed_ = 0;
    std::int32_t fogOfWar_ = 0;
    std::int32_t sfxVolume_ = 0;
    std::int32_t musicVolume_ = 0;
    std::int32_t autosave_ = 0;
    std::unique_ptr<CNewListBox> list_;
    CConfigEntry* entries_[kEntryCount] = {};
    CConfigEntry* selected_ = nullptr;
    std::uint8_t done_ = 0;
    std::unique_ptr<CKVGenericButton> ok_;
    std::unique_ptr<CKVGenericButton> cancel_;
    std::unique_ptr<CKVGenericButton> messages_;
};

// What the dialog hears while it is open and after OK or Cancel: the sound
// device's master volume and the music player's volume from the two
// settings (music below 5 silent, else 20 v - 2000 hundredths of a
// decibel).
void ApplyVolumes(std::int32_t sfxVolume, std::int32_t musicVolume);
