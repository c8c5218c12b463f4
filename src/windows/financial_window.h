// The financial panel (side-bar panel 20): last month's statement (income by
// kind, maintenance and interest, what the research shares take, the
// balance and the inflation), worked out afresh every frame from the
// country's ledger and its shares of the moment.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "windows/information_window.h"

class CKVCountry;
class CKVGenericButton;

class CFinancialWindow : public CInformationWindow {
public:
    static constexpr std::size_t kRollOverSize = 2048;

    // One line of the statement: its label, the value's text and colour
    // key (empty without a value) and the detail left of the value.
    struct Line {
        std::int32_t y = 0;
        const char* label = "";
        bool bold = false;
        const char* labelColour = "standard";
        std::string value;
        const char* valueColour = "standard";
        std::string detail;
    };

    explicit CFinancialWindow(CKVPlayer* owner);
    ~CFinancialWindow() override;

    void Refresh() override;
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    const char* RollOverText(std::int32_t x, std::int32_t y) override;

    // The statement of the country's last month, in drawing order.
    static std::vector<Line> BuildStatement(CKVCountry& country);

    CKVGenericButton& GetCloseButton() const { return *close_; }

private:
    std::unique_ptr<CKVGenericButton> close_;
    char text_[kRollOverSize] = {};
};
