/*
 * Shows one centre of trade in a side panel and lets the player send merchants to it, with a
 * second window that follows the mouse from centre to centre. Refresh picks the centre from the
 * player's saved choice or the capital, and ShowCentreOfTrade then computes the figures, paints
 * them into the panel's own image and records where the shields lie. Draw lays buttons, level
 * pictures and the toggle over that image each frame, so changed figures appear after the next
 * ShowCentreOfTrade. Events and roll-over texts work from the seat province and the shield regions
 * it left behind. The merchant window reuses this path and adds Cancel, hovering and a
 * confirmation.
 */
#include "windows/cot_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/input.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "ui/confirm_dialog.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/player_map_input.h"
#include "ui/widgets/button.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/cot.h"
#include "world/country_technology.h"
#include "world/goods.h"
#include "world/map_modes.h"
#include "world/technology.h"

namespace {

// The action number handed to the confirm dialog together with the province.
constexpr std::int32_t kMerchantAction = 2;
constexpr std::int32_t kCotWindowEscapeHotkey = 14;
// The places of one centre, shared by its merchants: the levels' whole parts are taken from 20 to
// get the empty places.
constexpr std::int32_t kAllPlaces = 20;
constexpr std::int32_t kListedProvinces = 20;
constexpr std::int32_t kShieldWidth = 20;
// A shield picture holds four frames; frame 0 is the plain shield and frame 3, the last, marks a
// country the seat's owner refuses to trade with.
constexpr std::int32_t kCotShieldFrames = 4;
constexpr std::int32_t kRefusedFrame = 3;
// Rows of levels 1 to 5, from the bottom of the panel upwards. The top level has no entry here, so
// DrawShields must not index this table with it.
constexpr std::int32_t kLevelRowY[5] = {270, 228, 186, 145, 102};
constexpr std::int32_t kLevelPictureY[CCoTWindow::kLevels] = {266, 225, 179, 137, 95, 47};
constexpr std::int32_t kMerchantPictureY[CCoTWindow::kMaxMerchantPictures] = {273, 231, 189, 147, 106, 56};

std::int32_t CotWindowColour(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }
// Cuts towards zero, so 12.9 gives 12 and -0.5 gives 0. Figures are shown and compared in this
// form.
std::int32_t CotWindowWhole(float value) { return static_cast<std::int32_t>(std::trunc(value)); }

// The range is tested before the lookup, so ids such as 0 (no province under the mouse) give null.
// The result can also be null for an id in range.
const CProvince* CotWindowValidProvince(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
}

// The id may be that of a province belonging to the centre, not just its seat; GetLocation of the
// result gives the seat.
const CKVCOT* CentreOf(std::int32_t id) {
    const CProvince* province = CotWindowValidProvince(id);
    return province != nullptr ? province->GetCOT() : nullptr;
}

// Gives an empty text instead of null, so the result can go straight into a font or a template.
const char* CotProvinceName(std::int32_t id) {
    const CProvince* province = CotWindowValidProvince(id);
    return province != nullptr ? province->GetName() : "";
}

const char* OwnerName(std::int32_t id) {
    const CProvince* province = CotWindowValidProvince(id);
    const CKVCountry* owner = province != nullptr ? province->GetOwner() : nullptr;
    return owner != nullptr ? GetCountryDisplayName(owner->GetIndex()) : "";
}

// The refusal is that of the seat's owner towards the country, not the reverse. A seat without an
// owner, or an owner without diplomacy, refuses nobody.
bool RefusesTrade(std::int32_t seat, std::int32_t country) {
    const CProvince* province = CotWindowValidProvince(seat);
    const CKVCountry* owner = province != nullptr ? province->GetOwner() : nullptr;
    const CKVDiplomacy* diplomacy = owner != nullptr ? owner->GetDiplomacy() : nullptr;
    return diplomacy != nullptr && diplomacy->RefusesTradeWith(country);
}

// The empty places' complement: the whole parts of every entry's level.
std::int32_t MerchantTotal(const CKVCOT& centre) {
    std::int32_t total = 0;
    // Each level is cut before it is added: levels 5.5, 3 and 6 make 5 + 3 + 6 = 14, which leaves
    // 6 of the 20 places empty.
    centre.merchants.ForEach([&total](CKVCOTMerchant* m) { total += CotWindowWhole(m->GetLevel()); });
    return total;
}

// The province under a screen point; 0 off the provinces.
std::int32_t CotWindowProvinceAtScreen(std::int32_t x, std::int32_t y) {
    const Point at = CGameMapBase::ScreenToMapPoint(x, y);
    const std::int32_t id = CGameMapBase::GetProvinceAtMapPoint(at.x, at.y);
    return CotWindowValidProvince(id) != nullptr ? id : 0;
}

// True for a text that can be part of a file name without changing the folder: no separator, no
// drive colon and no "..". Null is not plain, but an empty text is.
bool IsPlainPart(const char* text) {
    return text != nullptr && std::strpbrk(text, "\\/:") == nullptr && std::strstr(text, "..") == nullptr;
}

// The small shield of a country index; a tag or flag suffix that would
// leave the shields folder gives the empty picture.
const char* SmallShieldPath(std::int32_t index) {
    const char* tag = CountryTagFromIndex(index);
    // The index is checked before the country is fetched; without a country the suffix is empty
    // and the tag alone decides.
    const CKVCountry* country = index >= 0 && index < kCountryIndexCount ? GetCountryByIndex(index) : nullptr;
    const char* suffix = country != nullptr ? country->flagname : "";
    if (!IsPlainPart(tag != nullptr ? tag : "") || !IsPlainPart(suffix)) {
        MOD_LOG("Centre of trade: the shield of country %d would leave the shields folder; none is drawn\n",
                static_cast<int>(index));
        return "gfx\\empty.bmp";
    }
    return GetSmallShieldPath(index);
}

// Reads the click and clears it, so one press acts once. Call it after the button's HandleEvent,
// or the click of this event is missed until the next one.
bool CotWindowTakeClick(CKVBtn& button) {
    const bool clicked = button.clicked != 0;
    button.clicked = 0;
    return clicked;
}

}  // namespace

