/*
 * Keeps the points each side of a war has won and turns them, with the land held, into a score and
 * a text. Points go to the winner's side's table, in the winner's row and the loser's column.
 * Score and text follow the same path: the war is turned so that X names an attacker, whole
 * occupation is tested, and only without it do the tables and held provinces count. In those
 * queries index 0 stands for a whole side. Each table points at the side its war owns, and writes
 * rows for that side's members alone.
 */
#include "game/war.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/script_reader.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "game/date_block.h"
#include "world/Province.h"
#include "world/city.h"

namespace {

// Guards the fixed array of cells. Index 0 passes here although the score queries use 0 for a
// whole side.
bool IsColumn(std::int32_t index) { return index >= 0 && index < kWarScoreColumns; }

// A province that counts for occupation: it has a city that is no colony.
bool CountsForOccupation(const CProvince* province) {
    return province != nullptr && province->GetCity() != nullptr && !province->GetCity()->IsColony();
}

// Copies the indices, so callers can loop without holding on to the list; a null side gives no
// members.
std::vector<std::int32_t> WarMembersOf(const CKVAlliance* side) {
    std::vector<std::int32_t> out;
    if (side == nullptr) return out;
    for (auto* node = side->members.GetHead(); node != nullptr; node = node->next) out.push_back(node->item);
    return out;
}

// The countries a name stands for: the one given, or every member of the
// side when it is 0.
std::vector<std::int32_t> CountriesOf(std::int32_t index, const CKVAlliance* side) {
    if (index != 0) return {index};
    return WarMembersOf(side);
}

// The peace values of the provinces the controllers hold that the owners
// own.
std::int32_t HeldValue(const std::vector<std::int32_t>& controllers, const std::vector<std::int32_t>& owners) {
    // Goes through what each controller holds and keeps the provinces whose owner is listed. A
    // controller listed twice would count twice, and an index without a country adds nothing.
    std::int32_t total = 0;
    for (const std::int32_t c : controllers) {
        CKVCountry* country = GetCountryByIndex(c);
        if (country == nullptr) continue;
        country->controlledprovinces.ForEach([&](std::int32_t id) {
            const CProvince* p = GetProvince(id);
            const CKVCountry* owner = p != nullptr ? p->GetOwner() : nullptr;
            if (owner != nullptr && std::find(owners.begin(), owners.end(), owner->GetIndex()) != owners.end())
                total += p->GetPeaceValue();
        });
    }
    return total;
}

// A zero row or column means all of them: (5, 8) is one cell, (5, 0) the total of row 5, (0, 8)
// the sum of column 8 over all rows, and (0, 0) the whole table. The loop runs over countries, not
// members, so a row kept for a country that left the side still counts.
std::int32_t SumTable(const CKVWarScoreDB& table, std::int32_t row, std::int32_t column) {
    if (row != 0 && column != 0) return table.Get(row, column);
    if (row != 0) return table.RowTotal(row);
    const std::int32_t count = std::min(GetCountryCount(), kWarScoreColumns);
    std::int32_t total = 0;
    for (std::int32_t r = 0; r < count; ++r) total += column != 0 ? table.Get(r, column) : table.RowTotal(r);
    return total;
}

// Fills a text of the database: every "%s", "%d" or "%i" takes the next
// argument as it stands (numbers come already written out); "%%" becomes
// "%"; any other conversion writes nothing. Cut at the buffer.
std::string FillTemplate(const char* text, std::initializer_list<std::string> args) {
    // Arguments are used strictly in order: "%s%d: %s" with "+", "12" and "A" gives "+12: A". A
    // placeholder with no argument left writes nothing, a single "%" at the end is dropped, and a
    // null text gives an empty string.
    std::string out;
    auto next = args.begin();
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        const char c = p[1];
        if (c == '\0') break;
        ++p;
        if (c == '%') {
            out += '%';
        } else if ((c == 's' || c == 'd' || c == 'i') && next != args.end()) {
            out += *next++;
        }
    }
    return out;
}

