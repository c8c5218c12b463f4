// Event type ids: the u16 at the start of every event's data block. The ids
// and the data layouts are the wire protocol between the machines of a game.
//
// Names follow the event name table; ids that have no text there get a
// descriptive name of their own.
#pragma once

#include <cstdint>

enum EventTypeId : std::uint16_t {
    _CKVEVT_TIMER_MONTH_ = 22,
    _CKVEVT_TIMER_YEAR_ = 23,
    _CKVEVT_TIMER_TICK_LOOP_ = 24,
    _CKVEVT_TICK_ANIMATIONS_ = 25,
    _CKVEVT_COMBAT_PHASE_ = 31,
    _CKVEVT_GAME_STARTED_ = 80,
    _CKVEVT_GAME_WINNER_ = 82,
    _CKVEVT_YEARLY_REPORT_SAMPLE_ = 191,  // no text: the end-of-year report's yearly sample
    _CKVEVT_KILL_ = 216,
    _CKVEVT_PAUSE_ = 217,
    _CKVEVT_UNPAUSE_ = 218,
    _CKVEVT_START_GAME_TIMER_ = 370,
    _CKVEVT_TIMER_DATE_ = 377,
};

// Ids run from 0 to 386.
inline constexpr std::uint16_t kLastEventTypeId = 386;
