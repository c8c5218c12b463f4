/*
 * Turns the running game's victory points into a ranked score table and runs the page that shows
 * it. Building a CFEEndGame copies each country's points and texts into countries_, and from then
 * on RankEndGame works from those copies alone. SelectCategory refills ranking_ and then rebuilds
 * the shields and the score bar from it; Draw only reads these results, so they must change
 * together. CFrontEndGameOver owns the table, forwards it the events its OK button does not take,
 * and draws it between the background and the button. AttachEndGameTable joins the two once the
 * page exists.
 */
#include "frontend/front_end_game.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/new_text.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "frontend/config_record.h"
#include "frontend/score_bar.h"
#include "game/scenario_information.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "shell/network.h"
#include "shell/palette.h"
#include "shell/shell_settings.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/widgets/button.h"
#include "ui/widgets/slider.h"

namespace {

constexpr std::int32_t kDeathmatchGame = 2;
// The header rule drawn in a deathmatch, where no category buttons stand.
constexpr std::int32_t kRuleLeft = 256;
constexpr std::int32_t kRuleRight = 731;
constexpr std::int32_t kRuleTop = 54;

std::int32_t FrontEndGameColourOf(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }

// A value of a record as the table counts it: whole points, and a value
// a save made absurd (not a number, beyond a billion) kept in bounds.
std::int32_t WholePoints(double value) {
    // This test has to come before the clamp: NaN fails both of its comparisons and would pass
    // through to the integer conversion, which is undefined for it.
    if (std::isnan(value)) return 0;
    constexpr double kLimit = 1.0e9;
    // The cast cuts toward zero, so 12.9 counts as 12 and -0.5 as 0. The limit of a billion fits
    // in 32 bits.
    return static_cast<std::int32_t>(std::clamp(value, -kLimit, kLimit));
}

std::int32_t CountryCountOfGame() { return std::clamp(GetCountryCount(), 0, kCountryIndexCount); }

// a ranks above b: every listed country above every unlisted one, then
// the higher value.
bool RanksAbove(const std::vector<EndGameCountry>& countries, const std::vector<std::int32_t>& values,
                std::int32_t a, std::int32_t b) {
    // The indices are used without a bounds check, so a and b must be valid for both vectors.
    const bool listedA = countries[static_cast<std::size_t>(a)].listed;
    const bool listedB = countries[static_cast<std::size_t>(b)].listed;
    // The listed flag is compared before the values because a listed country could itself score
    // below the -2000 that marks an unlisted one.
    if (listedA != listedB) return listedA;
    // Strictly greater, so countries with equal values do not change places with each other.
    return values[static_cast<std::size_t>(a)] > values[static_cast<std::size_t>(b)];
}

}  // namespace

// The widths leave a gap of 20 pixels between neighbouring bars: with two columns 284 + 156 = 440
// and the next bar starts at 460; with three, 284 + 104 = 388 and the next starts at 408. Change
// them together with EndGameBarX.
std::int32_t EndGameBarWidth(std::int32_t columns) {
    switch (columns) {
        case 2:
            return 156;
        case 3:
            return 104;
        default:
            return 346;
    }
}

// Places beyond the column count are 0 and are not read, since Draw loops only up to the count.
std::array<std::int32_t, 3> EndGameHeaderX(std::int32_t columns) {
    switch (columns) {
        case 2:
            return {284, 457, 0};
        case 3:
            return {284, 408, 532};
        default:
            return {284, 0, 0};
    }
}

// Equal to the header positions except for the second of two columns, whose bars start at 460
// while the header starts at 457.
std::array<std::int32_t, 3> EndGameBarX(std::int32_t columns) {
    switch (columns) {
        case 2:
            return {284, 460, 0};
        case 3:
            return {284, 408, 532};
        default:
            return {284, 0, 0};
    }
}

