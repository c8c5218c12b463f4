// The tutorial's message window: a title and a body in a 384-pixel window
// that grows in steps of 16 pixels with its texts, opened by the tutorial's
// AddMessage steps without pausing the game.
#pragma once

#include <cstdint>
#include <string>

#include "ui/widgets/message_box.h"

class CTutorialWindow : public CInterfaceWindow {
public:
    static constexpr std::int32_t kWidth = 384;
    static constexpr std::int32_t kTitleTop = 32;
    static constexpr std::int32_t kBodyGap = 52;

    // Made with the local country, titled and built at once.
    CTutorialWindow(std::int32_t country, const char* title, const char* body);

    // The title in the second text box and the body in the third; the
    // height is (title height + body height + 88) rounded down to a
    // multiple of 16, plus 16.
    void Build() override;

    // The height Build gives for the texts' heights.
    static std::int32_t HeightFor(std::int32_t titleHeight, std::int32_t bodyHeight) {
        return (titleHeight + bodyHeight + 88) / 16 * 16 + 16;
    }
    const std::string& GetTitle() const { return title_; }
    const std::string& GetBody() const { return body_; }

private:
    std::string title_;
    std::string body_;
};
