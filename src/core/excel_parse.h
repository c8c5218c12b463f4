// Reader of the semicolon-separated text tables (the localisation tables
// and the tutorial table), cell by cell. A cell runs to the next ";" or LF;
// there is no quoting or escaping. CR LF reads as LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class CExcelParse {
public:
    // Opens a data path (through the mod folder). A missing table shows
    // the critical-error box "excel file not found" once and then reads as
    // an empty table.
    explicit CExcelParse(const char* path);
    virtual ~CExcelParse();
    CExcelParse(const CExcelParse&) = delete;
    CExcelParse& operator=(const CExcelParse&) = delete;

    bool IsOpen() const { return stream_ != nullptr; }

    // Reads one cell into a buffer of `size` bytes (at least 1) and ends it
    // with a zero byte; the ";" or LF that ends the cell is passed. A cell
    // longer than the buffer is cut and the rest of it passed (see
    // LastCellWasCut). False when the end of the file came first (what was
    // read is in the buffer).
    bool ReadCell(char* buffer, std::size_t size);
    template <std::size_t N>
    bool ReadCell(char (&buffer)[N]) {
        return ReadCell(buffer, N);
    }
    // Whether the last cell read ended with its line (at a LF or the end
    // of the file) rather than at a ";".
    bool LastCellEndedLine() const { return endedLine_; }
    // Whether the last cell read was longer than its buffer.
    bool LastCellWasCut() const { return cut_; }

    // Reads a cell and converts its leading decimal number; false at the end.
    bool ReadInt(std::int32_t* value);
    // Passes n cells; false when the end comes first.
    bool SkipCells(int n);
    // Passes everything up to and including the n-th next LF; false when
    // the end comes first.
    bool SkipLines(int n);
    // The number of LFs in the whole file (a last line without LF is not
    // counted); reading starts again at the beginning.
    int CountLines();

private:
    // The next byte, or EOF; CR before LF is dropped.
    int Get();
    // Passes n cells (or n lines, when a ";" does not end one).
    bool SkipPast(int n, bool semicolonEnds);

    std::FILE* stream_ = nullptr;
    bool endedLine_ = false;
    bool cut_ = false;
};
