// Event kinds of the economy, domestic affairs, envoys and provinces:
// money, loans, investments, policies, religion, buildings, colonists,
// traders, merchants, missionaries and province changes.
//
// Requests go to the domestic server {2, 6} or the natives server {2, 8}
// and come back as executed events of the same kind to the country. Every
// offset counts from the start of the data block (the head is 0 to 15).
// A constructor writes the fields its comment names; the sender writes the
// rest before posting.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_record.h"

// ---- Money, loans, investment ----------------------------------------------

// 95 gain and 96 lose money, to the country whose treasury changes.
struct CKVMoneyEventData : CKVEventRecord<CKVMoneyEventData, 24> {
    float amount = 0;                 // ducats, not negative
    std::int32_t ledgerCategory = 0;  // the ledger line it is booked under

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.amount);
        visit(20, self.ledgerCategory);
    }
};

class CKVMoneyEvent : public CKVEventTemplate<CKVMoneyEventData> {
public:
    CKVMoneyEvent(std::uint16_t type, const CKVID& target, float amount,
                  std::int32_t ledgerCategory)
        : CKVEventTemplate(type, target) {
        GetRecord().amount = amount;
        GetRecord().ledgerCategory = ledgerCategory;
    }
    explicit CKVMoneyEvent(const CKVMoneyEventData& record) : CKVEventTemplate(record) {}
};

// 97 to 100 loan requests to the domestic server, 101 to 104 its answers to
// the borrower, 105 asking to extend, 106 one country offering another a
// loan.
struct CKVLoanEventData : CKVEventRecord<CKVLoanEventData, 48> {
    CKVID loan;                     // null in 97 and 106; fresh in 101
    CKVID lender;                   // the lending country, or the bank
    float amount = 0;               // principal in ducats
    std::int32_t interestRate = 0;  // whole percent a year
    GameDate dueDate;
    std::int32_t borrower = 0;  // country index

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.loan);
        visit(24, self.lender);
        visit(32, self.amount);
        visit(36, self.interestRate);
        visit(40, self.dueDate);
        visit(44, self.borrower);
    }
};

class CKVLoanEvent : public CKVEventTemplate<CKVLoanEventData> {
public:
    // lender, amount, interest rate, due date and borrower.
    CKVLoanEvent(std::uint16_t type, const CKVID& target, const CKVID& lender, float amount,
                 std::int32_t interestRate, const GameDate& dueDate, std::int32_t borrower)
        : CKVEventTemplate(type, target) {
        CKVLoanEventData& r = GetRecord();
        r.lender = lender;
        r.amount = amount;
        r.interestRate = interestRate;
        r.dueDate = dueDate;
        r.borrower = borrower;
    }
    explicit CKVLoanEvent(const CKVLoanEventData& record) : CKVEventTemplate(record) {}
};

// 131 request to the domestic server, 132 executed.
struct CKVBoostEventData : CKVEventRecord<CKVBoostEventData, 28> {
    float amount = 0;         // ducats spent
    std::int32_t branch = 0;  // 0 trade, 1 production, 2 stability, 3 land, 4 naval
    std::int32_t country = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.amount);
        visit(20, self.branch);
        visit(24, self.country);
    }
};

class CKVBoostEvent : public CKVEventTemplate<CKVBoostEventData> {
public:
    CKVBoostEvent(std::uint16_t type, const CKVID& target, float amount, std::int32_t branch,
                  std::int32_t country)
        : CKVEventTemplate(type, target) {
        GetRecord().amount = amount;
        GetRecord().branch = branch;
        GetRecord().country = country;
    }
    explicit CKVBoostEvent(const CKVBoostEventData& record) : CKVEventTemplate(record) {}
};

// 189 request, 190 executed: the shares of the monthly income invested.
struct CKVInvestmentEventData : CKVEventRecord<CKVInvestmentEventData, 40> {
    std::int32_t country = 0;
    float navalShare = 0;
    float landShare = 0;
    float tradeShare = 0;
    float productionShare = 0;
    float stabilityShare = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.country);
        visit(20, self.navalShare);
        visit(24, self.landShare);
        visit(28, self.tradeShare);
        visit(32, self.productionShare);
        visit(36, self.stabilityShare);
    }
};

