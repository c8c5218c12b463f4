/*
 * Lays out, sorts and draws a report page's table: a row of header buttons, a scrolling list of
 * rows, optional average and total rows, and ruled lines around them. Columns are added first,
 * because they set the boundaries that cells, header and frame share, and because a new row takes
 * its number of cells from the columns present. Rows are then handed to the list, and OnShow sorts
 * them and builds the summary rows from them. While the page shows, events go to the header before
 * the list, and a click on a header sorts again. Draw leaves positions in the cell pictures, which
 * the roll-over search later tests against the cursor.
 */
#include "windows/report_table.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/pixel_ops.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/widgets/widget_support.h"
#include "windows/panel_pictures.h"
#include "world/goods.h"

namespace {

constexpr const char* kHeaderFont = "14bold.bmp";
constexpr const char* kRowFont = "14.bmp";
constexpr const char* kSymbolStrip = "eyr\\eyr_symbols_strip.bmp";
constexpr const char* kSymbolPalette = "palette_eyr_symbols.bmp";
constexpr const char* kReportTableEmptyPicture = "gfx\\empty.bmp";

// The roll-over keys of the strip's frames; frames 0 to 2 and 4 to 10
// have none.
constexpr const char* kSymbolKeys[CKVTable::kSymbolFrames] = {
    nullptr,
    nullptr,
    nullptr,
    "_EYRSYMBOL_PROGRESS_ROLLOVER_",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "_EYRSYMBOL_INFANTRY_ROLLOVER_",
    "_EYRSYMBOL_CAVALRY_ROLLOVER_",
    "_EYRSYMBOL_ARTILLERY_ROLLOVER_",
    "_EYRSYMBOL_WARSHIPS_ROLLOVER_",
    "_EYRSYMBOL_GALLEYS_ROLLOVER_",
    "_EYRSYMBOL_TRANSPORTS_ROLLOVER_",
    "_EYRSYMBOL_MANUEVER_ROLLOVER_",
    "_EYRSYMBOL_FIRE_ROLLOVER_",
    "_EYRSYMBOL_SHOCK_ROLLOVER_",
    "_EYRSYMBOL_SIEGE_ROLLOVER_",
    "_EYRSYMBOL_GENERAL_ROLLOVER_",
    "_EYRSYMBOL_ADMIRAL_ROLLOVER_",
    "_EYRSYMBOL_CONQUISTADOR_ROLLOVER_",
    "_EYRSYMBOL_EXPLORER_ROLLOVER_",
    "_EYRSYMBOL_PRIVATEER_ROLLOVER_",
    "_EYRSYMBOL_BUILD_ROLLOVER_",
};

// Indexed by rank, 0 to 6. GetLeaderRankKey checks one range for both tables, so they must keep
// the same length.
constexpr const char* kNavalRanks[7] = {"RANKKING",     "RANKLADMIRAL",  "RANKADMIRAL",   "RANKVADMIRAL",
                                        "RANKRADMIRAL", "RANKCOMMODORE", "RANKSEACAPTAIN"};
constexpr const char* kLandRanks[7] = {"RANKKING",    "RANKFMARSHAL", "RANKMARSHAL", "RANKGENERAL",
                                       "RANKCOLONEL", "RANKMAJOR",    "RANKCAPTAIN"};

// A localised text without arguments, through the template filler (so a
// "%%" reads "%") and cut at 255 characters.
std::string Localised(const char* key) {
    // One more than the longest text, for the closing zero.
    char text[CKVColumn::kMaxTextLength + 1];
    FormatArgsTemplate(text, sizeof text, GetText(key), {});
    return text;
}

// Null becomes an empty text, so callers may pass on a missing title unchecked.
std::string CutTitle(const char* title) {
    std::string text = title != nullptr ? title : "";
    if (text.size() > CKVColumn::kMaxTextLength) text.resize(CKVColumn::kMaxTextLength);
    return text;
}

// The pointer is never null, which lets the constructor and DrawFrame use the pictures without a
// check.
std::unique_ptr<CSprite> Picture(const char* file) {
    return std::make_unique<CSprite>(GetInterfaceImagePath(file).c_str());
}

// Tests the sprite's rectangle where it was last placed, with the right and bottom edges outside.
// For a strip the width of one frame counts; the whole strip's width would reach far over the
// neighbouring columns.
bool Contains(CSprite& sprite, std::int32_t x, std::int32_t y) {
    const Point at = sprite.GetScreenPosition();
    const std::int32_t width = sprite.GetFrameWidth() > 0 ? sprite.GetFrameWidth() : sprite.GetWidth();
    return x >= at.x && y >= at.y && x < at.x + width && y < at.y + sprite.GetHeight();
}

// The sprite keeps pointing at the target afterwards, so a sprite that outlives the target must
// have it taken away again, as AddSymbolColumn does with the strip.
void DrawAt(CSprite* sprite, CImage& target, std::int32_t x, std::int32_t y) {
    if (sprite == nullptr) return;
    sprite->SetTargetImage(&target);
    sprite->SetPosition(x, y);
    sprite->Draw(0);
}

// Converting a float outside the int range is undefined in C++, so such sums are pinned to the
// limits first. Only NaN differs from itself, and it gives 0. INT_MAX as a float rounds up to
// 2147483648, so the test must be >= and not >. Other sums are cut towards zero: 7.9 gives 7 and
// -7.9 gives -7.
std::int32_t TruncatedSum(float sum) {
    if (!(sum == sum)) return 0;
    if (sum >= static_cast<float>(INT_MAX)) return INT_MAX;
    if (sum <= static_cast<float>(INT_MIN)) return INT_MIN;
    return static_cast<std::int32_t>(sum);
}

// Fills the columns [left, right) of every row but the first and the last
// of a 16-bit picture with one colour, kept inside the picture.
void FillHeaderTab(CImage& picture, std::int32_t left, std::int32_t right, std::int32_t colour) {
    left = std::max(left, 0);
    right = std::min(right, picture.GetWidth());
    // The rows are written as 16-bit pixels below, so a picture of another depth is left alone.
    if (picture.GetBytesPerPixel() != 2 || left >= right) return;
    std::uint8_t* bits = picture.GetBits();
    if (bits == nullptr) return;
    // A picture 22 high has its rows 1 to 20 filled; one of 2 rows or fewer gets nothing.
    for (std::int32_t y = 1; y + 1 < picture.GetHeight(); ++y) {
        std::uint16_t* row = PixelRow16(bits, picture.GetPitch(), y);
        std::fill(row + left, row + right, static_cast<std::uint16_t>(colour));
    }
    picture.ReleaseBits();
}

}  // namespace