// ---- Shared rules ---------------------------------------------------------------

std::int32_t CompareByYearlyTradeValue(const CProvince& a, const CProvince& b) {
    // Negative when a has the higher value, which puts it first. Values of 2.0 and 1.5 give 18 -
    // 24 = -6; values of 2.00 and 2.05 both give 24 and count as equal, just as the list shows
    // them.
    return CotWindowWhole(12.0f * b.GetTradeValue()) - CotWindowWhole(12.0f * a.GetTradeValue());
}

// The buffer must hold kCotRollOverSize bytes. A text that does not fit with its terminator is
// refused with null, not cut, and leaves the buffer empty. The text must not lie in the buffer
// itself, which is cleared before the text is read.
const char* CopyRollOverText(const char* text, char* buffer) {
    if (buffer == nullptr) return nullptr;
    buffer[0] = '\0';
    if (text == nullptr || std::strlen(text) >= kCotRollOverSize) return nullptr;
    std::memcpy(buffer, text, std::strlen(text) + 1);
    return buffer;
}

// Writes one line for each of up to 20 provinces of the centre, the richest first, and returns the
// number of lines. The list ends early when the buffer is full.
std::int32_t FormatCentreProvinceList(const CKVCOT& centre, char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) return 0;
    buffer[0] = '\0';
    std::vector<const CProvince*> provinces;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* province = GetProvince(id);
        if (province != nullptr && province->GetCOT() == &centre) provinces.push_back(province);
    }
    // Equal values keep the order of the province ids, on every machine.
    const std::size_t listed = std::min(provinces.size(), static_cast<std::size_t>(kListedProvinces));
    // Only the front part is sorted, since the rest is not listed. partial_sort does not keep
    // equal elements in order, which is why the comparison falls back on the id.
    std::partial_sort(provinces.begin(), provinces.begin() + static_cast<std::ptrdiff_t>(listed), provinces.end(),
                      [](const CProvince* a, const CProvince* b) {
                          const std::int32_t order = CompareByYearlyTradeValue(*a, *b);
                          return order != 0 ? order < 0 : a->GetId() < b->GetId();
                      });
    std::size_t used = 0;
    std::int32_t lines = 0;
    for (std::size_t i = 0; i < listed && used + 1 < size; ++i) {
        const CProvince& province = *provinces[i];
        const CGoods* goods = province.GetGoods();
        // A negative result counts as nothing written, and the clamp below keeps used at size - 1
        // or less. Without it a cut line could push used past the end, and size - used would wrap
        // to a huge number.
        used += static_cast<std::size_t>(std::max(
            0, FormatIntoString(buffer + used, size - used, "%d$ %s (%s)\n",
                                static_cast<int>(CotWindowWhole(12.0f * province.GetTradeValue())), province.GetName(),
                                goods != nullptr ? GetGoodsDisplayName(*goods) : "")));
        used = std::min(used, size - 1);
        ++lines;
    }
    return lines;
}

// Tests the reasons in a fixed order and returns the key of the first that holds, so the order
// decides what the player reads. Null means that no listed reason holds, or that the province has
// no centre; it does not grant permission, which callers ask of CanSendMerchant.
const char* FindMerchantRefusal(CKVCountry& country, std::int32_t seat) {
    const CProvince* province = CotWindowValidProvince(seat);
    const CKVCOT* centre = province != nullptr ? province->GetCOT() : nullptr;
    if (centre == nullptr) return nullptr;
    const std::int32_t index = country.GetIndex();
    const CKVCOTMerchant* own = centre->FindMerchant(index);
    // A country without technology counts as level 0. The thresholds below are applied only when
    // they are not negative.
    const std::int32_t tradeLevel = country.technology != nullptr ? country.GetTechnology().trade.GetLevel() : 0;
    const std::int32_t merchantLevel = GetFeatureThreshold(kFeatureMerchants);
    const std::int32_t monopolyLevel = GetFeatureThreshold(kFeatureMonopoly);
    const CProvince* capital = country.GetCapitalProvince();
    if (!province->IsKnownTo(index)) return "COTIWSENDERR8_I";
    if (merchantLevel >= 0 && tradeLevel < merchantLevel) return "COTIWSENDERR4_I";
    // Without home ports a country reaches its own seats and those on its capital's continent; a
    // missing capital counts as being on another continent.
    if (country.homeports == 0 && province->GetOwner() != &country &&
        (capital == nullptr || capital->GetContinent() != province->GetContinent()))
        return "COTIWSENDERR9_I";
    // Applies above level 4, so 4.0 itself passes and 4.5 needs the monopoly technology.
    if (own != nullptr && own->GetLevel() > 4.0f && monopolyLevel >= 0 && tradeLevel < monopolyLevel)
        return "COTIWSENDERR5_I";
    // A monopolist alone in its centre makes a total of 6 and has nobody to compete with. One
    // whole level of another country raises the total to 7 and lifts this refusal. A monopoly of 0
    // stands for none.
    if (centre->monopoly != 0 && centre->monopoly == index && MerchantTotal(*centre) < 7) return "COTIWSENDERR6_I";
    // The stock of merchants is fractional: 0.9 is not yet one to send.
    if (country.merchants < 1.0f) return "COTIWSENDERR1_I";
    if (RefusesTrade(seat, index)) return "COTIWSENDERR2_I";
    // A treasury that equals the cost is enough.
    if (country.GetMerchantCost(seat) > country.treasury) return "COTIWSENDERR3_I";
    // Five merchants on the way still allow a sixth; with six the answer is a refusal.
    if (own != nullptr && own->enroute.GetCount() > 5) return "COTIWSENDERR7_I";
    return nullptr;
}

