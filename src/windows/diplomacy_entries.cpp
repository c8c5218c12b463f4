/*
 * Turns the diplomatic state of a country into rows of a list box and draws those rows. The
 * builders gather country indexes from the war list, the alliance list and the relation records,
 * join the names into bounded buffers and pass the text to CKVAllianceEntry::Add, which wraps it
 * into one row per line. Rows take their drawing target from the box when they are appended, and
 * the first row of a text may carry a roll-over that answers over its picture. Builders append and
 * do not clear the box, so the order of the calls is the order on screen.
 */
#include "windows/diplomacy_entries.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/defines.h"
#include "core/game_date.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "game/diplomatic_lists.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/shell_text.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/player_texts.h"
#include "windows/panel_pictures.h"

namespace {

// These sizes include the terminating zero. Text that is too long is cut without notice, so a new
// builder with many names should take one of the larger two.
constexpr std::size_t kLineSize = 1024;
constexpr std::size_t kListSize = 4096;
constexpr std::size_t kWideListSize = 8192;

std::int32_t DiplomacyEntriesColour(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }

// Appends the text, cut at the buffer.
void DiplomacyEntriesAppend(char* buffer, std::size_t size, const char* text) {
    if (size == 0 || text == nullptr) return;
    // The buffer must already hold a terminated string, since the end of its text is where the new
    // text goes. With a size of 1024 and 1000 characters used, 1024 - 1 - 1000 = 23 more fit, and
    // the last byte is kept for the zero.
    const std::size_t used = std::strlen(buffer);
    if (used + 1 >= size) return;
    const std::size_t room = size - 1 - used;
    const std::size_t length = std::min(room, std::strlen(text));
    std::memcpy(buffer + used, text, length);
    buffer[used + length] = '\0';
}

// Index 0 and indexes out of range give null, and so do eliminated countries. Builders can
// therefore walk the whole index range and skip on null.
CKVCountry* DiplomacyEntriesExisting(std::int32_t index) {
    CKVCountry* country = index > 0 && index < kCountryIndexCount ? GetCountryByIndex(index) : nullptr;
    return country != nullptr && country->eliminated == 0 ? country : nullptr;
}

// Points into the country's own diplomacy data, so the record is what this country holds about the
// other. Swapping the two arguments asks the opposite direction.
const CKVDipRelation* DiplomacyEntriesRecordOf(const CKVCountry& country, std::int32_t other) {
    const CKVDiplomacy* diplomacy = country.GetDiplomacy();
    if (diplomacy == nullptr || other < 0 || other >= kRelationRecordCount) return nullptr;
    return &diplomacy->relationrecords[other];
}

// Joins names by counting down those still to come. For three names, n is 3 after the first and
// gives a comma, 2 after the second and gives the DIAND text, and 1 after the last and gives
// nothing.
template <typename List>
void FormatNames(const List& countries, char* buffer, std::size_t size, std::int32_t skipped) {
    std::int32_t n = 0;
    // The skipped country may or may not be in the list. It lowers the count only when it is
    // found, otherwise the separators would be one name out. The list is expected to hold it no
    // more than once.
    bool skippedMember = false;
    for (std::int32_t index : countries) {
        ++n;
        if (index == skipped) skippedMember = true;
    }
    if (skippedMember) --n;
    for (std::int32_t index : countries) {
        if (index == skipped) continue;
        DiplomacyEntriesAppend(buffer, size, GetCountryDisplayName(index));
        if (n > 2) {
            DiplomacyEntriesAppend(buffer, size, ", ");
        } else if (n == 2) {
            DiplomacyEntriesAppend(buffer, size, GetText("DIAND"));
        }
        --n;
    }
}

// A summary line of the key's text followed by the countries' names, when
// there is at least one.
void AddNamesLine(CNewListBox* box, const char* key, const std::vector<std::int32_t>& countries,
                  std::int32_t skipped, std::int32_t frame, std::size_t size) {
    // Without this test the heading would stand in the box with no names after it.
    if (countries.empty()) return;
    // The string serves as a zero-filled character buffer. It is later passed on through c_str(),
    // so wrapping stops at the end of the text and not at the full size.
    std::string text(size, '\0');
    DiplomacyEntriesAppend(text.data(), size, GetText(key));
    FormatNames(countries, text.data(), size, skipped);
    CKVAllianceEntry::Add(GetFont("14.bmp"), text.c_str(), frame, box, nullptr);
}

}  // namespace

