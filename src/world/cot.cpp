/*
 * Runs the centres of trade: saving and loading them, tracking the merchants placed in each, and
 * deciding which provinces hold a centre and which centre every other owned land province trades
 * in. A manager owns the centres in a fixed row of slots, and each province points back at its
 * centre, so making, moving or deleting a centre has to keep both sides in step. Monthly updates
 * move each centre's failure score. The re-evaluation then drops centres that failed too far,
 * founds at most one new one from a sorted candidate list, and assigns the provinces again by
 * score.
 */
#include "world/cot.h"

#include <algorithm>
#include <memory>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/script_reader.h"
#include "core/string_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/policy.h"
#include "game/date_block.h"
#include "game/global.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/path.h"
#include "world/province_terms.h"
#include "world/religion.h"

using namespace province_terms;

namespace {

// The one manager, owned here. Replacing or resetting it deletes its centres, so pointers to them
// must not be held across that.
std::unique_ptr<CKVCOTManager> g_manager;

// A location token: an integer within the provinces, else 0.
std::int32_t ReadLocation(const ScriptToken& value) {
    if (value.type != kTokenNumber) return 0;
    const std::int32_t id = ScriptTextToInt(value.text);
    return id >= kFirstProvinceId && id <= kLastProvinceId ? id : 0;
}

// Whole and decimal numbers are both taken. The test v == v is false only for NaN, which therefore
// yields the fallback instead of spreading through later sums.
float ReadNumber(const ScriptToken& value, float fallback) {
    if (value.type != kTokenNumber && value.type != kTokenDecimal) return fallback;
    const float v = ParseFloat(value.text);
    return v == v ? v : fallback;
}

// The message to the local player when it has discovered the province.
void TellLocalPlayer(std::int32_t type, std::int32_t province) {
    // Stays silent without a local player, and for a province that player does not know, so a
    // message cannot reveal undiscovered land.
    const CKVPlayer* player = GetLocalPlayer();
    const CProvince* p = GetProvince(province);
    if (player == nullptr || p == nullptr || !p->IsKnownTo(player->GetIndex())) return;
    PostProvinceMessage(type, player->GetIndex(), province, {p->GetName()});
}

}  // namespace

// ---- Merchants on their way ----

CLSList* CKVCOTEnRoute::WriteScript() {
    auto* list = new CLSList();
    list->Append(new CLSymbol(new CLID(CKVID{kIdTypeCountry, static_cast<std::uint16_t>(country)}), KW_country));
    list->Append(new CLSymbol(WriteDate(date), KW_date));
    list->Append(new CLSymbol(new CLInteger(location), KW_location));
    list->Append(new CLSymbol(new CLBool(success != 0), KW_success));
    return list;
}

// Failures of any kind are folded into -2, while a malformed date that lacks its brace is only
// reported and leaves the date as it was.
int CKVCOTEnRoute::Read(ParseContext* context) {
    const int answer = ReadBlockTriples(context, [&]() {
        const ScriptToken& value = context->value;
        switch (context->key.type) {
            case KW_country:
                country = CountryIndexFromTag(value.text);
                return 1;
            case KW_date: {
                if (value.type != kTokenOpenBrace) {
                    ReportParseError(context, "No left curly");
                    return 1;
                }
                const int result = ReadDate(context, date);
                return result < 0 ? result : 1;
            }
            case KW_location:
                location = ReadLocation(value);
                if (location == 0) {
                    ReportParseError(context, "COT : Location outside the provinces");
                    return -2;
                }
                return 1;
            case KW_success:
                success = value.type == KW_yes ? 1 : 0;
                return 1;
            default:
                ReportParseError(context, "Unexpected Field");
                return -2;
        }
    });
    return answer < 0 ? -2 : 0;
}

// ---- A country's merchants in a centre ----

CKVCOTMerchant::~CKVCOTMerchant() { enroute.DeleteAll(); }

