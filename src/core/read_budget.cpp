/*
 * Compares an open file's size with a limit before anything is read, and logs each refusal.
 */
#include "core/read_budget.h"

#include "core/mod_file.h"
#include "platform/files.h"

bool WithinReadBudget(std::FILE* file, const char* path, std::uint64_t budget, const char* what) {
    const auto size = platform::OpenFileSize(file);
    // A file of exactly the budget passes; one whose size is unknown is refused.
    if (size && *size <= budget) return true;
    if (size) {
        MOD_LOG("Refused data file \"%s\": %llu bytes, more than the %llu a %s may have.\n",
                path != nullptr ? path : "", static_cast<unsigned long long>(*size),
                static_cast<unsigned long long>(budget), what);
    } else {
        MOD_LOG("Refused data file \"%s\": its size cannot be told.\n", path != nullptr ? path : "");
    }
    return false;
}

std::FILE* OpenBudgetedFile(const char* path, const char* mode, std::uint64_t budget,
                            const char* what) {
    std::FILE* file = open_modifiable_file(path, mode);
    // A failed open returns null here without a size check; otherwise the caller owns the returned
    // file and closes it.
    if (file == nullptr || WithinReadBudget(file, path, budget, what)) return file;
    std::fclose(file);
    return nullptr;
}
