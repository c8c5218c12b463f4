// The program's entry: everything happens in the shell.
#include "shell/winmain.h"

int main() { return WinMain(); }
