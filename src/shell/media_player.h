// The media player: plays one sound file at a time (the music tracks).
// Polled from the main loop for the end of a track; it never calls back
// into the game.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio.h"

class CMediaPlayer {
public:
    CMediaPlayer() = default;
    virtual ~CMediaPlayer() = default;
    CMediaPlayer(const CMediaPlayer&) = delete;
    CMediaPlayer& operator=(const CMediaPlayer&) = delete;

    // Opens a data path, stopped; false when it cannot be played.
    virtual bool OpenFile(const char* path) = 0;
    // Starts or resumes; with `wait`, returns only when the track has ended.
    virtual bool Play(bool wait) = 0;
    virtual bool Stop() = 0;
    virtual bool TogglePause() = 0;
    // Hundredths of a decibel, -10000..0.
    virtual bool SetVolume(std::int32_t volume) = 0;
    virtual bool GetVolume(std::int32_t& volume) const = 0;
    // -10000 (left) .. 10000 (right).
    virtual bool SetBalance(std::int32_t balance) = 0;
    virtual bool GetBalance(std::int32_t& balance) const = 0;
    // True once when the playing track has ended (the player is then stopped).
    virtual bool PollEnd() = 0;
};

class CDXMediaPlayer : public CMediaPlayer {
public:
    enum State : std::int32_t { kPlaying = 0, kStopped = 1, kPaused = 2 };

    // On the machine's music stream (none without an audio device: every
    // track then fails to open).
    CDXMediaPlayer();
    explicit CDXMediaPlayer(std::unique_ptr<platform::MusicStream> stream);
    ~CDXMediaPlayer() override;

    // The data path is resolved to the file under the data root (a path
    // that leaves it is refused).
    bool OpenFile(const char* path) override;
    // Fails without an open track.
    bool Play(bool wait) override;
    // True (and nothing changes) when already stopped.
    bool Stop() override;
    bool TogglePause() override;
    bool SetVolume(std::int32_t volume) override;
    bool GetVolume(std::int32_t& volume) const override;
    bool SetBalance(std::int32_t balance) override;
    bool GetBalance(std::int32_t& balance) const override;
    // False while paused or stopped.
    bool PollEnd() override;

    State GetState() const { return state_; }
    bool HasTrack() const { return hasTrack_; }

private:
    std::unique_ptr<platform::MusicStream> stream_;
    State state_ = kStopped;
    bool hasTrack_ = false;
    std::int32_t volume_ = 0;
    std::int32_t balance_ = 0;
};