// ---- The centre-of-trade window --------------------------------------------------

CCoTWindow::CCoTWindow(CKVPlayer* owner) : CInformationWindow(GetInterfaceImagePath("iw_cot.bmp").c_str(), owner) {
    // Levels count from 1, as in the picture file names, while the array counts from 0.
    for (std::int32_t level = 1; level <= kLevels; ++level) {
        char file[32];
        FormatIntoString(file, sizeof file, "cotlevel%d.bmp", static_cast<int>(level));
        auto& picture = levels_[static_cast<std::size_t>(level - 1)];
        picture = std::make_unique<CSprite>(GetInterfaceImagePath(file).c_str());
        picture->SetBoxHitTest(true);
    }
    back_ = std::make_unique<CKVGenericButton>(GetText("COTIWBACK"), GetFont("14bold.bmp"), 0);
    back_->hotkey = kCotWindowEscapeHotkey;
    send_ = std::make_unique<CKVGenericButton>(GetText("COTIWSEND"), GetFont("14bold.bmp"), 0);
    merchant_ = std::make_unique<CSprite>(GetInterfaceImagePath("merchant.bmp").c_str());
    toggle_ = std::make_unique<CKVBtn>(GetInterfaceImagePath("ibb\\btn_radio.bmp").c_str(), 0);
    // The toggle stands for a lasting setting: HandleCentreEvent reads its state after events, and
    // Refresh sets it from the player's view state.
    toggle_->springsBack = 0;
    helpDot_ = std::make_unique<CSprite>(GetInterfaceImagePath("help_dot.bmp").c_str());
    helpDot_->SetBoxHitTest(true);
}

CCoTWindow::~CCoTWindow() = default;

CKVCountry* CCoTWindow::Country() const { return GetOwner(); }

// Looked up from seat_ at each call, so no pointer to a centre is kept between events.
const CKVCOT* CCoTWindow::Centre() const { return CentreOf(seat_); }

// Pushes once a showing, however often Refresh runs. A second push would not be matched by the
// single pop in OnHide, and the player would not get the earlier map mode back.
void CCoTWindow::SaveMapMode() {
    if (savedMode_ || GetOwner() == nullptr) return;
    GetOwner()->PushMapMode();
    savedMode_ = true;
}

// Undoes the push of SaveMapMode if there was one, and clears the flag so that the next showing
// saves the mode again.
void CCoTWindow::OnHide() {
    if (!savedMode_ || GetOwner() == nullptr) return;
    savedMode_ = false;
    GetOwner()->PopMapMode();
}

// Puts the controls at screen positions, offset from the panel's corner. The two text buttons are
// centred on x 66 and 158, as their width varies with the text: a button 80 wide starts at 66 - 40
// = 26.
void CCoTWindow::PlaceControls() {
    const Point at = GetPosition();
    back_->SetPosition(at.x + 66 - back_->GetWidth() / 2, at.y + 319);
    send_->SetPosition(at.x + 158 - send_->GetWidth() / 2, at.y + 319);
    for (std::int32_t level = 1; level <= kLevels; ++level)
        GetLevelPicture(level).SetPosition(at.x + 14, at.y + kLevelPictureY[level - 1]);
    helpDot_->SetPosition(at.x + 197, at.y + 16);
    toggle_->SetPosition(at.x + 20, at.y + 305);
}

void CCoTWindow::Refresh() {
    CKVPlayer* player = GetOwner();
    if (player == nullptr) return;
    // The map mode is saved; the merchant toggle shows the player's choice.
    SaveMapMode();
    toggle_->state = 0;
    toggle_->ShowPlain();
    if (player->GetViewState().merchant) {
        toggle_->state = 1;
        toggle_->ShowDown();
    }
    // The trade map mode, the fog of war, the controls.
    SetMapMode(player->GetIndex(), kTradeMapMode);
    player->UpdateFogOfWar();
    PlaceControls();
    // The centre on show, else the capital's, else the empty panel.
    if (CentreOf(player->GetCotOnShow()) == nullptr) player->SetCotOnShow(player->capital);
    // The capital's province may have no centre either. The panel then closes before
    // ShowCentreOfTrade, and seat_ stays as it was.
    if (CentreOf(player->GetCotOnShow()) == nullptr) {
        ShowPlayerPanel(player, kPanelNone);
        return;
    }
    ShowCentreOfTrade(player->GetCotOnShow());
}

