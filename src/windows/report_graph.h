// The end-of-year report's line graphs: a line keeps one sample per year
// for the whole game and is saved with the report. Ten graphs draw one line
// per major country (victory points, wealth, production and trade
// efficiency, inflation, land and naval technology, army and navy size,
// country size); two draw one line per ledger category of the local
// country (incomes and expenses). A line's legend is a check button: a
// click hides or shows the line, which keeps being sampled either way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/button.h"
#include "windows/report_page.h"

class CKVCountry;
class CLLiteral;
class CLSList;
class ParseContext;

class CKVGraphLegend : public CKVBtn {
public:
    static constexpr std::size_t kMaxNameLength = 255;
    CKVGraphLegend(std::int32_t colour, const char* name);

    // The name (a text key or a country tag) in "14.bmp" beside the check
    // picture, underlined twice in the legend's colour, then the picture.
    int Draw(std::int32_t pass) override;

    const char* GetName() const { return name_; }
    void SetName(const char* name);
    std::int32_t GetColour() const { return colour_; }
    bool IsOn() const { return state != 0; }

private:
    char name_[kMaxNameLength + 1] = {};
    std::int32_t colour_ = 0;
};

class CKVLine : public CKVGraphLegend {
public:
    // Samples are kept within 0..1,000,000; a line holds at most 4,096.
    static constexpr float kMaxSample = 1000000.0f;
    static constexpr std::size_t kMaxSamples = 4096;

    CKVLine(std::int32_t colour, const char* name);

    // Clamped into 0..1,000,000 (not a number: 0) and kept to three
    // decimals, as the save writes it; nothing past 4,096.
    void AddSample(float value);
    // The samples as one block of decimals.
    CLLiteral* WriteScript();
    // The block whose "{" was just read: numbers are samples (clamped), ","
    // is skipped, another token is read past with a log line; the "}" is
    // taken. 0, or -2 when the file ends inside the block.
    int ReadScript(ParseContext* context);

    const std::vector<float>& GetSamples() const { return samples_; }
    float GetMaximum() const { return maximum_; }
    void SetOrigin(std::int32_t x, std::int32_t y) {
        originX_ = x;
        originY_ = y;
    }
    // Plots the first m + 1 samples over 520 pixels, m = the smaller of n
    // and the sample count - 1; nothing when m < 1.
    void Plot(CImage& target, std::int32_t n, float pixelsPerUnit) const;

private:
    std::vector<float> samples_;
    float maximum_ = 0.0f;
    std::int32_t originX_ = 0;
    std::int32_t originY_ = 0;
    bool cut_ = false;
};

class CKVGraph : public CKVPage {
public:
    explicit CKVGraph(const char* title);
    ~CKVGraph() override;

    // The legends in order; the first that takes the event answers.
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    // name = { samples } per line, in order.
    CLSList* WriteScript() override;

    // Appends the line with its legend on.
    virtual void AddLine(std::unique_ptr<CKVLine> line);
    virtual std::string FormatValue(std::int32_t value) const;
    virtual float GetMinimumScale() const { return 0.0f; }

    // The first line of the name (without regard to case), or null.
    CKVLine* FindLine(const char* name) const;
    const std::vector<std::unique_ptr<CKVLine>>& GetLines() const { return lines_; }

    // What the last Draw put where: the y-axis labels in drawing order and
    // the x-axis years.
    const std::vector<std::string>& GetDrawnValueLabels() const { return valueLabels_; }
    const std::vector<std::string>& GetDrawnYearLabels() const { return yearLabels_; }
    float GetDrawnScale() const { return drawnScale_; }

protected:
    // Reads name = { samples } entries into the lines of those names; a
    // name without a line shows the error box with the message and its
    // block is skipped. 0 after the "}", -2 when the file ends first.
    int ReadLines(ParseContext* context, const char* unknownMessage, bool (*isKnownName)(const char*));

private:
    // Legends six to a row from (left + 2, top + 295); every line's origin.
    void PlaceLegends();

    std::vector<std::unique_ptr<CKVLine>> lines_;
    std::unique_ptr<CSprite> verticalAxis_;
    std::unique_ptr<CSprite> horizontalAxis_;
    std::vector<std::string> valueLabels_;
    std::vector<std::string> yearLabels_;
    float drawnScale_ = 0.0f;
};

