// The tutorial chapter page (front-end page 1), reached from the main menu
// and again when a tutorial game ends: nine chapter buttons and a way back.
// A chapter starts "Tutorial\Chapter<n>" with the country of tag ENG as the
// local human's, the end year 1819 and the standard victory.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "frontend/new_front_end.h"

class CKVBtn;

class CFrontEndTutorial : public CFrontEndPageBase {
public:
    static constexpr std::int32_t kPageId = 1;
    static constexpr const char* kBackground = "gfx\\frontend\\bg_tutorial.bmp";
    static constexpr const char* kButtonPicture = "ibb\\btn_frontend_big.bmp";
    static constexpr std::int32_t kButtonCount = 10;
    static constexpr std::int32_t kChapterCount = 9;
    static constexpr std::int32_t kButtonCentreX = 400;
    static constexpr std::int32_t kFirstButtonTop = 100;
    static constexpr std::int32_t kButtonSpacing = 40;
    static constexpr std::int32_t kEndYear = 1819;
    static constexpr const char* kPlayerTag = "ENG";

    CFrontEndTutorial();
    ~CFrontEndTutorial() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    std::int32_t GetPageID() const override { return kPageId; }
    std::int32_t GetNextPageID() const override { return nextPage_; }
    const char* GetChosenPath() const override { return chosenPath_.c_str(); }

    CKVBtn& GetButton(std::int32_t index) const { return *buttons_[static_cast<std::size_t>(index)]; }
    // What a chapter button does (1 to 9).
    void StartChapter(std::int32_t chapter);

private:
    std::array<std::unique_ptr<CKVBtn>, kButtonCount> buttons_;
    std::int32_t nextPage_ = 0;
    std::string chosenPath_;
};
