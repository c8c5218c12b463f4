/*
 * Gives idle units random moves once a month, on the authority only. OnFrame notices a new month
 * and calls OrderMonth, which gathers each country's idle armies, then its fleets, and draws units
 * and destinations from the driver's own generator. ReachableNeighbours supplies the destinations.
 * The order of the draws matters: the same seed gives the same moves only while countries, units
 * and neighbours are visited in the same order.
 */
#include "support/order_driver.h"

#include <vector>

#include "ai/agent.h"
#include "core/game_date.h"
#include "core/game_services.h"
#include "core/timer.h"
#include "country/country.h"
#include "military/unit.h"
#include "military/unit_orders.h"
#include "world/Province.h"
#include "world/path.h"

namespace test {

// splitmix64: a fixed sequence for a seed.
std::uint64_t DriverRandom::Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A count of one or less returns 0 without drawing, so the sequence does not advance. Otherwise
// the remainder is taken: a draw of 17 with count 5 gives 2.
std::int32_t DriverRandom::Below(std::int32_t count) {
    if (count <= 1) return 0;
    return static_cast<std::int32_t>(Next() % static_cast<std::uint64_t>(count));
}

// Mixed with a constant so that the driver's numbers are not the game's.
OrderDriver::OrderDriver(std::uint32_t gameSeed) : random_(0x6F72646572730000ull ^ gameSeed) {}

void OrderDriver::OnFrame() {
    const GameDate today = GetCurrentDate();
    // Numbers the months in one run, so that the same month of another year differs: year 2, month
    // 3 gives 27.
    const std::int32_t month = today.year * 12 + today.month;
    if (month == lastMonth_) return;
    // Set before the authority test, so a month passed off the authority is not ordered later. The
    // starting value of -1 makes the first frame order at once, whatever the day.
    lastMonth_ = month;
    if (!IsAuthority()) return;
    OrderMonth();
}

namespace {

// Standing, fighting no battle and besieging nothing, on the map (not
// aboard a fleet), and not held by a computer player's plan (which orders
// it itself; the king's units are the driver's to move).
bool IsIdle(const CKVUnit& unit) {
    if (unit.owningAgent != nullptr && !unit.owningAgent->IsKing()) return false;
    return unit.location > 0 && !IsUnitMoving(unit) && IsUnitAvailableForOrders(unit) && !unit.IsInCombat();
}

}  // namespace

// The cheap single-step test comes first, and the costlier answer is sought only where it fails.
// An unknown province gives an empty list.
std::vector<std::int32_t> ReachableNeighbours(const CKVUnit& unit) {
    std::vector<std::int32_t> reachable;
    const CProvince* here = GetProvince(unit.location);
    if (here == nullptr) return reachable;
    const CKVLandPath land;
    const CKVSweptNavalPath naval;
    const CKVPath& path = unit.IsNavalUnit() ? static_cast<const CKVPath&>(naval) : land;
    std::vector<std::uint8_t> swept;
    for (std::int32_t i = 0; i < here->GetNeighbourCount(); ++i) {
        const std::int32_t neighbour = here->GetNeighbour(i);
        if (neighbour == unit.location || !unit.CanMoveTo(neighbour)) continue;
        const CProvince* there = GetProvince(neighbour);
        if (there == nullptr) continue;
        bool reaches = path.CanStepTo(&unit, *here, *there);
        if (!reaches && unit.IsNavalUnit()) {
            // The sweep is made at most once while it yields marks: the first neighbour that needs
            // it fills swept, and later ones reuse it.
            if (swept.empty()) naval.MarkReachable(&unit, *here, swept);
            reaches = naval.CanReach(&unit, *here, *there, swept);
        } else if (!reaches) {
            reaches = unit.CanReachProvince(neighbour);
        }
        if (reaches) reachable.push_back(neighbour);
    }
    return reachable;
}

void OrderDriver::OrderMonth() {
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index) {
        CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr) continue;
        for (const bool fleets : {false, true}) {
            // Gathered before any order is given, so the country's list is not being walked while
            // units are told to move.
            std::vector<CKVUnit*> idle;
            country->units.ForEach([&](CKVUnit* unit) {
                if (unit != nullptr && unit->IsNavalUnit() == fleets && IsIdle(*unit)) idle.push_back(unit);
            });
            std::int32_t left = fleets ? kFleetsPerMonth : kArmiesPerMonth;
            while (left > 0 && !idle.empty()) {
                const std::size_t pick = static_cast<std::size_t>(random_.Below(static_cast<std::int32_t>(idle.size())));
                CKVUnit* unit = idle[pick];
                // Each unit is drawn at most once, which also ends the loop when none can move.
                idle.erase(idle.begin() + static_cast<std::ptrdiff_t>(pick));
                const std::vector<std::int32_t> reachable = ReachableNeighbours(*unit);
                // A unit with nowhere to go does not use up the allowance: with five idle armies
                // and the first one stuck, two of the other four may still be ordered.
                if (reachable.empty()) continue;
                CKVUnitList order;
                order.AddTail(unit);
                order.RequestMove(reachable[static_cast<std::size_t>(random_.Below(static_cast<std::int32_t>(reachable.size())))],
                                  true);
                ++orders_;
                --left;
            }
        }
    }
}

}  // namespace test