// One line per major country that exists when the graph is made, named by
// its tag and drawn in its political colour.
class CKVMajorCountryGraph : public CKVGraph {
public:
    CKVMajorCountryGraph(const char* titleKey, std::int32_t page);
    // A country tag's block fills its line (a tag without a line is read
    // into a scratch line and dropped); another key shows "unknown country
    // tag" and its block is skipped.
    int ReadScript(ParseContext* context) override;
    void OnYearlySample() override;
    void RenameCountry(std::int32_t newIndex, std::int32_t oldIndex) override;
    virtual float GetCountryValue(CKVCountry& /*country*/) { return 0.0f; }
};

class CKVEYRVictoryStatusGraph : public CKVMajorCountryGraph {
public:
    CKVEYRVictoryStatusGraph() : CKVMajorCountryGraph("EYRVP", 0) {}
    float GetCountryValue(CKVCountry& country) override;
};
class CKVEYRWealthGraph : public CKVMajorCountryGraph {
public:
    CKVEYRWealthGraph() : CKVMajorCountryGraph("EYRWEALTH", 4) {}
    float GetCountryValue(CKVCountry& country) override;
};
class CKVEYRPEGraph : public CKVMajorCountryGraph {
public:
    CKVEYRPEGraph() : CKVMajorCountryGraph("EYRPE", 5) {}
    float GetCountryValue(CKVCountry& country) override;
};
class CKVEYRTEGraph : public CKVMajorCountryGraph {
public:
    CKVEYRTEGraph() : CKVMajorCountryGraph("EYRTE", 6) {}
    float GetCountryValue(CKVCountry& country) override;
};
class CKVEYRInflationGraph : public CKVMajorCountryGraph {
public:
    CKVEYRInflationGraph() : CKVMajorCountryGraph("EYRINFLATION", 7) {}
    float GetCountryValue(CKVCountry& country) override;
};
class CKVEYRLandGraph : public CKVMajorCountryGraph {
public:
    CKVEYRLandGraph() : CKVMajorCountryGraph("EYRLANDTECH", 20) {}
    float GetCountryValue(CKVCountry& country) override;
    // The local country's land level name of the value.
    std::string FormatValue(std::int32_t value) const override;
};
class CKVEYRNavalGraph : public CKVMajorCountryGraph {
public:
    CKVEYRNavalGraph() : CKVMajorCountryGraph("EYRNAVALTECH", 21) {}
    float GetCountryValue(CKVCountry& country) override;
    std::string FormatValue(std::int32_t value) const override;
};
class CKVEYRArmyComparisonGraph : public CKVMajorCountryGraph {
public:
    CKVEYRArmyComparisonGraph() : CKVMajorCountryGraph("EYRARMYSIZE", 23) {}
    float GetCountryValue(CKVCountry& country) override;
};
class CKVEYRNavyComparisonGraph : public CKVMajorCountryGraph {
public:
    CKVEYRNavyComparisonGraph() : CKVMajorCountryGraph("NAVYSIZE", 24) {}
    float GetCountryValue(CKVCountry& country) override;
};
class CKVEYRSizeGraph : public CKVMajorCountryGraph {
public:
    CKVEYRSizeGraph() : CKVMajorCountryGraph("EYRTSIZE", 29) {}
    float GetCountryValue(CKVCountry& country) override;
};

// One line per ledger category of the local country, coloured by the
// entries of the style's palette.
class CKVEYRIncomesGraph : public CKVGraph {
public:
    static constexpr std::int32_t kPage = 10;
    CKVEYRIncomesGraph();
    int ReadScript(ParseContext* context) override;
    void OnYearlySample() override;
};
class CKVEYRExpensesGraph : public CKVGraph {
public:
    static constexpr std::int32_t kPage = 11;
    CKVEYRExpensesGraph();
    int ReadScript(ParseContext* context) override;
    void OnYearlySample() override;
};

// The technology value of a branch: level + invested / next level's cost
// (the level alone when that cost is 0 or less).
float GetTechnologyValue(const CKVCountry& country, int branch);
// The graph page of a running page index (0, 4 to 7, 10, 11, 20, 21, 23,
// 24, 29); null for another page.
std::unique_ptr<CKVPage> MakeGraphPage(std::int32_t page);