std::int32_t EndGameBarPercent(std::int32_t value, std::int32_t columnMaximum) {
    // A maximum of at least 1 keeps the division below from dividing by zero.
    const std::int64_t maximum = std::max(columnMaximum, 1);
    // The product is made in 64 bits, because a value of a billion times 100 does not fit in 32. A
    // value of 150 with a maximum of 200 gives 75; a negative value gives 0.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{value} * 100 / maximum, 0, 100));
}

// The length counts characters read from the source, not characters written. Escaping can
// therefore make the result longer than the limit, up to twice as long, and dropped control
// characters still use up part of it.
std::string PlainFontText(const char* text, std::size_t length) {
    std::string plain;
    if (text == nullptr) return plain;
    for (std::size_t i = 0; i < length && text[i] != '\0'; ++i) {
        // Unsigned, because where char is signed the bytes from 0x80 up would be negative: they
        // would be dropped as control characters and never match 0xA7.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) continue;
        // The escape character goes in front and the character itself follows, so "5%" becomes
        // "5\%".
        if (c == '\\' || c == '%' || c == 0xA7) plain += '\\';
        plain += static_cast<char>(c);
    }
    return plain;
}

EndGameRanking RankEndGame(const std::vector<EndGameCountry>& countries, std::int32_t category, bool deathmatch,
                           std::int32_t localCountry) {
    EndGameRanking ranking;
    // A deathmatch and an unknown category both fall back to the total, which keeps the table
    // lookup below in range and gives a deathmatch its single column.
    if (deathmatch || category < 0 || category >= kEndGameCategoryCount) category = kEndGameTotal;
    const EndGameCategory& kind = kEndGameCategories[static_cast<std::size_t>(category)];
    ranking.category = category;
    ranking.columns = kind.columns;
    ranking.headerKeys = kind.headerKeys;
    if (deathmatch) ranking.headerKeys = {"VP_DEATHMATCH", nullptr, nullptr};

    const std::size_t count = countries.size();
    // Unlisted countries keep these starting values, so both vectors stay indexed by country index
    // without gaps.
    ranking.rowValues.assign(count, EndGameRanking::kUnlisted);
    ranking.columnValues.assign(count, {0, 0, 0});
    for (std::size_t i = 0; i < count; ++i) {
        const EndGameCountry& country = countries[i];
        if (!country.listed) continue;
        auto& columns = ranking.columnValues[i];
        if (deathmatch) {
            ranking.rowValues[i] = columns[0] = country.deathmatch;
        } else if (category == kEndGameTotal) {
            double sum = 0;
            // Summed as fractions and cut to whole points once, at the end.
            for (const float points : country.points) sum += points;
            ranking.rowValues[i] = columns[0] = WholePoints(sum);
        } else {
            double sum = 0;
            for (std::int32_t c = 0; c < kind.columns; ++c) {
                const float points = country.points[static_cast<std::size_t>(kind.slots[static_cast<std::size_t>(c)])];
                sum += points;
                columns[static_cast<std::size_t>(c)] = WholePoints(points);
            }
            // The row value is cut from the full sum, not added up from the cut columns, so it can
            // exceed what the columns show: 10.6 and 5.6 appear as 10 and 5, but the row value is
            // 16.
            ranking.rowValues[i] = WholePoints(sum);
        }
    }

    // For each place from the first, every later country that ranks above
    // the one there changes places with it.
    std::vector<std::int32_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::int32_t>(i);
    // The exchanges do not keep equal countries in index order. With values 5, 5, 9 the first pass
    // swaps country 2 with country 0, giving the order 2, 1, 0. Another sorting method could
    // therefore show ties in a different order.
    for (std::size_t place = 0; place < count; ++place)
        for (std::size_t later = place + 1; later < count; ++later)
            if (RanksAbove(countries, ranking.rowValues, order[later], order[place])) std::swap(order[later], order[place]);

    for (std::size_t place = 0; place < count && ranking.topCountries.size() < EndGameRanking::kShownRows; ++place) {
        const std::int32_t index = order[place];
        // Unlisted countries sort behind all listed ones, so the first one met ends the list.
        if (!countries[static_cast<std::size_t>(index)].listed) break;
        ranking.topCountries.push_back(index);
        ranking.topValues.push_back(ranking.rowValues[static_cast<std::size_t>(index)]);
    }
    ranking.best = ranking.topValues.empty() ? 0 : ranking.topValues.front();
    // The sign is tested before the cast to an unsigned size, and the range before the lookup, so
    // an index of -1 simply means no local row.
    const bool localListed = localCountry >= 0 && static_cast<std::size_t>(localCountry) < count &&
                             countries[static_cast<std::size_t>(localCountry)].listed;
    // This can only hold when seven others are already shown; with fewer listed countries, all of
    // them are in topCountries.
    if (localListed && std::find(ranking.topCountries.begin(), ranking.topCountries.end(), localCountry) ==
                           ranking.topCountries.end()) {
        ranking.extraCountry = localCountry;
        ranking.extraValue = ranking.rowValues[static_cast<std::size_t>(localCountry)];
    }
    return ranking;
}

