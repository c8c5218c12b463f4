// The game's block readers of the script format meet saves and scenarios,
// which are outside input. The first byte picks the reader; the rest is
// the text from just after the block's "{". Each reader is called again
// wherever the last one stopped, as the save reader goes on after a block.
// The save blocks of a country (4 onward) must also keep their values in
// their ranges, and what they read must write out and read back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/scheduler.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "country/country.h"
#include "country/country_creation.h"
#include "country/countrydb.h"
#include "game/country_creation_table.h"
#include "game/date_block.h"
#include "game/diplomatic_lists.h"
#include "script_fuzz_support.h"
#include "shell/route_setup.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/city.h"
#include "core/scheduler.h"
#include "world/cot.h"
#include "world/construction.h"
#include "world/moving_mecenat.h"
#include "world/trading_post.h"
#include "world/country_technology.h"
#include "world/religion.h"
#include "world/religious_relations.h"
#include "world/technology.h"

namespace {

// Creates the missing parent folders first, so a name such as "db/religions/religions.txt" works
// in an empty root. The stream closes on return, so the text is on disk before a loader opens it.
void Write(const std::filesystem::path& root, const char* name, const char* text) {
    std::filesystem::create_directories((root / name).parent_path());
    std::ofstream out(root / name, std::ios::binary | std::ios::trunc);
    out << text;
}

// The databases the blocks name, made once.
void PrepareDatabases(const std::filesystem::path& root) {
    // Three religions, a to c, are all that religion blocks can name. The files must be in place
    // before the Create calls below read them.
    Write(root, "db/religions/religions.txt", "a = { } b = { } c = { }");
    Write(root, "db/religions/global_flags.txt",
          "flag_start = { tolerance = { a = { b = { display = yes name = b default = 5 } } } }");
    Write(root, "db/cultures.txt", "x = { city = AAA buildings = AAA } y = { city = AAA buildings = AAA }");
    // The cultures file just written names AAA, so the tag is registered before CreateCultureDB
    // runs.
    SetCountryTag(1, "AAA");
    CreateReligionDB();
    CreateReligionFlags();
    CreateCultureDB();
}

// Writes the record out even when Read failed, so a half-read culture must still be fit for
// GetPrimary and WriteScript. Their results are dropped; the calls matter only for the code they
// run.
int ReadCulture(ParseContext* context) {
    CKVCulture culture;
    const int answer = culture.Read(context);
    culture.GetPrimary();
    if (CLSList* list = culture.WriteScript()) delete list;
    return answer;
}

// Like ReadCulture, this writes whatever was read, whether or not Read succeeded. The list is
// never referenced, so a plain delete ends it, and deleting a null list does nothing.
int ReadReligion(ParseContext* context) {
    CKVReligion religion;
    const int answer = religion.Read(context);
    delete religion.WriteScript();
    return answer;
}

// The tolerance list has no record of its own, so it is read into an otherwise fresh religion and
// written back from there.
int ReadTolerance(ParseContext* context) {
    CKVReligion religion;
    const int answer = ReadToleranceList(context, religion);
    delete religion.WriteToleranceList();
    return answer;
}

int ReadFortress(ParseContext* context) {
    CKVFortress fortress;
    const int answer = fortress.Read(context);
    // The test is stated as a negated range so that NaN is caught too: every comparison with NaN
    // is false, so the inner condition fails and the run aborts. It holds after a failed read as
    // well.
    if (!(fortress.GetLevel() >= 0.0f && fortress.GetLevel() <= 6.0f)) std::abort();
    delete fortress.WriteScript();
    return answer;
}

// A city read must stand in a province, leave it when it goes, and write
// out and read back the same.
int ReadCity(ParseContext* context) {
    // Made on the heap so that it can be deleted before the scan of all provinces at the end,
    // which must find no city left.
    auto* city = new CKVCity();
    const int answer = city->Read(context);
    const std::int32_t location = city->GetLocation();
    if (answer == 0) {
        // The link must hold both ways: the city names a province of the map, and that province
        // points back at this very object, not merely at some city.
        if (location < 1 || location > kLastProvinceId || GetProvince(location)->GetCity() != city) std::abort();
        if (!(city->GetPopulation() <= GetCitySizeThreshold(6))) std::abort();
        CLSList* block = city->WriteScript();
        // The reference taken here is given up by Release after the text is written. The inner
        // scope closes echo.txt in between, so all of it is on disk before the same file is opened
        // for reading.
        block->AddRef();
        {
            ParseContext out("echo.txt", "w");
            if (block->WriteText(&out, 0) != 0) std::abort();
        }
        block->Release();
        // Stands in the same province as the first city while both live. It goes at the end of
        // this branch, before the first is deleted, so the scan below tests that both have left.
        CKVCity back;
        ParseContext in("echo.txt", "r");
        // NextToken steps over the opening "{", because the block readers start just after it. A
        // block the game wrote itself must then read with answer 0, nothing less.
        if (!in.lexer->NextToken() || back.Read(&in) != 0) std::abort();
        if (back.GetLocation() != location || back.manufactory != city->manufactory ||
            back.construction != city->construction || back.GetFortressLevel() != city->GetFortressLevel())
            std::abort();
    }
    delete city;
    // Runs after failed reads too, so a city that took its province before its block turned out
    // bad must also have let go of it.
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id)
        if (GetProvince(id)->GetCity() != nullptr) std::abort();
    return answer;
}

