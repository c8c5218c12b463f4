// The computer's name: the host name cut to fifteen characters, or none.
#include "platform/system.h"

#include <string>

#include <gtest/gtest.h>

namespace {

std::string g_name;
bool g_answer = true;
// Fills the name even when it answers false, so the caller has to judge by the answer and not by
// the text.
bool Source(std::string& name) {
    name = g_name;
    return g_answer;
}

TEST(SystemTest, TheComputersNameIsCutToFifteenCharacters) {
    platform::SetComputerNameSource(Source);
    struct Case {
        const char* given;
        bool answer;
        bool expected;
        const char* name;
    };
    for (const Case& c : {Case{"workstation-of-a-player", true, true, "workstation-of-"}, Case{"desk", true, true, "desk"},
                          Case{"", true, false, ""}, Case{"ignored", false, false, ""}}) {
        g_name = c.given;
        g_answer = c.answer;
        // Old text in the variable shows that a failed lookup clears it.
        std::string name = "previous";
        EXPECT_EQ(platform::GetComputerName(name), c.expected) << c.given;
        EXPECT_EQ(name, c.name) << c.given;
    }
    // Takes the test's source out again; the machine itself may give no name, so its length is
    // checked only on success.
    platform::SetComputerNameSource(nullptr);
    std::string host;
    if (platform::GetComputerName(host)) {
        EXPECT_LE(host.size(), platform::kComputerNameLength);
    }
}

}  // namespace
