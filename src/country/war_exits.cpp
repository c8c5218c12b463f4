/*
 * Carries out the consequences of a war ending or a country leaving it. LeaveWarSide is the main
 * path: for each opponent it ends the war in both directions, clears the scores between the two
 * and returns occupied provinces, then takes the leaver off its side and gives those who stay a
 * casus belli. The refresh counts live in one map for the whole program, until they are reset.
 */
#include "country/war_exits.h"

#include <cmath>
#include <map>
#include <vector>

#include "ai/subscriptions.h"
#include "core/defines.h"
#include "core/event.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "game/alliance.h"
#include "game/war.h"
#include "ui/player.h"
#include "world/Province.h"

namespace {

std::map<std::int32_t, std::int32_t> g_warStateRefreshes;

// A snapshot, so that callers can loop while their work changes the list itself.
std::vector<std::int32_t> Copy(const CList<std::int32_t>& list) {
    std::vector<std::int32_t> out;
    for (auto* node = list.GetHead(); node != nullptr; node = node->next) out.push_back(node->item);
    return out;
}

// Exclusive upper bound: ShareExploration visits ids 1 to 2019.
constexpr std::int32_t kProvinceIds = 2020;

}  // namespace

std::int32_t LocalPlayerIndex() {
    const CKVPlayer* player = GetLocalPlayer();
    return player != nullptr ? player->GetIndex() : -1;
}

bool LocalPlayerKnowsCapitalOf(const CKVCountry& country) {
    const std::int32_t local = LocalPlayerIndex();
    const CProvince* capital = country.GetCapitalProvince();
    // Both -1 (no player) and index 0 fail the test, so neither is asked about the province.
    return local > 0 && capital != nullptr && capital->IsKnownTo(local);
}

void RefreshWarState(CKVCountry& country) {
    ++g_warStateRefreshes[country.GetIndex()];
    country.RefreshWarState();
}

std::int32_t GetWarStateRefreshCount(std::int32_t country) {
    // Looking up with find keeps a mere question from adding an entry to the map.
    const auto found = g_warStateRefreshes.find(country);
    return found != g_warStateRefreshes.end() ? found->second : 0;
}

void ResetWarStateRefreshCounts() { g_warStateRefreshes.clear(); }

void EndWarWith(std::int32_t x, CKVCountry& c) {
    // Keeps x inside the per-country arrays indexed below.
    if (x < 0 || x >= kCountryIndexCount) return;
    // OnJoinWar measures a truce from this date, so ending a war starts the truce anew.
    c.wardates[x] = GetCurrentDate();
    c.diplomacy->SetAtWar(x, false);
    c.diplomacy->RecomputeAtWar();
}

void ReturnOccupiedProvinces(std::int32_t owner, std::int32_t occupier) {
    CKVCountry* o = GetCountryByIndex(owner);
    CKVCountry* x = GetCountryByIndex(occupier);
    if (o == nullptr || x == nullptr || o->annexed != 0) return;
    // The hand-over takes the province out of the occupier's list: walk a
    // copy.
    for (const std::int32_t id : Copy(x->controlledprovinces)) {
        CProvince* p = GetProvince(id);
        // Provinces the occupier holds from third countries stay with it.
        if (p == nullptr || p->GetOwner() != o || p->GetController() == o) continue;
        // Dated today, with the blockade and the supply following.
        p->SetControllerAndUpdate(o);
    }
}

void LeaveWarSide(const PeaceParty& a, const PeaceParty& b) {
    CKVCountry* leaver = GetCountryByIndex(a.country);
    // Without both sides nothing is changed, not even the leaver's membership.
    if (a.side == nullptr || b.side == nullptr) return;
    for (const std::int32_t m : Copy(b.side->members)) {
        CKVCountry* member = GetCountryByIndex(m);
        if (member != nullptr && leaver != nullptr) {
            EndWarWith(a.country, *member);
            EndWarWith(m, *leaver);
        }
        // Each table is indexed by its own side's member first and the opponent second, hence the
        // swapped arguments.
        if (b.table != nullptr) b.table->Set(m, a.country, 0);
        if (a.table != nullptr) a.table->Set(a.country, m, 0);
        // Called once each way, since either country may hold the other's provinces.
        ReturnOccupiedProvinces(m, a.country);
        ReturnOccupiedProvinces(a.country, m);
        if (member != nullptr && leaver != nullptr)
            NotifySubscribers(18, &CAISubscriber::OnPeaceMade, leaver, member);
    }
    // The head of the list is the leader, so this has to be read before the removal. With members
    // 4, 7, 9, a new leader is chosen when 4 leaves but not when 7 does.
    const bool wasLeader = !a.side->members.IsEmpty() && a.side->members.GetHeadItem() == a.country;
    a.side->members.Remove(a.country);
    if (wasLeader) a.side->ChooseLeader();
    // Comes after the removal, so the leaver gets no casus belli against itself. Part months are
    // dropped: 12.7 becomes 12.
    GiveCasusBelliToAll(std::trunc(GetDefine(DEF_COUNTRY_CB_LEAVEALLIANCE_MONTHS)), a.side->members, a.country);
}

void ShareExploration(CKVCountry& c, std::int32_t x) {
    const std::int32_t ci = c.GetIndex();
    const std::int32_t local = LocalPlayerIndex();
    for (std::int32_t id = 1; id < kProvinceIds; ++id) {
        CProvince* p = GetProvince(id);
        if (p == nullptr) continue;
        if (p->IsLand() && p->GetOwner() == nullptr) continue;
        const bool cKnows = p->IsKnownTo(ci);
        const bool xKnows = p->IsKnownTo(x);
        // Equal knowledge, both or neither, leaves nothing to teach; otherwise exactly one of the
        // two is the learner.
        if (cKnows == xKnows) continue;
        const std::int32_t learner = cKnows ? x : ci;
        p->Discover(learner);
        if (learner == local) p->SetKnown(true);
    }
}

void GiveCasusBelliToAll(float months, const CList<std::int32_t>& countries, std::int32_t y) {
    // Worked out once, so every listed country gets the same expiry date.
    const GameDate expiry = CasusBelliExpiry(months);
    for (const std::int32_t c : Copy(countries)) {
        CKVCasusBelliEvent event(CKVID{kIdTypeCountry, c}, expiry, CKVID{kIdTypeCountry, y});
        InvokeDispatch(&event);
    }
}
