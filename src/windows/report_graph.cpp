/*
 * Keeps one value a year for each line of a graph page and draws those lines against a common
 * scale. MakeGraphPage builds a page whose constructor adds its lines in a fixed order;
 * OnYearlySample then appends values, and WriteScript and ReadScript carry them through a saved
 * game. That line order is shared by legends, saving, loading and country sampling, where the
 * expected next line is tried before a search by name. Draw first places the legends and line
 * origins, then derives the scale from the lines' maxima, plots them and labels the axes.
 */
#include "windows/report_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

#include "core/event.h"
#include "core/game_date.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/script_float_list.h"
#include "core/script_lexer.h"
#include "core/script_reader.h"
#include "core/script_token.h"
#include "core/script_value.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/ledger.h"
#include "game/scenario_information.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/palette.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "world/colour_scales.h"
#include "world/country_technology.h"

namespace {

constexpr std::int32_t kTextColour = 38;  // "eyr_standard"
// Plot divides this width by the number of intervals: ten intervals are 52 pixels each.
constexpr std::int32_t kPlotWidth = 520;
// The distance from one legend's left edge to the next; CKVGraphLegend::Draw fits check box, name
// and gap into it.
constexpr std::int32_t kLegendStep = 86;
// Pixels kept clear between a legend's name and the next legend.
constexpr std::int32_t kLegendGap = 3;
// Offsets from the page's left edge on which the five year labels are centred.
constexpr std::int32_t kYearLabelX[5] = {3, 120, 235, 350, 465};

std::unique_ptr<CSprite> Picture(const char* file, std::int32_t x, std::int32_t y) {
    auto sprite = std::make_unique<CSprite>(GetInterfaceImagePath(file).c_str());
    sprite->SetPosition(x, y);
    return sprite;
}

// Room for one sample a year of the scenario (at least one).
std::size_t FirstCapacity() {
    // This only sizes a reservation, so a wrong guess costs a reallocation and no samples. Years
    // 1500 to 1600 give 100; a missing scenario or an end before the start gives 1.
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    const std::int32_t years = scenario != nullptr ? scenario->endYear - scenario->startYear : 0;
    return static_cast<std::size_t>(std::clamp(years, 1, static_cast<std::int32_t>(CKVLine::kMaxSamples)));
}

// The test is negated because every ordered comparison with not-a-number is false; "value <= 0"
// would let it through. Infinity is cut to kMaxSample.
float Clamped(float value) {
    if (!(value > 0.0f)) return 0.0f;  // negative and not-a-number alike
    return std::min(value, CKVLine::kMaxSample);
}

// A country's political colour as a screen pixel.
std::int32_t CountryPixel(std::int32_t index) {
    const ColourRecord* scale = GetActiveColourScale();
    const std::int32_t colour = GetCountryColour(index);
    // A colour outside the table is treated like a missing table, so the index below stays in
    // range. The fallback keeps each channel within 64 to 255: index 5 gives 137, 165, 209.
    if (scale == nullptr || colour < 0 || colour >= kColourRecordCount) {
        // Without a colour scale: a colour of its own from the index.
        return PixelFromRGB(64 + (index * 53) % 192, 64 + (index * 97) % 192, 64 + (index * 29) % 192);
    }
    const ColourStop& stop = scale[colour].stops[0];
    return PixelFromRGB(static_cast<std::int32_t>(stop.red), static_cast<std::int32_t>(stop.green),
                        static_cast<std::int32_t>(stop.blue));
}

// Visits the countries by rising index. The constructor of the country graphs and their yearly
// sampling both go through here, which is why lines and visits normally run in step.
template <typename Fn>
void ForEachMajorCountry(Fn&& fn) {
    for (std::int32_t index = 0; index < GetCountryCount(); ++index)
        if (CKVCountry* country = GetCountryByIndex(index); country != nullptr && country->major != 0) fn(index, *country);
}

// Index 0 counts as "no such tag", and so does a null key.
bool IsCountryTag(const char* key) { return key != nullptr && CountryIndexFromTag(key) != 0; }

// Lines named by the ledger's categories, coloured by the palette's entries.
template <typename Graph>
void AddCategoryLines(Graph& graph, const char* paletteFile, std::int32_t count, const char* (*key)(std::int32_t)) {
    // Entry i of the palette colours category i, so count must stay within the palette's entries.
    // Without the palette the lines are still made, in white.
    const CPalette* palette = GetPalette(GetInterfacePalettePath(paletteFile).c_str());
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t colour = PixelFromRGB(255, 255, 255);
        if (palette != nullptr) {
            const PaletteColour& entry = palette->GetColours()[static_cast<std::size_t>(i)];
            colour = PixelFromRGB(entry.red, entry.green, entry.blue);
        }
        // The key becomes the line's name, by which both the save and OnYearlySample find it
        // again.
        graph.AddLine(std::make_unique<CKVLine>(colour, key(i)));
    }
}

}  // namespace