// ------------------------------------------------------------------ table

CFEEndGame::CFEEndGame(std::int32_t localCountry)
    : localCountry_(localCountry),
      deathmatch_(GetGameType() == kDeathmatchGame),
      networkGame_(CNetwork::IsNetworkGame()) {
    // The copies, bounded by the running game's countries; a country
    // that is gone has no record and is not listed.
    const std::int32_t count = CountryCountOfGame();
    // One entry per country index, including those that stay unlisted, so an index from the
    // ranking also finds its entry here.
    countries_.resize(static_cast<std::size_t>(count));
    const char* computer = GetText("AICONTROLL");
    for (std::int32_t i = 0; i < count; ++i) {
        const CKVCountry* country = GetCountryByIndex(i);
        // The local country is listed even when its index is not an ordinary one, but it too needs
        // an existing country record.
        if (country == nullptr || (i != localCountry && !IsOrdinaryCountryIndex(i))) continue;
        EndGameCountry& entry = countries_[static_cast<std::size_t>(i)];
        entry.listed = true;
        // std::copy checks no bounds, so points must have room for everything in basevp.values.
        std::copy(std::begin(country->basevp.values), std::end(country->basevp.values), entry.points.begin());
        entry.deathmatch = country->ownedprovincecount;
        entry.shield = GetShieldPicturePath(i);
        entry.name = PlainFontText(GetCountryDisplayName(i));
        // The names are taken now: the session closes below.
        if (networkGame_) {
            const char* name = GetNetworkPlayerName(i);
            // An empty network name means the computer's text is shown. Player names are escaped
            // for the font, while the computer's text is used as it stands.
            entry.player = name[0] != '\0' ? PlainFontText(name) : computer;
        } else {
            entry.player = i == localCountry ? PlainFontText(GetConfigRecord().playerName) : computer;
        }
    }

    font14_ = GetFont("14bold.bmp");
    font20_ = GetFont("20bold.bmp");
    // The category buttons, the total chosen; a deathmatch has none.
    if (!deathmatch_) {
        const ShellSettings& settings = GetShellSettings();
        buttons_ = std::make_unique<CNewRadioButton>();
        const std::string picture = GetInterfaceImagePath(kRadioPicture);
        // The button ids are the category numbers; HandleEvent depends on this when it passes
        // GetSelected() to SelectCategory.
        for (std::int32_t k = 0; k < kEndGameCategoryCount; ++k) {
            CKVMenuBtn* button = buttons_->AddButton(picture.c_str(), k, settings.ScreenOffsetX + kButtonX[static_cast<std::size_t>(k)],
                                                     settings.ScreenOffsetY + kButtonY);
            button->springsBack = 0;
            DrawButtonCaption(*button, kEndGameCategories[static_cast<std::size_t>(k)].buttonKey, font14_);
        }
        // Selecting the button does not work out the table; the SelectCategory call below does,
        // and both must name the same category or the next handled event would switch it.
        buttons_->SetSelected(kEndGameTotal);
    }
    // The total is shown first; the session closes.
    SelectCategory(kEndGameTotal);
    CNetwork::CloseSessionIfOpen();
}

