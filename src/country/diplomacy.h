// A country's diplomacy: one relation record per country index, which
// holds how the owner stands toward that country. The stored fields are
// the relation value, trade refusal, trade agreement, military access, the
// warning and guarantee dates and the casus belli the owner holds; every
// other flag is derived and rebuilt for all countries at once by
// CKVDiplomacy::RecomputeAllFlags from the global lists of alliances, wars
// and peace offers.
#pragma once

#include <cstdint>

#include "core/game_date.h"
#include "core/identity.h"
#include "core/kv_object.h"
#include "core/kvid.h"
#include "core/list.h"
#include "core/script_value.h"

class CKVCountry;
class CKVEvent;
class CKVWar;
class ParseContext;

inline constexpr std::int32_t kRelationRecordCount = 1001;
inline constexpr float kMaxRelation = 200.0f;

// A casus belli the owner holds against another country: permanent
// (temporary 0) or temporary with its expiry date.
class CKVCasusBelli : public CKVObj, public CLScripter {
public:
    // "type" = permanent / temporary, "expirydate" = date.
    CLSList* WriteScript() override;
    // The block whose "{" was just read. 0 after the "}", -1 at the end of
    // the file, -2 when a date block fails.
    int Read(ParseContext* context);

    std::uint8_t temporary = 0;
    GameDate expirydate;
};

struct PermanentCasusBelliTerms;

// A record's war flag: read like the byte it is, written only by
// CKVDiplomacy::SetAtWar, which keeps the owner's war bits beside it.
class WarFlag {
public:
    constexpr operator std::uint8_t() const { return value_; }

private:
    friend class CKVDiplomacy;
    friend class CKVDipRelation;
    std::uint8_t value_ = 0;
};

// The owner's stand toward one other country.
class CKVDipRelation : public CLScripter {
public:
    CKVDipRelation() = default;
    ~CKVDipRelation() override { casusbellilist.DeleteAll(); }
    CKVDipRelation(const CKVDipRelation&) = delete;
    CKVDipRelation& operator=(const CKVDipRelation&) = delete;

    // The value clamped to -200..+200.
    float GetValue() const;
    // NaN becomes 0, then the value is clamped to -200..+200.
    void SetValue(float v);
    // The date lies strictly before today and less than 240 months back.
    bool IsWarningActive() const;
    bool IsGuaranteeActive() const;
    // Removes every casus belli whose expiry date is today or earlier
    // (permanent ones without a date included).
    void DropExpiredCasusBelli();
    // Decides whether the owner holds a permanent casus belli against the
    // other country; sets corecb, claimcb and cbprovincecb on the way.
    bool ComputePermanentCasusBelli();
    // The same with what it reads of the owner alone gathered beforehand,
    // once for all of the owner's records (the owner's block passes them).
    bool ComputePermanentCasusBelli(const PermanentCasusBelliTerms& terms);
    // Reconciles the value with the other country's value toward the owner
    // (scenario start).
    void Symmetrize();
    // The war flag set through the owner's diplomacy (CKVDiplomacy::SetAtWar)
    // when the record is one of its owner's table; a record of no country's
    // table has only its flag set.
    void SetAtWar(bool war);
    // The stored fields and copies of the casus belli of another record.
    void CopyFrom(const CKVDipRelation& other);
    CLSList* WriteScript() override;
    // The "relation" block whose "{" was just read; errors are reported and
    // reading goes on. 0 after the "}", -1 at the end of the file.
    int Read(ParseContext* context);

    CList<CKVCasusBelli*> casusbellilist;
    std::int32_t tag = 0;
    GameDate warned;
    GameDate guaranteed;
    CKVCountry* owner = nullptr;
    float value = 0.0f;
    WarFlag atwar;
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
class CKVDiplomacy : public CKVObj, public CLScripter {
public:
    explicit CKVDiplomacy(CKVCountry* owner) : owner(owner) {}

    // Game start: the war flag, the scenario's relations made symmetric,
    // then the monthly work. Month: casus belli expire, the permanent
    // casus belli is decided again and the value toward the owner itself
    // becomes 200. Answers 0.
    int HandleEvent(CKVEvent* event) override;