// The level is cut to a whole number on saving, so 3.7 comes back as 3. The tag goes out before
// the "extra" blocks because Read hands the country known so far to each merchant on its way.
CLSList* CKVCOTMerchant::WriteScript() {
    auto* list = new CLSList();
    list->Append(new CLSymbol(new CLID(CKVID{kIdTypeCountry, static_cast<std::uint16_t>(country)}), KW_tag));
    list->Append(new CLSymbol(new CLInteger(static_cast<std::int32_t>(GetLevel())), KW_level));
    list->Append(new CLSymbol(new CLFloat(value), KW_value));
    enroute.ForEach([&](CKVCOTEnRoute* entry) { list->Append(new CLSymbol(entry->WriteScript(), KW_extra)); });
    return list;
}

// The centre's province is passed in because the arrival events name it and the merchant itself
// does not store it. The centre's location must therefore have been read already.
int CKVCOTMerchant::Read(ParseContext* context, std::int32_t centreProvince) {
    const int answer = ReadBlockTriples(context, [&]() {
        const ScriptToken& v = context->value;
        switch (context->key.type) {
            case KW_level: {
                const float level = ReadNumber(v, -1.0f);
                // The fallback of -1 marks an unreadable level. It and negative values leave the
                // present level alone, whereas 0 is accepted.
                if (level >= 0.0f) SetLevel(level);
                return 1;
            }
            case KW_tag:
                country = CountryIndexFromTag(v.text);
                // Covers a tag that follows some "extra" blocks: entries already read receive the
                // country as well.
                enroute.ForEach([&](CKVCOTEnRoute* entry) { entry->country = country; });
                return 1;
            case KW_value:
                value = ReadNumber(v, 0.0f);
                return 1;
            case KW_extra: {
                if (v.type != kTokenOpenBrace) {
                    ReportParseError(context, "No left curly");
                    return 1;
                }
                auto* entry = new CKVCOTEnRoute();
                // Set before reading, so an entry without its own "country" key inherits the
                // merchant's country, and one with the key overrides it.
                entry->country = country;
                if (entry->Read(context) != 0) {
                    delete entry;
                    return -2;
                }
                enroute.AddTail(entry);
                // The save holds the journey, and this turns it back into a pending arrival on its
                // saved date with its saved outcome. Only the authority posts it, so other
                // machines do not raise arrivals of their own. An entry without a country gets
                // none.
                if (IsAuthority() && entry->country != 0) {
                    auto* arrival = new CKVMerchantEvent(_CKVEVT_REQ_MERCHANT_SUCCESS_,
                                                         CKVID{kIdTypeCountry, static_cast<std::uint16_t>(entry->country)},
                                                         centreProvince, 1, entry->country);
                    arrival->GetRecord().success = entry->success;
                    PostEventAt(arrival, entry->date);
                }
                return 1;
            }
            default:
                ReportParseError(context, "Unexpected Field");
                return -2;
        }
    });
    return answer < 0 ? -2 : 0;
}

// ---- The centre ----

CKVCOT::~CKVCOT() {
    ClearMerchants();
    // No province keeps pointing at a centre that is gone.
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
        // Walks every province, since provinces trading here point at the centre just as its seat
        // does. A null province ends the walk, which also covers the case where no provinces
        // exist.
        CProvince* p = GetProvince(id);
        if (p == nullptr) break;
        if (p->GetCOT() == this) p->SetCOT(nullptr);
    }
}

// The old seat must be released before the base class stores the new location, because GetLocation
// is what finds it. It is only released if it still points here, so another centre's claim is left
// alone.
void CKVCOT::SetLocation(std::int32_t province) {
    // A seat read twice: the first province no longer trades here.
    if (CProvince* old = GetProvince(GetLocation()); old != nullptr && old->GetCOT() == this) old->SetCOT(nullptr);
    CKVWorldBase::SetLocation(province);
    if (CProvince* p = GetProvince(province); p != nullptr && province != 0) p->SetCOT(this);
}

// Keeps failure between 0 and kMaxCOTFailure. In a fantasy game the score does not move through
// this call.
void CKVCOT::AddFailure(float amount) {
    if (IsFantasyGame()) return;
    failure += amount;
    if (failure > kMaxCOTFailure) failure = kMaxCOTFailure;
    if (failure < 0.0f) failure = 0.0f;
}