// Defined here because the header only forward-declares the types held by unique_ptr, and
// destroying them needs their full definitions. The page's destructor is here for the same reason.
CFEEndGame::~CFEEndGame() = default;

void CFEEndGame::SelectCategory(std::int32_t category) {
    if (category < 0 || category >= kEndGameCategoryCount) return;
    // The ranking comes first, since MakeShields and the bar's width and maximum are taken from
    // it.
    ranking_ = RankEndGame(countries_, category, deathmatch_, localCountry_);
    ++rankings_;
    MakeShields();
    const InterfaceColour colour = GetInterfaceColourRGB(FindInterfaceColourIndex("scorebar_gradient"));
    // The maximum is unsigned, so a negative best value is raised to 0 before the cast instead of
    // wrapping to a huge number.
    bar_ = std::make_unique<CScoreBar>(static_cast<std::uint32_t>(std::max(ranking_.best, 0)),
                                       EndGameBarWidth(ranking_.columns), colour.red, colour.green, colour.blue);
}

void CFEEndGame::MakeShields() {
    shields_.clear();
    const ShellSettings& settings = GetShellSettings();
    CPalette* palette = GetPalette(kShieldPalette);
    auto make = [&](std::int32_t country, std::int32_t y) {
        const std::string& file = countries_[static_cast<std::size_t>(country)].shield;
        auto shield = std::make_unique<CKVBtn>(file.empty() ? "gfx\\empty.bmp" : file.c_str(), 0);
        // Without the palette or the image the shield is still placed, so the shield list stays in
        // step with the rows.
        if (shield->GetImage() != nullptr && palette != nullptr) shield->GetImage()->SetPalette(palette);
        shield->SetPosition(settings.ScreenOffsetX + kShieldX, settings.ScreenOffsetY + y);
        shields_.push_back(std::move(shield));
    };
    // Shields stand at 79, 139 and so on down to 439 for the seventh row. The extra shield's 499
    // is the next step of 60, directly below.
    for (std::size_t row = 0; row < ranking_.topCountries.size(); ++row)
        make(ranking_.topCountries[row], kFirstShieldY + kRowHeight * static_cast<std::int32_t>(row));
    if (ranking_.extraCountry >= 0) make(ranking_.extraCountry, kExtraShieldY);
}

CKVBtn* CFEEndGame::GetShield(std::int32_t row) const {
    return row >= 0 && row < GetShieldCount() ? shields_[static_cast<std::size_t>(row)].get() : nullptr;
}

int CFEEndGame::HandleEvent(CKVEvent* event) {
    // A deathmatch has no buttons, so its table reacts to nothing.
    if (buttons_ == nullptr || event == nullptr) return kEventNotTaken;
    // The ranking is redone only when the choice really changed. The event is reported as not
    // taken in either case.
    if (buttons_->HandleEvent(event) != 0 && buttons_->GetSelected() != ranking_.category)
        SelectCategory(buttons_->GetSelected());
    return kEventNotTaken;
}

// The top value is the row's distance from the first row and moves the texts only; the shield
// already got its own position in MakeShields.
void CFEEndGame::DrawRow(CImage& back, std::int32_t country, std::int32_t value, std::int32_t top,
                         CKVBtn* shield) {
    const ShellSettings& settings = GetShellSettings();
    const std::int32_t ox = settings.ScreenOffsetX;
    const std::int32_t oy = settings.ScreenOffsetY;
    if (shield != nullptr) {
        shield->SetTargetImage(&back);
        shield->Draw(0);
    }
    std::int32_t nameBottom = oy + kNameY + top;
    if (font20_ != nullptr) {
        const std::string& name = countries_[static_cast<std::size_t>(country)].name;
        font20_->DrawLeftShadowed(name.c_str(), ox + kNameX, oy + kNameY + top, back, GetInterfaceColour(kColourStandard));
        const std::string number = std::to_string(value);
        // Half the line height is subtracted so that kValueY marks the middle of the number, not
        // its upper edge.
        font20_->DrawCentredShadowed(number.c_str(), ox + kValueX, oy + kValueY + top - font20_->GetLineHeight() / 2, back,
                                     GetInterfaceColour(kColourStandard));
        // The player's text starts one line below the name; if the larger font is missing, it
        // takes the name's own place.
        nameBottom += font20_->GetLineHeight();
    }
    if (font14_ != nullptr) {
        const std::string& player = countries_[static_cast<std::size_t>(country)].player;
        font14_->DrawLeft(player.c_str(), ox + kNameX, nameBottom, back, GetInterfaceColour(kColourInfo));
    }
}