// A trading post read must mark its province, unmark it when it goes, and
// write out and read back the same.
int ReadTradingPost(ParseContext* context) {
    auto* post = new CKVTradingPost();
    const int answer = post->Read(context);
    if (answer == 0) {
        const std::int32_t location = post->GetLocation();
        // Location 0 is accepted as a post without a province. Any other location must be on the
        // map and carry the trading post mark.
        if (location != 0 && (location < 1 || location > kLastProvinceId ||
                              !GetProvince(location)->mapFacts.hasTradingPost))
            std::abort();
        if (!(post->GetLevel() >= 0.0f && post->GetLevel() <= 6.0f)) std::abort();
        CLSList* block = post->WriteScript();
        block->AddRef();
        {
            ParseContext out("echo.txt", "w");
            if (block->WriteText(&out, 0) != 0) std::abort();
        }
        block->Release();
        // A post without a province is still written above, but not read back. The second post is
        // gone again at the end of this branch, before the first is deleted.
        if (location != 0) {
            CKVTradingPost back;
            ParseContext in("echo.txt", "r");
            if (!in.lexer->NextToken() || back.Read(&in) != 0) std::abort();
            // The level is written as a whole number, so the fraction is cut before comparing: a
            // post at 3.7 must come back as exactly 3.0.
            if (back.GetLocation() != location || std::string(back.GetName()) != post->GetName() ||
                back.GetLevel() != static_cast<float>(static_cast<std::int32_t>(post->GetLevel())))
                std::abort();
        }
    }
    delete post;
    // The mark is a flag on the province, not a pointer, so one left behind would stay for every
    // later block. Scanning all provinces catches it whichever location was read.
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id)
        if (GetProvince(id)->mapFacts.hasTradingPost) std::abort();
    return answer;
}

// A centre of trade read must be its province's centre, keep merchant
// entries of known countries only, write out and read back the same, and
// leave no province pointing at it once deleted. Merchants on their way
// post their arrival events; they are dropped after each block.
int ReadCentreOfTrade(ParseContext* context) {
    auto* centre = new CKVCOT();
    const int answer = centre->Read(context);
    const std::int32_t location = centre->GetLocation();
    // A centre that read well but names no province skips the link, merchant and echo checks. The
    // clean-up checks after the branch still apply to it.
    if (answer == 0 && location != 0) {
        if (location < 1 || location > kLastProvinceId || GetProvince(location)->GetCOT() != centre) std::abort();
        // Country 0 stands for no known country, so an entry with it should have been dropped in
        // reading. The negated range again turns a NaN level into an abort.
        centre->merchants.ForEach([](const CKVCOTMerchant* m) {
            if (m->country == 0 || !(m->GetLevel() >= 0.0f && m->GetLevel() <= 6.0f)) std::abort();
        });
        CLSList* block = centre->WriteScript();
        block->AddRef();
        {
            ParseContext out("echo.txt", "w");
            if (block->WriteText(&out, 0) != 0) std::abort();
        }
        block->Release();
        auto* back = new CKVCOT();
        {
            ParseContext in("echo.txt", "r");
            if (!in.lexer->NextToken() || back->Read(&in) != 0) std::abort();
        }
        // Merchants are compared by number only. An entry lost or doubled in writing shows here,
        // but a changed level within an entry would not.
        if (back->GetLocation() != location || back->merchants.GetCount() != centre->merchants.GetCount())
            std::abort();
        // The second centre goes before the first. The scan below then expects no province to
        // point at either, whichever of the two its province held last.
        delete back;
    }
    delete centre;
    // The scheduler is shared by all blocks and all inputs, so events posted by this centre or its
    // copy must not outlive them. This runs after failed reads as well.
    GetScheduler().Clear();
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id)
        if (GetProvince(id)->GetCOT() != nullptr) std::abort();
    return answer;
}