// The fraction shows progress towards the next level: level 3 with 250 invested of 1000 gives
// 3.25. A country without technology counts as 0. The branch is the number of a TechBranch entry.
float GetTechnologyValue(const CKVCountry& country, int branch) {
    if (country.technology == nullptr) return 0.0f;
    const CKVTechnology& tech = country.GetTechnology().GetBranch(static_cast<TechBranch>(branch));
    const std::int32_t cost = tech.GetNextLevelCost();
    const float level = static_cast<float>(tech.GetLevel());
    // A next level of no price is the level itself (no division by zero).
    if (cost <= 0) return level;
    return level + tech.GetInvestment() / static_cast<float>(cost);
}

// ---- Legends and lines ----------------------------------------------------------

CKVGraphLegend::CKVGraphLegend(std::int32_t colour, const char* name)
    : CKVBtn(GetInterfaceImagePath("eyr\\eyr_btn_check.bmp").c_str(), 0), colour_(colour) {
    // The button has to stay down after a click, since IsOn reads its state as the line's switch.
    springsBack = 0;
    SetName(name);
}

// Names longer than 255 characters are cut, with room kept for the terminator, and null becomes an
// empty name. Lookups compare with the stored text, so a cut name no longer matches its full key.
void CKVGraphLegend::SetName(const char* name) { std::snprintf(name_, sizeof name_, "%s", name != nullptr ? name : ""); }

int CKVGraphLegend::Draw(std::int32_t pass) {
    CImage* target = GetTargetImage();
    if (target == nullptr) return 0;
    const Point at = GetScreenPosition();
    // A picture made of several frames counts with the width of one frame, otherwise with its full
    // width.
    const std::int32_t width = GetFrameWidth() > 0 ? GetFrameWidth() : GetWidth();
    const std::int32_t height = GetHeight();
    std::int32_t textWidth = 0;
    if (CFont* font = GetFont("14.bmp")) {
        // A name wider than the room before the next legend's check box is
        // cut short with dots rather than drawn under that box.
        std::string text = GetText(name_);
        // With a check box 16 pixels wide this leaves 86 - 16 - 3 - 3 = 64 pixels for the name.
        const std::int32_t room = kLegendStep - width - 3 - kLegendGap;
        if (font->MeasureText(text.c_str()) > room) {
            while (!text.empty() && font->MeasureText((text + "...").c_str()) > room) text.pop_back();
            // If even the dots are too wide, the loop above stops at an empty text and the dots
            // are drawn alone.
            text += "...";
        }
        // Measured after the cut, so the underline ends where the drawn text ends. Without a font
        // it stays 0 and the line runs under the box and the 3 pixels beside it only.
        textWidth = font->MeasureText(text.c_str());
        font->DrawLeft(text.c_str(), at.x + width + 3, at.y + height / 2 - font->GetLineHeight() / 2, *target,
                       GetInterfaceColour(kTextColour));
    }
    target->SetPenColour(colour_);
    const std::int32_t right = at.x + width + 3 + textWidth;
    target->DrawClippedLine(at.x, at.y + height, right, at.y + height);
    target->DrawClippedLine(at.x, at.y + height + 1, right, at.y + height + 1);
    return CKVBtn::Draw(pass);
}

CKVLine::CKVLine(std::int32_t colour, const char* name) : CKVGraphLegend(colour, name) {
    samples_.reserve(FirstCapacity());
}

