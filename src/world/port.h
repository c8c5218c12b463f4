// Ports: the harbour of a coastal city, where the province's own and
// friendly fleets lie. Its map picture shows whether fleets are docked
// (level 1) or not (level 2), a blockade (action 11) and, once the city
// has a shipyard, the shipyard's picture family (8), which it keeps.
#pragma once

#include <cstdint>
#include <memory>

#include "military/unit.h"

class CUnitSprite;

class CKVPort {
public:
    // The picture's families, actions and direction.
    static constexpr std::int32_t kHarbourFamily = 7;
    static constexpr std::int32_t kShipyardFamily = 8;
    static constexpr std::int32_t kQuietAction = 27;
    static constexpr std::int32_t kBlockadedAction = 11;
    static constexpr std::int32_t kDirection = 10;
    static constexpr std::int32_t kFleetsLevel = 1;
    static constexpr std::int32_t kEmptyLevel = 2;

    CKVPort();
    // Unlinks the province's port and lets the fleets go (not deleted).
    ~CKVPort();
    CKVPort(const CKVPort&) = delete;
    CKVPort& operator=(const CKVPort&) = delete;

    // A fleet docks at the head. The first fleet of an empty port shows
    // level 1 while the map shows ports and the province is visible.
    void AddFleet(CKVUnit* unit);
    // A fleet leaves; the last one leaving shows level 2.
    void RemoveFleet(CKVUnit* unit);
    // Every country's fleets standing in the province dock anew (after a
    // country is read).
    void RedockFleets();
    // The draw pass: action, level and family follow the province, the
    // picture draws while shown. The answer is 0.
    int Update();
    // The harbour's picture, as last drawn, holds the screen point.
    bool PictureContains(std::int32_t x, std::int32_t y);
    // Whether the last update drew the picture.
    bool WasDrawn() const { return drawn_; }
    // The province's own pass: while one of the docked fleets is selected
    // the harbour's picture is drawn again, over the units. True when it
    // was.
    bool DrawForSelectedFleet();

    std::int32_t GetFamily() const { return family_; }
    std::int32_t GetAction() const { return action_; }
    std::int32_t GetLevel() const { return level_; }
    std::int32_t GetAnimationState() const { return animation_; }

    CKVUnitList docked;
    std::int32_t sea_zone = 0;
    std::int32_t province = 0;
    std::uint8_t refresh = 0;
    std::uint8_t shown = 1;

private:
    // The map shows ports and the province is visible.
    bool PortsShown() const;
    void SetLevel(std::int32_t level);
    // Draws the picture once the map's unit pictures are loaded.
    void DrawPicture();

    std::int32_t family_ = kHarbourFamily;
    std::int32_t action_ = kQuietAction;
    std::int32_t level_ = kEmptyLevel;
    std::int32_t animation_ = 0;
    bool drawn_ = false;
    std::unique_ptr<CUnitSprite> sprite_;
};