// A construction read whole joins its province's list alone, writes out
// and reads back the same; the expiry it posts is cleared with it.
int ReadConstruction(ParseContext* context) {
    // ReadConstructionBlock hands back only an answer and not the object, so the loop below finds
    // the construction by looking through the lists of all provinces.
    const int answer = ReadConstructionBlock(context);
    CKVConstruction* read = nullptr;
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
        CKVConstructionList& list = *GetProvince(id)->constructions;
        if (list.IsEmpty()) continue;
        // Any listed construction is wrong if the read failed, if another was already found, if
        // its list holds more than one, or if it hangs on province 0. This relies on every list
        // being empty before the call.
        if (answer != 0 || read != nullptr || list.GetCount() != 1 || id < 1) std::abort();
        read = list.GetHead()->item;
        if (read->province != id) std::abort();
    }
    // A successful read must have listed its construction somewhere; an answer of 0 with all lists
    // empty aborts.
    if (answer == 0 && read == nullptr) std::abort();
    if (read != nullptr) {
        CLSList* block = read->WriteScript();
        block->AddRef();
        {
            ParseContext out("echo.txt", "w");
            if (block->WriteText(&out, 0) != 0) std::abort();
        }
        block->Release();
        CKVConstruction back;
        ParseContext in("echo.txt", "r");
        if (!in.lexer->NextToken() || back.Read(&in) != 0) std::abort();
        if (back.province != read->province || back.kind != read->kind || back.flags != read->flags ||
            !(back.startdate == read->startdate) || !(back.enddate == read->enddate) || back.owner != read->owner)
            std::abort();
        // Taken off the list before it is deleted, so the list never holds a dead pointer. Left in
        // place, it would also make the scan for the next block abort.
        GetProvince(read->province)->constructions->Remove(read);
        delete read;
    }
    GetScheduler().Clear();
    return answer;
}

// Levels a sample of tables would allow, and two groups to name.
void PrepareTechnology(const std::filesystem::path& root) {
    // Five land levels with ids 0 to 4 and average_years 0, 10, 20, 30 and 40, plus two groups.
    // CheckTechnology has these limits written in as numbers, so a change here must be matched
    // there. Both files are closed before the tables are loaded, as buffered text might otherwise
    // be missing.
    std::filesystem::create_directories(root / "db" / "technologies");
    std::ofstream land(root / "db" / "technologies" / "land.txt", std::ios::trunc);
    for (int i = 0; i < 5; ++i)
        land << "technology = { id = " << i << " average_years = " << 10 * i
             << " infantry_fire = 1 cavalry_fire = 1 artillery_fire = 1 infantry_shock = 1"
                " cavalry_shock = 1 artillery_shock = 1 land_attrition = 1 land_morale = 1"
                " sprite_level = 1 era = 0 }\n";
    land.close();
    std::ofstream groups(root / "db" / "technologies" / "techgroups.txt", std::ios::trunc);
    groups << "first = { }\nsecond = { tech_speed = 0.5 }\n";
    groups.close();
    LoadTechnologyTables();
    CreateTechGroupTable();
}

