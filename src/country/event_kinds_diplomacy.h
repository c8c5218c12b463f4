// Event kinds of diplomacy and of whole countries: relations, trade
// refusals, the minor diplomatic actions, annexation, alliances, wars,
// calls to arms, peace offers, casus belli, discovery, exploration sharing,
// new countries and flag names.
//
// Almost every request goes to the diplomacy server {2, 9}, which answers
// with an executed event of the same kind to the country concerned.
// Offsets count from the start of the data block.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_record.h"

// The country an event concerns besides its target, {3, index}.
inline CKVID CountrySubject(std::int32_t index) { return CKVID{kIdTypeCountry, index}; }

// ---- Countries ------------------------------------------------------------

// 107, 108 loan answers; 291 to 295 exploration sharing and discovery; 300,
// 301 defender of the faith; 330 change of tag; 372 the end-of-game box.
struct CKVCountryEventData : CKVEventRecord<CKVCountryEventData, 24> {
    std::int32_t country = 0;  // the other country concerned
    std::uint8_t flag = 0;     // 1 from the constructor; read by no handler

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.country);
        visit(20, self.flag);
    }
};

class CKVCountryEvent : public CKVEventTemplate<CKVCountryEventData> {
public:
    CKVCountryEvent(std::uint16_t type, const CKVID& target, std::int32_t country)
        : CKVEventTemplate(type, target) {
        GetRecord().country = country;
        GetRecord().flag = 1;
    }
    explicit CKVCountryEvent(const CKVCountryEventData& record) : CKVEventTemplate(record) {}
};

// 302 to 314 requests of the minor diplomatic actions and 315 to 327 their
// executions (request + 13); 329 a request for independence; 20 a lobby
// message with the same two integers.
struct CKVTwoCountryEventData : CKVEventRecord<CKVTwoCountryEventData, 24> {
    std::int32_t otherCountry = 0;  // the country the action is aimed at
    std::int32_t country = 0;       // the acting country

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.otherCountry);
        visit(20, self.country);
    }
};

class CKVTwoCountryEvent : public CKVEventTemplate<CKVTwoCountryEventData> {
public:
    CKVTwoCountryEvent(std::uint16_t type, const CKVID& target, std::int32_t otherCountry,
                       std::int32_t country)
        : CKVEventTemplate(type, target) {
        GetRecord().otherCountry = otherCountry;
        GetRecord().country = country;
    }
    explicit CKVTwoCountryEvent(const CKVTwoCountryEventData& record) : CKVEventTemplate(record) {}
};

// 366 request to the diplomacy server, 367 executed to the acting country.
struct CKVRelationEventData : CKVEventRecord<CKVRelationEventData, 32> {
    float relationChange = 0;  // 0 in the request, set by the server
    float price = 0;           // ducats the action costs
    std::uint8_t action = 0;   // 18 state gift, 19 personal gift, 20 introduction, ...
    std::int16_t country = 0;  // the acting country
    std::int16_t otherCountry = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.relationChange);
        visit(20, self.price);
        visit(24, self.action);
        visit(26, self.country);
        visit(28, self.otherCountry);
    }
};

class CKVRelationEvent : public CKVEventTemplate<CKVRelationEventData> {
public:
    CKVRelationEvent(std::uint16_t type, const CKVID& target, float relationChange, float price,
                     std::uint8_t action, std::int16_t country, std::int16_t otherCountry)
        : CKVEventTemplate(type, target) {
        CKVRelationEventData& r = GetRecord();
        r.relationChange = relationChange;
        r.price = price;
        r.action = action;
        r.country = country;
        r.otherCountry = otherCountry;
    }
    explicit CKVRelationEvent(const CKVRelationEventData& record) : CKVEventTemplate(record) {}
};

// 257, 258 requests and 277, 278 executions: trade refused or allowed again.
struct CKVTradeEventData : CKVEventRecord<CKVTradeEventData, 24> {
    std::int32_t country = 0;
    std::int32_t otherCountry = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.country);
        visit(20, self.otherCountry);
    }
};