class CKVInvestmentEvent : public CKVEventTemplate<CKVInvestmentEventData> {
public:
    CKVInvestmentEvent(std::uint16_t type, const CKVID& target, std::int32_t country,
                       float navalShare, float landShare, float tradeShare, float productionShare,
                       float stabilityShare)
        : CKVEventTemplate(type, target) {
        CKVInvestmentEventData& r = GetRecord();
        r.country = country;
        r.navalShare = navalShare;
        r.landShare = landShare;
        r.tradeShare = tradeShare;
        r.productionShare = productionShare;
        r.stabilityShare = stabilityShare;
    }
    explicit CKVInvestmentEvent(const CKVInvestmentEventData& record) : CKVEventTemplate(record) {}
};

// 227 request, 228 executed: the army and navy maintenance levels.
struct CKVMaintenanceEventData : CKVEventRecord<CKVMaintenanceEventData, 28> {
    std::int32_t country = 0;
    float landLevel = 0;
    float navalLevel = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.country);
        visit(20, self.landLevel);
        visit(24, self.navalLevel);
    }
};

class CKVMaintenanceEvent : public CKVEventTemplate<CKVMaintenanceEventData> {
public:
    CKVMaintenanceEvent(std::uint16_t type, const CKVID& target, std::int32_t country,
                        float landLevel, float navalLevel)
        : CKVEventTemplate(type, target) {
        GetRecord().country = country;
        GetRecord().landLevel = landLevel;
        GetRecord().navalLevel = navalLevel;
    }
    explicit CKVMaintenanceEvent(const CKVMaintenanceEventData& record)
        : CKVEventTemplate(record) {}
};

// 281 request, 282 executed: one domestic-policy slider moves.
struct CKVPolicyEventData : CKVEventRecord<CKVPolicyEventData, 32> {
    std::int32_t slider = 0;
    std::int32_t value = 0;  // the slider's new position
    std::int32_t country = 0;
    std::uint8_t unconditional = 0;  // 1: applied without asking whether it may move now

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.slider);
        visit(20, self.value);
        visit(24, self.country);
        visit(28, self.unconditional);
    }
};

class CKVPolicyEvent : public CKVEventTemplate<CKVPolicyEventData> {
public:
    CKVPolicyEvent(std::uint16_t type, const CKVID& target, std::int32_t slider, std::int32_t value,
                   std::int32_t country, std::uint8_t unconditional)
        : CKVEventTemplate(type, target) {
        CKVPolicyEventData& r = GetRecord();
        r.slider = slider;
        r.value = value;
        r.country = country;
        r.unconditional = unconditional;
    }
    explicit CKVPolicyEvent(const CKVPolicyEventData& record) : CKVEventTemplate(record) {}
};

// 279 request, 280 executed: one signed tolerance per religion, in the
// religion database's order; the block is always 1,044 bytes.
struct CKVToleranceEventData : CKVEventRecord<CKVToleranceEventData, 1044> {
    static constexpr std::size_t kReligionSlots = 1024;

    std::int32_t country = 0;
    std::int8_t tolerance[kReligionSlots] = {};

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.country);
        visit(20, self.tolerance);
    }
};

class CKVToleranceEvent : public CKVEventTemplate<CKVToleranceEventData> {
public:
    CKVToleranceEvent(std::uint16_t type, const CKVID& target, std::int32_t country)
        : CKVEventTemplate(type, target) {
        GetRecord().country = country;
    }
    explicit CKVToleranceEvent(const CKVToleranceEventData& record) : CKVEventTemplate(record) {}
};

// 283 request, 284 executed: a new state religion.
struct CKVChangeReligionEventData : CKVEventRecord<CKVChangeReligionEventData, 28> {
    std::int32_t country = 0;
    std::int32_t religion = 0;
    std::uint8_t noStabilityCost = 0;  // 1: a change of religion group costs no stability

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.country);
        visit(20, self.religion);
        visit(24, self.noStabilityCost);
    }
};

