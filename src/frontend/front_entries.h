// The front end's own list rows and boxes.
//
// The single-player page and the lobbies build their lists from these: a
// row for a file or a named item (CFrontEndEntry), a row offering a few
// values as radio buttons (COptionEntry), a lobby row for a player
// (CPlayerEntry), a country's shield button (CFEShieldButton), the
// game-options box (CFrontendOptions), the two list boxes, the score bar,
// and the filler that lists the save and scenario files of a folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/list.h"
#include "shell/display_list.h"
#include "ui/widgets/button.h"
#include "ui/widgets/list_box.h"

class CFont;
class CImage;
class CKVScenarioInformation;
class CNewRadioButton;
class CSprite;

// The text cut to the width: characters are copied while their summed
// advance widths stay below it; the character that reaches it becomes
// "..." and the copy ends.
std::string ShortenToWidth(CFont* font, const char* text, std::int32_t width);

// A file or a named item in a front-end list.
class CFrontEndEntry : public CList<char*>, public CNewListBoxEntry {
public:
    // Files are cut to this width in their lists.
    static constexpr std::int32_t kShownWidth = 130;

    CFrontEndEntry(CFont* font, const char* name, const char* folder, std::int32_t value);

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    std::int32_t GetHeight() override;
    std::int32_t GetWidth() override;
    bool HitTest(std::int32_t px, std::int32_t py) override;
    // The whole name, however it is shown.
    const char* GetText() override { return name_.c_str(); }

    const std::string& GetFolder() const { return folder_; }
    const std::string& GetShownText() const { return shown_; }
    // -1 for a file, the option id for an option row.
    std::int32_t GetEntryValue() const { return value_; }

    std::uint8_t clickedMark = 0;

protected:
    CFont* font_ = nullptr;

private:
    std::int32_t value_ = -1;
    std::string name_;
    std::string folder_;
    std::string shown_;
};

// A game option: its current value beside the label and, while the row is
// open, one radio button per value.
class COptionEntry : public CFrontEndEntry {
public:
    COptionEntry(const char* label, CFont* font, std::int32_t current, std::int32_t count,
                 std::vector<std::string> valueTexts, std::int32_t optionId);
    ~COptionEntry() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    std::int32_t GetValue() const;
    std::int32_t GetCount() const override { return count_; }
    CNewRadioButton& GetRadioGroup() const { return *radio_; }
    const std::vector<std::string>& GetValueTexts() const { return valueTexts_; }

    std::uint8_t enabled = 1;

private:
    std::unique_ptr<CNewRadioButton> radio_;
    std::int32_t count_ = 0;
    std::vector<std::string> valueTexts_;
};

// A player of the session in a lobby list.
class CPlayerEntry : public CNewListBoxEntry {
public:
    static constexpr std::int32_t kShownWidth = 150;

    CPlayerEntry(CFont* font, const char* name, std::int32_t slot);

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    std::int32_t GetHeight() override;
    std::int32_t GetWidth() override;
    bool HitTest(std::int32_t px, std::int32_t py) override;
    const char* GetText() override { return name_.c_str(); }

    std::int32_t value = 0;
    std::uint8_t clickedMark = 0;

private:
    CFont* font_ = nullptr;
    std::string name_;
    std::string shown_;
};

// A country's shield in the scenario panel's row.
class CFEShieldButton : public CKVBtn {
public:
    // The picture path is the caller's (the country's shield, large or
    // small).
    CFEShieldButton(const char* picture, std::int32_t country);
    ~CFEShieldButton() override;

    int Draw(std::int32_t pass) override;

    std::int32_t GetCountry() const { return country_; }
    // What the last draw showed over the shield: the dots of a player's lag
    // (0 none), or the word that the player lags.
    std::int32_t GetShownLagDots() const { return shownLagDots_; }
    bool ShowsLagging() const { return showsLagging_; }

