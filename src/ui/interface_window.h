// The windows open in the interface, oldest first: message boxes, message
// windows and interface windows (ui/widgets/message_box.h). The list owns
// them: a window closed from the list is deleted.
#pragma once

#include <cstdint>
#include <vector>

class CKVEvent;
class CWindow;

// Hands the window to the list (unless it is listed already) and puts it on
// top of the display list.
void OpenInterfaceWindow(CWindow* window);
const std::vector<CWindow*>& GetInterfaceWindows();
// Closes and deletes the window; false when it is not open.
bool CloseInterfaceWindow(CWindow* window);
// Takes the window out of the list without deleting it (a window's own
// destructor).
void ForgetInterfaceWindow(CWindow* window);
void CloseInterfaceWindows();
// Closes every plain message box.
void CloseMessageBoxes();
// Offers the event to the open windows from the newest: a window
// answering 1 is closed and deleted. Answers 1 when a window took the
// event, else 0.
int OfferEventToWindows(CKVEvent* event);

// The display-list order windows are drawn at.
inline constexpr std::int32_t kWindowDrawOrder = 20000;
