// The centre-of-trade panel (side-bar panel 4) and the merchant panel
// (panel 15). The first shows one centre of trade: its value, the shields
// of every country's merchants by level, the monopoly, what the player's
// country earns there, the empty places and the provinces that trade
// there; it sends a merchant and holds the toggle for the automatic
// merchants. The merchant panel shows whatever centre lies under the
// mouse and sends a merchant to the one clicked.
//
// Both keep the map in the trade mode while they are shown and give the
// map its earlier mode back when they go: each showing saves the mode
// once and each hiding restores it once, whatever happens in between.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "windows/information_window.h"

class CImage;
class CKVBtn;
class CKVCOT;
class CKVCountry;
class CKVGenericButton;
class CKVCancelButton;
class CProvince;

// The place of one shield on the screen (a point is inside when it lies
// strictly between the edges) and the country it stands for; the frame is
// 3 where the seat's owner refuses that country's trade.
struct CCotRollOver {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t country = 0;
    std::int32_t frame = 0;
};

// The province list's order: the larger yearly trade value (12 x the
// monthly value, whole part) first. Negative when a goes first.
std::int32_t CompareByYearlyTradeValue(const CProvince& a, const CProvince& b);

// Copies the text into a roll-over buffer of kCotRollOverSize characters;
// null (and the buffer emptied) when it does not fit or there is none.
inline constexpr std::size_t kCotRollOverSize = 2048;
const char* CopyRollOverText(const char* text, char* buffer);

// The provinces that trade in the centre, the best 20 by yearly trade
// value, one line each "value$ name (goods)"; cut at the buffer's end.
// Returns the number of lines written.
std::int32_t FormatCentreProvinceList(const CKVCOT& centre, char* buffer, std::size_t size);

// Why the country may not send a merchant to the seat: the text key of
// the first refusal that holds (COTIWSENDERR8_I, 4, 9, 5, 6, 1, 2, 3, 7 in
// that order), or null when none of them does.
const char* FindMerchantRefusal(CKVCountry& country, std::int32_t seat);

class CCoTWindow : public CInformationWindow {
public:
    static constexpr std::int32_t kPanel = kPanelCot;
    static constexpr std::int32_t kMerchantPanel = kPanelMerchant;
    static constexpr std::int32_t kTradeMapMode = 4;
    static constexpr std::int32_t kLevels = 6;
    static constexpr std::int32_t kMaxMerchantPictures = 6;
    static constexpr std::size_t kProvinceListSize = 8192;

    explicit CCoTWindow(CKVPlayer* owner);
    ~CCoTWindow() override;

    // Saves the map mode (once a showing), mirrors the automatic flag in
    // the toggle, sets the trade mode, places the controls and shows the
    // player's centre (else the capital's, else panel 0).
    void Refresh() override;
    // The map mode from before the showing comes back.
    void OnHide() override;
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    const char* RollOverText(std::int32_t x, std::int32_t y) override;
    const char* RollOverDescription(std::int32_t x, std::int32_t y) override;

    // Rebuilds the picture for the centre the province trades in (nothing
    // for a province without one).
    void ShowCentreOfTrade(std::int32_t province);

    std::int32_t GetSeatProvince() const { return seat_; }
    float GetValue() const { return value_; }
    float GetShare() const { return share_; }
    std::int32_t GetIncome() const { return income_; }
    std::int32_t GetEmptyPlaces() const { return emptyPlaces_; }
    std::int32_t GetMerchantPicturesDrawn() const { return merchantPictures_; }
    const std::vector<CCotRollOver>& GetRollOvers() const { return rollOvers_; }
    CKVGenericButton& GetBackButton() const { return *back_; }
    CKVGenericButton& GetSendButton() const { return *send_; }
    CKVBtn& GetAutoToggle() const { return *toggle_; }
    CSprite& GetLevelPicture(std::int32_t level) const { return *levels_[static_cast<std::size_t>(level - 1)]; }
    CSprite& GetHelpDot() const { return *helpDot_; }
    // The window saved the map mode and has not given it back yet.
    bool HoldsMapMode() const { return savedMode_; }

protected:
    // The merchant panel neither draws, handles nor explains Back and Send.
    virtual bool HasSendButton() const { return true; }
    // The shared part of the input: Back, the toggle, Send and the map
    // click while panel 4 is shown; the refresh event on any panel.
    int HandleCentreEvent(CKVEvent* event);
    // Saves the map mode unless this showing already did.
    void SaveMapMode();
    void PlaceControls();
    CKVCountry* Country() const;
    const CKVCOT* Centre() const;
    char* TextBuffer() { return text_; }

private:
    void DrawShields(const CKVCOT& centre, CImage* picture);
    // The window picture becomes a fresh copy of the background.
    void FreshBackground();
    // The small shield of a country, four frames.
    CSprite& ShieldOf(std::int32_t country);
    const char* SendButtonText(bool description);
    const char* ShieldText(std::int32_t x, std::int32_t y, bool description);

    std::vector<CCotRollOver> rollOvers_;
    std::int32_t seat_ = 0;
    std::array<std::unique_ptr<CSprite>, kLevels> levels_;
    std::unique_ptr<CKVGenericButton> back_;
    std::unique_ptr<CKVGenericButton> send_;
    std::unique_ptr<CSprite> merchant_;
    std::unique_ptr<CKVBtn> toggle_;
    float value_ = 0.0f;
    float share_ = 0.0f;
    std::unique_ptr<CSprite> helpDot_;
    std::map<std::string, std::unique_ptr<CSprite>> shields_;
    std::int32_t income_ = 0;
    std::int32_t emptyPlaces_ = 0;
    std::int32_t merchantPictures_ = 0;
    bool savedMode_ = false;
    std::vector<std::uint8_t> pristine_;
    const void* pristineOf_ = nullptr;
    char text_[kProvinceListSize] = {};
    // The description has its own buffer: the interface asks for the title
    // and the description of a point together and shows both.
    char description_[kProvinceListSize] = {};
};

class CMerchantWindow : public CCoTWindow {
public:
    explicit CMerchantWindow(CKVPlayer* owner);
    ~CMerchantWindow() override;

    // The centre-of-trade refresh: the trade mode, saved once.
    void Refresh() override;
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    CKVCancelButton& GetCancelButton() const { return *cancel_; }

protected:
    bool HasSendButton() const override { return false; }

private:
    // The mouse moved over another centre: that one is shown, the map's
    // zoom and redraw flag kept.
    void FollowCentreAt(std::int32_t x, std::int32_t y);
    int HandleRelease(std::int32_t x, std::int32_t y);

    std::unique_ptr<CKVCancelButton> cancel_;
};