void CKVLine::AddSample(float value) {
    // The flag limits the log to one entry per line object, however many samples follow.
    if (samples_.size() >= kMaxSamples) {
        if (!cut_) MOD_LOG("Report line \"%s\": more than %zu samples; the rest are dropped\n", GetName(), kMaxSamples);
        cut_ = true;
        return;
    }
    // Kept as the save writes it, so a loaded game draws the scale and
    // the labels (which truncate) it drew before it was saved.
    const float sample = RoundToScriptFloat(Clamped(value));
    samples_.push_back(sample);
    // Samples are only ever appended, so a running maximum stays right and Draw need not scan
    // them.
    maximum_ = std::max(maximum_, sample);
}

// Returns a new heap object, which CKVGraph::WriteScript hands to the symbol it builds for the
// line.
CLLiteral* CKVLine::WriteScript() { return new CLFloatList(samples_); }

// Samples are appended to those already held; nothing is cleared first. The sweep takes runs of
// plain numbers, and the token loop deals with whatever stopped it before the sweep resumes.
int CKVLine::ReadScript(ParseContext* context) {
    CLexer& lexer = *context->lexer;
    for (;;) {
        // The samples as the game writes them are taken in one sweep.
        lexer.TakePlainNumbers([this](float sample) {
            // Read from digits with at most three decimals: never negative
            // nor not a number, and already as the save writes it, so only
            // the upper clamp applies.
            if (samples_.size() >= kMaxSamples) return AddSample(sample);
            const float kept = std::min(sample, kMaxSample);
            samples_.push_back(kept);
            maximum_ = std::max(maximum_, kept);
        });
        if (!lexer.NextToken()) return -2;
        const ScriptToken& token = lexer.Current();
        if (token.type == kTokenCloseBrace) return 0;
        if (token.type == kTokenComma) continue;
        if (token.type == kTokenNumber || token.type == kTokenDecimal) {
            // A number the sweep left behind takes the full path, with both clamps and the
            // rounding.
            AddSample(ScriptTextToFloat(token.text, token.length));
            continue;
        }
        MOD_LOG("Report line \"%s\": '%s' is not a sample and is read past\n", GetName(), token.text);
        // A nested block is skipped whole; otherwise its "}" would be taken for the end of this
        // line's samples.
        if (token.type == kTokenOpenBrace && SkipBlock(context) < 0) return -2;
    }
}

void CKVLine::Plot(CImage& target, std::int32_t n, float pixelsPerUnit) const {
    // An empty line gives -1 here and is not drawn. A line with fewer samples than n + 1 is
    // stretched over the full width: 6 samples give m = 5 and steps of 104 pixels, even when n is
    // 10.
    const std::int32_t m = std::min(n, static_cast<std::int32_t>(samples_.size()) - 1);
    if (m < 1) return;
    target.SetPenColour(GetColour());
    const float step = static_cast<float>(kPlotWidth) / static_cast<float>(m);
    float x = static_cast<float>(originX_);
    const std::int32_t bottom = originY_;
    auto yOf = [&](float sample) {
        // Screen y grows downwards: with bottom 300 and 2 pixels per unit, a sample of 50 lies at
        // 200. The limit of bottom - 1 keeps a zero sample one pixel above the origin's row.
        const auto y = static_cast<std::int32_t>(static_cast<float>(bottom) - sample * pixelsPerUnit);
        return y > bottom - 1 ? bottom - 1 : y;
    };
    for (std::int32_t i = 0; i < m; ++i) {
        const auto x0 = static_cast<std::int32_t>(x);
        x += step;
        const auto x1 = static_cast<std::int32_t>(x);
        target.DrawClippedLine(x0, yOf(samples_[static_cast<std::size_t>(i)]), x1,
                               yOf(samples_[static_cast<std::size_t>(i + 1)]));
    }
}

// ---- Graphs ---------------------------------------------------------------------

CKVGraph::CKVGraph(const char* title) : CKVPage(title) {
    // The axes get their position once, here, while PlaceLegends recomputes its own from the page.
    // The 267 below must equal the one in PlaceLegends, or the lines would not stand on the
    // horizontal axis.
    verticalAxis_ = Picture("eyr\\eyr_graph_vline.bmp", GetLeft(), GetTop());
    horizontalAxis_ = Picture("eyr\\eyr_graph_hline.bmp", GetLeft(), GetTop() + 267);
}

