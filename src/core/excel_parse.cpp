/*
 * Reads table text byte by byte from one stream. Cell reads and skips take their bytes from Get,
 * so they share one position and can be mixed in any order. CountLines moves that same position
 * and ends at the beginning of the file, so cells read before it come round again.
 */
#include "core/excel_parse.h"

#include "core/critical_error.h"
#include "core/mod_file.h"
#include "core/read_budget.h"
#include "core/string_helpers.h"

CExcelParse::CExcelParse(const char* path) {
    stream_ = OpenBudgetedFile(path, "r", kTextFileBudget, "table file");
    if (stream_ == nullptr) CriticalError("excel file not found\n");
}

CExcelParse::~CExcelParse() {
    if (stream_ != nullptr) std::fclose(stream_);
}

int CExcelParse::Get() {
    if (stream_ == nullptr) return EOF;
    int c = std::getc(stream_);
    if (c == '\r') {
        int next = std::getc(stream_);
        if (next == '\n') return '\n';
        // A CR without LF stays in the cell as data, and the byte after it goes back for the next
        // call.
        if (next != EOF) std::ungetc(next, stream_);
    }
    return c;
}

bool CExcelParse::ReadCell(char* buffer, std::size_t size) {
    std::size_t length = 0;
    cut_ = false;
    for (;;) {
        int c = Get();
        if (c == EOF || c == ';' || c == '\n') {
            if (size > 0) buffer[length] = '\0';
            endedLine_ = c != ';';
            return c != EOF;
        }
        // One byte is kept for the terminating zero: with size 4, "abcdef" stores "abc" and sets
        // cut_. The loop still runs to the separator, so the next read starts on a fresh cell.
        if (length + 1 < size)
            buffer[length++] = static_cast<char>(c);
        else
            cut_ = true;
    }
}

bool CExcelParse::ReadInt(std::int32_t* value) {
    char buffer[1000];
    bool more = ReadCell(buffer);
    *value = ParseLong(buffer, 10);
    return more;
}

bool CExcelParse::SkipCells(int n) { return SkipPast(n, true); }

bool CExcelParse::SkipLines(int n) { return SkipPast(n, false); }

bool CExcelParse::SkipPast(int n, bool semicolonEnds) {
    for (int i = 0; i < n; ++i) {
        for (;;) {
            int c = Get();
            if (c == EOF) return false;
            if (c == '\n' || (semicolonEnds && c == ';')) break;
        }
    }
    return true;
}

int CExcelParse::CountLines() {
    if (stream_ == nullptr) return 0;
    std::rewind(stream_);
    int count = 0;
    for (int c; (c = std::getc(stream_)) != EOF;)
        if (c == '\n') ++count;
    std::rewind(stream_);
    return count;
}
