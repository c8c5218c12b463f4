/*
 * Gives a test a folder of its own and a recorder for the platform layer's log. The constructor
 * makes a randomly suffixed folder and sets it as the data root; Write and Read then work on paths
 * relative to it, and the destructor removes it. The recorder routes the log into one buffer
 * shared by the whole file, so a new recorder empties what an earlier one collected.
 */
#include "support/temp_folder.h"

#include <fstream>
#include <random>
#include <sstream>

#include "platform/files.h"
#include "platform/log.h"

namespace test {

TempFolder::TempFolder() {
    std::random_device device;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
    // A parameterised test has slashes in its name, which would nest folders: "Sizes/Map.Loads/0"
    // becomes "Sizes_Map.Loads_0".
    for (char& c : name)
        if (c == '/') c = '_';
    root_ = std::filesystem::temp_directory_path() /
            ("vastmere-" + name + "-" + std::to_string(device()));
    std::filesystem::create_directories(root_);
    platform::SetDataRoot(root_);
}

TempFolder::~TempFolder() {
    // With an error code a failed removal is ignored; the throwing form would end the program from
    // a destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

void TempFolder::Write(const std::string& relative, const std::string& contents) const {
    auto path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    // A new file: the sample world's pictures and maps are hard links to
    // the build's own (sample_world_copy.cpp), which a write must not reach.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

std::string TempFolder::Read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

bool TempFolder::Exists(const std::string& relative) const {
    return std::filesystem::exists(root_ / relative);
}

std::size_t CountOf(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    // Stepping by one finds overlaps: "aa" in "aaa" counts 2.
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++count;
    return count;
}

namespace {
std::string g_platformLog;
}

PlatformLogRecorder::PlatformLogRecorder() {
    g_platformLog.clear();
    platform::SetLogSink([](const char* file, int line, const char* text) {
        g_platformLog += std::string(file) + ":" + std::to_string(line) + " " + text;
    });
}

PlatformLogRecorder::~PlatformLogRecorder() { platform::SetLogSink(nullptr); }

const std::string& PlatformLogRecorder::Text() const { return g_platformLog; }

}  // namespace test
