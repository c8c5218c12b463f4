// The proposal popup: the message window in which the local player answers
// what another country proposes, with Accept and Decline. A popup waits
// folded into a small icon in a stack at the right of the screen until
// the player clicks it open (or opens at once when the message settings
// show its type in a box); it answers itself with Decline when the
// proposal lapses or after it has waited too long.
//
// The player's list of open popups owns a popup: it offers it the input
// and animation events, draws it, and deletes it when it answers 1.
// Proposals are never held by pointer: each popup keeps identities and
// country indices and resolves them again before every use.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/game_date.h"
#include "platform/geometry.h"
#include "ui/widgets/message_box.h"

class CKVEvent;
class CKVGenericButton;
class CKVPlayer;
class CSprite;

class CPopupDialog : public CNiceMsgBoxBase {
public:
    // The sound of a popup's first event.
    static constexpr std::int32_t kArrivalSound = 48;
    // Animation ticks a folded popup pulses past its expiry before it
    // declines, and the days an unfolded one is given.
    static constexpr std::int32_t kPulseLimit = 320;
    static constexpr std::int32_t kUnfoldedGraceDays = 3;
    // The folded icons' spacing.
    static constexpr std::int32_t kStackStep = 26;
    // The answer buttons' centres and their gap to the bottom.
    static constexpr std::int32_t kAcceptCentre = 254;
    static constexpr std::int32_t kDeclineCentre = 58;
    static constexpr std::int32_t kButtonGap = 16;
    // The texts are first copied (title tags replaced) into a buffer of
    // the first size, then formatted into one of the second.
    static constexpr std::size_t kKeyTextSize = 1028;
    static constexpr std::size_t kParagraphSize = 2048;

    // Builds the widgets, expires two months from today, joins the
    // player's list of open popups (the list owns it from then on). The
    // country's shields mark the popup (0: none).
    CPopupDialog(CKVPlayer& owner, std::int32_t shieldCountry);
    // Leaves the player's list.
    ~CPopupDialog() override;

    // POPRESP in box 7, the message window's layout, and the popup opened
    // at once when its type is shown in a box.
    void Build() override;
    // 1 when the popup is finished (answered or lapsed).
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    const char* GetRollOverText(Point point) override;

    // The answers, the hint and whether the proposal can still be
    // answered (the base popup never can).
    virtual void Accept() {}
    virtual void Decline() {}
    virtual const char* RollOverText() { return nullptr; }
    virtual bool IsStillValid() { return false; }

    bool IsFolded() const { return folded_ != 0; }
    void Unfold();
    const GameDate& GetExpiry() const { return expiry_; }
    void SetExpiry(const GameDate& date) { expiry_ = date; }
    std::int32_t GetPulse() const { return pulse_; }
    std::int32_t GetMessageType() const { return messageType_; }
    std::int32_t GetStripFrame() const { return stripFrame_; }
    // The text given to a box (empty when none).
    const std::string& GetBoxText(std::int32_t box) const { return texts_[static_cast<std::size_t>(box)]; }
    CKVGenericButton& GetAcceptButton() const { return *accept_; }
    CKVGenericButton& GetDeclineButton() const { return *decline_; }
    CSprite& GetIcon() const { return *icon_; }
    CSprite& GetStrip() const { return *strip_; }
    // Where the folded icon was last drawn.
    Point GetIconPosition() const { return iconPosition_; }
    // Whether the point lies on what the popup shows: the icon where the
    // last frame drew it while folded, else the window.
    bool IsPointOnPopup(std::int32_t x, std::int32_t y) const;

protected:
    CKVPlayer& Owner() const { return owner_; }
    void SetMessageType(std::int32_t type) { messageType_ = type; }
    void SetStripFrame(std::int32_t frame);
    // Adds a text to a box (0 to 7), after what it holds.
    void AddText(std::int32_t box, const std::string& text);
    // The key's text with its title tags replaced, formatted with the
    // name, into the paragraph buffer.
    static std::string TitledText(const char* key, const char* name);
    // The answer buttons' captions replaced (the loan-due popup).
    void SetButtonCaptions(const char* accept, const char* decline);
    void SetAcceptHotkey(std::int32_t code);

private:
    void PlaceButtons(bool inBackground);
    void DrawFolded();

    CKVPlayer& owner_;
    std::unique_ptr<CSprite> icon_;
    std::unique_ptr<CSprite> strip_;
    std::unique_ptr<CKVGenericButton> accept_;
    std::unique_ptr<CKVGenericButton> decline_;
    std::uint8_t folded_ = 1;
    std::uint8_t firstEvent_ = 1;
    GameDate expiry_;
    std::int32_t pulse_ = 0;
    std::int32_t messageType_ = 9;
    std::int32_t stripFrame_ = 0;
    std::int32_t acceptHotkey_ = 13;  // Enter
    Point iconPosition_{-1000, -1000};
    std::array<std::string, kTextBoxCount> texts_;
};
