/*
 * Runs the overlays that point the player at something or count down seconds, and the one list
 * that owns them. Events reach the list, which passes them to its overlays and deletes those that
 * answer kEventRemoveAndDelete. An arrow works out target, position and angle while handling an
 * event, and Draw then paints what the last event left. CreatePlayerInfoList has to run before
 * AddPlayerInfo, because without a list the overlay handed over is destroyed and null comes back.
 * An overlay's destructor also takes it out of the list, so code walking the list unlinks a node
 * before deleting its item.
 */
#include "ui/player_info.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/event.h"
#include "core/timer.h"
#include "core/trig.h"
#include "shell/DirectDraw.h"
#include "shell/imagebase.h"
#include "shell/palette.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/widgets/button.h"
#include "ui/widgets/interface_buttons.h"
#include "ui/widgets/widget_support.h"
#include "ui/widgets/window.h"
#include "world/GameMapBase.h"

namespace {

CPlayerInfoList* g_list = nullptr;

// The event that ends every overlay.
constexpr std::uint16_t kEndOverlaysEvent = 195;
constexpr std::int32_t kArrowSize = 64;

}  // namespace

// ---------------------------------------------------------------- CPlayerInfo

CPlayerInfo::CPlayerInfo(const GameDate& span) {
    SetName("d");
    if (span.day != 0) {
        // Past every game's end.
        expiry.Set(18, 9, 1971);
    } else {
        expiry = GetCurrentDate();
        AddDateSpan(span, expiry);
    }
}

CPlayerInfo::~CPlayerInfo() {
    // An overlay can be deleted from outside the list, which would then keep a dangling pointer.
    // When the list does the deleting it has already unlinked the node, and this call has nothing
    // left to take out.
    if (g_list != nullptr) g_list->Remove(this);
}

int CPlayerInfo::HandleEvent(CKVEvent* event) { return CDrawable::HandleEvent(event); }

bool CPlayerInfo::IsExpired() const { return IsDateBefore(expiry, GetCurrentDate()); }

// ----------------------------------------------------------------- the timer

CPlayerInfoTimer::CPlayerInfoTimer(std::int32_t seconds, const char* text)
    : CPlayerInfo(GameDate{}), text_(text != nullptr ? text : ""),
      endTick_(WidgetRawTicks() + std::max(seconds, 0) * kRawTicksPerSecond) {}

// The event is not looked at: it is just an occasion to compare clocks, so neither the calendar
// expiry nor the end-overlays event stops a timer. Five seconds end 350 raw ticks after
// construction; a negative count is taken as 0 and ends on the first event.
int CPlayerInfoTimer::HandleEvent(CKVEvent* /*event*/) {
    return WidgetRawTicks() >= endTick_ ? kEventRemoveAndDelete : kEventNotTaken;
}

// Whole seconds, rounded toward zero: 139 ticks left give 1 and 69 give 0, so 0 can be returned
// while the timer still runs.
std::int32_t CPlayerInfoTimer::SecondsLeft() const { return (endTick_ - WidgetRawTicks()) / kRawTicksPerSecond; }

// ---------------------------------------------------------------- the arrow

CPlayerInfoArrow::CPlayerInfoArrow(std::int32_t x, std::int32_t y) : CPlayerInfo(GameDate{1, 0, 0}) {
    Init();
    target_ = Point{x, y};
    // The position has to be set before the angle, which is measured from it to the target.
    PlaceBeside(target_);
    UpdateAngle();
}

CPlayerInfoArrow::CPlayerInfoArrow(std::int32_t province, const GameDate& span)
    : CPlayerInfo(span), province_(province) {
    // Position and angle keep their defaults until the first event, when HandleEvent finds the
    // province on the screen.
    Init();
}

CPlayerInfoArrow::CPlayerInfoArrow(CKVBtn* button) : CPlayerInfo(GameDate{1, 0, 0}), button_(button) { Init(); }

CPlayerInfoArrow::CPlayerInfoArrow(InterfaceButton button)
    : CPlayerInfo(GameDate{1, 0, 0}), interfaceButton_(button.id) {
    Init();
}

CPlayerInfoArrow::CPlayerInfoArrow(CSprite* sprite) : CPlayerInfo(GameDate{1, 0, 0}), sprite_(sprite) { Init(); }

CPlayerInfoArrow::~CPlayerInfoArrow() = default;

