/*
 * Fills the report's tables of the local country's provinces: full cities, colonies with trading
 * posts, and city structures. Each OnShow walks the owned provinces by rising id, adds a row tied
 * to the province id for those that qualify, and then hands over to the base table. Headings and
 * cells are matched by position, so a constructor's columns and the cells added in OnShow must
 * keep the same order. In the structures table a click on a buildable mark asks for confirmation,
 * and the event that starts the building makes the table fill itself again.
 */
#include "windows/report_land.h"

#include <cmath>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/input.h"
#include "core/new_text.h"
#include "country/country.h"
#include "shell/sprite.h"
#include "ui/player.h"
#include "windows/build_questions.h"
#include "windows/report_economy.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/trading_post.h"

namespace {

CKVPlayer* ReportLandReportCountry() { return GetLocalPlayer(); }

// A whole number cut toward zero; 0 for what is no number.
std::int32_t ReportLandCut(float value) {
    // Converting a float outside the integer's range is undefined in C++. The limit is the largest
    // float below 2^31, and it gives 0 itself, as do infinities.
    if (!std::isfinite(value) || value >= 2147483520.0f || value <= -2147483520.0f) return 0;
    return static_cast<std::int32_t>(value);
}

// Compares the controller, not the owner: an owned province held by someone else gets the other
// frame.
std::int32_t ControlFrame(const CProvince& province, const CKVCountry& country) {
    return province.GetController() == &country ? kReportFrameYes : kReportFrameOther;
}

// Built: 1; may be built now: 26; else 0.
std::int32_t ImprovementFrame(CKVCountry& country, const CProvince& province, std::int32_t improvement) {
    if (const CKVCity* city = province.GetCity(); city != nullptr && city->HasBuilding(improvement))
        return kReportFrameYes;
    // Reached only when the improvement is not built, or there is no city. FindBuildableMark later
    // looks for the may-build frame to decide whether a click counts.
    return country.CanBuildFacility(province.GetId(), improvement, false) ? kReportFrameMayBuild : kReportFrameNone;
}

// The left and top edges belong to the picture, the right and bottom ones do not: at x = 10 with
// width 16 it covers 10 to 25.
bool Covers(CSprite& sprite, std::int32_t x, std::int32_t y) {
    const Point at = sprite.GetScreenPosition();
    const std::int32_t width = sprite.GetFrameWidth() > 0 ? sprite.GetFrameWidth() : sprite.GetWidth();
    return x >= at.x && y >= at.y && x < at.x + width && y < at.y + sprite.GetHeight();
}

// Province ids 1 to 2019 owned by the country, in order.
template <typename Fn>
void ForEachOwnProvince(const CKVCountry& country, Fn&& fn) {
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        CProvince* province = GetProvince(id);
        // Ownership decides, so a province under foreign control is still listed. Ids without a
        // province are passed over.
        if (province != nullptr && province->GetOwner() == &country) fn(*province);
    }
}

// A full city: one that exists and is no colony.
const CKVCity* FullCity(const CProvince& province) {
    const CKVCity* city = province.GetCity();
    return city != nullptr && !city->IsColony() ? city : nullptr;
}

}  // namespace

// The caller owns the table; a page number that belongs to none of the three gives null.
std::unique_ptr<CKVPage> MakeLandTable(std::int32_t page) {
    switch (page) {
        case CKVEYRProvincesTable::kPage: return std::make_unique<CKVEYRProvincesTable>();
        case CKVEYRColoniesTable::kPage: return std::make_unique<CKVEYRColoniesTable>();
        case CKVEYRStructuresTable::kPage: return std::make_unique<CKVEYRStructuresTable>();
        default: return nullptr;
    }
}

int CKVLandTable::HandleEvent(CKVEvent* event) {
    const int answer = CKVTable::HandleEvent(event);
    // Runs after the base table has handled the event, and leaves the table's answer unchanged.
    JumpToClickedReportRow(*this);
    return answer;
}

// ---- Provinces and colonies -----------------------------------------------------

CKVEYRProvincesTable::CKVEYRProvincesTable() : CKVLandTable(GetText("EYRTSPROVINCES"), 300) {
    // The nine columns here correspond one to one to the nine cells OnShow adds to a row.
    AddTableColumn(100, GetText("EYRTSPROVINCE"));
    AddTableColumn(80, GetText("EYRTSAREA"));
    AddTableColumn(80, GetText("EYRTSREGION"));
    AddTableColumn(90, GetText("EYRTSCITY"));
    AddTableColumn(0, GetText("EYRTSPOP"));
    AddTableColumn(0, GetText("EYRTSTAX"));
    AddTableColumn(0, GetText("EYRTSMP"));
    AddTableColumn(0, GetText("EYRTSFORTLEVEL"));
    AddTableColumn(0, GetText("EYRTSCONTROL"));
    SetPageIndex(kPage);
}

