/*
 * Builds the report's four diplomacy pages: two tables about one subject country and two text
 * pages about the whole world. The tables keep a subject index that is checked and put into the
 * title before each build; a clicked row gives its country to HandleEvent, which makes it the
 * subject and runs OnHide and OnShow to build the rows again. The text pages start from a fresh
 * list and walk the global alliance or war list. CasusBelliText serves both tables, while the line
 * builders serve the text pages.
 */
#include "windows/report_diplomacy.h"

#include <vector>

#include "core/game_date.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "game/diplomatic_lists.h"
#include "shell/font.h"
#include "shell/shell_text.h"
#include "ui/country_list_text.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/list_box.h"

namespace {

constexpr std::int32_t kRelationsListHeight = 300;
// The text pages' line colour.
constexpr std::int32_t kLineColour = 4;
constexpr const char* kLineFont = "14.bmp";

std::int32_t LocalCountryIndex() {
    const CKVPlayer* player = GetLocalPlayer();
    return player != nullptr ? player->GetIndex() : 0;
}

const char* ReportDiplomacyCountryName(std::int32_t index) {
    const char* name = GetCountryDisplayName(index);
    return name != nullptr ? name : "";
}

// Answers null for a missing holder, a holder without diplomacy, or a target outside 0 to
// kRelationRecordCount - 1. A non-null answer therefore also proves that the holder and its
// diplomacy exist, and callers dereference both on the strength of it.
const CKVDipRelation* RecordOf(const CKVCountry* holder, std::int32_t target) {
    if (holder == nullptr || holder->GetDiplomacy() == nullptr) return nullptr;
    if (target < 0 || target >= kRelationRecordCount) return nullptr;
    return &holder->GetDiplomacy()->relationrecords[target];
}

std::int32_t Flag(bool holds) { return holds ? 1 : 0; }

// A text page's fresh list in the page's font and colour.
CNewListBox* FreshLines(CKVTextPage& page) {
    // The qualified name bypasses virtual dispatch. Both text pages' OnShow overrides call this
    // function, so a plain page.OnShow() would recurse without end.
    page.CKVTextPage::OnShow();
    CNewListBox* list = page.GetList();
    if (list == nullptr) return nullptr;
    list->font = GetFont(kLineFont);
    list->colour = GetInterfaceColour(kLineColour);
    return list;
}

void AddLine(CNewListBox& list, const std::string& text) { list.AddWrappedText(text.c_str(), list.colour); }

// An empty line keeps its height in the list (a wrapped empty text adds
// nothing).
void AddEmptyLine(CNewListBox& list) {
    // The entry is made by hand, so the font, width, colour and target that the list holds have to
    // be passed on here.
    auto* entry = new CNewListBoxString(list.font, "", list.width, list.colour, false);
    entry->target = list.target;
    list.AddTail(entry);
    if (list.first == nullptr) list.first = list.GetHead();
}

// The text cut as a buffer of the size would hold it.
std::string CutTo(const std::string& text, std::size_t buffer) {
    std::vector<char> bytes(buffer);
    FormatIntoString(bytes.data(), bytes.size(), "%s", text.c_str());
    return bytes.data();
}

}  // namespace

// ---- Shared texts ---------------------------------------------------------------

std::string ReportMonthYear(std::int32_t month, std::int32_t year) {
    char text[kShortStringSize];
    FormatShortString(text, "%s %d", GetText(GetMonthNameKey(month)), static_cast<int>(year));
    return text;
}

std::string CasusBelliText(std::int32_t holder, std::int32_t target) {
    const CKVCountry* country = GetCountryByIndex(holder);
    const CKVDipRelation* record = RecordOf(country, target);
    if (record == nullptr) return "";
    // A permanent casus belli outranks temporary ones, so their expiry is not looked up.
    if (record->permanentcb != 0) return GetText("EYRPERMANENT");
    bool temporary = false;
    // The walk only settles whether there is an expiry to show, so one temporary entry ends it;
    // the date comes from GetCasusBelliExpiry. A list with only null or non-temporary entries
    // gives an empty text.
    for (auto* node = record->casusbellilist.GetHead(); node != nullptr && !temporary; node = node->next)
        temporary = node->item != nullptr && node->item->temporary != 0;
    if (!temporary) return "";
    const GameDate expiry = country->GetDiplomacy()->GetCasusBelliExpiry(target);
    return ReportMonthYear(expiry.month, expiry.year);
}

std::string JoinedCountryNames(const CList<std::int32_t>& countries) {
    std::string text;
    FormatCountryList(text, countries, -1, -1);
    return text;
}

