// The country handlers of peace offers: creating an offer the diplomacy
// server accepted, counting its delivery, and carrying out a refusal.
#include <cstdint>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_record.h"
#include "core/mod_file.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "country/war_exits.h"
#include "game/diplomatic_lists.h"
#include "game/peace_offer.h"
#include "country/countrydb.h"
#include "ui/message_types.h"

namespace {

enum : std::int32_t {
    kMessagePeaceRejected = 42,  // PEACEREJECT
    kVpPeace = 1,
};

// A new owner is the receiving party (0) or a country in play.
bool IsNewOwner(std::int32_t index) {
    return index == 0 || GetCountryByIndex(index) != nullptr;
}

}  // namespace

int CKVCountry::OnExecCreatePeaceOffer(CKVEvent* event) {
    CKVCreatePeaceOfferEventData data;
    ReadEventAs(*event, data);
    if (data.peaceOffer == kNullID || ResolveID(data.peaceOffer) != nullptr) {
        MOD_LOG("Peace offer refused: its identity is null or already in use\n");
        return kEventTaken;
    }
    if (data.entries.size() > static_cast<std::size_t>(kMaxPeaceProvinces)) {
        MOD_LOG("Peace offer refused: %zu provinces\n", data.entries.size());
        return kEventTaken;
    }
    for (const PeaceOfferProvince& entry : data.entries) {
        if (entry.province < 1 || entry.province > kLastPeaceProvinceId || !IsNewOwner(entry.newOwner)) {
            MOD_LOG("Peace offer refused: province %d to owner %d\n", entry.province, entry.newOwner);
            return kEventTaken;
        }
    }
    auto* offer = new CKVPeaceOffer(data.peaceOffer);
    GetPeaceOfferList().AddTail(offer);
    offer->war = data.war;
    offer->from = data.fromCountry;
    offer->to = data.toCountry;
    offer->demanding = data.demanding;
    offer->value = data.value;
    offer->annexation = data.annexation;
    offer->religion = data.religion;
    offer->access = data.access;
    offer->vassal = data.vassal;
    offer->cost = data.cost;
    offer->provincecount = static_cast<std::int32_t>(data.entries.size());
    for (std::size_t i = 0; i < data.entries.size(); ++i) {
        offer->provinces[i] = data.entries[i].province;
        offer->newowners[i] = data.entries[i].newOwner;
    }
    offer->cash = data.cash;
    offer->seperatefrom = data.separateFrom;
    offer->seperateto = data.separateTo;
    offer->isbetter = data.isBetter;
    CKVDiplomacy::RecomputeAllFlags();
    return kEventTaken;
}

int CKVCountry::OnOfferPeace(CKVEvent* event) {
    CKVPeaceOfferEventData data;
    ReadEventAs(*event, data);
    if (CKVPeaceOffer* offer = ResolvePeaceOffer(data.peaceOffer)) ++offer->offered;
    return kEventTaken;
}

int CKVCountry::OnExecDeclinePeace(CKVEvent* event) {
    CKVPeaceOfferEventData data;
    ReadEventAs(*event, data);
    CKVPeaceOffer* offer = ResolvePeaceOffer(data.peaceOffer);
    if (offer == nullptr) return kEventTaken;
    if (LocalPlayerIndex() == GetIndex()) {
        const CKVCountry* to = GetCountryByIndex(offer->to);
        PostGameMessageOneArg(kMessagePeaceRejected, GetIndex(), GetCountryDisplayName(offer->to), "",
                              to != nullptr ? to->capital : -1);
    }
    ++offer->declined;
    if (offer->isbetter != 0) {
        if (CKVCountry* r = GetCountryByIndex(data.country)) {
            r->LoseStability(1);
            r->basevp.AddPoints(kVpPeace, GetDefine(DEF_VP_REJECT_BETTER));
            // The revolt check of the lost stability follows once revolts are built.
        }
    }
    if (offer->accepted + offer->declined >= offer->offered) RemovePeaceOffer(offer);
    return kEventTaken;
}