// The upper limits 4 for land and 1 for the group are the last indices of the tables made in
// PrepareTechnology. Stability runs from -3 to 3 without a table of its own here. The investment
// test is negated so that NaN aborts too.
void CheckTechnology(const CKVTechnologyBase& technology) {
    if (technology.land.GetLevel() < 0 || technology.land.GetLevel() > 4) std::abort();
    if (technology.naval.GetLevel() != 0) std::abort();  // no naval table
    if (technology.stability.GetLevel() < -3 || technology.stability.GetLevel() > 3) std::abort();
    if (technology.GetTechGroup() < 0 || technology.GetTechGroup() > 1) std::abort();
    for (int b = 0; b < kTechBranchCount; ++b)
        if (!(technology.GetBranch(static_cast<TechBranch>(b)).GetInvestment() >= 0.0f)) std::abort();
}

// Countries 11 and 12 (outside the three the other blocks name).
void ReadTechnologyBlock() {
    CKVCountry country(11);
    {
        ParseContext in("input.txt", "r");
        // The answer is ignored on purpose: a block that breaks off must still leave levels in
        // range, and that state is checked and written out like any other.
        country.GetTechnology().Read(&in);
    }
    CheckTechnology(country.GetTechnology());
    {
        CLSList* block = country.GetTechnology().WriteScript();
        block->AddRef();
        ParseContext out("echo.txt", "w");
        if (block->WriteText(&out, 0) != 0) std::abort();
        block->Release();
    }
    CKVCountry again(12);
    ParseContext in("echo.txt", "r");
    if (!in.lexer->NextToken()) std::abort();
    // The input may be rejected, but the game's own output may not, so here the answer must be 0.
    if (again.GetTechnology().Read(&in) != 0) std::abort();
    const CKVTechnologyBase& a = country.GetTechnology();
    const CKVTechnologyBase& b = again.GetTechnology();
    if (a.land.GetLevel() != b.land.GetLevel() || a.stability.GetLevel() != b.stability.GetLevel() ||
        a.GetTechGroup() != b.GetTechGroup() || !(a.land.GetBoostDate() == b.land.GetBoostDate()))
        std::abort();
}

// A travelling envoy's block: nothing is listed without a local player,
// and an arrival it sends again waits in the scheduler.
int ReadMecenat(ParseContext* context) {
    // Only 0 and -2 are let through, and ReadBlocks stops at -1 alone, so this reader is always
    // called the full 64 times, even once the text has run out.
    const int answer = ReadMecenatBlock(context);
    if (answer != 0 && answer != -2) std::abort();
    GetScheduler().Clear();
    return answer;
}

// Reads blocks one after the other from the input, as the save reader
// goes on after a block.
template <int (*Read)(ParseContext*)>
void ReadBlocks() {
    // One context serves all the calls, so each block starts where the one before it stopped, even
    // after a failure other than -1. The limit of 64 ends the loop for a reader that never answers
    // -1.
    ParseContext context("input.txt", "r");
    for (int block = 0; block < 64; ++block)
        if (Read(&context) == -1) break;
}


// Reads the input with one block reader into a fresh record, writes what
// was read, reads that back into another record and hands both to check.
template <typename Record, typename Make, typename ReadFn, typename Check>
void RoundTrip(Make make, ReadFn read, Check check) {
    Record* first = make();
    {
        ParseContext in("input.txt", "r");
        // Country 1 is the current country for both reads, so a reader that depends on it sees the
        // same one each time and the records stay comparable.
        in.current = GetCountryByIndex(1);
        // The answer is dropped: whatever a broken block left in the record is written and
        // compared all the same. The second read is judged, and there any negative answer aborts.
        read(*first, &in);
    }
    {
        CLSList* block = first->WriteScript();
        block->AddRef();
        ParseContext out("echo.txt", "w");
        if (block->WriteText(&out, 0) != 0) std::abort();
        block->Release();
    }
    Record* second = make();
    {
        ParseContext in("echo.txt", "r");
        in.current = GetCountryByIndex(1);
        if (!in.lexer->NextToken()) std::abort();
        if (read(*second, &in) < 0) std::abort();
    }
    check(*first, *second);
    delete first;
    delete second;
}

void Same(bool equal) {
    if (!equal) std::abort();
}

// Floats are written with three decimals.
void Close(float a, float b) {
    // Values that are infinite, NaN or beyond 1e30 are not compared. For the rest, 0.0005 covers
    // rounding to three decimals and the second term covers float precision: 1000.1234 written as
    // 1000.123 is off by 0.0004, and about 0.0015 is allowed. A NaN read back for a finite value
    // fails.
    if (!std::isfinite(a) || std::fabs(a) > 1e30f) return;
    Same(std::fabs(a - b) <= 0.0005f + 1e-6f * std::fabs(a));
}

