/*
 * Lets the player choose who receives a typed line, sends it, and shows the lines that come in.
 * The choice lives in the session's slot table, not in the box: toggles and group buttons write
 * chatRecipient and SendChatLine reads it, so it outlasts the box. A sent line becomes one event
 * per chosen slot plus one for the local country; chat events that reach CChatShowText become
 * timed lines, which animation ticks expire and Draw paints. The player owns the box and lends the
 * interface a plain pointer, so closing has to clear that slot before the box is destroyed.
 */
#include "ui/chat.h"

#include <algorithm>
#include <cstring>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/input.h"
#include "core/kvid.h"
#include "core/mod_file.h"
#include "core/net_event.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_game.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "shell/network.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/message_history_list.h"
#include "ui/message_log.h"
#include "ui/player.h"
#include "ui/player_info.h"
#include "ui/widgets/button.h"
#include "world/province_terms.h"

namespace {

// Compared with the code of a key-up record; a match asks the owner to remove the box.
constexpr std::int32_t kChatEscapeKey = 14;
// The edit box runs from here to the right edge of the screen, so at a width of 1024 it is 1024 -
// 232 = 792 wide.
constexpr std::int32_t kEditX = 232;
constexpr std::int32_t kEditY = 560;
constexpr std::int32_t kButtonX = 232;
// From a toggle's left edge to the player's name drawn beside it; the toggle itself carries the
// country's name.
constexpr std::int32_t kNameOffset = 200;

// Where one group button goes. The button at 0 with room 56 ends at 56 at the latest, four pixels
// short of the next one at 60, and the others with a room keep the same gap.
struct GroupPlace {
    ChatGroup group;
    const char* key;
    std::int32_t x;     // right of the panel's left edge
    std::int32_t room;  // the widest the button may be before the next one (0: any)
};
// In the order the box makes them.
constexpr GroupPlace kGroupPlaces[] = {
    {ChatGroup::kNeighbour, "CHAT_NEIGHBOR", 260, 116}, {ChatGroup::kReligion, "CHAT_RELIGION", 380, 0},
    {ChatGroup::kEnemy, "CHAT_ENEMY", 180, 76},         {ChatGroup::kAllies, "CHAT_ALLIES", 120, 56},
    {ChatGroup::kAll, "CHAT_ALL", 0, 56},               {ChatGroup::kNone, "CHAT_NONE", 60, 56},
};
// The order the buttons are offered an event.
constexpr ChatGroup kOfferOrder[] = {ChatGroup::kAllies, ChatGroup::kAll,      ChatGroup::kNone,
                                     ChatGroup::kEnemy,  ChatGroup::kReligion, ChatGroup::kNeighbour};
// The order completed clicks are applied.
constexpr ChatGroup kApplyOrder[] = {ChatGroup::kAllies,   ChatGroup::kEnemy, ChatGroup::kNeighbour,
                                     ChatGroup::kReligion, ChatGroup::kAll,   ChatGroup::kNone};

// kCount would index one past the end of the button array, so GetGroupButton turns it away before
// coming here.
std::size_t GroupIndex(ChatGroup group) { return static_cast<std::size_t>(group); }

// Clamped so that a loop over the slot table stays within its kMaxNetPlayers entries whatever
// count is reported.
std::int32_t SessionPlayers() {
    return std::clamp(CNetwork::GetPlayerCount(), 0, kMaxNetPlayers);
}

// The country of an index, only after the index is known to be in the
// country list.
CKVCountry* ExistingCountry(std::int32_t index) {
    // A null answer stands for a country that is not there, and callers then pass over the slot.
    if (index < 0 || index >= GetCountryCount()) return nullptr;
    return GetCountryByIndex(index);
}

// Null when the country keeps no diplomacy or the index lies outside its relation records; InGroup
// reads that as not belonging to the group.
const CKVDipRelation* ChatRelationToward(const CKVCountry& country, std::int32_t index) {
    const CKVDiplomacy* diplomacy = country.GetDiplomacy();
    if (diplomacy == nullptr || index < 0 || index >= kRelationRecordCount) return nullptr;
    return &diplomacy->relationrecords[index];
}

// Whether a group takes the other country, from the local one's view.
bool InGroup(ChatGroup group, const CKVCountry& local, const CKVCountry& other) {
    // Alliance and war are read from the local country's own records, never from the other
    // country's.
    const std::int32_t index = other.GetIndex();
    switch (group) {
        case ChatGroup::kAllies: {
            const CKVDipRelation* relation = ChatRelationToward(local, index);
            return relation != nullptr && relation->military != 0;
        }
        case ChatGroup::kEnemy: {
            const CKVDipRelation* relation = ChatRelationToward(local, index);
            return relation != nullptr && relation->atwar != 0;
        }
        case ChatGroup::kNeighbour:
            // The neighbour table has its own size, so the index is checked against that and not
            // against the country count.
            return index >= 0 && index < kCountryIndexCount && local.neighbours[index] != 0;
        case ChatGroup::kReligion:
            return !province_terms::ReligionsDifferFor(local.GetReligion(), other.GetReligion());
        case ChatGroup::kAll: return true;
        case ChatGroup::kNone:
        case ChatGroup::kCount: return false;
    }
    return false;
}

std::int32_t TextColour(std::int32_t index) { return GetInterfaceColour(index); }

}  // namespace

