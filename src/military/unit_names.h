// Names of new armies and fleets.
//
// Stand-in until the owners' army and navy name lists are read: a new unit
// is named after the province it is raised in.
#pragma once

class CKVUnit;

// Names the unit on every machine: the rename event (58) for the unit to
// its owner, sent and delivered, dated today.
void MakeUnitName(CKVUnit& unit);