int CFEEndGame::Draw(std::int32_t pass) {
    CImage* back = CVideo::GetBackBuffer();
    if (back == nullptr) return 0;
    const ShellSettings& settings = GetShellSettings();
    const std::int32_t ox = settings.ScreenOffsetX;
    const std::int32_t oy = settings.ScreenOffsetY;
    // The category buttons, or the rule without them.
    if (buttons_ != nullptr) {
        buttons_->SetTarget(back);
        buttons_->Draw(pass);
    } else {
        // The rule is three pixels high: two light lines at 54 and 55 and a dark one at 56.
        back->SetPenColour(FrontEndGameColourOf("endgame_light"));
        back->DrawLine(ox + kRuleLeft, oy + kRuleTop, ox + kRuleRight, oy + kRuleTop);
        back->DrawLine(ox + kRuleLeft, oy + kRuleTop + 1, ox + kRuleRight, oy + kRuleTop + 1);
        back->SetPenColour(FrontEndGameColourOf("endgame_dark"));
        back->DrawLine(ox + kRuleLeft, oy + kRuleTop + 2, ox + kRuleRight, oy + kRuleTop + 2);
    }

    // The shown rows: the best, then the local country's own row.
    struct Row {
        std::int32_t country;
        std::int32_t value;
        std::int32_t top;
        CKVBtn* shield;
    };
    std::vector<Row> rows;
    for (std::size_t r = 0; r < ranking_.topCountries.size(); ++r)
        rows.push_back({ranking_.topCountries[r], ranking_.topValues[r], kRowHeight * static_cast<std::int32_t>(r),
                        GetShield(static_cast<std::int32_t>(r))});
    // The extra row's distance is 499 - 79 = 420, seven rows of 60, and its shield is the last one
    // because MakeShields adds it after the others.
    if (ranking_.extraCountry >= 0)
        rows.push_back({ranking_.extraCountry, ranking_.extraValue, kExtraShieldY - kFirstShieldY,
                        GetShield(GetShieldCount() - 1)});
    // The rows.
    for (const Row& row : rows) DrawRow(*back, row.country, row.value, row.top, row.shield);

    // The column headers.
    const std::int32_t columns = ranking_.columns;
    if (font14_ != nullptr) {
        const std::int32_t standard = GetInterfaceColour(kColourStandard);
        font14_->DrawLeft(GetText("VP_COUNTRY"), ox + kNameX, oy + kCountryHeaderY, *back, standard);
        const auto headerX = EndGameHeaderX(columns);
        for (std::int32_t c = 0; c < columns; ++c)
            if (const char* key = ranking_.headerKeys[static_cast<std::size_t>(c)])
                font14_->DrawLeft(GetText(key), ox + headerX[static_cast<std::size_t>(c)], oy + kHeaderY, *back, standard);
    }

    // The bars, each scaled to its column's largest value.
    if (bar_ == nullptr) return 0;
    bar_->SetTarget(back);
    const auto barX = EndGameBarX(columns);
    for (std::int32_t c = 0; c < columns; ++c) {
        // Starting at 1 gives a column of zero or negative values a usable maximum; their bars are
        // then empty.
        std::int32_t maximum = 1;
        // Only the shown rows count, the local country's extra row included. A country outside the
        // table does not shorten the bars, even if its value in this column is larger.
        for (const Row& row : rows)
            maximum = std::max(maximum, ranking_.columnValues[static_cast<std::size_t>(row.country)][static_cast<std::size_t>(c)]);
        for (const Row& row : rows) {
            const std::int32_t value = ranking_.columnValues[static_cast<std::size_t>(row.country)][static_cast<std::size_t>(c)];
            // One bar object serves every cell, so its position, percentage and value must all be
            // set before each Draw. A table of three columns and eight rows draws it 24 times.
            bar_->SetPosition(ox + barX[static_cast<std::size_t>(c)], oy + kBarY + row.top);
            bar_->SetPercent(EndGameBarPercent(value, maximum));
            bar_->SetValue(value);
            bar_->Draw(pass);
        }
    }
    return 0;
}

