// config.zrk is anyone's: any bytes are read as the options record and
// written back; the block written always holds its header, settings in
// their ranges, message flags of 0 or 1 and texts that end in their fields.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/mod_file.h"
#include "frontend/config_record.h"
#include "fuzz_folder.h"
#include "platform/byte_order.h"
#include "platform/dialog.h"
#include "ui/message_types.h"

namespace {

void CheckBlock(const std::vector<std::uint8_t>& block) {
    if (block.size() != kConfigBlockSize || !ConfigHeaderMatches(block.data(), block.size())) std::abort();
    for (std::size_t i = 12; i < 549; ++i)
        if (block[i] > 1) std::abort();
    for (const auto& [at, size] : {std::pair<std::size_t, std::size_t>{549, 64}, {613, 64}, {677, 32}})
        if (std::memchr(block.data() + at, '\0', size) == nullptr) std::abort();
    // Offset, highest value (the hint number has no range).
    const std::pair<std::size_t, std::int32_t> ranges[] = {
        {712, 4}, {716, 4}, {720, 7}, {724, 1}, {728, 1}, {732, 1}, {736, 1}, {740, 100},
        {744, 100}, {748, 4}, {752, 1}, {760, 2}, {764, 2}, {768, 1}, {772, 1}};
    for (const auto& [at, high] : ranges) {
        const std::int32_t value = ReadI32LE(block.data() + at);
        if (value < 0 || value > high) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file = [] {
        static platform::NonInteractiveDialog dialog;
        platform::SetDialog(&dialog);
        auto root = fuzz::OwnDataFolder("vastmere-fuzz-config");
        std::filesystem::create_directories(root / "Logs");
        return root / "config.zrk";
    }();
    if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    ResetModFileState();
    ResetMessageTypes();
    GetConfigRecord() = ConfigRecord{};
    LoadConfig();
    SaveConfig();
    std::vector<std::uint8_t> written(kConfigBlockSize + 1);
    if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
        written.resize(std::fread(written.data(), 1, written.size(), in));
        std::fclose(in);
    }
    CheckBlock(written);
    // A block that was read whole and needed no mending is written back as
    // it came.
    if (size == kConfigBlockSize && ConfigHeaderMatches(data, size)) {
        ConfigRecord record;
        if (ReadConfigBlock(data, size, record).empty() && std::memcmp(written.data(), data, size) != 0) std::abort();
    }
    return 0;
}
