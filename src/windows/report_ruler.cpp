/*
 * Builds the report pages about the local player's missions, victory points and rulers, and keeps
 * the records of past rulers through a save. The mission and victory point pages read the player
 * afresh each time they are shown. The ruler table also holds records of its own: MakeRecord
 * copies a monarch's data, AppendRecord stores it, and OnShow makes a row of each and adds one for
 * the present ruler. Each record holds the country's running point total, not the ruler's share,
 * so the records must stay in order of reign for the differences between them to be right.
 */
#include "windows/report_ruler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/identity.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/script_lexer.h"
#include "core/script_reader.h"
#include "core/script_token.h"
#include "core/script_value.h"
#include "country/country.h"
#include "country/rulers.h"
#include "country/victory_points.h"
#include "game/date_block.h"
#include "game/mission.h"
#include "shell/font.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "ui/widgets/list_box.h"

namespace {

constexpr std::int32_t kMissionColour = 4;

// Turns infinity and NaN into 0. One such total would otherwise spoil the differences of its own
// row and of the next.
float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

// Copies a name, cut to the buffer and terminated.
void CopyName(char (&to)[256], const char* from) {
    // Looks at no more than 255 characters, which leaves room for the terminator: a name of 300
    // characters keeps its first 255. Null gives an empty name.
    const std::size_t length = from != nullptr ? ::strnlen(from, sizeof to - 1) : 0;
    if (length > 0) std::memcpy(to, from, length);
    to[length] = '\0';
}

// The rest of a record after a key it does not know: the offending value's
// block and the record's own, up to its "}". -1 at the end of the file.
int SkipRestOfRecord(ParseContext* context) {
    // The value's own block has to go first, or its "}" would be taken for the end of the record.
    if (context->value.type == kTokenOpenBrace && SkipBlock(context) < 0) return -1;
    return SkipBlock(context) < 0 ? -1 : -2;
}

// A record's block whose "{" was just read: 0 after its "}", -2 after an
// unknown key (the rest of the block is read past), -1 at the end of the
// file.
int ReadRecord(ParseContext* context, COldMonarch& record) {
    // Fields may come in any order. A repeated one overwrites the earlier value, and a missing one
    // leaves what the record was created with.
    for (;;) {
        const int triple = ReadTriple(context);
        if (triple == 0) {
            context->lexer->NextToken();
            return 0;
        }
        if (triple == -1) return -1;
        if (triple == -2) continue;
        const ScriptToken& value = context->value;
        switch (context->key.type) {
            // atoi gives 0 for text that is not a number.
            case KW_ADM: record.adm = std::atoi(value.text); break;
            case KW_DIP: record.dip = std::atoi(value.text); break;
            case KW_MIL: record.mil = std::atoi(value.text); break;
            case KW_name: CopyName(record.name, value.text); break;
            case KW_vp: record.vp = Finite(std::strtof(value.text, nullptr)); break;
            case KW_startdate:
            case KW_deathdate: {
                GameDate& date = context->key.type == KW_startdate ? record.start : record.end;
                // A date that is not a block is passed over and the record keeps its present date.
                if (value.type != kTokenOpenBrace) break;
                const int read = ReadDate(context, date);
                if (read == -1) return -1;
                // A date that fails before the end of the file costs only itself: the rest of its
                // block is skipped and the record's other fields are still read.
                if (read < 0 && SkipBlock(context) < 0) return -1;
                break;
            }
            default:
                ReportParseError(context, "EYRMonarch : Unexpected field");
                return SkipRestOfRecord(context);
        }
    }
}

}  // namespace

CKVMission* FindMissionByIdentity(const CKVID& identity) {
    if (!IdentityRegistriesExist()) return nullptr;
    // An identity that resolves to another kind of object gives null, so callers must check the
    // result.
    return dynamic_cast<CKVMission*>(ResolveDynamicObject(identity));
}

// Answers a text key, which the callers pass through GetText. 5 and 6 share one rating, everything
// up to 3 gets the lowest, and 9 or more the highest.
const char* GetSkillRatingText(std::int32_t skill) {
    if (skill <= 3) return "EYRVPOOR";
    if (skill == 4) return "EYRPOOR";
    if (skill <= 6) return "EYRAVERAGE";
    if (skill == 7) return "EYRGOOD";
    if (skill == 8) return "EYRVGOOD";
    return "EYREXCELLENT";
}

// ---- Missions under way ---------------------------------------------------------

CKVEYRHistoricalVPPage::CKVEYRHistoricalVPPage() : CKVTextPage(GetText("EYRHISTVP")) {
    auto list = std::make_unique<CNewListBox>(520, 300, 3);
    list->font = GetFont("14.bmp");
    list->colour = GetInterfaceColour(kMissionColour);
    SetList(std::move(list));
    SetPageIndex(kPage);
}