// ------------------------------------------------------------------ pages

CFrontEndGameOver::CFrontEndGameOver(const char* background) : CFrontEndPageBase(background) {
    ok_ = std::make_unique<CKVBtn>(GetInterfaceImagePath(kOKPicture).c_str(), 0);
    ok_->hotkey = kEnter;
    DrawButtonCaption(*ok_, "FEOPT_OK", GetFont("14bold.bmp"));
    // Off the screen until the first HandleEvent call puts it in place; Draw leaves the button and
    // its shadow out while a coordinate is negative.
    ok_->SetPosition(-100, -100);
    LowerInputGuard();
}

CFrontEndGameOver::~CFrontEndGameOver() = default;

void CFrontEndGameOver::AttachTable(std::unique_ptr<CFEEndGame> table) { table_ = std::move(table); }

void CFrontEndGameOver::SetEndText(const char* text) { endText_ = text != nullptr ? text : ""; }

int CFrontEndGameOver::HandleEvent(CKVEvent* event) {
    // OK stays in its place.
    const ShellSettings& settings = GetShellSettings();
    // Placing the button and running the guard come before the null test, so a call without an
    // event still does both.
    ok_->SetPosition(settings.ScreenOffsetX + kOKX, settings.ScreenOffsetY + kOKY);
    // The input guard.
    if (RunInputGuard()) return kEventTaken;
    if (event == nullptr) return kEventNotTaken;
    // OK closes the session and goes on; the table takes the rest.
    const int answer = ok_->HandleEvent(event);
    if (answer == 0) {
        // The table's answer is not used: an event that OK did not take is reported as not taken
        // whatever the table did with it.
        if (table_ != nullptr) table_->HandleEvent(event);
        return kEventNotTaken;
    }
    // OK took the event without being clicked, so the page stays and the table does not see the
    // event.
    if (ok_->clicked == 0) return answer;
    // Building a table already closes the session, but a page can be left without one attached.
    CNetwork::CloseSessionIfOpen();
    SetForward(true);
    return kEventRemoveAndDelete;
}

int CFrontEndGameOver::Draw(std::int32_t pass) {
    // The base page draws first because the table and the button go on top of it; likewise the
    // shadow comes before the button it lies under.
    CFrontEndPageBase::Draw(pass);
    if (table_ != nullptr) table_->Draw(pass);
    const Point at = ok_->GetPosition();
    if (at.x >= 0 && at.y >= 0) {
        DrawFrontEndShadow(kShadowBigButton, at.x, at.y);
        ok_->SetTargetImage(CVideo::GetBackBuffer());
        ok_->Draw(pass);
    }
    return 0;
}

void AttachEndGameTable(CFrontEndPageBase* page, std::int32_t localCountry) {
    // The cast gives null for a null page and for any other kind of page. Testing it before the
    // table is built matters, because the table's constructor closes the network session.
    auto* gameOver = dynamic_cast<CFrontEndGameOver*>(page);
    if (gameOver == nullptr) return;
    gameOver->AttachTable(std::make_unique<CFEEndGame>(localCountry));
}