// The country a row or cell key names; 0 after reporting an unknown tag.
std::int32_t KeyCountry(ParseContext* context) {
    // Index 0 is refused along with unknown tags, so callers can use 0 as the failure answer.
    const std::int32_t index = CountryIndexFromTag(context->key.text);
    if (index > 0 && IsColumn(index)) return index;
    ReportParseError(context, "illegal tag");
    return 0;
}

// The limit includes room for a closing zero: with limit 10 and 7 characters present, at most 2
// more are added. The early return also keeps the unsigned subtraction below from wrapping. A cut
// can fall in the middle of a line.
void AppendCut(std::string& to, const std::string& text, std::size_t limit) {
    if (to.size() >= limit - 1) return;
    to.append(text, 0, std::min(text.size(), limit - 1 - to.size()));
}

}  // namespace

// ------------------------------------------------------------ score rows

CLSList* CKVWarScore::WriteScript() {
    // Zero cells are left out; a row being read starts with all cells at 0, so they come back
    // unchanged. The list is new on each call and passes to the caller.
    auto* list = new CLSList();
    const std::int32_t count = std::min(GetCountryCount(), kWarScoreColumns);
    for (std::int32_t i = 0; i < count; ++i)
        if (scores[i] != 0)
            list->Append(new CLSymbol(CountryTagFromIndex(i), new CLInteger(scores[i])));
    return list;
}

int CKVWarScore::Read(ParseContext* context) {
    return ReadBlockTriples(context, [&]() -> int {
        const std::int32_t index = KeyCountry(context);
        if (index == 0) return -2;
        const std::int32_t value = ScriptTextToInt(context->value.text);
        // The clamp must come before the narrowing to a byte: 300 would otherwise wrap to 44
        // instead of becoming 95. When a tag is repeated in one row block, the last value stays.
        scores[index] = static_cast<std::uint8_t>(std::clamp(value, 0, kMaxScoreCell));
        return 1;
    });
}

// Cells at or beyond the number of countries are left out, even if they hold points.
std::int32_t CKVWarScore::GetTotal() const {
    const std::int32_t count = std::min(GetCountryCount(), kWarScoreColumns);
    std::int32_t total = 0;
    for (std::int32_t i = 0; i < count; ++i) total += scores[i];
    return total;
}

// ---------------------------------------------------------- score tables

CKVWarScore& CKVWarScoreDB::MakeRow(std::int32_t row) {
    // Looking up a new key first inserts a null pointer, which is filled at once because the other
    // methods dereference every stored row unchecked.
    auto& slot = rows_[row];
    if (slot == nullptr) slot = std::make_unique<CKVWarScore>();
    return *slot;
}

const CKVWarScore* CKVWarScoreDB::Row(std::int32_t row) const {
    const auto found = rows_.find(row);
    return found != rows_.end() ? found->second.get() : nullptr;
}

// Only the column needs a range check, since it indexes an array; a bad row is simply not found in
// the map.
std::int32_t CKVWarScoreDB::Get(std::int32_t row, std::int32_t column) const {
    if (!IsColumn(column)) return 0;
    const CKVWarScore* r = Row(row);
    return r != nullptr ? r->scores[column] : 0;
}

// Indices outside the table are ignored. Zero clears a cell of an existing row but neither makes a
// row nor removes one that has become empty.
void CKVWarScoreDB::Set(std::int32_t row, std::int32_t column, std::int32_t value) {
    if (!IsColumn(row) || !IsColumn(column)) return;
    value = std::clamp(value, 0, kMaxScoreCell);
    if (value == 0) {
        const auto found = rows_.find(row);
        if (found != rows_.end()) found->second->scores[column] = 0;
        return;
    }
    MakeRow(row).scores[column] = static_cast<std::uint8_t>(value);
}