class CKVChangeReligionEvent : public CKVEventTemplate<CKVChangeReligionEventData> {
public:
    CKVChangeReligionEvent(std::uint16_t type, const CKVID& target, std::int32_t country,
                           std::int32_t religion, std::uint8_t noStabilityCost)
        : CKVEventTemplate(type, target) {
        GetRecord().country = country;
        GetRecord().religion = religion;
        GetRecord().noStabilityCost = noStabilityCost;
    }
    explicit CKVChangeReligionEvent(const CKVChangeReligionEventData& record)
        : CKVEventTemplate(record) {}
};

// ---- Buildings ---------------------------------------------------------------

// 126 request to the domestic server, 127 executed: a manufactory. A
// receiver builds CKVBuildEvent for these ids and reads this layout from the
// bytes it received.
struct CKVBuildFacilityEventData : CKVEventRecord<CKVBuildFacilityEventData, 44> {
    std::int32_t province = 0;
    float price = 0;
    GameDate completionDate;
    std::int32_t facilityKind = 0;  // 1 to 5
    CKVID construction;             // fresh
    std::int32_t country = 0;       // the builder

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.province);
        visit(20, self.price);
        visit(24, self.completionDate);
        visit(28, self.facilityKind);
        visit(32, self.construction);
        visit(40, self.country);
    }
};

class CKVBuildFacilityEvent : public CKVEventTemplate<CKVBuildFacilityEventData> {
public:
    // province, construction and country; the price starts at 0.
    CKVBuildFacilityEvent(std::uint16_t type, const CKVID& target, std::int32_t province,
                          const CKVID& construction, std::int32_t country)
        : CKVEventTemplate(type, target) {
        GetRecord().province = province;
        GetRecord().construction = construction;
        GetRecord().country = country;
    }
    explicit CKVBuildFacilityEvent(const CKVBuildFacilityEventData& record)
        : CKVEventTemplate(record) {}
};

// What ids 126 to 130 are rebuilt as; no sender builds it. Its bytes beyond
// the head carry no meaning of their own: 126 and 127 arrive in the
// manufactory layout above, 128 to 130 as the bare head.
struct CKVBuildEventData : CKVEventRecord<CKVBuildEventData, 28> {
    std::uint8_t payload[12] = {};

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.payload);
    }
};

class CKVBuildEvent : public CKVEventTemplate<CKVBuildEventData> {
public:
    using CKVEventTemplate::CKVEventTemplate;
};

// ---- Envoys ------------------------------------------------------------------

// Colonists 156 to 160, traders 161 to 165, missionaries 149 and 150, to the
// sending country; the settlement identity stays the same along the chain.
struct CKVColonisationEventData : CKVEventRecord<CKVColonisationEventData, 36> {
    std::int32_t province = 0;  // the destination
    float price = 0;            // the envoy's cost
    GameDate arrivalDate;
    CKVID settlement;  // fresh: the colony, trading post or mission founded

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.province);
        visit(20, self.price);
        visit(24, self.arrivalDate);
        visit(28, self.settlement);
    }
};

class CKVColonisationEvent : public CKVEventTemplate<CKVColonisationEventData> {
public:
    CKVColonisationEvent(std::uint16_t type, const CKVID& target, std::int32_t province,
                         const CKVID& settlement)
        : CKVEventTemplate(type, target) {
        GetRecord().province = province;
        GetRecord().settlement = settlement;
    }
    explicit CKVColonisationEvent(const CKVColonisationEventData& record)
        : CKVEventTemplate(record) {}
};