// Each level is cut to a whole number before adding, so merchants at 2.7 and 1.5 count as 3, not
// 4. The total is a stored copy: changes to the merchants show in it only after another call.
void CKVCOT::RecountLevels() {
    total_levels = 0;
    merchants.ForEach([&](CKVCOTMerchant* m) { total_levels += static_cast<std::int32_t>(m->GetLevel()); });
}

float CKVCOT::GetDistanceTo(std::int32_t province) const { return DistanceBetween(province, GetLocation()); }

CKVCOTMerchant* CKVCOT::FindMerchant(std::int32_t country) const {
    for (auto* node = merchants.GetHead(); node != nullptr; node = node->next)
        if (node->item->country == country) return node->item;
    return nullptr;
}

std::int32_t CKVCOT::GetMerchantLevelOf(std::int32_t country) const {
    // The monopoly holder answers 6 whatever its entry says. The test for 0 is needed because 0 in
    // monopoly means nobody, and country 0 would otherwise match it.
    if (country != 0 && monopoly == country) return 6;
    const CKVCOTMerchant* entry = FindMerchant(country);
    return entry != nullptr ? static_cast<std::int32_t>(entry->GetLevel()) : 0;
}

// Also gives up the country's monopoly, so monopoly cannot go on naming a country whose entry was
// deleted. The entry's merchants on their way go with it, and total_levels waits for the next
// RecountLevels.
void CKVCOT::RemoveMerchantsOf(std::int32_t country) {
    CKVCOTMerchant* entry = FindMerchant(country);
    if (entry == nullptr) return;
    entry->SetLevel(0.0f);
    if (monopoly == country) monopoly = 0;
    merchants.Remove(entry);
    delete entry;
}

// Throws away what the country had here, including its level and journeys, and starts again at
// level 1. The list owns the returned entry.
CKVCOTMerchant* CKVCOT::RestartMerchant(std::int32_t country) {
    RemoveMerchantsOf(country);
    auto* entry = new CKVCOTMerchant();
    entry->country = country;
    entry->SetLevel(1.0f);
    merchants.AddTail(entry);
    return entry;
}

void CKVCOT::PurgeMerchants() {
    merchants.ForEach([&](CKVCOTMerchant* m) {
        m->value = 0.0f;
        // An entry at level 0 stays while a merchant is still travelling, since the journey is
        // stored inside it. Every entry's value is cleared, including those that stay.
        if (m->GetLevel() == 0.0f && m->enroute.IsEmpty()) {
            merchants.Remove(m);
            delete m;
        }
    });
}

void CKVCOT::ClearMerchants() {
    merchants.DeleteAll();
    total_levels = 0;
    monopoly = 0;
}

// Location is written first because Read passes it to the merchants for their arrival events.
// Neither monopoly nor total_levels is saved: reading derives the first from the levels, and
// AddCentreOfTrade counts the second.
CLSList* CKVCOT::WriteScript() {
    auto* list = new CLSList();
    list->Append(new CLSymbol(new CLInteger(GetLocation()), KW_location));
    list->Append(new CLSymbol(new CLFloat(failure), KW_failure));
    merchants.ForEach([&](CKVCOTMerchant* m) { list->Append(new CLSymbol(m->WriteScript(), KW_merchant)); });
    return list;
}

