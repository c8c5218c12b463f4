// The leader server's table: every leader and monarch in play by its id
// (identity type 6, ids 0 to 1,000,999). Stand-in until the leader server
// is built: the table and its registration, without the monarch and leader
// events it schedules.
#pragma once

#include <cstdint>

#include "core/kvid.h"

class CIdentity;
class CKVLeader;

// Makes the (empty) table and lets identities of type 6 resolve through
// it; Destroy empties it. While it exists, a game runs for the readers of
// the leader and monarch tables.
void CreateLeaderServer();
void DestroyLeaderServer();
bool HasLeaderServer();
// Enters a leader (or a monarch's person) under its type-6 id; a new entry
// folds its id into the game's load fingerprint. False, and nothing
// entered, without the server, for another type, an id outside the table
// or an id already taken by another leader.
bool RegisterLeader(CKVLeader* leader);
bool RegisterMonarch(CKVLeader* person);
// The leader entered under the id, null when none.
CKVLeader* FindLeaderInTable(std::int32_t id);

// Clears every entry that holds the leader (the leader is not deleted).
void ForgetLeaderInTable(const CKVLeader* leader);
