// The missionary panel (side-bar panel 26): the player picks an own
// province of another faith on the map and sends a missionary to convert
// it. The panel shows the province's religion, population and culture,
// the chance, the months a conversion takes and the cost.
#pragma once

#include <cstdint>
#include <memory>

#include "windows/information_window.h"

class CKVCountry;
class CKVGenericButton;
class CUnitSprite;

// The months the panel shows for a missionary to the province: the travel
// time from the capital, 10 - ADM more years and 24 more months, its days
// dropped (2 months 20 days at ADM 10 show 26).
std::int32_t MissionaryMonths(CKVCountry& country, std::int32_t province);

class CMissionaryWindow : public CInformationWindow {
public:
    static constexpr std::int32_t kPanel = kPanelMissionary;
    static constexpr std::int32_t kMapMode = 7;

    explicit CMissionaryWindow(CKVPlayer* owner);
    ~CMissionaryWindow() override;

    // Clears the target, takes the state religion's pictures, saves the
    // map mode (once a showing) and sets the religion mode.
    void Refresh() override;
    void OnHide() override;
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    const char* RollOverText(std::int32_t x, std::int32_t y) override;

    std::int32_t GetTarget() const { return target_; }
    std::int32_t GetShownProvince() const;
    // The last frame drew only the placement overlay and Back.
    bool DrewOverlayOnly() const { return overlayOnly_; }
    // The population line as last drawn ("--" without a city).
    const char* GetPopulationText() const { return population_; }
    CKVGenericButton& GetBackButton() const { return *back_; }
    CKVGenericButton& GetSendButton() const { return *send_; }
    // The state religion's missionary picture; null until a showing with
    // the unit pictures loaded.
    CUnitSprite* GetMissionaryPicture() const { return missionary_.get(); }
    bool HoldsMapMode() const { return savedMode_; }

private:
    void PlaceButtons();
    // Why the picked province takes no missionary now (null when it does).
    const char* SendRefusal();

    std::int32_t target_ = 0;
    std::unique_ptr<CKVGenericButton> back_;
    std::unique_ptr<CUnitSprite> missionary_;
    std::unique_ptr<CKVGenericButton> send_;
    bool savedMode_ = false;
    bool overlayOnly_ = false;
    char population_[32] = {};
    char text_[256] = {};
};
