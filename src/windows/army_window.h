// The army window (side-bar panel 3): the unit window of armies, with the
// troop pictures of the owner's land technology, the regiment transfers of
// the reorganisation and the button that attacks the natives of the
// army's province.
#pragma once

#include <cstdint>

#include "windows/unit_window.h"

class CArmyWindow : public CUnitWindow {
public:
    static constexpr std::int32_t kKillNativesButton = kButtonKillNatives;

    explicit CArmyWindow(CKVPlayer* owner);

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    void OnButton(std::int32_t id) override;
    void LoadKindPictures() override;
    // 109 infantry (amount x 1000 men), 111 cavalry (x 1000), 110
    // artillery (x 10 pieces), any other kind the infantry request
    // unscaled; both armies aboard fleets: 123 between their fleets with
    // amount 0 after it.
    void TransferTroops(CKVUnit& from, CKVUnit& to, std::int32_t amount, std::int32_t kind) override;
    const char* KindRollOverText(std::int32_t kind) override;

    // The kill-natives button is offered (the army stands idle ashore in a
    // province with natives).
    bool OffersKillNatives() const;
    // The picture number of the troop pictures loaded last.
    std::int32_t GetKindPictureSet() const { return pictureSet_; }

private:
    std::int32_t pictureSet_ = 0;
};