// ---- The chat line ------------------------------------------------------------------

CChat::CChat()
    : CEditBox(kEditX, kEditY, GetScreenWidth() - kEditX, kMaxLineLength, GetFont("18bold.bmp"),
               CVideo::GetBackBuffer()) {
    colour = static_cast<std::uint16_t>(TextColour(kColourStandard));
    buttonFont_ = GetFont("14bold.bmp");
    // Fixes the number of rows laid out. Later loops take the lower of this and the live count, so
    // a player who joins while the box is open gets no row, and a session that shrinks is not read
    // past its end.
    players_ = SessionPlayers();
    const std::int32_t h = buttonFont_ != nullptr ? buttonFont_->GetLineHeight() : 14;
    // The rows grow upward from the fixed edit line. With 4 players and a line height of 14 the
    // top is 545 - 4 * 15 - 14 = 471; on a screen 768 high the height is 768 + 60 + 14 - 559 =
    // 283. The panel then ends at 754, and the sum of both always comes to the screen height less
    // 14.
    panelTop_ = 545 - players_ * (h + 1) - h;
    panelWidth_ = GetScreenWidth() - 225;
    panelHeight_ = GetScreenHeight() + players_ * (h + 1) + h - 559;

    NetPlayerSlot* slots = CNetwork::GetSessionPlayers();
    // Without a slot table there is nobody to list, but the group buttons are still made below.
    if (slots == nullptr) players_ = 0;
    const std::int32_t countries = GetCountryCount();
    // Goes over the whole table, not only the slots in use, and writes to the session's own data:
    // an index outside the country list becomes 0.
    for (std::int32_t i = 0; slots != nullptr && i < kMaxNetPlayers; ++i)
        if (slots[i].country < 0 || slots[i].country >= countries) slots[i].country = 0;

    for (std::int32_t i = 0; i < players_; ++i) {
        NetPlayerSlot& slot = slots[i];
        if (ExistingCountry(slot.country) == nullptr) {
            // An annexed country gets no toggle and no lines.
            slot.chatRecipient = 0;
            // The array entry stays null, which is why users of GetPlayerButton test its answer.
            continue;
        }
        const char* name = GetCountryDisplayName(slot.country);
        const std::int32_t textWidth = buttonFont_ != nullptr ? buttonFont_->MeasureText(name) : 0;
        // Rounds to a multiple of 4 with at least one spare pixel: a text of 50 gives 54 / 4 * 4 =
        // 52, one of 52 gives 56, and an empty name still gets 4.
        const std::int32_t width = std::max(4, (textWidth + 4) / 4 * 4);
        // The picture holds four frames side by side, hence four times the width; the loop below
        // draws the name once into each frame in that frame's colour.
        auto button = std::make_unique<CKVBtn>(width * 4, h + 1);
        if (CImageNode* picture = button->GetImage(); picture != nullptr && buttonFont_ != nullptr) {
            picture->FillColour(PixelFromRGB(0, 255, 0));
            const std::int32_t frameColours[4] = {2, 3, 1, 5};
            for (std::int32_t frame = 0; frame < 4; ++frame)
                buttonFont_->DrawLeft(name, frame * width, 0, *picture, TextColour(frameColours[frame]));
        }
        // The button has to stay down after a click, because HandleEvent reads its state as the
        // recipient choice.
        button->springsBack = 0;
        // The whole name answers a click, not only the letters' pixels.
        button->SetBoxHitTest(true);
        button->SetPosition(kButtonX, panelTop_ + 26 + i * (h + 1));
        // This machine's own slot is never a recipient: its line is shown
        // here as it is sent.
        if (GetControllerKind(slot.country) == kControllerLocalHuman) slot.chatRecipient = 0;
        // Shows the flag the slot already holds, so a choice made in an earlier box appears again.
        if (slot.chatRecipient == 1) button->Press();
        if (GetControllerKind(slot.country) == kControllerLocalHuman) button->Disable();
        playerButtons_[static_cast<std::size_t>(i)] = std::move(button);
    }

    for (const GroupPlace& place : kGroupPlaces) {
        auto button = std::make_unique<CKVGenericButton>(::GetText(place.key), buttonFont_, 0);
        // A long caption must not reach under the next button.
        if (place.room > 0 && button->GetFrameWidth() > place.room)
            button->BuildPicture(::GetText(place.key), buttonFont_, place.room);
        button->hotkey = -1;
        button->SetPosition(kPanelLeft + place.x, panelTop_ + 4);
        // Filed by the group's value and not by its place in the table, so lookups do not depend
        // on the order of making.
        groupButtons_[GroupIndex(place.group)] = std::move(button);
    }
}