void ReadDiplomacyBlock() {
    CKVCountry* owner = GetCountryByIndex(1);
    // Relations are reset before each read, so both records start from the same state and differ
    // only by what the text gave them.
    RoundTrip<CKVDiplomacy>([&] { auto* d = new CKVDiplomacy(owner); d->ResetRelations(); return d; },
                            [](CKVDiplomacy& d, ParseContext* in) { return d.Read(in); },
                            [](const CKVDiplomacy& a, const CKVDiplomacy& b) {
                                // Indices 1 to 3 are the countries made in PrepareCountries. Casus
                                // belli lists are compared by length only.
                                for (std::int32_t i = 1; i <= 3; ++i) {
                                    const CKVDipRelation& x = a.relationrecords[i];
                                    const CKVDipRelation& y = b.relationrecords[i];
                                    Same(x.trade == y.trade && x.access == y.access && x.refusetrade == y.refusetrade);
                                    Same(x.casusbellilist.GetCount() == y.casusbellilist.GetCount());
                                }
                            });
}

void ReadLedgerBlock() {
    RoundTrip<CLedger>([] { return new CLedger(); }, [](CLedger& l, ParseContext* in) { return l.Read(in); },
                       [](const CLedger& a, const CLedger& b) {
                           for (int i = 0; i < kExpenseCategories; ++i) Close(a.thisYearExpenses[i], b.thisYearExpenses[i]);
                           Close(a.lastMonthIncomeTotal, b.lastMonthIncomeTotal);
                       });
}

void ReadLossesBlock() {
    // The check is empty, so this reader asks only that the losses can be written and that the
    // written block reads back without a negative answer.
    RoundTrip<CKVLosses>([] { return new CKVLosses(); }, [](CKVLosses& l, ParseContext* in) { return l.Read(in); },
                         [](const CKVLosses&, const CKVLosses&) {});
}

void ReadLoanBlockInput() {
    CKVCountry* borrower = GetCountryByIndex(2);
    RoundTrip<CKVLoan>([&] { return new CKVLoan(CKVID{kIdTypeCountry, 2}); },
                       [&](CKVLoan& l, ParseContext* in) {
                           const int result = l.Read(in);
                           // Runs inside the read step, so it takes effect before the record is
                           // written: a loan whose block gave no lender goes out with the pirates
                           // as lender, and the copy is compared against that. StorePiratesID must
                           // have run by then.
                           if (l.lender == kNullID) l.lender = GetPiratesID();
                           return result;
                       },
                       [](const CKVLoan& a, const CKVLoan& b) {
                           Same(a.amount == b.amount && a.interest == b.interest && a.lender == b.lender &&
                                a.expirydate == b.expirydate);
                       });
    (void)borrower;
}

void ReadPolicyBlock() {
    RoundTrip<CKVDomesticPolicy>([] { return new CKVDomesticPolicy(); },
                                 [](CKVDomesticPolicy& p, ParseContext* in) { return p.Read(in); },
                                 [](const CKVDomesticPolicy& a, const CKVDomesticPolicy& b) {
                                     // The range is tested on the first record, which may come
                                     // from a broken block, so bad text must never leave a slider
                                     // outside 0 to 10. Equality then carries the range over to
                                     // the copy.
                                     for (int i = 0; i < kPolicySliderCount; ++i)
                                         Same(a.sliders[i] >= 0 && a.sliders[i] <= 10 && a.sliders[i] == b.sliders[i]);
                                     Same(a.GetBoostDate() == b.GetBoostDate());
                                 });
}

void ReadMinisterBlock() {
    RoundTrip<CKVMinister>([] { return new CKVMinister(); },
                           [](CKVMinister& m, ParseContext* in) { return m.Read(in); },
                           [](const CKVMinister& a, const CKVMinister& b) {
                               // A country's identity is written as its tag, unknown ones as "---".
                               Same(a.ADM == b.ADM && a.DIP == b.DIP && a.MIL == b.MIL &&
                                    (a.monarch == b.monarch || a.monarch.type == kIdTypeCountry));
                           });
}

