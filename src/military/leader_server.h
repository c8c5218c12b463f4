// The leader server {2, 5}: the one table that finds every leader and
// monarch by its leader id (identity type 6, ids 0 to 1,000,999), and, on
// the authority, the timing of their lives: a historical leader arrives at
// his start date at the head of a unit (raising one when needed), every
// leader dies at his death date, a unit left without a leader gets a random
// one, and a random monarch follows a reign that ends. It also keeps the
// names random leaders and monarchs take (db\leadernames.txt).
//
// The table does not own the leaders while their countries, tables or units
// hold them; the leaders still entered when the game is torn down (those
// whose units went before them) are deleted with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/identity.h"
#include "core/kvid.h"

class CKVCountry;
class CKVEvent;
class CKVLeader;
class CKVMonarch;

class CKVLeaderServer : public CKVStaticObject {
public:
    CKVLeaderServer();
    CKVLeaderServer(const CKVLeaderServer&) = delete;
    CKVLeaderServer& operator=(const CKVLeaderServer&) = delete;
    // Events 178, 179, 181 and 187 (HandleLeaderServerEvent).
    int HandleEvent(CKVEvent* event) override;

    // Indexed by leader id; null where no leader is entered.
    std::vector<CKVLeader*> leaders;
};

// Makes the (empty) table and lets identities of type 6 resolve through
// it; Destroy drops it (the leaders are not deleted). While it exists, a
// game runs for the readers of the leader and monarch tables.
void CreateLeaderServer();
void DestroyLeaderServer();
bool HasLeaderServer();
CKVLeaderServer* GetLeaderServer();
// Deletes every leader still entered in the table (the game's teardown,
// once the countries and their units are gone).
void DeleteRegisteredLeaders();

// Enters a leader under its type-6 id and folds the id into the game's load
// fingerprint. Refused (false, nothing entered) without the server, for
// another identity type, an id below 0 or of 1,001,000 and above (logged),
// or an id another leader holds ("Attempting to create a leader with a
// leader-id (%d) that is already used." in the critical-error box unless a
// game runs). On the authority a leader still to die is scheduled: his
// arrival (181) at his start date unless already placed or dormant, a death
// date of day and month 0 made a random day and month of that year, and the
// replacement request (178) at his death date.
bool RegisterLeader(CKVLeader* leader);
// The same for a monarch's person; a monarch still to reign, not yet
// scheduled, not asleep and with a country gets its activation (188) posted
// to the country at its reign's start on this machine.
bool RegisterMonarch(CKVLeader* person);
// The leader entered under the id, null when none (or outside the table).
CKVLeader* FindLeaderInTable(std::int32_t id);
// Clears every entry that holds the leader (the leader is not deleted).
// A country that goes: every leader in the table that still names it keeps
// only its index (his country's events then reach nobody).
void ForgetCountryOfLeaders(const CKVCountry* country);
void ForgetLeaderInTable(const CKVLeader* leader);

// Authority only, answers 0: 178 the leader dies (180 executed to his
// country), 179 a unit without a leader gets a random one, 181 a leader
// arrives, 187 a random monarch follows. From the network these are refused
// and logged: only the authority posts them, to itself.
int HandleLeaderServerEvent(CKVEvent* event);

// A new random leader for the country (null when it does not exist), of the
// category or, for -1, an admiral when the unit is a fleet and a general
// otherwise; named from the country's names, with a new identity, kept by
// the country until a unit takes it; the other machines are told (176).
// Draws the game's generator: the authority's.
CKVLeader* CreateRandomLeader(std::int32_t category, const CKVID& unit, std::int32_t country);
// A random monarch for the country, reigning from today for 25 years, told
// to the other machines (182) and in place of the ruler; the next one is
// asked for at the reign's end (187). Nothing off the authority, whose
// creation event brings the monarch there.
void CreateRandomMonarch(CKVCountry& country);

// On the authority, the request for a random monarch's successor (187) at
// the end of its reign (a new one's, and one read from a save).
void ScheduleMonarchSuccession(const CKVCountry& country, CKVMonarch& monarch);

// A name for a random leader or monarch of the country: a random one of its
// leader_language country's names (its own without one), else the
// country's name. The game's generator picks it, or with localDraw the
// local one (a name only this machine shows).
std::string PickLeaderName(std::int32_t country, bool localDraw = false);
// Reads db\leadernames.txt into one list per country; ClearLeaderNames
// empties them.
void LoadLeaderNames();
void ClearLeaderNames();
// The names read for a country index (empty outside 0 to 1000).
const std::vector<std::string>& GetLeaderNames(std::int32_t country);

// The arrival of a historical leader (event 181): the unit he takes and
// the province he comes to. Public for the tests.
void ArriveLeader(const CKVID& leader);
// The unit the arriving leader is to command, created when none fits; the
// null identity when he finds none.
CKVID PlaceArrivingLeader(CKVLeader& leader);
// Where a leader with a location (1 to 2019) appears, for his country.
std::int32_t FindLeaderProvince(const CKVLeader& leader, std::int32_t location);
