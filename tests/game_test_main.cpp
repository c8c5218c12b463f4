// The entry of the game's test programs: as at the program's start-up, the
// engine's questions to the game are answered by the game's objects before
// any test runs (engine tests start from the defaults instead).
#include <gtest/gtest.h>

#include "shell/route_setup.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ConnectGameServices();
    return RUN_ALL_TESTS();
}
