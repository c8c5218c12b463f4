// Reading the key = value format (see core/hat.h for the tree it builds).
//
// Every problem met while reading goes to the mod debug log and reading
// goes on; nothing is shown to the player.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "core/hat.h"

// The name that log messages give for the text being read. A caller sets it
// before a parse; every parse clears it afterwards, so it holds for one
// parse. Without a name, streams are called "[FILE *]" and texts in memory
// "[const char *]".
extern std::string hat_source_name;

// Blocks nest at most this deep; a text that goes deeper is read up to the
// block that would exceed it, with a log entry, and the rest is dropped.
inline constexpr int kHatMaxDepth = 100;

// A parse logs its first problems in full, this many; the rest it only
// counts, in one line at its end.
inline constexpr int kHatLoggedProblems = 20;

// What the last parse lost of its text: a zero byte cut it short (at that
// byte), or blocks nested past kHatMaxDepth. Cleared by every parse.
struct HatReadLoss {
    bool cutAtZero = false;
    std::size_t zeroAt = 0;
    bool tooDeep = false;
};
const HatReadLoss& hat_last_read_loss();

// Reads a data file (through the mod folder) whose name becomes the source
// name; null when it cannot be opened (the opening itself is logged).
std::unique_ptr<association_list> read_hat_file(const char* path);
// Test programs read the same unchanged data files in test after test:
// with this on, a file read cleanly (no problem logged, nothing lost) is
// kept as parsed, and a later read of a file with the very same text gets
// a fresh copy of that tree without parsing it again. Off in the game.
void keep_parsed_hat_files(bool on);
// Reads a whole open stream and parses it; null when the stream fails or
// memory runs out. CR LF reads as LF, as files opened in text mode do.
std::unique_ptr<association_list> read_hat_stream(std::FILE* stream);
// Parses a zero-terminated text. Always gives a list (empty for an empty
// text).
std::unique_ptr<association_list> read_hat_string(const char* text);

// Reads a data file's top-level associations one at a time, in the order
// of the text, until `test` returns true for one; true when one did. The
// text after it is not parsed, so a large file answers a question about
// its first blocks cheaply. False when the file cannot be opened.
bool hat_file_any_of(const char* path, const std::function<bool(association&)>& test);

// Back to the state at program start (tests).
void ResetHatReaderState();