// Defined here because the header only forward-declares the button types, and unique_ptr needs the
// full type to destroy one.
CChat::~CChat() = default;

CKVBtn* CChat::GetPlayerButton(std::int32_t slot) const {
    if (slot < 0 || slot >= kMaxNetPlayers) return nullptr;
    return playerButtons_[static_cast<std::size_t>(slot)].get();
}

CKVGenericButton* CChat::GetGroupButton(ChatGroup group) const {
    if (group == ChatGroup::kCount) return nullptr;
    return groupButtons_[GroupIndex(group)].get();
}

// Replaces the choice instead of adding to it: picking enemies after allies leaves only the
// enemies chosen.
void CChat::ApplyGroup(ChatGroup group) {
    NetPlayerSlot* slots = CNetwork::GetSessionPlayers();
    const CKVPlayer* local = GetLocalPlayer();
    if (slots == nullptr) return;
    const std::int32_t localCountry = local != nullptr ? local->GetIndex() : -1;
    for (std::int32_t i = 0; i < std::min(players_, SessionPlayers()); ++i) {
        NetPlayerSlot& slot = slots[i];
        const CKVCountry* other = ExistingCountry(slot.country);
        // A skipped slot keeps the flag it has.
        if (other == nullptr || slot.country == localCountry) continue;
        // With no local player there is no country to compare from, so only kAll chooses anyone.
        const bool chosen = local != nullptr ? InGroup(group, *local, *other) : group == ChatGroup::kAll;
        slot.chatRecipient = chosen ? 1 : 0;
        // The toggle has to follow the flag, since the next click on it copies its state back into
        // the slot.
        if (CKVBtn* button = GetPlayerButton(i)) {
            if (chosen)
                button->Press();
            else
                button->Release();
        }
    }
}

// Offers the event to the player toggles, then the group buttons, and last the edit box, stopping
// at the first answer. Key releases pass the toggles by.
int CChat::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    const std::uint16_t type = event->GetType();
    if (type == _CKVEVT_KEYUP_) {
        const auto* input = dynamic_cast<const CKVInputEvent*>(event);
        // Tested before the buttons and the edit box, so that none of them can take this key
        // first.
        if (input != nullptr && input->GetRecord().code == kChatEscapeKey) return kEventRemoveAndDelete;
    }
    int answer = 0;
    bool skipGroups = false;
    if (type != _CKVEVT_KEYUP_) {
        NetPlayerSlot* slots = CNetwork::GetSessionPlayers();
        for (std::int32_t i = 0; i < std::min(players_, SessionPlayers()); ++i) {
            CKVBtn* button = GetPlayerButton(i);
            if (button == nullptr) continue;
            const int taken = button->HandleEvent(event);
            // Looked at after the button has handled the event: a completed click ends the call
            // even if the button itself answered 0.
            if (button->clicked != 0) {
                if (slots != nullptr) slots[i].chatRecipient = button->state != 0 ? 1 : 0;
                return kEventTaken;
            }
            if (taken != 0) {
                answer = taken;
                // A toggle can answer without a completed click; the event is then kept from the
                // group buttons too.
                skipGroups = true;
                break;
            }
        }
    }
    if (!skipGroups) {
        for (ChatGroup group : kOfferOrder) {
            CKVGenericButton* button = GetGroupButton(group);
            if (button == nullptr) continue;
            answer = button->HandleEvent(event);
            if (answer != 0) break;
        }
        // Runs after the offer loop has stopped and looks at all the buttons. If several were
        // marked as clicked, the last in this order would decide, because ApplyGroup overwrites
        // the flags.
        for (ChatGroup group : kApplyOrder) {
            const CKVGenericButton* button = GetGroupButton(group);
            if (button != nullptr && button->clicked != 0) ApplyGroup(group);
        }
    }
    if (answer != 0) return answer;
    return CEditBox::HandleEvent(event);
}