// Rebuilds the whole picture for the centre to which the province belongs. A province without one
// changes nothing. The seat must be set before the drawing, because names, owner and refusals are
// read through seat_.
void CCoTWindow::ShowCentreOfTrade(std::int32_t province) {
    const CKVCOT* centre = CentreOf(province);
    if (centre == nullptr) return;
    // The roll-overs start afresh on a fresh background at the centre's seat.
    rollOvers_.clear();
    seat_ = centre->GetLocation();
    // The old texts and shields are part of the image, so they have to be wiped before new ones
    // are painted.
    FreshBackground();
    CImageNode* picture = GetImage();
    CKVPlayer* player = GetOwner();
    CKVCountry* country = Country();
    // Our merchant's income, and its pictures on the way.
    const CKVCOTMerchant* own = country != nullptr ? centre->FindMerchant(country->GetIndex()) : nullptr;
    income_ = own != nullptr ? CotWindowWhole(own->value) : 0;
    // Capped at the number of picture positions; further merchants on the way are not pictured.
    merchantPictures_ = own != nullptr ? std::min(own->enroute.GetCount(), kMaxMerchantPictures) : 0;
    if (picture != nullptr) {
        // The picture is painted into the panel's image, so its positions count from the panel's
        // corner and not the screen's. Its target is reset after the loop.
        merchant_->SetTargetImage(picture);
        for (std::int32_t k = 0; k < merchantPictures_; ++k) {
            merchant_->SetPosition(198, kMerchantPictureY[k]);
            merchant_->Draw(0);
        }
        merchant_->SetTargetImage(nullptr);
    }
    // The status bar's title and caption.
    if (player != nullptr) {
        player->SetStatusTitle(CotProvinceName(seat_));
        player->SetStatusInfo(GetText("HEAD_COT"));
    }
    // The value, our share and the empty places.
    value_ = centre->GetValue();
    // An income of 25 in a centre worth 200 gives 12.5 percent. A worthless centre gives 0 instead
    // of a division by zero.
    share_ = value_ > 0.0f ? static_cast<float>(income_) * 100.0f / value_ : 0.0f;
    emptyPlaces_ = kAllPlaces - MerchantTotal(*centre);
    if (picture == nullptr) {
        // Without a picture the shields still answer the roll-overs.
        DrawShields(*centre, nullptr);
        return;
    }
    // The name, value, owner and our income.
    char number[64];
    // Either font may be missing; its texts are then left out and the rest is still drawn.
    CFont* big = GetFont("20bold.bmp");
    CFont* bold = GetFont("14bold.bmp");
    if (big != nullptr) {
        big->DrawCentred(CotProvinceName(seat_), 80, 15, *picture, CotWindowColour("info"));
        FormatIntoString(number, sizeof number, "%d", static_cast<int>(CotWindowWhole(value_)));
        big->DrawRight(number, 176, 15, *picture, CotWindowColour("info"));
    }
    if (bold != nullptr) {
        bold->DrawCentred(OwnerName(seat_), 80, 31, *picture, CotWindowColour("standard"));
        FormatIntoString(number, sizeof number, "(%d$)", static_cast<int>(income_));
        bold->DrawCentred(number, 176, 30, *picture, CotWindowColour("standard"));
    }
    // The merchants' shields.
    DrawShields(*centre, picture);
    // The empty places.
    if (bold != nullptr) {
        FormatIntoString(number, sizeof number, "%d", static_cast<int>(emptyPlaces_));
        bold->DrawRight(number, 209, 305, *picture, CotWindowColour("info"));
    }
}

// Creates the shield at its first use and keeps it for later ones. Countries with the same path,
// such as those given the empty picture, share one sprite, so the caller sets frame and position
// before each drawing.
CSprite& CCoTWindow::ShieldOf(std::int32_t country) {
    // Kept by path: a country whose flag changes gets its new shield.
    const std::string path = SmallShieldPath(country);
    std::unique_ptr<CSprite>& shield = shields_[path];
    if (shield == nullptr) {
        shield = std::make_unique<CSprite>(path.c_str());
        shield->SetFrameCount(kCotShieldFrames);
    }
    return *shield;
}

void CCoTWindow::FreshBackground() {
    // The background's bytes are kept after the first reading, so that a
    // hover over the map does not read the file again.
    CImageNode* picture = GetImage();
    // The size in memory: the pitch, which may exceed the visible width, times the height.
    // Negative values count as 0.
    const auto bytesOf = [](CImageNode& image) {
        return static_cast<std::size_t>(std::max(0, image.GetPitch())) * static_cast<std::size_t>(std::max(0, image.GetHeight()));
    };
    // The kept bytes fit only the image they came from, so both the image and its size must match.
    // Otherwise the picture is read again and a new copy made.
    if (picture != nullptr && picture == pristineOf_ && !pristine_.empty() && pristine_.size() == bytesOf(*picture)) {
        if (std::uint8_t* bits = picture->GetBits()) {
            std::memcpy(bits, pristine_.data(), pristine_.size());
            picture->ReleaseBits();
            return;
        }
    }
    ReloadImage();
    // The image is fetched again because the reload may have replaced it.
    picture = GetImage();
    pristine_.clear();
    pristineOf_ = picture;
    if (picture == nullptr) return;
    // The copy is taken before anything is painted; later it would carry one centre's texts and
    // shields into the next.
    if (const std::uint8_t* bits = picture->GetBits()) pristine_.assign(bits, bits + bytesOf(*picture));
    picture->ReleaseBits();
}

