/*
 * Keeps the program's one colour table and answers colour queries from it by index. Loading fills
 * a table with the built-in defaults and then lets the style's file replace single entries,
 * matched by section and key. The getters share one lookup that falls back to the defaults while
 * no table exists, so colours can be asked for before creation and after destruction. The pixel
 * and the text code are worked out anew on each call.
 */
#include "ui/interface_colours.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/hat.h"
#include "core/hat_reader.h"
#include "core/log_scope.h"
#include "core/mod_file.h"
#include "core/text_helpers.h"
#include "shell/DirectDraw.h"
#include "ui/interface.h"

namespace {

std::unique_ptr<InterfaceColourTable> g_colours;
char g_code[4] = {};

std::string InterfaceColoursText(association& item) { return association_to_string(item); }

// One of red, green, blue: made positive and capped at 255; a block counts
// as 255.
std::int32_t ReadComponent(association& item) {
    if (!item.is_simple()) {
        MOD_LOG("Expected simple assignment - Got this: %s\n", InterfaceColoursText(item).c_str());
        return 255;
    }
    // Widened to 64 bits before the sign is dropped, so even the lowest 32-bit integer has a
    // positive magnitude. For example -40 gives 40 and 300 gives 255.
    const std::int64_t value = std::llabs(static_cast<std::int64_t>(item.get_value().as_int()));
    return static_cast<std::int32_t>(std::min<std::int64_t>(value, 255));
}

// key = { red green blue } over the entry; a short definition keeps it.
void ReadColour(association& item, InterfaceColour& out) {
    association_list* values = item.get_children();
    if (values == nullptr) {
        MOD_LOG("Expected assignment with list - Got this: %s\n", InterfaceColoursText(item).c_str());
        return;
    }
    if (values->empty()) {
        MOD_LOG("Premature end of color definition (empty), in this: %s\n", InterfaceColoursText(item).c_str());
        return;
    }
    if (values->size() == 1) {
        MOD_LOG("Premature end of color definition (after red) - Got this: %s\n", InterfaceColoursText(item).c_str());
        return;
    }
    if (values->size() == 2) {
        MOD_LOG("Premature end of color definition (after green) - Got this: %s\n", InterfaceColoursText(item).c_str());
        return;
    }
    // Too long is only logged: the first three items are still used and the rest ignored.
    if (values->size() > 3) MOD_LOG("Got rgb color definition longer than three items: %s\n", InterfaceColoursText(item).c_str());
    // Components are taken by position. Nothing is written to the entry before this point, so each
    // early return above leaves it as it was.
    out.red = ReadComponent((*values)[0]);
    out.green = ReadComponent((*values)[1]);
    out.blue = ReadComponent((*values)[2]);
}

}  // namespace

std::int32_t FindInterfaceColourIndex(const char* key, std::int32_t section) {
    if (key == nullptr) return -1;
    for (std::int32_t i = 0; i < kInterfaceColourCount; ++i) {
        const InterfaceColourEntry& entry = kInterfaceColourEntries[static_cast<std::size_t>(i)];
        // The comparison is exact, case included, and a negative section matches both sections;
        // the first match in table order wins.
        if ((section < 0 || entry.section == section) && std::string(entry.key) == key) return i;
    }
    return -1;
}

void LoadInterfaceColours(InterfaceColourTable& table) {
    // Defaults go in first, so a missing file or an unnamed key leaves a usable colour, and
    // nothing from an earlier load survives.
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = kInterfaceColourEntries[i].standard;
    const char* style = GetInterfaceStyleName();
    char path[kPathStringSize];
    // A null style becomes an empty folder name, since a null pointer must not reach %s.
    FormatPathString(path, "db\\interface\\gfx\\%s\\interface_colors.txt", style != nullptr ? style : "");
    ScopedLogLines logLines(path);
    auto list = read_hat_file(path);
    if (list == nullptr) {
        MOD_LOG("interface_colors.txt was not found!\n");
        return;
    }
    for (association& entry : *list) {
        const std::int32_t section = entry.name() == "text"   ? kColourSectionText
                                     : entry.name() == "draw" ? kColourSectionDraw
                                                              : -1;
        if (section < 0) {
            MOD_LOG("Not expected header: %s\n", InterfaceColoursText(entry).c_str());
            continue;
        }
        association_list* colours = entry.get_children();
        if (colours == nullptr) {
            MOD_LOG("Expected complex definition but got simple: %s\n", InterfaceColoursText(entry).c_str());
            continue;
        }
        // A key that appears twice is read twice into the same entry, so the later complete
        // definition wins.
        for (association& colour : *colours) {
            const std::int32_t index = FindInterfaceColourIndex(colour.name().c_str(), section);
            if (index < 0) {
                MOD_LOG("Extra information not taken in account (%s): %s\n", colour.name().c_str(),
                        InterfaceColoursText(colour).c_str());
                continue;
            }
            ReadColour(colour, table[static_cast<std::size_t>(index)]);
        }
    }
}

void CreateInterfaceColours() {
    g_colours = std::make_unique<InterfaceColourTable>();
    LoadInterfaceColours(*g_colours);
}

void DestroyInterfaceColours() { g_colours.reset(); }

InterfaceColour GetInterfaceColourRGB(std::int32_t index) {
    if (index < 0 || index >= kInterfaceColourCount) return InterfaceColour{};
    const auto at = static_cast<std::size_t>(index);
    // The defaults stand in while there is no table; the index has been checked above, which both
    // array accesses rely on.
    return g_colours != nullptr ? (*g_colours)[at] : kInterfaceColourEntries[at].standard;
}

std::int32_t GetInterfaceColour(std::int32_t index) {
    if (index < 0 || index >= kInterfaceColourCount) return 0;
    const InterfaceColour colour = GetInterfaceColourRGB(index);
    return PixelFromRGB(colour.red, colour.green, colour.blue);
}

const char* GetInterfaceColourCode(std::int32_t index) {
    const InterfaceColour colour = GetInterfaceColourRGB(index);
    // Components lie in 0 to 255, so the shift leaves 0 to 7 and each part is exactly one digit:
    // 240, 217, 25 gives "760". An index out of range gives "000".
    g_code[0] = static_cast<char>('0' + (colour.red >> 5));
    g_code[1] = static_cast<char>('0' + (colour.green >> 5));
    g_code[2] = static_cast<char>('0' + (colour.blue >> 5));
    g_code[3] = '\0';
    return g_code;
}