// 166 send (to the domestic server, then the country), 167 request and 168
// executed placement in a centre of trade.
struct CKVMerchantEventData : CKVEventRecord<CKVMerchantEventData, 44> {
    std::int32_t centreOfTrade = 0;  // its province id
    float price = 0;
    GameDate arrivalDate;
    CKVID merchant;            // unused, always null
    std::uint8_t success = 0;  // the sender's placement roll
    std::uint8_t passOn = 0;   // copied into the next event of the chain
    std::int32_t country = 0;  // the merchant's owner

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.centreOfTrade);
        visit(20, self.price);
        visit(24, self.arrivalDate);
        visit(28, self.merchant);
        visit(36, self.success);
        visit(37, self.passOn);
        visit(40, self.country);
    }
};

class CKVMerchantEvent : public CKVEventTemplate<CKVMerchantEventData> {
public:
    CKVMerchantEvent(std::uint16_t type, const CKVID& target, std::int32_t centreOfTrade,
                     std::uint8_t passOn, std::int32_t country)
        : CKVEventTemplate(type, target) {
        GetRecord().centreOfTrade = centreOfTrade;
        GetRecord().passOn = passOn;
        GetRecord().country = country;
    }
    explicit CKVMerchantEvent(const CKVMerchantEventData& record) : CKVEventTemplate(record) {}
};

// 155: a merchant is pushed out of a centre of trade, to its country.
struct CKVCompetitionEventData : CKVEventRecord<CKVCompetitionEventData, 36> {
    std::int32_t centreOfTrade = 0;
    GameDate unusedDate;      // null
    std::int32_t loser = 0;   // whose merchant is pushed out (the target)
    std::int32_t winner = 0;  // whose merchant takes the place

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.centreOfTrade);
        visit(24, self.unusedDate);
        visit(28, self.loser);
        visit(32, self.winner);
    }
};

class CKVCompetitionEvent
    : public CKVTypedEvent<CKVCompetitionEventData, _CKVEVT_LOSE_TRADELEVEL_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
};

// 169 request, 170 executed start, 171 the fortress grows.
struct CKVExpandFortressEventData : CKVEventRecord<CKVExpandFortressEventData, 36> {
    std::int32_t province = 0;
    std::int32_t levels = 0;   // fortress levels to add
    CKVID construction;        // fresh
    std::int32_t country = 0;  // the builder

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.province);
        visit(20, self.levels);
        visit(24, self.construction);
        visit(32, self.country);
    }
};

class CKVExpandFortressEvent : public CKVEventTemplate<CKVExpandFortressEventData> {
public:
    CKVExpandFortressEvent(std::uint16_t type, const CKVID& target, std::int32_t province,
                           std::int32_t levels, const CKVID& construction, std::int32_t country)
        : CKVEventTemplate(type, target) {
        CKVExpandFortressEventData& r = GetRecord();
        r.province = province;
        r.levels = levels;
        r.construction = construction;
        r.country = country;
    }
    explicit CKVExpandFortressEvent(const CKVExpandFortressEventData& record)
        : CKVEventTemplate(record) {}
};

// 348 request, 349 executed start, 350 finished, 351 a building is lost.
struct CKVImprovementEventData : CKVEventRecord<CKVImprovementEventData, 36> {
    std::int32_t province = 0;
    std::int32_t improvementKind = 0;
    CKVID construction;  // fresh
    std::int32_t country = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.province);
        visit(20, self.improvementKind);
        visit(24, self.construction);
        visit(32, self.country);
    }
};

class CKVImprovementEvent : public CKVEventTemplate<CKVImprovementEventData> {
public:
    CKVImprovementEvent(std::uint16_t type, const CKVID& target, std::int32_t province,
                        std::int32_t improvementKind, const CKVID& construction,
                        std::int32_t country)
        : CKVEventTemplate(type, target) {
        CKVImprovementEventData& r = GetRecord();
        r.province = province;
        r.improvementKind = improvementKind;
        r.construction = construction;
        r.country = country;
    }
    explicit CKVImprovementEvent(const CKVImprovementEventData& record)
        : CKVEventTemplate(record) {}
};

// 174, dated to a construction's completion: its map marker ends.
struct CKVConstructionSpriteEventData : CKVEventRecord<CKVConstructionSpriteEventData, 28> {
    CKVID construction;
    std::int32_t province = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.construction);
        visit(24, self.province);
    }
};