std::string AllianceExpiryLine(const CKVAlliance& alliance) {
    char line[CKVEYRAlliancesPage::kLineBuffer];
    // Kept in a local string so that the pointer in the argument list stays valid whatever the
    // GetText call beside it does.
    const std::string month = GetText(GetMonthNameKey(alliance.expirydate.month));
    FormatArgsTemplate(line, sizeof line, GetText("EYRALEXPIRY"),
                       {month.c_str(), static_cast<int>(alliance.expirydate.year)});
    return line;
}

std::string AllianceMembersLine(const CKVAlliance& alliance) {
    return CutTo(JoinedCountryNames(alliance.members), CKVEYRAlliancesPage::kLineBuffer);
}

std::string WarLine(const CKVWar& war) {
    // Stands in for a side that is null, so the line is still written.
    static const CList<std::int32_t> kNoSide;
    const std::string first = JoinedCountryNames(war.Attackers() != nullptr ? war.Attackers()->members : kNoSide);
    const std::string second = JoinedCountryNames(war.Defenders() != nullptr ? war.Defenders()->members : kNoSide);
    char line[CKVEYRWarsPage::kLineBuffer];
    FormatIntoString(line, sizeof line, "%s %s %s", first.c_str(), GetText("EYRALAGAINST"), second.c_str());
    return line;
}

// ---- Friends and enemies --------------------------------------------------------

CKVEYRRelationsTable::CKVEYRRelationsTable(const char* titleKey)
    : CKVTable("x", kRelationsListHeight), titleKey_(titleKey), subject_(LocalCountryIndex()) {}

// Called from the constructors for the first title and again at the start of each OnShow, because
// the subject may have vanished or changed in between. If the fallback country does not exist
// either, the title gets an empty name.
void CKVEYRRelationsTable::UpdateSubjectAndTitle() {
    if (GetCountryByIndex(subject_) == nullptr) subject_ = LocalCountryIndex();
    char title[CKVPage::kMaxTitleLength + 1];
    FormatTextTemplate(title, sizeof title, GetText(titleKey_),
                       {GetCountryByIndex(subject_) != nullptr ? ReportDiplomacyCountryName(subject_) : ""});
    SetTitle(title);
}

std::unique_ptr<CKVRelationEntry> CKVEYRRelationsTable::NewCountryRow(std::int32_t country) const {
    return std::make_unique<CKVRelationEntry>(GetRowFont(), GetColumnCount(), const_cast<CKVEYRRelationsTable*>(this),
                                              country);
}

int CKVEYRRelationsTable::HandleEvent(CKVEvent* event) {
    const int answer = CKVTable::HandleEvent(event);
    // The cast gives null both when nothing was clicked and when the row is of another kind.
    auto* row = dynamic_cast<CKVRelationEntry*>(GetRows().clicked);
    if (row == nullptr) return answer;
    const std::int32_t country = row->country;
    // Cleared before the country is checked, so that a refused row is not taken up and logged
    // again at the next event. The index was copied first because the row may not survive the
    // rebuild.
    GetRows().clicked = nullptr;
    if (GetCountryByIndex(country) == nullptr) {
        MOD_LOG("Report row: country %d does not exist; the table stays on %d\n", static_cast<int>(country),
                static_cast<int>(subject_));
        return answer;
    }
    subject_ = country;
    OnHide();
    OnShow();
    return answer;
}

CKVEYRFriendsTable::CKVEYRFriendsTable() : CKVEYRRelationsTable("EYRFRIEND") {
    AddTableColumn(80, GetText("EYRFRNATION"));
    AddTableColumn(32, GetText("EYRFRVAS"));
    AddTableColumn(32, GetText("EYRFRMIL"));
    AddTableColumn(32, GetText("EYRFRRM"));
    AddTableColumn(0, GetText("EYRFRTR"));
    AddTableColumn(0, GetText("EYRFRMA"));
    AddTableColumn(0, GetText("EYRFRTA"));
    AddTableColumn(80, GetText("EYRFRCB"));
    SetPageIndex(kPage);
    UpdateSubjectAndTitle();
}