CKVGraph::~CKVGraph() = default;

// The order of the calls fixes the order of the legends and of the saved blocks. A null line is
// ignored.
void CKVGraph::AddLine(std::unique_ptr<CKVLine> line) {
    if (line == nullptr) return;
    line->Press();
    lines_.push_back(std::move(line));
}

// The graph keeps ownership. Adding further lines does not invalidate the pointer, because the
// vector holds pointers to separate objects.
CKVLine* CKVGraph::FindLine(const char* name) const {
    if (name == nullptr) return nullptr;
    for (const auto& line : lines_)
        if (strcasecmp(line->GetName(), name) == 0) return line.get();
    return nullptr;
}

// Used for the labels of the value axis; the land and naval graphs replace the number with a level
// name.
std::string CKVGraph::FormatValue(std::int32_t value) const { return std::to_string(value); }

void CKVGraph::PlaceLegends() {
    const std::int32_t left = GetLeft();
    const std::int32_t top = GetTop();
    std::int32_t x = left + 2;
    std::int32_t y = top + 295;
    for (const auto& line : lines_) {
        // The offsets in a row are 2, 88, 174, 260, 346 and 432; the next would be 518, past 500,
        // so the seventh legend starts a new row 20 pixels lower.
        if (x > left + 500) {
            x = left + 2;
            y += 20;
        }
        line->SetPosition(x, y);
        // The origin is the lower left corner of the plot. It is set together with the legend, so
        // this must run before Plot.
        line->SetOrigin(left + 5, top + 267);
        x += kLegendStep;
    }
}

int CKVGraph::HandleEvent(CKVEvent* event) {
    // The legends are tested against their positions, which may not have been set yet if an event
    // comes before the first Draw.
    PlaceLegends();
    for (const auto& line : lines_)
        if (const int answer = line->HandleEvent(event); answer != 0) return answer;
    return kEventNotTaken;
}

int CKVGraph::Draw(std::int32_t pass) {
    const std::int32_t left = GetLeft();
    const std::int32_t top = GetTop();
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    const std::int32_t currentYear = GetCurrentDate().year;
    // The scenario's start year serves only while the first line has no samples.
    std::int32_t firstYear = scenario != nullptr ? scenario->startYear : currentYear;
    // The first sample is the start's, one more comes each new year: n
    // samples reach back n - 1 years (the axis of a game that began this
    // year starts at this year, not the one before).
    if (!lines_.empty() && !lines_.front()->GetSamples().empty())
        firstYear = currentYear - (static_cast<std::int32_t>(lines_.front()->GetSamples().size()) - 1);

    // The page is drawn first so that the graph lies on top of it.
    CKVPage::Draw(pass);
    CImage* target = GetTarget();
    if (target == nullptr) return 0;
    PlaceLegends();
    float scale = 0.0f;
    // Hidden lines count as well, so switching a line off or on leaves the scale and the labels
    // unchanged.
    for (const auto& line : lines_) scale = std::max(scale, line->GetMaximum());
    scale = std::max(scale, GetMinimumScale());
    drawnScale_ = scale;
    // The last line's sample count sets the number of intervals for all lines; -1 stands for a
    // graph without lines, where nothing is plotted.
    const std::int32_t n = lines_.empty() ? -1 : static_cast<std::int32_t>(lines_.back()->GetSamples().size()) - 1;
    // This is the height the largest value reaches. An axis picture 267 high leaves 220 pixels, so
    // a scale of 110 gives 2 pixels per unit.
    const float plotHeight = static_cast<float>(verticalAxis_->GetHeight() - 47);
    // A scale of 0 (every sample 0) puts every line on the axis.
    const float pixelsPerUnit = scale > 0.0f ? plotHeight / scale : 0.0f;
    for (const auto& line : lines_) {
        // Only the plot depends on the switch. The legend is drawn either way, or a hidden line
        // could not be clicked back on.
        if (line->IsOn()) line->Plot(*target, n, pixelsPerUnit);
        line->SetTargetImage(target);
        line->Draw(pass);
    }
    // The axes come after the lines and so cover them where they meet.
    horizontalAxis_->SetTargetImage(target);
    horizontalAxis_->Draw(pass);
    verticalAxis_->SetTargetImage(target);
    verticalAxis_->Draw(pass);

    valueLabels_.clear();
    yearLabels_.clear();
    CFont* font = GetFont("10.bmp");
    const std::int32_t colour = GetInterfaceColour(kTextColour);
    for (std::int32_t i = 0; i < 5; ++i) {
        const std::int32_t k = 5 - i;
        // Labels run from the full scale at the top down to one fifth of it, cut to whole numbers:
        // a scale of 1000 gives 1000, 800, 600, 400, 200.
        const auto value = static_cast<std::int32_t>(static_cast<float>(k) * scale / 5.0f);
        const std::string label = FormatValue(value);
        // Small scales repeat after the cut: 3 gives 3, 2, 1, 1, 0, and the second 1 is left out.
        // Its row stays blank, since positions go by i, so valueLabels_ can hold fewer than five
        // entries.
        const bool repeated = std::any_of(valueLabels_.begin(), valueLabels_.end(), [&](const std::string& drawn) {
            return strcasecmp(drawn.c_str(), label.c_str()) == 0;
        });
        if (!repeated) {
            valueLabels_.push_back(label);
            if (font != nullptr) font->DrawRight(label.c_str(), left, top + 35 + 47 * i, *target, colour);
        }
        // The labels mark the start of each fifth: 1500 to 1510 gives 1500, 1502, 1504, 1506,
        // 1508. With a span above zero the current year itself gets no label. In a short game the
        // same year can appear several times.
        const auto year = static_cast<std::int32_t>(static_cast<double>(firstYear) +
                                                    static_cast<double>(currentYear - firstYear) / 5.0 * i);
        const std::string yearText = std::to_string(year);
        yearLabels_.push_back(yearText);
        if (font != nullptr) font->DrawCentred(yearText.c_str(), left + kYearLabelX[i], top + 274, *target, colour);
    }
    return 0;
}

