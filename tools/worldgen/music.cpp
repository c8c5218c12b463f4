// music\*.mp3 and the playlists music\*.txt: a few short synthesised tunes,
// encoded with LAME, and the playlists the music player chooses from by
// the century of the game date (music\default.txt outside a game).
#include <lame/lame.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "media_encoders.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// Synthesises four short tunes as 16-bit mono samples, encodes each to MP3 in memory and writes it
// along with the playlists that name it. A tune is a row of scale steps, which become semitones,
// then frequencies, then samples at this rate; the encoder is given the same rate, so pitch and
// tempo hold. One random stream serves the tunes in table order, so reordering or inserting a tune
// can change the key of those after it.
constexpr int kRate = 22050;

struct Tune {
    const char* name;
    int beatsPerMinute;
    // Scale steps of a tune's bars (0 the tonic), repeated.
    int steps[8];
};

constexpr Tune kTunes[] = {
    {"sorvel_dawn", 84, {0, 2, 4, 7, 4, 2, 0, -3}},
    {"harbour_song", 100, {0, 4, 2, 5, 4, 7, 5, 2}},
    {"march_of_crowns", 120, {0, 0, 4, 4, 7, 7, 4, 0}},
    {"quiet_fields", 72, {4, 2, 0, 2, 4, 4, 4, -1}},
};

// Semitones of the major scale for a scale step (negative steps go down).
int Semitones(int step) {
    static constexpr int kScale[] = {0, 2, 4, 5, 7, 9, 11};
    // Division truncates towards zero, so negative steps are rounded down by hand to keep the
    // index below within 0 to 6. Step -3 gives octave -1 and within 4, hence -12 + 7 = -5
    // semitones.
    int octave = step >= 0 ? step / 7 : -((6 - step) / 7);
    int within = step - octave * 7;
    return octave * 12 + kScale[within];
}

std::vector<std::int16_t> Play(const Tune& tune, XorShiftRandom& random) {
    const double beat = 60.0 / tune.beatsPerMinute;
    const double tonic = 196.0 * std::pow(2.0, random.Below(5) / 12.0);
    const int notes = 24;  // three times through, about 12 to 20 seconds
    std::vector<std::int16_t> samples;
    for (int n = 0; n < notes; ++n) {
        const double frequency = tonic * std::pow(2.0, Semitones(tune.steps[n % 8]) / 12.0);
        const int length = static_cast<int>(beat * kRate);
        for (int i = 0; i < length; ++i) {
            const double t = static_cast<double>(i) / kRate;
            // The 25 ms rise keeps a note from starting with a click; the decay then fades it.
            const double envelope = std::min(1.0, t * 40) * std::exp(-2.5 * t);
            const double melody = std::sin(2 * kPi * frequency * t) + 0.25 * std::sin(4 * kPi * frequency * t);
            // The drone runs on time since the tune began, not since the note, so its phase
            // carries on across notes.
            const double drone = 0.3 * std::sin(2 * kPi * tonic / 2 * (n * beat + t));
            // The sum stays within 1.25 + 0.3 = 1.55, and times 0.35 that is about 0.54 of full
            // scale, so the cast cannot overflow.
            samples.push_back(static_cast<std::int16_t>(std::lround((melody * envelope + drone) * 0.35 * 32767)));
        }
    }
    return samples;
}

void WriteMusic(World& world) {
    XorShiftRandom random = world.RandomFor("music");
    std::string all;
    for (const Tune& tune : kTunes) {
        std::string mp3 = EncodeMp3(Play(tune, random), kRate);
        // An empty result means the encoder failed; the step stops here, before any playlist is
        // written.
        if (mp3.empty()) return world.Fail(std::string("cannot encode the music track ") + tune.name);
        world.WriteFile(std::string("music\\") + tune.name + ".mp3", mp3);
        all += std::string(tune.name) + "\r\n";
    }
    world.WriteFile("music\\default.txt", all);
    // Each century plays three of the four tunes.
    for (int century = 14; century <= 18; ++century) {
        std::string list;
        // Century 14 starts at index 14 % 4 = 2 and takes tunes 2, 3 and 0.
        for (int i = 0; i < 3; ++i) list += std::string(kTunes[(century + i) % 4].name) + "\r\n";
        world.WriteFile("music\\" + std::to_string(century) + ".txt", list);
    }
}

}  // namespace

std::string EncodeMp3(const std::vector<std::int16_t>& samples, int samplesPerSecond) {
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
    if (!lame) return {};
    lame_set_in_samplerate(lame.get(), samplesPerSecond);
    lame_set_out_samplerate(lame.get(), samplesPerSecond);
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_brate(lame.get(), 48);
    lame_set_quality(lame.get(), 5);
    // With the tag on, LAME would put a placeholder frame first that the caller has to fill in
    // afterwards.
    lame_set_bWriteVbrTag(lame.get(), 0);
    id3tag_init(lame.get());
    lame_set_write_id3tag_automatic(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0) return {};

    // LAME's worst case: 1.25 bytes a sample plus 7200, which also leaves room for the flush.
    std::vector<unsigned char> buffer(samples.size() * 5 / 4 + 7200);
    std::vector<std::int16_t> input(samples);
    int written = lame_encode_buffer(lame.get(), input.data(), input.data(),
                                     static_cast<int>(input.size()), buffer.data(),
                                     static_cast<int>(buffer.size()));
    if (written < 0) return {};
    // Copied out now because the flush reuses the buffer.
    std::string out(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(written));
    written = lame_encode_flush(lame.get(), buffer.data(), static_cast<int>(buffer.size()));
    if (written < 0) return {};
    out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(written));
    return out;
}

WORLDGEN_STEP("music", kRankData, WriteMusic);

}  // namespace worldgen
