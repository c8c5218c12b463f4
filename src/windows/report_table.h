// The end-of-year report's tables: a framed page with a header of column
// titles that sort the rows (a second click on the same title reverses the
// order), a scrolling list of rows of typed cells, and, for some tables, an
// average row and a total row under the list.
//
// A concrete table declares its columns in its constructor (AddTableColumn,
// AddSymbolColumn) and fills its rows each time it is shown: it builds every
// row with NewRow / AddCell, appends it with AddRow and then calls
// CKVTable::OnShow, which sorts by the selected column and builds the
// summary rows. Hiding the page deletes every row; the sort column and
// direction stay for the whole game.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/list_box.h"
#include "ui/widgets/slider.h"
#include "windows/report_page.h"
#include "windows/report_columns.h"

class CFont;
class CKVTable;
class CSprite;

// One row: its cells, one per column at most, owned.
class CKVTableEntry : public CNewListBoxEntry {
public:
    static constexpr std::int32_t kHeight = 20;

    CKVTableEntry(CFont* font, std::int32_t cellCount, CKVTable* table);
    ~CKVTableEntry() override;

    int Draw(std::int32_t pass) override;
    std::int32_t GetHeight() override { return kHeight; }
    // The right edge of the last cell.
    std::int32_t GetWidth() override;

    // Takes the cell; a cell past the row's capacity is dropped.
    void AddCell(std::unique_ptr<CKVColumn> cell);
    template <typename Cell, typename... Args>
    Cell* Add(Args&&... args) {
        auto cell = std::make_unique<Cell>(std::forward<Args>(args)...);
        Cell* kept = cell.get();
        AddCell(std::move(cell));
        return CellCount() > 0 && GetCell(CellCount() - 1) == kept ? kept : nullptr;
    }
    std::int32_t CellCount() const { return static_cast<std::int32_t>(cells_.size()); }
    // Null outside the row.
    CKVColumn* GetCell(std::int32_t index) const;
    // The cell a sort by the column compares: the column's cell, or cell 0
    // for a row without it.
    CKVColumn* SortCell(std::int32_t column) const;
    CKVTable* GetTable() const { return table_; }

private:
    std::vector<std::unique_ptr<CKVColumn>> cells_;
    std::int32_t capacity_ = 0;
    CFont* font_ = nullptr;
    CKVTable* table_ = nullptr;
};

// A row about a country (the relations tables).
class CKVRelationEntry : public CKVTableEntry {
public:
    CKVRelationEntry(CFont* font, std::int32_t cellCount, CKVTable* table, std::int32_t country)
        : CKVTableEntry(font, cellCount, table), country(country) {}
    std::int32_t country = -1;
};

// A row about a province (province values, leaders, provinces, colonies).
class CKVLocationEntry : public CKVTableEntry {
public:
    CKVLocationEntry(CFont* font, std::int32_t cellCount, CKVTable* table, std::int32_t province)
        : CKVTableEntry(font, cellCount, table), province(province) {}
    std::int32_t province = 0;
};

// The header: one button per column, its id the column index; the
// selected id is the sort column.
class CKVTableHeader : public CNewRadioButton {
public:
    struct Column {
        bool symbol = false;
        std::string title;     // a text column's title
        std::string rollOver;  // a symbol column's roll-over text
    };

    CFont* font = nullptr;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::vector<Column> columns;
};

class CKVTable : public CKVPage {
public:
    static constexpr std::int32_t kMaxColumns = 11;
    static constexpr std::int32_t kListWidth = 520;
    static constexpr std::int32_t kSymbolFrames = 27;
    static constexpr std::int32_t kShadeLevel = 6;
    static constexpr std::int32_t kTextColour = 38;  // "eyr_standard"

    CKVTable(const char* title, std::int32_t listHeight);
    ~CKVTable() override;

    // Header clicks sort (3); everything else goes to the rows list.
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    // Sorts the rows by the selected column and builds the summary rows.
    void OnShow() override;
    // Deletes every row and both summary rows.
    void OnHide() override;
    std::int32_t GetLeft() override { return CKVPage::GetLeft() + 260 - width_ / 2; }
    const char* GetRollOverText(std::int32_t x, std::int32_t y) override;