// Tests run from the highest band down, so each needs just its lower bound. The bands are not
// mirrored around zero: neutral reaches from -73 to 74, so 75 is good while -74 is already bad.
// The ends begin at 175 and -174.
const char* RelationColourKey(std::int32_t value) {
    if (value > 174) return "iw_rel_max";
    if (value >= 125) return "iw_rel_very_good";
    if (value >= 75) return "iw_rel_good";
    if (value >= -73) return "iw_rel_neutral";
    if (value >= -123) return "iw_rel_bad";
    if (value >= -173) return "iw_rel_very_bad";
    return "iw_rel_min";
}

// Searches the list by identity and returns the listed object itself, not a copy. An identity that
// is no longer listed gives null, just as the null identity does.
CKVAlliance* FindListedAlliance(const CKVID& id) {
    if (id == kNullID) return nullptr;
    for (auto* node = GetAllianceList().GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && node->item->GetIdentity() == id) return node->item;
    return nullptr;
}

void AppendListEntry(CNewListBox* box, CNewListBoxEntry* entry) {
    if (box == nullptr || entry == nullptr) return;
    // Both Draw methods here do nothing without a target, so a row has to pass through this
    // function or be given its target in another way.
    entry->target = box->target;
    box->AddTail(entry);
}

// ---- Relation rows ------------------------------------------------------------

CKVIWRelationEntry::CKVIWRelationEntry(const char* name, std::int32_t value, bool selectableNation)
    : value_(value), selectable_(selectableNation ? 1 : 0), font_(GetFont("14.bmp")) {
    // The name is copied and cut to the field, so the caller's string need not outlive the row.
    CopyBounded(name_, sizeof name_, name);
}

std::int32_t CKVIWRelationEntry::GetHeight() { return font_ != nullptr ? font_->GetLineHeight() : 0; }

int CKVIWRelationEntry::Draw(std::int32_t /*pass*/) {
    if (font_ == nullptr || target == nullptr) return 0;
    char number[32];
    // A plus is added for values above zero: 25 shows as "+25", 0 as "0" and -10 as "-10".
    FormatIntoString(number, sizeof number, value_ > 0 ? "+%d" : "%d", static_cast<int>(value_));
    // The number ends at x + 52 and the name starts at x + 78, so the columns line up however many
    // digits there are.
    font_->DrawRightShadowed(number, x + 52, y, *target, DiplomacyEntriesColour(RelationColourKey(value_)));
    font_->DrawLeftShadowed(name_, x + 78, y, *target, DiplomacyEntriesColour(selectable_ != 0 ? "standard" : "info"));
    return 0;
}

// ---- Summary lines ----------------------------------------------------------------

// The entry keeps nothing of its list box.
CKVAllianceEntry::CKVAllianceEntry(CFont* font, std::int32_t frame, CNewListBox* /*box*/)
    : font_(font), frame_(frame >= 0 && frame < kStripFrames ? frame : 0) {}

CSprite& CKVAllianceEntry::Strip() const {
    // Made when first drawn or asked: a list is often rebuilt unseen.
    if (strip_ == nullptr) {
        strip_ = std::make_unique<CSprite>(GetInterfaceImagePath("alliance_strip.bmp").c_str());
        strip_->SetFrameCount(kStripFrames);
        // The constructor has already replaced a frame outside the strip with 0, so the index is
        // in range here.
        strip_->SetFrame(frame_);
    }
    return *strip_;
}

// Defined where CSprite is a complete type, which the unique_ptr needs in order to delete the
// strip.
CKVAllianceEntry::~CKVAllianceEntry() = default;

