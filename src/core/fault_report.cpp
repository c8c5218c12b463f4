/*
 * Formats fault messages for standard error and the log, and chooses the log wording for a data
 * file by its size.
 */
#include "core/fault_report.h"

#include <cstdarg>
#include <cstdio>

#include "core/mod_file.h"
#include "platform/files.h"

void ReportFault(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fputs(text, stderr);
    std::fflush(stderr);
    // The finished text is passed as an argument, because a percent sign in it would otherwise be
    // read as a format.
    MOD_LOG("%s", text);
}

void LogMissingDataFile(const char* path, const char* name) {
    std::FILE* file = path != nullptr ? open_modifiable_file(path, "rb") : nullptr;
    const auto size = platform::OpenFileSize(file);
    if (file != nullptr) std::fclose(file);
    if (size && *size == 0)
        MOD_LOG("%s is empty!\n", name);
    else if (size)
        MOD_LOG("%s holds nothing that could be read!\n", name);
    else
        MOD_LOG("%s was not found!\n", name);
}
