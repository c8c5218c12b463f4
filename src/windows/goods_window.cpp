/*
 * Shows the market figures of the good in the province selected on the map. The selection is the
 * shared state: ShowGoods, the tooltips and the map click all read the good through it, so a click
 * must select the province before anything is rebuilt. ShowGoods formats the eleven values and
 * paints them into the panel's own image once; Draw then only paints that image, the button and
 * the picture. Refresh and OnHide form a pair around a showing, saving the player's map mode and
 * giving it back.
 */
#include "windows/goods_window.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/input.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/ledger.h"
#include "shell/font.h"
#include "shell/palette.h"
#include "shell/sprite_world.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/goods.h"
#include "world/map_modes.h"

namespace {

// Both columns are measured inside the panel's image, not on the screen, because the rows are
// painted into that image.
constexpr std::int32_t kLabelX = 26;
constexpr std::int32_t kValueX = 194;

// The rows: height, label, and whether a good marked `inflation` shows
// GW_NA in place of the value.
struct GoodsRow {
    // Measured from the top of the panel's image. The two tooltip methods repeat these heights as
    // plain numbers, so a row that moves must be moved there as well.
    std::int32_t y;
    // A text key, looked up when the row is painted.
    const char* label;
    bool hiddenForInflation;
};
// The order is that of the value buffers: entry n labels the value that ShowGoods writes into row
// n. The gaps after 132 and 222 leave room for the two headings at 166 and 254.
constexpr GoodsRow kGoodsRows[CGoodsWindow::kRowCount] = {
    {90, "GWBASIC", true},    {104, "GWSUPPLY", true}, {118, "GWDEMAND", true},  {132, "GWCURRENT", true},
    {180, "GWOURP", false},   {194, "GWPE", false},    {208, "GWPINC", false},   {222, "GWLEADING", false},
    {269, "GWOURT", true},    {283, "GWTE", true},     {297, "GWTINC", true},
};

std::int32_t GoodsWindowColour(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }
// Cuts toward zero instead of rounding: 87.6 gives 87 and -3.7 gives -3.
int GoodsWindowWhole(float value) { return static_cast<int>(std::trunc(value)); }

// An index outside the list counts as an amount of 0, so a country whose list is shorter than the
// goods table needs no special case.
float Entry(const std::vector<float>& values, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < values.size() ? values[static_cast<std::size_t>(index)] : 0.0f;
}

// Reads the click and clears it in one step, so that one press is acted on once.
bool GoodsWindowTakeClick(CKVBtn& button) {
    const bool clicked = button.clicked != 0;
    button.clicked = 0;
    return clicked;
}

}  // namespace

std::int32_t FindLeadingProducer(std::int32_t goodsIndex) {
    std::int32_t leader = -1;
    // Starting at 0 with a strict comparison settles the edge cases: a country producing nothing
    // never leads, and of two with 3.0 the one met first, with the lower index, stays.
    float best = 0.0f;
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index) {
        const CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr) continue;
        const float produced = Entry(country->goodsproduced, goodsIndex);
        if (produced > best) {
            best = produced;
            leader = index;
        }
    }
    return leader;
}

CGoodsWindow::CGoodsWindow(CKVPlayer* owner)
    : CInformationWindow(GetInterfaceImagePath("iw_goods.bmp").c_str(), owner) {
    back_ = std::make_unique<CKVGenericButton>(GetText("GWBACK"), GetFont("14bold.bmp"), 0);
    // A blank picture stands in until ShowGoods loads the one of the good.
    picture_ = std::make_unique<CSprite>("gfx\\empty.bmp");
    picture_->SetBoxHitTest(true);
    // This sprite is never drawn here; it is loaded and placed only to test whether a map click
    // fell on a province's goods picture.
    mapGoods_ = std::make_unique<CSpriteWorld>();
    mapGoods_->SetBoxHitTest(true);
}

CGoodsWindow::~CGoodsWindow() = default;

