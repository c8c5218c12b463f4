// The headless game's order driver: until the computer player orders its
// units, it moves a few idle armies and fleets of every country on the
// first of each month to a reachable neighbouring province, so that
// movement, battles and sieges run in a headless game. It chooses with a
// generator of its own seeded from the game's seed (never the game's
// generator, which stays for the game's rules) and orders through the
// units' own move request, as a player's click would. A test and benchmark
// harness, not a program for players.
#pragma once

#include <cstdint>
#include <vector>

class CKVUnit;

namespace test {

// The neighbouring provinces a route search would find a route to from
// where the unit stands (CKVUnit::CanReachProvince for each), in the
// province's neighbour order, with few searches: a neighbour one step
// reaches (the adjacency and entry test) needs none, a fleet's others are
// answered by one sweep of the sea, and only an army's neighbour that no
// single step enters (a route round a blocked crossing) is searched.
std::vector<std::int32_t> ReachableNeighbours(const CKVUnit& unit);

// A small generator of the driver's own (the same numbers on every
// machine and compiler for one seed).
class DriverRandom {
public:
    explicit DriverRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();
    // 0 .. count-1 (count at least 1).
    std::int32_t Below(std::int32_t count);

private:
    std::uint64_t state_;
};

class OrderDriver {
public:
    // At most this many armies and fleets of a country are ordered a month.
    static constexpr std::int32_t kArmiesPerMonth = 2;
    static constexpr std::int32_t kFleetsPerMonth = 1;

    explicit OrderDriver(std::uint32_t gameSeed);

    // Orders the month's moves once the date has entered a month it has
    // not ordered yet (call after every frame); nothing off the authority.
    void OnFrame();
    // The moves ordered so far.
    std::int64_t Orders() const { return orders_; }

private:
    void OrderMonth();

    DriverRandom random_;
    std::int32_t lastMonth_ = -1;
    std::int64_t orders_ = 0;
};

}  // namespace test