// Places the shields level by level and records the screen region of each for ShieldText. The
// entries of a level are counted first, as their spacing depends on the number.
void CCoTWindow::DrawShields(const CKVCOT& centre, CImage* picture) {
    const Point at = GetPosition();
    for (std::int32_t level = 1; level <= kLevels; ++level) {
        std::int32_t n = 0;
        centre.merchants.ForEach([&](CKVCOTMerchant* m) {
            // The level must equal the row's number exactly. An entry at level 0 gets no shield
            // and so no region.
            if (m->GetLevel() == static_cast<float>(level)) ++n;
        });
        // Up to five shields stand 20 apart. More are squeezed to keep the row's length: seven
        // stand 92 / 7 = 13 apart, the last at 82 + 6 * 13 = 160, close to the 162 of a row of
        // five.
        const std::int32_t spacing = n > 5 ? 92 / n : 20;
        std::int32_t k = 0;
        for (auto* node = centre.merchants.GetHead(); node != nullptr; node = node->next) {
            const CKVCOTMerchant& entry = *node->item;
            if (entry.GetLevel() != static_cast<float>(level)) continue;
            // The top level has one fixed spot, whatever the number of its entries. The test for
            // it also keeps the index below inside the five rows.
            const std::int32_t x = level == kLevels ? 160 : 82 + k * spacing;
            const std::int32_t y = level == kLevels ? 53 : kLevelRowY[level - 1];
            ++k;
            const std::int32_t frame = RefusesTrade(seat_, entry.country) ? kRefusedFrame : 0;
            CSprite& shield = ShieldOf(entry.country);
            shield.SetFrame(frame);
            if (picture != nullptr) {
                shield.SetTargetImage(picture);
                shield.SetPosition(x, y);
                shield.Draw(0);
                shield.SetTargetImage(nullptr);
            }
            CCotRollOver region;
            // Regions are in screen coordinates, while the shield was painted in panel
            // coordinates. They hold for the panel's position at this drawing.
            region.left = at.x + x;
            region.top = at.y + y;
            region.right = region.left + kShieldWidth;
            region.bottom = region.top + shield.GetHeight();
            region.country = entry.country;
            region.frame = frame;
            rollOvers_.push_back(region);
        }
    }
}

int CCoTWindow::Draw(std::int32_t pass) {
    // The panel's image goes first, as the controls lie on top of it.
    CSprite::Draw(pass);
    const CKVPlayer* player = GetOwner();
    const Point at = GetPosition();
    // The same condition guards the buttons in HandleCentreEvent, so they take no events while
    // they are not drawn.
    if (HasSendButton() && player != nullptr && player->GetShownSidebarPanel() == kPanel) {
        back_->Draw(pass);
        send_->Draw(pass);
    }
    for (const auto& level : levels_) level->Draw(pass);
    toggle_->SetPosition(at.x + 20, at.y + 305);
    toggle_->Draw(pass);
    CImage* screen = CVideo::GetBackBuffer();
    // This label is written to the screen each frame, unlike the texts painted into the panel's
    // image.
    if (CFont* font = GetFont("14.bmp"); font != nullptr && screen != nullptr)
        font->DrawLeft(GetText("COT_AUTO"), at.x + 40, at.y + 305, *screen, CotWindowColour("standard"));
    helpDot_->Draw(pass);
    return 0;
}

// Offers the event to Back, the toggle and Send in turn, then to the level labels and the map,
// stopping at the first that takes it. The result tells the caller whether to pass the event on.
int CCoTWindow::HandleCentreEvent(CKVEvent* event) {
    CKVPlayer* player = GetOwner();
    if (event == nullptr || player == nullptr) return kEventNotTaken;
    const std::uint16_t type = event->GetType();
    if (HasSendButton() && player->GetShownSidebarPanel() == kPanel) {
        // Back and the merchant toggle.
        int answer = back_->HandleEvent(event);
        // The click is tested before the answer, and the method leaves at once because the panel
        // on show has just changed.
        if (CotWindowTakeClick(*back_)) {
            ShowPlayerPanel(player, kPanelNone);
            return answer != 0 ? answer : kEventTaken;
        }
        if (answer == 0) answer = toggle_->HandleEvent(event);
        // The click itself is dropped, since the state carries the choice. It is stored in the
        // player's view state, from which Refresh restores the toggle.
        toggle_->clicked = 0;
        player->GetViewState().merchant = toggle_->state == 1;
        if (answer != 0) return answer;
        // Send a merchant, when the country may.
        CKVCountry* country = Country();
        // Permission is judged anew before the button sees the event, as it may have changed since
        // the last one. A click that is taken below sends the merchant at once, without a
        // question.
        send_->Enable();
        if (!country->CanSendMerchant(seat_)) send_->Disable();
        answer = send_->HandleEvent(event);
        if (CotWindowTakeClick(*send_)) country->SendMerchant(seat_);
        if (answer != 0) return answer;
        // A click on a level's label opens the merchant panel; on the map, a centre there is shown.
        if (type == _CKVEVT_MOUSELBUP_) {
            const auto& input = static_cast<CKVInputEvent*>(event)->GetRecord();
            // A click on a merchant level's row label opens the merchant
            // panel, which sends merchants to the centres picked on the map.
            for (std::int32_t level = 1; level <= kLevels; ++level)
                if (GetLevelPicture(level).HitTest(input.x, input.y)) {
                    PlayMapInputSound(0);
                    ShowPlayerPanel(player, kMerchantPanel);
                    return kEventTaken;
                }
            if (!player->IsPointOverInterface(input.x, input.y)) {
                const std::int32_t id = CotWindowProvinceAtScreen(input.x, input.y);
                // This moves seat_ but not the player's saved centre, so a later Refresh goes back
                // to the saved one.
                if (CentreOf(id) != nullptr) {
                    PlayMapInputSound(0);
                    ShowCentreOfTrade(id);
                    return kEventTaken;
                }
            }
        }
    }
    // A refresh shows the centre again.
    if (type == _CKVEVT_REFRESHWINDOWS_) ShowCentreOfTrade(seat_);
    // The refresh is reported as not taken, so the base class handles it too.
    return kEventNotTaken;
}

