// The global game state: the scenario's start and end dates, the game's
// name, the emperor, the `globaldata` block of saves, and a handler of
// global events whose monthly pass recounts the technology groups' members
// and, on the authority outside a tutorial, ends overdue wars in a white
// peace and holds an imperial election while there is no emperor in play;
// every tick is offered to the alliances. Its start-up Init reads the technology
// tables and makes the state's own unit sprite (whose making loads the unit
// sprite definitions); Release frees them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/current_object.h"
#include "core/game_date.h"

class CKVCountry;
class CKVEvent;
class CLSList;
class CUnitSprite;
class ParseContext;

class CKVGlobal : public CurrentObject<CKVGlobal> {
public:
    CKVGlobal();
    virtual ~CKVGlobal();

    // Offered every global event once the game runs; its answer is ignored.
    // Its monthly pass (every new month and the game's start) recounts the
    // members of the technology groups.
    virtual int HandleEvent(CKVEvent* event);

    // Reads the technology tables and makes the records a game needs
    // (start-up, re-initialisation), the creation records of db\revolt.txt
    // among them; Release frees them again.
    void Init();
    void Release();
    bool IsInitialised() const { return initialised_; }

    // The running scenario's tutorial flag (0 without a scenario).
    std::uint8_t GetFrameFlag() const;

    // Set when the global data of a save name the "fantasy" description:
    // research costs then ignore isolation and the western-contact rule.
    bool IsFantasy() const;
    void SetFantasy(bool on);

    // Every month and at the game's start: the technology groups are
    // recounted; then, on the authority outside a tutorial, an election is
    // held when the emperor has no country in play (never in fantasy mode).
    void RunMonthlyPass();

    // The `globaldata` block whose "{" was just read: 0 after the "}", -2
    // at an unexpected key or the end of the file. The start date becomes
    // the clock's date; the fantasy switch is set by `desc = "fantasy"`.
    int Read(ParseContext* context);
    // The block of a save: today as the start date, the end date, the name,
    // the description, the emperor, the discovery and establishment prizes
    // (which are taken; the geography records keep them), the alliances and
    // wars, the raised event flags (when any) and the defenders of the
    // faith. Reading raises each saved flag not yet raised (through its
    // section of the global religious flags) and gives each head of a
    // subgroup in play its defender; an unknown tag there is reported.
    CLSList* WriteScript();

    GameDate startDate;
    GameDate endDate;
    std::string name;

private:
    // Frees the unit sprite definitions and the state's own unit sprite.
    void ReleaseUnitSprite();

    bool initialised_ = false;
    std::unique_ptr<CUnitSprite> unitSprite_;
};

inline CKVGlobal* GetGlobalState() { return CKVGlobal::GetCurrent(); }

// The fantasy switch of the global game state: cleared when a save's
// global data are read, set when their `desc` is "fantasy". With it on
// every religion is in play and every conversion allowed.
bool IsFantasyGame();
void SetFantasyGame(bool fantasy);

// The imperial election: the country database's default emperor wins
// unless a candidate (a papal or elector country with a ruling monarch who
// may be emperor and its capital on a continent that holds elections)
// gets more votes; ties keep the earlier country. The winner, when in
// play, is made emperor through _CKVEVT_NEW_EMPEROR_, executed and sent.
// Returns the winner (0 when none is in play). Draws the game's generator
// once per candidate: the authority only.
std::int32_t ElectEmperor();
// The votes of a candidate without the random part.
// Whether the country stands in an imperial election (the console's
// estimate asks too).
bool IsEmperorCandidate(CKVCountry& country);
std::int32_t CountEmperorVotes(std::int32_t candidate);

// Take a loss out of n values: in order, entry by entry, or evenly over the
// entries left, round after round. Each returns the part not taken.
float DistributeLossInOrder(float* values, std::int32_t n, float amount);
float DistributeLossEvenly(float* values, std::int32_t n, float amount);
