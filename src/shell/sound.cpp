/*
 * Turns sound ids into playing device buffers. Loading parses a WAV file, or duplicates a buffer
 * already loaded from the same path, fills the next slot and maps the id to it; later calls go
 * from id to slot to buffers and quietly do nothing for an id without sound. The device object's
 * mutex is not recursive, so the public operations on slots take it and the private helpers expect
 * it to be held already. A second mutex guards the program-wide pointer; where both are needed,
 * that one is taken first.
 */
#include "shell/sound.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/file.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "platform/dialog.h"
#include "shell/media_random.h"

// ---------------------------------------------------------------------------
// CSound: what every sound device does the same way.

void CSound::PlayOneOf5(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                        std::int32_t e) {
    const std::int32_t ids[] = {a, b, c, d, e};
    // The bound must equal the array length, since the drawn number is used directly as an index.
    // An id passed twice is reached by two of the five indices.
    PlayEffect(ids[MediaRandom().Below(5)]);
}

void CSound::PlayOneOf4(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    const std::int32_t ids[] = {a, b, c, d};
    PlayEffect(ids[MediaRandom().Below(4)]);
}

void CSound::PlayOneOf3(std::int32_t a, std::int32_t b, std::int32_t c) {
    const std::int32_t ids[] = {a, b, c};
    PlayEffect(ids[MediaRandom().Below(3)]);
}

void CSound::PlayOneOf2(std::int32_t a, std::int32_t b) {
    const std::int32_t ids[] = {a, b};
    PlayEffect(ids[MediaRandom().Below(2)]);
}

// Takes no lock itself: the master volume is atomic, and CDirectSound's Play locks the
// non-recursive mutex.
void CSound::PlayEffect(std::int32_t id) { Play(id, false, masterVolume_.load(), kEffectPan); }

void CSound::SetMasterVolume(std::int32_t percent) {
    // Percent becomes hundredths of a percent: 75 gives 7500, while -5 gives 0 and 120 gives
    // 10000.
    masterVolume_.store(std::clamp(percent, 0, 100) * 100);
}

// ---------------------------------------------------------------------------
// WAV files.

namespace {

// Little-endian: the bytes 10 27 00 00 (hex) give 10000. The top byte is widened to unsigned
// first, because shifting it as an int could run into the sign bit.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

bool Fail(const char** problem, const char* text) {
    if (problem != nullptr) *problem = text;
    return false;
}

}  // namespace

