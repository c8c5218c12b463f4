// The loans panel (side-bar panel 19): the player offers the country on view
// a loan of an amount, a yearly rate and a length set with arrows; the
// offer goes out with the interface button 55 and costs a diplomat.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "windows/information_window.h"

class CKVBackButton;
class CKVBtn;
class CKVCountry;

class CLoansWindow : public CInformationWindow {
public:
    enum Value : std::int32_t { kAmount, kRate, kLength, kValueCount };
    static constexpr std::int32_t kOfferButton = kButtonOfferLoan;

    explicit CLoansWindow(CKVPlayer* owner);
    ~CLoansWindow() override;

    // Amount 100, rate 20, length 36; the offer button answers here.
    void Refresh() override;
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    // 55 sends the offer; the editor's ids are ignored; the rest go to the
    // player.
    void OnButton(std::int32_t id) override;

    // The country the loan would go to: the player's country on view while
    // it is in play and not the player's own; null otherwise.
    CKVCountry* Borrower() const;
    // The offer may go: an amount, a diplomat and a borrower.
    bool CanOffer() const;

    std::int32_t GetValue(std::int32_t which) const { return values_[static_cast<std::size_t>(which)]; }
    void SetValue(std::int32_t which, std::int32_t value) { values_[static_cast<std::size_t>(which)] = value; }
    std::int32_t GetMaximum(std::int32_t which) const { return maxima_[static_cast<std::size_t>(which)]; }
    CKVBtn& GetUp(std::int32_t which) const { return *up_[static_cast<std::size_t>(which)]; }
    CKVBtn& GetDown(std::int32_t which) const { return *down_[static_cast<std::size_t>(which)]; }
    CKVBackButton& GetBackButton() const { return *back_; }
    // The frames the two gauges and the hourglass show.
    std::int32_t GetAmountFrame() const;
    std::int32_t GetRateFrame() const;
    std::int32_t GetLengthFrame() const;

private:
    void Close();
    void SendOffer();

    std::unique_ptr<CKVBackButton> back_;
    std::array<std::unique_ptr<CKVBtn>, kValueCount> up_;
    std::array<std::unique_ptr<CKVBtn>, kValueCount> down_;
    std::array<std::int32_t, kValueCount> values_{100, 20, 36};
    std::array<std::int32_t, kValueCount> maxima_{};
    std::array<std::int32_t, kValueCount> steps_{10, 1, 1};
    std::unique_ptr<CSprite> hourglass_;
    std::unique_ptr<CSprite> gauge_;
    std::uint8_t offerEnabled_ = 0;
};
