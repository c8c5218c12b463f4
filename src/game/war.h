// A war: a run-time object with a dynamic identity in the global war list.
// It owns its two sides (alliances of the war-side type) and one score
// table per side, in which the countries of that side collect points for
// battles and sieges won against each country of the other side.
//
// The tables are sparse: a row is made when one of its cells first
// becomes non-zero and kept while the war lives, also after its country
// left the side.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "core/game_date.h"
#include "core/identity.h"
#include "core/kv_object.h"
#include "core/kvid.h"
#include "core/script_value.h"
#include "game/alliance.h"

class ParseContext;
class CProvince;

inline constexpr std::int32_t kWarScoreColumns = 1001;
// No cell is ever above this.
inline constexpr std::int32_t kMaxScoreCell = 95;

// One country's row: the points it won against each country.
class CKVWarScore : public CLScripter {
public:
    // TAG = value for every non-zero cell, in index order.
    CLSList* WriteScript() override;
    // The row block whose "{" was just read: 0, -1 at the end of the file,
    // -2 at an unknown tag. Values above 95 read as 95, below 0 as 0.
    int Read(ParseContext* context);
    // Sum of the row's cells over the countries of the database.
    std::int32_t GetTotal() const;

    std::array<std::uint8_t, kWarScoreColumns> scores{};
};

// A side's table.
class CKVWarScoreDB : public CLScripter {
public:
    // The cell; 0 for a row never made or an index outside the table.
    std::int32_t Get(std::int32_t row, std::int32_t column) const;
    // Sets the cell (0..95); a row is made only for a non-zero value.
    void Set(std::int32_t row, std::int32_t column, std::int32_t value);
    // Adds to the cell, capped at 95.
    void Add(std::int32_t row, std::int32_t column, std::int32_t points);
    // The row, null when it was never made.
    const CKVWarScore* Row(std::int32_t row) const;
    // The row's total, 0 for a row never made.
    std::int32_t RowTotal(std::int32_t row) const;
    // Clears every cell of the row and every cell of the column.
    void ClearCountry(std::int32_t index);
    // Empties the table.
    void Clear() { rows_.clear(); }
    // The source's row onto the target's, and in every row the source's
    // cell onto the target's, capped at 95.
    void CopyCountry(std::int32_t target, std::int32_t source);
    std::size_t RowCount() const { return rows_.size(); }

    // One TAG = { row } per member of the side, in member order.
    CLSList* WriteScript() override;
    // The table block whose "{" was just read.
    int Read(ParseContext* context);

    CKVAlliance* side = nullptr;

private:
    CKVWarScore& MakeRow(std::int32_t row);
    std::map<std::int32_t, std::unique_ptr<CKVWarScore>> rows_;
};

class CKVWar : public CKVObj, public CKVDynamicObject, public CLScripter {
public:
    // A fresh identity from the local counter.
    CKVWar();
    // The identity an executed event names (registered when not null).
    explicit CKVWar(const CKVID& id);
    ~CKVWar() override;

    CKVID GetIdentity() const { return CKVDynamicObject::GetID(); }
    CKVAlliance* Attackers() const { return attackers.get(); }
    CKVAlliance* Defenders() const { return defenders.get(); }
    // Makes the side (type war, that identity) and ties its table to it.
    void SetAttackers(std::unique_ptr<CKVAlliance> side);
    void SetDefenders(std::unique_ptr<CKVAlliance> side);
    bool HasBothSides() const { return attackers != nullptr && defenders != nullptr; }
    bool IsAttacker(std::int32_t country) const { return attackers != nullptr && attackers->HasMember(country); }
    bool IsDefender(std::int32_t country) const { return defenders != nullptr && defenders->HasMember(country); }

    // The attackers with their table when the country is an attacker, else
    // the defenders with theirs.
    CKVAlliance* GetSideOf(std::int32_t country, CKVWarScoreDB** table);
    // The country's table: the attackers' when it attacks, else the
    // defenders'.
    CKVWarScoreDB& GetScoreTable(std::int32_t country) {
        return IsAttacker(country) ? attackerscore : defenderscore;
    }
    // Points won: enddate becomes today and the cell (winner, loser) of the
    // winner's table grows, capped at 95.
    void AddPoints(std::int32_t winner, std::int32_t loser, std::int32_t points);

    // From a side's table: the cell (r, x); the row total (x 0); the
    // column sum (r 0); or everything.
    std::int32_t SumAttackerScores(std::int32_t row, std::int32_t column) const;
    std::int32_t SumDefenderScores(std::int32_t row, std::int32_t column) const;

    // V owns provinces, C controls some but not all, and C's side holds
    // all of them.
    bool IsEnemyOccupiedBy(std::int32_t c, const CKVAlliance* side, std::int32_t v) const;
    bool HasOccupiedEnemy(std::int32_t c) const;
    // The war score from C's point of view, -100..+100 (X and Y 0 for a
    // whole side).
    std::int32_t GetWarScoreFor(std::int32_t c, std::int32_t x, std::int32_t y) const;
    // The description of the diplomacy window; the buffer is overwritten by
    // the next call.
    const char* BuildDescription(std::int32_t c, std::int32_t x, std::int32_t y) const;

    // "id", "date", "enddate", "defenderscore", "attackerscore",
    // "attackers", "defenders".
    CLSList* WriteScript() override;
    // The block whose "{" was just read: 0 after the "}", -2 at an unknown
    // key or tag and when the file ends inside the block. A war missing a
    // side is kept (and logged); the next flag rebuild deletes it.
    int Read(ParseContext* context);

    GameDate date;
    GameDate enddate;
    std::unique_ptr<CKVAlliance> attackers;
    std::unique_ptr<CKVAlliance> defenders;
    CKVWarScoreDB attackerscore;
    CKVWarScoreDB defenderscore;
};


// The war of the identity, null when it does not resolve to one.
CKVWar* ResolveWar(const CKVID& id);

// Every province of V with a city that is no colony is controlled by the
// occupier (by a member of the side when the occupier is 0, the side then
// having to be valid), and V controls none such itself.
bool IsCountryFullyOccupied(std::int32_t occupier, const CKVAlliance* side, std::int32_t v);
