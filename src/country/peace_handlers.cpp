// The country handlers of peace offers: creating an offer the diplomacy
// server accepted, counting its delivery, carrying out a refusal, and
// carrying out an accepted peace.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ai/subscriptions.h"
#include "core/game_date.h"
#include "core/game_services.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country_factory.h"
#include "country/elimination.h"
#include "country/revolts.h"
#include "game/war.h"
#include "ui/player.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/religion.h"
#include "world/religious_relations.h"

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
#include "country/handler_feedback.h"
#include "ui/map_dots_reminder.h"
#include "ui/message_types.h"

namespace {

enum : std::int32_t {
    kMessagePeaceAccepted = 41,       // PEACEACCEPT
    kMessagePeaceRejected = 42,       // PEACEREJECT
    kMessagePeaceAcceptedOther = 82,  // PEACEACCEPTOTHER
    kVpPeace = 1,
    kPeaceExpenseGift = 15,  // EXPENSEGIFT
    kIncomePeace = 8,   // INCOMESOW
};

// The longest terms text.
constexpr std::size_t kTermsSize = 8192;

// Returns a copy, in list order, so callers can loop over it while wars end or sides change. A
// null side gives an empty list, which spares the callers a check of their own.
std::vector<std::int32_t> MembersOf(const CKVAlliance* side) {
    std::vector<std::int32_t> out;
    if (side == nullptr) return out;
    for (auto* node = side->members.GetHead(); node != nullptr; node = node->next) out.push_back(node->item);
    return out;
}

// The party's countries: its country alone, or its side.
std::vector<std::int32_t> CountriesOf(const PeaceParty& party) {
    // A separate peace binds one country; otherwise the whole side is meant, and the party's own
    // country appears through the member list.
    return party.separate != 0 ? std::vector<std::int32_t>{party.country} : MembersOf(party.side);
}

std::int32_t LeaderOf(const PeaceParty& party) {
    // Falls back to the party's own country when it makes a separate peace or has no side, so the
    // side is never read when null.
    return party.separate != 0 || party.side == nullptr ? party.country : party.side->GetLeader();
}

void Points(std::int32_t country, float points) {
    if (CKVCountry* c = GetCountryByIndex(country)) c->basevp.AddPoints(kVpPeace, points);
}

const char* PeaceName(std::int32_t index) { return GetCountryDisplayName(index); }

// Appends a template filled with the texts, cut at the buffer's end.
void AppendTerm(std::string& out, const char* key, std::initializer_list<const char*> texts) {
    char buffer[kTermsSize];
    FormatTextTemplate(buffer, sizeof buffer, GetText(key), texts);
    out += buffer;
}

// The terms text that other players read.
std::string BuildTermsText(const CKVPeaceOffer& offer, const PeaceParty& j, const PeaceParty& k) {
    std::string out;
    // An annexation is the only term named when it is set; cash, provinces and the rest are left
    // out of the text.
    if (offer.annexation != 0) {
        AppendTerm(out, "PEACETERM_ANNEX", {PeaceName(j.country), PeaceName(k.country)});
    } else if (offer.cash < 1.0f && offer.provincecount <= 0) {
        AppendTerm(out, "PEACETERM_QUO", {});
    } else {
        if (offer.cash > 0.0f) {
            char named[kTermsSize];
            // Filled in two passes: the name goes in first, and that result is the template for
            // the number. The cash loses its fraction, so 250.9 reads 250.
            FormatTextTemplate(named, sizeof named, GetText("PEACETERM_CASH"), {PeaceName(j.country)});
            char filled[kTermsSize];
            FormatNumberTemplate(filled, sizeof filled, named, static_cast<std::int32_t>(offer.cash));
            out += filled;
        }
        const std::int32_t jLeader = LeaderOf(j);
        // Runs from the last entry down to the first, so i is also the number of provinces still
        // to be written. The separator below relies on that. The count is capped at the size of
        // the arrays.
        for (std::int32_t i = std::min(offer.provincecount, kMaxPeaceProvinces) - 1; i >= 0; --i) {
            const CProvince* p = GetProvince(offer.provinces[static_cast<std::size_t>(i)]);
            const std::int32_t owner = offer.newowners[static_cast<std::size_t>(i)];
            // An entry of 0 means that the receiving party itself takes the province.
            const std::int32_t newOwner = owner != 0 ? owner : k.country;
            const char* name = p != nullptr ? p->GetName() : "";
            const CKVCountry* old = p != nullptr ? p->GetOwner() : nullptr;
            char part[kTermsSize];
            // The old owner is added in brackets only when it is not the giving side's leader and
            // the peace is not a separate one for that side, since otherwise it is clear who gives
            // the province up.
            if (old == nullptr || old->GetIndex() == jLeader || j.separate != 0)
                FormatTextTemplate(part, sizeof part, "%s", {name});
            else
                FormatTextTemplate(part, sizeof part, "%s (%s)", {name, PeaceName(old->GetIndex())});
            AppendTerm(out, "PEACETERM_PROV", {part, PeaceName(newOwner)});
            // With three provinces, i is 2, 1 and 0, which gives a comma, an ampersand and a full
            // stop: "A, B & C. ".
            out += i == 1 ? " & " : i > 1 ? ", " : ". ";
        }
        if (offer.access != 0) AppendTerm(out, "PEACETERM_ACCESS", {PeaceName(j.country)});
        if (offer.vassal != 0) AppendTerm(out, "PEACETERM_VASSAL", {PeaceName(j.country)});
        if (offer.religion != 0) AppendTerm(out, "PEACETERM_CONV", {PeaceName(j.country)});
    }
    // Each term is bounded on its own but their sum is not, so the whole is cut to leave one byte
    // for a terminator. The cut may fall in the middle of a term.
    if (out.size() > kTermsSize - 1) out.resize(kTermsSize - 1);
    return out;
}

// Cash from J to K: booking a gift pays it, booking peace income
// receives it.
void PayCash(const CKVPeaceOffer& offer, const PeaceParty& j, const PeaceParty& k) {
    const float c = offer.cash;
    // Scales how strongly each member's share of the cash moves relations: a share of 100 with a
    // value of 50 here shifts them by 100 * 10 / 50 = 20.
    const float pt = static_cast<float>(PeaceTreasuryShare());
    if (j.separate != 0) {
        if (CKVCountry* payer = GetCountryByIndex(j.country)) {
            payer->BookExpense(kPeaceExpenseGift, c);
        }
    } else {
        const std::vector<std::int32_t> members = MembersOf(j.side);
        // Each member pays an equal part: 300 over three members is 100 each. An empty side gives
        // 0 instead of a division by zero.
        const float s = members.empty() ? 0.0f : c / static_cast<float>(members.size());
        for (const std::int32_t m : members)
            if (CKVCountry* payer = GetCountryByIndex(m)) {
                // Members that pay for a peace their party's country made think worse of it, in
                // proportion to their share. The country itself is left out.
                if (m != j.country) payer->ChangeRelation(j.country, -s * 10.0f / pt);
                payer->BookExpense(kPeaceExpenseGift, s);
            }
    }
    const std::vector<std::int32_t> receivers = MembersOf(k.side);
    // The cash is split only when it is positive and a whole side with members receives it. In the
    // other cases the receiving country books all of it.
    if (c > 0.0f && !receivers.empty() && k.separate == 0) {
        const float s = c / static_cast<float>(receivers.size());
        // Reading the side is allowed here because receivers is not empty, which a null side would
        // have made it.
        const std::int32_t leader = k.side->GetLeader();
        for (const std::int32_t m : receivers)
            if (CKVCountry* taker = GetCountryByIndex(m)) {
                // The mirror of the paying side: members that get a share think better of their
                // leader.
                if (m != leader) taker->ChangeRelation(leader, s * 10.0f / pt);
                taker->BookIncome(kIncomePeace, s);
            }
    } else if (CKVCountry* taker = GetCountryByIndex(k.country)) {
        taker->BookIncome(kIncomePeace, c);
    }
}

// The provinces change hands.
void CedeProvinces(const CKVPeaceOffer& offer, const CKVWar* war, const PeaceParty& k) {
    // The party is rebuilt with its separate flag at 0, so this is the leader of the whole side
    // even when the receiver makes a separate peace. Passing k itself would give the receiver's
    // own country in that case.
    const std::int32_t leader = LeaderOf(PeaceParty{k.side, k.table, 0, k.country});
    const std::vector<std::int32_t> kSide = MembersOf(k.side);
    // The count is held within the two fixed arrays before they are indexed.
    const std::int32_t count = std::clamp(offer.provincecount, 0, kMaxPeaceProvinces);
    for (std::int32_t i = 0; i < count; ++i) {
        CProvince* x = GetProvince(offer.provinces[static_cast<std::size_t>(i)]);
        const std::int32_t entry = offer.newowners[static_cast<std::size_t>(i)];
        CKVCountry* n = GetCountryByIndex(entry != 0 ? entry : k.country);
        // An entry whose province or new owner cannot be found is skipped; the remaining ones
        // still change hands.
        if (x == nullptr || n == nullptr) continue;
        // The old owner is needed for the points, relations and badboy below, so all of that comes
        // before the transfer. A province without an owner skips those steps and is simply handed
        // over.
        CKVCountry* o = x->GetOwner();
        const std::int32_t ni = n->GetIndex();
        if (o != nullptr) {
            // a.
            const float y = x->GetYearlyIncome();
            // Points for both countries scale with the province's yearly income: an income of 12
            // and a define of 2 give 24.
            o->basevp.AddPoints(kVpPeace, GetDefine(DEF_VP_LOST_PROVINCE) * y);
            n->basevp.AddPoints(kVpPeace, GetDefine(DEF_VP_CONQ_PROVINCE) * y);
            o->ChangeRelation(ni, -25.0f);
            // If the leader keeps the province, each other member on its side thinks 10 worse of
            // it. If a member gets it, that member's relation with the leader rises by 50 and the
            // others' falls by 5.
            if (ni == leader) {
                for (const std::int32_t m : kSide)
                    if (m != leader)
                        if (CKVCountry* c = GetCountryByIndex(m)) c->ChangeRelation(leader, -10.0f);
            } else {
                n->ChangeRelation(leader, 50.0f);
                for (const std::int32_t m : kSide)
                    if (m != leader && m != ni)
                        if (CKVCountry* c = GetCountryByIndex(m)) c->ChangeRelation(leader, -5.0f);
            }
            // b.
            const std::int32_t id = x->GetID().id;
            // One ground is enough: a national province, a claim or a casus belli on it spares the
            // new owner the badboy.
            const bool rightful = n->nationalprovinces.Contains(id) || x->IsClaimedBy(n) || x->IsCasusBelliFor(n);
            const ReligionRecord* religion = GetReligionRecord(o->GetReligion());
            // Both parts are needed: the new owner's capital carries no badboy penalty, and the
            // old owner's religion is marked annexable. A religion without a record gives no
            // exemption.
            const bool exempt = !CapitalHasBadboyPenalty(*n) && religion != nullptr && religion->annexable;
            // Badboy is due only for a real city: provinces with a trading post, without a city or
            // with a colony cost none.
            if (!x->mapFacts.hasTradingPost && x->HasCity() && !x->GetCity()->IsColony() && !rightful && !exempt) {
                float b = GetDefine(DEF_COUNTRY_BB_PROVNOEVENT);
                // Taking from a country that the computer does not control costs less badboy: 3
                // with a divider of 2 becomes 1.5. The divider is at least 1, so a small or zero
                // define can neither divide by zero nor raise the cost.
                if (GetControllerKind(o->GetIndex()) != kControllerComputer)
                    b /= static_cast<float>(
                        std::max(1, static_cast<std::int32_t>(GetDefine(DEF_COUNTRY_BB_PLAYERDIVIDER))));
                n->badboy = std::max(0.0f, n->badboy + b);
                // An attacker pays the same amount a second time, so the 1.5 becomes 3 in total.
                if (war != nullptr && war->IsAttacker(ni)) n->badboy = std::max(0.0f, n->badboy + b);
            }
            // c.
            if (!o->nationalprovinces.Contains(id) && !o->claimedprovinces.Contains(id) &&
                !o->casusbelliprovinces.Contains(id))
                o->badboy = std::max(0.0f, o->badboy - GetDefine(DEF_COUNTRY_BB_PROVNOEVENT));
        }
        // d, e.
        x->TransferOwnership(n, false);
        // The new owner must be able to see what it now holds, so an unknown province is
        // discovered for it.
        if (!x->IsKnownTo(ni)) x->Discover(ni);
    }
}

// The fighting ends for the parties.
void EndTheFighting(CKVCountry& self, const CKVPeaceOffer& offer, CKVWar* war, const PeaceParty& j,
                    const PeaceParty& k, std::vector<std::unique_ptr<CKVEvent>>& followUps) {
    // Only the size of the offer's value counts, not its sign: both -60 and 60 give a factor of 3
    // for the won and lost points.
    const float p = std::fabs(static_cast<float>(offer.value)) / 20.0f;
    const float won = GetDefine(DEF_VP_PEACE_PDBASE_WON) * p;
    const float lost = GetDefine(DEF_VP_PEACE_PDBASE_LOST) * p;
    // Both member lists are copied before any war is ended, so the loops below do not depend on
    // sides that change or vanish meanwhile.
    const std::vector<std::int32_t> jSide = MembersOf(j.side);
    const std::vector<std::int32_t> kSide = MembersOf(k.side);
    if (j.separate == 0 && k.separate == 0) {
        // Two whole sides make peace, so each member of one is paired with each of the other: two
        // against three gives six pairs. Ending the war and returning occupied provinces are done
        // in both directions for each pair.
        for (const std::int32_t a : jSide)
            for (const std::int32_t b : kSide) {
                CKVCountry* ca = GetCountryByIndex(a);
                CKVCountry* cb = GetCountryByIndex(b);
                if (ca == nullptr || cb == nullptr) continue;
                EndWarWith(b, *ca);
                EndWarWith(a, *cb);
                ReturnOccupiedProvinces(a, b);
                ReturnOccupiedProvinces(b, a);
                NotifySubscribers(18, &CAISubscriber::OnPeaceMade, cb, ca);
            }
        // Each member gets the full points; they are not divided by the size of the side.
        for (const std::int32_t a : jSide) Points(a, lost);
        for (const std::int32_t b : kSide) Points(b, won);
        // The war leaves the list before it is freed, so the list keeps no dangling entry. The
        // caller's war pointer is dead from here on, which is why cash, provinces and access are
        // settled before this function is called.
        GetWarList().Remove(war);
        delete war;
    } else if (j.separate != 0 && k.separate == 0) {
        // Only one country of the giving side leaves the war. The whole receiving side is
        // rewarded, the leaving country alone takes the loss, and the war object stays for the
        // others.
        for (const std::int32_t b : kSide) Points(b, won);
        Points(j.country, lost);
        LeaveWarSide(j, k);
    } else if (k.separate != 0 && j.separate == 0) {
        // The same with the roles swapped: the receiving country leaves alone, while the points
        // for losing go to each member of the giving side.
        for (const std::int32_t a : jSide) Points(a, lost);
        Points(k.country, won);
        LeaveWarSide(k, j);
    } else {
        // Picks the attacker of the two whichever of them made the offer; the split request below
        // names the attacker first and the other country second.
        const std::int32_t a = war->IsAttacker(offer.from) ? offer.from : offer.to;
        const std::int32_t d = a == offer.from ? offer.to : offer.from;
        Points(a, lost);
        Points(d, won);
        ReturnOccupiedProvinces(a, d);
        ReturnOccupiedProvinces(d, a);
        CKVCountry* ca = GetCountryByIndex(a);
        CKVCountry* cd = GetCountryByIndex(d);
        if (ca != nullptr && cd != nullptr) {
            EndWarWith(d, *ca);
            EndWarWith(a, *cd);
        }
        // The war object is not removed in this branch. The authority asks for the two to be split
        // from it, and the request waits in followUps until the caller has finished the peace.
        if (IsAuthority()) {
            CKVRequestSplitWarEventData request;
            request.war = war->GetIdentity();
            request.country = a;
            request.otherCountry = d;
            followUps.push_back(std::make_unique<CKVRequestSplitWarEvent>(request));
        }
        if (ca != nullptr && cd != nullptr) NotifySubscribers(18, &CAISubscriber::OnPeaceMade, cd, ca);
    }
    (void)self;
}

// A new owner is the receiving party (0) or a country in play.
bool IsNewOwner(std::int32_t index) {
    // Used on incoming entries before they are stored, so that CedeProvinces can later turn a 0
    // into the receiving country.
    return index == 0 || GetCountryByIndex(index) != nullptr;
}

}  // namespace

