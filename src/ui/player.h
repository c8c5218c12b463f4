// The local human player's country. Stand-in until the in-game interface
// is built: only its country index, which the music player reads.
#pragma once

#include <cstdint>

class CKVPlayer {
public:
    explicit CKVPlayer(std::int32_t countryIndex) : countryIndex_(countryIndex) {}
    virtual ~CKVPlayer() = default;
    CKVPlayer(const CKVPlayer&) = delete;
    CKVPlayer& operator=(const CKVPlayer&) = delete;

    std::int32_t GetCountryIndex() const { return countryIndex_; }

private:
    std::int32_t countryIndex_;
};

// The local player, or null in a game without one (and outside a game).
CKVPlayer* GetLocalPlayer();
// Stand-in only: the game sets it when the local player's country is made.
void SetLocalPlayer(CKVPlayer* player);