int CCoTWindow::HandleEvent(CKVEvent* event) {
    if (const int answer = HandleCentreEvent(event); answer != 0) return answer;
    return CInformationWindow::HandleEvent(event);
}

// Asks CanSendMerchant whether sending is allowed and looks for a reason only when it is not. Null
// means there is nothing to say, and the caller goes on to its next text. The description goes to
// its own buffer.
const char* CCoTWindow::SendButtonText(bool description) {
    CKVCountry* country = Country();
    if (country == nullptr) return nullptr;
    const bool enabled = country->CanSendMerchant(seat_);
    if (description) {
        if (enabled) return CopyRollOverText(GetText("COTIWSENDOK_D"), description_);
        if (country->merchants < 1.0f) return CopyRollOverText(GetText("COTIWSENDERR1_D"), description_);
        if (RefusesTrade(seat_, country->GetIndex())) return CopyRollOverText(GetText("COTIWSENDERR2_D"), description_);
        return nullptr;
    }
    const int cost = static_cast<int>(CotWindowWhole(country->GetMerchantCost(seat_)));
    if (enabled) {
        FormatArgsTemplate(text_, kCotRollOverSize, GetText("COTIWSENDOK_I"), {CotProvinceName(seat_), cost});
        return text_;
    }
    const char* key = FindMerchantRefusal(*country, seat_);
    // The country may be refused for something that the listed reasons do not cover; no text is
    // given then.
    if (key == nullptr) return nullptr;
    // Each key is paired with the values its template needs; keys without a branch get none. A new
    // refusal with values in its text needs its own branch.
    if (std::strcmp(key, "COTIWSENDERR8_I") == 0) {
        FormatArgsTemplate(text_, kCotRollOverSize, GetText(key), {CotProvinceName(seat_)});
    } else if (std::strcmp(key, "COTIWSENDERR4_I") == 0) {
        FormatArgsTemplate(text_, kCotRollOverSize, GetText(key),
                           {static_cast<int>(GetFeatureThreshold(kFeatureMerchants))});
    } else if (std::strcmp(key, "COTIWSENDERR5_I") == 0) {
        FormatArgsTemplate(text_, kCotRollOverSize, GetText(key),
                           {static_cast<int>(GetFeatureThreshold(kFeatureMonopoly))});
    } else if (std::strcmp(key, "COTIWSENDERR2_I") == 0) {
        FormatArgsTemplate(text_, kCotRollOverSize, GetText(key), {OwnerName(seat_)});
    } else if (std::strcmp(key, "COTIWSENDERR3_I") == 0) {
        FormatArgsTemplate(text_, kCotRollOverSize, GetText(key), {cost});
    } else {
        FormatArgsTemplate(text_, kCotRollOverSize, GetText(key), {});
    }
    return text_;
}

// Finds the recorded shield under the point and describes its country's merchants, or returns
// null.
const char* CCoTWindow::ShieldText(std::int32_t x, std::int32_t y, bool description) {
    const CKVCOT* centre = Centre();
    if (centre == nullptr) return nullptr;
    for (const CCotRollOver& region : rollOvers_) {
        // The edges do not count: a shield whose region starts at x 100 answers from 101 to 119.
        if (!(region.left < x && x < region.right && region.top < y && y < region.bottom)) continue;
        // A region holds only the country, so the entry is looked up as it is now. One that has
        // left the centre since the drawing is passed over.
        const CKVCOTMerchant* entry = centre->FindMerchant(region.country);
        if (entry == nullptr) continue;
        const char* name = GetCountryDisplayName(region.country);
        if (description) {
            const CKVCountry* country = GetCountryByIndex(region.country);
            const CProvince* seat = CotWindowValidProvince(seat_);
            float efficiency = 0.0f;
            std::string level;
            if (country != nullptr) {
                efficiency = country->GetTradeEfficiency();
                const CProvince* capital = country->GetCapitalProvince();
                // The overseas factor applies when the capital and the seat lie on different
                // continents: an efficiency of 0.8 with a factor of 0.5 shows 0.4.
                if (capital != nullptr && seat != nullptr && capital->GetContinent() != seat->GetContinent())
                    efficiency *= country->GetOverseasTradeFactor();
                if (country->technology != nullptr) level = country->GetTechnology().trade.GetCurrentLevelName();
            }
            std::int32_t merchants = CotWindowWhole(entry->GetLevel());
            // The top level takes the places the others leave. Its own 6 is part of the total,
            // hence 26 = 20 + 6: with others holding 3, the total is 9 and 26 - 9 = 17 places are
            // shown.
            if (merchants == kLevels) merchants = 26 - MerchantTotal(*centre);
            FormatArgsTemplate(description_, kCotRollOverSize, GetText("COTIW_DRO"),
                               {static_cast<int>(CotWindowWhole(value_)), static_cast<int>(merchants), kAllPlaces, name,
                                static_cast<double>(efficiency), level.c_str(), name,
                                static_cast<double>(entry->value), name});
            return description_;
        }
        if (entry->GetLevel() >= 6.0f) {
            FormatArgsTemplate(text_, kCotRollOverSize, GetText("COTIWMONOPOLYD"), {});
        } else {
            FormatArgsTemplate(text_, kCotRollOverSize, GetText("COTIWSHIELD_D"),
                               {name, static_cast<int>(CotWindowWhole(entry->GetLevel())), static_cast<double>(entry->value)});
        }
        if (RefusesTrade(seat_, region.country)) {
            // The refusal is added after the text already in text_, with just the room that
            // remains.
            const std::size_t used = std::strlen(text_);
            FormatArgsTemplate(text_ + used, kCotRollOverSize - used, GetText("COTIW_REFUSED"), {OwnerName(seat_)});
        }
        return text_;
    }
    return nullptr;
}