int CKVCountry::OnExecCreatePeaceOffer(CKVEvent* event) {
    CKVCreatePeaceOfferEventData data;
    ReadEventAs(*event, data);
    // Peace offers are found by identity, so a second one under the same identity would make later
    // replies ambiguous. An event that arrives twice is stopped here too.
    if (data.peaceOffer == kNullID || ResolveID(data.peaceOffer) != nullptr) {
        MOD_LOG("Peace offer refused: its identity is null or already in use\n");
        return kEventTaken;
    }
    // The entries are copied into fixed arrays below, so a longer list would write past their end.
    if (data.entries.size() > static_cast<std::size_t>(kMaxPeaceProvinces)) {
        MOD_LOG("Peace offer refused: %zu provinces\n", data.entries.size());
        return kEventTaken;
    }
    // All entries are checked before the offer is created. One bad province or owner refuses the
    // whole offer, and nothing has to be undone.
    for (const PeaceOfferProvince& entry : data.entries) {
        if (entry.province < 1 || entry.province > kLastPeaceProvinceId || !IsNewOwner(entry.newOwner)) {
            MOD_LOG("Peace offer refused: province %d to owner %d\n", entry.province, entry.newOwner);
            return kEventTaken;
        }
    }
    auto* offer = new CKVPeaceOffer(data.peaceOffer);
    // The list holds the offer from here until RemovePeaceOffer, which the decline and accept
    // handlers call once it is settled.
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
    // The flags are recomputed after the last field is filled in, so they are not worked out from
    // a half-built offer.
    CKVDiplomacy::RecomputeAllFlags();
    return kEventTaken;
}

