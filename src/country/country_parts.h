// The records a country owns beside its own fields: its diplomacy block,
// ledger, losses, loans, domestic policy, minister, monarch and leader
// tables and victory points by category. These are the records' data; the
// rules that change them, and their save blocks, come with the economy,
// policy, rulers and diplomacy.
#pragma once

#include <cstdint>
#include <string>

#include "core/game_date.h"
#include "core/identity.h"
#include "core/kv_object.h"
#include "core/kvid.h"
#include "core/list.h"

class CKVCountry;
class CKVEvent;

inline constexpr std::int32_t kRelationRecordCount = 1001;

// A casus belli the owner holds against another country.
class CKVCasusBelli : public CKVObj {
public:
    std::uint8_t temporary = 0;
    GameDate expirydate;
};

// The owner's stand toward one other country.
struct CKVDipRelation {
    CKVDipRelation() = default;
    ~CKVDipRelation() { casusbellilist.DeleteAll(); }
    CKVDipRelation(const CKVDipRelation&) = delete;
    CKVDipRelation& operator=(const CKVDipRelation&) = delete;

    CList<CKVCasusBelli*> casusbellilist;
    std::int32_t tag = 0;
    GameDate warned;
    GameDate guaranteed;
    CKVCountry* owner = nullptr;
    float value = 0.0f;
    std::uint8_t atwar = 0;
    std::uint8_t corecb = 0;
    std::uint8_t claimcb = 0;
    std::uint8_t cbprovincecb = 0;
    std::uint8_t requestpending = 0;
    std::uint8_t refusetrade = 0;
    std::uint8_t alliancerequestpending = 0;
    std::uint8_t dynastic = 0;
    std::uint8_t military = 0;
    std::uint8_t vassal = 0;
    std::uint8_t overlord = 0;
    std::uint8_t cobelligerent = 0;
    std::uint8_t peacepending = 0;
    std::uint8_t permanentcb = 0;
    std::uint8_t trade = 0;
    std::uint8_t access = 0;
};

// One relation record per country index, owned by the country.
class CKVDiplomacy : public CKVObj {
public:
    explicit CKVDiplomacy(CKVCountry* owner) : owner(owner) {}

    // The diplomacy block's own events; the rules come with diplomacy, and
    // until then it takes nothing.
    int HandleEvent(CKVEvent* event) override;
    // Each record's owner becomes the block's owner, its tag its index and
    // its value 0.
    void ResetRelations();
    // The owner holds a casus belli against the country: a permanent one
    // or one in the record's list (false outside the records).
    bool HasCasusBelli(std::int32_t country) const;

    CKVDipRelation relationrecords[kRelationRecordCount];
    CKVCountry* owner = nullptr;
    std::uint8_t atwarwithanyone = 0;
    std::uint8_t inmilitaryalliance = 0;
    std::uint8_t isvassal = 0;
    std::uint8_t hasvassals = 0;
};

inline constexpr int kIncomeCategories = 12;
inline constexpr int kExpenseCategories = 16;

// Income and expenses by category, all zero at first.
struct CLedger {
    float lastMonthIncome[kIncomeCategories] = {};
    float lastMonthExpenses[kExpenseCategories] = {};
    float thisMonthIncome[kIncomeCategories] = {};
    float thisMonthExpenses[kExpenseCategories] = {};
    float lastYearIncome[kIncomeCategories] = {};
    float lastYearExpenses[kExpenseCategories] = {};
    float thisYearIncome[kIncomeCategories] = {};
    float thisYearExpenses[kExpenseCategories] = {};
    float lastYearIncomeTotal = 0.0f;
    float lastYearExpenseTotal = 0.0f;
    float lastMonthIncomeTotal = 0.0f;
    float lastMonthExpenseTotal = 0.0f;
};

// Losses of one cause: warships, galleys, transports, infantry, cavalry,
// artillery (men for the land kinds).
struct CKVLosses {
    enum Kind : int { kWarships, kGalleys, kTransports, kInfantry, kCavalry, kArtillery, kKinds };
    float counters[kKinds] = {};
};

