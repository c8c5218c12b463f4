// sfx\wave\*.wav: the game's 60 sound effects, synthesised (clicks, blips,
// marches, clashes of swords, musket and cannon fire, fanfares), 16-bit
// mono at 22,050 samples per second; and the texts of the box shown when
// the machine has no sound device.
#include <cmath>
#include <string>
#include <vector>

#include "shell/sound_slots.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr int kSoundRate = 22050;

enum class SoundKind { kClick, kTone, kFanfare, kNoise, kBoom, kMarch };

SoundKind KindOf(const std::string& name) {
    if (name.rfind("if_", 0) == 0) return SoundKind::kClick;
    if (name.find("cannon") != std::string::npos || name.find("assault") != std::string::npos)
        return SoundKind::kBoom;
    if (name.find("sword") != std::string::npos || name.find("musket") != std::string::npos)
        return SoundKind::kNoise;
    if (name.find("march") != std::string::npos) return SoundKind::kMarch;
    if (name.find("victory") != std::string::npos || name.find("success") != std::string::npos ||
        name.find("event") != std::string::npos || name.find("monarch") != std::string::npos)
        return SoundKind::kFanfare;
    return SoundKind::kTone;
}

// Each slot's sound has a pitch of its own (the slot number shifts it), so
// no two effects are alike.
std::vector<std::int16_t> Synthesise(SoundKind kind, int slot, XorShiftRandom& random) {
    const double seconds = kind == SoundKind::kClick ? 0.06 : kind == SoundKind::kFanfare ? 0.6 : 0.35;
    const int count = static_cast<int>(seconds * kSoundRate);
    const double base = 220.0 + 4 * slot + random.Below(4);
    std::vector<std::int16_t> samples(count);
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        const double fade = 1.0 - static_cast<double>(i) / count;
        const double noise = (static_cast<double>(random.Below(2001)) - 1000.0) / 1000.0;
        double value = 0.0;
        switch (kind) {
            case SoundKind::kClick: value = std::sin(2 * kPi * (1500 + 60 * slot) * t) * fade * fade; break;
            case SoundKind::kTone: value = std::sin(2 * kPi * base * t) * fade; break;
            case SoundKind::kFanfare: {
                // Three rising notes of a major chord.
                const double step = t < seconds / 3 ? 1.0 : t < 2 * seconds / 3 ? 1.25 : 1.5;
                value = (std::sin(2 * kPi * base * step * t) + 0.3 * std::sin(4 * kPi * base * step * t)) * 0.7 * fade;
                break;
            }
            case SoundKind::kNoise: value = noise * fade * fade * fade; break;
            case SoundKind::kBoom: value = (0.6 * noise + std::sin(2 * kPi * 55 * t)) * 0.7 * std::exp(-8 * t); break;
            case SoundKind::kMarch: {
                // Four footfalls.
                const double beat = std::fmod(t, seconds / 4);
                value = noise * std::exp(-40 * beat);
                break;
            }
        }
        samples[i] = static_cast<std::int16_t>(std::lround(value * 0.6 * 32767));
    }
    return samples;
}

void AppendU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}
void AppendU16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

std::string WavFile(const std::vector<std::int16_t>& samples) {
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    AppendU32(out, 4 + 24 + 8 + dataSize);
    out += "WAVEfmt ";
    AppendU32(out, 16);
    AppendU16(out, 1);  // integer PCM
    AppendU16(out, 1);  // mono
    AppendU32(out, kSoundRate);
    AppendU32(out, kSoundRate * 2);
    AppendU16(out, 2);
    AppendU16(out, 16);
    out += "data";
    AppendU32(out, dataSize);
    for (std::int16_t s : samples) AppendU16(out, static_cast<std::uint16_t>(s));
    return out;
}

void WriteSounds(World& world) {
    XorShiftRandom random = world.RandomFor("sounds");
    // One file per sound slot of the game, from the game's own table.
    for (int slot = 0; slot < kSoundSlotCount; ++slot) {
        const char* file = kSoundSlotFiles[slot];
        world.WriteFile(std::string("sfx\\wave\\") + file,
                        WavFile(Synthesise(KindOf(file), slot, random)));
    }
    world.AddText("misc.csv", "ERROR_SOUND_NAME", "No sound");
    world.AddText("misc.csv", "ERROR_SOUND_DESC",
                  "No sound device could be opened. The game goes on without sound effects.");
}

}  // namespace

WORLDGEN_STEP("sounds", kRankData, WriteSounds);

}  // namespace worldgen
