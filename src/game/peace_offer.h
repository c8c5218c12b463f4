// A peace offer: the terms one country of a war proposes to a country of
// the other side, who pays them, whether they cover a whole side or the
// country alone, and what they cost in war score. Offers live in the
// global peace-offer list from their creation until they are accepted or
// every answer is in; they are never saved.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/identity.h"
#include "core/kv_object.h"
#include "core/kvid.h"
#include "core/script_value.h"

class ParseContext;
class CKVAlliance;
class CProvince;
struct PeaceParty;

// No offer names more provinces than this; ids run 1..2019.
inline constexpr std::int32_t kMaxPeaceProvinces = 2020;
inline constexpr std::int32_t kLastPeaceProvinceId = 2019;

class CKVPeaceOffer : public CKVObj, public CKVDynamicObject, public CLScripter {
public:
    // No identity until an event or a block gives one.
    CKVPeaceOffer() = default;
    // The identity an executed event names (registered when not null).
    explicit CKVPeaceOffer(const CKVID& id);
    ~CKVPeaceOffer() override;

    CKVID GetIdentity() const { return CKVDynamicObject::GetID(); }

    // Sets and keeps `cost`: 4v a province its owner still holds, 2v an
    // occupied one (less the longer it has been occupied outside the land of
    // its owner's capital), a point per treasury share of cash, and the
    // fixed prices of conversion, access and vassalization.
    void ComputeWarScoreCost();
    // The provinces of Q's country that P may demand: held by P (its
    // country alone, or a member of its side) or claimed by P's country and
    // held by Q, the rebels or P; never a capital and never a province this
    // or another pending offer already names.
    std::vector<std::int32_t> BuildDemandableProvinceList(const PeaceParty& p, const PeaceParty& q) const;
    bool IsWhitePeace() const { return cost == 0 && cash < 1.0f; }
    // The computer player's acceptance test.
    bool IsDecisive() const;
    // The entry names the province (0..count-1).
    bool NamesProvince(std::int32_t id) const;

    // "war", "from", "to", "cash", the province lists when there are any,
    // "value" and the six flags.
    CLSList* WriteScript() override;
    // The block whose "{" was just read: 0 after its "}", -2 at an unknown
    // key, a bad province id or tag, a list beyond 2020 entries, fewer new
    // owners than provinces, or the end of the file.
    int Read(ParseContext* context);

    CKVID war;
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::int32_t value = 0;
    std::int32_t cost = 0;
    std::int32_t provincecount = 0;
    std::int32_t numberofcolonies = 0;
    std::array<std::int32_t, kMaxPeaceProvinces> provinces{};
    std::array<std::int32_t, kMaxPeaceProvinces> newowners{};
    float cash = 0.0f;
    std::uint8_t demanding = 0;
    std::uint8_t seperatefrom = 0;
    std::uint8_t seperateto = 0;
    std::uint8_t isbetter = 0;
    std::uint8_t vassal = 0;
    std::uint8_t access = 0;
    std::uint8_t annexation = 0;
    std::uint8_t religion = 0;
    std::int32_t offered = 0;
    std::int32_t accepted = 0;
    std::int32_t declined = 0;
};

// What a province costs an offer in war score: 4 x its peace value while
// its owner holds it, else 2 x the value, less the longer it has been
// occupied outside the land of its owner's capital.
std::int32_t GetProvincePeaceCost(const CProvince& province);

// The offer of the identity, null when it does not resolve to one.
CKVPeaceOffer* ResolvePeaceOffer(const CKVID& id);
// Takes the offer out of the global list and deletes it.
void RemovePeaceOffer(CKVPeaceOffer* offer);

// The most a party can pay, whole ducats, never below 0: its country's
// treasury alone, or the poorest member's times the side's members.
std::int32_t GetPeaceMaxCash(const PeaceParty& party);

// Pending offers of the war: between the leaders of two whole sides; a
// country of L alone with the leader of S; a country of L1 alone with one
// of L2 alone.
bool HasPendingSidePeace(const CKVAlliance* a, const CKVAlliance* b, const CKVID& war);
bool HasPendingSeparatePeace(const std::vector<std::int32_t>& l, const CKVAlliance* s, const CKVID& war);
bool HasPendingSeparatePairPeace(const std::vector<std::int32_t>& l1, const std::vector<std::int32_t>& l2,
                                 const CKVID& war);

// The treasury share of peace cash: the define truncated, at least 1.
std::int32_t PeaceTreasuryShare();