int CKVCountry::OnOfferPeace(CKVEvent* event) {
    CKVPeaceOfferEventData data;
    ReadEventAs(*event, data);
    // Each delivery raises offered by one. The decline and accept handlers compare their own
    // counts with it to tell whether replies are still due.
    if (CKVPeaceOffer* offer = ResolvePeaceOffer(data.peaceOffer)) ++offer->offered;
    return kEventTaken;
}

int CKVCountry::OnExecDeclinePeace(CKVEvent* event) {
    CKVPeaceOfferEventData data;
    ReadEventAs(*event, data);
    CKVPeaceOffer* offer = ResolvePeaceOffer(data.peaceOffer);
    // An offer already settled no longer resolves, so a late reply has no effect.
    if (offer == nullptr) return kEventTaken;
    if (LocalPlayerIndex() == GetIndex()) {
        const CKVCountry* to = GetCountryByIndex(offer->to);
        PostGameMessageOneArg(kMessagePeaceRejected, GetIndex(), GetCountryDisplayName(offer->to), "",
                              to != nullptr ? to->capital : -1);
    }
    ++offer->declined;
    // Refusing an offer marked as better costs the country named in the event one stability and
    // moves its points. Ordinary refusals are only counted.
    if (offer->isbetter != 0) {
        if (CKVCountry* r = GetCountryByIndex(data.country)) {
            r->LoseStability(1);
            r->basevp.AddPoints(kVpPeace, GetDefine(DEF_VP_REJECT_BETTER));
            // The rolls are the authority's; their outcomes travel as events.
            if (IsAuthority()) CheckRevolts(*r, 2);
        }
    }
    // The offer goes once all replies are in: with three deliveries, one acceptance and two
    // refusals remove it. It must not be touched after this.
    if (offer->accepted + offer->declined >= offer->offered) RemovePeaceOffer(offer);
    return kEventTaken;
}

