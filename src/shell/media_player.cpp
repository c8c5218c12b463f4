/*
 * Plays one track at a time through a music stream, with the playing, stopped or paused state
 * deciding what each call does. A track must open before it can play, and its end is noticed only
 * when PollEnd is called. Volume and balance are kept here, so they carry over to the next track.
 */
#include "shell/media_player.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/files.h"

CDXMediaPlayer::CDXMediaPlayer() : CDXMediaPlayer(platform::GetAudioBackend().OpenMusicStream()) {}

CDXMediaPlayer::CDXMediaPlayer(std::unique_ptr<platform::MusicStream> stream)
    : stream_(std::move(stream)) {}

CDXMediaPlayer::~CDXMediaPlayer() {
    if (stream_ != nullptr) stream_->Stop();
}

bool CDXMediaPlayer::OpenFile(const char* path) {
    Stop();
    // Cleared before the checks, so after a failed open Play refuses instead of starting the
    // previous track.
    hasTrack_ = false;
    if (stream_ == nullptr || path == nullptr) return false;
    // Only a regular file: the decoder would wait forever on a pipe.
    auto file = platform::ResolveDataPath(path);
    if (!file || !platform::DataFileExists(path)) return false;
    hasTrack_ = stream_->Open(*file);
    if (hasTrack_) {
        stream_->SetVolume(volume_);
        stream_->SetBalance(balance_);
    }
    return hasTrack_;
}

bool CDXMediaPlayer::Play(bool wait) {
    if (!hasTrack_) return false;
    if (state_ != kPlaying) {
        if (!stream_->Play()) return false;
        state_ = kPlaying;
    }
    while (wait && !PollEnd()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return true;
}

bool CDXMediaPlayer::Stop() {
    if (state_ == kStopped) return true;
    if (stream_ != nullptr) stream_->Stop();
    state_ = kStopped;
    return true;
}

bool CDXMediaPlayer::TogglePause() {
    if (state_ == kPlaying) {
        stream_->Pause();
        state_ = kPaused;
        return true;
    }
    // Resumes a paused track, but also starts a stopped one if a track is open.
    return Play(false);
}

bool CDXMediaPlayer::SetVolume(std::int32_t volume) {
    volume_ = std::clamp(volume, platform::kSilentVolume, platform::kFullVolume);
    if (stream_ != nullptr) stream_->SetVolume(volume_);
    return stream_ != nullptr;
}

bool CDXMediaPlayer::GetVolume(std::int32_t& volume) const {
    volume = volume_;
    return stream_ != nullptr;
}

bool CDXMediaPlayer::SetBalance(std::int32_t balance) {
    // A balance of 12000 is kept as 10000, even without a stream, when the call returns false.
    balance_ = std::clamp(balance, -10000, 10000);
    if (stream_ != nullptr) stream_->SetBalance(balance_);
    return stream_ != nullptr;
}

bool CDXMediaPlayer::GetBalance(std::int32_t& balance) const {
    balance = balance_;
    return stream_ != nullptr;
}

bool CDXMediaPlayer::PollEnd() {
    if (state_ != kPlaying) return false;
    if (!stream_->TakeEnded()) return false;
    // Leaves the playing state, so the next poll returns false; hasTrack_ stays set, so Play may
    // be called again.
    Stop();
    return true;
}