// Fills lines greedily. Characters collect in a word until a space, a break or the end, and then
// the word is either added to the current line or starts a new one. Null text is treated as empty
// and gives no lines.
std::vector<std::unique_ptr<char[]>> CKVAllianceEntry::WrapText(CFont* font, const char* text) {
    std::vector<std::unique_ptr<char[]>> lines;
    auto store = [&lines](const std::string& line) {
        auto copy = std::make_unique<char[]>(line.size() + 1);
        std::memcpy(copy.get(), line.c_str(), line.size() + 1);
        lines.push_back(std::move(copy));
    };
    // Without a font every width is 0, so text is split at line breaks alone.
    auto width = [font](const std::string& s) { return font != nullptr ? font->MeasureText(s.c_str()) : 0; };
    std::string line;
    std::string word;
    const char* at = text != nullptr ? text : "";
    // The loop has no end condition because the terminating zero must go through the body too: it
    // places the last word before the break below ends the loop.
    for (;; ++at) {
        const char c = *at;
        if (c != ' ' && c != '\n' && c != '\r' && c != '\0') {
            word.push_back(c);
            continue;
        }
        if (c == ' ' || c == '\0') {
            // The space after a word is measured with it. If the limit were 100, a line of 80 plus
            // a word of 19 and a space of 2 makes 101, so the word moves down although it would
            // fit by itself.
            const std::string piece = c == ' ' ? word + " " : word;
            if (width(line + piece) < kWrapWidth + 1) {
                line += piece;
            } else {
                if (!line.empty()) store(line);
                // A word wider than the limit is not split; it takes a line of its own and runs
                // over.
                line = piece;
            }
        } else {
            // A line break: the word ends the line when it fits, else it
            // starts the next line, which goes on collecting words.
            if (width(line + word) <= kWrapWidth) {
                line += word;
                // Stored even when empty, so two breaks in a row keep a blank row between
                // paragraphs.
                store(line);
                line.clear();
            } else {
                if (!line.empty()) store(line);
                line = word;
            }
        }
        word.clear();
        if (c == '\0') break;
    }
    // An empty remainder is dropped, so a break at the very end adds no blank row.
    if (!line.empty()) store(line);
    return lines;
}

// Returns the first row; the continuation rows can be reached through the box alone. Empty text
// still adds a row, with no lines and a height of 0. Without a box nothing is created.
CKVAllianceEntry* CKVAllianceEntry::Add(CFont* font, const char* text, std::int32_t frame, CNewListBox* box,
                                        const CKVAlliance* alliance) {
    if (box == nullptr) return nullptr;
    auto* entry = new CKVAllianceEntry(font, frame, box);
    entry->lines_ = WrapText(font, text);
    AppendListEntry(box, entry);
    // Every line after the first is a row of its own without a picture.
    for (std::size_t i = 1; i < entry->lines_.size(); ++i) {
        // The text is moved, not copied. Three lines become three rows in succession: the first
        // keeps its line and picture, the other two have one line each under the kContinued frame.
        auto* continued = new CKVAllianceEntry(font, kContinued, box);
        continued->lines_.push_back(std::move(entry->lines_[i]));
        AppendListEntry(box, continued);
    }
    // The moved lines have left null pointers behind. Dropping them keeps the height at one line
    // and keeps Draw from handing null to the font.
    if (entry->lines_.size() > 1) entry->lines_.resize(1);

    // War rows are passed their alliance as well but get no roll-over, because their frame is not
    // among these three. The roll-over belongs to the first row, not to its continuations.
    if (alliance != nullptr && (frame == kMarriage || frame == kMilitary || frame == kVassal)) {
        entry->rollOver_ = std::make_unique<char[]>(kRollOverSize);
        if (frame == kVassal) {
            // The span goes in as today's date and comes back as the time since the start date.
            GameDate span = GetCurrentDate();
            DateDifference(alliance->startdate, span);
            // Whole years, rounded down: 3 years and 7 months give 7 + 36 = 43 months, and 43 / 12
            // = 3. The sum is widened to 64 bits before the multiplication.
            const std::int64_t years = (std::int64_t{span.month} + 12 * std::int64_t{span.year}) / 12;
            FormatArgsTemplate(entry->rollOver_.get(), kRollOverSize, ::GetText("ALL_VASSAL"),
                               {MonthName(alliance->startdate.month), alliance->startdate.year,
                                static_cast<long long>(years)});
        } else {
            FormatArgsTemplate(entry->rollOver_.get(), kRollOverSize, ::GetText("ALL_EXPIRE"),
                               {MonthName(alliance->expirydate.month), alliance->expirydate.year});
        }
    }
    return entry;
}

std::int32_t CKVAllianceEntry::GetHeight() {
    const std::int32_t line = font_ != nullptr ? font_->GetLineHeight() : 0;
    return static_cast<std::int32_t>(lines_.size()) * line;
}

