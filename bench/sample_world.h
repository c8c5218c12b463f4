// The benchmarks' sample world: the databases and the provinces' map data
// read from the world the build writes (VASTMERE_SAMPLE_WORLD) as the
// tests' sample game reads them (tests/support/sample_world_setup.h), and
// freed again.
#pragma once

#include <filesystem>

#include "platform/files.h"
#include "support/sample_world_setup.h"

inline void LoadSampleWorld() {
    platform::SetDataRoot(std::filesystem::path(VASTMERE_SAMPLE_WORLD));
    test::LoadSampleDatabases();
}

inline void UnloadSampleWorld() { test::UnloadSampleDatabases(); }