class CKVConstructionSpriteEvent : public CKVEventTemplate<CKVConstructionSpriteEventData> {
public:
    CKVConstructionSpriteEvent(const CKVID& target, const CKVID& construction,
                               std::int32_t province)
        : CKVEventTemplate(_CKVEVT_EXPIRE_CONSTRUCTION_, target) {
        GetRecord().construction = construction;
        GetRecord().province = province;
    }
    explicit CKVConstructionSpriteEvent(const CKVConstructionSpriteEventData& record)
        : CKVEventTemplate(record) {}
};

// ---- One value at +16 ----------------------------------------------------------

// 205: inflation to add, to the country.
using CKVInflationEventData = CKVOneValueData<struct InflationTag, float>;
class CKVInflationEvent : public CKVTypedEvent<CKVInflationEventData, _CKVEVT_INFLATION_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
};

// 226: the resource kind a computer player's agent is to serve.
using CKVTickResourceEventData = CKVOneValueData<struct TickResourceTag, std::int32_t>;
class CKVTickResourceEvent
    : public CKVTypedEvent<CKVTickResourceEventData, _CKVEVT_TICK_RESOURCE_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
};

// 220, rebuilt only: nothing builds it.
using CKVEconomicBoomEventData = CKVOneValueData<struct EconomicBoomTag, std::int32_t>;
class CKVEconomicBoomEvent : public CKVEventTemplate<CKVEconomicBoomEventData> {
public:
    using CKVEventTemplate::CKVEventTemplate;
};

// 352: the kind of manufactory a province's city is given at once.
using CKVProductionFacilityData = CKVOneValueData<struct ProductionFacilityTag, std::int32_t>;
class CKVProductionFacilityEvent
    : public CKVTypedEvent<CKVProductionFacilityData, _CKVEVT_CREATE_PRODUCTION_FACILITY_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
    CKVProductionFacilityEvent(const CKVID& target, std::int32_t kind) : CKVTypedEvent(target) {
        GetRecord().value = kind;
    }
};

// 342 income, 343 manpower, 344 mine value, 345 native tolerance, 346 extra
// revolt risk of a province.
using CKVProvinceIncomeData = CKVOneValueData<struct ProvinceIncomeTag, float>;
class CKVProvinceIncomeEvent : public CKVEventTemplate<CKVProvinceIncomeData> {
public:
    using CKVEventTemplate::CKVEventTemplate;
    CKVProvinceIncomeEvent(std::uint16_t type, const CKVID& target, float amount) : CKVEventTemplate(type, target) {
        GetRecord().value = amount;
    }
};

// 354 trade and 355 production efficiency change of a country.
using CKVEfficiencyData = CKVOneValueData<struct EfficiencyTag, float>;
class CKVEfficiencyEvent : public CKVEventTemplate<CKVEfficiencyData> {
public:
    using CKVEventTemplate::CKVEventTemplate;
    CKVEfficiencyEvent(std::uint16_t type, const CKVID& target, float amount) : CKVEventTemplate(type, target) {
        GetRecord().value = amount;
    }
};

// 363 a centre of trade created, 364 removed: its province.
using CKVCOTData = CKVOneValueData<struct COTTag, std::int32_t>;
class CKVCOTEvent : public CKVEventTemplate<CKVCOTData> {
public:
    using CKVEventTemplate::CKVEventTemplate;
    CKVCOTEvent(std::uint16_t type, const CKVID& target, std::int32_t province) : CKVEventTemplate(type, target) {
        GetRecord().value = province;
    }
};

// 285: a province's new religion.
using CKVChangeReligionProvinceData =
    CKVOneValueData<struct ChangeReligionProvinceTag, std::int32_t>;
class CKVChangeReligionProvinceEvent
    : public CKVTypedEvent<CKVChangeReligionProvinceData, _CKVEVT_CHANGE_RELIGION_PROVINCE_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
    CKVChangeReligionProvinceEvent(const CKVID& target, std::int32_t religion) : CKVTypedEvent(target) {
        GetRecord().value = religion;
    }
};

