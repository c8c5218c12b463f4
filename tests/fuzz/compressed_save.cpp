// Compressed saves arrive from another machine: any bytes must decompress
// within the output budget or be refused, and a refusal keeps both files.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/bzip.h"
#include "fuzz_folder.h"

namespace {

std::string ReadWhole(const std::filesystem::path& path) {
    std::string text;
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) text.append(chunk, n);
        std::fclose(in);
    }
    return text;
}

void WriteWhole(const std::filesystem::path& path, const void* data, std::size_t size) {
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = fuzz::OwnDataFolder("vastmere-fuzz-bzip");
    constexpr std::uint64_t kBudget = std::uint64_t{1} << 20;
    const std::string old = "the old save";
    WriteWhole(root / "save.kvs", old.data(), old.size());
    WriteWhole(root / "save.bz2", data, size);

    // One decompressor for the process, as a client keeps one: the memory
    // a stream asked for is there for the next.
    static CBzip bzip;
    bzip.SetOutputBudget(kBudget);
    if (bzip.Decompress("save")) {
        if (std::filesystem::exists(root / "save.bz2")) std::abort();
        if (std::filesystem::file_size(root / "save.kvs") > kBudget) std::abort();
    } else {
        if (ReadWhole(root / "save.kvs") != old) std::abort();
        if (ReadWhole(root / "save.bz2") != std::string(data, data + size)) std::abort();
    }
    if (std::filesystem::exists(root / "save.kvs.part")) std::abort();
    return 0;
}
