// Rulers and commanders: the monarch (three skills 0 to 9 with pending
// values that take effect on a date), the minister who may act for
// the monarch, and the leaders (generals, admirals, conquistadors,
// explorers, privateers) who command units. Leaders and monarchs share one
// block format in saves, scenarios and the leader files.
#pragma once

#include <cstdint>
#include <string>

#include "core/game_date.h"
#include "core/identity.h"
#include "core/kv_object.h"
#include "core/kvid.h"
#include "core/list.h"
#include "core/script_value.h"

class CKVCountry;
class CKVEvent;
class CKVUnit;
class ParseContext;
struct CKVCreateLeaderEventData;
struct CKVCreateMonarchEventData;

// The longest name a leader, monarch or minister keeps.
inline constexpr std::size_t kRulerNameLength = 255;

class CKVLeader : public CKVObj, public CLScripter, public CIdentity {
public:
    enum Category : std::int32_t { kGeneral, kAdmiral, kConquistador, kExplorer, kPrivateer, kMonarch };

    CKVLeader();
    ~CKVLeader() override;

    // The leader block whose "{" was just read. 0 after the "}", -2 at an
    // unknown key ("Leader : unexpected field"), -1 at the end of the file.
    virtual int Read(ParseContext* context);
    // id, name, category, location, rank, fire, shock, siege, movement,
    // dormant, startdate, deathdate.
    CLSList* WriteScript() override;
    // The effective skills with the owning country's policy, never below 0.
    virtual std::int32_t GetFire();
    virtual std::int32_t GetShock();
    virtual std::int32_t GetSiege();
    virtual bool IsHistorical() const { return false; }
    // Started before today, dies after today, not dormant.
    bool IsAvailable() const;
    // The name, cut at 255 characters.
    void SetPersonName(const char* name);
    // The leader takes command of the unit: the activation (177) executed
    // and sent to his country (military/leader_server.cpp).
    void ActivateOnUnit(const CKVID& unit);

    GameDate deathdate;
    GameDate startdate;
    std::int32_t countryIndex = 0;
    std::int32_t rank = 100;
    std::uint8_t movement = 0;
    std::int8_t fire = 0;
    std::int8_t shock = 0;
    std::int8_t siege = 0;
    CKVUnit* unit = nullptr;
    std::int32_t category = kGeneral;
    CKVCountry* country = nullptr;
    std::uint8_t scheduled = 0;
    std::uint8_t dormant = 0;
    std::int16_t location = 0;

    // One key shared by the leader and monarch blocks: 1 when taken (go
    // on), -1 at the end of the file, 0 for a key it does not know.
    int ReadLeaderKey(ParseContext* context, bool monarchBlock);
    // After a block: the country being read owns the leader.
    void TakeCountryOf(ParseContext* context);
};

// The number of leaders in existence.
std::int32_t GetLeaderCount();

class CKVHistoricalLeader : public CKVLeader {
public:
    bool IsHistorical() const override { return true; }
};

class CKVRandomLeader : public CKVLeader {
public:
    // Rank 25, movement 2 (3 for conquistadors and explorers), the skills
    // from country k's offensive and quality (siege 0 at sea), starting
    // today and dying within the random months.
    void Setup(std::int32_t k);
    // Setup without the dates: rank, movement and the skills only (a
    // unit's own leader, which draws nothing).
    void SetupSkills(std::int32_t k);
    // The stored base is fire 2, shock 2, siege 0 before each reading.
    std::int32_t GetFire() override;
    std::int32_t GetShock() override;
    std::int32_t GetSiege() override;
};

// The base of the monarch records: the three skills and the pending ones.
class CKVMonarch {
public:
    virtual ~CKVMonarch() = default;
    virtual bool IsHistorical() const { return false; }
    // The monarch's person (its leader part), null for the minister.
    virtual CKVLeader* GetPerson() { return nullptr; }
    // The person's identity; null without a person.
    virtual CKVID GetIdentity();
    // Replaces the person's name (nothing without a person).
    virtual void SetName(const char* name);
    // The monarch block (the person's leader block, then the skills); null
    // without a person.
    virtual CLSList* WriteBlock() { return nullptr; }