void CKVEYRHistoricalVPPage::OnShow() {
    // The base replaces the list, so GetList must be asked after this call. The colour given in
    // the constructor went with the old list and is set again below.
    CKVTextPage::OnShow();
    CNewListBox* list = GetList();
    const CKVPlayer* player = GetLocalPlayer();
    if (list == nullptr || player == nullptr) return;
    const std::int32_t colour = GetInterfaceColour(kMissionColour);
    list->colour = colour;
    // Every slot that holds a mission, wherever it lies among the three.
    for (const CKVID& slot : player->missions) {
        if (slot == kNullID) continue;
        list->AddWrappedText(GetText("EYRVPINPROGRESS"), colour);
        // The heading is already in the list by now, so a slot whose mission cannot be found shows
        // the heading alone.
        if (const CKVMission* mission = FindMissionByIdentity(slot)) list->AddWrappedText(mission->GetDescription(), colour);
    }
}

// ---- Victory points by category -------------------------------------------------

CKVEYRBaseVPTable::CKVEYRBaseVPTable() : CKVTable(GetText("EYRBASEVP"), 140) {
    AddTableColumn(200, GetText("EYRVPSOURCE"));
    AddTableColumn(100, GetText("EYRVPEARNED"));
    SetPageIndex(kPage);
}

void CKVEYRBaseVPTable::OnShow() {
    if (const CKVPlayer* player = GetLocalPlayer()) {
        // The category number picks both the name and the value. Without a local player no rows
        // are added.
        for (std::int32_t c = 0; c < kVictoryPointCategories; ++c) {
            auto row = NewRow();
            row->Add<CKVStringColumn>(GetBaseVPCategoryName(c));
            row->Add<CKVNumericalColumn>(player->basevp.values[c]);
            AddRow(std::move(row));
        }
    }
    CKVTable::OnShow();
}

// ---- Past rulers ----------------------------------------------------------------

CKVEYRMonarchListingTable::CKVEYRMonarchListingTable() : CKVTable(GetText("EYRPREVMON"), 300) {
    AddTableColumn(120, GetText("EYRMONNAME"));
    AddTableColumn(80, GetText("EYRMONADM"));
    AddTableColumn(80, GetText("EYRMONMIL"));
    AddTableColumn(80, GetText("EYRMONDIP"));
    AddTableColumn(60, GetText("EYRMONSTART"));
    AddTableColumn(60, GetText("EYRMONEND"));
    AddTableColumn(40, GetText("EYRMONVPS"));
    SetPageIndex(kPage);
}

std::unique_ptr<COldMonarch> CKVEYRMonarchListingTable::MakeRecord(CKVMonarch* monarch) {
    // Null means there is nothing to record. AppendRecord ignores null, so the result can be
    // handed to it unchecked.
    if (monarch == nullptr || !monarch->IsHistorical()) return nullptr;
    CKVLeader* person = monarch->GetPerson();
    if (person == nullptr) return nullptr;
    auto record = std::make_unique<COldMonarch>();
    record->start = person->startdate;
    record->end = person->deathdate;
    // Skills are capped at 9, so 12 is stored as 9; there is no lower bound.
    record->adm = std::min(monarch->GetADM(), 9);
    record->dip = std::min(monarch->GetDIP(), 9);
    record->mil = std::min(monarch->GetMIL(), 9);
    const CKVPlayer* player = GetLocalPlayer();
    // This is the local player's total at the moment of the call, so the record has to be made
    // when the reign ends, before further points are counted.
    record->vp = player != nullptr ? Finite(player->vp[0]) : 0.0f;
    CopyName(record->name, person->GetName());
    return record;
}

void CKVEYRMonarchListingTable::AppendRecord(std::unique_ptr<COldMonarch> record) {
    if (record == nullptr) return;
    // Records from play and from a save both come through here and share the limit. cut_ belongs
    // to the table, so the message is logged once however many records are dropped.
    if (records_.size() >= kMaxRecords) {
        if (!cut_) MOD_LOG("Past rulers: more than %zu records; the rest are dropped\n", kMaxRecords);
        cut_ = true;
        return;
    }
    records_.push_back(std::move(record));
}

