// The end-of-year report's diplomacy chapter: how one country stands toward
// every other (its friends, page 16, and its enemies, page 17; a click on a
// row makes that row's country the one described), and every military
// alliance (page 18) and every war (page 19) of the world as running text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/list.h"
#include "windows/report_table.h"

class CKVAlliance;
class CKVWar;

// A table about one subject country, which starts as the local player's.
class CKVEYRRelationsTable : public CKVTable {
public:
    // The title key is used as a format of one text, the subject's name.
    explicit CKVEYRRelationsTable(const char* titleKey);

    // The table's own handling first; then a clicked row makes its country
    // the subject and the rows are built again. A row whose country no
    // longer exists is refused with a log line and the subject stays.
    int HandleEvent(CKVEvent* event) override;

    // A subject that changes its index keeps being the subject.
    void RenameCountry(std::int32_t newIndex, std::int32_t oldIndex) override {
        if (subject_ == oldIndex) subject_ = newIndex;
    }

    std::int32_t GetSubject() const { return subject_; }
    // Tests and the page's own walk: the subject as given (checked at the
    // next showing).
    void SetSubject(std::int32_t index) { subject_ = index; }

protected:
    // Falls back to the local player's country when the subject no longer
    // exists, and writes the title with the subject's name.
    void UpdateSubjectAndTitle();
    // A row about a country of this table's columns.
    std::unique_ptr<CKVRelationEntry> NewCountryRow(std::int32_t country) const;

private:
    const char* titleKey_ = "";
    std::int32_t subject_ = 0;
};

class CKVEYRFriendsTable : public CKVEYRRelationsTable {
public:
    static constexpr std::int32_t kPage = 16;
    CKVEYRFriendsTable();
    // One row per other existing country from the subject's own records.
    void OnShow() override;
};

class CKVEYREnemiesTable : public CKVEYRRelationsTable {
public:
    static constexpr std::int32_t kPage = 17;
    CKVEYREnemiesTable();
    // One row per other existing country from that country's record toward
    // the subject.
    void OnShow() override;
};

class CKVEYRAlliancesPage : public CKVTextPage {
public:
    static constexpr std::int32_t kPage = 18;
    // The longest line the page writes, its end included.
    static constexpr std::size_t kLineBuffer = 2048;
    CKVEYRAlliancesPage();
    // A fresh list: each military alliance framed by empty lines, with its
    // expiry and its members.
    void OnShow() override;
};

class CKVEYRWarsPage : public CKVTextPage {
public:
    static constexpr std::int32_t kPage = 19;
    static constexpr std::size_t kLineBuffer = 1024;
    CKVEYRWarsPage();
    // A fresh list: each war as one side, "against", the other side, and an
    // empty line.
    void OnShow() override;
};

// "month year" of a month key ("JANUARY" to "DECEMBER") and the year; a
// month outside the year is brought into it.
std::string ReportMonthYear(std::int32_t month, std::int32_t year);
// The text the relations tables show for the casus belli the holder has
// against the target: the permanent one's text, else the earliest expiry
// of the temporary ones, else empty.
std::string CasusBelliText(std::int32_t holder, std::int32_t target);
// The names of the listed countries: "A", "A and B", "A, B and C".
std::string JoinedCountryNames(const CList<std::int32_t>& countries);
// The lines the two text pages show for one alliance and one war, cut at
// the pages' buffers.
std::string AllianceExpiryLine(const CKVAlliance& alliance);
std::string AllianceMembersLine(const CKVAlliance& alliance);
std::string WarLine(const CKVWar& war);

// The page of a running index 16 to 19; null for another.
std::unique_ptr<CKVPage> MakeDiplomacyPage(std::int32_t page);