class CKVTradeEvent : public CKVEventTemplate<CKVTradeEventData> {
public:
    CKVTradeEvent(std::uint16_t type, const CKVID& target, std::int32_t country,
                  std::int32_t otherCountry)
        : CKVEventTemplate(type, target) {
        GetRecord().country = country;
        GetRecord().otherCountry = otherCountry;
    }
    explicit CKVTradeEvent(const CKVTradeEventData& record) : CKVEventTemplate(record) {}
};

// 211: the date before which no new diplomat may go to otherCountry, to the
// country whose diplomat table changes.
struct CKVSetAllowedToSendDateEventData : CKVEventRecord<CKVSetAllowedToSendDateEventData, 24> {
    std::int32_t otherCountry = 0;
    GameDate allowedDate;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.otherCountry);
        visit(20, self.allowedDate);
    }
};

class CKVSetAllowedToSendDateEvent
    : public CKVTypedEvent<CKVSetAllowedToSendDateEventData, _CKVEVT_SET_SEND_DATE_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
};

// ---- Annexation and alliances -----------------------------------------------

// 239 to 241 requests, 259 to 261 executions. Subject: the annexing country.
struct CKVAnnexationEventData : CKVEventRecord<CKVAnnexationEventData, 28> {
    std::int32_t country = 0;       // the annexing country
    std::int32_t otherCountry = 0;  // the country annexed
    std::uint8_t sweepOption1 = 0;  // the three options of the annexation sweep
    std::uint8_t sweepOption2 = 0;
    std::uint8_t sweepOption3 = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.country);
        visit(20, self.otherCountry);
        visit(24, self.sweepOption1);
        visit(25, self.sweepOption2);
        visit(26, self.sweepOption3);
    }
};

class CKVAnnexationEvent : public CKVEventTemplate<CKVAnnexationEventData> {
public:
    // The options as a request sets them: 0, 1, 0.
    CKVAnnexationEvent(std::uint16_t type, const CKVID& target, std::int32_t country,
                       std::int32_t otherCountry)
        : CKVEventTemplate(type, target) {
        GetRecord().country = country;
        GetRecord().otherCountry = otherCountry;
        GetRecord().sweepOption2 = 1;
    }
    explicit CKVAnnexationEvent(const CKVAnnexationEventData& record) : CKVEventTemplate(record) {}
    CKVID GetSubjectID() const override { return CountrySubject(GetRecord().country); }
};

// 242 to 249 requests and 262 to 269 executions (request + 20); 230, 231 an
// offer added to or taken from an alliance's pending list. Subject: the
// acting country.
struct CKVAllianceEventData : CKVEventRecord<CKVAllianceEventData, 36> {
    std::int32_t otherCountry = 0;  // the second country (not written for 244)
    CKVID alliance;
    std::int32_t country = 0;  // the acting country
    std::uint8_t forced = 0;   // 244: a vassal may leave any alliance

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.otherCountry);
        visit(20, self.alliance);
        visit(28, self.country);
        visit(32, self.forced);
    }
};

class CKVAllianceEvent : public CKVEventTemplate<CKVAllianceEventData> {
public:
    CKVAllianceEvent(std::uint16_t type, const CKVID& target, const CKVID& alliance,
                     std::int32_t country)
        : CKVEventTemplate(type, target) {
        GetRecord().alliance = alliance;
        GetRecord().country = country;
    }
    explicit CKVAllianceEvent(const CKVAllianceEventData& record) : CKVEventTemplate(record) {}
    CKVID GetSubjectID() const override { return CountrySubject(GetRecord().country); }
};

// 229: a new alliance, to its founder; executed at once, sent and delivered.
struct CKVCreateAllianceEventData : CKVEventRecord<CKVCreateAllianceEventData, 48> {
    CKVID alliance;  // fresh
    std::int32_t founder = 0;
    GameDate startDate;             // today
    std::int32_t allianceType = 0;  // 1 royal marriage, 2 vassalization, 4 military

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(20, self.alliance);
        visit(28, self.founder);
        visit(40, self.startDate);
        visit(44, self.allianceType);
    }
};

