// The window that offers the local player an event. Stand-in until the
// window is drawn: it records the event it was opened for, and Choose posts
// the chosen action for the local player's country.
#pragma once

#include <cstdint>

class CKVGameEvent;

void OpenEventWindow(CKVGameEvent& event);
// The event the last window was opened for (null when none is open).
CKVGameEvent* GetOpenEventWindow();
// Answers the open window with the action (0-based) and closes it.
void ChooseInEventWindow(std::int32_t action);
void CloseEventWindow();
