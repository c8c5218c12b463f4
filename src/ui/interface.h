// The interface root. Stand-in until the interface is built: the video
// device reloads the interface's map cursors through it, pointer pictures
// are found in the interface style's folder, it is asked for global
// events and handed the input events (it takes none), and the text
// renderer's §Y and §W take their colours from its colour table (the
// built-in colours only; the style's colour file is not read yet).
#pragma once

#include <cstdint>
#include <string>

#include "core/current_object.h"

class CKVEvent;
class CKVInputEvent;

class CInterface : public CurrentObject<CInterface> {
public:
    CInterface() = default;
    virtual ~CInterface() = default;

    // Empties the cursor table and loads the map cursors.
    void LoadCursors();

    // When it answers 0 the game object list is asked.
    virtual int HandleEvent(CKVEvent* event);
    // The mouse and key events of the input list; takes none yet.
    virtual int HandleInput(CKVInputEvent* event);
};

// The interface root, or null while there is none.
CInterface* GetInterface();

// Sets the interface style (a folder under gfx\interface\); empty for none.
void SetInterfaceStyle(const char* name);
// "gfx\interface\<style>\<file>", or "gfx\empty.bmp" without a style.
std::string GetInterfaceImagePath(const char* file);

// The 16-bit screen pixel of an entry of the interface colour table
// (0 "standard", 4 "info"); 0 for an entry the stand-in does not hold.
std::int32_t GetInterfaceColour(std::int32_t index);