// Relies on the position last given to the row, so it must be set before asking. The right and
// lower edges lie outside. The strip is made here if the row has not been drawn yet, and a strip
// without an image is not hit.
bool CKVAllianceEntry::StripContains(std::int32_t px, std::int32_t py) const {
    const CSprite& strip = Strip();
    if (strip.GetImage() == nullptr) return false;
    return px >= x && px < x + strip.GetWidth() && py >= y && py < y + strip.GetHeight();
}

int CKVAllianceEntry::Draw(std::int32_t pass) {
    if (target == nullptr) return 0;
    CSprite& strip = Strip();
    // The target and position are handed over at each draw because the strip is kept between draws
    // while the row can move.
    strip.SetTargetImage(target);
    strip.SetPosition(x, y);
    strip.Draw(pass);
    if (font_ == nullptr) return 0;
    std::int32_t row = y;
    for (const auto& line : lines_) {
        // The text starts 18 pixels to the right of the row's edge, which is where the picture is
        // drawn.
        font_->DrawLeftShadowed(line.get(), x + 18, row, *target, DiplomacyEntriesColour("info"));
        row += font_->GetLineHeight();
    }
    return 0;
}

// ---- The summary list ---------------------------------------------------------------

CAllianceMenu::CAllianceMenu(CKVPlayer* owner) : CNewListBox(158, 139, 0), owner_(owner) {
    colour = DiplomacyEntriesColour("info");
}

// Walks the rows from the first one in view, or from the head if none is set, until the box height
// is used up. The answer comes from the row under the point, and just when the point is on its
// picture; over the text the result is null.
const char* CAllianceMenu::RollOver(std::int32_t px, std::int32_t py) {
    std::int32_t running = 0;
    for (Node* node = first != nullptr ? first : GetHead(); node != nullptr && running < height; node = node->next) {
        CNewListBoxEntry* entry = node->item;
        // The row is placed before it is tested, since a hit depends on its position. With rows 14
        // high, the offsets run 0, 14, 28, plus rowOffset.
        entry->SetPosition(x, y + running + rowOffset);
        running += entry->GetHeight();
        if (!entry->HitTest(px, py)) continue;
        // Rows of another kind have no strip to ask, so a hit on one of them ends the search with
        // null.
        auto* line = dynamic_cast<CKVAllianceEntry*>(entry);
        if (line == nullptr || !line->StripContains(px, py)) return nullptr;
        return line->GetRollOverText();
    }
    return nullptr;
}

// ---- Builders -----------------------------------------------------------------------

void FormatCountryNames(const std::vector<std::int32_t>& countries, char* buffer, std::size_t size,
                        std::int32_t skipped) {
    // The names are added after the text already in the buffer, so a caller can write a heading
    // first but must pass a terminated string.
    FormatNames(countries, buffer, size, skipped);
}

void FormatCountryNames(const CList<std::int32_t>& countries, char* buffer, std::size_t size, std::int32_t skipped) {
    // The linked list is copied in order into a vector, because the shared template walks its list
    // twice with a range for.
    std::vector<std::int32_t> list;
    for (auto* node = countries.GetHead(); node != nullptr; node = node->next) list.push_back(node->item);
    FormatNames(list, buffer, size, skipped);
}

