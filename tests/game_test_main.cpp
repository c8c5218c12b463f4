// The entry of the game's test programs: as at the program's start-up, the
// engine's questions to the game are answered by the game's objects before
// any test runs (engine tests start from the defaults instead). The data
// files that test after test reads unchanged (the sample world's) are
// parsed once and copied (keep_parsed_hat_files: another text is parsed),
// and the pictures decoded once and copied (keep_decoded_pictures); the
// sample world's read-only folders an earlier test gave back unchanged are
// handed to the next one (PlaceSampleWorldFolder).
#include <gtest/gtest.h>

#include "core/hat_reader.h"
#include "shell/kept_pictures.h"
#include "shell/route_setup.h"
#include "support/sample_world_link.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ConnectGameServices();
    keep_parsed_hat_files(true);
    keep_decoded_pictures(true);
    test::SetSampleWorldPlacer(&test::PlaceSampleWorldFolder);
    return RUN_ALL_TESTS();
}