// The sum is capped here and its lower bound comes from Set: 90 plus 10 gives 95, and 3 plus -5
// gives 0.
void CKVWarScoreDB::Add(std::int32_t row, std::int32_t column, std::int32_t points) {
    Set(row, column, std::min(Get(row, column) + points, kMaxScoreCell));
}

std::int32_t CKVWarScoreDB::RowTotal(std::int32_t row) const {
    const CKVWarScore* r = Row(row);
    return r != nullptr ? r->GetTotal() : 0;
}

// Rows stay in the map with their cells zeroed, so RowCount does not change.
void CKVWarScoreDB::ClearCountry(std::int32_t index) {
    if (!IsColumn(index)) return;
    for (auto& [row, score] : rows_) {
        if (row == index) score->scores.fill(0);
        score->scores[index] = 0;
    }
}

// Without a source row the target's own row stays as it is; with one, zeros are copied too and
// overwrite the target's old points.
void CKVWarScoreDB::CopyCountry(std::int32_t target, std::int32_t source) {
    if (!IsColumn(target) || !IsColumn(source)) return;
    if (const CKVWarScore* from = Row(source)) {
        // Copied by value, so the writes below cannot alter what is still being read.
        const auto copy = from->scores;
        for (std::int32_t i = 0; i < kWarScoreColumns; ++i) Set(target, i, copy[i]);
    }
    // Runs after the row copy, so it also covers a target row made just above: that row's own cell
    // takes the value copied from the source's column.
    for (auto& [row, score] : rows_)
        score->scores[target] = static_cast<std::uint8_t>(std::min<std::int32_t>(score->scores[source], kMaxScoreCell));
}

// Membership decides what is written: a member without a row gets an empty block, and the row of a
// former member is left out, so it does not survive a save. With no side set the list is empty.
CLSList* CKVWarScoreDB::WriteScript() {
    auto* list = new CLSList();
    for (const std::int32_t member : WarMembersOf(side)) {
        const auto found = rows_.find(member);
        CLSList* row = found != rows_.end() ? found->second->WriteScript() : new CLSList();
        list->Append(new CLSymbol(CountryTagFromIndex(member), row));
    }
    return list;
}

// The side is not consulted, so a score table can be read before the block of its side, which is
// the order CKVWar::WriteScript uses.
int CKVWarScoreDB::Read(ParseContext* context) {
    return ReadBlockTriples(context, [&]() -> int {
        const std::int32_t index = KeyCountry(context);
        if (index == 0) return -2;
        if (context->value.type != kTokenOpenBrace) {
            ReportParseError(context, "no left curly");
            return 1;
        }
        // The row is read into a temporary and its non-zero cells go through Set. An empty block
        // therefore makes no row, a repeated tag merges with the earlier block, and cells read
        // before an error are kept.
        CKVWarScore row;
        const int result = row.Read(context);
        for (std::int32_t i = 0; i < kWarScoreColumns; ++i)
            if (row.scores[i] != 0) Set(index, i, row.scores[i]);
        // The row's 0 means its "}" was reached; it becomes 1 so that the table's block reads on,
        // while errors pass through.
        return result == 0 ? 1 : result;
    });
}

// ------------------------------------------------------------------- war

CKVWar::CKVWar() { CKVDynamicObject::SetID(NewDynamicID()); }

// A null identity sets nothing here; a war read from a script takes its identity from the "id" key
// in Read.
CKVWar::CKVWar(const CKVID& id) {
    if (!(id == kNullID)) CKVDynamicObject::SetID(id);
}

// Runs before the members are destroyed, so the identity is given up while both sides still exist.
CKVWar::~CKVWar() { CKVDynamicObject::Unregister(); }

// The war owns the side and the table holds a plain pointer to it, so both must change together;
// assigning the member directly would leave the table pointing at a destroyed side. Points already
// in the table stay.
void CKVWar::SetAttackers(std::unique_ptr<CKVAlliance> side) {
    attackers = std::move(side);
    attackerscore.side = attackers.get();
}