// Null means either a frame outside the strip or one without a text; GetRollOverText treats both
// alike and searches on.
const char* GetSymbolRollOverKey(std::int32_t frame) {
    return frame >= 0 && frame < CKVTable::kSymbolFrames ? kSymbolKeys[frame] : nullptr;
}

// Kinds 1, 3 and 4 take the naval names and every other kind the land names. A rank outside 0 to 6
// gives null.
const char* GetLeaderRankKey(std::int32_t kind, std::int32_t rank) {
    if (rank < 0 || rank > 6) return nullptr;
    const bool naval = kind == 1 || kind == 3 || kind == 4;
    return naval ? kNavalRanks[rank] : kLandRanks[rank];
}

// ---- Rows -----------------------------------------------------------------------

CKVTableEntry::CKVTableEntry(CFont* font, std::int32_t cellCount, CKVTable* table)
    : capacity_(std::max(cellCount, 0)), font_(font), table_(table) {
    // The capacity is fixed here, from the count passed in; a negative count makes a row that
    // takes no cells.
    cells_.reserve(static_cast<std::size_t>(capacity_));
}

CKVTableEntry::~CKVTableEntry() = default;

// Takes the cell over in either case: beyond the capacity it is destroyed and the row stays as it
// was. A pointer to the cell kept by the caller is then dangling.
void CKVTableEntry::AddCell(std::unique_ptr<CKVColumn> cell) {
    if (cell == nullptr || CellCount() >= capacity_) return;
    cells_.push_back(std::move(cell));
}

CKVColumn* CKVTableEntry::GetCell(std::int32_t index) const {
    return index >= 0 && index < CellCount() ? cells_[static_cast<std::size_t>(index)].get() : nullptr;
}

// A row too short for the sorted column is compared by its first cell instead. Null comes back
// only for a row without cells.
CKVColumn* CKVTableEntry::SortCell(std::int32_t column) const {
    CKVColumn* cell = GetCell(column);
    return cell != nullptr ? cell : GetCell(0);
}

// The right edge of the row's last cell, so a row with fewer cells than the table has columns is
// shaded and hit-tested over those cells alone.
std::int32_t CKVTableEntry::GetWidth() { return table_ != nullptr ? table_->GetBoundary(CellCount()) : 0; }