class CKVCreateAllianceEvent : public CKVEventTemplate<CKVCreateAllianceEventData> {
public:
    CKVCreateAllianceEvent(const CKVID& target, const CKVID& alliance, std::int32_t founder,
                           const GameDate& startDate, std::int32_t allianceType)
        : CKVEventTemplate(_CKVEVT_CREATE_ALLIANCE_, target) {
        CKVCreateAllianceEventData& r = GetRecord();
        r.alliance = alliance;
        r.founder = founder;
        r.startDate = startDate;
        r.allianceType = allianceType;
    }
    explicit CKVCreateAllianceEvent(const CKVCreateAllianceEventData& record)
        : CKVEventTemplate(record) {}
};

// 236 a call to arms; 254, 255 the member's answer; 274, 275 executed.
struct CKVHonorAllianceEventData : CKVEventRecord<CKVHonorAllianceEventData, 52> {
    std::int32_t country = 0;  // the answering member, written by the answer's sender
    CKVID alliance;
    CKVID side;  // the side the member is asked to join
    CKVID war;
    std::int32_t enemy = 0;
    std::int32_t caller = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.country);
        visit(20, self.alliance);
        visit(28, self.side);
        visit(36, self.war);
        visit(44, self.enemy);
        visit(48, self.caller);
    }
};

class CKVHonorAllianceEvent : public CKVEventTemplate<CKVHonorAllianceEventData> {
public:
    CKVHonorAllianceEvent(std::uint16_t type, const CKVID& target, const CKVID& alliance,
                          const CKVID& side, const CKVID& war, std::int32_t enemy,
                          std::int32_t caller)
        : CKVEventTemplate(type, target) {
        CKVHonorAllianceEventData& r = GetRecord();
        r.alliance = alliance;
        r.side = side;
        r.war = war;
        r.enemy = enemy;
        r.caller = caller;
    }
    explicit CKVHonorAllianceEvent(const CKVHonorAllianceEventData& record)
        : CKVEventTemplate(record) {}
};

// ---- Wars and peace --------------------------------------------------------

// 253 a declaration to the diplomacy server, 273 executed, 234 and 235 to
// each side's members, 237 a member joins. Subject: the acting country.
struct CKVWarEventData : CKVEventRecord<CKVWarEventData, 48> {
    CKVID war;   // null in 253, fresh in 273
    CKVID side;  // the acting country's side
    CKVID otherSide;
    std::int32_t country = 0;       // declaring or joining
    std::int32_t otherCountry = 0;  // the country war is declared on

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.war);
        visit(24, self.side);
        visit(32, self.otherSide);
        visit(40, self.country);
        visit(44, self.otherCountry);
    }
};

class CKVWarEvent : public CKVEventTemplate<CKVWarEventData> {
public:
    CKVWarEvent(std::uint16_t type, const CKVID& target, const CKVID& war, const CKVID& side,
                const CKVID& otherSide, std::int32_t country, std::int32_t otherCountry)
        : CKVEventTemplate(type, target) {
        CKVWarEventData& r = GetRecord();
        r.war = war;
        r.side = side;
        r.otherSide = otherSide;
        r.country = country;
        r.otherCountry = otherCountry;
    }
    explicit CKVWarEvent(const CKVWarEventData& record) : CKVEventTemplate(record) {}
    CKVID GetSubjectID() const override { return CountrySubject(GetRecord().country); }
};

// 232: a war with more than one country on a side is to be split; to the
// diplomacy server.
struct CKVRequestSplitWarEventData : CKVEventRecord<CKVRequestSplitWarEventData, 32> {
    CKVID war;
    std::int32_t country = 0;       // a country of the first side
    std::int32_t otherCountry = 0;  // a country of the second side

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.war);
        visit(24, self.country);
        visit(28, self.otherCountry);
    }
};

class CKVRequestSplitWarEvent
    : public CKVAddressedEvent<CKVRequestSplitWarEventData, _CKVEVT_REQUEST_SPLIT_WAR_,
                               kDiplomacyServerID> {
public:
    using CKVAddressedEvent::CKVAddressedEvent;
};