void CPlayerInfoArrow::Init() {
    SetName("info-arrow");
    picture_ = std::make_unique<CSprite>(kArrowSize, kArrowSize, 8);
    // With the origin in the middle, position_ stands for the arrow's centre, as the offsets and
    // the edge test in PlaceBeside expect.
    picture_->SetOrigin(kArrowSize / 2, kArrowSize / 2);
    if (CImageNode* node = picture_->GetImage())
        node->SetPalette(GetPalette(GetInterfacePalettePath("palette_arrows.act").c_str()));
}

void CPlayerInfoArrow::SetTextWindow(std::unique_ptr<CWindow> window) { window_ = std::move(window); }

// Up and to the right of the point by 32 pixels each way, flipped where that would leave the
// screen. On a screen 1024 wide, (1000, 20) gives x 968, since 1000 + 64 passes the edge, and y
// 52, since 20 is under 32.
void CPlayerInfoArrow::PlaceBeside(Point point) {
    const std::int32_t width = GetScreenWidth();
    position_.x = point.x + 32 + kArrowSize / 2 > width ? point.x - 32 : point.x + 32;
    position_.y = point.y < 32 ? point.y + 32 : point.y - 32;
}

void CPlayerInfoArrow::PlaceTowards(Point target) {
    target_ = target;
    const std::int32_t width = GetScreenWidth();
    const std::int32_t height = GetScreenHeight();
    const double vx = target.x - width / 2;
    const double vy = target.y - height / 2;
    const double length = std::sqrt(vx * vx + vy * vy);
    Point text = target;
    if (length <= width / 2 + 100) {
        // Near the screen: beside the point on the side of the centre.
        const double ux = length > 0 ? vx / length : 0.0;
        const double uy = length > 0 ? vy / length : -1.0;
        // The arrow stands 32 pixels from the target toward the screen's centre and the text 132.
        // On 1024 by 768, a target at (812, 384) puts the arrow at (780, 384) and the text's
        // middle at (680, 384).
        position_ = Point{target.x - static_cast<std::int32_t>(std::lround(ux * 32)),
                          target.y - static_cast<std::int32_t>(std::lround(uy * 32))};
        text = Point{target.x - static_cast<std::int32_t>(std::lround(ux * 132)),
                     target.y - static_cast<std::int32_t>(std::lround(uy * 132))};
    } else {
        position_ = target;
    }
    // A target far outside is pulled to the nearest edge here. The inner max keeps the upper bound
    // from falling below the lower one, which std::clamp requires.
    position_.x = std::clamp(position_.x, 32, std::max(32, width - 48));
    position_.y = std::clamp(position_.y, 32, std::max(32, height - 112));
    if (IsSmallScreen() != 0)
        position_.x += 224;
    else if (position_.x < 224 && position_.y < 600)
        position_.x = 224;
    if (window_) {
        const std::int32_t wx = std::clamp(text.x - window_->GetWidth() / 2, 48, std::max(48, width - 48 - window_->GetWidth()));
        const std::int32_t wy = std::clamp(text.y - window_->GetHeight() / 2, 0, std::max(0, height - 112 - window_->GetHeight()));
        window_->SetPosition(wx, wy);
    }
}

void CPlayerInfoArrow::UpdateAngle() {
    const double dx = target_.x - position_.x;
    const double dy = target_.y - position_.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    // On the target there is no direction: the arrow keeps its own.
    if (d <= 0.0) return;
    // The clamp keeps a rounding error from pushing the ratio past 1, where asin gives no number.
    // The result runs from -90 for a target straight above to 90 for one straight below.
    const double a = std::asin(std::clamp(dy / d, -1.0, 1.0)) / (std::numbers::pi / 2) * 90.0;
    // The sine cannot tell left from right, so a target on the left is mirrored; the added 90
    // makes 0 mean up. A target to the right gives 90, below 180, to the left 270.
    const double turned = (target_.x < position_.x ? 180.0 - a : a) + 90.0;
    angle_ = static_cast<std::int32_t>(turned);
}