// Lines without samples are written too, which keeps the saved order equal to the order in memory.
// The caller receives a new heap object.
CLSList* CKVGraph::WriteScript() {
    auto* block = new CLSList();
    for (const auto& line : lines_) block->Append(new CLSymbol(line->GetName(), line->WriteScript()));
    return block;
}

int CKVGraph::ReadLines(ParseContext* context, const char* unknownMessage, bool (*isKnownName)(const char*)) {
    // Lines are saved in their order: the one after the last line read is
    // tried first, so a long list of countries is not searched per line.
    std::size_t next = 0;
    for (;;) {
        const int triple = ReadTriple(context);
        if (triple == 0) {
            // The entries are finished, and this step takes the closing brace so that the caller
            // goes on behind it.
            context->lexer->NextToken();
            return 0;
        }
        if (triple == -1) return -2;
        if (triple == -2) continue;  // a key without "=" is dropped
        const bool block = context->value.type == kTokenOpenBrace;
        // The value lines_.size() stands for "not found" and starts the full search below.
        std::size_t at = next < lines_.size() && strcasecmp(lines_[next]->GetName(), context->key.text) == 0
                             ? next
                             : lines_.size();
        for (std::size_t k = 0; at == lines_.size() && k < lines_.size(); ++k)
            if (strcasecmp(lines_[k]->GetName(), context->key.text) == 0) at = k;
        CKVLine* line = at < lines_.size() ? lines_[at].get() : nullptr;
        // After a match out of order, guessing goes on from the line found; an unknown name leaves
        // the guess where it was.
        if (line != nullptr) next = at + 1;
        if (line == nullptr && isKnownName != nullptr && isKnownName(context->key.text)) {
            // A known name without a line here: read and dropped.
            if (!block) continue;
            // The scratch line parses the block like a real one, so a stray token is still logged,
            // under the name "temp", and the samples go with the object.
            CKVLine scratch(0, "temp");
            if (scratch.ReadScript(context) < 0) return -2;
            continue;
        }
        if (line == nullptr) {
            // Reading continues after the report, so one unknown name does not cost the lines that
            // follow it.
            ReportParseError(context, unknownMessage);
            if (block && SkipBlock(context) < 0) return -2;
            continue;
        }
        // A plain value such as "name = 5" holds no samples and is dropped.
        if (!block) continue;
        if (line->ReadScript(context) < 0) return -2;
    }
}

