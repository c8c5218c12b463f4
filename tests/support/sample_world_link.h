// Putting the sample world's files into a test's data folder without
// copying their bytes.
#pragma once

#include <filesystem>

namespace test {

// Every file of the folder (sub-folders included) hard-linked into the
// target, which is made as needed; a file already at a target path is
// replaced, never written through (it may itself be a link to the build's
// file). A file that cannot be linked (another file system) is copied. A
// missing folder gives nothing.
void LinkSampleWorldFolder(const std::filesystem::path& from, const std::filesystem::path& to);

// The same folder of links at a target that does not exist yet, taken by
// one rename from the program's pool when an earlier test's data folder
// gave it back unchanged (sample_world_pool.cpp); a target that exists
// is linked into as LinkSampleWorldFolder does. A DataFolder gives back
// the folders placed in it when it is removed.
void PlaceSampleWorldFolder(const std::filesystem::path& from, const std::filesystem::path& to);

// How SampleGame puts the sample world's read-only folders into a data
// folder: LinkSampleWorldFolder unless the program sets another placer. The
// pool lives with the test fixtures (a DataFolder gives its folders back),
// so the test programs' entry sets PlaceSampleWorldFolder; the benchmarks,
// which link the sample game without the fixtures, link.
using SampleWorldPlacer = void (*)(const std::filesystem::path& from, const std::filesystem::path& to);
void SetSampleWorldPlacer(SampleWorldPlacer placer);

}  // namespace test
