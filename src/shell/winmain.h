// The program's start-up, main loop and shutdown.
#pragma once

// Runs the program in the working folder; returns its exit code.
int WinMain();
