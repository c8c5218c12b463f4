// The bar over a unit on the map: its size and morale (a status bar), the
// badge of an explorer, conquistador or privateer commander on its left,
// and on a fleet with armies aboard the cargo badge 6 pixels to its right.
// The badges are the four frames of the style's leader_prof_small.bmp
// under gfx\interface (explorer, conquistador, cargo, privateer).
#pragma once

#include <cstdint>
#include <memory>

#include "military/status_bar.h"

class CKVUnit;

class CKVUnitStatusBar : public CKVStatusBar {
public:
    static constexpr std::int32_t kBadgeFrames = 4;
    static constexpr std::int32_t kCargoBadgeGap = 6;

    explicit CKVUnitStatusBar(CKVUnit* unit);
    ~CKVUnitStatusBar() override;

    // The bar, then the badges. Answers 0.
    int Draw(std::int32_t pass) override;
    // The badge frame left of the bar for the unit's commander: 0
    // explorer, 1 conquistador, 3 privateer, −1 none.
    std::int32_t GetLeaderBadgeFrame() const;
    // Whether the unit is a fleet with armies aboard (the cargo badge
    // shows) and the screen point lies on that badge.
    bool HasCargoBadge() const;
    bool CargoBadgeHit(std::int32_t x, std::int32_t y);

    CKVUnit* GetUnit() const { return unit_; }
    CSpriteWorld& GetBadge() { return *badge_; }

private:
    // Where the badge's hot spot stands for a frame left (−1) or right
    // (+1) of the bar.
    Point BadgePosition(std::int32_t side);

    CKVUnit* unit_;
    std::unique_ptr<CSpriteWorld> badge_;
};
