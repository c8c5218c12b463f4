// The rows of the diplomacy panel's two lists: one country's relation
// (relation view) and the lines of the treaty summary (alliance view), with
// the builders that turn a country's diplomatic state into summary lines.
//
// A summary line is word-wrapped to the list's width; each wrapped line is a
// row of its own and only the first carries the small picture (the strip)
// that says what kind of treaty it is. Royal marriages, military alliances
// and vassalage answer a roll-over on their picture with the date the treaty
// runs out or began.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/kvid.h"
#include "core/list.h"
#include "ui/widgets/list_box.h"

class CFont;
class CKVAlliance;
class CKVCountry;
class CKVPlayer;
class CSprite;

// The colour key of a relation value (-200..+200, whole).
const char* RelationColourKey(std::int32_t value);

// One relation row: the value right-aligned at x + 52, the name at x + 78.
class CKVIWRelationEntry : public CNewListBoxEntry {
public:
    CKVIWRelationEntry(const char* name, std::int32_t value, bool selectableNation);

    int Draw(std::int32_t pass) override;
    std::int32_t GetHeight() override;
    std::int32_t GetWidth() override { return 158; }
    const char* GetText() override { return name_; }

    std::int32_t GetValue() const { return value_; }
    bool IsSelectableNation() const { return selectable_ != 0; }

private:
    char name_[256] = {};
    std::int32_t value_ = 0;
    std::uint8_t selectable_ = 0;
    CFont* font_ = nullptr;
};

// One row of the treaty summary.
class CKVAllianceEntry : public CNewListBoxEntry {
public:
    // Strip frames.
    enum Frame : std::int32_t {
        kContinued = 0,
        kMarriage = 1,
        kMilitary = 2,
        kVassal = 3,
        kTemporaryCB = 4,
        kPermanentCB = 5,
        kTruce = 6,
        kWar = 7,
        kTradeRefused = 8,
        kGuarantee = 9,
        kWarnedBy = 10,
        kTradeAgreement = 11,
        kAccess = 12,
    };
    static constexpr std::int32_t kStripFrames = 13;
    static constexpr std::int32_t kWrapWidth = 135;
    static constexpr std::size_t kRollOverSize = 256;

    // Wraps the text, appends its first line as this entry to the box and
    // every further line as an entry of its own (frame 0, no alliance).
    // Royal marriages, military alliances and vassalage given with their
    // alliance get their roll-over texts. Returns the first entry (owned
    // by the box).
    static CKVAllianceEntry* Add(CFont* font, const char* text, std::int32_t frame, CNewListBox* box,
                                 const CKVAlliance* alliance);
    ~CKVAllianceEntry() override;

    int Draw(std::int32_t pass) override;
    std::int32_t GetHeight() override;
    std::int32_t GetWidth() override { return 154; }
    const char* GetText() override { return lines_.empty() ? "" : lines_.front().get(); }

    std::int32_t GetFrame() const { return frame_; }
    // The roll-over text, null without one.
    const char* GetRollOverText() const { return rollOver_.get(); }
    // The strip picture at the entry's place covers the point.
    bool StripContains(std::int32_t px, std::int32_t py) const;

    // The text split into lines of at most kWrapWidth pixels in the font.
    static std::vector<std::unique_ptr<char[]>> WrapText(CFont* font, const char* text);

private:
    CKVAllianceEntry(CFont* font, std::int32_t frame, CNewListBox* box);
    CSprite& Strip() const;

    std::vector<std::unique_ptr<char[]>> lines_;
    CFont* font_ = nullptr;
    mutable std::unique_ptr<CSprite> strip_;
    std::int32_t frame_ = 0;
    std::unique_ptr<char[]> rollOver_;
};

// The treaty summary's list box: 158 by 139 in the colour `info`.
class CAllianceMenu : public CNewListBox {
public:
    explicit CAllianceMenu(CKVPlayer* owner);
    // The roll-over text of the summary line whose picture is under the
    // point, or null.
    const char* RollOver(std::int32_t px, std::int32_t py);
    CKVPlayer* GetOwner() const { return owner_; }

private:
    CKVPlayer* owner_ = nullptr;
};

// Appends the countries' names to the text (cut at size): "A, B" and the
// text of "DIAND" before the last; the skipped index is left out.
void FormatCountryNames(const std::vector<std::int32_t>& countries, char* buffer, std::size_t size,
                        std::int32_t skipped);
void FormatCountryNames(const CList<std::int32_t>& countries, char* buffer, std::size_t size, std::int32_t skipped);

// The summary line of one alliance for the country, when it is a member:
// a royal marriage, vassalage, military alliance or war side (with the
// other side's members as the enemies).
void AppendAllianceSummary(const CKVCountry& country, const CKVAlliance& alliance, CNewListBox* box,
                           const CList<std::int32_t>* opposing);
// Truce, wars, alliances and military access of the country.
void AddTreatyEntries(CNewListBox* box, const CKVCountry& country);
// Guarantees both ways, warnings, permanent and temporary casus belli.
void AddGuaranteeAndCasusBelliEntries(CNewListBox* box, const CKVCountry& country);
// Trade agreements and refusals both ways.
void AddTradeEntries(CNewListBox* box, const CKVCountry& country);

// The alliance of the identity in the global alliance list, null when it is
// gone.
CKVAlliance* FindListedAlliance(const CKVID& id);

// Appends an entry to the box, drawing into the box's picture.
void AppendListEntry(CNewListBox* box, CNewListBoxEntry* entry);
