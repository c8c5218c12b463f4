// The panels shown once a scenario or saved game is chosen, shared by the
// single-player page and the lobbies.
//
// CFrontendScenario reads the chosen file's header and stands one shield
// per selectable nation in a row across the top of the page; pressing a
// shield picks that nation, and on the machine that decides the game a
// right click opens CKVCountryChangeMenu, which puts another country of
// the scenario in the nation's place. CFrontendInfo shows the picked
// nation: its picture, shield, historical or strategy text and four
// ratings shifted by the difficulty. CFEVictory edits the victory type
// and its three values.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/display_list.h"
#include "ui/widgets/list_box.h"

struct ConfigRecord;
class CEditBox;
class CFEMLListBox;
class CFEShieldButton;
class CFont;
class CKVBtn;
class CKVScenarioInformation;
class CNewRadioButton;
class CSprite;
class CFrontendScenario;

// Whether a path a file names (a nation's picture) stays inside the data
// tree: relative, no drive, no "..".
bool IsInsideDataTree(const std::string& path);

// Copies a saved game's stored options into the options record, each as
// it stands (game speed too).
void ApplySavedGameOptions(const CKVScenarioInformation& header);

// One country offered in the country-change menu.
// The ten buttons of the single-player page and of the lobbies, in the
// order of their pages' Button ids: the caption's key and the place on the
// 800 x 600 page (x -1: parked until a panel places it).
struct ScenarioPageButton {
    const char* caption;
    std::int32_t x;
    std::int32_t y;
};
extern const std::array<ScenarioPageButton, 10> kScenarioPageButtons;

// The eleven game options whose changes those pages log, in the options
// record's order, with their rows' ids and their places in the sixteen
// integers of the options block a host sends.
struct ReportedOption {
    std::int32_t ConfigRecord::*field;
    std::int32_t id;
    std::size_t blockIndex;
};
extern const std::array<ReportedOption, 11> kReportedOptions;
// The reported options' values in the options record now, in that order.
std::array<std::int32_t, 16> TakeReportedOptionSnapshot();

class CKVNewCountryEntry : public CNewListBoxEntry {
public:
    explicit CKVNewCountryEntry(std::int32_t country);
    ~CKVNewCountryEntry() override;

    int Draw(std::int32_t pass) override;
    std::int32_t GetHeight() override;
    std::int32_t GetWidth() override { return 256; }
    bool HitTest(std::int32_t px, std::int32_t py) override;
    const char* GetText() override { return name_.c_str(); }

    std::int32_t GetCountry() const { return country_; }

private:
    std::int32_t country_ = 0;
    std::string name_;
    std::unique_ptr<CSprite> shield_;
};

// The list of countries that can take a nation's place.
class CKVCountryChangeMenu : public CDrawable {
public:
    // The country of the right-clicked shield first, then every country of
    // the list that no shield of the panel stands for.
    CKVCountryChangeMenu(std::int32_t country, const std::vector<std::int32_t>& countries,
                         const CFrontendScenario& panel);
    ~CKVCountryChangeMenu() override;

    // 1 once a row is chosen (the change is sent and delivered here), else
    // the list's answer.
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    std::int32_t GetCountry() const { return country_; }
    CNewListBox& GetList() const { return *list_; }

    // The country of the chosen row, 0 until one is chosen.
    std::int32_t chosen = 0;

private:
    std::int32_t country_ = 0;
    std::unique_ptr<CNewListBox> list_;
    std::unique_ptr<CSprite> plate_;
};

class CFrontendScenario : public CDrawable {
public:
    // Shields the row holds at most; nations past them are logged.
    static constexpr std::int32_t kShieldSlots = 32;
    static constexpr const char* kFlarePicture = "gfx\\frontend\\flare\\shield_flare.bmp";
    static constexpr std::int32_t kFlareFrames = 100;

    // The chosen file as folder and name without ".kvs".
    explicit CFrontendScenario(const char* path);
    ~CFrontendScenario() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    // Presses the shield of the country (and selects it), or releases
    // every shield that is not disabled when none stands for it.
    void SelectNation(std::int32_t country);
    // A nation a save's player line reserves, by its country's name (the
    // country's text, in any case): its shield is enabled and selected and
    // every other shield locked. Answers the country's index (0 when no
    // country has the name) and its shield's slot (-1 without one).
    struct Reservation {
        std::int32_t country = 0;
        std::int32_t slot = -1;
    };
    Reservation ReserveNation(const std::string& countryName);
    // Puts the new country in the replaced country's place.
    void ReplaceNation(std::int32_t newCountry, std::int32_t replaced);