void CKVEYRProvincesTable::OnShow() {
    // Without a local player no rows are added, but the table is still shown.
    if (const CKVCountry* country = ReportLandReportCountry()) {
        ForEachOwnProvince(*country, [&](const CProvince& province) {
            const CKVCity* city = FullCity(province);
            // Provinces with no city or only a colony get no row here.
            if (city == nullptr) return;
            auto row = NewLocationRow(province.GetId());
            row->Add<CKVStringColumn>(province.GetName());
            row->Add<CKVStringColumn>(GetAreaName(province.GetArea()));
            row->Add<CKVStringColumn>(GetRegionName(province.GetRegion()));
            row->Add<CKVStringColumn>(city->GetName());
            row->Add<CKVIntegerColumn>(ReportLandCut(city->GetPopulation()));
            row->Add<CKVIntegerColumn>(province.GetIncome());
            row->Add<CKVNumericalColumn>(province.GetEffectiveManpower());
            row->Add<CKVFortColumn>(ReportLandCut(city->GetFortress().GetLevel()));
            row->Add<CKVSymbolColumn>(ControlFrame(province, *country));
            AddRow(std::move(row));
        });
    }
    // Called after the rows are in, so the base table starts with the full list.
    CKVTable::OnShow();
}

CKVEYRColoniesTable::CKVEYRColoniesTable() : CKVLandTable(GetText("EYRCOLONIES"), 300) {
    AddTableColumn(0, GetText("EYRCOLCAT"));
    AddTableColumn(0, GetText("EYRCOLPROV"));
    AddTableColumn(0, GetText("EYRCOLREG"));
    AddTableColumn(0, GetText("EYRCOLCONTINENT"));
    AddTableColumn(0, GetText("EYRCOLSIZE"));
    AddTableColumn(0, GetText("EYRTSFORTLEVEL"));
    AddTableColumn(0, GetText("EYRCOLCONTROL"));
    SetPageIndex(kPage);
}

void CKVEYRColoniesTable::OnShow() {
    if (const CKVCountry* country = ReportLandReportCountry()) {
        ForEachOwnProvince(*country, [&](const CProvince& province) {
            const CKVTradingPost* post = province.GetTradingPost();
            const CKVCity* city = province.GetCity();
            // Past this line there is a trading post or a colony, so the size below can read the
            // city whenever there is no post.
            if (post == nullptr && (city == nullptr || !city->IsColony())) return;
            // A trading post counts its people by level.
            const std::int32_t size = post != nullptr ? ReportLandCut(GetDefine(DEF_PROV_TP_POP)) * ReportLandCut(post->GetLevel())
                                                      : ReportLandCut(city->GetPopulation());
            auto row = NewLocationRow(province.GetId());
            // If a province has both, it is listed as a trading post, and its size follows the
            // post as well.
            row->Add<CKVStringColumn>(GetText(post != nullptr ? "EYRCOLTP" : "EYRCOLCOL"));
            row->Add<CKVStringColumn>(province.GetName());
            row->Add<CKVStringColumn>(GetRegionName(province.GetRegion()));
            row->Add<CKVStringColumn>(GetContinentName(province.GetContinent()));
            row->Add<CKVIntegerColumn>(size);
            // The fort belongs to the city, so a trading post without a city shows level 0.
            row->Add<CKVFortColumn>(city != nullptr ? ReportLandCut(city->GetFortress().GetLevel()) : 0);
            row->Add<CKVSymbolColumn>(ControlFrame(province, *country));
            AddRow(std::move(row));
        });
    }
    CKVTable::OnShow();
}

// ---- Structures -----------------------------------------------------------------

std::int32_t CKVEYRStructuresTable::ConfirmKindOfColumn(std::int32_t column) {
    // The numbers are cell positions in a row, so moving a column means changing them here. The
    // province name, the manufactory and the fort level offer no question and give -1.
    switch (column) {
        case 2: return kConfirmBailiff;
        case 3: return kConfirmCourthouse;
        case 4: return kConfirmCityRights;
        case 5: return kConfirmShipyard;
        case 6: return kConfirmBarracks;
        default: return -1;
    }
}