// The id is checked against the province range before the lookup, since the selection may name no
// province.
const CGoods* CGoodsWindow::GetShownGoods() const {
    const std::int32_t id = CGameMapBase::GetSelectedProvince();
    const CProvince* province = id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
    return province != nullptr ? province->GetGoods() : nullptr;
}

// The pointer leads into the window's own buffer, so its text changes at the next ShowGoods. A row
// out of range gives an empty string.
const char* CGoodsWindow::GetRowValue(std::int32_t row) const {
    return row >= 0 && row < kRowCount ? rows_[row] : "";
}

void CGoodsWindow::Refresh() {
    CKVPlayer* player = GetOwner();
    if (player == nullptr) return;
    const Point at = GetPosition();
    back_->SetPosition(at.x + 112 - back_->GetWidth() / 2, at.y + 319);
    ShowGoods();
    // Refresh may run several times in one showing. Without the flag a second run would save the
    // goods mode itself, and the single pop in OnHide would no longer bring back the player's
    // earlier mode.
    if (!savedMode_) {
        player->PushMapMode();
        savedMode_ = true;
    }
    SetMapMode(player->GetIndex(), kGoodsMapMode);
    player->UpdateFogOfWar();
}

void CGoodsWindow::OnHide() {
    // Only a showing that saved a mode may take one back; a second call does nothing, which keeps
    // pushes and pops in balance.
    if (!savedMode_ || GetOwner() == nullptr) return;
    savedMode_ = false;
    GetOwner()->PopMapMode();
}