// 233: the server's answer to 232, with the fresh identities of the wars and
// sides that replace the war, in the order the server took them.
struct CKVSplitWarEventData : CKVEventRecord<CKVSplitWarEventData, 80> {
    CKVID war;
    CKVID replacements[6];
    std::int32_t country = 0;
    std::int32_t otherCountry = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.war);
        visit(24, self.replacements);
        visit(72, self.country);
        visit(76, self.otherCountry);
    }
};

class CKVSplitWarEvent : public CKVTypedEvent<CKVSplitWarEventData, _CKVEVT_SPLIT_WAR_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
};

// 250, 251 answers to an offer; 270, 271 executed; 238 an offer handed to
// its recipient. Subject: the answering country.
struct CKVPeaceOfferEventData : CKVEventRecord<CKVPeaceOfferEventData, 32> {
    std::int32_t otherCountry = 0;  // who made the offer (written by the answer's sender)
    CKVID peaceOffer;
    std::int32_t country = 0;  // the answering country

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.otherCountry);
        visit(20, self.peaceOffer);
        visit(28, self.country);
    }
};

class CKVPeaceOfferEvent : public CKVEventTemplate<CKVPeaceOfferEventData> {
public:
    CKVPeaceOfferEvent(std::uint16_t type, const CKVID& target, const CKVID& peaceOffer,
                       std::int32_t country)
        : CKVEventTemplate(type, target) {
        GetRecord().peaceOffer = peaceOffer;
        GetRecord().country = country;
    }
    explicit CKVPeaceOfferEvent(const CKVPeaceOfferEventData& record) : CKVEventTemplate(record) {}
    CKVID GetSubjectID() const override { return CountrySubject(GetRecord().country); }
};

// One ceded province of a peace offer: 8 bytes, the province id, then the
// index of its new owner.
struct PeaceOfferProvince {
    std::int32_t province = 0;
    std::int32_t newOwner = 0;
    friend bool operator==(const PeaceOfferProvince&, const PeaceOfferProvince&) = default;
};

template <>
struct event_record::FieldWidth<PeaceOfferProvince> {
    static constexpr std::size_t value = 8;
};
inline void WriteScalar(std::uint8_t* out, const PeaceOfferProvince& entry) {
    WriteI32LE(out, entry.province);
    WriteI32LE(out + 4, entry.newOwner);
}
inline void ReadScalar(const std::uint8_t* in, PeaceOfferProvince& entry) {
    entry.province = ReadI32LE(in);
    entry.newOwner = ReadI32LE(in + 4);
}

// 252 request to the diplomacy server, 272 executed to the offering country:
// the terms of a peace offer and the provinces it cedes, 82 + 8 × count
// bytes. No offer names more provinces than the map has.
struct CKVCreatePeaceOfferEventData
    : CKVCountedRecord<CKVCreatePeaceOfferEventData, 80, 68, 72, PeaceOfferProvince, 2020> {
    std::int32_t country = 0;  // the offering country (written by the sender)
    CKVID peaceOffer;          // fresh
    CKVID war;
    std::int32_t fromCountry = 0;
    std::int32_t toCountry = 0;
    std::uint8_t demanding = 0;  // 1 demands, 0 gives
    float cash = 0;
    std::int32_t value = 0;
    std::int32_t cost = 0;
    std::uint8_t separateFrom = 0;
    std::uint8_t separateTo = 0;
    std::uint8_t isBetter = 0;
    std::uint8_t annexation = 0;
    std::uint8_t religion = 0;
    std::uint8_t vassal = 0;
    std::uint8_t access = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.country);
        visit(20, self.peaceOffer);
        visit(28, self.war);
        visit(36, self.fromCountry);
        visit(40, self.toCountry);
        visit(44, self.demanding);
        visit(48, self.cash);
        visit(52, self.value);
        visit(56, self.cost);
        visit(60, self.separateFrom);
        visit(61, self.separateTo);
        visit(62, self.isBetter);
        visit(63, self.annexation);
        visit(64, self.religion);
        visit(65, self.vassal);
        visit(66, self.access);
    }
};

