/*
 * Turns the eight slider positions into modifiers, localised effect text and script data. Most
 * formulas read Term(), the position minus 5, so a slider at 5 adds nothing and its two sides pull
 * in opposite directions; the trade term and the fortress line read the raw position instead. The
 * slider number indexes the keyword, name and effect tables alike, so their order must stay that
 * of the Slider enum. Read and WriteScript share the keyword table, which lets a written block be
 * read back. The text functions return static buffers that callers must not free.
 */
#include "country/policy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/defines.h"
#include "core/new_text.h"
#include "core/script_reader.h"
#include "core/text_helpers.h"
#include "country/text_lines.h"
#include "game/date_block.h"
#include "ui/console_switches.h"

namespace {

// WriteScript and Read take the index as the slider number, so a swap here alone would load values
// into the wrong slider.
constexpr std::int32_t kSliderKeys[kPolicySliderCount] = {KW_aristocracy, KW_centralization, KW_innovative,
                                                          KW_mercantilism, KW_offensive,      KW_land,
                                                          KW_quality,      KW_serfdom};
// The middle part of a name key: slider 1 with side "L" asks for "DOMNAME_CEN_L".
constexpr const char* kNameKeys[kPolicySliderCount] = {"ARI", "CEN", "INN", "MER", "OFF", "LAN", "QUA", "SER"};


// How an effect is printed: kPercent adds a percent sign, kWhole drops the fraction, kNotNegative
// raises a negative value to 0, and kFortress puts the fortress level text first and a percent
// sign last.
enum class LineKind { kPlain, kPercent, kWhole, kNotNegative, kFortress };

struct EffectLine {
    const char* key;
    LineKind kind;
    float value;
};

// A missing text answers with its key, which must outlive the call: the
// names are kept, one per slider and end.
const char* SliderName(int slider, const char* side) {
    if (slider < 0 || slider >= kPolicySliderCount) return nullptr;
    static char names[2][kPolicySliderCount][kStringSize];
    char key[kStringSize];
    FormatString(key, "DOMNAME_%s_%s", kNameKeys[slider], side);
    // A side starting with 'L' takes row 0 and anything else row 1, so both end names of a slider
    // can be held at once.
    char (&name)[kStringSize] = names[side[0] == 'L' ? 0 : 1][slider];
    CopyString(name, GetText(key));
    return name;
}

}  // namespace

// Works on a copy, so boostDate_ stays as it was. Each define loses its fraction before the
// subtraction: 120.5 and 12.5 would give 108 months. The allowed day itself already counts.
bool CKVDomesticPolicy::CanChange() const {
    if (IsConsoleSwitchOn(kSwitchFreeReform)) return true;
    GameDate allowed = boostDate_;
    AddMonthsToDate(allowed, static_cast<std::int64_t>(std::trunc(GetDefine(DEF_COUNTRY_DPCHANGE_MONTHS))) -
                                 static_cast<std::int64_t>(std::trunc(GetDefine(DEF_COUNTRY_INVEST_BOOSTMONTHS))));
    return IsDateOnOrBefore(allowed, GetCurrentDate());
}

// An invalid slider gives 0, so Term() then answers -5, a far end, and not the neutral 0.
std::int32_t CKVDomesticPolicy::Get(int slider) const {
    return slider >= 0 && slider < kPolicySliderCount ? sliders[slider] : 0;
}

// Slider 10 gives 5 * 6 / 5 = 6 and slider 0 gives -6; the division is in float, so slider 7 gives
// 2.4.
float CKVDomesticPolicy::GetCentralizationRevoltRisk() const {
    return static_cast<float>(Term(kCentralization) * 6) / 5.0f;
}

// The land slider counts here only above 5; its other half belongs to GetNavalMoraleModifier. With
// all four sliders at 10 the sum is 0.25 + 0.5 + 0.2 - 0.25 = 0.7.
float CKVDomesticPolicy::GetLandMoraleModifier() const {
    const float q = static_cast<float>(Term(kQuality)) * 0.25f / 5.0f;
    const std::int32_t l = Term(kLand);
    const float land = l > 0 ? static_cast<float>(l) * 0.5f / 5.0f : 0.0f;
    const float o = static_cast<float>(Term(kOffensive)) * 0.2f / 5.0f;
    const float s = static_cast<float>(Term(kSerfdom)) * 0.25f / 5.0f;
    return q + land + o - s;
}

// The mirror of the land part above: land 0 gives 0.5, and from 5 upwards the result is 0.
float CKVDomesticPolicy::GetNavalMoraleModifier() const {
    const std::int32_t l = Term(kLand);
    return l < 0 ? -static_cast<float>(l) * 0.5f / 5.0f : 0.0f;
}

// Reads the raw position, so the middle is not neutral: 0 gives 0.5, 5 gives 0.25 and 10 gives 0.
float CKVDomesticPolicy::GetMercantilismTradeTerm() const {
    return static_cast<float>(10 - Get(kMercantilism)) / 20.0f;
}