// Adds one line about the alliance as the given country sees it, or nothing when the country is
// not a member. Callers can therefore offer every alliance and both sides of a war without
// checking first. The opposing members matter for a war side alone.
void AppendAllianceSummary(const CKVCountry& country, const CKVAlliance& alliance, CNewListBox* box,
                           const CList<std::int32_t>* opposing) {
    if (!alliance.IsValid()) return;
    const std::int32_t self = country.GetIndex();
    const std::int32_t count = alliance.members.GetCount();
    if (!alliance.members.Contains(self)) return;
    // A single member is worth a line in a war, where a country may stand alone, but not in a
    // treaty.
    if (!alliance.IsWarSide() && count <= 1) return;

    // Zeroed because the military and war cases append to it piece by piece.
    char text[kLineSize] = {};
    // Ends as the last member other than the country itself. Marriage and vassalization name just
    // this one partner, while the other cases list all members.
    std::int32_t other = 0;
    for (auto* node = alliance.members.GetHead(); node != nullptr; node = node->next)
        if (node->item != self) other = node->item;
    std::int32_t frame = CKVAllianceEntry::kContinued;
    switch (alliance.type) {
        case kAllianceDynastic:
            FormatTextTemplate(text, sizeof text, GetText("DIRM"), {GetCountryDisplayName(other)});
            frame = CKVAllianceEntry::kMarriage;
            break;
        case kAllianceVassalization:
            // The leader of a vassalization is the overlord. The key thus depends on which end the
            // country stands at, and the name is that of the other end.
            FormatTextTemplate(text, sizeof text, GetText(alliance.GetLeader() == self ? "DILORD" : "DIVASSAL"),
                               {GetCountryDisplayName(other)});
            frame = CKVAllianceEntry::kVassal;
            break;
        case kAllianceMilitary:
            DiplomacyEntriesAppend(text, sizeof text, GetText("DIMIL"));
            FormatCountryNames(alliance.members, text, sizeof text, self);
            frame = CKVAllianceEntry::kMilitary;
            break;
        case kAllianceWarSide:
            // Alone on its side, the country would leave an empty list of allies, so a different
            // opening is used. Both openings are followed by the DIAGAINST text and the enemies.
            if (count < 2) {
                DiplomacyEntriesAppend(text, sizeof text, GetText("DIWARALONE"));
            } else {
                DiplomacyEntriesAppend(text, sizeof text, GetText("DIWAR"));
                FormatCountryNames(alliance.members, text, sizeof text, self);
            }
            DiplomacyEntriesAppend(text, sizeof text, GetText("DIAGAINST"));
            if (opposing != nullptr) FormatCountryNames(*opposing, text, sizeof text, self);
            frame = CKVAllianceEntry::kWar;
            break;
        default: return;
    }
    CKVAllianceEntry::Add(GetFont("14.bmp"), text, frame, box, &alliance);
}

// Adds the truce, then the wars, the alliances and finally military access. The truce is between
// the local player and this country; truces with others are not shown.
void AddTreatyEntries(CNewListBox* box, const CKVCountry& country) {
    const std::int32_t self = country.GetIndex();
    // The truce of the local player with the country.
    if (const CKVPlayer* local = GetLocalPlayer(); local != nullptr && local->HasTruceWith(self)) {
        const GameDate end = local->GetTruceEnd(self);
        char date[kShortStringSize];
        FormatDate(date, end);
        char text[kListSize];
        FormatTextTemplate(text, sizeof text, GetText("DITRUCE"), {date});
        CKVAllianceEntry::Add(GetFont("14.bmp"), text, CKVAllianceEntry::kTruce, box, nullptr);
    }
    // Wars, each side against the other.
    for (auto* node = GetWarList().GetHead(); node != nullptr; node = node->next) {
        const CKVWar* war = node->item;
        // Both sides are dereferenced below, so a war lacking one is passed over.
        if (war == nullptr || !war->HasBothSides()) continue;
        // Both sides are offered with the other as the enemy. The side without the country adds
        // nothing.
        AppendAllianceSummary(country, *war->Attackers(), box, &war->Defenders()->members);
        AppendAllianceSummary(country, *war->Defenders(), box, &war->Attackers()->members);
    }
    // Alliances.
    for (auto* node = GetAllianceList().GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr) AppendAllianceSummary(country, *node->item, box, nullptr);
    // Military access held and given.
    std::vector<std::int32_t> held;
    // Access is read in both directions: held comes from this country's record about the other,
    // given from the other's record about this country.
    std::vector<std::int32_t> given;
    const std::int32_t count = GetDiplomacyCount();
    for (std::int32_t index = 1; index < count; ++index) {
        const CKVCountry* other = DiplomacyEntriesExisting(index);
        if (other == nullptr || index == self) continue;
        if (const CKVDipRelation* record = DiplomacyEntriesRecordOf(country, index); record != nullptr && record->access != 0)
            held.push_back(index);
        if (const CKVDipRelation* record = DiplomacyEntriesRecordOf(*other, self); record != nullptr && record->access != 0)
            given.push_back(index);
    }
    AddNamesLine(box, "DIACCESS", held, self, CKVAllianceEntry::kAccess, kListSize);
    AddNamesLine(box, "DIACCESS2", given, self, CKVAllianceEntry::kAccess, kListSize);
}