int CKVTableEntry::Draw(std::int32_t /*pass*/) {
    if (target == nullptr || table_ == nullptr) return 0;
    CImage& image = *target;
    // Asking flips the table's shading, so it must happen exactly once per drawn row. The summary
    // rows draw through here too and carry on the alternation from the list.
    if (table_->NextRowShaded()) image.FadeRect(CKVTable::kShadeLevel, Rect{x + 4, y + 2, x + GetWidth() + 1, y + 22});
    const std::int32_t colour = GetInterfaceColour(CKVTable::kTextColour);
    for (std::int32_t i = 0; i < CellCount(); ++i) {
        CKVColumn& cell = *cells_[static_cast<std::size_t>(i)];
        const std::int32_t b0 = table_->GetBoundary(i);
        const std::int32_t b1 = table_->GetBoundary(i + 1);
        if (cell.IsSymbol() || cell.IsGoodsSymbol()) {
            // The picture is made at the first drawing and kept on the cell. A good without a
            // picture yields null and is asked for again next time.
            if (cell.GetSprite() == nullptr) cell.SetSprite(table_->MakeCellPicture(cell));
            if (CSprite* sprite = cell.GetSprite()) {
                const std::int32_t width = sprite->GetFrameWidth() > 0 ? sprite->GetFrameWidth() : sprite->GetWidth();
                DrawAt(sprite, image, x + b0 + (b1 - b0) / 2 - width / 2, y + 12 - sprite->GetHeight() / 2);
            }
        }
        if (font_ == nullptr || cell.GetText()[0] == '\0') continue;
        // Figures are centred in the column and are not clipped; text below starts at the left and
        // is cut 3 pixels short of the next line.
        if (cell.IsNumerical() || cell.IsInteger()) {
            font_->DrawCentred(cell.GetText(), x + (b0 + b1) / 2, y + 5, image, colour);
        } else {
            const Rect clip{x, y, x + b1 - 3, y + 28};
            font_->DrawLeft(cell.GetText(), x + b0 + 5, y + 6, image, colour, &clip);
        }
    }
    return 0;
}

// ---- The table ------------------------------------------------------------------

struct CKVTable::FramePictures {
    // Loaded once per table. DrawFrame takes its steps from the sizes of the vertical and
    // horizontal pieces, so a change of those pictures moves the lines.
    std::unique_ptr<CSprite> upperLeft = Picture("eyr\\eyr_tablet_uleft.bmp");
    std::unique_ptr<CSprite> upperJoint = Picture("eyr\\eyr_tablet_ucent.bmp");
    std::unique_ptr<CSprite> upperRight = Picture("eyr\\eyr_tablet_uright.bmp");
    std::unique_ptr<CSprite> lowerLeft = Picture("eyr\\eyr_tablet_lleft.bmp");
    std::unique_ptr<CSprite> lowerJoint = Picture("eyr\\eyr_tablet_lcenter.bmp");
    std::unique_ptr<CSprite> lowerRight = Picture("eyr\\eyr_tablet_lright.bmp");
    std::unique_ptr<CSprite> middleLeft = Picture("eyr\\eyr_tablet_mleft.bmp");
    std::unique_ptr<CSprite> middleRight = Picture("eyr\\eyr_tablet_mright.bmp");
    std::unique_ptr<CSprite> vertical = Picture("eyr\\eyr_tablet_linev.bmp");
    std::unique_ptr<CSprite> horizontal = Picture("eyr\\eyr_tablet_lineh.bmp");
    std::unique_ptr<CSprite> crossing = Picture("eyr\\eyr_tablet_center.bmp");
};

CKVTable::CKVTable(const char* title, std::int32_t listHeight)
    : CKVPage(title),
      header_(std::make_unique<CKVTableHeader>()),
      rows_(std::make_unique<CNewListBox>(kListWidth, listHeight, 3)),
      listHeight_(listHeight),
      symbolStrip_(Picture(kSymbolStrip)),
      frame_(std::make_unique<FramePictures>()) {
    header_->font = GetFont(kHeaderFont);
    rowFont_ = GetFont(kRowFont);
    rows_->font = rowFont_;
    symbolStrip_->SetFrameCount(kSymbolFrames);
    UsePalette(*symbolStrip_, GetInterfacePalettePath(kSymbolPalette).c_str());
    const std::int32_t left = GetLeft();
    const std::int32_t top = GetTop();
    header_->left = left + 1;
    header_->top = top + 1;
    // The right edge lies left of the left edge, so the header covers nothing until FinishColumn
    // sets it for the first column.
    header_->right = left;
    header_->bottom = top + 23;
}

// Named with its class because a destructor does not reach a derived OnHide anyway. It empties the
// list while the table the rows point back to still exists.
CKVTable::~CKVTable() { CKVTable::OnHide(); }

// The left edge of column k, counted from the table's left; k equal to the column count gives the
// right edge of the last. Out-of-range values are clamped, so a caller may ask for i + 1 without a
// check. With a start of 0, widths of 60 and 40 give 0, 60 and 100.
std::int32_t CKVTable::GetBoundary(std::int32_t k) const {
    if (k < 0) return 0;
    if (k > columnCount_) k = columnCount_;
    return boundaries_[static_cast<std::size_t>(k)];
}

// The pointers stay owned by the list and hold until the rows are cleared. Items of another type
// are left out.
std::vector<CKVTableEntry*> CKVTable::GetRowList() const {
    std::vector<CKVTableEntry*> rows;
    rows.reserve(static_cast<std::size_t>(rows_->GetCount()));
    for (auto* node = rows_->GetHead(); node != nullptr; node = node->next)
        if (auto* row = dynamic_cast<CKVTableEntry*>(node->item)) rows.push_back(row);
    return rows;
}

