// Text is drawn every frame in many windows. Measured with the sample
// world's 14-point font on a 16-bit back buffer in memory:
//
//   BM_WrappedParagraph   a 1,000-character paragraph wrapped at words into
//                         a 380-pixel column (as the list boxes wrap it)
//                         and drawn line by line with a shadow
//   BM_CountLines         only the wrapping count of the same paragraph
//   BM_MeasureLine        the width of one 60-character line
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fonts_setup.h"
#include "platform/files.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "shell/shell_settings.h"
#include "shell/sprite.h"

namespace {

constexpr int kParagraphLength = 1000;
constexpr int kColumnWidth = 380;

// A paragraph of words of 2 to 11 letters, with commas, a colour escape
// and a number now and then; exactly 1,000 characters.
std::string Paragraph() {
    static const char* const kWords[] = {
        "the", "harvest", "of", "Sorel", "brought", "1,250", "ducats", "to", "our",
        "treasury,", "while", "merchants", "from", "the", "northern", "coast", "asked",
        "for", ("\xA7" "070new\xA7W"), "trading", "rights", "in", "exchange", "for", "peace."};
    std::string text;
    for (std::size_t i = 0; text.size() < kParagraphLength; ++i) {
        text += kWords[i % std::size(kWords)];
        text += ' ';
    }
    text.resize(kParagraphLength);
    return text;
}

// Cuts the text into lines no wider than the width at its spaces, adding
// up the words' widths.
std::vector<std::string> WrapLines(const CFont& font, const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line;
    int lineWidth = 0;
    const int space = font.GetCharWidth(' ');
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        const int wordWidth = font.MeasureText(word.c_str());
        if (!line.empty() && lineWidth + space + wordWidth > width) {
            lines.push_back(line);
            line.clear();
        }
        if (line.empty()) {
            line = word;
            lineWidth = wordWidth;
        } else {
            line += ' ';
            line += word;
            lineWidth += space + wordWidth;
        }
        start = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

struct FontBenchSetup {
    FontBenchSetup() {
        back = std::make_unique<CImage>(16, 800, 600, kBlitSystemSurface);
        back->FillColour(0x2104);
    }
    // The 14-point font, or null (and the benchmark skipped) when the
    // sample world has none.
    CFont* Font(benchmark::State& state) const {
        CFont* font = fonts.loaded ? GetGameFont(GameFont::k14) : nullptr;
        if (font == nullptr) state.SkipWithError("the sample world's fonts are missing");
        return font;
    }

    FontsSetup fonts;
    std::unique_ptr<CImage> back;
};

void BM_WrappedParagraph(benchmark::State& state) {
    FontBenchSetup setup;
    CFont* font = setup.Font(state);
    if (font == nullptr) return;
    const std::string text = Paragraph();
    const int colour = PixelFromRGB(248, 206, 38);
    std::size_t lineCount = 0;
    for (auto _ : state) {
        const std::vector<std::string> lines = WrapLines(*font, text, kColumnWidth);
        int y = 40;
        for (const std::string& line : lines) {
            font->DrawLeftShadowed(line.c_str(), 200, y, *setup.back, colour);
            y += font->GetLineHeight();
        }
        lineCount = lines.size();
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = static_cast<double>(lineCount);
    state.SetItemsProcessed(state.iterations() * kParagraphLength);
}
BENCHMARK(BM_WrappedParagraph);

void BM_CountLines(benchmark::State& state) {
    FontBenchSetup setup;
    CFont* font = setup.Font(state);
    if (font == nullptr) return;
    const std::string text = Paragraph();
    for (auto _ : state) benchmark::DoNotOptimize(font->CountLines(text.c_str(), kColumnWidth));
    state.SetItemsProcessed(state.iterations() * kParagraphLength);
}
BENCHMARK(BM_CountLines);

void BM_MeasureLine(benchmark::State& state) {
    FontBenchSetup setup;
    CFont* font = setup.Font(state);
    if (font == nullptr) return;
    const std::string text = Paragraph().substr(0, 60);
    for (auto _ : state) benchmark::DoNotOptimize(font->MeasureText(text.c_str()));
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_MeasureLine);

}  // namespace