    // A skill, at most 9; a pending value whose date has come is stored
    // first.
    std::int32_t GetMIL();
    std::int32_t GetDIP();
    std::int32_t GetADM();
    // A new random monarch: reign from today for 25 years, skills from the
    // defines.
    void SetReignDates();

    std::int32_t MIL = 0;
    std::int32_t DIP = 0;
    std::int32_t ADM = 0;
    GameDate dateCompleted;
    std::int32_t oMIL = -1;
    std::int32_t oDIP = -1;
    std::int32_t oADM = -1;
    std::uint8_t emperor = 1;

protected:
    // The skills and the pending part after the person's leader block.
    void WriteSkills(CLSList* list, bool historical, std::uint8_t monarchDormant);
    // One key of a monarch block; 1 to go on, -2 ("Monarch : Unexpected
    // field"), -1 at the end of the file.
    int ReadMonarchKey(ParseContext* context, CKVLeader& person, bool historical, std::uint8_t* monarchDormant);
    int ReadMonarchBlock(ParseContext* context, CKVLeader& person, bool historical, std::uint8_t* monarchDormant);
};

class CKVHistoricalMonarch : public CKVMonarch, public CKVHistoricalLeader {
public:
    CKVHistoricalMonarch();
    bool IsHistorical() const override { return true; }
    CKVLeader* GetPerson() override { return this; }
    void SetName(const char* name) override { SetPersonName(name); }
    int Read(ParseContext* context) override;
    CLSList* WriteScript() override;
    CLSList* WriteBlock() override { return WriteScript(); }

    std::uint8_t monarchDormant = 0;
};

class CKVRandomMonarch : public CKVMonarch, public CKVRandomLeader {
public:
    CKVRandomMonarch();
    CKVLeader* GetPerson() override { return this; }
    void SetName(const char* name) override { SetPersonName(name); }
    int Read(ParseContext* context) override;
    CLSList* WriteScript() override;
    CLSList* WriteBlock() override { return WriteScript(); }
};

// The regent standing for a monarch.
class CKVMinister : public CKVMonarch, public CLScripter {
public:
    CKVMinister() { MIL = DIP = ADM = -1; }
    void SetName(const char* name) override;
    // 368 sets the minister (unless the check flag names another monarch:
    // then 3 and nothing changes), 369 removes its monarch; answers 0.
    virtual int HandleEvent(CKVEvent* event);
    // "name", "id" (the monarch it stands for), "ADM", "DIP", "MIL".
    CLSList* WriteScript() override;
    // 0 after the "}", -2 at an unknown key ("Mnister : Unexpected field"),
    // -1 at the end of the file.
    int Read(ParseContext* context);

    CKVID monarch = kNullID;
    std::string name;
};

// A country's monarchs still to come and its leaders; each deletes its
// records.
class CKVMonarchTable : public CLScripter {
public:
    CKVMonarchTable() = default;
    ~CKVMonarchTable() override { records.DeleteAll(); }
    CKVMonarchTable(const CKVMonarchTable&) = delete;
    CKVMonarchTable& operator=(const CKVMonarchTable&) = delete;
    // One "historicalmonarch" block per record.
    CLSList* WriteScript() override;
    // 0 after the "}" or at the end of the file, -2 at an unknown key.
    int Read(ParseContext* context);

    CList<CKVMonarch*> records;
};

class CKVLeaderTable : public CLScripter {
public:
    CKVLeaderTable() = default;
    ~CKVLeaderTable() override { records.DeleteAll(); }
    CKVLeaderTable(const CKVLeaderTable&) = delete;
    CKVLeaderTable& operator=(const CKVLeaderTable&) = delete;
    // One "historicalleader" block per record.
    CLSList* WriteScript() override;
    // During a game only the leaders the leader server accepts are kept.
    int Read(ParseContext* context);

    CList<CKVLeader*> records;
};

// Copies the data into the monarch and its person (nothing without one).
void FillMonarchFromCreateData(const CKVCreateMonarchEventData& data, CKVMonarch& monarch);
void FillLeaderFromCreateData(const CKVCreateLeaderEventData& data, CKVLeader& leader);
// The leader of an identity: type 6 through the leader server's table,
// any other through the identity registry; null when none.
CKVLeader* ResolveLeader(const CKVID& id);