// ---- One line per major country ------------------------------------------------

CKVMajorCountryGraph::CKVMajorCountryGraph(const char* titleKey, std::int32_t page) : CKVGraph(GetText(titleKey)) {
    SetPageIndex(page);
    // Only countries that are major now get a line. AddLine is virtual but is called from a
    // constructor here, so an override in a further derived class would not be reached.
    ForEachMajorCountry([this](std::int32_t index, CKVCountry&) {
        AddLine(std::make_unique<CKVLine>(CountryPixel(index), CountryTagFromIndex(index)));
    });
}

int CKVMajorCountryGraph::ReadScript(ParseContext* context) {
    return ReadLines(context, "unknown country tag", IsCountryTag);
}

void CKVMajorCountryGraph::OnYearlySample() {
    // The lines were made in the countries' order, so the next line is
    // tried first; a search by name covers renamed and missing ones.
    const auto& lines = GetLines();
    std::size_t next = 0;
    ForEachMajorCountry([&](std::int32_t index, CKVCountry& country) {
        const char* tag = CountryTagFromIndex(index);
        std::size_t at = next < lines.size() && strcasecmp(lines[next]->GetName(), tag) == 0 ? next : lines.size();
        for (std::size_t k = 0; at == lines.size() && k < lines.size(); ++k)
            if (strcasecmp(lines[k]->GetName(), tag) == 0) at = k;
        // A country that became major after the page was made has no line and is passed over. One
        // that is no longer major is not visited, so its line stops growing.
        if (at == lines.size()) return;
        // The derived graph supplies the figure through GetCountryValue; AddSample clamps and
        // rounds it.
        lines[at]->AddSample(GetCountryValue(country));
        next = at + 1;
    });
}

// Only the name changes: the line keeps its samples and the colour it was made with. Without this,
// sampling under the new tag would not find the line.
void CKVMajorCountryGraph::RenameCountry(std::int32_t newIndex, std::int32_t oldIndex) {
    if (CKVLine* line = FindLine(CountryTagFromIndex(oldIndex))) line->SetName(CountryTagFromIndex(newIndex));
}

// Game type 2 plots the number of owned provinces in place of the points.
float CKVEYRVictoryStatusGraph::GetCountryValue(CKVCountry& country) {
    return GetGameType() == 2 ? static_cast<float>(country.ownedprovincecount) : country.vp[0];
}

float CKVEYRWealthGraph::GetCountryValue(CKVCountry& country) {
    if (country.ledger == nullptr) return 0.0f;
    const CLedger& ledger = *country.ledger;
    // Only these three expenses are deducted: an income of 500 with 100, 50 and 20 gives 330. A
    // negative result is stored as 0, because AddSample clamps it.
    return ledger.GetTotalIncome() - (ledger.thisYearExpenses[kExpenseArmyMaintenance] +
                                      ledger.thisYearExpenses[kExpenseFleetMaintenance] +
                                      ledger.thisYearExpenses[kExpenseInterest]);
}

float CKVEYRPEGraph::GetCountryValue(CKVCountry& country) {
    return GetTechnologyValue(country, static_cast<int>(TechBranch::Infra));
}

float CKVEYRTEGraph::GetCountryValue(CKVCountry& country) {
    return GetTechnologyValue(country, static_cast<int>(TechBranch::Trade));
}

// Plotted in percent: 0.05 becomes 5.
float CKVEYRInflationGraph::GetCountryValue(CKVCountry& country) { return country.GetInflation() * 100.0f; }

float CKVEYRLandGraph::GetCountryValue(CKVCountry& country) {
    return GetTechnologyValue(country, static_cast<int>(TechBranch::Land));
}

float CKVEYRNavalGraph::GetCountryValue(CKVCountry& country) {
    return GetTechnologyValue(country, static_cast<int>(TechBranch::Naval));
}

namespace {
// The names come from the local country's technology, although the axis serves every country's
// line. Without a player or technology the plain number is shown.
std::string LevelName(TechBranch branch, std::int32_t value) {
    const CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr || player->technology == nullptr) return std::to_string(value);
    return player->GetTechnology().GetBranch(branch).GetLevelName(value);
}
}  // namespace

