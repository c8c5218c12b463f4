// The works under way in every province, reachable without walking the
// whole map: one array of the provinces' construction lists by id.
#pragma once

class CKVConstructionList;

// The construction list of every province, indexed by its id, kept in one
// compact array beside the province array (a province's list is made with it
// and lives as long as it). The frame's tick looks only for the provinces
// with works under way: it walks this array instead of every province.
// Null while no province array exists.
CKVConstructionList* const* GetConstructionListArray();
