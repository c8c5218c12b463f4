// The vassal panel (side-bar panel 27), reached from the country panel: the
// countries the player's country could release from its own provinces,
// each with the provinces it would take, its capital, religion and culture;
// Grant asks the diplomacy server to release the chosen one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/list_box.h"
#include "windows/information_window.h"

class CKVBackButton;
class CKVCountry;
class CKVGenericButton;
class CSprite;

// One country in the list: its small shield and its text lines.
class CPossibleVassal : public CNewListBoxEntry {
public:
    static constexpr std::int32_t kHeight = 60;
    static constexpr std::int32_t kWidth = 160;
    // A line is full once a word would make it 142 pixels wide.
    static constexpr std::int32_t kLineLimit = 142;

    // Builds the entry of the country index for the player's country and
    // appends it to the list box.
    CPossibleVassal(std::int32_t country, const CKVCountry& owner, CNewListBox* box);
    ~CPossibleVassal() override;

    int Draw(std::int32_t pass) override;
    std::int32_t GetHeight() override { return kHeight; }
    std::int32_t GetWidth() override { return kWidth; }

    std::int32_t GetCountry() const { return country_; }
    const std::vector<std::string>& GetLines() const { return lines_; }

    // The would-be capital of the country's record for the owner: the
    // record's capital when the owner holds it, else the owner's best city
    // of the record's provinces (fortress level + size class + 10 for the
    // record's culture + 10 for its religion; the first on ties), else the
    // record's capital.
    static std::int32_t FindCapital(std::int32_t country, const CKVCountry& owner);
    // Breaks the text into lines: a word goes on the line while the line
    // stays below the limit; a word alone wider than the limit stands on a
    // line of its own; a line feed or carriage return (a pair counting
    // once) ends a line.
    static std::vector<std::string> BreakLines(const char* text, std::int32_t limit);

private:
    std::vector<std::string> lines_;
    CFont* font_ = nullptr;
    std::unique_ptr<CSprite> shield_;
    CNewListBox* box_ = nullptr;
    std::int32_t country_ = 0;
};

class CVassalWindow : public CInformationWindow {
public:
    static constexpr std::size_t kTextSize = 8129;

    explicit CVassalWindow(CKVPlayer* owner);
    ~CVassalWindow() override;

    void Refresh() override;
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    const char* RollOverText(std::int32_t x, std::int32_t y) override;

    // The grant text of a country: VASSAL_ROLLOVERGRANT with its name, then
    // the names of its record's provinces the player owns ("A, B and C.").
    const char* GrantText(std::int32_t country);

    CNewListBox* GetList() const { return list_.get(); }
    std::int32_t GetChosen() const { return chosen_; }
    CKVGenericButton& GetGrantButton() const { return *grant_; }
    CKVBackButton& GetBackButton() const { return *back_; }

private:
    std::unique_ptr<CNewListBox> list_;
    std::int32_t chosen_ = 0;
    std::unique_ptr<CKVGenericButton> grant_;
    std::unique_ptr<CKVBackButton> back_;
    char text_[kTextSize] = {};
};

// The names of the record's provinces that the owner holds, in record order.
std::vector<std::string> OwnedRecordProvinceNames(std::int32_t country, const CKVCountry& owner);
