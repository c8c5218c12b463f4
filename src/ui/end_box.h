// The end-of-game box. Stand-in until the interface's windows are built: it
// keeps the country and kind it was opened for and whether its texts were
// set and it was built; the newest one is the one shown.
#pragma once

#include <cstdint>

#include "core/current_object.h"

class CEndBox : public CurrentObject<CEndBox> {
public:
    CEndBox(std::int32_t country, std::int32_t kind) : country_(country), kind_(kind) {}
    virtual ~CEndBox() = default;

    void SetTexts() { textsSet_ = true; }
    void Build() { built_ = true; }

    std::int32_t GetCountry() const { return country_; }
    std::int32_t GetKind() const { return kind_; }
    bool HasTexts() const { return textsSet_; }
    bool IsBuilt() const { return built_; }

    // Opens a box (the stand-in keeps one, the newest).
    static CEndBox& Open(std::int32_t country, std::int32_t kind);
    static void CloseAll();

private:
    std::int32_t country_;
    std::int32_t kind_;
    bool textsSet_ = false;
    bool built_ = false;
};