// On success the result points into the given bytes, so they must outlive it. On failure it may be
// partly filled and must not be used.
bool ParseWav(const std::uint8_t* bytes, std::size_t size, WavContents& out, const char** problem) {
    out = WavContents{};
    if (bytes == nullptr || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 ||
        std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return Fail(problem, "is not a RIFF WAVE file");
    // The chunks run to 8 + the RIFF size; the walk never leaves the bytes given.
    const std::uint64_t riffEnd = 8 + std::uint64_t{ReadU32(bytes + 4)};
    bool haveFormat = false;
    bool haveData = false;
    std::uint64_t at = 12;
    while (at < riffEnd) {
        if (at + 8 > size) return Fail(problem, "has a chunk that runs past the end of the file");
        const std::uint8_t* header = bytes + at;
        const std::uint32_t length = ReadU32(header + 4);
        const std::uint64_t body = at + 8;
        if (body + length > size) return Fail(problem, "has a chunk that runs past the end of the file");
        if (!haveFormat && std::memcmp(header, "fmt ", 4) == 0) {
            // The fields up to the block alignment take 14 bytes; the bits per sample need 16 and
            // are set to 0 when the chunk is shorter.
            if (length < 14) return Fail(problem, "has a \"fmt \" chunk shorter than 14 bytes");
            const std::uint8_t* f = bytes + body;
            out.format.formatTag = ReadU16(f);
            out.format.channels = ReadU16(f + 2);
            out.format.samplesPerSecond = ReadU32(f + 4);
            out.format.averageBytesPerSecond = ReadU32(f + 8);
            out.format.blockAlign = ReadU16(f + 12);
            out.format.bitsPerSample = length >= 16 ? ReadU16(f + 14) : 0;
            haveFormat = true;
        } else if (!haveData && std::memcmp(header, "data", 4) == 0) {
            out.data = bytes + body;
            out.size = length;
            haveData = true;
        }
        // The two chunks may come in either order. Whatever follows the second one found is not
        // examined.
        if (haveFormat && haveData) return true;
        // Chunks start at even offsets, so an odd length is followed by a padding byte: a body at
        // 44 of length 5 puts the next header at 50, not 49.
        at = body + length + (length & 1u);
    }
    return Fail(problem, haveFormat ? "has no \"data\" chunk" : "has no \"fmt \" chunk");
}

// ---------------------------------------------------------------------------
// CDirectSound

CDirectSound::CDirectSound() : CDirectSound(platform::GetAudioBackend().OpenSoundDevice()) {}

CDirectSound::CDirectSound(std::shared_ptr<platform::SoundDevice> device)
    : device_(std::move(device)), slots_(std::make_unique<Slot[]>(kSlotCount)) {
    // Slot 0 is a real slot, so unloaded ids need -1; a zeroed table would map them all to the
    // first slot loaded.
    std::fill(std::begin(slotOfId_), std::end(slotOfId_), -1);
}

CDirectSound::~CDirectSound() {
    std::lock_guard lock(mutex_);
    // The buffers go before this object's hold on the device that made them.
    slots_.reset();
    device_.reset();
}

// Still gives the old slot after Release, which keeps the mapping.
std::int32_t CDirectSound::GetSlotOfId(std::int32_t id) const {
    std::lock_guard lock(mutex_);
    return id >= 0 && id < kIdCount ? slotOfId_[id] : -1;
}

const char* CDirectSound::GetSlotName(std::int32_t slot) const {
    std::lock_guard lock(mutex_);
    return slot >= 0 && slot < kSlotCount ? slots_[slot].name : "";
}

// Null covers three cases: an id out of range, one never loaded, and one whose buffers were
// released.
CDirectSound::Slot* CDirectSound::FindLoadedSlot(std::int32_t id) {
    if (id < 0 || id >= kIdCount || slotOfId_[id] < 0) return nullptr;
    Slot& slot = slots_[slotOfId_[id]];
    return slot.copies[0].buffer != nullptr ? &slot : nullptr;
}

bool CDirectSound::IsBusy(const Copy& copy) {
    if (copy.buffer == nullptr || copy.state == kIdle) return false;
    // A looping copy is held, even while paused; one that was started keeps
    // its copy only while it still sounds.
    return copy.looping || (copy.state == kPlaying && copy.buffer->IsPlaying());
}

std::unique_ptr<platform::SoundBuffer> CDirectSound::CreateSoundBuffer(const WavContents& wav,
                                                                       const char* path) {
    if (device_ == nullptr) {
        // The flag belongs to this object, so loading many files without a device shows a single
        // box, and a newly made device object can show it again.
        if (!failureShown_) {
            failureShown_ = true;
            platform::GetDialog().Show(GetText("ERROR_SOUND_NAME"), GetText("ERROR_SOUND_DESC"),
                                       platform::DialogButtons::Ok);
        }
        return nullptr;
    }
    auto buffer = device_->CreateBuffer(wav.format, wav.data, wav.size, path);
    if (buffer == nullptr)
        MOD_LOG("sound file %s: its sound format cannot be played (format %u, %u channels, %u bits, %u per second)\n",
                path, wav.format.formatTag, wav.format.channels, wav.format.bitsPerSample,
                wav.format.samplesPerSecond);
    return buffer;
}

std::unique_ptr<platform::SoundBuffer> CDirectSound::ReadWavFile(const char* path) {
    CFile file;
    // Open gives true on failure, whereas Read below gives true on success.
    if (file.Open(path)) {
        MOD_LOG("sound file %s was not found\n", path);
        return nullptr;
    }
    if (file.GetSize() > kMaxWavFileSize) {
        MOD_LOG("sound file %s is larger than %d bytes\n", path, kMaxWavFileSize);
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.GetSize()));
    // An empty file skips the read and is then refused by ParseWav as too short.
    if (!bytes.empty() && !file.Read(bytes.size(), bytes.data())) {
        MOD_LOG("sound file %s could not be read\n", path);
        return nullptr;
    }
    WavContents wav;
    const char* problem = nullptr;
    if (!ParseWav(bytes.data(), bytes.size(), wav, &problem)) {
        MOD_LOG("sound file %s %s\n", path, problem);
        return nullptr;
    }
    return CreateSoundBuffer(wav, path);
}