void CKVWar::SetDefenders(std::unique_ptr<CKVAlliance> side) {
    defenders = std::move(side);
    defenderscore.side = defenders.get();
}

// A country in neither side gets the defenders, so the answer does not prove membership. The side
// can be null, while the table, when asked for, is always filled in.
CKVAlliance* CKVWar::GetSideOf(std::int32_t country, CKVWarScoreDB** table) {
    const bool attacker = IsAttacker(country);
    if (table != nullptr) *table = attacker ? &attackerscore : &defenderscore;
    return attacker ? attackers.get() : defenders.get();
}

// The date moves even when the cell is already at its cap. If attacker 5 wins 4 points from 8,
// cell (5, 8) of the attackers' table grows by 4; a winner that is no attacker scores in the
// defenders' table.
void CKVWar::AddPoints(std::int32_t winner, std::int32_t loser, std::int32_t points) {
    enddate = GetCurrentDate();
    GetScoreTable(winner).Add(winner, loser, points);
}

std::int32_t CKVWar::SumAttackerScores(std::int32_t row, std::int32_t column) const {
    return SumTable(attackerscore, row, column);
}

std::int32_t CKVWar::SumDefenderScores(std::int32_t row, std::int32_t column) const {
    return SumTable(defenderscore, row, column);
}

bool IsCountryFullyOccupied(std::int32_t occupier, const CKVAlliance* side, std::int32_t v) {
    CKVCountry* victim = GetCountryByIndex(v);
    if (victim == nullptr) return false;
    if (occupier == 0 && (side == nullptr || !side->IsValid())) return false;
    // Starts true and can only be turned off, so a country with no counting province, owned or
    // controlled, is reported as fully occupied.
    bool full = true;
    victim->ownedprovinces.ForEach([&](std::int32_t id) {
        const CProvince* p = GetProvince(id);
        if (!full || !CountsForOccupation(p)) return;
        const CKVCountry* controller = p->GetController();
        const std::int32_t c = controller != nullptr ? controller->GetIndex() : 0;
        // A province without a controller has index 0 and fails either test. The side is used only
        // when no single occupier is named.
        if (occupier != 0 ? c != occupier : (c == 0 || !side->HasMember(c))) full = false;
    });
    // Holding any counting province, including one owned by another country, keeps the victim from
    // being fully occupied.
    victim->controlledprovinces.ForEach([&](std::int32_t id) {
        if (CountsForOccupation(GetProvince(id))) full = false;
    });
    return full;
}

// Meant for shared occupation: if C holds 4 of 10 provinces and its allies the rest, this is true,
// but if C holds all 10 it is false. These counts include provinces without a city, which the test
// of the whole side ignores.
bool CKVWar::IsEnemyOccupiedBy(std::int32_t c, const CKVAlliance* side, std::int32_t v) const {
    CKVCountry* victim = GetCountryByIndex(v);
    if (victim == nullptr || victim->ownedprovinces.IsEmpty()) return false;
    std::int32_t held = 0;
    std::int32_t owned = 0;
    victim->ownedprovinces.ForEach([&](std::int32_t id) {
        const CProvince* p = GetProvince(id);
        if (p == nullptr) return;
        ++owned;
        if (p->GetController() != nullptr && p->GetController()->GetIndex() == c) ++held;
    });
    return held > 0 && held < owned && IsCountryFullyOccupied(0, side, v);
}

// A country in neither side is treated as a defender. A missing side gives false, as it has no
// members to test or cannot occupy anyone.
bool CKVWar::HasOccupiedEnemy(std::int32_t c) const {
    const bool attacker = IsAttacker(c);
    const CKVAlliance* mine = attacker ? attackers.get() : defenders.get();
    const CKVAlliance* theirs = attacker ? defenders.get() : attackers.get();
    for (const std::int32_t v : WarMembersOf(theirs))
        if (IsEnemyOccupiedBy(c, mine, v)) return true;
    return false;
}