    // The owner's traderestrictions (toward anyone but itself), else the
    // record's refusetrade.
    bool RefusesTradeWith(std::int32_t index) const;
    // The same test made by the other country toward the owner.
    bool IsTradeRefusedBy(std::int32_t index) const;
    bool HasDynasticAllianceWith(std::int32_t index) const;
    bool HasCasusBelli(std::int32_t index) const;
    // The record's atwar (no rule for the reserved countries).
    bool IsAtWarWith(std::int32_t index) const;
    // The one writer of a record's atwar: sets the record toward the index
    // and the owner's war bit for it (ignored outside the table).
    void SetAtWar(std::int32_t index, bool war);
    // Every record below the count loses its atwar (the flags' rebuild).
    void ClearAtWarBelow(std::int32_t count);
    // Only the owner's war bits below the count (the rebuild clears the
    // records' atwar in its own pass over them).
    void ClearWarBitsBelow(std::int32_t count);
    // The owner's war bits say what the records' atwar say (checks).
    bool WarBitsMatchRecords() const;
    // The other country is the owner's vassal.
    bool IsOverlordOf(std::int32_t index) const;
    // The earliest expiry among the temporary casus belli held against the
    // country; day 1, month 1, year 9999 when there is none.
    GameDate GetCasusBelliExpiry(std::int32_t index) const;

    // The first valid alliance of the list of the type holding both (or
    // the owner alone); the null identity when none.
    CKVID FindDynasticAllianceWith(std::int32_t index) const;
    CKVID FindVassalizationWith(std::int32_t index) const;
    CKVID FindMilitaryAlliance() const;
    CKVID FindMilitaryAllianceWith(std::int32_t index) const;
    // The overlord: the first member of the first valid vassalization in
    // which the owner is a later member; null when none.
    CKVCountry* GetOverlord() const;
    // The first war in which the two stand on opposite sides; null when
    // none.
    CKVWar* FindWarWith(std::int32_t index) const;
    CKVID FindWarIdentityWith(std::int32_t index) const;
    // For every valid alliance holding both, the owner asks the diplomacy
    // server to leave it (not forced).
    void LeaveSharedAlliances(std::int32_t index);
    // Every valid dynastic alliance holding both is deleted, then every
    // country's flags are rebuilt.
    void DissolveDynasticAlliancesWith(std::int32_t index);

    // atwarwithanyone := an existing country of index 1 or more is at war
    // with the owner.
    void RecomputeAtWar();
    // Each record's owner becomes the block's owner, its tag its index and
    // its value 0.
    void ResetRelations();
    void SymmetrizeAllRelations();
    // Every record's permanent casus belli decided again (its expired casus
    // belli dropped first when asked), what they read of the owner alone
    // gathered once.
    void RefreshPermanentCasusBelli(bool dropExpired);
    // Rebuilds the derived flags of every country from the alliance, war
    // and peace-offer lists (and deletes wars left without a side).
    static void RecomputeAllFlags();

    // One "relation" block per existing country of the database.
    CLSList* WriteScript() override;
    // The "diplomacy" block whose "{" was just read. 0 after the "}", -1 at
    // the end of the file.
    int Read(ParseContext* context);

    // The owner and the block's own flags stand before the table (over
    // 100 KB): the other countries' loops read them of every country, and
    // here they share a line with the block's head.
    CKVCountry* owner = nullptr;
    std::uint8_t atwarwithanyone = 0;
    std::uint8_t inmilitaryalliance = 0;
    std::uint8_t isvassal = 0;
    std::uint8_t hasvassals = 0;
    CKVDipRelation relationrecords[kRelationRecordCount];

private:
    // The record toward an index, null outside the table.
    const CKVDipRelation* Record(std::int32_t index) const;
    CKVID FindAlliance(std::int32_t type, std::int32_t index) const;
};

// The number of country indices the diplomacy walks (the database count,
// at most the table).
std::int32_t GetDiplomacyCount();