void CGoodsWindow::ShowGoods() {
    CKVPlayer* player = GetOwner();
    const CGoods* good = GetShownGoods();
    // A zero in the first byte empties a row, so no value of the previous good remains when the
    // selection has none.
    for (auto& row : rows_) row[0] = '\0';
    if (player != nullptr) {
        player->SetStatusTitle(GetText("HEAD_GOODS"));
        player->SetStatusInfo(good != nullptr ? GetGoodsDisplayName(*good) : "");
    }
    if (good == nullptr) return;
    // The picture, and the rows' values.
    picture_->SetImageFile(good->picture.empty() ? "gfx\\empty.bmp" : good->picture.c_str());
    picture_->SetFrameCount(1);
    if (CImageNode* image = picture_->GetImage()) image->SetPalette(GetPalette(kGoodsPalette));
    // The text further down is painted into this image, so it is loaded anew first; otherwise the
    // new values would lie over those of the last good.
    ReloadImage();

    // The values, drawn or not.
    const CKVCountry* country = player;
    // The good's index is also its place in each country's lists of amounts produced and traded.
    const std::int32_t g = good->index;
    const float produced = country != nullptr ? Entry(country->goodsproduced, g) : 0.0f;
    const float traded = country != nullptr ? Entry(country->goodstraded, g) : 0.0f;
    const float production = country != nullptr ? country->GetProductionEfficiency() : 0.0f;
    const float trade = country != nullptr ? country->GetTradeEfficiency() : 0.0f;
    FormatIntoString(rows_[0], sizeof rows_[0], "%d$", good->base_price);
    // Supply is a fraction: 0.876 shows as 87 percent. The format writes a backslash before the
    // percent sign, as the fonts need it.
    FormatIntoString(rows_[1], sizeof rows_[1], "%d\\%%", GoodsWindowWhole(good->supply * 100.0f));
    FormatIntoString(rows_[2], sizeof rows_[2], "%d\\%%", GoodsWindowWhole(good->demand_level * 100.0f));
    FormatIntoString(rows_[3], sizeof rows_[3], "%.2f$", static_cast<double>(good->price));
    // Amounts are shown a hundredfold: 2.5 produced reads as 250 units.
    FormatArgsTemplate(rows_[4], sizeof rows_[4], GetText("GWUNITS"), {GoodsWindowWhole(produced * 100.0f)});
    FormatIntoString(rows_[5], sizeof rows_[5], "%d\\%%", GoodsWindowWhole(production * 100.0f));
    // Efficiency times amount times current price: 0.5 with 2.0 produced at a price of 10 gives
    // 10.0. A good marked as inflation takes its figure from the ledger instead, this month's
    // income times twelve, so 2.5 reads 30.0.
    float productionIncome = production * produced * good->price;
    if (good->inflation != 0)
        productionIncome = country != nullptr && country->ledger != nullptr
                               ? 12.0f * country->ledger->thisMonthIncome[kIncomeInflationGoods]
                               : 0.0f;
    FormatIntoString(rows_[6], sizeof rows_[6], "%.1f$", static_cast<double>(productionIncome));
    const std::int32_t leader = FindLeadingProducer(g);
    FormatIntoString(rows_[7], sizeof rows_[7], "%s", leader >= 0 ? GetCountryDisplayName(leader) : GetText("GWNONE"));
    FormatArgsTemplate(rows_[8], sizeof rows_[8], GetText("GWUNITS"), {GoodsWindowWhole(traded * 100.0f)});
    FormatIntoString(rows_[9], sizeof rows_[9], "%d\\%%", GoodsWindowWhole(trade * 100.0f));
    FormatIntoString(rows_[10], sizeof rows_[10], "%.1f$", static_cast<double>(trade * traded * good->price));
    // Replaces values already written, so it has to follow the formatting above. The four
    // production rows, 4 to 7, keep theirs.
    if (good->inflation != 0)
        for (std::int32_t row = 0; row < kRowCount; ++row)
            if (kGoodsRows[row].hiddenForInflation) FormatIntoString(rows_[row], sizeof rows_[row], "%s", GetText("GW_NA"));

    // The name and the rows.
    CImageNode* back = GetImage();
    // The values are complete by now, so GetRowValue answers even when there is no image to paint
    // on.
    if (back == nullptr) return;
    char upper[256];
    FormatIntoString(upper, sizeof upper, "%s", GetGoodsDisplayName(*good));
    // The cast matters for accented letters: passing a negative char to toupper is undefined.
    for (char* c = upper; *c != '\0'; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    if (CFont* big = GetFont("24bold.bmp")) big->DrawCentred(upper, GetWidth() / 2, 19, *back, GoodsWindowColour("standard"));
    if (CFont* font = GetFont("14.bmp")) {
        for (std::int32_t row = 0; row < kRowCount; ++row) {
            font->DrawLeft(GetText(kGoodsRows[row].label), kLabelX, kGoodsRows[row].y, *back, GoodsWindowColour("standard"));
            font->DrawRight(rows_[row], kValueX, kGoodsRows[row].y, *back, GoodsWindowColour("info"));
        }
    }
    if (CFont* bold = GetFont("14bold.bmp")) {
        bold->DrawCentred(GetText("GWPROD"), 112, 166, *back, GoodsWindowColour("info"));
        bold->DrawCentred(GetText("GWTRADE"), 112, 254, *back, GoodsWindowColour("info"));
    }
}

int CGoodsWindow::Draw(std::int32_t pass) {
    CSprite::Draw(pass);
    back_->Draw(pass);
    const Point at = GetPosition();
    // Worked out at each pass because the width depends on the picture loaded: one 60 wide starts
    // 82 from the panel's left, which centres it on 112.
    picture_->SetPosition(at.x + 112 - picture_->GetFrameWidth() / 2, at.y + 37);
    picture_->Draw(pass);
    return 0;
}

// Answers not taken, with the selection untouched, for a point outside the provinces, for sea and
// for land the player has not discovered; the event then goes on to the base window.
int CGoodsWindow::HandleMapClick(std::int32_t x, std::int32_t y) {
    CKVPlayer* player = GetOwner();
    const Point point = CGameMapBase::ScreenToMapPoint(x, y);
    const std::int32_t id = CGameMapBase::GetProvinceAtMapPoint(point.x, point.y);
    if (id < kFirstProvinceId || id > kLastProvinceId) return kEventNotTaken;
    const CProvince* province = GetProvince(id);
    if (province == nullptr || !province->IsLand() || !province->IsKnownTo(player->GetIndex())) return kEventNotTaken;
    // Must come before the branches below: ShowGoods finds its good through the selected province.
    CGameMapBase::SelectMapProvince(id);
    bool onPicture = false;
    // A province without a good, or whose good has no picture, counts as clicked beside the
    // picture and leads to the province panel.
    if (const CGoods* good = province->GetGoods(); good != nullptr && !good->picture.empty()) {
        mapGoods_->LoadImage(good->picture.c_str());
        const Point icon = province->GetManufactoryPosition();
        mapGoods_->SetPosition(icon.x, icon.y);
        onPicture = mapGoods_->HitTest(x, y);
    }
    if (onPicture) {
        SetMapMode(player->GetIndex(), kGoodsMapMode);
        ShowGoods();
    } else {
        // Hiding this panel gives the map the mode saved at its showing;
        // the province mode comes after.
        ShowPlayerPanel(player, kPanelProvince);
        SetMapMode(player->GetIndex(), kProvinceMapMode);
    }
    return kEventTaken;
}

// The order decides who gets a click: first the back button, then the map, last the base window.
int CGoodsWindow::HandleEvent(CKVEvent* event) {
    CKVPlayer* player = GetOwner();
    if (event == nullptr || player == nullptr) return CInformationWindow::HandleEvent(event);
    const Point at = GetPosition();
    // Placed again before the test, so that the button is hit where the panel stands now.
    back_->SetPosition(at.x + 112 - back_->GetWidth() / 2, at.y + 319);
    // Back.
    const int answer = back_->HandleEvent(event);
    // The click is handled before the answer is looked at; if the button reported nothing, the
    // event is still answered as taken, because the panel has just been closed.
    if (GoodsWindowTakeClick(*back_)) {
        ShowPlayerPanel(player, kPanelNone);
        return answer != 0 ? answer : kEventTaken;
    }
    if (answer != 0) return answer;
    // A click on the map in the goods or province mode.
    const std::int32_t mode = GetCurrentMapMode();
    // The type is tested first, as only then may the event be read as an input event. The
    // interface test below keeps a click on a panel from also selecting the province behind it.
    if ((mode == kGoodsMapMode || mode == kProvinceMapMode) && event->GetType() == _CKVEVT_MOUSELBUP_) {
        const auto& input = static_cast<CKVInputEvent*>(event)->GetRecord();
        if (!player->IsPointOverInterface(input.x, input.y))
            if (const int taken = HandleMapClick(input.x, input.y); taken != 0) return taken;
    }
    // The base window's own events.
    return CInformationWindow::HandleEvent(event);
}

const char* CGoodsWindow::RollOverText(std::int32_t x, std::int32_t y) {
    const CGoods* good = GetShownGoods();
    const CKVCountry* country = GetOwner();
    if (good == nullptr || country == nullptr) return nullptr;
    // The picture: the goods' description.
    if (picture_->HitTest(x, y)) {
        FormatIntoString(text_, sizeof text_, "%s", GetGoodsDescription(*good));
        return text_;
    }
    const Point at = GetPosition();
    const std::int32_t rx = x - at.x;
    const std::int32_t ry = y - at.y;
    // Nothing outside the rows; inflation for gold.
    if (rx < 0 || rx > GetWidth() || ry < 90) return nullptr;
    if (good->inflation != 0 && ry < 319) {
        FormatIntoString(text_, sizeof text_, "%s", GetText("GW_I_INFLATION"));
        return text_;
    }
    const char* name = GetGoodsDisplayName(*good);
    // The limits are exclusive: a base price of 15 falls in the class above 10, and 5 falls in the
    // lowest.
    const char* priceClass = good->base_price > 15  ? "GW_I_PRICE_VH"
                             : good->base_price > 10 ? "GW_I_PRICE_H"
                             : good->base_price > 5  ? "GW_I_PRICE_M"
                                                     : "GW_I_PRICE_L";
    // The row under the cursor.
    if (ry < 104) {
        FormatArgsTemplate(text_, sizeof text_, GetText("GW_I_BASICPRICE"), {name, GetText(priceClass)});
    } else if (ry < 118) {
        FormatArgsTemplate(text_, sizeof text_, GetText("GW_I_SUPPLY"), {name});
    } else if (ry < 132) {
        FormatIntoString(text_, sizeof text_, "%s", GetGoodsDemandText(*good));
    } else if (ry < 160) {
        FormatIntoString(text_, sizeof text_, "%s", GetText("GW_I_MAIN"));
    } else if (ry < 166) {
        return nullptr;
    } else if (ry < 194) {
        FormatArgsTemplate(text_, sizeof text_, GetText("GW_I_PROD"), {name});
    } else if (ry < 208) {
        FormatArgsTemplate(text_, sizeof text_, GetText("GW_I_INFRA"),
                           {GoodsWindowWhole(country->GetProductionEfficiency() * 100.0f), "\\%"});
    } else if (ry < 222) {
        FormatArgsTemplate(text_, sizeof text_, GetText("GW_I_OURPI"), {name});
    } else if (ry < 236) {
        FormatArgsTemplate(text_, sizeof text_, GetText("GW_I_LEADER"), {name});
    } else if (ry < 254) {
        return nullptr;
    } else if (ry < 283) {
        FormatIntoString(text_, sizeof text_, "%s", GetText("GW_I_OTRADE"));
    } else if (ry < 297) {
        FormatArgsTemplate(text_, sizeof text_, GetText("GW_I_TRADE"), {GoodsWindowWhole(country->GetTradeEfficiency() * 100.0f), "\\%"});
    } else if (ry < 311) {
        FormatArgsTemplate(text_, sizeof text_, GetText("GW_I_OURTI"), {name});
    } else {
        return nullptr;
    }
    return text_;
}

// Follows the same bands as RollOverText but leaves more of them without an answer, such as the
// base price and the demand. The picture has no description, as everything above 90 is refused.
const char* CGoodsWindow::RollOverDescription(std::int32_t x, std::int32_t y) {
    const CGoods* good = GetShownGoods();
    if (good == nullptr) return nullptr;
    const Point at = GetPosition();
    const std::int32_t rx = x - at.x;
    const std::int32_t ry = y - at.y;
    if (rx < 0 || rx > GetWidth() || ry < 0 || ry > GetHeight() || ry < 90) return nullptr;
    // Branches that format their own arguments return at once, and so do those without a text;
    // whoever reaches the end has set a key.
    const char* key = nullptr;
    if (good->inflation != 0 && ry < 319) {
        key = "GW_D_INFLATION";
    } else if (ry < 104) {
        return nullptr;
    } else if (ry < 118) {
        FormatArgsTemplate(description_, sizeof description_, GetText("GW_D_SUPPLY"), {good->producers, GetGoodsDisplayName(*good)});
        return description_;
    } else if (ry < 166) {
        return nullptr;
    } else if (ry < 194) {
        key = "GW_D_PROD";
    } else if (ry < 208) {
        key = "GW_D_INFRA";
    } else if (ry < 222) {
        key = "GW_D_OURPI";
    } else if (ry < 236) {
        // The define is multiplied by twelve for the text: a value of 0.25 is shown as 3.
        FormatArgsTemplate(description_, sizeof description_, GetText("GW_D_LEADER"),
                           {12.0 * static_cast<double>(GetDefine(DEF_VP_LEADING_NATION))});
        return description_;
    } else if (ry < 254) {
        return nullptr;
    } else if (ry < 283) {
        key = "GW_D_OTRADE";
    } else if (ry < 297) {
        key = "GW_D_TRADE";
    } else if (ry < 311) {
        key = "GW_D_OURTI";
    } else {
        return nullptr;
    }
    FormatIntoString(description_, sizeof description_, "%s", GetText(key));
    return description_;
}