void CKVEYRFriendsTable::OnShow() {
    UpdateSubjectAndTitle();
    // Read only after UpdateSubjectAndTitle, which may have replaced the subject.
    const std::int32_t subject = GetSubject();
    const CKVCountry* country = GetCountryByIndex(subject);
    const CKVDiplomacy* diplomacy = country != nullptr ? country->GetDiplomacy() : nullptr;
    if (diplomacy != nullptr) {
        const std::int32_t count = GetCountryCount();
        for (std::int32_t i = 0; i < count; ++i) {
            if (i == subject || GetCountryByIndex(i) == nullptr) continue;
            const CKVDipRelation* record = RecordOf(country, i);
            if (record == nullptr) continue;
            auto row = NewCountryRow(i);
            row->Add<CKVStringColumn>(ReportDiplomacyCountryName(i));
            // The flags are strip frames, 0 for no and 1 for yes, so GoesBefore puts the countries
            // without the relation ahead of those with it.
            row->Add<CKVSymbolColumn>(Flag(diplomacy->IsOverlordOf(i)));
            row->Add<CKVSymbolColumn>(Flag(record->military != 0));
            row->Add<CKVSymbolColumn>(Flag(record->dynastic != 0));
            row->Add<CKVSymbolColumn>(Flag(diplomacy->RefusesTradeWith(i)));
            row->Add<CKVSymbolColumn>(Flag(record->access != 0));
            row->Add<CKVSymbolColumn>(Flag(record->trade != 0));
            row->Add<CKVStringColumn>(CasusBelliText(subject, i).c_str());
            AddRow(std::move(row));
        }
    }
    CKVTable::OnShow();
}

CKVEYREnemiesTable::CKVEYREnemiesTable() : CKVEYRRelationsTable("EYRNMY") {
    AddTableColumn(80, GetText("EYRENNATION"));
    AddTableColumn(32, GetText("EYRENWAR"));
    AddTableColumn(0, GetText("EYRENTRADE"));
    AddTableColumn(80, GetText("EYRENCB"));
    SetPageIndex(kPage);
    UpdateSubjectAndTitle();
}

// Looks from the opposite side to the friends table: with subject 5 and country 9 it reads 9's
// record toward 5, where the friends table reads 5's record toward 9. The casus belli shown is
// likewise the one 9 has against 5.
void CKVEYREnemiesTable::OnShow() {
    UpdateSubjectAndTitle();
    const std::int32_t subject = GetSubject();
    if (GetCountryByIndex(subject) != nullptr) {
        const std::int32_t count = GetCountryCount();
        for (std::int32_t i = 0; i < count; ++i) {
            // The subject itself is turned into null, so RecordOf answers null and the one check
            // below skips it together with missing countries and those without diplomacy.
            const CKVCountry* other = i == subject ? nullptr : GetCountryByIndex(i);
            const CKVDipRelation* record = RecordOf(other, subject);
            if (record == nullptr) continue;
            auto row = NewCountryRow(i);
            row->Add<CKVStringColumn>(ReportDiplomacyCountryName(i));
            row->Add<CKVSymbolColumn>(Flag(record->atwar != 0));
            row->Add<CKVSymbolColumn>(Flag(other->GetDiplomacy()->RefusesTradeWith(subject)));
            row->Add<CKVStringColumn>(CasusBelliText(i, subject).c_str());
            AddRow(std::move(row));
        }
    }
    CKVTable::OnShow();
}

// ---- Alliances and wars ---------------------------------------------------------

CKVEYRAlliancesPage::CKVEYRAlliancesPage() : CKVTextPage(GetText("EYRALLIANCES")) { SetPageIndex(kPage); }

void CKVEYRAlliancesPage::OnShow() {
    CNewListBox* list = FreshLines(*this);
    if (list == nullptr) return;
    for (auto* node = GetAllianceList().GetHead(); node != nullptr; node = node->next) {
        const CKVAlliance* alliance = node->item;
        if (alliance == nullptr || alliance->type != kAllianceMilitary) continue;
        // Each alliance brings its own empty line before and after, so two neighbours stand two
        // empty lines apart.
        AddEmptyLine(*list);
        AddLine(*list, AllianceExpiryLine(*alliance));
        AddLine(*list, AllianceMembersLine(*alliance));
        AddEmptyLine(*list);
    }
}

CKVEYRWarsPage::CKVEYRWarsPage() : CKVTextPage(GetText("EYRWARS")) { SetPageIndex(kPage); }

void CKVEYRWarsPage::OnShow() {
    CNewListBox* list = FreshLines(*this);
    if (list == nullptr) return;
    for (auto* node = GetWarList().GetHead(); node != nullptr; node = node->next) {
        if (node->item == nullptr) continue;
        AddLine(*list, WarLine(*node->item));
        AddEmptyLine(*list);
    }
}

// The page is built anew on each call and belongs to the caller; a new table starts on the local
// player's country.
std::unique_ptr<CKVPage> MakeDiplomacyPage(std::int32_t page) {
    switch (page) {
        case CKVEYRFriendsTable::kPage: return std::make_unique<CKVEYRFriendsTable>();
        case CKVEYREnemiesTable::kPage: return std::make_unique<CKVEYREnemiesTable>();
        case CKVEYRAlliancesPage::kPage: return std::make_unique<CKVEYRAlliancesPage>();
        case CKVEYRWarsPage::kPage: return std::make_unique<CKVEYRWarsPage>();
        default: return nullptr;
    }
}