class CKVCreatePeaceOfferEvent : public CKVEventTemplate<CKVCreatePeaceOfferEventData> {
public:
    // Each ceded province pairs provinces[i] with newOwners[i]; lists of
    // different lengths give as many pairs as the shorter one, and no offer
    // names more than every province of the map.
    CKVCreatePeaceOfferEvent(std::uint16_t type, const CKVID& target,
                             std::span<const std::int32_t> newOwners,
                             std::span<const std::int32_t> provinces, const CKVID& peaceOffer,
                             const CKVID& war, std::int32_t fromCountry, std::int32_t toCountry);
    explicit CKVCreatePeaceOfferEvent(const CKVCreatePeaceOfferEventData& record)
        : CKVEventTemplate(record) {}
};

// 373: a war ends without terms when its time runs out.
struct CKVWhitePeaceEventData : CKVEventRecord<CKVWhitePeaceEventData, 24> {
    CKVID war;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.war);
    }
};

class CKVWhitePeaceEvent : public CKVTypedEvent<CKVWhitePeaceEventData, _CKVEVT_WHITE_PEACE_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
};

// 172, to the country that gets a temporary casus belli; 173 is rebuilt as
// this kind.
struct CKVCasusBelliEventData : CKVEventRecord<CKVCasusBelliEventData, 36> {
    GameDate expiryDate;
    CKVID against;               // the country it is against
    std::uint8_t temporary = 0;  // always 1 from the constructor
    std::uint8_t reserved = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(20, self.expiryDate);
        visit(24, self.against);
        visit(32, self.temporary);
        visit(33, self.reserved);
    }
};

class CKVCasusBelliEvent : public CKVEventTemplate<CKVCasusBelliEventData> {
public:
    CKVCasusBelliEvent(const CKVID& target, const GameDate& expiryDate, const CKVID& against)
        : CKVEventTemplate(_CKVEVT_GIVECB_, target) {
        GetRecord().expiryDate = expiryDate;
        GetRecord().against = against;
        GetRecord().temporary = 1;
    }
    explicit CKVCasusBelliEvent(const CKVCasusBelliEventData& record) : CKVEventTemplate(record) {}
};

// 148, rebuilt only: its bytes carry no meaning.
struct CKVDipRequestEventData : CKVEventRecord<CKVDipRequestEventData, 32> {
    std::uint8_t payload[16] = {};

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.payload);
    }
};

class CKVDipRequestEvent : public CKVEventTemplate<CKVDipRequestEventData> {
public:
    using CKVEventTemplate::CKVEventTemplate;
};

// 154, rebuilt only.
struct CKVDetoriateWarscoreEventData : CKVEventRecord<CKVDetoriateWarscoreEventData, 20> {
    std::uint8_t payload[4] = {};

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.payload);
    }
};

class CKVDetoriateWarscoreEvent : public CKVEventTemplate<CKVDetoriateWarscoreEventData> {
public:
    using CKVEventTemplate::CKVEventTemplate;
};

// ---- New countries and flags -------------------------------------------------

// 204: a country is made of provinces another gives up, 34 + 4 × count
// bytes; to the country giving them up. The entries are the province ids
// the new country receives.
struct CKVCreateCountryEventData
    : CKVCountedRecord<CKVCreateCountryEventData, 32, 24, 28, std::int32_t> {
    std::int32_t newCountry = 0;
    std::int32_t fromCountry = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.newCountry);
        visit(20, self.fromCountry);
    }
};

class CKVCreateCountryEvent
    : public CKVTypedEvent<CKVCreateCountryEventData, _CKVEVT_CREATE_COUNTRY_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
};

// 200: a country's new flag name, at most 63 characters.
struct CKVFlagNameEventData : CKVEventRecord<CKVFlagNameEventData, 80> {
    char flagName[64] = {};

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.flagName);
    }
};

class CKVFlagNameEvent : public CKVTypedEvent<CKVFlagNameEventData, _CKVEVT_SET_FLAGNAME_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
};