// Fills the slot at nextSlot_ and commits it only at the end. A failed load leaves the id's
// mapping alone and the same slot is tried by the next load.
bool CDirectSound::Load(std::int32_t id, const char* path, bool copies) {
    std::lock_guard lock(mutex_);
    // The comparison and the text formatting below both need a real string.
    if (path == nullptr) path = "";
    if (id < 0 || id >= kIdCount) {
        MOD_LOG("sound id %d for %s is outside 0 to %d\n", id, path, kIdCount - 1);
        return false;
    }
    if (nextSlot_ >= kSlotCount) {
        MOD_LOG("no free sound slot for %s: all %d are taken\n", path, kSlotCount);
        return false;
    }
    Slot& slot = slots_[nextSlot_];
    // A file loaded before shares that slot's sound data.
    std::unique_ptr<platform::SoundBuffer> buffer;
    for (std::int32_t i = 0; i < kSlotCount && buffer == nullptr; ++i) {
        // Only slots with a live buffer count: a released slot, or one left by a failed load,
        // still carries a name but has nothing to duplicate.
        const Slot& other = slots_[i];
        if (other.copies[0].buffer != nullptr && std::strcmp(other.name, path) == 0)
            buffer = other.copies[0].buffer->Duplicate();
    }
    FormatIntoString(slot.name, sizeof slot.name, "%s", path);
    if (buffer == nullptr) buffer = ReadWavFile(path);
    if (buffer == nullptr) return false;

    slot.copies[0] = Copy{std::move(buffer), kIdle, false};
    for (std::int32_t c = 1; c < kCopyCount; ++c)
        slot.copies[c] = Copy{copies ? slot.copies[0].buffer->Duplicate() : nullptr, kIdle, false};
    // Slots are handed out in order and not given back, so one device object accepts at most 128
    // successful loads, repeats of the same id included.
    slotOfId_[id] = nextSlot_++;
    return true;
}

// Frees the id's buffers but not its slot; loading the id again takes a new one. Slots that
// duplicated this sound own their buffers and keep playing.
void CDirectSound::Release(std::int32_t id) {
    std::lock_guard lock(mutex_);
    if (id < 0 || id >= kIdCount || slotOfId_[id] < 0) return;
    for (Copy& copy : slots_[slotOfId_[id]].copies) copy.buffer.reset();
}

void CDirectSound::Play(std::int32_t id, bool loop, std::int32_t volume, std::int32_t pan) {
    std::lock_guard lock(mutex_);
    Slot* slot = FindLoadedSlot(id);
    if (slot == nullptr) return;
    // Copy 0 is the fallback: a slot without copies restarts its only buffer, and when all copies
    // are busy the first one is cut off and restarted.
    Copy* chosen = &slot->copies[0];
    if (slot->HasCopies()) {
        for (Copy& copy : slot->copies) {
            if (copy.buffer != nullptr && !IsBusy(copy)) {
                chosen = &copy;
                break;
            }
        }
    }
    platform::SoundBuffer& buffer = *chosen->buffer;
    // Full volume 10000 becomes 0, no attenuation; 7500 becomes -2500, which is 25 dB quieter.
    buffer.SetVolume(volume - kFullVolume);
    buffer.SetPan(pan);
    buffer.SetPosition(0);
    buffer.Play(loop);
    chosen->state = kPlaying;
    chosen->looping = loop;
}

void CDirectSound::Stop(std::int32_t id) {
    std::lock_guard lock(mutex_);
    Slot* slot = FindLoadedSlot(id);
    if (slot == nullptr) return;
    // Without copies only entry 0 has a buffer; the loop bound keeps the null entries from being
    // used.
    for (std::int32_t c = 0; c < slot->CopiesInUse(); ++c) slot->copies[c].buffer->Stop();
}

void CDirectSound::Pause(std::int32_t id) {
    std::lock_guard lock(mutex_);
    Slot* slot = FindLoadedSlot(id);
    if (slot == nullptr) return;
    for (std::int32_t c = 0; c < slot->CopiesInUse(); ++c) {
        Copy& copy = slot->copies[c];
        // Must be asked before the buffer is stopped, since for a sound that does not loop the
        // answer depends on the buffer still playing.
        if (IsBusy(copy)) {
            copy.buffer->Stop();
            copy.state = kPaused;
        } else {
            // A copy that has finished by itself is still marked as playing; marking it idle keeps
            // Resume from starting it again in a slot with copies.
            copy.state = kIdle;
        }
    }
}

