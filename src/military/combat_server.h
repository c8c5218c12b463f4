// The combat server {2, 2}: on the authority it decides, whenever a unit
// arrives in or stops in a province, whether it joins a fight already
// there, starts a field battle (a fleet after an interception roll) or a
// siege, or takes control of an undefended province; it re-examines a
// country's fights after a change in its wars, takes units out of fights,
// and clears a province of an ended fight. Everything it decides becomes
// events executed and sent, which every machine applies.
#pragma once

#include <cstdint>

#include "core/identity.h"
#include "core/kv_object.h"

class CKVCombat;
class CKVCountry;
class CKVEvent;
class CKVUnit;

class CKVCombatServer : public CKVObj, public CKVStaticObject {
public:
    CKVCombatServer();
    int HandleEvent(CKVEvent* event) override;
};

// The server's events (authority only; 3 when taken, else 0): 30 a unit
// leaves the fights of its combat's province, 33 a fight has ended (the
// province deletes it and idle units look for new fights), 34 an assault
// on a siege, 48 a unit stopped (it may fight where it stands). Event 34
// from a peer counts only when the sender's country has units among the
// besiegers.
int HandleCombatServerEvent(CKVEvent* event);

// The unit is in the province now (authority): it leaves the fights of
// the province it fought in, joins one here or starts one, and without a
// fight (and not trespassing) takes control of a province without a
// fortress. Province 0: nothing.
void JoinOrStartCombat(CKVUnit* unit, std::int32_t province);
// Authority: the country's fights that are no longer valid end, and its
// idle units join or start fights where they stand. Nothing for a null
// country or off the authority.
void UpdateCountryCombats(CKVCountry* country);
// Every fight in the combat's province drops the unit (event 30 executed
// and sent to each; flag 1 the attacking side).
void RemoveUnitFromProvinceCombats(CKVUnit* unit, CKVCombat* combat, std::int32_t sideFlag);
// The unit leaves every fight of the province of its battle (else its
// siege), then of its siege if it is still in one there.
void LeaveProvinceCombats(CKVUnit* unit);
// After losses (authority): besiegers that lost their cover force retreat,
// a retreating unit overdue on its way is deleted, and a unit with nothing
// left leaves its fights and is deleted.
void CheckUnitAfterLosses(CKVUnit* unit);

// The province's fights from the newest to the oldest, twice (first those
// where the unit's owner already fights): the first that takes the unit.
// Its kind, or 0.
std::int32_t TryJoinExistingCombat(std::int32_t province, CKVUnit* unit);
// A field battle against the first hostile unit of the province (a fleet
// after an interception roll), else a siege. The kind started, or 0.
std::int32_t StartCombat(CKVUnit* unit, std::int32_t province);
// 3 when the unit may lay siege to the province's fortress, else 0.
std::int32_t CanStartSiege(CKVUnit* unit, std::int32_t province);
// Creates the fight under the identity, joins the unit to the attackers
// and the other (null for a siege) to the defenders, offers it to every
// other unit of the province and starts it.
void CreateAndStartCombat(std::int32_t province, std::int32_t kind, const CKVID& id, CKVUnit* unit, CKVUnit* other);
// Whether the fleet that entered the sea zone meets the fleet already
// there (draws the game's generator unless both stand still).
bool RollNavalInterception(CKVUnit* inZone, CKVUnit* arriving);
// The second notice of a fight's end: the province deletes it, its idle
// units look for fights, and besiegers left without cover retreat.
void CleanUpEndedCombat(CKVCombat* combat);