namespace {

// The war seen by country C: s is +1 for an attacker, else -1 with X and Y
// exchanged, so that X names an attacker and Y a defender (0 a whole
// side). Answers -1 when the attacker X (or the attackers' leader) is
// fully occupied by Y (or the defenders), +1 when the defender is fully
// occupied by the attackers, else 0.
std::int32_t SeenBy(const CKVWar& war, std::int32_t c, std::int32_t& x, std::int32_t& y, std::int32_t& s) {
    // Callers must have checked HasBothSides, as the leaders are read unchecked. For defender 8
    // asking about (8, 5), X becomes 5, Y becomes 8 and s is -1; the caller's own variables are
    // changed.
    s = 1;
    if (!war.IsAttacker(c)) {
        s = -1;
        std::swap(x, y);
    }
    const std::int32_t attacker = x != 0 ? x : war.Attackers()->GetLeader();
    const std::int32_t defender = y != 0 ? y : war.Defenders()->GetLeader();
    // Tested first, so the attacker's occupation decides when both countries are fully occupied. A
    // Y of 0 lets the defenders hold the land between them.
    if (IsCountryFullyOccupied(y, war.Defenders(), attacker)) return -1;
    if (IsCountryFullyOccupied(x, war.Attackers(), defender)) return 1;
    return 0;
}

// A whole side of one member stands for that member.
void NarrowSides(const CKVWar& war, std::int32_t& x, std::int32_t& y) {
    // Call this only after the tables have been used: with 0 they sum every row, including those
    // of former members, but with a narrowed index only one.
    if (x == 0 && war.Attackers()->members.GetCount() == 1) x = war.Attackers()->GetLeader();
    if (y == 0 && war.Defenders()->members.GetCount() == 1) y = war.Defenders()->GetLeader();
}

}  // namespace

std::int32_t CKVWar::GetWarScoreFor(std::int32_t c, std::int32_t x, std::int32_t y) const {
    if (!HasBothSides()) return 0;
    // A country occupied whole scores 100 for each occupation.
    std::int32_t s = 1;
    const std::int32_t occupied = SeenBy(*this, c, x, y, s);
    // The two signs combine: when defender C's side holds the attacker whole, occupied is -1 and s
    // is -1, which gives +100.
    if (occupied != 0) return 100 * occupied * s;
    // The sides' scores, within the table's bounds.
    std::int32_t e = s * SumAttackerScores(x, y) - s * SumDefenderScores(y, x);
    // Bounding the battle balance before land is added changes the result: 120 from battles and
    // -20 from land give 95 - 20 = 75, not 99.
    e = std::clamp(e, -kMaxScoreCell, kMaxScoreCell);
    // The sides narrowed to the two countries.
    NarrowSides(*this, x, y);
    // The value of land each side holds of the other.
    const std::vector<std::int32_t> xs = CountriesOf(x, attackers.get());
    const std::vector<std::int32_t> ys = CountriesOf(y, defenders.get());
    // Land the enemy holds lowers the viewer's score and land taken from the enemy raises it. For
    // an attacker with 20 from battles, 7 lost and 90 gained, 103 is cut to 99, leaving 100 to
    // whole occupation.
    e -= s * HeldValue(ys, xs);
    e += s * HeldValue(xs, ys);
    // Within 99 either way.
    return std::clamp(e, -99, 99);
}

