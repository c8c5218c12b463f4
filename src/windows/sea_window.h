// The sea window (side-bar panel 1): a sea zone's name, its weather (clear,
// icy or stormy, with a picture and the wind), the countries whose national
// waters it is (the owners of its neighbours, by their shields), its
// pirates, and the button that hires privateers for it.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/widgets/button.h"
#include "windows/information_window.h"

class CProvince;

class CSeaWindow : public CInformationWindow {
public:
    static constexpr std::size_t kTextSize = 2048;
    static constexpr std::int32_t kMaxShownOwners = 10;
    static constexpr std::int32_t kMaxPirateShields = 8;

    explicit CSeaWindow(CKVPlayer* owner);

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    void Refresh() override;
    const char* RollOverText(std::int32_t x, std::int32_t y) override;

    // The picture of the zone's weather: ice when it can freeze and is in
    // winter, else storm while one rages, else fair.
    void UpdateWeatherPicture();
    // A unit of the pirates country stands in the zone.
    static bool HasPirates(const CProvince& zone);
    // The pirates' warships in the zone: each fleet's count rounded up.
    static std::int32_t CountPirateWarships(const CProvince& zone);
    // The owners of the zone's neighbours by country index, each once, in
    // the order of the zone's adjacency records.
    static std::vector<std::int32_t> CollectNeighbourOwners(const CProvince& zone);
    // The weather's text key.
    static const char* WeatherKey(const CProvince& zone);

    CSprite& GetWeatherPicture() { return weather_; }
    CKVGenericButton& GetPrivateersButton() { return privateers_; }
    // What the last Draw showed: the owners' shields and the pirate shields.
    std::int32_t GetShownOwnerShields() const { return shownOwners_; }
    std::int32_t GetShownPirateShields() const { return shownPirates_; }
    std::int32_t GetShownPirateCount() const { return pirateCount_; }

private:
    void EnablePrivateers(const CProvince& zone);

    CSprite weather_;
    CKVGenericButton privateers_;
    std::int32_t shieldWidth_ = 0;
    std::int32_t shownOwners_ = 0;
    std::int32_t shownPirates_ = 0;
    std::int32_t pirateCount_ = 0;
    char text_[kTextSize] = {};
};