// 209: a province's new native population.
using CKVNativesEventData = CKVOneValueData<struct NativesTag, std::int32_t>;
class CKVNativesEvent : public CKVTypedEvent<CKVNativesEventData, _CKVEVT_SET_NATIVES_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
};

// A province id: units placed (57), manufactories built or destroyed (61,
// 125), control and ownership (141, 142), discovery (147), natives (206 to
// 208), trading posts destroyed (297, 298), the capital (347), cores,
// claims and casus-belli provinces (357 to 362); 60 is rebuilt only.
using CKVProvEventData = CKVOneValueData<struct ProvTag, std::int32_t>;
class CKVProvEvent : public CKVEventTemplate<CKVProvEventData> {
public:
    CKVProvEvent(std::uint16_t type, const CKVID& target, std::int32_t province)
        : CKVEventTemplate(type, target) {
        GetRecord().value = province;
    }
    explicit CKVProvEvent(const CKVProvEventData& record) : CKVEventTemplate(record) {}
    std::int32_t GetProvince() const { return GetRecord().value; }
};

// ---- Cities (to the province, which hands them to its city) -------------------

// 222: the city's new name, at most 127 characters.
struct CKVCityNameEventData : CKVEventRecord<CKVCityNameEventData, 148> {
    std::int32_t province = 0;
    char name[128] = {};

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.province);
        visit(20, self.name);
    }
};

class CKVCityNameEvent : public CKVTypedEvent<CKVCityNameEventData, _CKVEVT_CITY_NAME_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
    // A longer name is cut to 127 characters; the record always ends it.
    CKVCityNameEvent(const CKVID& target, std::int32_t province, std::string_view name) : CKVTypedEvent(target) {
        GetRecord().province = province;
        const std::size_t length = std::min(name.size(), sizeof GetRecord().name - 1);
        std::copy_n(name.data(), length, GetRecord().name);
        GetRecord().name[length] = '\0';
    }
};

// A province and a float change at +20.
template <typename Tag>
struct CKVCityAmountData : CKVEventRecord<CKVCityAmountData<Tag>, 24> {
    std::int32_t province = 0;
    float amount = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.province);
        visit(20, self.amount);
    }
};

// 223: the city population change.
using CKVCityPopEventData = CKVCityAmountData<struct CityPopTag>;
class CKVCityPopEvent : public CKVTypedEvent<CKVCityPopEventData, _CKVEVT_CITY_POPULATION_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
    CKVCityPopEvent(const CKVID& target, std::int32_t province, float population) : CKVTypedEvent(target) {
        GetRecord().province = province;
        GetRecord().amount = population;
    }
};

// 224: the fortress level change.
using CKVCityFortEventData = CKVCityAmountData<struct CityFortTag>;
class CKVCityFortEvent : public CKVTypedEvent<CKVCityFortEventData, _CKVEVT_CITY_FORTRESS_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
    CKVCityFortEvent(const CKVID& target, std::int32_t province, float level) : CKVTypedEvent(target) {
        GetRecord().province = province;
        GetRecord().amount = level;
    }
};

// 221, rebuilt only: nothing builds it and its bytes carry no meaning.
struct CKVCityEventData : CKVEventRecord<CKVCityEventData, 36> {
    std::uint8_t payload[20] = {};

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.payload);
    }
};

class CKVCityEvent : public CKVEventTemplate<CKVCityEventData> {
public:
    using CKVEventTemplate::CKVEventTemplate;
};

// 296, rebuilt only: gifts travel as relation requests.
struct CKVGiftEventData : CKVEventRecord<CKVGiftEventData, 24> {
    std::uint8_t payload[8] = {};

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.payload);
    }
};

class CKVGiftEvent : public CKVEventTemplate<CKVGiftEventData> {
public:
    using CKVEventTemplate::CKVEventTemplate;
};
