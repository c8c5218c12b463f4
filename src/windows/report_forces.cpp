/*
 * Builds the military pages of the year-end report from the local country's units, their leaders,
 * its units in production and its loss counters. MakeForcesTable creates the table for a page;
 * each OnShow then walks the live data, adds cells in column order and finishes with
 * CKVTable::OnShow. A unit becomes a province id, the id a province or null, and null becomes
 * blank texts, so a unit that stands nowhere still gets a full row. Leader, army and navy rows
 * keep the id for the jump in CKVForcesTable::HandleEvent; training and loss rows carry none.
 */
#include "windows/report_forces.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "core/new_text.h"
#include "country/country.h"
#include "country/ledger.h"
#include "country/rulers.h"
#include "military/unit.h"
#include "ui/player.h"
#include "windows/report_economy.h"
#include "world/Province.h"
#include "world/areas.h"

namespace {

// Full month names, indexed from 0; the only user corrects the month before indexing.
constexpr const char* kReportForcesMonthKeys[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                        "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// The symbol frames of the leader categories (the monarch shows as a
// general).
constexpr std::int32_t kLeaderSymbolFrame = 21;

CKVCountry* ReportForcesReportCountry() { return GetLocalPlayer(); }

// A province a row names, or null outside 1..2019.
const CProvince* RowProvince(std::int32_t id) {
    // The range is tested before the lookup, so GetProvince is not called for a unit at location
    // 0.
    return id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
}

// This and the next two helpers accept null and answer with an empty text, which lets callers add
// every location cell without checking the province.
const char* ReportForcesProvinceName(const CProvince* province) { return province != nullptr ? province->GetName() : ""; }
const char* AreaName(const CProvince* province) { return province != nullptr ? GetAreaName(province->GetArea()) : ""; }
const char* RegionName(const CProvince* province) {
    return province != nullptr ? GetRegionName(province->GetRegion()) : "";
}

// Skips nodes marked as deleted, which can still hang in the list, and nodes without a unit. The
// next pointer is read after fn returns, so fn must not free the node.
template <typename Fn>
void ForEachUnit(CKVUnitList& list, Fn&& fn) {
    for (auto* node = list.GetHead(); node != nullptr; node = node->next)
        if (node->deleted == 0 && node->item != nullptr) fn(*node->item);
}

// A count cut toward zero, 0 when it is no number, kept inside the 32 bits.
std::int32_t Cut(float value) {
    // Has to come first: a NaN fails both comparisons below and would reach the cast, whose result
    // is then undefined. Infinity also ends here as 0.
    if (!std::isfinite(value)) return 0;
    // INT_MAX rounds up to 2147483648 as a float, which no longer fits, so the test includes
    // equality.
    if (value >= static_cast<float>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<float>(INT_MIN)) return INT_MIN;
    // Drops the fraction: 12.9 becomes 12 and -12.9 becomes -12.
    return static_cast<std::int32_t>(value);
}

// The location cells shared by the army, navy and training tables.
void AddPlaceCells(CKVTableEntry& row, const CProvince* province, bool withName) {
    // Adds three cells with the name and two without it, and the table's columns must agree with
    // that choice.
    if (withName) row.Add<CKVStringColumn>(ReportForcesProvinceName(province));
    row.Add<CKVStringColumn>(AreaName(province));
    row.Add<CKVStringColumn>(RegionName(province));
}

}  // namespace

std::int32_t GetReportUnitProvince(const CKVUnit& unit) {
    // Only land units have a carrier, hence the cast. An army at 0 without a carrier keeps 0,
    // which gives blank location cells and a jump that is refused.
    if (unit.GetLocation() == 0)
        if (const auto* army = dynamic_cast<const CKVLandUnit*>(&unit); army != nullptr && army->carrier != nullptr)
            return army->carrier->GetLocation();
    return unit.GetLocation();
}

std::int32_t GetLeaderRankClass(std::int32_t rank, std::int32_t category) {
    // The tests run from low to high, so each needs only its upper bound. A negative rank is
    // caught here and treated like rank 0.
    if (rank <= 0) return category == CKVLeader::kMonarch ? 0 : 1;
    if (rank <= 3) return rank + 1;
    if (rank <= 24) return 5;
    return 6;
}

std::unique_ptr<CKVPage> MakeForcesTable(std::int32_t page) {
    // Each class supplies its own page number, so a duplicate would be a compile error.
    switch (page) {
        case CKVEYRLeadersTable::kPage: return std::make_unique<CKVEYRLeadersTable>();
        case CKVEYRArmyTable::kPage: return std::make_unique<CKVEYRArmyTable>();
        case CKVEYRNavyTable::kPage: return std::make_unique<CKVEYRNavyTable>();
        case CKVEYRUnderConstructionTable::kPage: return std::make_unique<CKVEYRUnderConstructionTable>();
        case CKVEYRLossesTable::kPage: return std::make_unique<CKVEYRLossesTable>();
        default: return nullptr;
    }
}

int CKVForcesTable::HandleEvent(CKVEvent* event) {
    // The base handles the event first, as the jump looks at the row it has marked as clicked. The
    // answer is stored beforehand, so nothing of the table is read after the report has been
    // closed.
    const int answer = CKVTable::HandleEvent(event);
    JumpToClickedReportRow(*this, true);
    return answer;
}

// ---- Leaders, armies and fleets -------------------------------------------------

CKVEYRLeadersTable::CKVEYRLeadersTable() : CKVForcesTable(GetText("EYRLEADERS"), 300) {
    // Six text columns and four symbol columns, ten in all; the order is repeated by the cells in
    // OnShow.
    AddTableColumn(120, GetText("EYRLNAME"));
    AddTableColumn(40, GetText("EYRLTYPE"));
    AddTableColumn(0, GetText("EYRLRANK"));
    AddTableColumn(130, GetText("EYRLCOMMISION"));
    AddTableColumn(130, GetText("EYRLLOCATION"));
    AddTableColumn(0, GetText("EYRLACTIVE"));
    AddSymbolColumn(17, 30, GetText("_EYRSYMBOL_MANUEVER_ROLLOVER_"));
    AddSymbolColumn(18, 30, GetText("_EYRSYMBOL_FIRE_ROLLOVER_"));
    AddSymbolColumn(19, 30, GetText("_EYRSYMBOL_SHOCK_ROLLOVER_"));
    AddSymbolColumn(20, 30, GetText("_EYRSYMBOL_SIEGE_ROLLOVER_"));
    SetPageIndex(kPage);
}

void CKVEYRLeadersTable::OnShow() {
    if (CKVCountry* country = ReportForcesReportCountry()) {
        // Leaders are reached through the units they are attached to, so one without a unit does
        // not appear here.
        ForEachUnit(country->units, [&](CKVUnit& unit) {
            // Worked out once per unit, as all its leaders stand in the same place.
            const std::int32_t at = GetReportUnitProvince(unit);
            for (auto* node = unit.leaders.GetHead(); node != nullptr; node = node->next) {
                CKVLeader* leader = node->item;
                // The same filter that ForEachUnit applies to units, repeated for the unit's own
                // leader list.
                if (node->deleted != 0 || leader == nullptr) continue;
                const std::int32_t category = leader->category;
                // Guards the frame calculation below: a category outside this range adds 0 and
                // shows frame 21.
                const bool known = category >= CKVLeader::kGeneral && category <= CKVLeader::kPrivateer;
                const std::int32_t rankClass = GetLeaderRankClass(leader->rank, category);
                auto row = NewLocationRow(at);
                row->Add<CKVStringColumn>(leader->GetName());
                row->Add<CKVSymbolColumn>(kLeaderSymbolFrame + (known ? category : 0));
                // The first argument is the picture frame, four above the class: rank 2 has class
                // 3 and frame 7. The category is passed unfiltered, unlike in the cell before.
                row->Add<CKVLeaderSymbolColumn>(rankClass + 4, category, rankClass);
                row->Add<CKVStringColumn>(unit.GetName());
                row->Add<CKVStringColumn>(ReportForcesProvinceName(RowProvince(at)));
                row->Add<CKVIntegerColumn>(leader->startdate.year);
                // The cast reads the low byte as a signed number, so 255 would show as -1.
                row->Add<CKVIntegerColumn>(static_cast<std::int8_t>(leader->movement));
                row->Add<CKVIntegerColumn>(leader->GetFire());
                row->Add<CKVIntegerColumn>(leader->GetShock());
                // Admirals, explorers and privateers lay no sieges.
                if (category == CKVLeader::kAdmiral || category == CKVLeader::kExplorer ||
                    category == CKVLeader::kPrivateer)
                    row->Add<CKVStringColumn>(" ");
                else
                    row->Add<CKVIntegerColumn>(leader->GetSiege());
                // Both branches above add one cell, so the row has its ten cells with or without a
                // siege value.
                AddRow(std::move(row));
            }
        });
    }
    CKVTable::OnShow();
}

CKVEYRArmyTable::CKVEYRArmyTable() : CKVForcesTable(GetText("EYRARMIES"), 300) {
    AddTableColumn(160, GetText("EYRANAME"));
    AddTableColumn(100, GetText("EYRAPROV"));
    AddTableColumn(100, GetText("EYRAAREA"));
    AddTableColumn(100, GetText("EYRAREGION"));
    // Frames 11, 12 and 13 are the same infantry, cavalry and artillery pictures that the
    // maintenance and losses tables use in their rows.
    AddSymbolColumn(11, 64, GetText("_EYRSYMBOL_INFANTRY_ROLLOVER_"));
    AddSymbolColumn(12, 64, GetText("_EYRSYMBOL_CAVALRY_ROLLOVER_"));
    AddSymbolColumn(13, 32, GetText("_EYRSYMBOL_ARTILLERY_ROLLOVER_"));
    SetPageIndex(kPage);
}

void CKVEYRArmyTable::OnShow() {
    if (CKVCountry* country = ReportForcesReportCountry()) {
        ForEachUnit(country->units, [&](CKVUnit& unit) {
            // Leaves only the lambda, so the walk goes on with the next unit.
            if (!unit.IsLand()) return;
            // An army at sea is listed where its fleet is, and a click on its row leads there too.
            const std::int32_t at = GetReportUnitProvince(unit);
            auto row = NewLocationRow(at);
            row->Add<CKVStringColumn>(unit.GetName());
            AddPlaceCells(*row, RowProvince(at), true);
            // The three getters serve armies and fleets alike; for a land unit they give infantry,
            // cavalry and artillery, in the order of the columns.
            row->Add<CKVIntegerColumn>(unit.GetInfantryOrTransports());
            row->Add<CKVIntegerColumn>(unit.GetCavalryOrGalleys());
            row->Add<CKVIntegerColumn>(unit.GetArtilleryOrWarships());
            AddRow(std::move(row));
        });
    }
    CKVTable::OnShow();
}

CKVEYRNavyTable::CKVEYRNavyTable() : CKVForcesTable(GetText("EYRFLEETS"), 300) {
    AddTableColumn(160, GetText("EYRFNAME"));
    AddTableColumn(100, GetText("EYRFPROV"));
    AddTableColumn(100, GetText("EYRFAREA"));
    AddTableColumn(100, GetText("EYRFREGION"));
    AddSymbolColumn(14, 64, GetText("_EYRSYMBOL_WARSHIPS_ROLLOVER_"));
    AddSymbolColumn(15, 64, GetText("_EYRSYMBOL_GALLEYS_ROLLOVER_"));
    AddSymbolColumn(16, 64, GetText("_EYRSYMBOL_TRANSPORTS_ROLLOVER_"));
    SetPageIndex(kPage);
}

void CKVEYRNavyTable::OnShow() {
    if (CKVCountry* country = ReportForcesReportCountry()) {
        ForEachUnit(country->units, [&](CKVUnit& unit) {
            if (!unit.IsNavalUnit()) return;
            // A fleet is not carried by another unit, so its own location is used directly.
            const std::int32_t at = unit.GetLocation();
            auto row = NewLocationRow(at);
            row->Add<CKVStringColumn>(unit.GetName());
            AddPlaceCells(*row, RowProvince(at), true);
            // The reverse of the army table's order, because the naval columns run warships,
            // galleys, transports while the shared getters pair warships with artillery.
            row->Add<CKVIntegerColumn>(unit.GetArtilleryOrWarships());
            row->Add<CKVIntegerColumn>(unit.GetCavalryOrGalleys());
            row->Add<CKVIntegerColumn>(unit.GetInfantryOrTransports());
            AddRow(std::move(row));
        });
    }
    CKVTable::OnShow();
}

// ---- Units in training and losses -----------------------------------------------

CKVEYRUnderConstructionTable::CKVEYRUnderConstructionTable() : CKVTable(GetText("EYRRECRUITS"), 300) {
    // Three location columns, six counts and the ready date; every row fills all ten, whatever
    // kind of unit it is.
    AddTableColumn(80, GetText("EYRRECLOCATION"));
    AddTableColumn(80, GetText("EYRRECAREA"));
    AddTableColumn(80, GetText("EYRRECREGION"));
    AddTableColumn(0, GetText("EYRRECINF"));
    AddTableColumn(0, GetText("EYRRECCAV"));
    AddTableColumn(0, GetText("EYRRECART"));
    AddTableColumn(0, GetText("EYRRECWARSHIPS"));
    AddTableColumn(0, GetText("EYRRECGALLEYS"));
    AddTableColumn(0, GetText("EYRRECTRANSPORTS"));
    AddTableColumn(80, GetText("EYRRECREADY"));
    SetPageIndex(kPage);
}

void CKVEYRUnderConstructionTable::OnShow() {
    if (CKVCountry* country = ReportForcesReportCountry()) {
        // Units being raised are kept in a list of their own, apart from the units the other
        // tables show.
        ForEachUnit(country->unitsinproduction, [&](CKVUnit& unit) {
            auto row = NewRow();
            AddPlaceCells(*row, RowProvince(unit.GetLocation()), true);
            const bool army = unit.IsLand();
            // An army's counts are artillery, cavalry, infantry; a fleet's
            // warships, galleys, transports.
            const std::int32_t troops[3] = {unit.GetInfantryOrTransports(), unit.GetCavalryOrGalleys(),
                                            unit.GetArtilleryOrWarships()};
            // The same three values as above in naval order; only one of the two arrays is shown
            // for a given unit.
            const std::int32_t ships[3] = {unit.GetArtilleryOrWarships(), unit.GetCavalryOrGalleys(),
                                           unit.GetInfantryOrTransports()};
            // Three cells for troops and then three for ships, with zeros for the half that does
            // not apply. An army of 5000, 1000 and 10 gives 5000, 1000, 10, 0, 0, 0; a fleet of 3
            // warships and 2 transports gives 0, 0, 0, 3, 0, 2.
            for (const std::int32_t count : troops) row->Add<CKVIntegerColumn>(army ? count : 0);
            for (const std::int32_t count : ships) row->Add<CKVIntegerColumn>(army ? 0 : count);
            const GameDate& ready = unit.readyDate;
            // An invalid month is shown as January, so that the key array is not read out of
            // bounds.
            const int month = ready.month >= 0 && ready.month < 12 ? ready.month : 0;
            char text[CKVColumn::kMaxTextLength + 1];
            // The size given includes the terminator, so a long month name is cut instead of
            // overrunning the buffer.
            std::snprintf(text, sizeof text, "%s %d", GetText(kReportForcesMonthKeys[month]), static_cast<int>(ready.year));
            row->Add<CKVStringColumn>(text);
            AddRow(std::move(row));
        });
    }
    CKVTable::OnShow();
}

CKVEYRLossesTable::CKVEYRLossesTable() : CKVTable(GetText("EYRLOSSES"), 120) {
    AddTableColumn(64, GetText("EYRLOTYPE"));
    AddTableColumn(100, GetText("EYRLOTOTAL"));
    AddTableColumn(0, GetText("EYRLOCOMBAT"));
    AddTableColumn(0, GetText("EYRLOATT"));
    AddTableColumn(0, GetText("EYRLODIS"));
    SetPageIndex(kPage);
}

void CKVEYRLossesTable::OnShow() {
    if (const CKVCountry* country = ReportForcesReportCountry()) {
        // Pairs the picture of a row with the counter that is read from all three loss records.
        struct Kind {
            std::int32_t frame;
            CKVLosses::Kind counter;
        };
        static constexpr Kind kKinds[6] = {
            {11, CKVLosses::kInfantry}, {12, CKVLosses::kCavalry}, {13, CKVLosses::kArtillery},
            {14, CKVLosses::kWarships}, {15, CKVLosses::kGalleys}, {16, CKVLosses::kTransports},
        };
        for (const Kind& kind : kKinds) {
            // Each cause is cut to a whole number before the sum, so the total agrees with the
            // figures beside it: 10.6 and 5.7 show as 10 and 5 with a total of 15, not 16.
            const std::int32_t combat = Cut(country->combatlosses.counters[kind.counter]);
            const std::int32_t attrition = Cut(country->attritionlosses.counters[kind.counter]);
            const std::int32_t disband = Cut(country->disbandlosses.counters[kind.counter]);
            // Summed in 64 bits, as three counts near the 32-bit limit would overflow.
            const long long total = static_cast<long long>(disband) + attrition + combat;
            auto row = NewRow();
            row->Add<CKVSymbolColumn>(kind.frame);
            // Brought back into the 32-bit range the cell takes; a larger total shows as the
            // limit. The total stands before its parts, as in the columns.
            row->Add<CKVIntegerColumn>(static_cast<std::int32_t>(std::clamp<long long>(total, INT_MIN, INT_MAX)));
            row->Add<CKVIntegerColumn>(combat);
            row->Add<CKVIntegerColumn>(attrition);
            row->Add<CKVIntegerColumn>(disband);
            AddRow(std::move(row));
        }
    }
    CKVTable::OnShow();
}
