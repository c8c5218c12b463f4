/*
 * Plays one movie file through a single shared record that holds the decoder, the current frame,
 * the placement and the start time. Playing fills the record and then alternates between pumping a
 * message and stepping a frame. Handling a message may stop the movie in between, so the step
 * checks the record again before it touches the decoder. The end of the stream and an outside stop
 * both drop the decoder and clear the playing flag together.
 */
#include "shell/intro_movie.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "platform/files.h"

namespace {

constexpr const char* kIntroMoviePath = "avi\\zovedav.avi";

IntroMovie g_movie;
IntroMovieScreen* g_screen = nullptr;

// Only the decoder and the flag go; the last picture, the rectangles and the screen pointer stay
// in the record.
void ReleaseStream(IntroMovie& movie) {
    movie.stream.reset();
    movie.playing = false;
}

}  // namespace

// A movie wider than the screen gets a negative left: 800 on 640 gives left -80 and right 720.
MovieRect CentreMovie(std::int32_t screenWidth, std::int32_t screenHeight, std::int32_t width,
                      std::int32_t height) {
    MovieRect rect;
    rect.left = (screenWidth - width) / 2;
    rect.top = (screenHeight - height) / 2;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return rect;
}

IntroMovie& GetIntroMovie() { return g_movie; }

void CreateIntroMovie() {
    ReleaseIntroMovie(g_movie);
    // The chosen screen is kept outside the record, so it survives this.
    g_movie = IntroMovie{};
}

void SetIntroMovieScreen(IntroMovieScreen* screen) { g_screen = screen; }

int PlayIntroMovie() {
    std::FILE* probe = platform::OpenDataFile(kIntroMoviePath, "rb");
    if (probe == nullptr) return 0;
    std::fclose(probe);

    IntroMovie& movie = g_movie;
    ReleaseIntroMovie(movie);
    movie.screen = g_screen;
    movie.onScreen = g_screen != nullptr;
    auto file = platform::ResolveDataPath(kIntroMoviePath);
    if (!file) return 0;
    movie.stream = platform::MovieDecoder::Open(*file);
    if (movie.stream == nullptr) return 0;

    const std::int32_t width = movie.stream->Width();
    const std::int32_t height = movie.stream->Height();
    movie.source = MovieRect{0, 0, width, height};
    movie.target = movie.onScreen ? CentreMovie(g_screen->Width(), g_screen->Height(), width, height)
                                  : movie.source;
    movie.picture.Reset(width, height);
    // Frame times count from here, so the time spent opening the decoder delays nothing.
    movie.started = std::chrono::steady_clock::now();

    movie.playing = true;
    while (movie.playing) {
        if (movie.screen != nullptr) movie.screen->PumpMessage();
        movie.playing = StepMovie(movie);
    }
    return 0;
}

bool IsMoviePlaying() { return g_movie.playing; }

bool StepMovie(IntroMovie& movie) {
    if (!movie.playing || movie.stream == nullptr) return false;
    double seconds = 0.0;
    if (!movie.stream->NextFrame(movie.picture, seconds)) {
        ReleaseStream(movie);
        return false;
    }
    // Frames are shown at the movie's own pace; a frame that claims to be
    // due much later is waited for at most a second.
    using Clock = std::chrono::steady_clock;
    const auto due =
        movie.started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const auto latest = Clock::now() + std::chrono::seconds(1);
    // Moving the start back by the excess keeps later frames in step. With 2 s elapsed, a frame
    // stamped 10 s moves it back 7 s and waits 1 s; one stamped 10.04 s then follows 0.04 s later.
    if (due > latest) movie.started -= due - latest;
    std::this_thread::sleep_until(std::min(due, latest));
    if (movie.onScreen && movie.screen != nullptr)
        movie.screen->ShowMovieFrame(movie.picture, movie.target.left, movie.target.top);
    return true;
}

bool StopMovie(IntroMovie& movie) {
    if (!movie.playing) return true;
    ReleaseStream(movie);
    return true;
}

void ReleaseIntroMovie(IntroMovie& movie) { ReleaseStream(movie); }
