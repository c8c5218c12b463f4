// The winner and loser pages (front-end pages 8 and 9) and the end-of-game
// table they show.
//
// When a game ends, the end-of-game step puts a winner or a loser page in
// place and attaches the table for the local country (AttachEndGameTable).
// The table keeps a copy of every listed country's victory points, taken
// when it is built, and ranks the countries by one of five categories:
// military (peace and battle), economy (economy, discoveries and
// establishment), diplomacy, mission and the total of all seven; a
// deathmatch ranks by the deathmatch score alone and offers no choice.
// The seven best are shown with their shields, names, the player who led
// them (or "computer") and a score bar per column; the local country
// stands in an eighth row when it is not among them. Building the table
// closes the network session; OK (or Enter) closes it again, harmlessly,
// and leads to the main menu.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/victory_points.h"
#include "frontend/new_front_end.h"

class CFont;
class CKVBtn;
class CNewRadioButton;
class CScoreBar;

// The categories, by id.
enum EndGameCategoryId : std::int32_t {
    kEndGameMilitary = 0,
    kEndGameEconomy = 1,
    kEndGameDiplomacy = 2,
    kEndGameMission = 3,
    kEndGameTotal = 4,
    kEndGameCategoryCount = 5,
};

// The places of a victory-point record's values.
enum VictoryPointSlot : std::int32_t {
    kVPEconomy = 0,
    kVPPeace = 1,
    kVPBattle = 2,
    kVPDiplomacy = 3,
    kVPEstablishment = 4,
    kVPDiscoveries = 5,
    kVPMission = 6,
};

// One category: its button's caption, its columns and their headers and
// record slots (the total column has no slot: it is the row value).
struct EndGameCategory {
    const char* buttonKey;
    std::int32_t columns;
    std::array<const char*, 3> headerKeys;
    std::array<std::int32_t, 3> slots;
};
inline constexpr std::int32_t kNoSlot = -1;
inline constexpr std::array<EndGameCategory, kEndGameCategoryCount> kEndGameCategories = {{
    {"FINVP_MILITARY", 2, {"VP_PEACE", "VP_BATTLE", nullptr}, {kVPPeace, kVPBattle, kNoSlot}},
    {"FINVP_ECONOMY",
     3,
     {"VP_ECONOMY", "VP_DISCOVERIES", "VP_ESTABLISHMENT"},
     {kVPEconomy, kVPDiscoveries, kVPEstablishment}},
    {"FINVP_DIPLOMACY", 1, {"VP_DIPLOMACY", nullptr, nullptr}, {kVPDiplomacy, kNoSlot, kNoSlot}},
    {"FINVP_MISSION", 1, {"VP_MISSION", nullptr, nullptr}, {kVPMission, kNoSlot, kNoSlot}},
    {"FINVP_TOTAL", 1, {"VP_TOTAL", nullptr, nullptr}, {kNoSlot, kNoSlot, kNoSlot}},
}};

// The width of one bar for a count of columns (1 to 3): 346, 156, 104.
std::int32_t EndGameBarWidth(std::int32_t columns);
// The x of each column's header and of each column's bars, for a count of
// columns (1 to 3), within the 800 x 600 front-end area.
std::array<std::int32_t, 3> EndGameHeaderX(std::int32_t columns);
std::array<std::int32_t, 3> EndGameBarX(std::int32_t columns);
// A bar's filled share: value x 100 / the column's maximum (a maximum
// below 1 counts as 1), clamped to 0..100.
std::int32_t EndGameBarPercent(std::int32_t value, std::int32_t columnMaximum);

// The longest name the table shows under a country (longer ones are cut).
inline constexpr std::size_t kEndGameNameLength = 63;
// The text as the font shows it letter for letter: its escape characters
// ('\\', '%' and the section sign) are escaped, line breaks and other
// control characters left out, and the text cut at the length first.
std::string PlainFontText(const char* text, std::size_t length = kEndGameNameLength);

// What the table keeps of one country index.
struct EndGameCountry {
    bool listed = false;
    // A copy of the country's victory points, by VictoryPointSlot.
    std::array<float, kVictoryPointCategories> points{};
    std::int32_t deathmatch = 0;
    std::string shield;
    // The country's name, ready to draw.
    std::string name;
    // The text under the name: the player's name or the computer's text,
    // ready to draw.
    std::string player;
};

// A category worked out: the row value and the column values of every
// country index, and the rows shown.
struct EndGameRanking {
    static constexpr std::int32_t kShownRows = 7;
    // The value of a country that is not listed.
    static constexpr std::int32_t kUnlisted = -2000;

    std::int32_t category = kEndGameTotal;
    std::int32_t columns = 1;
    std::array<const char*, 3> headerKeys{};
    // By country index.
    std::vector<std::int32_t> rowValues;
    std::vector<std::array<std::int32_t, 3>> columnValues;
    // The best listed countries, best first (at most seven).
    std::vector<std::int32_t> topCountries;
    std::vector<std::int32_t> topValues;
    // The local country's row when it is not among the shown ones: its
    // index (-1 for none) and its value.
    std::int32_t extraCountry = -1;
    std::int32_t extraValue = 0;
    // The best row value (the score bar's maximum).
    std::int32_t best = 0;
};

// Works out a category for the countries; a deathmatch ranks by the
// deathmatch score under VP_DEATHMATCH.
EndGameRanking RankEndGame(const std::vector<EndGameCountry>& countries, std::int32_t category,
                           bool deathmatch, std::int32_t localCountry);