// Adds the guarantees, warnings and permanent grounds for war as one joined line per kind, then a
// separate row for each temporary one.
void AddGuaranteeAndCasusBelliEntries(CNewListBox* box, const CKVCountry& country) {
    const std::int32_t self = country.GetIndex();
    std::vector<std::int32_t> guaranteed;
    std::vector<std::int32_t> guaranteedBy;
    std::vector<std::int32_t> warnedBy;
    std::vector<std::int32_t> permanent;
    const std::int32_t count = GetDiplomacyCount();
    for (std::int32_t index = 1; index < count; ++index) {
        const CKVCountry* other = DiplomacyEntriesExisting(index);
        if (other == nullptr || index == self) continue;
        const CKVDipRelation* mine = DiplomacyEntriesRecordOf(country, index);
        const CKVDipRelation* theirs = DiplomacyEntriesRecordOf(*other, self);
        if (mine != nullptr && mine->IsGuaranteeActive()) guaranteed.push_back(index);
        // A guarantee sits in the record of the country that gives it, so this direction is read
        // from the other's record. A warning received is read from the country's own record
        // instead.
        if (theirs != nullptr && theirs->IsGuaranteeActive()) guaranteedBy.push_back(index);
        if (mine != nullptr && mine->IsWarningActive()) warnedBy.push_back(index);
        // Permanent grounds are listed against ordinary country indexes alone, a limit the other
        // three lists do not have.
        if (mine != nullptr && mine->permanentcb != 0 && IsOrdinaryCountryIndex(index)) permanent.push_back(index);
    }
    AddNamesLine(box, "DIGUAR", guaranteed, self, CKVAllianceEntry::kGuarantee, kListSize);
    AddNamesLine(box, "DIGUAR2", guaranteedBy, self, CKVAllianceEntry::kGuarantee, kListSize);
    AddNamesLine(box, "DIWARNEDBY", warnedBy, self, CKVAllianceEntry::kWarnedBy, kListSize);
    AddNamesLine(box, "DIWEPERMCB", permanent, self, CKVAllianceEntry::kPermanentCB, kListSize);
    // A second pass, so that the temporary grounds follow the four joined lines. They are not
    // joined because each has its own expiry month and year, and one country can bring several
    // rows.
    for (std::int32_t index = 1; index < count; ++index) {
        if (DiplomacyEntriesExisting(index) == nullptr || index == self) continue;
        const CKVDipRelation* mine = DiplomacyEntriesRecordOf(country, index);
        if (mine == nullptr) continue;
        for (auto* node = mine->casusbellilist.GetHead(); node != nullptr; node = node->next) {
            const CKVCasusBelli* cb = node->item;
            if (cb == nullptr) continue;
            char text[kLineSize];
            FormatArgsTemplate(text, sizeof text, GetText("DIWETEMPCB"),
                               {GetCountryDisplayName(index), MonthName(cb->expirydate.month), cb->expirydate.year});
            CKVAllianceEntry::Add(GetFont("14.bmp"), text, CKVAllianceEntry::kTemporaryCB, box, nullptr);
        }
    }
}

// Without diplomacy data nothing is added, not even the refusals by others.
void AddTradeEntries(CNewListBox* box, const CKVCountry& country) {
    const std::int32_t self = country.GetIndex();
    const CKVDiplomacy* diplomacy = country.GetDiplomacy();
    if (diplomacy == nullptr) return;
    std::vector<std::int32_t> agreements;
    std::vector<std::int32_t> weRefuse;
    std::vector<std::int32_t> theyRefuse;
    const std::int32_t count = GetDiplomacyCount();
    for (std::int32_t index = 1; index < count; ++index) {
        const CKVCountry* other = DiplomacyEntriesExisting(index);
        if (other == nullptr || index == self) continue;
        if (const CKVDipRelation* record = DiplomacyEntriesRecordOf(country, index); record != nullptr && record->trade != 0)
            agreements.push_back(index);
        // The two refusals are tested separately, so a pair that refuses each other appears in
        // both lines.
        if (diplomacy->RefusesTradeWith(index)) weRefuse.push_back(index);
        if (other->GetDiplomacy() != nullptr && other->GetDiplomacy()->RefusesTradeWith(self))
            theyRefuse.push_back(index);
    }
    AddNamesLine(box, "DITRADEAGREE", agreements, self, CKVAllianceEntry::kTradeAgreement, kWideListSize);
    // Both refusal lines share one picture; the heading text is what tells the direction.
    AddNamesLine(box, "DIWEREFTRADE", weRefuse, self, CKVAllianceEntry::kTradeRefused, kWideListSize);
    AddNamesLine(box, "DITHEYREFTRADE", theyRefuse, self, CKVAllianceEntry::kTradeRefused, kWideListSize);
}
