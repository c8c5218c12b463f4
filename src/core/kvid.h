// The identity of every object that can receive an event: a type and an id.
// Events are addressed to identities, saves write them and machines exchange
// them, so one identity names the same object on every machine.
#pragma once

#include <cstddef>
#include <cstdint>

struct CKVID {
    std::uint16_t type = 0;
    std::int32_t id = 0;

    // In files and packets: the type, 2 bytes of padding, the id, little-endian.
    static constexpr std::size_t kRecordSize = 8;

    void Set(std::uint16_t newType, std::int32_t newId) {
        type = newType;
        id = newId;
    }
    // Back to the null identity.
    void Clear() { type = 0, id = 0; }
    // True unless this is the null identity.
    bool IsSet() const { return type != 0 || id != 0; }

    // Writes the 8-byte record; the padding is written as zeros.
    void WriteTo(std::uint8_t* out) const;
    static CKVID ReadFrom(const std::uint8_t* in);

    friend bool operator==(const CKVID&, const CKVID&) = default;
};

// Identity types.
inline constexpr std::uint16_t kIdTypeNull = 0;
inline constexpr std::uint16_t kIdTypePlayerGroup = 1;  // players of the session (chat)
inline constexpr std::uint16_t kIdTypeServer = 2;  // ids 1 to 9; {2, 7} the historical-event server
inline constexpr std::uint16_t kIdTypeCountry = 3;         // country index
inline constexpr std::uint16_t kIdTypeProvince = 4;        // province id
inline constexpr std::uint16_t kIdTypeLeader = 6;          // leader or monarch id
inline constexpr std::uint16_t kIdTypeGameEvent = 7;       // historical or random event
inline constexpr std::uint16_t kIdTypeClient = 8;          // the local client, id 1
inline constexpr std::uint16_t kIdTypeFirstPlayer = 4712;  // + the session player's index
// The computer player's agents (authority only, never saved).
inline constexpr std::uint16_t kIdTypeAgent = 0xF000;
inline constexpr std::uint16_t kIdTypeReleased = 0xFFFE;   // set by unregistering
inline constexpr std::uint16_t kIdTypeGlobal = 0xFFFF;

inline constexpr CKVID kNullID{kIdTypeNull, 0};
inline constexpr CKVID kGlobalID{kIdTypeGlobal, -1};
inline constexpr CKVID kClientID{kIdTypeClient, 1};
inline constexpr CKVID kGameEventServerID{kIdTypeServer, 7};
// The authority's rule servers, and {2, -1} for all of them.
inline constexpr CKVID kTroopServerID{kIdTypeServer, 1};
inline constexpr CKVID kCombatServerID{kIdTypeServer, 2};
inline constexpr CKVID kUnitServerID{kIdTypeServer, 3};
inline constexpr CKVID kLeaderServerID{kIdTypeServer, 5};
inline constexpr CKVID kDomesticServerID{kIdTypeServer, 6};
inline constexpr CKVID kNativesServerID{kIdTypeServer, 8};
inline constexpr CKVID kDiplomacyServerID{kIdTypeServer, 9};
inline constexpr CKVID kAllServersID{kIdTypeServer, -1};

// Types 7 and 4712 and above name run-time objects found through the
// registries; every other type is static.
constexpr bool IsDynamicIdType(std::uint16_t type) {
    return type == kIdTypeGameEvent || type >= kIdTypeFirstPlayer;
}
// An identity a new object may take from a peer: not null and not of the
// released or global marks (an object registered under those could never
// leave the registry).
constexpr bool IsAssignableId(const CKVID& id) {
    return !(id.type == kNullID.type && id.id == kNullID.id) && id.type != kIdTypeReleased &&
           id.type != kIdTypeGlobal;
}