// The end-of-game table.
class CFEEndGame : public CDrawable {
public:
    static constexpr const char* kRadioPicture = "ibb\\btn_stdradio.bmp";
    static constexpr const char* kShieldPalette = "palette_shield.bmp";
    static constexpr std::array<std::int32_t, kEndGameCategoryCount> kButtonX = {256, 352, 448, 544, 640};
    static constexpr std::int32_t kButtonY = 33;
    static constexpr std::int32_t kRowHeight = 60;
    static constexpr std::int32_t kShieldX = 54;
    static constexpr std::int32_t kFirstShieldY = 79;
    static constexpr std::int32_t kExtraShieldY = 499;
    static constexpr std::int32_t kNameX = 118;
    static constexpr std::int32_t kNameY = 88;
    static constexpr std::int32_t kValueX = 688;
    static constexpr std::int32_t kValueY = 102;
    static constexpr std::int32_t kHeaderY = 68;
    static constexpr std::int32_t kCountryHeaderY = 70;
    static constexpr std::int32_t kBarY = 94;

    // Copies what the table shows of every listed country of the running
    // game (up to its country count), takes the player names, makes the
    // category buttons (not in a deathmatch), works out the total and
    // closes the network session.
    explicit CFEEndGame(std::int32_t localCountry);
    ~CFEEndGame() override;

    // Offers the event to the category buttons; a new choice works the
    // table out again. Answers 0.
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    // Works the table out for a category (0 to 4; others are ignored).
    void SelectCategory(std::int32_t category);

    std::int32_t GetLocalCountry() const { return localCountry_; }
    std::int32_t GetCategory() const { return ranking_.category; }
    bool IsDeathmatch() const { return deathmatch_; }
    bool WasNetworkGame() const { return networkGame_; }
    const EndGameRanking& GetRanking() const { return ranking_; }
    const std::vector<EndGameCountry>& GetCountries() const { return countries_; }
    // The category buttons; null in a deathmatch.
    CNewRadioButton* GetCategoryButtons() const { return buttons_.get(); }
    // The shields of the shown rows, the eighth (local) one last.
    std::int32_t GetShieldCount() const { return static_cast<std::int32_t>(shields_.size()); }
    CKVBtn* GetShield(std::int32_t row) const;
    // How many times the table has been worked out.
    std::int32_t GetRankingCount() const { return rankings_; }

private:
    void MakeShields();
    void DrawRow(CImage& back, std::int32_t country, std::int32_t value, std::int32_t top, CKVBtn* shield);

    std::int32_t localCountry_ = -1;
    bool deathmatch_ = false;
    bool networkGame_ = false;
    std::vector<EndGameCountry> countries_;
    std::unique_ptr<CNewRadioButton> buttons_;
    EndGameRanking ranking_;
    std::vector<std::unique_ptr<CKVBtn>> shields_;
    std::unique_ptr<CScoreBar> bar_;
    CFont* font14_ = nullptr;
    CFont* font20_ = nullptr;
    std::int32_t rankings_ = 0;
};

// What the winner and the loser page share: the OK button, the table and
// the end text the end-of-game step stores (the page draws none).
class CFrontEndGameOver : public CFrontEndPageBase {
public:
    static constexpr const char* kOKPicture = "ibb\\btn_frontend_big.bmp";
    static constexpr std::int32_t kOKX = 308;
    static constexpr std::int32_t kOKY = 561;
    static constexpr std::int32_t kEnter = 13;

    ~CFrontEndGameOver() override;

    // Places OK, runs the input guard, then OK: a click closes the network
    // session and ends the page (1, on to the main menu); anything OK does
    // not take goes to the table (0).
    int HandleEvent(CKVEvent* event) override;
    // The background, the table and OK.
    int Draw(std::int32_t pass) override;
    std::int32_t GetNextPageID() const override { return 0; }

    // The page owns the table; a second one replaces the first.
    void AttachTable(std::unique_ptr<CFEEndGame> table);
    CFEEndGame* GetTable() const { return table_.get(); }
    CKVBtn& GetOKButton() const { return *ok_; }
    void SetEndText(const char* text);
    const std::string& GetEndText() const { return endText_; }

protected:
    explicit CFrontEndGameOver(const char* background);

private:
    std::unique_ptr<CKVBtn> ok_;
    std::unique_ptr<CFEEndGame> table_;
    std::string endText_;
};

class CFrontEndWinner : public CFrontEndGameOver {
public:
    static constexpr std::int32_t kPageId = 8;
    static constexpr const char* kBackground = "gfx\\frontend\\bg_winner.bmp";
    CFrontEndWinner() : CFrontEndGameOver(kBackground) {}
    std::int32_t GetPageID() const override { return kPageId; }
};

class CFrontEndLoser : public CFrontEndGameOver {
public:
    static constexpr std::int32_t kPageId = 9;
    static constexpr const char* kBackground = "gfx\\frontend\\bg_loser.bmp";
    CFrontEndLoser() : CFrontEndGameOver(kBackground) {}
    std::int32_t GetPageID() const override { return kPageId; }
};

// Makes the table for the local country and gives it to the winner or
// loser page, which owns it. Any other page (or none) is left alone.
void AttachEndGameTable(CFrontEndPageBase* page, std::int32_t localCountry);
