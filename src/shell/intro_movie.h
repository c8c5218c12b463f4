// The intro movie avi\zovedav.avi, played before the front end opens. It
// runs with its own small message pump until it ends or the player clicks
// or presses Escape (the window procedure then calls StopMovie); the main
// loop also steps a playing movie once per pass. A missing movie, or one
// that cannot be decoded, plays nothing and the game goes on at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/movie.h"

// Where the movie is shown: the screen of the video device.
class IntroMovieScreen {
public:
    virtual ~IntroMovieScreen() = default;
    virtual std::int32_t Width() const = 0;
    virtual std::int32_t Height() const = 0;
    // Copies the frame to (left, top) of the screen, clipped to it, and
    // presents the screen. The rest of the screen keeps its picture.
    virtual void ShowMovieFrame(const platform::MovieFrame& frame, std::int32_t left,
                                std::int32_t top) = 0;
    // Handles at most one pending window message.
    virtual void PumpMessage() = 0;
};

// The target rectangle of a movie centred on a screen (the movie larger
// than the screen is centred too, its edges cut).
struct MovieRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};
MovieRect CentreMovie(std::int32_t screenWidth, std::int32_t screenHeight, std::int32_t width,
                      std::int32_t height);

struct IntroMovie {
    bool playing = false;
    std::unique_ptr<platform::MovieDecoder> stream;
    MovieRect source;
    MovieRect target;
    // The decoded picture: shown on the screen, or kept off screen when
    // there is none.
    platform::MovieFrame picture;
    IntroMovieScreen* screen = nullptr;
    bool onScreen = false;
    std::chrono::steady_clock::time_point started;
};

// The program's movie record: made at start-up, released at shutdown.
IntroMovie& GetIntroMovie();
// Clears the record: not playing, no stream, no picture, not on screen.
void CreateIntroMovie();
// The screen the movie plays on; null plays it off screen. Not owned.
void SetIntroMovieScreen(IntroMovieScreen* screen);

// Plays avi\zovedav.avi and returns when it has ended or was stopped;
// returns at once when the file is missing or cannot be decoded. Gives 0.
int PlayIntroMovie();
bool IsMoviePlaying();
// Shows the next frame when it is due (waiting for it); false when the
// movie is over (the stream is then released).
bool StepMovie(IntroMovie& movie);
// Stops and releases a playing movie; true when it was not playing.
bool StopMovie(IntroMovie& movie);
void ReleaseIntroMovie(IntroMovie& movie);
