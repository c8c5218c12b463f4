// Scenario and save files: the top level of the script file that a game is
// built from, and the save writer.
#pragma once

#include <string>

class CKVGame;
class ParseContext;

// Reads one top-level entry: 0 read, -1 end of file, -2 error, -3 an `eyr`
// entry without a local player.
int ReadTopLevelObject(ParseContext* context);
// Reads entries to the end of the file: 0, or -3 when the chosen country
// is missing. A scenario stops at a top-level error and keeps what it
// read; a save (its header says `saved`) stopped by an error answers -2.
int ReadScriptFile(ParseContext* context);
// Writes every section: 0, or the first failure (-2).
int WriteSaveGame(ParseContext* context, const char* gamePath);

// Reads the file into the game being initialised; false when the chosen
// country is missing, a save is cut short by an error, or the file stops
// on an error before its header has been read whole (a broken header, or
// no scenario at all), each but the first with a box.
bool LoadGameFile(const char* path);
// Checks, before anything of the game is cleared for it, that the file's
// top level and header read as a file the loading would keep (a file that
// does not open is left to the loading): false, with the box and a line in the mod log, for a file the
// loading would refuse as damaged (the chosen country is only found by
// loading). Nothing is read into the game.
bool CheckGameFile(const char* path);
// Writes the save to "<path>.tmp" and renames it over the path once
// complete; a failure is said in a box with its reason (SaveFailureReason),
// the old save stays and the answer is false.
bool SaveGameFile(const char* path, CKVGame* game);
// Why a save failed, in the player's words, from the system's error number:
// ": the disk is full", ": the folder cannot be written to (it is
// read-only)", ": the file would be larger than the system allows", else
// the system's own words; "" for 0 (not known).
std::string SaveFailureReason(int error);
// The findings of a loaded world, each in the critical-error box; a
// scenario's cities past the colonial size lose their natives (a save's
// keep what it holds).
void CheckScenarioConsistency();