// The row gets room for the columns present now, so add the columns first: cells for later ones
// would be dropped. The const is cast away because drawing a row flips the table's shading.
std::unique_ptr<CKVTableEntry> CKVTable::NewRow() const {
    return std::make_unique<CKVTableEntry>(rowFont_, columnCount_, const_cast<CKVTable*>(this));
}

std::unique_ptr<CKVLocationEntry> CKVTable::NewLocationRow(std::int32_t province) const {
    return std::make_unique<CKVLocationEntry>(rowFont_, columnCount_, const_cast<CKVTable*>(this), province);
}

// The list takes the row over, hence the release. The first row added to an empty list also
// becomes the one shown at the top.
void CKVTable::AddRow(std::unique_ptr<CKVTableEntry> row) {
    if (row == nullptr) return;
    row->target = rows_->target;
    rows_->AddTail(row.release());
    if (rows_->first == nullptr) rows_->first = rows_->GetHead();
}

// Gives the present state and flips it for the next row. Draw resets it, so the rows go plain,
// shaded, plain from the top.
bool CKVTable::NextRowShaded() {
    const bool shaded = shade_;
    shade_ = !shade_;
    return shaded;
}

// A cell gets a sprite of its own rather than sharing the strip, because frame and position live
// in the sprite and GetRollOverText reads that position later. Null for an unknown good or one
// without a picture; an unknown symbol frame falls back to frame 0.
std::unique_ptr<CSprite> CKVTable::MakeCellPicture(const CKVColumn& cell) const {
    std::unique_ptr<CSprite> sprite;
    if (cell.IsGoodsSymbol()) {
        const CGoods* good = GetGoods(cell.GetGoodsIndex());
        if (good == nullptr || good->picture.empty()) return nullptr;
        sprite = std::make_unique<CSprite>(good->picture.c_str());
        UsePalette(*sprite, kGoodsPalette);
    } else {
        sprite = Picture(kSymbolStrip);
        sprite->SetFrameCount(kSymbolFrames);
        UsePalette(*sprite, GetInterfacePalettePath(kSymbolPalette).c_str());
        const std::int32_t frame = cell.GetSymbolFrame();
        sprite->SetFrame(frame >= 0 && frame < kSymbolFrames ? frame : 0);
    }
    sprite->SetBoxHitTest(true);
    return sprite;
}

// ---- Columns --------------------------------------------------------------------

CKVMenuBtn* CKVTable::NewHeaderButton(std::int32_t width, std::int32_t& frameWidth, std::int32_t& height) {
    const std::int32_t fontHeight = header_->font != nullptr ? header_->font->GetLineHeight() : 0;
    // Rounded down to a multiple of 4, then 6 added, so the frame is always 3 to 6 pixels wider
    // than the column: 50 gives 48 + 6 = 54.
    frameWidth = (std::max(width, 0) / 4) * 4 + 6;
    height = fontHeight + 8;
    CKVMenuBtn* button = header_->AddButton(kReportTableEmptyPicture, columnCount_);
    // Four frames side by side, one per button state, in the 16-bit depth that FillHeaderTab
    // needs.
    button->CreateImage(4 * frameWidth, height, 16);
    // Blank means clear: the header's band of paper shows around the title
    // or symbol, and a click anywhere on the button still takes it.
    if (CImage* picture = button->GetImage()) ClearImage(*picture);
    button->SetBoxHitTest(true);
    button->ResetState();
    button->springsBack = 0;
    button->id = columnCount_;
    return button;
}

void CKVTable::AddTableColumn(std::int32_t width, const char* title) {
    // FinishColumn writes the boundary after the new column, so the limit keeps that index inside
    // the array. A refused column changes nothing, and later rows simply have no cell for it.
    if (columnCount_ >= kMaxColumns) {
        MOD_LOG("Report table \"%s\": more than %d columns; \"%s\" is left out\n", GetTitle(),
                static_cast<int>(kMaxColumns), title != nullptr ? title : "");
        return;
    }
    CKVTableHeader::Column column;
    column.title = CutTitle(title);
    CFont* font = header_->font;
    // The title starts 11 pixels into its frame, which the added 12 makes room for. A title of 70
    // pixels in a column asked to be 60 wide widens it to 82.
    const std::int32_t titleWidth = (font != nullptr ? font->MeasureText(column.title.c_str()) : 0) + 12;
    if (width <= 0 || width < titleWidth) width = titleWidth;

    std::int32_t frameWidth = 0;
    std::int32_t height = 0;
    CKVMenuBtn* button = NewHeaderButton(width, frameWidth, height);
    if (CImage* picture = button->GetImage(); picture != nullptr && font != nullptr) {
        const std::int32_t y = std::max(0, (height - font->GetLineHeight()) / 2);
        const std::int32_t ink = GetInterfaceColour(kTextColour);
        const std::int32_t colours[4] = {ink, GetInterfaceColour(0), GetInterfaceColour(0), GetInterfaceColour(2)};
        // The plain title is ink on the paper. The light title of the
        // cursor-over and pressed frames (the pressed one marks the sorted
        // column) sits on a tab of ink as wide as the column, inside its
        // lines, so it reads on the paper too.
        const std::int32_t columnLeft = frameWidth / 2 - width / 2;
        // A column 82 wide has a frame of 86 and columnLeft 2, so the tab of frame 1 runs from 86
        // + 4 = 90 up to 86 + 83 = 169. The clip keeps a title from running into the next state's
        // frame.
        for (std::int32_t f = 0; f < 4; ++f) {
            const Rect clip{f * frameWidth, 0, f * frameWidth + frameWidth, height};
            if (f == 1 || f == 2)
                FillHeaderTab(*picture, std::max(f * frameWidth + columnLeft + 2, clip.left),
                              std::min(f * frameWidth + columnLeft + width - 1, clip.right), ink);
            font->DrawLeft(column.title.c_str(), f * frameWidth + 11, y, *picture, colours[f], &clip);
        }
        picture->SetHasTransparentPixels(true);
    }
    FinishColumn(width, std::move(column));
}

