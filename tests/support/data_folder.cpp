#include "support/data_folder.h"

#include <fstream>
#include <random>
#include <sstream>

#include "core/history_log.h"
#include "core/mod_file.h"
#include "platform/files.h"

namespace test {

DataFolder::DataFolder() {
    std::random_device device;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
    for (char& c : name)
        if (c == '/') c = '_';
    root_ = std::filesystem::temp_directory_path() /
            ("vastmere-" + name + "-" + std::to_string(device()));
    std::filesystem::create_directories(root_);
    ResetModFileState();
    CloseHistoryLog();
    platform::SetDataRoot(root_);
}

DataFolder::~DataFolder() {
    ResetModFileState();
    CloseHistoryLog();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

std::string WithoutFileNotes(const std::string& log) {
    std::istringstream in(log);
    std::string line;
    std::string kept;
    while (std::getline(in, line)) {
        if (line.rfind("Opened ", 0) == 0 || line.rfind("Checked for ", 0) == 0 ||
            line.find("initialized modifiable file debug log") != std::string::npos)
            continue;
        kept += line + "\n";
    }
    return kept;
}

void DataFolder::CopySampleWorld() const {
    std::filesystem::copy(VASTMERE_SAMPLE_WORLD_DIR, root_,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

void DataFolder::Write(const std::string& relative, const std::string& contents) const {
    auto path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

std::string DataFolder::Read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

bool DataFolder::Exists(const std::string& relative) const {
    return std::filesystem::exists(root_ / relative);
}

std::size_t CountOf(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++count;
    return count;
}

void DataFolder::StartModLog() const {
    std::filesystem::create_directories(root_ / "Logs");
    set_mod_debug(true);
}

std::string DataFolder::TakeModLog() const {
    ResetModFileState();
    return Read("Logs/moddebug.txt");
}

}  // namespace test