// Both tables read the same input from its start, one after the other. The second round trip
// overwrites the echo file of the first.
void ReadTables() {
    RoundTrip<CKVMonarchTable>([] { return new CKVMonarchTable(); },
                               [](CKVMonarchTable& t, ParseContext* in) { return t.Read(in); },
                               [](const CKVMonarchTable& a, const CKVMonarchTable& b) {
                                   Same(a.records.GetCount() == b.records.GetCount());
                               });
    RoundTrip<CKVLeaderTable>([] { return new CKVLeaderTable(); },
                              [](CKVLeaderTable& t, ParseContext* in) { return t.Read(in); },
                              [](const CKVLeaderTable& a, const CKVLeaderTable& b) {
                                  Same(a.records.GetCount() == b.records.GetCount());
                              });
}

// Used for historical and random leaders alike, so it may touch only members that both types have.
template <typename Leader>
void ReadLeaderBlock() {
    RoundTrip<Leader>([] { return new Leader(); }, [](Leader& l, ParseContext* in) { return l.Read(in); },
                      [](const Leader& a, const Leader& b) {
                          Same(a.rank == b.rank && a.fire == b.fire && a.category == b.category &&
                               a.startdate == b.startdate && a.deathdate == b.deathdate && a.dormant == b.dormant &&
                               std::string(a.GetName()).size() <= 255);
                          // The qualified name calls the version of CIdentity itself, even if a
                          // leader class overrides GetID. The range applies to ids of the leader
                          // type only; an id of another type passes unchecked.
                          const CKVID id = a.CIdentity::GetID();
                          Same(id.type != kIdTypeLeader || (id.id >= 0 && id.id < 1001000));
                      });
}

template <typename Monarch>
void ReadMonarchBlock() {
    RoundTrip<Monarch>([] { return new Monarch(); }, [](Monarch& m, ParseContext* in) { return m.Read(in); },
                       [](const Monarch& a, const Monarch& b) {
                           Same(a.ADM == b.ADM && a.DIP == b.DIP && a.MIL == b.MIL && a.category == b.category &&
                                a.dormant == b.dormant);
                       });
}

void ReadBaseVP() {
    RoundTrip<CKVBaseVP>([] { return new CKVBaseVP(nullptr); },
                         [](CKVBaseVP& v, ParseContext* in) { return v.Read(in); },
                         [](const CKVBaseVP& a, const CKVBaseVP& b) {
                             bool finite = true;
                             // One value that is not finite, or is too large, drops the whole
                             // comparison and not just its own category, because the values after
                             // it are lost in the echo as well.
                             for (float v : a.values) finite = finite && std::isfinite(v) && std::fabs(v) < 1e30f;
                             if (!finite) return;  // written as a word the list stops at
                             for (int c = 0; c < kVictoryPointCategories; ++c) Close(a.values[c], b.values[c]);
                         });
}

void ReadDateBlock() {
    GameDate date;
    {
        ParseContext in("input.txt", "r");
        ReadDate(&in, date);
    }
    // Days and months count from zero, with thirty days to a month, so 29 and 11 are the last
    // legal values. The answer of ReadDate is not looked at, so this must hold for a failed read
    // too.
    Same(date.day >= 0 && date.day <= 29 && date.month >= 0 && date.month <= 11);
    CLSList* block = WriteDate(date);
    block->AddRef();
    {
        ParseContext out("echo.txt", "w");
        Same(block->WriteText(&out, 0) == 0);
    }
    block->Release();
    GameDate back;
    ParseContext in("echo.txt", "r");
    Same(in.lexer->NextToken() && ReadDate(&in, back) == 0 && back == date);
}

