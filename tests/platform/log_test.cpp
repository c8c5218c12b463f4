/*
 * Sends messages through PLATFORM_LOG, first into a sink that records them in g_logged, then with
 * no sink, when they must reach standard error. The records are global, so the test clears them
 * before it starts.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Logged {
    std::string file;
    int line;
    std::string text;
};
std::vector<Logged> g_logged;

TEST(PlatformLogTest, MessagesGoToTheSinkOrElseToStandardError) {
    g_logged.clear();
    platform::SetLogSink([](const char* file, int line, const char* text) {
        g_logged.push_back({file, line, text});
    });
    PLATFORM_LOG("Refused data path \"%s\"\n", "..\\x");
    // This must stay directly below the logging call, since the expected line is counted back from
    // here.
    const int line = __LINE__ - 1;
    PLATFORM_LOG("%s", std::string(3000, 'a').c_str());
    ASSERT_EQ(g_logged.size(), 2u);
    EXPECT_EQ(g_logged[0].file, "log_test.cpp") << "the file without its folders";
    EXPECT_EQ(g_logged[0].line, line);
    EXPECT_EQ(g_logged[0].text, "Refused data path \"..\\x\"\n");
    // 3000 characters go in and 1023 come out.
    EXPECT_EQ(g_logged[1].text.size(), 1023u) << "long messages are cut";

    platform::SetLogSink(nullptr);
    ::testing::internal::CaptureStderr();
    const int noSinkLine = __LINE__ + 1;
    PLATFORM_LOG("no sink: %d\n", 7);
    const std::string error = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(error, "log_test.cpp:" + std::to_string(noSinkLine) + " no sink: 7\n");
    EXPECT_EQ(g_logged.size(), 2u);
}

}  // namespace