// Unlike a titled column, the width is taken as given and not widened to fit the symbol. The
// roll-over text replaces the "sort by" text that titled columns show.
void CKVTable::AddSymbolColumn(std::int32_t frame, std::int32_t width, const char* rollOver) {
    if (columnCount_ >= kMaxColumns) {
        MOD_LOG("Report table \"%s\": more than %d columns; a symbol column is left out\n", GetTitle(),
                static_cast<int>(kMaxColumns));
        return;
    }
    CKVTableHeader::Column column;
    column.symbol = true;
    column.rollOver = CutTitle(rollOver);
    width = std::max(width, 0);
    std::int32_t frameWidth = 0;
    std::int32_t height = 0;
    CKVMenuBtn* button = NewHeaderButton(width, frameWidth, height);
    if (CImage* picture = button->GetImage(); picture != nullptr) {
        CSprite& strip = *symbolStrip_;
        strip.SetFrame(frame >= 0 && frame < kSymbolFrames ? frame : 0);
        const std::int32_t symbolWidth = strip.GetFrameWidth();
        for (std::int32_t f = 0; f < 4; ++f) {
            // Only the cursor-over frame is drawn in style 2. The strip is shared by the symbol
            // columns, so the style is put back after the loop.
            strip.SetDrawStyle(f == 1 ? 2 : 0);
            DrawAt(&strip, *picture, f * frameWidth + std::max(0, (frameWidth - symbolWidth) / 2),
                   std::max(0, (height - strip.GetHeight()) / 2));
        }
        strip.SetDrawStyle(0);
        // The strip outlives this drawing, so it must not keep pointing at the button's picture.
        strip.SetTargetImage(nullptr);
        picture->SetHasTransparentPixels(true);
    }
    FinishColumn(width, std::move(column));
}

void CKVTable::FinishColumn(std::int32_t width, CKVTableHeader::Column column) {
    const std::int32_t k = columnCount_;
    // Read now, because the column is moved away on the next line and the header's top edge still
    // depends on it.
    const bool symbol = column.symbol;
    header_->columns.push_back(std::move(column));
    // The boundary is written before the count is raised, since GetBoundary clamps to the count
    // and the loop below needs the new right edge.
    boundaries_[static_cast<std::size_t>(k + 1)] = boundaries_[static_cast<std::size_t>(k)] + width;
    width_ = boundaries_[static_cast<std::size_t>(k + 1)];
    ++columnCount_;
    // Sets the same selection again now that the header has one more button and column.
    header_->SetSelected(header_->GetSelected());

    const std::int32_t left = GetLeft();
    const std::int32_t top = GetTop();
    for (std::int32_t j = 0; j < columnCount_; ++j) {
        CKVMenuBtn* each = header_->GetButton(j);
        if (each == nullptr) continue;
        // The button is centred on its column and, being wider, hangs over both sides: a first
        // column of 60 has a frame of 66, which starts 30 - 33 = 3 pixels left of the table.
        const std::int32_t centre = (GetBoundary(j) + GetBoundary(j + 1)) / 2;
        each->groupX = left + centre - each->GetFrameWidth() / 2;
        each->groupY = top + 2;
        each->SetPosition(each->groupX, each->groupY);
    }
    header_->left = left + GetBoundary(0) + 1;
    header_->top = symbol ? top : top + 1;
    header_->right = left + width_;
    header_->bottom = top + 23;
}

// ---- Sorting and summary rows ---------------------------------------------------