// Follows the steps of GetWarScoreFor but lists the parts without its clamps, so the numbers shown
// need not add up to the score. The text is static, so a caller that needs it longer must copy it.
const char* CKVWar::BuildDescription(std::int32_t c, std::int32_t x, std::int32_t y) const {
    static std::string text;
    text.clear();
    if (!HasBothSides()) return text.c_str();
    std::int32_t s = 1;
    const std::int32_t occupied = SeenBy(*this, c, x, y, s);
    // The product is negative when the viewer's side is the one held: for a defender, occupied is
    // 1 and s is -1, which picks WARDESC_US.
    if (occupied != 0) {
        // The viewer's own side wholly held, or the enemy's.
        text = GetText(occupied * s < 0 ? "WARDESC_US" : "WARDESC_THEM");
        return text.c_str();
    }
    constexpr std::size_t kBattleBuffer = 4096;
    // Province lines are collected up to this larger limit and then cut again to what the
    // description has left.
    constexpr std::size_t kProvinceBuffer = 16384;
    constexpr std::size_t kDescriptionBuffer = 8192;
    const auto number = [](std::int32_t v) { return std::to_string(v); };
    // Only the plus needs adding, as a negative number already brings its own minus.
    const auto sign = [](std::int32_t v) { return std::string(v > 0 ? "+" : ""); };
    const auto name = [](std::int32_t i) { return std::string(GetCountryDisplayName(i)); };
    const std::int32_t count = std::min(GetCountryCount(), kWarScoreColumns);
    // The battle lines of one side's table: row country r against column
    // country k, with the sign and the other side's leader.
    const auto battleLines = [&](const CKVWarScoreDB& table, std::int32_t r, std::int32_t k, std::int32_t sg,
                                 std::int32_t otherLeader) {
        std::string lines;
        // The database text receives sign, points, loser and winner in that order, so its
        // placeholders must follow it.
        const auto battle = [&](std::int32_t row, std::int32_t column) {
            const std::int32_t v = sg * table.Get(row, column);
            if (v != 0)
                AppendCut(lines, FillTemplate(GetText("WARDESC_BATTLE"), {sign(v), number(v), name(column), name(row)}),
                          kBattleBuffer);
        };
        // A row total covers points against several countries, so the other side's leader stands
        // for them all.
        const auto alliance = [&](std::int32_t row) {
            const std::int32_t v = sg * table.RowTotal(row);
            if (v != 0)
                AppendCut(lines,
                          FillTemplate(GetText("WARDESC_ALLIANCE"), {sign(v), number(v), name(otherLeader), name(row)}),
                          kBattleBuffer);
        };
        // Mirrors the cases of SumTable, but gives a line per country where that adds up;
        // countries without points produce no line.
        if (r != 0 && k != 0) {
            battle(r, k);
        } else if (r != 0) {
            alliance(r);
        } else if (k != 0) {
            for (std::int32_t i = 0; i < count; ++i) battle(i, k);
        } else {
            for (std::int32_t i = 0; i < count; ++i) alliance(i);
        }
        return lines;
    };
    // The defenders' table has the defender as its row, so X and Y change places and the sign
    // turns: an attacker sees its own 12 points as +12 and the enemy's 5 as -5.
    AppendCut(text, battleLines(attackerscore, x, y, s, defenders->GetLeader()), kDescriptionBuffer);
    AppendCut(text, battleLines(defenderscore, y, x, -s, attackers->GetLeader()), kDescriptionBuffer);
    NarrowSides(*this, x, y);
    std::string provinces;
    // WARDESC_OCCUPIED lists the viewer's side's land in enemy hands, WARDESC_LIBERATED the
    // enemy's land held by the viewer's side. The peace value is passed without a sign, so the
    // choice of text alone tells them apart.
    const auto provinceLines = [&](const std::vector<std::int32_t>& controllers,
                                   const std::vector<std::int32_t>& owners, std::int32_t sg) {
        for (const std::int32_t cIndex : controllers) {
            CKVCountry* country = GetCountryByIndex(cIndex);
            if (country == nullptr) continue;
            country->controlledprovinces.ForEach([&](std::int32_t id) {
                const CProvince* p = GetProvince(id);
                const CKVCountry* owner = p != nullptr ? p->GetOwner() : nullptr;
                if (owner == nullptr || std::find(owners.begin(), owners.end(), owner->GetIndex()) == owners.end())
                    return;
                AppendCut(provinces,
                          FillTemplate(GetText(sg > 0 ? "WARDESC_OCCUPIED" : "WARDESC_LIBERATED"),
                                       {number(p->GetPeaceValue()), std::string(p->GetName())}),
                          kProvinceBuffer);
            });
        }
    };
    const std::vector<std::int32_t> xs = CountriesOf(x, attackers.get());
    const std::vector<std::int32_t> ys = CountriesOf(y, defenders.get());
    provinceLines(ys, xs, s);
    provinceLines(xs, ys, -s);
    AppendCut(text, provinces, kDescriptionBuffer);
    return text.c_str();
}

