// Reading a key = value file into a tree that its reader only reads, and
// reading values without converting them in place (see core/hat.h for the
// tree and its conversions).
//
// A reader that takes the tree as const never changes it, so a test
// program that keeps parsed files (keep_parsed_hat_files) hands it the
// kept tree itself instead of a copy: the sample world's provinces are read
// in test after test without copying their tree each time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/hat.h"

// As read_hat_file (the same log lines, loss and source name), the tree
// shared and read-only: the kept tree of a file with the very same text
// when keep_parsed_hat_files is on, else a tree of its own.
std::shared_ptr<const association_list> read_hat_file_shared(const char* path);

// What the value's own conversion (as_int, as_float, as_string) answers
// for its kind now, the value left as it is.
std::int32_t peek_int(const association& item);
float peek_float(const association& item);
std::string peek_string(const association& item);

// A deep copy the caller may change.
std::unique_ptr<association_list> copy_association_list(const association_list& list);

// association_to_string of an association the caller may not change.
std::string const_association_to_string(const association& item);