void CKVTable::SortTableRows(std::int32_t column) {
    const std::vector<CKVTableEntry*> rows = GetRowList();
    std::vector<CKVTableEntry*> sorted;
    sorted.reserve(rows.size());
    auto goesBefore = [this, column](const CKVTableEntry& r, const CKVTableEntry& s) {
        const CKVColumn* rc = r.SortCell(column);
        const CKVColumn* sc = s.SortCell(column);
        if (rc == nullptr || sc == nullptr) return false;
        if (rc->GoesBefore(*sc)) return true;
        // Ties are settled by column 0 so that they read the same way in both directions. Say 5
        // goes before 7, and A before B, with rows A 5, B 5, C 7. Forwards gives A, B, C.
        // Backwards sorts them as B, A, C, and adding at the head turns that into C, A, B.
        if (column == 0 || !rc->Equals(*sc)) return false;
        const CKVColumn* r0 = r.GetCell(0);
        const CKVColumn* s0 = s.GetCell(0);
        const bool before = r0 != nullptr && s0 != nullptr && r0->GoesBefore(*s0);
        // With the direction backwards, two rows equal in both columns each go before the other.
        // That suits the insertion below and keeps their old order, but it is not a strict
        // ordering, so this test must not be given to std::sort.
        return before == sortDirection_;
    };
    // Each row goes before the first sorted row it goes before. The sorted
    // rows are in that order, so the place is found by halving rather than
    // by walking the list (1,000 rows: about 10,000 comparisons instead of
    // 500,000).
    for (CKVTableEntry* row : rows) {
        const auto at = std::partition_point(sorted.begin(), sorted.end(),
                                             [&](const CKVTableEntry* s) { return !goesBefore(*row, *s); });
        sorted.insert(at, row);
    }
    // This has to unlink the rows without deleting them, as the same pointers go back in below.
    rows_->RemoveAll();
    for (CKVTableEntry* row : sorted) {
        if (sortDirection_)
            rows_->AddTail(row);
        else
            rows_->AddHead(row);
    }
    // The list is scrolled back to its top after a sort.
    rows_->first = rows_->GetHead();
}

// The cell in the first row decides the kind for the whole column. A column that is not a figure
// gives an empty cell, or the row's label when it is column 0, so a table whose first column holds
// figures shows no label.
std::unique_ptr<CKVColumn> CKVTable::SummaryCell(const CKVColumn* first, std::int32_t column, bool average,
                                                 float sum, std::int32_t count) const {
    const bool numerical = first != nullptr && first->IsNumerical();
    const bool integer = first != nullptr && first->IsInteger();
    if (!numerical && !integer) {
        if (column != 0) return std::make_unique<CKVStringColumn>("");
        return std::make_unique<CKVStringColumn>(Localised(average ? "EYRAVERAGE" : "EYRTOTAL").c_str());
    }
    if (average) {
        if (count <= 0) return std::make_unique<CKVStringColumn>("");
        const float mean = sum / static_cast<float>(count);
        // The mean of whole numbers may have a fraction, so it gets a numerical cell: 3 and 4 give
        // 3.5. Their total stays an integer cell.
        if (integer) return std::make_unique<CKVNumericalColumn>(mean);
        if (first->IsMoney()) return std::make_unique<CKVMoneyColumn>(mean);
        if (first->IsPercent()) return std::make_unique<CKVPercentColumn>(mean);
        return std::make_unique<CKVNumericalColumn>(mean);
    }
    if (integer) return std::make_unique<CKVIntegerColumn>(TruncatedSum(sum));
    if (first->IsMoney()) return std::make_unique<CKVMoneyColumn>(sum);
    if (first->IsPercent()) return std::make_unique<CKVPercentColumn>(sum);
    return std::make_unique<CKVNumericalColumn>(sum);
}

void CKVTable::BuildTotalRow() {
    totalRow_ = NewRow();
    const std::vector<CKVTableEntry*> rows = GetRowList();
    // An empty table still has a total row, only without cells, so the frame keeps its place for
    // it.
    if (rows.empty()) return;
    for (std::int32_t i = 0; i < columnCount_; ++i) {
        float sum = 0.0f;
        std::int32_t count = 0;
        for (const CKVTableEntry* row : rows)
            if (const CKVColumn* cell = row->GetCell(i)) {
                sum += cell->GetValue();
                // Rows too short to reach this column are not counted, so they do not pull an
                // average down.
                ++count;
            }
        totalRow_->AddCell(SummaryCell(rows.front()->GetCell(i), i, false, sum, count));
    }
}

void CKVTable::BuildAverageAndTotalRows() {
    averageRow_ = NewRow();
    totalRow_ = NewRow();
    const std::vector<CKVTableEntry*> rows = GetRowList();
    if (rows.empty()) return;
    for (std::int32_t i = 0; i < columnCount_; ++i) {
        float sum = 0.0f;
        std::int32_t count = 0;
        for (const CKVTableEntry* row : rows)
            if (const CKVColumn* cell = row->GetCell(i)) {
                sum += cell->GetValue();
                ++count;
            }
        const CKVColumn* first = rows.front()->GetCell(i);
        // The columns are picked by position, so a table that asks for the average row must keep
        // this layout.
        const bool valued = first != nullptr && (first->IsNumerical() || first->IsInteger());
        // Columns 1, 2 and 4 (the shares and the cost) have no total; column
        // 5 (the free places) no average.
        const bool noTotal = valued && (i == 1 || i == 2 || i == 4);
        const bool noAverage = valued && i == 5;
        averageRow_->AddCell(noAverage ? std::make_unique<CKVStringColumn>("") : SummaryCell(first, i, true, sum, count));
        totalRow_->AddCell(noTotal ? std::make_unique<CKVStringColumn>("") : SummaryCell(first, i, false, sum, count));
    }
}

