// The map dots: red dots on the minimap. The locate buttons mark where the
// player's armies, fleets, conquistadors, explorers, colonies or trading
// posts are (or where a colonist or trader may go) for ten game days; in
// mode 0, while the player's country is at war, its contested provinces
// where its units fight or its city is besieged are marked.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "shell/display_list.h"
#include "shell/sprite.h"
#include "ui/map_dots_reminder.h"

class CKVCountry;

inline constexpr std::int32_t kMapDotsDrawOrder = 2152;

class CShowDots : public CDrawable {
public:
    // The dots of a country (the local player's).
    explicit CShowDots(CKVCountry* player);
    ~CShowDots() override;

    int HandleEvent(CKVEvent* /*event*/) override { return kEventNotTaken; }
    int Draw(std::int32_t pass) override;

    // Replaces the marks by those of the mode (0 none; 1 land units and
    // fleets carrying them; 2 fleets; 3 units led by a conquistador;
    // 4 by an explorer; 5 colonies; 6 trading posts; 7 provinces a
    // colonist may go to; 8 a trader).
    void SetMode(std::int32_t mode);
    std::int32_t GetMode() const { return mode_; }
    const std::vector<std::int32_t>& GetMarks() const { return marks_; }
    // Empties the marks and keeps the mode.
    void ClearMarks() { marks_.clear(); }
    CKVCountry* GetPlayer() const { return player_; }
    CSprite* GetDot() const { return dot_.get(); }
    // The provinces mode 0 marks now (contested, with a fight or a siege).
    std::vector<std::int32_t> GetContestedProvinces() const;

private:
    std::int32_t mode_ = 0;
    CKVCountry* player_ = nullptr;
    std::unique_ptr<CSprite> dot_;
    std::vector<std::int32_t> marks_;
};
