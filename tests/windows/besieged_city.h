// A test helper: a city besieged by an army of another country while the
// helper lives.
#pragma once

#include "core/identity.h"
#include "military/combat.h"
#include "military/unit.h"
#include "world/city.h"

class Besieged {
public:
    Besieged(CKVCity& city, CKVCountry* by) : besieger_(by), city_(city) {
        siege_.AssignNewID();
        siege_.sides[0].units.AddTail(&besieger_);
        city_.SetSiegeCombat(siege_.CKVDynamicObject::GetID());
    }
    ~Besieged() {
        siege_.sides[0].units.RemoveAll();
        city_.ClearSiegeCombat();
    }

private:
    struct Registries {
        Registries() { InitIdentityRegistries(kNullID); }
        ~Registries() { FreeIdentityRegistries(); }
    } registries_;
    CKVCombat siege_{4};
    CKVLandUnit besieger_;
    CKVCity& city_;
};
