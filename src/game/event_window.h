// The window that offers the local player an event: its picture (by the
// event's style), name and description, a summary of what the choice does
// and one button per action whose trigger holds. Pressing a button sends
// the chosen action to every machine. In a game of one player it holds the
// game paused while it is open, unless the console's hands-off mode is on;
// in hands-off mode it takes the first offered action by itself.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/message_box.h"

class CKVCommand;
class CKVGenericButton;
class CSprite;
class CKVCommandList;
class CKVGameEvent;

class CEventWindow : public CInterfaceWindow {
public:
    // The text boxes the window fills.
    static constexpr std::int32_t kTitleBox = 1;
    static constexpr std::int32_t kDescriptionBox = 2;
    static constexpr std::int32_t kSummaryBox = 3;
    // The longest text the summary of an action holds (with its end).
    static constexpr std::size_t kDescriptionSize = 8192;
    // A row of buttons is at least this high.
    static constexpr std::int32_t kButtonRowHeight = 24;

    // For the local player's country; counts as a pausing window when
    // windows pause the game.
    explicit CEventWindow(CKVGameEvent& event);
    ~CEventWindow() override;

    void Build() override;
    // Sends the action for the local player's country; 1 (the window
    // closes).
    int Choose(std::int32_t action);
    // A button's id is its action.
    int OnButton(std::int32_t id) override { return Choose(id); }
    int HandleEvent(CKVEvent* event) override;
    // A button's roll-over: what its action brings (DescribeAction).
    const char* GetButtonRollOverText(std::int32_t id) override;
    // The lines an action shows: one per command that applies, or the
    // text of "EE_NONE" / "EE_NOKNOWN".
    std::string DescribeAction(std::int32_t action);

    CKVGameEvent& GetEvent() const { return event_; }
    // The width the texts wrap into (400, 500 or 600).
    std::int32_t GetTextWidth() const { return textWidth_; }
    bool CountsAsPausing() const { return pausing_; }
    // The text a box was given (before it was wrapped into lines).
    const std::string& GetBoxText(std::int32_t box) const { return texts_[static_cast<std::size_t>(box)]; }
    // The event's picture and the country's shield (null when none).
    CSprite* GetPicture() const { return picture_.get(); }
    CSprite* GetBadge() const { return badge_.get(); }
    // The buttons in the order of their actions.
    std::vector<CKVGenericButton*> GetActionButtons() const;

private:
    void SetBoxText(std::int32_t box, const std::string& text, std::int32_t y);

    CKVGameEvent& event_;
    std::int32_t textWidth_ = 400;
    bool pausing_ = false;
    std::array<std::string, kTextBoxCount> texts_;
    std::string rollOver_;
    std::unique_ptr<CSprite> picture_;
    std::unique_ptr<CSprite> badge_;
};

// The width of the texts for a description of that many characters.
std::int32_t EventWindowTextWidth(std::size_t descriptionLength);
// The line a command adds to an action's description (without its line
// end; empty for a command without a text); false when it adds none (a
// leader or monarch that does not exist).
bool DescribeEventCommand(const CKVCommand& command, std::string& line);
// The picture of an event's style: "gfx\events\<style>.bmp"; empty (no
// picture) for an event without a style or a style that is no plain file
// name (which is logged).
std::string EventPicturePath(const CKVGameEvent& event);

// Builds and opens the window for the event.
CEventWindow* OpenEventWindow(CKVGameEvent& event);
// The newest open event window; null when none is open.
CEventWindow* GetOpenEventWindow();
// Closes every event window that shows the event (the event is going).
void CloseEventWindowsOf(const CKVGameEvent& event);
// Closes every event window.
void CloseEventWindows();