// Unlike Play, it does not set the position back to the start. In a slot with copies only those
// marked paused are started, each with its own loop setting.
void CDirectSound::Resume(std::int32_t id) {
    std::lock_guard lock(mutex_);
    Slot* slot = FindLoadedSlot(id);
    if (slot == nullptr) return;
    if (!slot->HasCopies()) {
        Copy& copy = slot->copies[0];
        copy.buffer->Play(copy.state == kPaused && copy.looping);
        if (copy.state == kPaused) copy.state = kPlaying;
        return;
    }
    for (Copy& copy : slot->copies) {
        if (copy.state != kPaused) continue;
        copy.buffer->Play(copy.looping);
        copy.state = kPlaying;
    }
}

void CDirectSound::SetFrequency(std::int32_t id, std::int32_t samplesPerSecond) {
    std::lock_guard lock(mutex_);
    Slot* slot = FindLoadedSlot(id);
    if (slot == nullptr) return;
    samplesPerSecond = std::clamp(samplesPerSecond, platform::kMinFrequency, platform::kMaxFrequency);
    for (std::int32_t c = 0; c < slot->CopiesInUse(); ++c)
        slot->copies[c].buffer->SetFrequency(samplesPerSecond);
}

void CDirectSound::SetPan(std::int32_t id, std::int32_t pan) {
    std::lock_guard lock(mutex_);
    Slot* slot = FindLoadedSlot(id);
    if (slot == nullptr) return;
    pan = std::clamp(pan, -10000, 10000);
    for (std::int32_t c = 0; c < slot->CopiesInUse(); ++c) slot->copies[c].buffer->SetPan(pan);
}

void CDirectSound::SetVolume(std::int32_t id, std::int32_t volume) {
    std::lock_guard lock(mutex_);
    Slot* slot = FindLoadedSlot(id);
    if (slot == nullptr) return;
    volume = std::clamp(volume, 0, kFullVolume);
    // The same shift as in Play: 4000 reaches the device as -6000.
    for (std::int32_t c = 0; c < slot->CopiesInUse(); ++c)
        slot->copies[c].buffer->SetVolume(volume - kFullVolume);
}

// Also changes sounds already playing, in every slot, and replaces volumes set singly by Play or
// SetVolume: 80 percent gives 8000, so each loaded buffer gets -2000.
void CDirectSound::SetMasterVolume(std::int32_t percent) {
    CSound::SetMasterVolume(percent);
    std::lock_guard lock(mutex_);
    const std::int32_t deviceVolume = masterVolume_.load() - kFullVolume;
    for (std::int32_t s = 0; s < kSlotCount; ++s)
        for (Copy& copy : slots_[s].copies)
            if (copy.buffer != nullptr) copy.buffer->SetVolume(deviceVolume);
}

bool CDirectSound::IsPlaying(std::int32_t id) {
    std::lock_guard lock(mutex_);
    Slot* slot = FindLoadedSlot(id);
    if (slot == nullptr) return false;
    for (std::int32_t c = 0; c < slot->CopiesInUse(); ++c)
        if (slot->copies[c].buffer->IsPlaying()) return true;
    return false;
}

// ---------------------------------------------------------------------------
// The program's sound device.

namespace {

// Guards the pointer against replacement while the timer thread plays.
std::mutex g_deviceMutex;
CDirectSound* g_device = nullptr;

}  // namespace

CSound* GetSoundDevice() { return g_device; }

CDirectSound* CreateSoundDevice() {
    return CreateSoundDevice(platform::GetAudioBackend().OpenSoundDevice());
}

CDirectSound* CreateSoundDevice(std::shared_ptr<platform::SoundDevice> device) {
    // Must come before the lock below, because it takes the same non-recursive mutex.
    DestroySoundDevice();
    auto* sound = new CDirectSound(std::move(device));
    std::lock_guard lock(g_deviceMutex);
    return g_device = sound;
}

void DestroySoundDevice() {
    // Deleting under the lock lets an effect being started on the timer thread finish first. With
    // no device this does nothing, so it may be called repeatedly.
    std::lock_guard lock(g_deviceMutex);
    delete g_device;
    g_device = nullptr;
}

void PlayEffectOnSoundDevice(std::int32_t id) {
    // Held for the whole call, not just the null test, so the device cannot be deleted while it
    // starts the sound.
    std::lock_guard lock(g_deviceMutex);
    if (g_device != nullptr) g_device->PlayEffect(id);
}