    virtual bool HasAverageRow() { return false; }
    virtual bool HasTotalRow() { return false; }
    virtual void BuildAverageAndTotalRows();
    virtual void BuildTotalRow();

    // A text column: width 0 (or less than the title's width + 12) makes
    // it the title's width + 12. Beyond the eleventh column nothing is
    // added.
    void AddTableColumn(std::int32_t width, const char* title);
    // A column headed by a symbol of the strip; the width stays as given.
    void AddSymbolColumn(std::int32_t frame, std::int32_t width, const char* rollOver);
    // An empty row of this table's column count and font.
    std::unique_ptr<CKVTableEntry> NewRow() const;
    std::unique_ptr<CKVLocationEntry> NewLocationRow(std::int32_t province) const;
    // Appends the row at the end of the list, which owns it.
    void AddRow(std::unique_ptr<CKVTableEntry> row);
    void SortTableRows(std::int32_t column);

    std::int32_t GetColumnCount() const { return columnCount_; }
    std::int32_t GetBoundary(std::int32_t k) const;
    std::int32_t GetTableWidth() const { return width_; }
    std::int32_t GetListHeight() const { return listHeight_; }
    bool GetSortDirection() const { return sortDirection_; }
    CKVTableHeader& GetHeader() { return *header_; }
    CNewListBox& GetRows() { return *rows_; }
    // The rows in their shown order.
    std::vector<CKVTableEntry*> GetRowList() const;
    CKVTableEntry* GetAverageRow() const { return averageRow_.get(); }
    CKVTableEntry* GetTotalRow() const { return totalRow_.get(); }
    CSprite& GetSymbolStrip() { return *symbolStrip_; }
    CFont* GetRowFont() const { return rowFont_; }

    // The alternate shading: true every second row drawn since the table
    // started drawing its rows.
    bool NextRowShaded();
    // The picture of a symbol or goods cell (null for a good without one).
    std::unique_ptr<CSprite> MakeCellPicture(const CKVColumn& cell) const;

protected:
    void SetRowFont(CFont* font) { rowFont_ = font; }

private:
    struct FramePictures;

    // A header button of four blank frames for a column of the width.
    CKVMenuBtn* NewHeaderButton(std::int32_t width, std::int32_t& frameWidth, std::int32_t& height);
    void FinishColumn(std::int32_t width, CKVTableHeader::Column column);
    void PlaceList();
    void DrawFrame(CImage& target, std::int32_t left, std::int32_t top, std::int32_t bottom);
    // The summary cell of a column from its sum (and count of rows having
    // it), by the first row's kind.
    std::unique_ptr<CKVColumn> SummaryCell(const CKVColumn* first, std::int32_t column, bool average, float sum,
                                           std::int32_t count) const;

    std::unique_ptr<CKVTableHeader> header_;
    std::unique_ptr<CKVTableEntry> averageRow_;
    std::unique_ptr<CKVTableEntry> totalRow_;
    std::unique_ptr<CNewListBox> rows_;
    std::int32_t width_ = 0;
    std::int32_t listHeight_ = 0;
    bool sortDirection_ = true;
    std::array<std::int32_t, kMaxColumns + 1> boundaries_ = {};
    std::int32_t columnCount_ = 0;
    std::unique_ptr<CSprite> symbolStrip_;
    std::unique_ptr<FramePictures> frame_;
    CFont* rowFont_ = nullptr;
    std::string rollOver_;
    bool shade_ = false;
    // The sort column when the left button went down on the header.
    std::int32_t selectedAtPress_ = -1;
};

// The text of a symbol frame's roll-over key (frames 3 and 11 to 26), null
// for the others.
const char* GetSymbolRollOverKey(std::int32_t frame);
// The rank key of a leader cell: the naval keys for leader kinds 1, 3 and
// 4, the land keys for the others; null outside ranks 0 to 6.
const char* GetLeaderRankKey(std::int32_t kind, std::int32_t rank);
