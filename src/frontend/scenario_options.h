// The options a scenario fixes, taken into the options record before its
// game is built. Stand-in until the front end's pages are built: only the
// copy itself, which the single-player page will run when a scenario's
// option mode is 1 and a headless game runs for every scenario.
#pragma once

#include <memory>

class CKVScenarioInformation;

// Each of `set_ai_aggressive`, `set_difficulty`, `set_fow`,
// `set_conq_capital`, `set_missions`, `set_ai_event_choices`,
// `set_fow_owner`, `set_badboy_wars` and `set_civil_wars` that is not -1
// goes into its field of the options record; `set_gamespeed` goes in plus
// 2; the base victory points option becomes `set_basevp`, or 1 when the
// scenario leaves it. Values outside a field's range are brought to its
// nearest end (the clock indexes its table with the speed).
void ApplyScenarioOptions(const CKVScenarioInformation& scenario);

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