int CKVCOT::Read(ParseContext* context) {
    const int answer = ReadBlockTriples(context, [&]() {
        const ScriptToken& v = context->value;
        switch (context->key.type) {
            case KW_location: {
                const std::int32_t id = ReadLocation(v);
                if (id == 0) {
                    ReportParseError(context, "COT : Location outside the provinces");
                    return -2;
                }
                SetLocation(id);
                return 1;
            }
            case KW_failure:
                failure = ReadNumber(v, failure);
                return 1;
            case KW_merchant: {
                if (v.type != kTokenOpenBrace) {
                    ReportParseError(context, "No left curly");
                    return 1;
                }
                auto* entry = new CKVCOTMerchant();
                const int result = entry->Read(context, GetLocation());
                if (result < 0) {
                    delete entry;
                    return result;
                }
                // A merchant without a country is dropped, but the rest of the centre is still
                // read. A merchant block that fails to read refuses the whole centre.
                if (entry->country == 0) {
                    ReportParseError(context, "COT Merchant needs to have a countrytag");
                    delete entry;
                    return 1;
                }
                // A country has one entry per centre, so a repeated block replaces the earlier
                // one.
                RemoveMerchantsOf(entry->country);
                merchants.AddTail(entry);
                // Restores the monopoly from the level: 6 grants it, 5 does not. If two countries
                // qualify, the one read last holds it.
                if (entry->GetLevel() > 5.99f)
                    monopoly = entry->country;
                else if (monopoly == entry->country)
                    monopoly = 0;
                return 1;
            }
            default:
                ReportParseError(context, "COT : Unexpected field");
                return -2;
        }
    });
    return answer < 0 ? -2 : 0;
}

// ---- The manager ----

// The candidates' tables are taken at the first sort: a manager is made
// for every game loaded, and most go before their first month.
CKVCOTManager::CKVCOTManager() = default;

CKVCOTManager::~CKVCOTManager() { DestroyAll(); }

// Forgets the centres without deleting them, unlike DestroyAll. Whoever calls it must have dealt
// with the centres already, as the manager no longer knows them.
void CKVCOTManager::Reset() {
    std::fill(std::begin(slots_), std::end(slots_), nullptr);
    count_ = 0;
}

void CKVCOTManager::DestroyAll() {
    for (CKVCOT*& centre : slots_) {
        CKVCOT* doomed = centre;
        // The slot is emptied before the delete, so no slot holds a dead pointer while the
        // centre's destructor runs.
        centre = nullptr;
        delete doomed;
    }
    count_ = 0;
}

CKVCOT* CKVCOTManager::GetAt(std::int32_t slot) const {
    return slot >= 0 && slot < count_ ? slots_[slot] : nullptr;
}

// Takes ownership only when it answers true; on false, for null or a full row, the centre remains
// the caller's to delete. The used slots are always 0 to count_ - 1 with no gaps, which the loops
// over slots_ rely on.
bool CKVCOTManager::AddCentreOfTrade(CKVCOT* centre) {
    if (centre == nullptr || count_ >= kMaxCentresOfTrade) return false;
    centre->slot = count_;
    slots_[count_++] = centre;
    if (CProvince* p = GetProvince(centre->GetLocation()); p != nullptr && centre->GetLocation() != 0) p->SetCOT(centre);
    centre->RecountLevels();
    return true;
}

void CKVCOTManager::RemoveCentreOfTrade(CKVCOT* centre) {
    std::int32_t found = -1;
    for (std::int32_t i = 0; i < count_; ++i)
        if (slots_[i] == centre) found = i;
    if (found < 0) return;
    // Closes the gap while keeping the order: with slot 1 of three removed, the centre in slot 2
    // moves to 1. The slot numbers kept in the centres are renewed below to match.
    for (std::int32_t i = found; i + 1 < count_; ++i) slots_[i] = slots_[i + 1];
    slots_[--count_] = nullptr;
    delete centre;
    for (std::int32_t i = 0; i < count_; ++i) slots_[i]->slot = i;
}

// SetLocation already points the province at the centre, so if no slot is free the delete matters
// twice: it frees the centre and its destructor clears that pointer.
CKVCOT* CKVCOTManager::NewCOT(std::int32_t province) {
    auto* centre = new CKVCOT();
    centre->SetLocation(province);
    if (!AddCentreOfTrade(centre)) {
        delete centre;
        return nullptr;
    }
    return centre;
}