// A creation record keeps provinces of the map, a capital of the map or
// none, an AI file of at most 255 characters and indices in their tables.
void CheckCreationRecord(const CKVCountryCreationInfo& record) {
    for (const CList<std::int32_t>* list : {&record.minimum, &record.extra})
        for (auto it = list->Begin(); it.IsValid(); it.Advance())
            Same(it.Get() >= 1 && it.Get() <= kLastProvinceId);
    Same(record.capital == 0 || (record.capital >= 1 && record.capital <= kLastProvinceId));
    Same(record.ai.size() <= kCreationAiFileLength);
    // The group must always be a real index, while religion and culture may also be -1.
    Same(record.group >= 0 && record.group < GetTechGroupCount());
    Same(record.religion >= -1 && record.religion < GetReligionCount());
    Same(record.culture >= -1 && record.culture < GetCultureCount());
    Same(record.date.day >= 0 && record.date.day <= 29 && record.expirydate.month >= 0 && record.expirydate.month <= 11);
    for (std::int32_t i = 0; i < record.yes.GetCount(); ++i) Same(record.yes.GetAt(i) > 0);
}

int ReadCreationRecord(ParseContext* context) {
    CKVCountryCreationInfo record;
    // The record is checked whatever Read answers, so fields that the block never sets must
    // already hold legal values from here.
    record.Reset();
    const int answer = record.Read(context);
    CheckCreationRecord(record);
    return answer;
}

// The whole of db\revolt.txt: every record and the provinces' lists.
void ReadRevoltFile() {
    LoadRevoltFile("input.txt");
    for (std::int32_t i = 0; i < kCountryIndexCount; ++i) CheckCreationRecord(*GetCountryCreationInfo(i));
    // Each country listed for a province must have that province in the minimum list of its
    // record. Lists and records are global, so an entry left from an earlier input, whose record
    // has since changed, would fail here.
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id)
        for (auto it = GetRevoltCountries(id).Begin(); it.IsValid(); it.Advance())
            Same(it.Get() > 0 && it.Get() < kCountryIndexCount && GetCountryCreationInfo(it.Get())->minimum.Contains(id));
}

// An alliance keeps its known members (never index 0) and its type.
void ReadAllianceBlock() {
    RoundTrip<CKVAlliance>([] { return new CKVAlliance(0, kNullID); },
                           [](CKVAlliance& a, ParseContext* in) { return a.Read(in); },
                           [](const CKVAlliance& a, const CKVAlliance& b) {
                               Same(!a.members.Contains(0) && a.members.GetCount() == b.members.GetCount());
                               // Types must match, with one exception: an alliance read with type
                               // 0 may come back as kAllianceWarSide.
                               Same(a.type == b.type || (a.type == 0 && b.type == kAllianceWarSide));
                               Same(a.startdate == b.startdate && a.expirydate == b.expirydate);
                           });
}

// A war keeps its sides, and every member's row stays within 0..95.
void ReadWarBlock() {
    RoundTrip<CKVWar>([] { return new CKVWar(kNullID); }, [](CKVWar& w, ParseContext* in) { return w.Read(in); },
                      [](const CKVWar& a, const CKVWar& b) {
                          // A war may lack either side, but a side must be missing in both records
                          // or in neither.
                          Same((a.Attackers() == nullptr) == (b.Attackers() == nullptr));
                          Same((a.Defenders() == nullptr) == (b.Defenders() == nullptr));
                          Same(a.date == b.date && a.enddate == b.enddate);
                          for (const CKVAlliance* side : {a.Attackers(), a.Defenders()}) {
                              if (side == nullptr) continue;
                              // The score table is picked by comparing pointers, which works
                              // because missing sides were skipped just before. Both tables are
                              // then asked about the members of the first war.
                              const CKVWarScoreDB& ta = side == a.Attackers() ? a.attackerscore : a.defenderscore;
                              const CKVWarScoreDB& tb = side == a.Attackers() ? b.attackerscore : b.defenderscore;
                              for (auto* node = side->members.GetHead(); node != nullptr; node = node->next)
                                  for (std::int32_t x = 0; x <= 4; ++x) {
                                      Same(ta.Get(node->item, x) <= kMaxScoreCell);
                                      Same(ta.Get(node->item, x) == tb.Get(node->item, x));
                                  }
                          }
                          // Nothing dereferences a missing side.
                          a.GetWarScoreFor(1, 0, 0);
                          a.BuildDescription(1, 0, 0);
                      });
}