// Tries the parts of the panel in order and answers with the first that has a text. The result
// usually lies in text_, so it is overwritten by the next call.
const char* CCoTWindow::RollOverText(std::int32_t x, std::int32_t y) {
    const CKVCOT* centre = Centre();
    CKVCountry* country = Country();
    if (centre == nullptr || country == nullptr) return nullptr;
    const CKVCOTMerchant* own = centre->FindMerchant(country->GetIndex());
    // The help dot: the competition and the cost of a merchant.
    if (helpDot_->HitTest(x, y)) {
        // Counts 5 percent for each of the 20 places held by others: a total of 14 with an own
        // level of 4 gives 10 * 5 = 50.
        const double others = (MerchantTotal(*centre) - (own != nullptr ? own->GetLevel() : 0.0f)) * 5.0;
        FormatArgsTemplate(text_, kCotRollOverSize, GetText("RPCOMPETITIONCOT"),
                           {others, "\\%", static_cast<double>(centre->GetDeclineScore()), "\\%",
                            static_cast<double>(country->GetMerchantCost(seat_))});
        return text_;
    }
    // The send button.
    if (HasSendButton() && send_->HitTest(x, y))
        if (const char* text = SendButtonText(false)) return text;
    // The merchant levels.
    for (std::int32_t level = 1; level <= kLevels; ++level) {
        if (!GetLevelPicture(level).HitTest(x, y)) continue;
        // The top level has a text of its own, without a number.
        if (level == kLevels) return CopyRollOverText(GetText("COTIWROLLOVER2"), text_);
        FormatArgsTemplate(text_, kCotRollOverSize, GetText("COTIWROLLOVER"), {static_cast<int>(level)});
        return text_;
    }
    // The shields.
    if (const char* text = ShieldText(x, y, false)) return text;
    // The empty places, and the header's name, numbers and income.
    const Point at = GetPosition();
    // From here the tests use panel coordinates, as the texts they cover were painted there.
    const std::int32_t rx = x - at.x;
    const std::int32_t ry = y - at.y;
    const CFont* bold = GetFont("14bold.bmp");
    // Without the font the height is 0, and the test for the empty places cannot hold.
    const std::int32_t lineHeight = bold != nullptr ? bold->GetLineHeight() : 0;
    if (rx >= 190 && rx <= 208 && ry > 305 && ry < 305 + lineHeight)
        return CopyRollOverText(GetText("COTIW_EMPTYSLOTS"), text_);
    // The header is split at x 155: name and owner on the left, and on the right the value above y
    // 31 and our income below it.
    if (ry >= 16 && ry <= 41 && rx >= 0 && rx < GetWidth()) {
        const double merchantValue = own != nullptr ? static_cast<double>(own->value) : 0.0;
        if (rx < 155) {
            FormatArgsTemplate(text_, kCotRollOverSize, GetText("COTIWCENTER_I"), {CotProvinceName(seat_), OwnerName(seat_)});
        } else if (ry < 31) {
            FormatArgsTemplate(text_, kCotRollOverSize, GetText("COTIWNUMBERS_I"),
                               {static_cast<int>(CotWindowWhole(value_)), merchantValue});
        } else {
            FormatArgsTemplate(text_, kCotRollOverSize, GetText("COTIWINC_I"), {merchantValue, CotProvinceName(seat_)});
        }
        return text_;
    }
    return nullptr;
}

// Works like RollOverText but fills description_, so text and description of one point can be held
// together. Level labels have no description of their own.
const char* CCoTWindow::RollOverDescription(std::int32_t x, std::int32_t y) {
    const CKVCOT* centre = Centre();
    if (centre == nullptr || Country() == nullptr) return nullptr;
    // The help dot has no description.
    if (helpDot_->HitTest(x, y)) return nullptr;
    // The send button.
    if (HasSendButton() && send_->HitTest(x, y))
        if (const char* text = SendButtonText(true)) return text;
    // The shields.
    if (const char* text = ShieldText(x, y, true)) return text;
    const Point at = GetPosition();
    const std::int32_t rx = x - at.x;
    const std::int32_t ry = y - at.y;
    const CFont* bold = GetFont("14bold.bmp");
    const std::int32_t lineHeight = bold != nullptr ? bold->GetLineHeight() : 0;
    // The empty places have none.
    if (rx >= 190 && rx <= 208 && ry > 305 && ry < 305 + lineHeight) return nullptr;
    // The value: the centre's provinces.
    if (ry >= 6 && ry <= 30 && rx > 155 && rx < GetWidth()) {
        // This zone is tested before the header's, so where the two overlap the list of provinces
        // is the answer.
        FormatCentreProvinceList(*centre, description_, sizeof description_);
        return description_;
    }
    // The header's name, numbers and income.
    if (ry >= 16 && ry <= 41 && rx >= 0 && rx < GetWidth()) {
        if (rx < 155) {
            FormatArgsTemplate(description_, kCotRollOverSize, GetText("COTIWCENTER_D"), {CotProvinceName(seat_), OwnerName(seat_)});
        } else if (ry < 31) {
            FormatArgsTemplate(description_, kCotRollOverSize, GetText("COTIWNUMBERS_D"),
                               {static_cast<int>(CotWindowWhole(value_)), static_cast<int>(CotWindowWhole(share_))});
        } else {
            return CopyRollOverText(GetText("COTIWINC_D"), description_);
        }
        return description_;
    }
    return nullptr;
}