void CKVCOTManager::CreateCentreOfTrade(std::int32_t province) {
    if (GetProvince(province) == nullptr || province < kFirstProvinceId || province > kLastProvinceId) return;
    if (NewCOT(province) == nullptr) return;
    TellLocalPlayer(kMessageNewCOT, province);
    CKVCountry* owner = GetProvince(province)->GetOwner();
    if (owner == nullptr) return;
    // The owner is given one merchant to pay for the one sent by the request below, whose price is
    // set to 0. An unowned province gets the centre but neither merchant nor request.
    owner->AddMerchants(1.0f);
    auto* send = new CKVMerchantEvent(_CKVEVT_SEND_MERCHANT_, CKVID{kIdTypeServer, 6}, province, 1, owner->GetIndex());
    send->GetRecord().success = 0;
    send->GetRecord().price = 0.0f;
    // Every machine founds the centre in the same pass, so the request runs
    // here alone; the server acts on the authority only.
    send->SetFlags(false, true);
    DeliverEventNow(send);
}

// Expects a seat. GetCOT of an ordinary province answers the centre it trades in, and that centre
// would be the one removed.
void CKVCOTManager::RemoveCentreOfTradeAt(std::int32_t province) {
    CProvince* p = GetProvince(province);
    if (p == nullptr) return;
    TellLocalPlayer(kMessageRemoveCOT, province);
    RemoveCentreOfTrade(p->GetCOT());
}

bool CKVCOTManager::IsCOTEligible(std::int32_t province) const {
    const CProvince* p = GetProvince(province);
    return p != nullptr && province <= kLastProvinceId && p->IsLand() && p->GetOwner() != nullptr;
}

bool CKVCOTManager::IsCOTSeat(std::int32_t province) const {
    const CProvince* p = GetProvince(province);
    return p != nullptr && p->IsCOTSeat();
}

// Stricter than IsCOTEligible: the province also needs a city, must not be a seat already, and
// must be controlled by its owner, which rules out one held by somebody else.
bool CKVCOTManager::IsCOTCandidate(std::int32_t province) const {
    const CProvince* p = GetProvince(province);
    return p != nullptr && p->GetCity() != nullptr && IsCOTEligible(province) && !IsCOTSeat(province) &&
           p->GetController() == p->GetOwner();
}

// Whole division, so a started group earns nothing: 260 eligible provinces at 25 per centre want
// 10. Seats count among the eligible, and a setting of 0 or less wants no centres.
std::int32_t CKVCOTManager::CountWantedCOTs() const {
    std::int32_t eligible = 0;
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id)
        if (IsCOTEligible(id)) ++eligible;
    const std::int32_t per = DefineInt(DEF_COT_PROVINCES_PER_CENTER);
    return per > 0 ? eligible / per : 0;
}

// Must run before NextCandidate or AddNewCOT. It rebuilds the ranking and rewinds the cursor;
// candidates_ is indexed by province id, while order_ holds the ids in ranked order.
void CKVCOTManager::SortCandidates() {
    candidateCount_ = 0;
    cursor_ = 0;
    if (candidates_.empty()) {
        candidates_.resize(static_cast<std::size_t>(kLastProvinceId + 1));
        order_.resize(static_cast<std::size_t>(kLastProvinceId + 1));
    }
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
        if (!IsCOTCandidate(id)) continue;
        // The seat value is taken once and stored, so the comparisons in the sort work on fixed
        // numbers.
        candidates_[static_cast<std::size_t>(id)] = Candidate{id, GetProvince(id)->GetTradeSeatValue()};
        order_[static_cast<std::size_t>(candidateCount_++)] = id;
    }
    // Highest seat value first, then the lower province id: a strict
    // order, so every machine sorts alike.
    std::sort(order_.begin(), order_.begin() + candidateCount_, [&](std::int32_t a, std::int32_t b) {
        const float va = candidates_[static_cast<std::size_t>(a)].value;
        const float vb = candidates_[static_cast<std::size_t>(b)].value;
        if (va != vb) return va > vb;
        return a < b;
    });
}

// Hands out each candidate once per sort, best first, then null.
const CKVCOTManager::Candidate* CKVCOTManager::NextCandidate() {
    if (cursor_ >= candidateCount_) return nullptr;
    return &candidates_[static_cast<std::size_t>(order_[static_cast<std::size_t>(cursor_++)])];
}

void CKVCOTManager::AddNewCOT() {
    const Candidate* next = NextCandidate();
    if (next != nullptr) CreateCentreOfTrade(next->province);
}