// A peace offer keeps its province entries within the map and its counts.
void ReadPeaceOfferBlock() {
    RoundTrip<CKVPeaceOffer>([] { return new CKVPeaceOffer(); },
                             [](CKVPeaceOffer& o, ParseContext* in) { return o.Read(in); },
                             [](const CKVPeaceOffer& a, const CKVPeaceOffer& b) {
                                 // This comes first because the count is the bound for indexing
                                 // the fixed lists below; a count out of range must abort before
                                 // it is used.
                                 Same(a.provincecount >= 0 && a.provincecount <= kMaxPeaceProvinces);
                                 Same(a.provincecount == b.provincecount);
                                 for (std::int32_t i = 0; i < a.provincecount; ++i) {
                                     const auto at = static_cast<std::size_t>(i);
                                     Same(a.provinces[at] >= 1 && a.provinces[at] <= kLastPeaceProvinceId);
                                     Same(a.provinces[at] == b.provinces[at] && a.newowners[at] == b.newowners[at]);
                                 }
                                 Same(a.from == b.from && a.to == b.to && a.value == b.value);
                                 Same(a.demanding == b.demanding && a.seperatefrom == b.seperatefrom &&
                                      a.seperateto == b.seperateto && a.annexation == b.annexation);
                                 Close(a.cash, b.cash);
                             });
}

// Three countries for the blocks that name them.
void PrepareCountries() {
    // Tags come before the countries that carry them. PIR gets a tag but no country object, and
    // its index is set in the country database before StorePiratesID is called.
    SetCountryTag(1, "AAA");
    SetCountryTag(2, "BBB");
    SetCountryTag(3, "CCC");
    SetCountryTag(4, "PIR");
    GetCountryDB()->piratesCountry = 4;
    StorePiratesID();
    static CKVCountry* countries[3];  // kept for the whole run
    for (std::int32_t i = 1; i <= 3; ++i) {
        countries[i - 1] = new CKVCountry(i);
        countries[i - 1]->diplomacy->ResetRelations();
    }
}

using Reader = void (*)();
// The order is part of the input format. The first byte is taken modulo the 28 entries: 4 gives
// ReadDiplomacyBlock, and 30 gives ReadTolerance, as 30 % 28 = 2. Moving an entry changes what
// existing inputs test; adding one at the end changes it only for bytes from 28 up.
constexpr Reader kReaders[] = {ReadBlocks<ReadCulture>,
                               ReadBlocks<ReadReligion>,
                               ReadBlocks<ReadTolerance>,
                               ReadTechnologyBlock,
                               ReadDiplomacyBlock,
                               ReadLedgerBlock,
                               ReadLossesBlock,
                               ReadLoanBlockInput,
                               ReadPolicyBlock,
                               ReadMinisterBlock,
                               ReadTables,
                               ReadLeaderBlock<CKVHistoricalLeader>,
                               ReadLeaderBlock<CKVRandomLeader>,
                               ReadMonarchBlock<CKVHistoricalMonarch>,
                               ReadMonarchBlock<CKVRandomMonarch>,
                               ReadBaseVP,
                               ReadDateBlock,
                               ReadBlocks<ReadFortress>,
                               ReadBlocks<ReadCity>,
                               ReadBlocks<ReadTradingPost>,
                               ReadAllianceBlock,
                               ReadWarBlock,
                               ReadBlocks<ReadCreationRecord>,
                               ReadRevoltFile,
                               ReadPeaceOfferBlock,
                               ReadBlocks<ReadCentreOfTrade>,
                               ReadBlocks<ReadConstruction>,
                               ReadBlocks<ReadMecenat>};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The setup runs once, on the first call, and its tables serve every later input. Readers must
    // therefore undo what they change in provinces and the scheduler, or one input would affect
    // the next.
    static const std::filesystem::path root = [] {
        auto dir = fuzz::PrepareScriptFolder("vastmere_fuzz_script_blocks");
        // Blocks name countries by their tags: the game answers the engine.
        ConnectGameServices();
        PrepareDatabases(dir);
        PrepareTechnology(dir);
        PrepareCountries();
        CreateProvinceArray();  // kept for the whole run
        return dir;
    }();
    // Without a first byte there is no reader to pick. A single byte is enough: the input file is
    // then empty, and the chosen reader must cope with that.
    if (size == 0) return 0;
    fuzz::WriteInput(root, data + 1, size - 1);
    kReaders[data[0] % std::size(kReaders)]();
    return 0;
}
