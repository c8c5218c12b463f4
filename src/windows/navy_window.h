// The navy window (side-bar panel 8): the unit window of fleets, with the
// ship pictures, the ship transfers of the reorganisation and the button
// that puts the armies aboard ashore.
#pragma once

#include <cstdint>
#include <string>

#include "windows/unit_window.h"

class CNavyWindow : public CUnitWindow {
public:
    static constexpr std::int32_t kUnloadButton = kButtonUnloadArmy;

    explicit CNavyWindow(CKVPlayer* owner);

    void Refresh() override;
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    void OnButton(std::int32_t id) override;
    void LoadKindPictures() override;
    // 112 warships, 114 galleys, 113 transports (amount in ships; any other
    // kind the warships request), always followed by 123 between the two
    // fleets with amount 0.
    void TransferTroops(CKVUnit& from, CKVUnit& to, std::int32_t amount, std::int32_t kind) override;
    const char* KindRollOverText(std::int32_t kind) override;

    // The current fleet carries armies, may unload and none of them moves.
    bool OffersUnload() const;
    // Unload: the armies of the selected fleets become the selection and
    // the army window shows; without land to take them, the NOUNLOADSPACE
    // message and nothing else. True when armies were selected.
    bool Unload();
    // The message of the last refused unload (empty after one that went).
    const std::string& GetRefusal() const { return refusal_; }

private:
    std::string refusal_;
};