// How strongly a province is drawn to a centre, higher being better. Bonuses and penalties are
// summed first and the sum is divided by distance last, so closeness weighs on every term. Without
// an owner on both sides the answer is kNoAssignment.
float CKVCOTManager::ScoreAssignment(std::int32_t province, const CKVCOT& c) const {
    const CProvince* pp = GetProvince(province);
    const CProvince* s = GetProvince(c.GetLocation());
    if (pp == nullptr || s == nullptr || pp->GetOwner() == nullptr || s->GetOwner() == nullptr) return kNoAssignment;
    const CProvince& p = *pp;
    const CKVCountry& op = *p.GetOwner();
    const CKVCountry& os = *s->GetOwner();
    const std::int32_t opIndex = op.GetIndex();
    const std::int32_t osIndex = os.GetIndex();
    const ContinentRecord* continent = Continent(p.GetContinent());
    const bool penalty = continent != nullptr && continent->cot_assign_penalty;
    float score = s->GetTradeSeatValue() * 2.0f;
    // Strongly keeps a country's provinces in its own centre when that lies on its capital's
    // continent. The bonus falls from 1000 to 25 if the province's own continent carries the
    // assignment penalty.
    if (&op == &os && CapitalProvince(op).GetContinent() == s->GetContinent()) score += penalty ? 25.0f : 1000.0f;
    // A low mercantilism of the centre's owner attracts a little, and a high one binds a country's
    // own provinces. At slider 4 these give 0.3 and, within the same country, a further 12.
    score += static_cast<float>(10 - os.GetPolicySlider(CKVDomesticPolicy::kMercantilism)) / 20.0f;
    if (&op == &os) score += static_cast<float>(3 * op.GetPolicySlider(CKVDomesticPolicy::kMercantilism));
    if (const CKVDiplomacy* dip = op.diplomacy; dip != nullptr) {
        if (!dip->IsAtWarWith(osIndex)) score += 5.0f;
        if (!dip->HasCasusBelli(osIndex)) score += 2.0f;
        if (dip->IsOverlordOf(osIndex)) score += 3.0f;
        if (dip->HasDynasticAllianceWith(osIndex)) score += 2.0f;
    }
    if (!ReligionsDifferFor(op.GetReligion(), os.GetReligion())) score += 2.0f;
    const ReligionRecord* ro = Religion(op.GetReligion());
    const ReligionRecord* rs = Religion(os.GetReligion());
    if (ro != nullptr && rs != nullptr && ro->predominance && rs->predominance) score += 25.0f;
    if (AcceptsCulture(os, p.GetCulture())) score += 25.0f;
    if (op.diplomacy != nullptr && op.diplomacy->IsTradeRefusedBy(osIndex)) score -= 50.0f;
    // Applies only if neither side knows the other: the province's owner has not discovered the
    // seat, nor the seat's owner the province. One discovery is enough to avoid it.
    if (!s->IsKnownTo(opIndex) && !p.IsKnownTo(osIndex)) score -= 9999.9f;
    score -= 3.0f * c.failure;
    const float distance = c.GetDistanceTo(province);
    // Distances of 1 or less leave the score whole, which also avoids dividing by zero. A score of
    // 120 at distance 40 becomes 3.
    if (distance > 1.0f) score = score / distance;
    return score;
}

void CKVCOTManager::AssignProvince(std::int32_t province) {
    if (!IsCOTEligible(province) || IsCOTSeat(province)) return;
    float best = kNoAssignment;
    CKVCOT* chosen = nullptr;
    for (std::int32_t i = 0; i < count_; ++i) {
        // A seat without owner has nobody to trade with: skipped.
        const float score = ScoreAssignment(province, *slots_[i]);
        // Strictly greater, so on equal scores the centre in the lower slot wins. If no centre
        // beats kNoAssignment, the province is left with none.
        if (score > best) {
            best = score;
            chosen = slots_[i];
        }
    }
    GetProvince(province)->SetCOT(chosen);
}