int CKVCountry::OnExecAcceptPeace(CKVEvent* event) {
    CKVPeaceOfferEventData data;
    ReadEventAs(*event, data);
    // Every side asked must accept before the peace is carried out.
    CKVPeaceOffer* offer = ResolvePeaceOffer(data.peaceOffer);
    if (offer == nullptr) return kEventTaken;
    ++offer->accepted;
    // With two deliveries, the first acceptance gives 1 of 2 and the offer waits; the second gives
    // 2 of 2 and the peace goes on below. If one side has refused, the other's acceptance makes
    // two replies without full agreement, and the offer is removed without a peace.
    if (offer->accepted != offer->offered) {
        if (offer->accepted + offer->declined >= offer->offered) RemovePeaceOffer(offer);
        return kEventTaken;
    }
    // Filled while the sides still exist, because ending the fighting can delete the war; the
    // refresh at the end works from this list.
    std::vector<std::int32_t> involved;
    // What the authority executes as a consequence (the vassals' alliance,
    // the split of the war) is run once the peace is carried out whole:
    // the other machines meet those events after this one, so executing
    // them in the middle would let the authority end the fighting, work out
    // supply and count alliances with a link the clients do not yet have.
    std::vector<std::unique_ptr<CKVEvent>> followUps;
    // The war between the two.
    CKVWar* war = ResolveWar(diplomacy->FindWarIdentityWith(offer->to));
    // Without a war that has both sides, the block for cash, provinces and fighting is skipped.
    // The change of religion, the annexation and the final refresh still run.
    if (war != nullptr && war->HasBothSides()) {
        // Each party's side and war score table.
        CKVWarScoreDB* fromTable = nullptr;
        CKVWarScoreDB* toTable = nullptr;
        // The side is asked for only if the country takes part in the war; otherwise it stays null
        // and the check below drops the offer.
        CKVAlliance* fromSide = war->IsAttacker(offer->from) || war->IsDefender(offer->from)
                                    ? war->GetSideOf(offer->from, &fromTable)
                                    : nullptr;
        CKVAlliance* toSide = war->IsAttacker(offer->to) || war->IsDefender(offer->to)
                                  ? war->GetSideOf(offer->to, &toTable)
                                  : nullptr;
        // The two must stand on opposite sides; a side of one makes no separate peace.
        if (fromSide == nullptr || toSide == nullptr || fromSide == toSide) {
            // Nothing has changed hands yet, so removing the offer is all the clearing up needed.
            RemovePeaceOffer(offer);
            return kEventTaken;
        }
        // For a side with one member, a separate peace and a peace of the whole side are the same
        // thing. Clearing the flag leads EndTheFighting away from its separate branches, so the
        // war can be removed. It has to happen before f and t are built, since they copy the flag.
        if (fromSide->members.GetCount() <= 1) offer->seperatefrom = 0;
        if (toSide->members.GetCount() <= 1) offer->seperateto = 0;
        const PeaceParty f{fromSide, fromTable, offer->seperatefrom, offer->from};
        const PeaceParty t{toSide, toTable, offer->seperateto, offer->to};
        for (const std::int32_t c : CountriesOf(f)) involved.push_back(c);
        for (const std::int32_t c : CountriesOf(t)) involved.push_back(c);
        // From here on j is the party that gives and k the one that receives. When the sender
        // demands, the country asked is j; when the sender offers, it is the sender itself.
        const PeaceParty& j = offer->demanding != 0 ? t : f;
        const PeaceParty& k = offer->demanding != 0 ? f : t;
        const bool white = offer->IsWhitePeace();
        // The defender of the faith loses the title by losing; the winners' defenders gain.
        if (CKVCountry* jc = GetCountryByIndex(j.country); jc != nullptr && jc->IsDefenderOfFaith() && !white)
            SetReligionDefender(jc->GetReligion(), 0);
        for (const std::int32_t m : MembersOf(k.side))
            if (CKVCountry* c = GetCountryByIndex(m); c != nullptr && c->IsDefenderOfFaith())
                c->basevp.AddPoints(kVpPeace, GetDefine(DEF_VP_DOF_PEACE_WON));
        // Trade refusals between the two sides end unless the peace is white.
        if (!white)
            for (const std::int32_t a : MembersOf(j.side))
                if (CKVCountry* c = GetCountryByIndex(a))
                    for (const std::int32_t b : MembersOf(k.side))
                        if (b >= 0 && b < kCountryIndexCount) c->diplomacy->relationrecords[b].refusetrade = 0;
        // The map's peace markers follow with the map.
        const CKVCountry* to = GetCountryByIndex(offer->to);
        const CKVCountry* from = GetCountryByIndex(offer->from);
        // A country that is not in play has no capital to show, and -1 is passed as the place.
        const std::int32_t toCapital = to != nullptr ? to->capital : -1;
        if (LocalPlayerIndex() == GetIndex()) {
            PostGameMessageOneArg(kMessagePeaceAccepted, GetIndex(), PeaceName(offer->to), "", toCapital);
            ScheduleGenericEventInTenDays(GetMapDots());
        } else {
            // The text names the present owners of the provinces, so it must be built before
            // CedeProvinces changes them.
            const std::string terms = BuildTermsText(*offer, j, k);
            // The news reaches a bystander only if the local player knows the capital of at least
            // one of the two countries.
            if ((to != nullptr && LocalPlayerKnowsCapitalOf(*to)) ||
                (from != nullptr && LocalPlayerKnowsCapitalOf(*from)))
                PostProvinceMessage(kMessagePeaceAcceptedOther, GetIndex(), toCapital,
                                    {terms.c_str(), PeaceName(offer->to), PeaceName(offer->from)});
        }
        // An annexation marks the country annexed.
        if (offer->annexation != 0)
            if (CKVCountry* annexed = GetCountryByIndex(offer->to)) annexed->annexed = 1;
        // Money and provinces change hands.
        PayCash(*offer, j, k);
        // Runs while the war still exists, since the badboy of an attacker depends on it.
        CedeProvinces(*offer, war, k);
        // Military access.
        const std::int32_t jLead = LeaderOf(j);
        // For a separate peace this is the country itself, otherwise the side's leader. Access and
        // vassalage are settled between these two countries and do not extend to the other
        // members.
        const std::int32_t kLead = LeaderOf(k);
        CKVCountry* kc = GetCountryByIndex(kLead);
        // The access is written into the receiving leader's record about the giving one. The index
        // is checked first because it addresses the record array directly.
        if (offer->access != 0 && kc != nullptr && jLead >= 0 && jLead < kCountryIndexCount)
            kc->diplomacy->relationrecords[jLead].access = 1;
        // The authority makes the loser a vassal.
        if (offer->vassal != 0 && kc != nullptr && IsAuthority()) {
            // One identity is drawn for both events, so the join finds the alliance that the
            // creation makes. The creation must be queued first.
            const CKVID alliance = NewDynamicID();
            followUps.push_back(std::make_unique<CKVCreateAllianceEvent>(kc->GetID(), alliance, kLead,
                                                                         GetCurrentDate(), kAllianceVassalization));
            followUps.push_back(
                std::make_unique<CKVAllianceEvent>(_CKVEVT_EXEC_JOIN_ALLIANCE_, kc->GetID(), alliance, jLead));
        }
        // The fighting ends.
        EndTheFighting(*this, *offer, war, j, k, followUps);
    }
    // A change of religion.
    CKVCountry* to = GetCountryByIndex(offer->to);
    // The religion imposed is that of the country handling this event, and the other country of
    // the offer takes it. If both are the same country there is nothing to convert.
    if (offer->religion != 0 && to != nullptr && to != this) {
        to->GetReligionState().SetStateReligion(GetReligion());
        to->GetReligionState().ResetTolerance();
        to->changedreligion = GetCurrentDate();
        // Converting a major country is scored with its own define, apart from that for a minor
        // one.
        basevp.AddPoints(kVpPeace, GetDefine(to->major != 0 ? DEF_VP_CONVERT_MAJOR : DEF_VP_CONVERT_MINOR));
    }
    // An annexation angers the annexed country's coreligionists.
    if (offer->annexation != 0 && to != nullptr && to != this) {
        const std::int32_t count = GetDiplomacyCount();
        for (std::int32_t c = 0; c < count; ++c) {
            // The two countries themselves and indices without a country in play are left out.
            if (c == GetIndex() || c == to->GetIndex() || GetCountryByIndex(c) == nullptr) continue;
            const CKVDipRelation& r = diplomacy->relationrecords[c];
            // Co-belligerents and countries with a military tie do not hold the annexation against
            // this country.
            if (r.cobelligerent != 0 || r.military != 0) continue;
            if (ReligionsDiffer(GetCountryByIndex(c)->GetReligion(), to->GetReligion(), GetReligionDB())) continue;
            ChangeRelation(c, -100.0f);
        }
        const ReligionRecord* mine = GetReligionRecord(GetReligion());
        const ReligionRecord* theirs = GetReligionRecord(to->GetReligion());
        if (mine != nullptr && theirs != nullptr) {
            // Same group or other group: at most one of the two penalties below can apply, and
            // only if this country's own religion carries it. The define loses its fraction, so
            // 2.7 adds 2.
            const bool sameGroup = mine->group == theirs->group;
            if (mine->annexSamePenalty && sameGroup)
                badboy = std::max(0.0f, badboy + std::trunc(GetDefine(DEF_COUNTRY_BB_ANNSAMERELIGION)));
            if (mine->annexOtherPenalty && !sameGroup)
                badboy = std::max(0.0f, badboy + std::trunc(GetDefine(DEF_COUNTRY_BB_ANNOTHERRELIGION)));
        }
        // Comes after the last use of the annexed country's religion in this block, so the
        // relations and badboy above are worked out while it still stands.
        EliminateCountry(this, to->GetIndex(), 0, 0, 1, SameNavalEra(*this, *to) ? 1 : 0);
    }
    // The offer is used.
    RemovePeaceOffer(offer);
    // Every country counts its neighbours, trade and vassals
    // again at once.
    RedrawAlliancesMapMode();
    if (CKVPlayer* player = GetLocalPlayer()) player->RequestMapRefresh();
    // Runs after provinces have moved and an annexed country has been eliminated, so the counts
    // show the final state. Empty indices are skipped.
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index)
        if (CKVCountry* country = GetCountryByIndex(index)) country->UpdateCounters();
    CKVDiplomacy::RecomputeAllFlags();
    // Every country involved refreshes its war state and hears of the peace.
    for (const std::int32_t c : involved)
        if (CKVCountry* country = GetCountryByIndex(c)) {
            ::RefreshWarState(*country);
            // Each country from involved that is still in play refreshes its war state first, then
            // the sound is played for it.
            PlaySoundForLocalPlayer(*country, kSoundDiplomatPeace);
        }
    // The order of the queue is kept: creating the alliance, joining it, then splitting the war.
    // Calling release hands each event over, so the vector does not delete it as well.
    for (std::unique_ptr<CKVEvent>& next : followUps) ExecuteEventNow(next.release());
    return kEventTaken;
}
