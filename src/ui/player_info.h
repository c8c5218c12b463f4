// On-map info overlays: arrows that point the player at a screen point, a
// province, a button or a sprite, and timers that other windows use to
// close themselves after some seconds. Every overlay lives in the one
// program-wide list, which offers it each event and deletes it once it
// answers that it is finished.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/game_date.h"
#include "core/identity.h"
#include "core/list.h"
#include "core/records.h"
#include "shell/display_list.h"

class CKVBtn;
class CSprite;
class CWindow;

// The raw clock ticks of one second.
inline constexpr std::int32_t kRawTicksPerSecond = 70;

// An overlay can also take a dynamic identity (AssignNewID) when events
// must reach it by address; none is handed out on its own, since overlays
// are this machine's alone and the identity counter is kept in saves. An
// overlay deleted by address (a kill event) leaves the program's list.
class CPlayerInfo : public CDrawable, public CKVDynamicObject {
public:
    // A span whose first byte (its day) is not 0 never expires; otherwise
    // the overlay expires that long after today.
    explicit CPlayerInfo(const GameDate& span);
    // Leaves the program's list and the dynamic-object registry.
    ~CPlayerInfo() override;

    // Events from the display list and events addressed to its identity
    // land here alike; 0 unless a kind of overlay answers.
    int HandleEvent(CKVEvent* event) override;

    bool IsExpired() const;
    // Asks the list to drop the overlay on its next event.
    void RequestFinish() {
        finishRequested = true;
        finished = true;
    }
    // Not persistent: finished once the clock's game ticks reach the
    // deadline.
    void SetTickDeadline(std::int32_t ticks) {
        persistent = false;
        tickDeadline = ticks;
    }

    bool persistent = true;
    bool finished = false;
    bool finishRequested = false;
    std::int32_t tickDeadline = 0;
    GameDate expiry;
};

class CPlayerInfoTimer : public CPlayerInfo {
public:
    explicit CPlayerInfoTimer(std::int32_t seconds, const char* text = nullptr);
    // 1 once the raw clock has reached the end, else 0.
    int HandleEvent(CKVEvent* event) override;
    std::int32_t SecondsLeft() const;
    std::int32_t GetEndTick() const { return endTick_; }
    const char* GetText() const { return text_.empty() ? nullptr : text_.c_str(); }

private:
    std::string text_;
    std::int32_t endTick_ = 0;
};

class CPlayerInfoArrow : public CPlayerInfo {
public:
    // At a point of the screen.
    CPlayerInfoArrow(std::int32_t x, std::int32_t y);
    // At a province of the map, for the span.
    CPlayerInfoArrow(std::int32_t province, const GameDate& span);
    // At a button: finished as soon as the button is pressed.
    explicit CPlayerInfoArrow(CKVBtn* button);
    // At the main-interface button of an id, looked up in the local
    // player's button set on every event (the button may be loaded again
    // or hidden meanwhile); finished as soon as it is pressed. Without that
    // button the arrow stays where it is.
    struct InterfaceButton {
        std::int32_t id = -1;
    };
    explicit CPlayerInfoArrow(InterfaceButton button);
    // At a sprite.
    explicit CPlayerInfoArrow(CSprite* sprite);
    ~CPlayerInfoArrow() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    // Places the arrow for a target that lies at that screen point: near
    // it when it is near the screen, else at the screen's edge toward it.
    void PlaceTowards(Point target);
    // Points the arrow from its position at the target (kept when the
    // arrow stands on the target).
    void UpdateAngle();
    // Puts the arrow itself at a screen point (and turns it to its target).
    void Place(Point position) {
        position_ = position;
        UpdateAngle();
    }
    // The optional window of text beside the arrow (owned).
    void SetTextWindow(std::unique_ptr<CWindow> window);

    std::int32_t GetAngle() const { return angle_; }
    Point GetPosition() const { return position_; }
    Point GetTarget() const { return target_; }
    // The main-interface button's id; -1 for other arrows.
    std::int32_t GetInterfaceButtonId() const { return interfaceButton_; }
    CSprite* GetPicture() const { return picture_.get(); }

private:
    void Init();
    void PlaceBeside(Point point);

    std::unique_ptr<CSprite> picture_;
    std::unique_ptr<CWindow> window_;
    std::int32_t angle_ = 0;
    Point target_{-1, -1};
    Point position_{0, 0};
    std::int32_t province_ = 0;
    CKVBtn* button_ = nullptr;
    std::int32_t interfaceButton_ = -1;
    CSprite* sprite_ = nullptr;
};

// The list owns its overlays.
class CPlayerInfoList : public CList<CPlayerInfo*>, public CDrawable {
public:
    ~CPlayerInfoList() override;
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
};

// The program's list, in the display list at order 1999 (start-up and
// shutdown).
void CreatePlayerInfoList();
void DestroyPlayerInfoList();
// Null before CreatePlayerInfoList and after DestroyPlayerInfoList.
CPlayerInfoList* GetPlayerInfoList();
// Hands the overlay to the list (deleted at once without a list).
CPlayerInfo* AddPlayerInfo(std::unique_ptr<CPlayerInfo> info);

inline constexpr std::int32_t kPlayerInfoDrawOrder = 1999;
