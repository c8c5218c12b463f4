// The front end. Stand-in until the front end is built: what the video
// device calls, whether a page is shown and which kind of page it is, the
// session lists of the local-network page, and a handler of global events
// that takes only what the lobby pages do with the session's player table.
#pragma once

#include <cstdint>

#include "core/current_object.h"
#include "ui/drop_down.h"

class CKVEvent;

// Deletes the front end's shared background pictures (none yet).
void FreeFrontEndImages();

// The kinds the pages answer (0: a page of no special kind).
inline constexpr std::int32_t kPageKindLocalNetwork = 4;
inline constexpr std::int32_t kPageKindLobbyPlayers = 6;
inline constexpr std::int32_t kPageKindLobby = 7;

class CNewFrontEnd : public CurrentObject<CNewFrontEnd> {
public:
    CNewFrontEnd() = default;
    virtual ~CNewFrontEnd() = default;

    // The active flag: a page is shown.
    bool HasActivePage() const { return active_; }
    void SetActivePage(bool active) { active_ = active; }
    // The kind the current page answers (0 without a page of a kind).
    std::int32_t GetPageKind() const { return active_ ? pageKind_ : 0; }
    void SetPageKind(std::int32_t kind) { pageKind_ = kind; }

    // The local-network page's list of sessions: the ones that can be
    // joined, and lines for the others.
    CDropDown& GetSessionDropDown() { return sessionDropDown_; }
    CNewListBox& GetSessionLines() { return sessionLines_; }

    // Asked for global events while no game runs, after the options menu.
    // The stand-in does what the lobby pages do with the session's player
    // table: a player-data event fills its slot, a country choice sets the
    // country of that player's slot. Answers 0.
    virtual int HandleEvent(CKVEvent* event);

private:
    bool active_ = false;
    std::int32_t pageKind_ = 0;
    CDropDown sessionDropDown_;
    CNewListBox sessionLines_;
};

inline CNewFrontEnd* GetFrontEnd() { return CNewFrontEnd::GetCurrent(); }