void CKVCOTManager::UpdateMonthly() {
    for (std::int32_t i = 0; i < count_; ++i) {
        CKVCOT* c = slots_[i];
        // Purging comes first so that spent entries do not enter the count n below. Entries at
        // level 0 with a merchant on the way do count.
        c->PurgeMerchants();
        c->RecountLevels();
        std::int32_t n = 0;
        c->merchants.ForEach([&](CKVCOTMerchant* m) {
            ++n;
            if (m->GetLevel() > 5.0f)
                if (CKVCountry* country = GetCountryByIndex(m->country))
                    country->basevp.AddPoints(0, GetDefine(DEF_VP_COT_MONOPOLY));
        });
        // d is a year's change in failure, of which a twelfth is applied each month. The level
        // tests add up: a total of 20 takes off 1.5, and with four merchants adding 1.15 the
        // year's change is -0.35. An empty centre gains 1 + 2 = 3, or 0.25 a month.
        float d = 0.0f;
        if (c->monopoly != 0) d += 1.0f;
        if (c->total_levels > 19) d -= 0.5f;
        if (c->total_levels > 15) d -= 0.5f;
        if (c->total_levels > 12) d -= 0.5f;
        if (c->total_levels < 8) d += 1.0f;
        if (n > 5)
            d -= 0.5f;
        else if (n < 2)
            d += 2.0f;
        else
            d += 1.15f;
        c->AddFailure(d / 12.0f);
    }
}

// Follows the provinces' present centre pointers, so it has to run after assignment to reflect it.
// Each province adds twelve times its trade value, and the values are cleared first so repeated
// calls do not pile up.
void CKVCOTManager::RecomputeValues() {
    for (std::int32_t i = 0; i < count_; ++i) slots_[i]->value = 0.0f;
    for (std::int32_t id = 1; id <= kLastProvinceId; ++id) {
        CProvince* p = GetProvince(id);
        if (p != nullptr && p->GetCOT() != nullptr) p->GetCOT()->value += 12.0f * p->GetTradeValue();
    }
}

void CKVCOTManager::ReevaluateCentresOfTrade() {
    // The seats are noted before anything is removed, because each removal shifts slots_ and
    // changes count_.
    std::vector<std::int32_t> declined;
    for (std::int32_t i = 0; i < count_; ++i)
        if (slots_[i]->failure >= kCOTRemovalFailure) declined.push_back(slots_[i]->GetLocation());
    for (const std::int32_t id : declined) {
        RemoveCentreOfTradeAt(id);
        if (CProvince* p = GetProvince(id)) {
            p->SetCOT(nullptr);
            p->AddCOTModifier(-35);
        }
    }
    // Provinces that traded in a removed centre now point at none, so they find another before the
    // candidates are valued.
    if (!declined.empty())
        for (std::int32_t id = 0; id <= kLastProvinceId; ++id) AssignProvince(id);
    SortCandidates();
    // At most one centre is founded per call, however many are wanted, so a larger shortage is
    // made up over several calls.
    if (CountWantedCOTs() > count_) AddNewCOT();
    // Runs even when nothing was removed or founded, since scores also move with failure,
    // diplomacy and ownership.
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) AssignProvince(id);
    for (std::int32_t i = 0; i < count_; ++i) slots_[i]->slot = i;
}

CKVCOTManager* GetCOTManager() { return g_manager.get(); }

// A second call replaces the earlier manager and deletes its centres, so pointers from
// GetCOTManager must be fetched again.
CKVCOTManager* CreateCOTManager() {
    g_manager = std::make_unique<CKVCOTManager>();
    return g_manager.get();
}

void DestroyCOTManager() { g_manager.reset(); }

int ReadCOTBlock(ParseContext* context) {
    auto* centre = new CKVCOT();
    const int result = centre->Read(context);
    CKVCOTManager* manager = GetCOTManager();
    // The centre passes to the manager only if it was read whole and a slot was free. Without a
    // manager or a free slot it is dropped, yet the answer is still 0, so a surplus centre is not
    // reported as a read error.
    if (result != 0 || manager == nullptr || !manager->AddCentreOfTrade(centre)) {
        delete centre;
        return result != 0 ? result : 0;
    }
    return 0;
}
