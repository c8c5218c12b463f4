// What the main loop shows of the program, published once per frame for a
// watcher on another thread (the end-to-end harness): plain values in
// atomics, so that nothing of the game is locked or read across threads.
#pragma once

#include <atomic>
#include <cstdint>

struct FrameProbe {
    // The front end's current page id, -1 without a page.
    std::atomic<std::int32_t> FrontEndPage{-1};
    // A game exists and has started.
    std::atomic<bool> GameRunning{false};
    // The game date as days since year 0 (30-day months), -1 without a
    // running game.
    std::atomic<std::int64_t> GameDays{-1};
    // The local player's country index, -1 without one.
    std::atomic<std::int32_t> LocalCountry{-1};
    // The side-bar panel the local player shows, -1 without a player.
    std::atomic<std::int32_t> ShownPanel{-1};
    // How many windows the interface has open.
    std::atomic<std::int32_t> OpenWindows{0};
    // The province of the local player's first selected unit, -1 without
    // a selection.
    std::atomic<std::int32_t> SelectedUnitProvince{-1};
    // The centring offset of the 800 x 600 front-end area on the screen.
    std::atomic<std::int32_t> ScreenOffsetX{0};
    std::atomic<std::int32_t> ScreenOffsetY{0};
    // The game menu: -1 closed, 0 open, 1 its save browser, 2 its load
    // browser, 3 its options dialog.
    std::atomic<std::int32_t> GameMenu{-1};
    // The running game has ended.
    std::atomic<bool> GameEnded{false};
    // The game date as GameDays counts it, whether or not the game has
    // started (a loaded game waiting for its start); -1 without a game.
    std::atomic<std::int64_t> GameDateDays{-1};
    // How many pages the front end's page stack holds (0 without a front
    // end).
    std::atomic<std::int32_t> FrontEndStackCount{0};
    // The local player's treasury in ducats, and its envoys ready to be
    // sent (whole ones); 0 without a player.
    std::atomic<double> Treasury{0.0};
    std::atomic<std::int32_t> Diplomats{0};
    std::atomic<std::int32_t> Colonists{0};
    std::atomic<std::int32_t> Merchants{0};
    std::atomic<std::int32_t> Missionaries{0};
    // The local player's open proposal popups (folded or not; 0 without a
    // player).
    std::atomic<std::int32_t> OpenPopups{0};
    // The running index (0..34) of the report page on screen, -1 while the
    // report is closed or without a player.
    std::atomic<std::int32_t> ReportPage{-1};
    // Main-loop frames published since start.
    std::atomic<std::uint64_t> Frames{0};
    // While a game is built: how many of its loading steps have shown (0
    // outside a build). Set by the build itself, which runs no frame.
    std::atomic<std::int32_t> GameLoadingSteps{0};
    // Screenshots saved by F11 while a game was built, since start.
    std::atomic<std::int32_t> ScreenshotsWhileBuilding{0};
};

// The values of the last published frame (any thread may read them).
const FrameProbe& GetFrameProbe();
// Publishes the current frame's values; the main loop, once per pass.
void PublishFrameProbe();
// Back to the values at start (start-up, tests).
void ResetFrameProbe();
// A game's build: its loading bar begins (0 steps), shows a step, ends.
void NoteGameLoadingBegun();
void NoteGameLoadingStep();
void NoteGameLoadingEnded();
// F11's screenshot was saved while a game was built.
void NoteScreenshotWhileBuilding();
