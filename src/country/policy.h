// A country's domestic policy: eight sliders from 0 to 10 with 5 the
// neutral middle, and the waiting period before the next change.
#pragma once

#include <cstdint>

#include "core/script_value.h"
#include "country/boostable.h"

class ParseContext;

inline constexpr int kPolicySliderCount = 8;

class CKVDomesticPolicy : public CBoostable, public CLScripter {
public:
    enum Slider : int {
        kAristocracy, kCentralization, kInnovative, kMercantilism, kOffensive, kLand, kQuality, kSerfdom
    };

    // True while the console's free-reform switch is on; otherwise once the
    // change months (less the boost months already in the date) have
    // passed since the date.
    bool CanChange() const;
    // A slider, 0 outside 0..7.
    std::int32_t Get(int slider) const;
    // (slider - 5), the term most rules read.
    std::int32_t Term(int slider) const { return Get(slider) - 5; }

    float GetCentralizationRevoltRisk() const;
    float GetLandMoraleModifier() const;
    float GetNavalMoraleModifier() const;
    float GetMercantilismTradeTerm() const;
    float GetProductionTerm() const;
    // The effects of a slider, one localised line each (a shared buffer
    // that the next call overwrites); empty outside 0..7.
    const char* BuildSliderEffectsText(int slider) const;

    // "date", then the eight sliders.
    CLSList* WriteScript() override;
    // The block whose "{" was just read; values clamped to 0..10. 0 after
    // the "}", -2 at an unknown key ("unknown lhs in policy"), -1 at the
    // end of the file.
    int Read(ParseContext* context);

    std::int32_t sliders[kPolicySliderCount] = {};
};

// The slider of a keyword: the seven names, every other keyword 5 (land).
int PolicySliderFromKeyword(std::int32_t keyword);
// The localised names of a slider's ends; null outside 0..7.
const char* GetPolicyLeftName(int slider);
const char* GetPolicyRightName(int slider);
// The localised text of "POLICYDESC_<number>".
const char* GetPolicyDescription(std::int32_t number);
