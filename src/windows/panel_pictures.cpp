/*
 * Checks and builds picture paths from names in the world's data, and copies texts into fixed
 * buffers. IsPictureInFolder judges a finished path part by part, while TerrainPicturePath tests
 * the bare terrain name before it joins folder, prefix and name. CopyUpperCase raises letters in
 * what CopyBounded has already cut and closed.
 */
#include "windows/panel_pictures.h"

#include <cstring>

#include "core/mod_file.h"
#include "core/text_helpers.h"
#include "shell/palette.h"
#include "shell/sprite.h"
#include "world/Province.h"
#include "world/terrain.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A path shorter than the folder fails at its closing zero, which lets the caller step over the
// folder's length afterwards.
bool StartsWithFolder(const char* path, const char* folder) {
    for (; *folder != '\0'; ++path, ++folder) {
        const char a = IsSeparator(*path) ? '\\' : *path;
        const char b = IsSeparator(*folder) ? '\\' : *folder;
        if (a == '\0' || AsciiLower(static_cast<unsigned char>(a)) != AsciiLower(static_cast<unsigned char>(b))) return false;
    }
    return true;
}

}  // namespace

bool IsPictureInFolder(const char* path, const char* folder) {
    if (path == nullptr || folder == nullptr || !StartsWithFolder(path, folder)) return false;
    const char* rest = path + std::strlen(folder);
    // The folder has to be passed with its closing separator: given "gfx\map", a path such as
    // "gfx\mapold\a.bmp" would also match.
    if (*rest == '\0' || IsSeparator(*rest) || std::strchr(rest, ':') != nullptr) return false;
    // No part of the rest may be "..".
    const char* part = rest;
    while (*part != '\0') {
        const char* end = part;
        while (*end != '\0' && !IsSeparator(*end)) ++end;
        // Whole parts are compared, so "a\..\b.bmp" is refused at its second part while "a..b.bmp"
        // passes.
        if (end - part == 2 && part[0] == '.' && part[1] == '.') return false;
        part = *end != '\0' ? end + 1 : end;
    }
    return true;
}

std::string TerrainPicturePath(const char* prefix, const CProvince& province) {
    const char* name = GetTerrainRecord(province.GetTerrain()).name;
    const bool plain = name[0] != '\0' && std::strpbrk(name, "\\/:") == nullptr && std::strcmp(name, ".") != 0 &&
                       std::strcmp(name, "..") != 0;
    if (!plain) {
        MOD_LOG("Terrain picture refused for province %d: the terrain name \"%s\" is not a plain file name\n",
                static_cast<int>(province.GetId()), name);
        return "gfx\\empty.bmp";
    }
    std::string path = std::string(kTerrainPanelFolder) + prefix + name;
    if (province.IsLand() && province.IsWinter()) path += "winter";
    return path + ".bmp";
}

void CopyUpperCase(char* buffer, std::size_t size, const char* text) {
    CopyBounded(buffer, size, text);
    for (char* c = buffer; *c != '\0'; ++c)
        if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
}

void CopyBounded(char* buffer, std::size_t size, const char* text) {
    if (size == 0) return;
    // Reading stops after size - 1 characters, which leaves room for the closing zero; a null text
    // gives an empty string.
    const std::size_t length = text != nullptr ? strnlen(text, size - 1) : 0;
    if (length > 0) std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

void UsePalette(CSprite& sprite, const char* palette) {
    CPalette* colours = GetPalette(palette);
    if (sprite.GetImage() != nullptr && colours != nullptr) sprite.GetImage()->SetPalette(colours);
}