    // The header read, or null when the file had none.
    CKVScenarioInformation* GetHeader() const { return header_; }
    const std::string& GetPath() const { return path_; }
    std::int32_t GetNationCount() const { return nationCount_; }
    std::int32_t GetShieldCount() const;
    // The slot of the pressed shield, -1 for none.
    std::int32_t GetSelected() const { return selected_; }
    // The country of the pressed shield, -1 for none.
    std::int32_t GetSelectedCountry() const;
    CFEShieldButton* GetShield(std::int32_t slot) const;
    CSprite& GetFlare() const { return *flare_; }
    CKVCountryChangeMenu* GetMenu() const { return menu_.get(); }
    // The header's game type as the file sets it (-1 when it leaves it).
    std::int32_t GetFileGameType() const { return fileGameType_; }

private:
    bool LoadHeader();
    int HandleShields(CKVEvent* event);
    std::unique_ptr<CFEShieldButton> MakeShield(std::int32_t slot, std::int32_t country) const;

    std::string path_;
    std::array<std::unique_ptr<CFEShieldButton>, kShieldSlots> shields_;
    std::int32_t selected_ = -1;
    std::unique_ptr<CSprite> flare_;
    std::int32_t nationCount_ = 0;
    CKVScenarioInformation* header_ = nullptr;
    std::unique_ptr<CKVCountryChangeMenu> menu_;
    std::int32_t fileGameType_ = -1;
};

// The chosen nation: picture, shield, texts and ratings.
class CFrontendInfo : public CDrawable {
public:
    // `back` and `strategy` belong to the page.
    CFrontendInfo(std::int32_t slot, CKVScenarioInformation* header, CKVBtn* back, CKVBtn* strategy);
    ~CFrontendInfo() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    // The shift the difficulty gives the ratings: 0 for a saved game, else
    // +2, +1, 0, -1, -2 for difficulties 0 to 4.
    static std::int32_t RatingShift(const CKVScenarioInformation& header);
    // The number of dots a rating shows: rating + shift held to 1 to 5.
    static std::int32_t ShownRating(std::int32_t rating, std::int32_t shift);
    // A nation text by its key: the key itself when the texts lack it.
    static std::string NationText(const std::string& key);

    bool ShowsStrategy() const;
    CNewListBox& GetHistory() const { return *history_; }
    CNewListBox& GetStrategy() const { return *strategy_; }
    std::int32_t GetCountry() const { return country_; }
    CSprite* GetPicture() const { return picture_.get(); }

private:
    std::unique_ptr<CNewListBox> history_;
    std::unique_ptr<CNewListBox> spare_[2];
    std::unique_ptr<CNewListBox> strategy_;
    std::unique_ptr<CSprite> picture_;
    std::unique_ptr<CSprite> shield_;
    std::unique_ptr<CSprite> dots_;
    CKVBtn* back_ = nullptr;
    CKVBtn* strategyButton_ = nullptr;
    CKVScenarioInformation* header_ = nullptr;
    std::int32_t slot_ = 0;
    std::int32_t country_ = 0;
};

// The victory panel: standard (an end year), supremacy (a victory-point
// target) or deathmatch (a share of the provinces).
class CFEVictory : public CDrawable {
public:
    enum Type : std::int32_t { kStandard = 0, kSupremacy = 1, kDeathmatch = 2 };
    using EditFields = std::array<std::unique_ptr<CEditBox>, 3>;
    using Values = std::array<std::int32_t, 3>;

    // The page's edit fields (made here), victory values and its Accept
    // and Cancel buttons.
    CFEVictory(bool readOnly, EditFields& fields, Values& values, CKVBtn* accept, CKVBtn* cancel);
    ~CFEVictory() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    // Loads the panel and sets the program-wide game type.
    void SetVictory(std::int32_t startYear, std::int32_t endYear, std::int32_t type, std::int32_t endValue,
                    std::int32_t supremacy, std::int32_t deathmatch);

    // Puts the page's Accept and Cancel buttons in place, with their
    // hotkeys 'a' and Escape.
    void PlaceButtons();

    // Reading the fields back into the values (see the file comment).
    void ReadEndYear();
    void ReadSupremacy();
    void ReadDeathmatch();

    bool Accepted() const { return accepted_ != 0; }
    std::int32_t GetSelectedType() const;
    CNewRadioButton& GetRadioGroup() const { return *radio_; }
    // The game type the file fixes (-1 none): the other types are locked.
    std::int32_t fixedType = -1;

private:
    std::int32_t ActiveField() const;
    void MakeActive(std::int32_t field);

    std::unique_ptr<CNewRadioButton> radio_;
    EditFields& fields_;
    Values& values_;
    std::uint8_t readOnly_ = 0;
    std::array<std::unique_ptr<CFEMLListBox>, 3> descriptions_;
    std::array<std::unique_ptr<CSprite>, 3> frames_;
    CKVBtn* accept_ = nullptr;
    CKVBtn* cancel_ = nullptr;
    std::unique_ptr<CKVBtn> back_;
    std::int32_t startYear_ = 0;
    std::int32_t endYear_ = 0;
    std::uint8_t accepted_ = 0;
};
