// The report's first chapter beside the victory-point graph: the missions
// under way (page 1), the victory points by category (page 2) and the past
// rulers of the local country with their skills, reign years and the
// points each earned (page 3, kept in the save).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/game_date.h"
#include "core/kvid.h"
#include "windows/report_page.h"
#include "windows/report_table.h"

class CKVMission;
class CKVMonarch;

// The mission registered under the identity, null for none.
CKVMission* FindMissionByIdentity(const CKVID& identity);

// The text key of a skill's rating: 3 and below EYRVPOOR, 4 EYRPOOR, 5 and
// 6 EYRAVERAGE, 7 EYRGOOD, 8 EYRVGOOD, 9 and above EYREXCELLENT.
const char* GetSkillRatingText(std::int32_t skill);

class CKVEYRHistoricalVPPage : public CKVTextPage {
public:
    static constexpr std::int32_t kPage = 1;
    CKVEYRHistoricalVPPage();
    // A fresh list: per mission under way its heading and description.
    void OnShow() override;
};

class CKVEYRBaseVPTable : public CKVTable {
public:
    static constexpr std::int32_t kPage = 2;
    CKVEYRBaseVPTable();
    void OnShow() override;
    bool HasTotalRow() override { return true; }
};

// One past ruler.
struct COldMonarch {
    char name[256] = {};
    GameDate start;
    GameDate end;
    std::int32_t adm = 0;
    std::int32_t dip = 0;
    std::int32_t mil = 0;
    float vp = 0.0f;
};

class CKVEYRMonarchListingTable : public CKVTable {
public:
    static constexpr std::int32_t kPage = 3;
    // The most records a save's block gives the list.
    static constexpr std::size_t kMaxRecords = 4096;

    CKVEYRMonarchListingTable();

    // The record of a historical monarch leaving the throne (skills at most
    // 9, pending skills due first taken, the country's points now); null
    // for any other monarch.
    static std::unique_ptr<COldMonarch> MakeRecord(CKVMonarch* monarch);
    void AppendRecord(std::unique_ptr<COldMonarch> record);
    void AddPastMonarch(CKVMonarch* monarch) { AppendRecord(MakeRecord(monarch)); }

    // A row per record (points earned in its reign), then the ruler's.
    void OnShow() override;
    // monarch = { name ADM DIP MIL vp startdate deathdate } per record.
    CLSList* WriteScript() override;
    // "EYRMonarch : Unexpected field" ends a record (the records read
    // stay), "EYRMonarchList : Unexpected field" ends the list with -2, as
    // does the end of the file.
    int ReadScript(ParseContext* context) override;

    const std::vector<std::unique_ptr<COldMonarch>>& GetRecords() const { return records_; }

private:
    std::vector<std::unique_ptr<COldMonarch>> records_;
    bool cut_ = false;
};

// The ruler chapter's pages 1 to 3; null for another page.
std::unique_ptr<CKVPage> MakeRulerPage(std::int32_t page);