// The same four terms appear as the production lines (keys ending in _PRO) of
// BuildSliderEffectsText; change both together or the text will disagree with the rule. The sum
// runs from -30 to 30.
float CKVDomesticPolicy::GetProductionTerm() const {
    return static_cast<float>(Term(kLand)) * 5.0f / 5.0f + static_cast<float>(Term(kCentralization)) * 10.0f / 5.0f -
           static_cast<float>(Term(kSerfdom)) * 10.0f / 5.0f - static_cast<float>(Term(kAristocracy)) * 5.0f / 5.0f;
}

const char* CKVDomesticPolicy::BuildSliderEffectsText(int slider) const {
    static char text[8192];
    text[0] = '\0';
    if (slider < 0 || slider >= kPolicySliderCount) return text;
    const float a = static_cast<float>(Term(kAristocracy));
    const float c = static_cast<float>(Term(kCentralization));
    const float i = static_cast<float>(Term(kInnovative));
    const float m = static_cast<float>(Term(kMercantilism));
    const float o = static_cast<float>(Term(kOffensive));
    const float l = static_cast<float>(Term(kLand));
    const float q = static_cast<float>(Term(kQuality));
    const float s = static_cast<float>(Term(kSerfdom));
    using K = LineKind;
    // Positive on the low side of the land slider. The table halves a negative value, so land 0
    // shows 2 but land 10 shows -1.
    const float colonists = -2.0f * l / 5.0f;
    // Built afresh on each call because the values depend on the current sliders; one row is then
    // printed. The values are scaled for display: centralization 10 gives 100 * (-10 * 5 / 500) =
    // -10 percent. Several repeat formulas used elsewhere, such as the revolt risk and the morale
    // terms.
    const std::vector<EffectLine> lines[kPolicySliderCount] = {
        {{"DOMESTIC_A_CAV", K::kPlain, -7.0f * a / 5.0f}, {"DOMESTIC_A_WAR", K::kPlain, 2.0f * a},
         {"DOMESTIC_DIP", K::kPlain, 2.0f * a / 5.0f}, {"DOMESTIC_A_TE", K::kPercent, -5.0f * a / 5.0f},
         {"DOMESTIC_S_PRO", K::kPercent, -5.0f * a / 5.0f}},
        {{"DOMESTIC_C_REB", K::kPlain, 6.0f * c / 5.0f}, {"DOMESTIC_C_WAR", K::kPlain, 2.0f * c / 5.0f},
         {"DOMESTIC_C_TECH", K::kPercent, 100.0f * (-10.0f * c / 500.0f)},
         {"DOMESTIC_C_PRO", K::kPercent, 10.0f * c / 5.0f}},
        {{"DOMESTIC_I_STAB", K::kPercent, 100.0f * (25.0f * i / 500.0f)},
         {"DOMESTIC_I_WAR", K::kPlain, 2.0f * i / 5.0f},
         {"DOMESTIC_I_TECH", K::kPercent, 100.0f * (-15.0f * i / 500.0f)},
         {"DOMESTIC_I_MISS", K::kPlain, -2.0f * i / 5.0f}, {"DOMESTIC_I_COL", K::kPlain, -2.0f * i / 5.0f}},
        {{"DOMESTIC_M_COL", K::kPlain, -1.0f * m / 5.0f}, {"DOMESTIC_M_MER", K::kPlain, -2.0f * m / 5.0f},
         {"DOMESTIC_M_REF", K::kNotNegative, 10.0f * m / 5.0f},
         {"DOMESTIC_M_COS", K::kPercent, 100.0f * (-50.0f * m / 500.0f)}},
        {{"DOMESTIC_O_ART", K::kPlain, 10.0f * o / 5.0f}, {"DOMESTIC_O_SHO", K::kWhole, 1.25f * o / 5.0f},
         {"DOMESTIC_O_SIE", K::kWhole, -1.25f * o / 5.0f}, {"DOMESTIC_O_MOR", K::kPlain, 0.2f * o / 5.0f},
         {"DOMESTIC_O_FORT", K::kFortress, 5.0f * static_cast<float>(Get(kOffensive))}},
        {{"DOMESTIC_L_INF", K::kPlain, -3.0f * l / 5.0f}, {"DOMESTIC_L_CAV", K::kPlain, -l},
         {"DOMESTIC_L_WAR", K::kPlain, 10.0f * l / 5.0f}, {"DOMESTIC_L_GAL", K::kPlain, 3.0f * l / 5.0f},
         {"DOMESTIC_L_TRA", K::kPlain, 5.0f * l / 5.0f}, {"DOMESTIC_L_LAN", K::kNotNegative, 0.5f * l / 5.0f},
         {"DOMESTIC_L_NAV", K::kNotNegative, -0.5f * l / 5.0f},
         {"DOMESTIC_L_COL", K::kPlain, colonists < 0.0f ? colonists / 2.0f : colonists},
         {"DOMESTIC_A_TE", K::kPercent, -5.0f * l / 5.0f}, {"DOMESTIC_L_ADJ", K::kPercent, 2.0f * l},
         {"DOMESTIC_S_PRO", K::kPercent, 5.0f * l / 5.0f}, {"DOMESTIC_Q_MAN", K::kPercent, 25.0f * l / 5.0f}},
        {{"DOMESTIC_Q_INF", K::kPlain, 2.0f * q / 5.0f}, {"DOMESTIC_Q_CAV", K::kPlain, 2.0f * q / 5.0f},
         {"DOMESTIC_Q_LAN", K::kPlain, 0.25f * q / 5.0f}, {"DOMESTIC_Q_FIR", K::kWhole, 1.25f * q / 5.0f},
         {"DOMESTIC_Q_MAN", K::kPercent, -25.0f * q / 5.0f}},
        {{"DOMESTIC_S_INF", K::kPlain, -2.0f * s / 5.0f}, {"DOMESTIC_S_PRO", K::kPercent, -10.0f * s / 5.0f},
         {"DOMESTIC_S_STA", K::kPercent, 100.0f * (-50.0f * s / 500.0f)},
         {"DOMESTIC_S_LAN", K::kPlain, -0.25f * s / 5.0f}},
    };
    std::size_t length = 0;
    for (const EffectLine& line : lines[slider]) {
        float value = line.value;
        if (line.kind == K::kNotNegative && value < 0.0f) value = 0.0f;
        // Four is the most a line needs: a fortress line has its level text, the sign, the number
        // and the percent sign.
        LineArgument args[4];
        int count = 0;
        if (line.kind == K::kFortress) args[count++] = {LineArgument::kText, GetText("EYRTSFORTLEVEL")};
        // The plus sign is chosen after truncation, so 0.75 becomes 0 and gets no plus.
        if (line.kind == K::kWhole) {
            const auto whole = static_cast<std::int32_t>(value);
            args[count++] = {LineArgument::kText, whole > 0 ? "+" : ""};
            args[count++] = {LineArgument::kWhole, "", whole};
        } else {
            args[count++] = {LineArgument::kText, value > 0.0f ? "+" : ""};
            args[count++] = {LineArgument::kDecimal, "", 0, static_cast<double>(value)};
        }
        if (line.kind == K::kPercent || line.kind == K::kFortress) args[count++] = {LineArgument::kText, "\\%"};
        char formatted[256];
        FillLine(formatted, sizeof formatted, GetText(line.key), args, count);
        // One line each.
        for (const char* p = formatted; *p != '\0' && length + 2 < sizeof text; ++p) text[length++] = *p;
        // The copy loop stops at length 8190 at the latest, which leaves room for this newline and
        // the terminator. Once the buffer is full, further text is dropped.
        if (length + 1 < sizeof text) text[length++] = '\n';
        text[length] = '\0';
    }
    return text;
}

