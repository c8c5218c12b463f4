// The interface root. Stand-in until the interface is built: the video
// device reloads the interface's map cursors through it, and pointer
// pictures are found in the interface style's folder.
#pragma once

#include <string>

class CInterface {
public:
    // Empties the cursor table and loads the map cursors.
    void LoadCursors();
};

// The interface root, or null while there is none (always, for now).
CInterface* GetInterface();

// Sets the interface style (a folder under gfx\interface\); empty for none.
void SetInterfaceStyle(const char* name);
// "gfx\interface\<style>\<file>", or "gfx\empty.bmp" without a style.
std::string GetInterfaceImagePath(const char* file);
