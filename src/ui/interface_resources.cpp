/*
 * Loads the window frame pictures and the text button pictures of the interface style, each with
 * its palette, and hands them out by kind. A frame set belongs to whoever loaded it and is only
 * registered here, while the button pictures are owned here in one flat list. The position in that
 * list is computed from set, piece and state, so loading and lookup must agree on the order.
 */
#include "ui/interface_resources.h"

#include <string>
#include <vector>

#include "core/text_helpers.h"
#include "shell/DirectDraw.h"
#include "shell/imagebase.h"
#include "shell/palette.h"
#include "ui/interface.h"

namespace {

constexpr const char* kFramePieces[9] = {"b", "bl", "br", "c", "cl", "cr", "t", "tl", "tr"};
constexpr const char* kButtonSets[2] = {"tb", "tbsmall"};
constexpr const char* kButtonStates[4] = {"plain", "over", "down", "dis"};
constexpr const char* kButtonPieces[3] = {"c", "l", "r"};
std::vector<std::unique_ptr<CImage>> g_buttonPictures;

WindowFrameSet* g_frameSets[3] = {nullptr, nullptr, nullptr};

// Tile 16 uses slot 0 whatever top says; any other tile uses slot 2 for top and 1 otherwise.
std::size_t FrameSlot(std::int32_t tile, bool top) { return tile == 16 ? 0 : top ? 2 : 1; }

std::unique_ptr<CImage> LoadPicture(const std::string& file, const char* paletteFile) {
    auto picture = std::make_unique<CImage>(GetInterfaceImagePath(file.c_str()).c_str(),
                                            kBlitSystemSurface);
    picture->SetPalette(GetPalette(GetInterfacePalettePath(paletteFile).c_str()));
    return picture;
}

}  // namespace

WindowFrameSet* LoadWindowFrames(std::int32_t tile, bool top) {
    auto* set = new WindowFrameSet;
    set->tile = tile;
    set->top = top;
    const char* prefix = tile == 16 ? "win_" : top ? "wintop_" : "win8_";
    for (std::size_t i = 0; i < set->pictures.size(); ++i)
        set->pictures[i] =
            LoadPicture(std::string("ibb\\") + prefix + kFramePieces[i] + ".bmp", "palette_window.act");
    // A second load of the same kind takes over the slot without deleting the earlier set.
    g_frameSets[FrameSlot(tile, top)] = set;
    return set;
}

void FreeWindowFrames(WindowFrameSet* set) {
    // The slot is cleared only if it still holds this set, so freeing an older one leaves its
    // successor registered.
    for (WindowFrameSet*& slot : g_frameSets)
        if (slot == set) slot = nullptr;
    delete set;
}

WindowFrameSet* GetWindowFrames(std::int32_t tile, bool top) { return g_frameSets[FrameSlot(tile, top)]; }

void LoadTextButtonPictures() {
    g_buttonPictures.clear();
    // The nesting order fixes the indexes: state runs fastest, then piece, then set, 24 pictures
    // in all. GetTextButtonPiece depends on it.
    for (const char* set : kButtonSets)
        for (const char* piece : kButtonPieces)
            for (const char* state : kButtonStates) {
                char file[kPathStringSize];
                FormatPathString(file, "ibb\\%s_%s_%s.bmp", set, state, piece);
                g_buttonPictures.push_back(LoadPicture(file, "palette_ibb.bmp"));
            }
}

void FreeTextButtonPictures() { g_buttonPictures.clear(); }

std::int32_t GetTextButtonPictureCount() { return static_cast<std::int32_t>(g_buttonPictures.size()); }

CImage* GetTextButtonPiece(std::int32_t set, std::int32_t state, std::int32_t piece) {
    if (set < 0 || set > 1 || state < 0 || state > 3 || piece < 0 || piece > 2) return nullptr;
    // Each piece has 4 states and each set 12 pictures. Set 1, state 2, piece 1 gives 12 + 4 + 2 =
    // 18, the picture tbsmall_down_l.
    const auto index = static_cast<std::size_t>(set * 12 + piece * 4 + state);
    return index < g_buttonPictures.size() ? g_buttonPictures[index].get() : nullptr;
}