    std::uint8_t locked = 0;
    // More than nine nations stand in the row: the names step down in
    // turns so that neighbours do not overlap.
    std::uint8_t crowded = 0;

private:
    // The lag of every other player of the session who chose this country,
    // over the shield; the shield cannot be taken then.
    void DrawOtherPlayers(CImage& back, std::int32_t cx, std::int32_t top);

    std::int32_t country_ = 0;
    std::unique_ptr<CSprite> dots_;
    std::int32_t shownLagDots_ = 0;
    bool showsLagging_ = false;
};

// The game-options box: one row per game option, then the scenario's own
// on/off options.
class CFrontendOptions : public CDrawable {
public:
    // Option ids of the rows, in the order the box lists them (4 unused).
    enum OptionId : std::int32_t {
        kDifficulty = 0, kAIAggressiveness = 1, kGameSpeed = 2, kFogOfWar = 3, kConquerCapital = 5,
        kMissions = 6, kBaseVP = 7, kAutosave = 8, kAIChoice = 9, kFogOfWarOwner = 10, kBadboyWars = 11,
        kCivilWars = 12
    };
    static constexpr std::int32_t kGameOptionRows = 12;

    CFrontendOptions(CKVBtn* accept, CKVBtn* cancel);
    ~CFrontendOptions() override;

    // Rebuilds the rows from the options record.
    void Refresh();
    // 1 when the box is to close (Accepted() tells how), else the list's
    // answer.
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    bool Accepted() const { return accepted_ != 0; }
    CNewListBox& GetList() const { return *list_; }
    COptionEntry* GetOpenRow() const { return open_; }
    // The row of the option id (game options) or, for id -1, the n-th
    // scenario option; null when there is none.
    COptionEntry* FindRow(std::int32_t id, std::int32_t nth = 0) const;

    // The label and value texts of a game option's row.
    static const char* LabelOf(std::int32_t id);
    static const char* ValueTextOf(std::int32_t id, std::int32_t value);
    // The shown text of an option's value as the options record holds it,
    // for the lines that report a change: every game speed has its name
    // (the box offers five, a game may have set the others).
    static const char* RecordValueText(std::int32_t id, std::int32_t value);

private:
    std::unique_ptr<CNewListBox> list_;
    COptionEntry* open_ = nullptr;
    std::unique_ptr<CSprite> box_;
    CKVBtn* cancel_ = nullptr;
    CKVBtn* accept_ = nullptr;
    std::unique_ptr<CKVBtn> ok_;
    std::int32_t accepted_ = 0;
};

// The scenario and save lists.
class CFEListBox : public CNewListBox {
public:
    CFEListBox(std::int32_t width, std::int32_t height) : CNewListBox(width, height, 0) {}
};

// A list that only draws its rows: no background, scroll bar or
// scrolling.
class CFEMLListBox : public CNewListBox {
public:
    CFEMLListBox(std::int32_t width, std::int32_t height) : CNewListBox(width, height, 0) {}
    int Draw(std::int32_t pass) override;
};

// The score bar lives in frontend/score_bar.h.

// Appends a row (value -1) for every save or scenario file of the folder
// (the data root without one), in the order the folder lists them; while a
// mod is active only the mod's own copy of the folder is searched. False
// when nothing matched.
bool FillListFromFolder(const char* folder, CNewListBox& list);

// Each of `set_ai_aggressive`, `set_difficulty`, `set_fow`,
// `set_conq_capital`, `set_missions`, `set_ai_event_choices`,
// `set_fow_owner`, `set_badboy_wars` and `set_civil_wars` that is not -1
// goes into its field of the options record; `set_gamespeed` goes in plus
// 2; the base victory points option becomes `set_basevp`, or 1 when the
// scenario leaves it. Values outside a field's range are brought to its
// nearest end (the clock indexes its table with the speed).
void ApplyScenarioOptions(const CKVScenarioInformation& scenario);

// Whether this machine decides the game's settings: no session, or its
// host.
bool IsFrontEndAuthority();