// ---- Showing, input and drawing -------------------------------------------------

void CKVTable::OnShow() {
    SortTableRows(header_->GetSelected());
    if (HasAverageRow())
        BuildAverageAndTotalRows();
    else if (HasTotalRow())
        BuildTotalRow();
}

// Rows and summaries go but the columns stay, so the next showing needs new rows only.
void CKVTable::OnHide() {
    if (rows_ != nullptr) rows_->Clear();
    averageRow_.reset();
    totalRow_.reset();
}

// Called before both events and drawing, so the list follows the page's position and the present
// width. The 24 pixels leave room for the header; Draw and GetRollOverText count with the same
// number.
void CKVTable::PlaceList() {
    const std::int32_t left = GetLeft();
    rows_->SetPosition(left, GetTop() + 24);
    rows_->SetScrollBarX(left + width_ + 16);
}

int CKVTable::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    PlaceList();
    const std::uint16_t type = event->GetType();
    // The selection is noted before the header sees the press, which may already change it. With
    // column 2 sorted, a click on 2 finds 2 again at release and flips the direction; a click on 0
    // finds 0 against the noted 2 and keeps it.
    if (type == _CKVEVT_MOUSELBDOWN_) selectedAtPress_ = header_->GetSelected();
    const std::int32_t before = type == _CKVEVT_MOUSELBUP_ && selectedAtPress_ >= 0 ? selectedAtPress_
                                                                                      : header_->GetSelected();
    const int answer = header_->HandleEvent(event);
    if (type == _CKVEVT_MOUSELBUP_) selectedAtPress_ = -1;
    if (answer == kEventTaken && type == _CKVEVT_MOUSELBUP_) {
        if (header_->GetSelected() == before) sortDirection_ = !sortDirection_;
        SortTableRows(header_->GetSelected());
        return kEventTaken;
    }
    // The list gets the event only when the header answers 0.
    if (answer != 0) return answer;
    return rows_->HandleEvent(event);
}

void CKVTable::DrawFrame(CImage& target, std::int32_t left, std::int32_t top, std::int32_t bottom) {
    FramePictures& f = *frame_;
    // At least 1, as a height of 0 would keep the loops below from ever advancing; the same holds
    // for lineWidth.
    const std::int32_t h = std::max(f.vertical->GetHeight(), 1);
    const std::int32_t lineWidth = std::max(f.horizontal->GetWidth(), 1);
    const std::int32_t right = left + width_;
    // Each summary row takes 20 pixels, and an average row always comes with a total row.
    const std::int32_t summary = averageRow_ != nullptr ? 40 : totalRow_ != nullptr ? 20 : 0;
    std::int32_t b = bottom;
    auto vertical = [&](std::int32_t x, std::int32_t from, std::int32_t to) {
        for (std::int32_t y = from; y < to; y += h) DrawAt(f.vertical.get(), target, x, y);
    };
    if (summary > 0) {
        // From here b is the outer bottom edge and b - summary the end of the list. With bottom
        // 300 and both rows, b is 340 and the dividing line lies at 300.
        b += summary;
        vertical(left, b - summary + h, b);
        vertical(right, b - summary + h, b);
    }
    // The edges leave out the piece at 5 * h, where the line under the header meets them and the
    // middle pieces go.
    vertical(left, top + h, top + 5 * h);
    vertical(right, top + h, top + 5 * h);
    vertical(left, top + 6 * h, b - summary);
    vertical(right, top + 6 * h, b - summary);
    DrawAt(f.upperLeft.get(), target, left, top);
    DrawAt(f.upperRight.get(), target, right, top);
    DrawAt(f.lowerLeft.get(), target, left, b);
    DrawAt(f.lowerRight.get(), target, right, b);
    for (std::int32_t k = 0; k < columnCount_; ++k) {
        const std::int32_t x0 = left + GetBoundary(k);
        const std::int32_t x1 = left + GetBoundary(k + 1);
        // Starts one piece in, because the corner or joint at x0 covers the first.
        for (std::int32_t x = x0 + lineWidth; x < x1; x += lineWidth) {
            DrawAt(f.horizontal.get(), target, x, top);
            DrawAt(f.horizontal.get(), target, x, top + 5 * h);
            DrawAt(f.horizontal.get(), target, x, b);
            if (summary > 0) DrawAt(f.horizontal.get(), target, x, b - summary);
        }
        // The table's left edge has its own corners and middle pieces, so the inner line and
        // joints are for later columns.
        if (k == 0) continue;
        // The line runs the full height, so the joints and crossings must be drawn after it to lie
        // on top.
        vertical(x0, top + h, b);
        DrawAt(f.upperJoint.get(), target, x0, top);
        DrawAt(f.lowerJoint.get(), target, x0, b);
        DrawAt(f.crossing.get(), target, x0, top + 5 * h);
        if (summary > 0) DrawAt(f.crossing.get(), target, x0, b - summary);
    }
    DrawAt(f.middleLeft.get(), target, left, top + 5 * h);
    DrawAt(f.middleRight.get(), target, right, top + 5 * h);
    if (summary > 0) {
        DrawAt(f.middleLeft.get(), target, left, b - summary);
        DrawAt(f.middleRight.get(), target, right, b - summary);
    }
}

