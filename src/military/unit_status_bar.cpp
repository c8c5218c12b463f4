/*
 * Draws a unit's status bar with up to two badges beside it. One sprite serves both badges, so
 * each use places it and picks its frame first, and it keeps whatever the last use left. Commander
 * and cargo are read from the unit at each draw, so a change shows without any notice to the bar.
 */
#include "military/unit_status_bar.h"

#include "country/rulers.h"
#include "military/unit.h"
#include "ui/interface.h"

CKVUnitStatusBar::CKVUnitStatusBar(CKVUnit* unit)
    : unit_(unit),
      badge_(std::make_unique<CSpriteWorld>(GetInterfaceImagePath("leader_prof_small.bmp").c_str())) {
    badge_->SetFrameCount(kBadgeFrames);
    badge_->SetFrame(0);
    if (CImageNode* picture = badge_->GetImage()) picture->SetPalette(GetStatusBarPalette());
    SetBoxHitTest(true);
    badge_->SetBoxHitTest(true);
}

CKVUnitStatusBar::~CKVUnitStatusBar() { badge_.reset(); }

std::int32_t CKVUnitStatusBar::GetLeaderBadgeFrame() const {
    if (unit_ == nullptr) return -1;
    const CKVLeader* leader = unit_->GetLeader();
    if (leader == nullptr) return -1;
    switch (leader->category) {
        case CKVLeader::kExplorer: return 0;
        case CKVLeader::kConquistador: return 1;
        case CKVLeader::kPrivateer: return 3;
        default: return -1;
    }
}

bool CKVUnitStatusBar::HasCargoBadge() const {
    const CKVNavalUnit* fleet = unit_ != nullptr ? unit_->AsNavalUnit() : nullptr;
    return fleet != nullptr && fleet->HasCargo();
}

// The bar's position is taken as its middle. An odd width gives its spare pixel to the right half:
// for a bar 41 wide and a badge 16 wide, the left badge stands at x - 28 and the right at x + 35.
Point CKVUnitStatusBar::BadgePosition(std::int32_t side) {
    const Point bar = GetWorldPosition();
    const std::int32_t barWidth = GetFrameWidth();
    const std::int32_t halfBar = barWidth / 2;
    const std::int32_t halfBadge = badge_->GetFrameWidth() / 2;
    if (side < 0) return Point{bar.x - halfBar - halfBadge, bar.y};
    return Point{bar.x + (barWidth - halfBar) + kCargoBadgeGap + halfBadge, bar.y};
}

int CKVUnitStatusBar::Draw(std::int32_t pass) {
    if (IsHidden()) return 0;
    CKVStatusBar::Draw(pass);
    const std::int32_t frame = GetLeaderBadgeFrame();
    if (frame >= 0) {
        const Point at = BadgePosition(-1);
        badge_->SetPosition(at.x, at.y);
        badge_->SetFrame(frame);
        badge_->Draw(pass);
    }
    if (HasCargoBadge()) {
        const Point at = BadgePosition(1);
        badge_->SetPosition(at.x, at.y);
        badge_->SetFrame(2);
        badge_->Draw(pass);
    }
    return 0;
}

bool CKVUnitStatusBar::CargoBadgeHit(std::int32_t x, std::int32_t y) {
    if (!HasCargoBadge() || IsHidden()) return false;
    const Point at = BadgePosition(1);
    // The last draw may have left the sprite at the commander's place, so it is set up for the
    // cargo again before the test.
    badge_->SetPosition(at.x, at.y);
    badge_->SetFrame(2);
    return badge_->HitTest(x, y);
}