int CChat::Draw(std::int32_t pass) {
    CImage* back = CVideo::GetBackBuffer();
    if (back == nullptr) return 0;
    Rect panel{};
    panel.Set(kPanelLeft, panelTop_, kPanelLeft + panelWidth_, panelTop_ + panelHeight_);
    // Darkens what the back buffer holds at this moment, so it has to come before the buttons and
    // names or it would dim them as well.
    back->DarkenRect(panel);
    const NetPlayerSlot* slots = CNetwork::GetSessionPlayers();
    for (std::int32_t i = 0; i < std::min(players_, SessionPlayers()); ++i) {
        CKVBtn* button = GetPlayerButton(i);
        if (button == nullptr) continue;
        button->Draw(pass);
        // The name is read from the slot at each drawing and so follows the session, while the
        // country caption was painted when the box was built.
        if (slots != nullptr && slots[i].HasName() && buttonFont_ != nullptr) {
            // The 8 extra bytes hold the three characters of the separator and the ending zero,
            // with some to spare.
            char line[kPlayerNameFieldSize + 8];
            FormatArgsTemplate(line, sizeof line, " - %s", {slots[i].name.c_str()});
            const Point at = button->GetScreenPosition();
            buttonFont_->DrawLeft(line, at.x + kNameOffset, at.y, *back, TextColour(kColourInfo));
        }
    }
    for (const auto& button : groupButtons_)
        if (button != nullptr) button->Draw(pass);
    return CEditBox::Draw(pass);
}

// ---- Sending ----------------------------------------------------------------------

void SendChatLine(std::string_view line) {
    if (!CNetwork::IsNetworkGame()) return;
    const NetPlayerSlot* slots = CNetwork::GetSessionPlayers();
    const CKVPlayer* local = GetLocalPlayer();
    const std::int32_t localIndex = CNetwork::GetLocalPlayerIndex();
    if (slots == nullptr || localIndex < 0 || localIndex >= kMaxNetPlayers) return;
    const std::uint32_t localId = slots[localIndex].playerId;
    for (std::int32_t i = 0; i < SessionPlayers(); ++i) {
        const NetPlayerSlot& slot = slots[i];
        // Compared by player id, as more than one slot may carry this machine's id; none of them
        // leads to a network send.
        if (slot.playerId == localId) {
            // This machine's own copy, once.
            if (i != localIndex || local == nullptr) continue;
            PushUndatedEvent(new CKVChatEvent(CKVID{kIdTypeCountry, local->GetIndex()}, line, localIndex));
            continue;
        }
        // An id of 0 means there is no player to send to, even if the flag is set.
        if (slot.chatRecipient == 0 || slot.playerId == 0) continue;
        // Addressed to the receiver's country but carrying the local slot as sender, since
        // ComposeLine finds the name to show from the sender slot.
        CKVChatEvent event(CKVID{kIdTypeCountry, slot.country}, line, localIndex);
        event.SetFlags(true, false);
        SendNetEventToPlayer(slot.playerId, CKVNetEvent(event));
    }
}

// ---- Received lines -----------------------------------------------------------------

ChatText::ChatText() = default;
// Defined here because the header only forward-declares the timer's type.
ChatText::~ChatText() = default;
// The vector of lines needs these moves to grow and erase, as the owned timer rules out copying.
ChatText::ChatText(ChatText&&) noexcept = default;
ChatText& ChatText::operator=(ChatText&&) noexcept = default;

CChatShowText::CChatShowText() { SetName("chat lines"); }

CChatShowText::~CChatShowText() = default;

// Puts the sender's name text first, then as much of the message as fits. A sender of -1, one
// outside the table or a slot without a name gives the bare message.
std::string CChatShowText::ComposeLine(std::int32_t sender, std::string_view text) {
    char line[kLineSize];
    line[0] = '\0';
    const NetPlayerSlot* slots = CNetwork::GetSessionPlayers();
    std::size_t used = 0;
    if (sender >= 0 && sender < kMaxNetPlayers && slots != nullptr && slots[sender].HasName()) {
        // The text of the data files fills the names in; it is never a
        // format of its own.
        const int written = FormatArgsTemplate(line, sizeof line, ::GetText("CHAT_MSG"),
                                               {slots[sender].name.c_str(),
                                                GetCountryDisplayName(slots[sender].country)});
        // Serves as an offset into the buffer, so a negative result becomes 0 and one past the end
        // becomes 299.
        used = static_cast<std::size_t>(std::clamp(written, 0, static_cast<int>(sizeof line - 1)));
    }
    // After a prefix of 20 bytes, 300 - 1 - 20 = 279 bytes of text fit, and the ending zero lands
    // on the last byte, 299, at the latest.
    const std::size_t room = sizeof line - 1 - used;
    const std::size_t take = std::min(room, text.size());
    // Copied by length, because a string_view need not end in a zero.
    std::memcpy(line + used, text.data(), take);
    line[used + take] = '\0';
    // Measured again, so a zero byte inside the received text ends the line there.
    return std::string(line, std::strlen(line));
}