// ---- The merchant window -----------------------------------------------------------

CMerchantWindow::CMerchantWindow(CKVPlayer* owner) : CCoTWindow(owner) {
    cancel_ = std::make_unique<CKVCancelButton>();
}

CMerchantWindow::~CMerchantWindow() = default;

void CMerchantWindow::Refresh() { CCoTWindow::Refresh(); }

int CMerchantWindow::Draw(std::int32_t pass) {
    CCoTWindow::Draw(pass);
    const Point at = GetPosition();
    // Cancel sits in the lower left corner, its height taken from the panel's bottom edge.
    cancel_->SetPosition(at.x, at.y + GetHeight() - cancel_->GetHeight());
    cancel_->Draw(pass);
    return 0;
}

// Shows the centre under the mouse. Moving between provinces of the centre already on show does
// nothing, which spares a repaint for every mouse move.
void CMerchantWindow::FollowCentreAt(std::int32_t x, std::int32_t y) {
    CKVPlayer* player = GetOwner();
    const CKVCOT* centre = CentreOf(CotWindowProvinceAtScreen(x, y));
    if (player == nullptr || centre == nullptr || centre->GetLocation() == GetSeatProvince()) return;
    // Refresh sets the map mode and the fog again. The zoom and the redraw flag are kept across it
    // and put back, so that hovering leaves both as they were.
    const std::int32_t zoom = CGameMapBase::GetZoomShift();
    const bool redraw = CGameMapBase::IsFullRedraw();
    // The new centre is stored first, because Refresh reads it from the player.
    player->SetCotOnShow(centre->GetLocation());
    // The showing already saved the map mode: this refresh saves nothing.
    Refresh();
    CGameMapBase::SetZoomShift(zoom);
    CGameMapBase::SetFullRedraw(redraw);
}

// Reports the release as taken on every path, even when it does nothing. A release on the map
// opens a panel at once; one over the interface asks for confirmation.
int CMerchantWindow::HandleRelease(std::int32_t x, std::int32_t y) {
    CKVPlayer* player = GetOwner();
    CKVCountry* country = Country();
    const std::int32_t clicked = CotWindowProvinceAtScreen(x, y);
    // The province is tested first, so CanSendMerchant is not asked about province 0.
    if (clicked == 0 || !country->CanSendMerchant(clicked)) return kEventTaken;
    if (!player->IsPointOverInterface(x, y)) {
        ShowPlayerPanel(player, kPanel);
        return kEventTaken;
    }
    // The question concerns the menu's province, which need not be the one under the mouse; the
    // latter is used for the permission and the map selection.
    const std::int32_t action = player->GetMenuProvince();
    const CKVCOT* centre = CentreOf(action);
    if (centre == nullptr) {
        MOD_LOG("Merchant: province %d has no centre of trade; nothing to confirm\n", static_cast<int>(action));
        return kEventTaken;
    }
    CGameMapBase::SelectMapProvince(clicked);
    player->SetRollOverTexts("", "");
    const std::int32_t seat = centre->GetLocation();
    char question[kConfirmQuestionSize];
    FormatArgsTemplate(question, sizeof question, GetText("CONFIRMMERCHANT"),
                       {CotProvinceName(seat), static_cast<int>(CotWindowWhole(country->GetMerchantCost(seat)))});
    // The dialog is not given the question as an argument, so the question is set before the
    // dialog is made. The player then owns the dialog.
    SetConfirmQuestion(question);
    player->SetConfirmDialog(std::make_unique<CConfirmDialog>(player, action, kMerchantAction));
    return kEventTaken;
}

// Cancel comes first, then the shared handling, then the base class. What none of them takes is a
// map action here: a release sends or asks, and a move follows the centre.
int CMerchantWindow::HandleEvent(CKVEvent* event) {
    CKVPlayer* player = GetOwner();
    if (event == nullptr || player == nullptr) return CInformationWindow::HandleEvent(event);
    // Cancel goes back to the empty panel.
    int answer = cancel_->HandleEvent(event);
    if (CotWindowTakeClick(*cancel_)) {
        // The button is put back to its plain look, so it does not appear pressed at the next
        // showing.
        cancel_->state = 0;
        cancel_->ShowPlain();
        ShowPlayerPanel(player, kPanelNone);
        return kEventTaken;
    }
    if (answer != 0) return answer;
    // A refresh shows the centre again; the map keeps the trade mode
    // and the mode saved at the showing stays saved.
    answer = HandleCentreEvent(event);
    if (answer == 0) answer = CInformationWindow::HandleEvent(event);
    if (answer != 0) return answer;
    const std::uint16_t type = event->GetType();
    // The cast below needs an event with an input record, so other types leave here.
    if (type != _CKVEVT_MOUSELBUP_ && type != _CKVEVT_MOUSEMOVE_) return kEventNotTaken;
    const auto& input = static_cast<CKVInputEvent*>(event)->GetRecord();
    // A release of the mouse.
    if (type == _CKVEVT_MOUSELBUP_) return HandleRelease(input.x, input.y);
    // The mouse over the map follows the centre there.
    if (!player->IsPointOverInterface(input.x, input.y)) FollowCentreAt(input.x, input.y);
    // A mouse move is not reported as taken, so others can still react to it.
    return kEventNotTaken;
}
