// What the king does alike with its generals (one a land area) and its
// admirals (one a sea area): each kept in a list of the king's, found and
// cancelled by area, and handed the king's idle armies or fleets by
// nearness.
#pragma once

#include <functional>
#include <vector>

#include "core/list.h"

class CAIAgent;
class CAIMilitaryMinister;
class CKVOwnerArea;
class CKVUnit;
class CKVUnitList;
class CProvince;

// The military ministers of the list, in its order.
std::vector<CAIMilitaryMinister*> MinistersOf(const CList<CAIAgent*>& list);
// The first minister of the list for the area; null for none.
CAIMilitaryMinister* FindMinisterOfArea(const CList<CAIAgent*>& list, const CKVOwnerArea* area);
// Every minister of the list for the area not yet ended is cancelled.
void CancelMinistersOfArea(const CList<CAIAgent*>& list, const CKVOwnerArea* area);
// A new minister becomes the king's child and enters its list, at the head
// when `first`.
void AdoptMinister(CAIAgent& king, CList<CAIAgent*>& list, CAIMilitaryMinister* minister, bool first);

// Where a unit standing in `at` (of the area `home`) goes among the
// ministers: the active one of its own area at once; else the lowest
// score, the first of equal ones: 0 for a neighbouring area the rule
// favours, 1 for another neighbouring one, else the squared distance from
// `at` to the area's first province. Ministers that already use the unit
// are passed over. Null when none may take it.
CAIMilitaryMinister* NearestMinister(const std::vector<CAIMilitaryMinister*>& ministers, const CKVUnit& unit,
                                     const CProvince* at, const CKVOwnerArea* home,
                                     const std::function<bool(const CAIMilitaryMinister&)>& favoured);

// Each unit of the list, as it stood, that is still the holder's and
// still listed when its turn comes.
void ForEachHeldUnit(CKVUnitList& units, const CAIAgent* holder, const std::function<void(CKVUnit*)>& fn);
// The units of the list that name the holder forget it, and the list
// empties (a minister goes).
void LetGoOfUnits(CKVUnitList& units, const CAIAgent* holder);
