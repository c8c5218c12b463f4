// Stand-in until "Working the map: selection, move orders, confirmations
// and right-click menus" builds the confirmation dialog: the yes/no
// question of a unit order, held by the player as its confirmation. Enter
// answers yes, Escape no; yes carries the order out.
#pragma once

#include <cstdint>
#include <string>

#include "shell/display_list.h"

class CKVPlayer;

class CUnitConfirmation : public CDrawable {
public:
    // The kinds of question (the confirmation handler's numbering).
    static constexpr std::int32_t kDisband = 3;

    CUnitConfirmation(CKVPlayer* player, std::int32_t kind, std::string text);

    // 1 (answered, the player drops it) after Enter or Escape; 3 for any
    // other key or mouse input, which the question keeps from the map.
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    // Yes: disband: every selected unit is disbanded.
    void Answer(bool yes);

    std::int32_t GetKind() const { return kind_; }
    const std::string& GetText() const { return text_; }

private:
    CKVPlayer* player_;
    std::int32_t kind_;
    std::string text_;
};