// A missing side is left out, while both score blocks are always written, empty when their table
// has no side.
CLSList* CKVWar::WriteScript() {
    auto* list = new CLSList();
    list->Append(new CLSymbol(NewCLID(GetIdentity()), KW_id));
    list->Append(new CLSymbol(WriteDate(date), KW_date));
    list->Append(new CLSymbol(WriteDate(enddate), KW_enddate));
    list->Append(new CLSymbol(defenderscore.WriteScript(), KW_defenderscore));
    list->Append(new CLSymbol(attackerscore.WriteScript(), KW_attackerscore));
    if (attackers != nullptr) list->Append(new CLSymbol(attackers->WriteScript(), KW_attackers));
    if (defenders != nullptr) list->Append(new CLSymbol(defenders->WriteScript(), KW_defenders));
    return list;
}

// Keys may come in any order. Handlers answer 1 to go on, so a field without its "{" is reported
// and passed over, while an unknown key ends the block.
int CKVWar::Read(ParseContext* context) {
    const int result = ReadBlockTriples(context, [&]() -> int {
        const ScriptToken& v = context->value;
        const std::int32_t key = context->key.type;
        switch (key) {
            case KW_date:
            case KW_enddate:
                if (v.type != kTokenOpenBrace) {
                    ReportParseError(context, "no left curly");
                    return 1;
                }
                // Only the end of the file stops the war here; any other answer of ReadDate lets
                // the next field be read.
                return ReadDate(context, key == KW_date ? date : enddate) == -1 ? -1 : 1;
            case KW_attackers:
            case KW_defenders: {
                if (v.type != kTokenOpenBrace) {
                    ReportParseError(context, "no left curly");
                    return 1;
                }
                auto side = std::make_unique<CKVAlliance>(kAllianceWarSide);
                // The plain pointer stays good after the move, which hands over the same object.
                // The side is attached before it is read, so one that fails halfway remains in the
                // war, and a repeated key replaces the earlier side.
                CKVAlliance* read = side.get();
                if (key == KW_attackers)
                    SetAttackers(std::move(side));
                else
                    SetDefenders(std::move(side));
                const int r = read->Read(context);
                return r == 0 ? 1 : r;
            }
            case KW_attackerscore:
            case KW_defenderscore: {
                if (v.type != kTokenOpenBrace) {
                    ReportParseError(context, "no left curly");
                    return 1;
                }
                const int r = (key == KW_attackerscore ? attackerscore : defenderscore).Read(context);
                return r == 0 ? 1 : r;
            }
            case KW_id:
                return ReadObjectIdentity(context, *this, "no left curly");
            default:
                ReportParseError(context, "WAR : Unexpected field");
                return -2;
        }
    });
    // Logged without changing the result, so a missing side alone does not make the read fail.
    if (!HasBothSides()) MOD_LOG("War specified without both attacker and defender \n");
    return FinishObjectBlock(*this, result);
}


CKVWar* ResolveWar(const CKVID& id) {
    if (id == kNullID) return nullptr;
    // The cast answers null when the identity belongs to an object that is no war, and passes on a
    // null from the lookup.
    return dynamic_cast<CKVWar*>(ResolveDynamicObject(id));
}