CLSList* CKVDomesticPolicy::WriteScript() {
    auto* list = new CLSList();
    list->Append(WriteBoostDate());
    for (int i = 0; i < kPolicySliderCount; ++i) list->Append(new CLSymbol(new CLInteger(sliders[i]), kSliderKeys[i]));
    return list;
}

// The lambda answers 1 for a handled key and a negative number for a failure.
int CKVDomesticPolicy::Read(ParseContext* context) {
    return ReadBlockTriples(context, [&]() {
        const std::int32_t key = context->key.type;
        if (key == KW_date) {
            // A date that is not a block is reported but counts as handled, leaving boostDate_
            // unchanged.
            if (context->value.type != kTokenOpenBrace) {
                ReportParseError(context, "No left curly");
                return 1;
            }
            const int result = ReadDate(context, boostDate_);
            // Failures pass through; any other result, 0 included, becomes the 1 of a handled key.
            return result < 0 ? result : 1;
        }
        for (int i = 0; i < kPolicySliderCount; ++i) {
            if (key != kSliderKeys[i]) continue;
            // Clamping keeps Term() within -5..5, the range the formulas are scaled for: 12 loads
            // as 10. A repeated key overwrites the earlier value.
            sliders[i] = std::clamp(ScriptTextToInt(context->value.text), 0, 10);
            return 1;
        }
        ReportParseError(context, "unknown lhs in policy");
        return -2;
    });
}

int PolicySliderFromKeyword(std::int32_t keyword) {
    for (int i = 0; i < kPolicySliderCount; ++i)
        if (keyword == kSliderKeys[i]) return i;
    return CKVDomesticPolicy::kLand;
}

const char* GetPolicyLeftName(int slider) { return SliderName(slider, "L"); }
const char* GetPolicyRightName(int slider) { return SliderName(slider, "R"); }

// One buffer serves all numbers, so a second call overwrites the first description.
const char* GetPolicyDescription(std::int32_t number) {
    // Kept past the call (a missing text answers with its key).
    static char description[kStringSize];
    char key[kStringSize];
    FormatString(key, "POLICYDESC_%d", number);
    CopyString(description, GetText(key));
    return description;
}