int CKVTable::Draw(std::int32_t pass) {
    PlaceList();
    CKVPage::Draw(pass);
    CImage* target = GetTarget();
    if (target == nullptr) return 0;
    const std::int32_t left = GetLeft();
    const std::int32_t top = GetTop();
    // Without the reset an odd number of drawn rows would start the next drawing shaded, and the
    // stripes would swap places each time.
    shade_ = false;
    rows_->SetTarget(target);
    rows_->Draw(pass);
    // Fades the band before the header is drawn, so the titles and symbols keep their full colour.
    // The frame comes last, over rows and header.
    target->FadeRect(kShadeLevel, Rect{header_->left + 2, header_->top + 1, header_->right, header_->bottom});
    header_->SetTarget(target);
    for (std::int32_t j = 0; j < columnCount_; ++j)
        if (CKVMenuBtn* button = header_->GetButton(j)) button->SetTargetImage(target);
    header_->Draw(pass);
    const std::int32_t bottom = top + listHeight_ + 24;
    if (averageRow_ != nullptr) {
        averageRow_->target = target;
        averageRow_->SetPosition(left, bottom + 2);
        averageRow_->Draw(pass);
    }
    if (totalRow_ != nullptr) {
        totalRow_->target = target;
        // Below the average row the total row lies 21 pixels under the list, alone just 1.
        totalRow_->SetPosition(left, bottom + (averageRow_ != nullptr ? 20 : 0) + 1);
        totalRow_->Draw(pass);
    }
    DrawFrame(*target, left, top, bottom);
    return 0;
}

// ---- Roll-over texts ------------------------------------------------------------

const char* CKVTable::GetRollOverText(std::int32_t x, std::int32_t y) {
    if (y >= GetTop() + listHeight_ + 24) return nullptr;
    std::int32_t running = 0;
    // Starts at the row scrolled to the top and stops once the heights fill the list, since rows
    // out of view may still hold a position from an earlier drawing. With a height of 300 and rows
    // of 22, it looks at 14.
    for (auto* node = rows_->first != nullptr ? rows_->first : rows_->GetHead(); node != nullptr && running < listHeight_;
         node = node->next) {
        auto* row = dynamic_cast<CKVTableEntry*>(node->item);
        running += node->item->GetHeight();
        if (row == nullptr || x < row->x || y < row->y || x >= row->x + row->GetWidth() ||
            y >= row->y + row->GetHeight())
            continue;
        for (std::int32_t i = row->CellCount() - 1; i >= 0; --i) {
            CKVColumn* cell = row->GetCell(i);
            CSprite* sprite = cell->GetSprite();
            if (sprite == nullptr || !Contains(*sprite, x, y)) continue;
            // Asked first, so a cell that is both a leader and a symbol shows the rank and not the
            // frame's text.
            if (cell->IsLeaderSymbol()) {
                if (const char* key = GetLeaderRankKey(cell->GetLeaderKind(), cell->GetLeaderRank())) {
                    rollOver_ = Localised(key);
                    return rollOver_.c_str();
                }
            } else if (cell->IsSymbol()) {
                if (const char* key = GetSymbolRollOverKey(cell->GetSymbolFrame())) {
                    rollOver_ = Localised(key);
                    return rollOver_.c_str();
                }
            } else if (cell->IsGoodsSymbol()) {
                if (const CGoods* good = GetGoods(cell->GetGoodsIndex())) {
                    rollOver_ = CutTitle(GetGoodsDisplayName(*good));
                    return rollOver_.c_str();
                }
            }
        }
    }
    for (std::int32_t j = 0; j < columnCount_; ++j) {
        CKVMenuBtn* button = header_->GetButton(j);
        if (button == nullptr || !Contains(*button, x, y)) continue;
        const CKVTableHeader::Column& column = header_->columns[static_cast<std::size_t>(j)];
        // Joined with "sort by", a long title can pass the limit again, hence the second cut. A
        // symbol column without a text gives an empty string here, not null.
        rollOver_ = column.symbol ? column.rollOver : CutTitle((Localised("EYRSORTBY") + " " + column.title).c_str());
        return rollOver_.c_str();
    }
    return nullptr;
}