// A loan a country owes.
class CKVLoan : public CKVObj, public CKVDynamicObject {
public:
    explicit CKVLoan(const CKVID& borrower) : borrower(borrower) {}

    std::int32_t interest = 0;
    std::int32_t amount = 0;
    GameDate expirydate;
    CKVID lender = kNullID;
    CKVID borrower = kNullID;
    std::uint8_t asked = 0;
};

// The eight domestic-policy sliders (aristocracy, centralization,
// innovative, mercantilism, offensive, land, quality, serfdom) and the date
// from which the next change counts.
struct CKVDomesticPolicy {
    enum Slider : int {
        kAristocracy, kCentralization, kInnovative, kMercantilism, kOffensive, kLand, kQuality, kSerfdom
    };
    GameDate date;
    std::int32_t sliders[8] = {};
};

// A ruler's skills; the base of monarchs and of the minister.
class CKVMonarch {
public:
    virtual ~CKVMonarch() = default;
    virtual bool IsHistorical() const { return false; }

    std::int32_t MIL = 0;
    std::int32_t DIP = 0;
    std::int32_t ADM = 0;
    GameDate dateCompleted;
    std::int32_t oMIL = -1;
    std::int32_t oDIP = -1;
    std::int32_t oADM = -1;
    std::uint8_t emperor = 1;
};

// The regent standing for a monarch: skills -1 and no monarch at first.
class CKVMinister : public CKVMonarch {
public:
    CKVMinister() {
        MIL = DIP = ADM = -1;
    }
    // The minister's own events (368, 369); the rules come with the rulers,
    // and until then it takes each one.
    virtual int HandleEvent(CKVEvent* event);

    CKVID monarch = kNullID;
    std::string name;
};

// A general, admiral, conquistador, explorer, privateer or the monarch in
// the field.
class CKVLeader : public CKVObj {
public:
    enum Category : std::int32_t { kGeneral, kAdmiral, kConquistador, kExplorer, kPrivateer, kMonarch };

    CKVID id = kNullID;
    GameDate deathdate;
    GameDate startdate;
    std::int32_t country = 0;
    std::int32_t rank = 100;
    std::uint8_t movement = 0;
    std::int8_t fire = 0;
    std::int8_t shock = 0;
    std::int8_t siege = 0;
    std::int32_t category = kGeneral;
    std::uint8_t scheduled = 0;
    std::uint8_t dormant = 0;
};

// The country's monarchs and leaders; each table deletes its records.
class CKVMonarchTable {
public:
    CKVMonarchTable() = default;
    ~CKVMonarchTable() { records.DeleteAll(); }
    CKVMonarchTable(const CKVMonarchTable&) = delete;
    CKVMonarchTable& operator=(const CKVMonarchTable&) = delete;
    CList<CKVMonarch*> records;
};

class CKVLeaderTable {
public:
    CKVLeaderTable() = default;
    ~CKVLeaderTable() { records.DeleteAll(); }
    CKVLeaderTable(const CKVLeaderTable&) = delete;
    CKVLeaderTable& operator=(const CKVLeaderTable&) = delete;
    CList<CKVLeader*> records;
};

inline constexpr int kVictoryPointCategories = 7;

// Victory points by category: economy, peace, battle, diplomacy,
// establishments, discoveries, missions.
class CKVBaseVP {
public:
    explicit CKVBaseVP(CKVCountry* owner) : owner(owner) {}

    // The one way points are awarded: category c and the owner's total gain
    // the points, unless the owner is no country or a reserved one. A
    // category outside 0..6 (a bad event) awards nothing.
    void AddPoints(std::int32_t category, float points);

    float values[kVictoryPointCategories] = {};
    CKVCountry* owner = nullptr;
};

// A temporary revolt-risk modifier.
struct RevoltRiskModifier {
    GameDate expiry;
    std::int32_t amount = 0;
};