int CChatShowText::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    if (event->GetType() == APPMSG_CHATSTRING) {
        const auto* chat = dynamic_cast<const CKVChatEvent*>(event);
        if (chat == nullptr) return kEventNotTaken;
        const std::int32_t sender = chat->GetRecord().sender;
        // A sender of -1 passes as a line without a name; anything lower or beyond the table is
        // logged and dropped.
        if (sender < -1 || sender >= kMaxNetPlayers) {
            MOD_LOG("A chat line from sender slot %d dropped: the slots run from 0 to %d\n", static_cast<int>(sender),
                    static_cast<int>(kMaxNetPlayers - 1));
            return kEventNotTaken;
        }
        ChatText entry;
        entry.text = ComposeLine(sender, chat->GetText());
        entry.timer = std::make_unique<CPlayerInfoTimer>(kShowSeconds);
        // Has to come before the move below, which takes the text out of the entry.
        AddGameLogEntry(entry.text.c_str(), false, -1);
        lines_.push_back(std::move(entry));
        // Trims from the front, so the 21st line pushes out the oldest.
        if (lines_.size() > kMaxLines) lines_.erase(lines_.begin(), lines_.end() - kMaxLines);
        return kEventNotTaken;
    }
    if (event->GetType() == _CKVEVT_TICK_ANIMATIONS_) {
        // The tick is handed to each line's own timer, and the line goes when its timer asks to be
        // deleted. A line without a timer is dropped at once, since nothing would ever expire it.
        std::erase_if(lines_, [&](ChatText& line) {
            return line.timer == nullptr || line.timer->HandleEvent(event) == kEventRemoveAndDelete;
        });
    }
    return kEventNotTaken;
}

int CChatShowText::Draw(std::int32_t /*pass*/) {
    CImage* back = CVideo::GetBackBuffer();
    CFont* font = GetFont("18bold.bmp");
    if (back == nullptr || font == nullptr) return 0;
    std::int32_t y = kLinesTop;
    // The oldest line stands at the top, and the rest move up when it expires.
    for (const ChatText& line : lines_) {
        // The copy one pixel right and down is drawn first, so that the line itself lies over it
        // as over a shadow.
        font->DrawLeft(line.text.c_str(), kLinesLeft + 1, y + 1, *back, TextColour(6));
        font->DrawLeft(line.text.c_str(), kLinesLeft, y, *back, TextColour(kColourInfo));
        y += font->GetLineHeight();
    }
    return 0;
}

// ---- The player's chat line -----------------------------------------------------------

void CKVPlayer::OpenChatBox() {
    // A second opening only gives the focus back; the box and the text typed so far stay.
    if (chatBox_ != nullptr) {
        chatBox_->SetFocus(true);
        return;
    }
    chatBox_ = std::make_unique<CChat>();
    if (CInterface* root = GetInterface()) root->SetSlot(InterfaceSlot::kChatBox, chatBox_.get());
    if (CMessageHistoryList* log = GetMessageHistoryList()) {
        // Noted before the log is hidden, for CloseChatBox to restore. Reaching this twice would
        // note the log as hidden, which the early return above prevents.
        log->shownBeforeChat = log->IsShown() ? 1 : 0;
        log->SetShown(false);
    }
}

void CKVPlayer::CloseChatBox() {
    if (chatBox_ == nullptr) return;
    // Cleared only while the slot still holds this box, and before the reset, so the interface is
    // not left with a pointer to a destroyed box.
    if (CInterface* root = GetInterface(); root != nullptr && root->GetSlot(InterfaceSlot::kChatBox) == chatBox_.get())
        root->SetSlot(InterfaceSlot::kChatBox, nullptr);
    chatBox_.reset();
    if (CMessageHistoryList* log = GetMessageHistoryList()) log->SetShown(log->shownBeforeChat != 0);
}
