// Constructions: what a country builds in a province (a fortress, an army,
// ships, a trading post, a colony, a manufactory, a shipyard, a barrack,
// an improvement, a missionary's work) stands in the province's
// construction list with its dates, its map picture and a progress bar
// until its province takes the expiry event for it. Each saves as a
// "construction" block inside its province's block.
#pragma once

#include <cstdint>
#include <memory>

#include "core/game_date.h"
#include "core/identity.h"
#include "core/kv_object.h"
#include "core/list.h"
#include "core/records.h"
#include "core/script_value.h"

class CKVStatusBar;
class CUnitSprite;
class ParseContext;

// The kinds (the picture's action).
enum ConstructionKind : std::int32_t {
    kConstructionFortress = 3,
    kConstructionArmy = 6,
    kConstructionShips = 7,
    kConstructionTradingPost = 8,
    kConstructionColony = 9,
    kConstructionManufactory = 10,
    kConstructionShipyard = 12,
    kConstructionPortShips = 13,
    kConstructionBarrack = 14,
    kConstructionImprovement = 15,
    kConstructionMissionary = 26,
};

// The text key of a kind, null for a kind outside the table.
const char* GetConstructionTextKey(std::int32_t kind);
// The progress bar's offset from the picture's map point, (0, 0) for a
// kind outside the table.
Point GetConstructionBarOffset(std::int32_t kind);

class CKVConstruction : public CKVObj, public CKVDynamicObject, public CLScripter {
public:
    CKVConstruction();
    ~CKVConstruction() override;

    // On the timer tick loop the shown progress follows the dates (the bar,
    // once drawn, is filled again in its owner's map colour); every event
    // then goes to the picture, whose answer is returned.
    int HandleEvent(CKVEvent* event) override;

    // The block: "id", "action", "province", "flags", "startdate",
    // "enddate", then "level" for a missionary or "success" for every other
    // kind, "x", "y" and "tag".
    CLSList* WriteScript() override;
    // Reads the block after its "{": 0 after the "}", -2 at an unexpected
    // key, at a province outside 1..2019 or at the end of the file inside
    // the block. A read end date posts the expiry event locally, dated at
    // it, to the province; a missionary's arrival is sent to its owner for
    // the end date unless this machine is a network client.
    int Read(ParseContext* context);

    void PlaceAt(Point point) { point_ = point; }
    Point GetPoint() const { return point_; }

    // Percent of the days from start to end gone by on the day, 100 when
    // start and end are the same day.
    std::int32_t GetProgress(const GameDate& today) const;
    // The last progress drawn, -1 at first.
    std::int32_t GetShownProgress() const { return shownProgress_; }
    // The roll-over text at a map point: the kind's text and, while the end
    // is ahead, the months remaining; null off the picture and its bar.
    const char* GetTooltip(Point point) const;

    // Draws the picture (family 11, the kind as its action, the level) at
    // its map point and the bar above it, marked fogged as asked, once the
    // unit pictures are loaded; false when nothing was drawn.
    bool Draw(bool fogged);
    // The bar's map point: the kind's offset from the picture's point, then
    // up by half the picture's height.
    Point GetBarPoint() const;
    const CUnitSprite* GetPicture() const { return picture_.get(); }
    const CKVStatusBar* GetBar() const { return bar_.get(); }

    std::int32_t kind = 0;     // the picture's action
    std::int32_t level = 1;    // the picture's level
    std::uint8_t success = 0;  // the outcome given when it was started
    std::int32_t flags = 0;    // the map display flags it is drawn under
    GameDate startdate;
    GameDate enddate;
    std::int32_t owner = 0;     // country index
    std::int32_t province = 0;  // province id

private:
    // Fills the bar with the shown progress in the owner's map colour.
    void FillBar();

    std::int32_t shownProgress_ = -1;
    Point point_{0, 0};
    std::unique_ptr<CUnitSprite> picture_;
    std::unique_ptr<CKVStatusBar> bar_;
};

// A province's constructions (it owns them).
class CKVConstructionList : public CList<CKVConstruction*> {
public:
    ~CKVConstructionList() override { DeleteAll(); }
    // A trading post or a colony is under way.
    bool HasSettlementUnderway() const;
    // Offers the event to every construction; the answer is 0.
    int PassEvent(CKVEvent* event);
    // The first construction's roll-over text at the point, null for none.
    const char* GetTooltip(Point point) const;
    // The construction of the identity, null when none is listed.
    CKVConstruction* FindByID(const CKVID& id) const;
    // Draws every construction whose flags share a bit with the map's
    // display flags; answers how many drew.
    std::int32_t DrawAll(std::uint32_t flags, bool fogged);
};

// Makes a construction started today, places it at the point and adds it
// to the list: ships and shipyards (kinds 7, 12, 13) at the tail, every
// other kind at the head. A picture level of 0 keeps the default. The
// construction takes the identity given, or without one a fresh dynamic
// identity while the registries exist.
CKVConstruction* CreateConstruction(CKVConstructionList& list, std::int32_t kind, std::int32_t flags,
                                    const GameDate& enddate, std::int32_t province, std::int32_t owner,
                                    std::int32_t level, bool success, Point point, const CKVID& id = kNullID);

// Reads a "construction" block (after its "{") from a province's save
// block; one read whole joins the tail of its province's list, one refused
// is deleted. The block's answer.
int ReadConstructionBlock(ParseContext* context);