void CKVEYRMonarchListingTable::OnShow() {
    // The total at the end of the previous reign. Records with totals of 120 and 200 show 120 and
    // 80 points earned; a reign that lost points shows a negative number.
    float before = 0.0f;
    for (const auto& record : records_) {
        auto row = NewRow();
        row->Add<CKVStringColumn>(record->name);
        row->Add<CKVStringColumn>(GetText(GetSkillRatingText(record->adm)));
        // The cells follow the order of the constructor's columns, with MIL before DIP, while the
        // save writes DIP first.
        row->Add<CKVStringColumn>(GetText(GetSkillRatingText(record->mil)));
        row->Add<CKVStringColumn>(GetText(GetSkillRatingText(record->dip)));
        row->Add<CKVIntegerColumn>(record->start.year);
        row->Add<CKVIntegerColumn>(record->end.year);
        row->Add<CKVNumericalColumn>(record->vp - before);
        before = record->vp;
        AddRow(std::move(row));
    }
    CKVPlayer* player = GetLocalPlayer();
    CKVLeader* ruler = player != nullptr && player->monarch != nullptr ? player->monarch->GetPerson() : nullptr;
    if (ruler != nullptr) {
        auto row = NewRow();
        row->Add<CKVStringColumn>(ruler->GetName());
        row->Add<CKVStringColumn>(GetText(GetSkillRatingText(player->GetMonarchADM())));
        row->Add<CKVStringColumn>(GetText(GetSkillRatingText(player->GetMonarchMIL())));
        row->Add<CKVStringColumn>(GetText(GetSkillRatingText(player->GetEffectiveDIP())));
        row->Add<CKVIntegerColumn>(ruler->startdate.year);
        // The present ruler has no end year yet.
        row->Add<CKVStringColumn>("---");
        // The total is cut to a whole number before the subtraction and the result is cut again:
        // 260.7 now after 200.5 before gives 260 - 200.5 = 59.5, shown as 59.
        const double total = std::trunc(static_cast<double>(Finite(player->vp[0])));
        // The bounds keep the result inside the 32-bit range, since converting a larger double to
        // an integer is undefined.
        const double earned = std::clamp(std::trunc(total - static_cast<double>(before)), -2.0e9, 2.0e9);
        row->Add<CKVIntegerColumn>(static_cast<std::int32_t>(earned));
        AddRow(std::move(row));
    }
    CKVTable::OnShow();
}

CLSList* CKVEYRMonarchListingTable::WriteScript() {
    auto* list = new CLSList();
    for (const auto& record : records_) {
        auto* block = new CLSList();
        // A double quote would end the quoted name early in the file.
        std::string name = record->name;
        std::replace(name.begin(), name.end(), '"', '\'');
        block->Append(new CLSymbol(new CLString(name.c_str()), KW_name));
        block->Append(new CLSymbol(new CLInteger(record->adm), KW_ADM));
        block->Append(new CLSymbol(new CLInteger(record->dip), KW_DIP));
        block->Append(new CLSymbol(new CLInteger(record->mil), KW_MIL));
        // The running total is saved, not the points of the reign, so OnShow can work out the same
        // differences after loading.
        block->Append(new CLSymbol(new CLFloat(record->vp), KW_vp));
        block->Append(new CLSymbol(WriteDate(record->start), KW_startdate));
        block->Append(new CLSymbol(WriteDate(record->end), KW_deathdate));
        // Written in the order held, which reading keeps by appending.
        list->Append(new CLSymbol(block, KW_monarch));
    }
    return list;
}

int CKVEYRMonarchListingTable::ReadScript(ParseContext* context) {
    for (;;) {
        const int triple = ReadTriple(context);
        if (triple == 0) {
            context->lexer->NextToken();
            return 0;
        }
        // A file that ends inside the list is an error here, while a text page accepts it as the
        // end of its block.
        if (triple == -1) return -2;
        if (triple == -2) continue;
        if (context->key.type != KW_monarch) {
            ReportParseError(context, "EYRMonarchList : Unexpected field");
            return -2;
        }
        if (context->value.type != kTokenOpenBrace) continue;
        auto record = std::make_unique<COldMonarch>();
        const int read = ReadRecord(context, *record);
        // The record is kept even when its reading stopped early, with the fields read so far.
        // After an unknown key ReadRecord has already passed the record's "}", so the loop goes on
        // with the next one; only the end of the file stops it.
        AppendRecord(std::move(record));
        if (read == -1) return -2;
    }
}

std::unique_ptr<CKVPage> MakeRulerPage(std::int32_t page) {
    switch (page) {
        case CKVEYRHistoricalVPPage::kPage: return std::make_unique<CKVEYRHistoricalVPPage>();
        case CKVEYRBaseVPTable::kPage: return std::make_unique<CKVEYRBaseVPTable>();
        case CKVEYRMonarchListingTable::kPage: return std::make_unique<CKVEYRMonarchListingTable>();
        // CKVChapter::AddPage ignores null, so an index that belongs to none of these pages adds
        // nothing there.
        default: return nullptr;
    }
}
