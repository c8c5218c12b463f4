// The program's start-up, main loop and shutdown.
#pragma once

// Runs the program in the working folder; returns its exit code.
int WinMain();

// Empties the text database and loads the language's tables in their fixed
// order; a missing table shows its own box and loading goes on with the
// next.
void LoadTextDatabase();
