// The mission panel (side-bar panel 18): the missions the country pursues
// (its three active slots) and the missions it is offered; one mission's
// title, description, finish date and rewards beside the side bar; Accept
// takes an offered mission on. Leaving the panel, or closing the details,
// may replace each offered mission (7 in 100, the local player's own
// choice drawn from the local generator); an acceptance replaces none.
#pragma once

#include <cstdint>
#include <memory>

#include "core/game_date.h"
#include "core/kvid.h"
#include "windows/information_window.h"

class CKVBackButton;
class CKVGenericButton;
class CKVMission;
class CNewListBox;

class CMissionWindow : public CInformationWindow {
public:
    static constexpr std::int32_t kPanel = kPanelMissions;
    static constexpr std::int32_t kReplaceChance = 7;
    static constexpr std::int32_t kActiveSlots = 3;

    explicit CMissionWindow(CKVPlayer* owner);
    ~CMissionWindow() override;

    // Clears the details and rebuilds both lists; Accept goes up.
    void Refresh() override;
    // Unless an acceptance is being shown, rolls each offered mission's
    // replacement.
    void OnHide() override;
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    // Fills the side picture with the mission's details; null clears it.
    void ShowMissionDetails(const CKVMission* mission);

    CNewListBox* GetCurrentList() const { return current_.get(); }
    CNewListBox* GetAvailableList() const { return available_.get(); }
    // The mission whose details are shown (null when none or gone).
    CKVMission* GetShownMission() const;
    // The finish date the details show: the deadline, or five years from
    // today for a mission without one.
    GameDate GetFinishDate() const { return finish_; }
    std::int32_t GetSuccessReward() const { return success_; }
    std::int32_t GetFailurePenalty() const { return failure_; }
    CKVGenericButton& GetAcceptButton() const { return *accept_; }
    CKVGenericButton& GetCloseButton() const { return *close_; }
    // Judges Accept as the next event would.
    void JudgeAccept();

private:
    void Rebuild();
    void PlaceDetails();

    std::unique_ptr<CNewListBox> current_;
    std::unique_ptr<CNewListBox> available_;
    std::unique_ptr<CNewListBox> description_;
    std::unique_ptr<CNewListBox> title_;
    std::unique_ptr<CKVGenericButton> close_;
    std::unique_ptr<CKVGenericButton> accept_;
    std::unique_ptr<CKVBackButton> back_;
    std::int32_t success_ = 0;
    std::int32_t failure_ = 0;
    GameDate finish_;
    CKVID shown_ = kNullID;
};