// Draw passes values cut to whole levels, and its check for repeats then drops a level name that
// comes up twice.
std::string CKVEYRLandGraph::FormatValue(std::int32_t value) const { return LevelName(TechBranch::Land, value); }

std::string CKVEYRNavalGraph::FormatValue(std::int32_t value) const { return LevelName(TechBranch::Naval, value); }

// Each artillery piece weighs as much as 1000 men: 2 pieces, 3000 cavalry and 10000 infantry give
// 15000.
float CKVEYRArmyComparisonGraph::GetCountryValue(CKVCountry& country) {
    return static_cast<float>(country.GetTotalArtillery()) * 1000.0f + static_cast<float>(country.GetTotalCavalry()) +
           static_cast<float>(country.GetTotalInfantry());
}

// Every ship counts as one, whatever its kind.
float CKVEYRNavyComparisonGraph::GetCountryValue(CKVCountry& country) {
    return static_cast<float>(country.GetTotalTransports()) + static_cast<float>(country.GetTotalGalleys()) +
           static_cast<float>(country.GetTotalWarships());
}

float CKVEYRSizeGraph::GetCountryValue(CKVCountry& country) {
    return static_cast<float>(country.GetOwnedProvinces().GetCount());
}

// ---- The ledger's categories ----------------------------------------------------

CKVEYRIncomesGraph::CKVEYRIncomesGraph() : CKVGraph(GetText("EYRINCOMES")) {
    SetPageIndex(kPage);
    AddCategoryLines(*this, "palette_eyr_income.bmp", kIncomeCategories, GetIncomeCategoryKey);
}

// With no test for known names, each name that has no line here is reported.
int CKVEYRIncomesGraph::ReadScript(ParseContext* context) { return ReadLines(context, "Unknown line type", nullptr); }

void CKVEYRIncomesGraph::OnYearlySample() {
    const CKVPlayer* player = GetLocalPlayer();
    // Without a player or ledger no line gets a sample that year, so the lines stay equally long.
    if (player == nullptr || player->ledger == nullptr) return;
    for (std::int32_t i = 0; i < kIncomeCategories; ++i)
        if (CKVLine* line = FindLine(GetIncomeCategoryKey(i))) line->AddSample(player->ledger->thisYearIncome[i]);
}

CKVEYRExpensesGraph::CKVEYRExpensesGraph() : CKVGraph(GetText("EYREXPENSES")) {
    SetPageIndex(kPage);
    AddCategoryLines(*this, "palette_eyr_expense.bmp", kExpenseCategories, GetExpenseCategoryKey);
}

int CKVEYRExpensesGraph::ReadScript(ParseContext* context) { return ReadLines(context, "Unknown line type", nullptr); }

// Works like the incomes graph, with the expense categories and this year's expenses.
void CKVEYRExpensesGraph::OnYearlySample() {
    const CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr || player->ledger == nullptr) return;
    for (std::int32_t i = 0; i < kExpenseCategories; ++i)
        if (CKVLine* line = FindLine(GetExpenseCategoryKey(i))) line->AddSample(player->ledger->thisYearExpenses[i]);
}

// The caller owns the page. The numbers must match those the constructors pass to SetPageIndex.
std::unique_ptr<CKVPage> MakeGraphPage(std::int32_t page) {
    switch (page) {
        case 0: return std::make_unique<CKVEYRVictoryStatusGraph>();
        case 4: return std::make_unique<CKVEYRWealthGraph>();
        case 5: return std::make_unique<CKVEYRPEGraph>();
        case 6: return std::make_unique<CKVEYRTEGraph>();
        case 7: return std::make_unique<CKVEYRInflationGraph>();
        case CKVEYRIncomesGraph::kPage: return std::make_unique<CKVEYRIncomesGraph>();
        case CKVEYRExpensesGraph::kPage: return std::make_unique<CKVEYRExpensesGraph>();
        case 20: return std::make_unique<CKVEYRLandGraph>();
        case 21: return std::make_unique<CKVEYRNavalGraph>();
        case 23: return std::make_unique<CKVEYRArmyComparisonGraph>();
        case 24: return std::make_unique<CKVEYRNavyComparisonGraph>();
        case 29: return std::make_unique<CKVEYRSizeGraph>();
        default: return nullptr;
    }
}
