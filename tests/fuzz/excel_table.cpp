// The semicolon tables (localisation) are outside input: any bytes must
// load without a crash, with every cell bounded.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/excel_parse.h"
#include "core/new_text.h"
#include "fuzz_folder.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made on the first run only. OwnDataFolder also sets the data root, so this must come before
    // the relative names below are opened; later runs just overwrite misc.csv.
    static const std::filesystem::path table = [] {
        auto root = fuzz::OwnDataFolder("vastmere-fuzz-excel");
        std::filesystem::create_directories(root / "localisation" / "english");
        return root / "localisation" / "english" / "misc.csv";
    }();
    if (std::FILE* out = std::fopen(table.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }

    CNewText texts;
    texts.LoadFile("misc.csv");
    texts.GetText("KEY");

    CExcelParse cells("localisation\\english\\misc.csv");
    cells.CountLines();
    char small[4];
    std::int32_t number = 0;
    // The calls rotate with i: 0 reads a cell, 1 a number, 2 skips one, 3 reads a cell again. A
    // failed call moves on by a line, and the loop ends when that fails too or after 64 calls.
    for (int i = 0; i < 64; ++i) {
        bool more = (i % 3 == 0)   ? cells.ReadCell(small)
                    : (i % 3 == 1) ? cells.ReadInt(&number)
                                   : cells.SkipCells(1);
        if (!more && !cells.SkipLines(1)) break;
    }
    return 0;
}
