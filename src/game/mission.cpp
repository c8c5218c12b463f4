#include "game/mission.h"

CKVMission* ResolveMission(const CKVID& id) { return dynamic_cast<CKVMission*>(ResolveDynamicObject(id)); }
