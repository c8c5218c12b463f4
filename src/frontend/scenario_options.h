// Reading a scenario or save file's header ahead of its game, and what
// choosing such a file does to the options record.
#pragma once

#include <memory>

class CKVScenarioInformation;

// The `header` block alone of a scenario or save file, read ahead of its
// game as the front end reads it to show the file; null when the file does
// not begin with one.
std::unique_ptr<CKVScenarioInformation> ReadScenarioHeader(const char* path);

// What choosing a scenario or save file (path with its ".kvs") does to the
// options: the option list starts again from that file's header, and when
// the header names an option file the record kept beside the save (its
// ".cfg", never a path read from the file) becomes the player's. True when
// a kept record was taken.
bool TakeChosenGameOptions(const char* path);
