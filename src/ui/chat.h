// Chat between the players of a network game.
//
// CChat is the chat line that Tab opens: an edit box at the bottom of the
// screen with, above it on a darkened panel, one toggle per player of the
// session (showing the player's country) and six group buttons that set
// the recipients by group. The toggles set the session slots'
// chat-recipient flags, which alone decide who gets a line; Enter marks
// the line finished and the interface root sends it (SendChatLine), Escape
// closes the box.
//
// CChatShowText keeps the chat lines this machine received: each is added
// to the message log and shown below the top bar for about nineteen
// seconds (the local player draws them first in its pass 0, so that every
// panel, box and bar of the interface stands over them).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/widgets/drop_down.h"

class CKVBtn;
class CKVGenericButton;
class CPlayerInfoTimer;
class CKVEvent;
class CFont;

// The group buttons, in the order they are made.
enum class ChatGroup : std::int32_t {
    kNeighbour,
    kReligion,
    kEnemy,
    kAllies,
    kAll,
    kNone,
    kCount,
};

class CChat : public CEditBox {
public:
    static constexpr std::int32_t kMaxLineLength = 256;
    static constexpr std::int32_t kPanelLeft = 224;

    // Builds the box for the session's players (see chat.cpp).
    CChat();
    ~CChat() override;
    CChat(const CChat&) = delete;
    CChat& operator=(const CChat&) = delete;

    // 1 asks the interface to close the box (Escape); 3 when a player's
    // toggle took a click; else a button's or the edit box's answer.
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    // The slot's toggle; null where none was made or outside the table.
    CKVBtn* GetPlayerButton(std::int32_t slot) const;
    CKVGenericButton* GetGroupButton(ChatGroup group) const;
    std::int32_t GetPanelTop() const { return panelTop_; }
    std::int32_t GetPanelHeight() const { return panelHeight_; }
    std::int32_t GetPanelWidth() const { return panelWidth_; }
    // The session's player count when the box was built.
    std::int32_t GetPlayerCount() const { return players_; }

private:
    // Sets every other existing player's flag (and toggle) by the group's
    // test against the local country.
    void ApplyGroup(ChatGroup group);

    std::array<std::unique_ptr<CKVBtn>, 32> playerButtons_;
    std::array<std::unique_ptr<CKVGenericButton>, static_cast<std::size_t>(ChatGroup::kCount)> groupButtons_;
    std::int32_t panelHeight_ = 0;
    std::int32_t panelWidth_ = 0;
    std::int32_t panelTop_ = 0;
    std::int32_t players_ = 0;
    CFont* buttonFont_ = nullptr;
};

// Sends a finished chat line: the local player's own slot gets its copy
// queued to the local country; every other slot whose recipient flag is
// set gets one chat event addressed to its country, sent to that player
// alone. Nothing outside a session.
void SendChatLine(std::string_view line);

// One received line on screen.
struct ChatText {
    std::string text;
    std::unique_ptr<CPlayerInfoTimer> timer;
    ChatText();
    ~ChatText();
    ChatText(ChatText&&) noexcept;
    ChatText& operator=(ChatText&&) noexcept;
};

class CChatShowText : public CDrawable {
public:
    // How long a line stays, in timer seconds (70 raw ticks each).
    static constexpr std::int32_t kShowSeconds = 18;
    // A composed line holds at most this many bytes with its end.
    static constexpr std::size_t kLineSize = 300;
    // Lines kept on screen at once (the oldest go first).
    static constexpr std::size_t kMaxLines = 20;
    // Where the first line's text starts; each line is a line of
    // "18bold.bmp" below the one before.
    static constexpr std::int32_t kLinesLeft = 232;
    static constexpr std::int32_t kLinesTop = 78;

    CChatShowText();
    ~CChatShowText() override;

    // Takes received chat lines and, on the animation tick, drops the
    // expired ones; answers 0 always.
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    const std::vector<ChatText>& GetLines() const { return lines_; }

    // The line shown for a chat text from a sender slot (-1 for none).
    static std::string ComposeLine(std::int32_t sender, std::string_view text);

private:
    std::vector<ChatText> lines_;
};