CKVEYRStructuresTable::CKVEYRStructuresTable() : CKVLandTable(GetText("EYRSTRUCTURES"), 300) {
    AddTableColumn(0, GetText("EYRSTRUPROV"));
    AddTableColumn(0, GetText("EYRSTRUMANU"));
    AddTableColumn(0, GetText("EYRSTRUBAILIFF"));
    AddTableColumn(0, GetText("EYRSTRUCOURT"));
    AddTableColumn(0, GetText("EYRSTRUCITYR"));
    AddTableColumn(0, GetText("EYRSTRUSHIPYARD"));
    AddTableColumn(0, GetText("EYRSTRUBARRACK"));
    AddTableColumn(0, GetText("EYRTSFORTLEVEL"));
    SetPageIndex(kPage);
}

void CKVEYRStructuresTable::OnShow() {
    if (CKVCountry* country = ReportLandReportCountry()) {
        ForEachOwnProvince(*country, [&](const CProvince& province) {
            const CKVCity* city = FullCity(province);
            if (city == nullptr) return;
            auto row = NewLocationRow(province.GetId());
            row->Add<CKVStringColumn>(province.GetName());
            // A manufactory is shown only as present or absent; it has no may-build mark.
            row->Add<CKVSymbolColumn>(city->manufactory != CKVCity::kNoManufactory ? kReportFrameYes
                                                                                    : kReportFrameNone);
            // This order must agree with columns 2 to 6 in ConfirmKindOfColumn, or a click would
            // ask about the wrong building.
            for (const std::int32_t improvement : {CKVCity::kBailiff, CKVCity::kCourthouse, CKVCity::kCityRights,
                                                   CKVCity::kShipyard, CKVCity::kBarrack})
                row->Add<CKVSymbolColumn>(ImprovementFrame(*country, province, improvement));
            row->Add<CKVFortColumn>(ReportLandCut(city->GetFortress().GetLevel()));
            AddRow(std::move(row));
        });
    }
    CKVTable::OnShow();
}

bool CKVEYRStructuresTable::FindBuildableMark(std::int32_t x, std::int32_t y, std::int32_t& province,
                                              std::int32_t& column) {
    // Only the rows on view: a row scrolled away keeps where it was last
    // drawn.
    CNewListBox& rows = GetRows();
    // Adds up the heights of the rows passed so far. With a list 100 high and rows of 20, five
    // rows are examined, starting from the first one on view.
    std::int32_t running = 0;
    for (auto* node = rows.first != nullptr ? rows.first : rows.GetHead();
         node != nullptr && running < GetListHeight(); node = node->next) {
        auto* row = dynamic_cast<CKVLocationEntry*>(node->item);
        // Counted before any row is rejected, so entries of another type still use up their share
        // of the visible height.
        running += node->item->GetHeight();
        if (row == nullptr || x < row->x || y < row->y || x >= row->x + row->GetWidth() ||
            y >= row->y + row->GetHeight())
            continue;
        for (std::int32_t i = row->CellCount() - 1; i >= 0; --i) {
            CKVColumn* cell = row->GetCell(i);
            CSprite* sprite = cell->GetSprite();
            if (!cell->IsSymbol() || sprite == nullptr || !Covers(*sprite, x, y)) continue;
            // The mark under the point has been found but cannot be built, so the rest of this row
            // is not searched.
            if (cell->GetSymbolFrame() != kReportFrameMayBuild) break;
            if (ConfirmKindOfColumn(i) < 0) break;
            // The outputs are written only on success; on false the caller's values are untouched.
            province = row->province;
            column = i;
            return true;
        }
    }
    return false;
}

int CKVEYRStructuresTable::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    const std::uint16_t type = event->GetType();
    if (type == _CKVEVT_MOUSELBUP_) {
        const auto* input = dynamic_cast<CKVInputEvent*>(event);
        std::int32_t province = 0;
        std::int32_t column = 0;
        CKVPlayer* player = ReportLandReportCountry();
        // The search runs only for a real input event with a player present, since the question
        // below needs the player.
        if (input != nullptr && player != nullptr &&
            FindBuildableMark(input->GetRecord().x, input->GetRecord().y, province, column)) {
            // The click ends here and does not reach the base table, so it does not also jump to
            // the province.
            AskImprovementConfirmation(*player, province, ConfirmKindOfColumn(column));
            return kEventNotTaken;
        }
    } else if (type == _CKVEVT_EXEC_START_BUILD_IMPROVEMENT_) {
        // OnShow adds rows without clearing any itself, so the table is hidden first. The event
        // then still goes on to the base class below.
        CKVTable::OnHide();
        OnShow();
    }
    return CKVLandTable::HandleEvent(event);
}