int CPlayerInfoArrow::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    const CKVTimer* clock = GetClock();
    if (!persistent && clock != nullptr && clock->GetGameTicks() >= tickDeadline) return kEventRemoveAndDelete;
    if (event->GetType() == kEndOverlaysEvent || IsExpired()) return kEventRemoveAndDelete;

    // Looked up again on each event, since scrolling the map moves the province on the screen.
    if (province_ != 0) {
        const Point centre = CGameMapBase::GetProvinceCentre(province_);
        Point screen{0, 0};
        CGameMapBase::MapToScreenPoint(centre.x, centre.y, screen);
        PlaceTowards(screen);
    }
    CKVBtn* button = button_;
    if (interfaceButton_ >= 0) {
        const CInterface* root = GetInterface();
        const CInterfaceButtonSet* set = root != nullptr ? root->GetPlayerButtons() : nullptr;
        button = set != nullptr ? set->Get(interfaceButton_) : nullptr;
    }
    // A province takes precedence over a button, and a button over a sprite.
    if (province_ == 0 && (button != nullptr || sprite_ != nullptr)) {
        CSprite* aim = button != nullptr ? static_cast<CSprite*>(button) : sprite_;
        const Point at = aim->GetScreenPosition();
        target_ = Point{at.x + aim->GetWidth() / 2, at.y + aim->GetHeight() / 2};
        PlaceBeside(target_);
    }
    UpdateAngle();
    picture_->HandleEvent(event);
    if (button != nullptr && button->state == 1) return kEventRemoveAndDelete;
    return kEventNotTaken;
}

int CPlayerInfoArrow::Draw(std::int32_t pass) {
    CImageNode* picture = picture_->GetImage();
    if (picture != nullptr) {
        if (picture->GetBitsPerPixel() == 8)
            picture->FillIndex(0);
        else
            picture->FillColour(PixelFromRGB(0, 255, 0));
        // An arrow pointing up at angle 0: its head and its shaft.
        static constexpr Point kShape[2][3] = {{{0, -28}, {-14, -4}, {14, -4}}, {{-6, -4}, {6, -4}, {0, 26}}};
        const auto draw = [&](std::int32_t offset, std::int32_t index) {
            for (const auto& triangle : kShape) {
                Point turned[3];
                for (int i = 0; i < 3; ++i)
                    RotatePoint(angle_, static_cast<std::int16_t>(triangle[i].x), static_cast<std::int16_t>(triangle[i].y),
                                kArrowSize / 2 + offset, kArrowSize / 2 + offset, turned[i].x, turned[i].y);
                if (picture->GetBitsPerPixel() == 8) picture->FillTriangle(turned, index);
            }
        };
        // The copy shifted by 5 pixels goes first, so that the arrow proper covers it where they
        // overlap.
        draw(5, 1);
        draw(0, 3);
    }
    picture_->SetPosition(position_.x, position_.y);
    picture_->Draw(pass);
    if (window_) window_->Draw(pass);
    return 0;
}

// ----------------------------------------------------------------- the list

CPlayerInfoList::~CPlayerInfoList() {
    // Each overlay leaves the list as it goes: take it out first.
    while (Node* node = GetHead()) {
        CPlayerInfo* info = node->item;
        RemoveNode(node);
        delete info;
    }
}

int CPlayerInfoList::HandleEvent(CKVEvent* event) {
    for (Node* node = GetHead(); node != nullptr;) {
        // Taken before the overlay handles the event, because its node may be gone afterwards.
        Node* next = node->next;
        CPlayerInfo* info = node->item;
        // Once a finish is requested, the overlay gets no more events and its finished flag alone
        // decides.
        const bool done = info->finishRequested ? info->finished : info->HandleEvent(event) == kEventRemoveAndDelete;
        if (done) {
            RemoveNode(node);
            delete info;
        }
        node = next;
    }
    return kEventNotTaken;
}

int CPlayerInfoList::Draw(std::int32_t pass) {
    for (Node* node = GetHead(); node != nullptr; node = node->next) node->item->Draw(pass);
    return 0;
}

void CreatePlayerInfoList() {
    if (g_list != nullptr) return;
    g_list = new CPlayerInfoList;
    if (CDisplayList* list = CDisplayList::GetCurrent()) list->Add(g_list, kPlayerInfoDrawOrder, 0);
}

void DestroyPlayerInfoList() {
    // The pointer stays set during the delete and is cleared after it, so a later
    // CreatePlayerInfoList builds a new list.
    delete g_list;
    g_list = nullptr;
}

CPlayerInfoList* GetPlayerInfoList() { return g_list; }

CPlayerInfo* AddPlayerInfo(std::unique_ptr<CPlayerInfo> info) {
    if (g_list == nullptr || !info) return nullptr;
    // The list owns the overlay from here; the returned pointer is borrowed and dies when the list
    // drops the overlay.
    CPlayerInfo* added = info.release();
    g_list->AddTail(added);
    return added;
}
