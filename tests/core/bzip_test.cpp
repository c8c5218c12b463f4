/*
 * Packs save files into bzip2 copies and unpacks them again inside a temporary data folder,
 * comparing whole files byte by byte. A name without extension stands for a pair, the .kvs save
 * and its .bz2 copy. Packing depends on the ages of the two files, so some tests set those by
 * hand. After each failed unpacking the tests check that the earlier save is unchanged, since
 * output must replace it only once the whole stream has proved good.
 */
#include "core/bzip.h"

#include <gtest/gtest.h>

#include <bzlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/random.h"
#include "support/data_folder.h"

namespace {

using BzipTest = test::DataFolderTest;
namespace fs = std::filesystem;

// The fixed seed gives the same text for the same size on each call, so compressed results can be
// compared. The final cut hits the exact size, even in the middle of a line.
std::string SaveText(std::size_t size) {
    XorShiftRandom random(99);
    std::string text;
    while (text.size() < size)
        text += "province = { id = " + std::to_string(random.Below(2020)) + " owner = SWE }\n";
    text.resize(size);
    return text;
}

// Sets a file's modification time relative to now.
void Age(const fs::path& path, int seconds) {
    // Setting the time directly makes the order of ages certain without waiting for the clock to
    // advance.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
}

TEST_F(BzipTest, CompressedSavesDecompressToTheSameBytes) {
    CBzip bzip;
    // Loading again when already loaded has to succeed as well.
    EXPECT_TRUE(bzip.Load());
    EXPECT_TRUE(bzip.Load());
    EXPECT_EQ(bzip.GetLevel(), 9);

    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4096},
                             std::size_t{300000}}) {
        std::string text = SaveText(size);
        // The explicit length of 10 keeps the leading zero byte, at which a plain C string would
        // end. It also means that size 0 tests a file of 10 bytes, not an empty one.
        text += std::string("\0\xFF\xA4 binary", 10);
        data.Write("saves/game.kvs", text);
        ASSERT_TRUE(bzip.Compress("saves\\game")) << size;
        ASSERT_TRUE(data.Exists("saves/game.bz2"));
        // With the save gone, the text read back can come only from the compressed copy.
        fs::remove(data.Root() / "saves/game.kvs");
        ASSERT_TRUE(bzip.Decompress("saves\\game")) << size;
        EXPECT_EQ(data.Read("saves/game.kvs"), text);
        EXPECT_FALSE(data.Exists("saves/game.bz2"));
        EXPECT_FALSE(data.Exists("saves/game.kvs.part"));
    }
}

TEST_F(BzipTest, CompressWorksOnlyWhenTheCopyIsOlder) {
    CBzip bzip;
    // bzip2 levels run from 1 to 9, so 12 has to leave the level at 9.
    bzip.SetLevel(12);
    EXPECT_EQ(bzip.GetLevel(), 9);
    data.Write("g.kvs", SaveText(5000));
    // Larger ages are older files. The save stays at 100 seconds: a copy aged 50 is newer and is
    // left alone, one aged 200 is older and is replaced.
    Age(data.Root() / "g.kvs", 100);
    ASSERT_TRUE(bzip.Compress("g"));
    const std::string first = data.Read("g.bz2");

    // Not older: nothing is done, even to a file that is no bzip2 stream.
    data.Write("g.bz2", "stale");
    Age(data.Root() / "g.bz2", 50);
    EXPECT_TRUE(IsFileNotOlder("g.bz2", "g.kvs"));
    EXPECT_TRUE(bzip.Compress("g"));
    EXPECT_EQ(data.Read("g.bz2"), "stale");

    // The save was written again: the copy is made anew.
    Age(data.Root() / "g.bz2", 200);
    EXPECT_FALSE(IsFileNotOlder("g.bz2", "g.kvs"));
    EXPECT_TRUE(bzip.Compress("g"));
    // The same text at the same level packs to the same bytes, so equality shows that the copy was
    // really made again.
    EXPECT_EQ(data.Read("g.bz2"), first);

    EXPECT_FALSE(IsFileNotOlder("g.bz2", "none.kvs"));
    EXPECT_FALSE(IsFileNotOlder("none.bz2", "g.kvs"));
}

TEST_F(BzipTest, FailuresKeepEveryFileAndAnswerFalse) {
    CBzip bzip;
    // No save to compress: an existing copy is kept.
    data.Write("lost.bz2", "old copy");
    Age(data.Root() / "lost.bz2", 100);
    EXPECT_FALSE(bzip.Compress("lost"));
    EXPECT_EQ(data.Read("lost.bz2"), "old copy");

    // A damaged, a cut and a garbage-followed stream leave the old save and
    // the compressed file as they were.
    data.Write("s.kvs", SaveText(200000));
    ASSERT_TRUE(bzip.Compress("s"));
    const std::string good = data.Read("s.bz2");
    std::string damaged = good;
    // Changes bits in the middle of the stream, where the start still looks valid and the fault
    // shows only during unpacking.
    damaged[damaged.size() / 2] ^= 0x55;
    const std::string cases[] = {damaged, good.substr(0, good.size() / 2), good + "trailing",
                                 "", "BZh9 not a stream"};
    for (const std::string& bad : cases) {
        // Both files are written anew for each case, so a loss in one case cannot hide in the
        // next.
        data.Write("s.kvs", "the old save");
        data.Write("s.bz2", bad);
        EXPECT_FALSE(bzip.Decompress("s")) << bad.size();
        EXPECT_EQ(data.Read("s.kvs"), "the old save");
        EXPECT_EQ(data.Read("s.bz2"), bad);
        EXPECT_FALSE(data.Exists("s.kvs.part"));
    }

    EXPECT_FALSE(bzip.Decompress("nothing"));
    EXPECT_FALSE(bzip.Compress(std::string(300, 'n').c_str())) << "the name does not fit";
    EXPECT_FALSE(bzip.Decompress(nullptr));
}

TEST_F(BzipTest, JoinedStreamsDecompressWhole) {
    CBzip bzip;
    data.Write("a.kvs", "first part\n");
    ASSERT_TRUE(bzip.Compress("a"));
    data.Write("b.kvs", "second part\n");
    ASSERT_TRUE(bzip.Compress("b"));
    data.Write("j.bz2", data.Read("a.bz2") + data.Read("b.bz2"));
    ASSERT_TRUE(bzip.Decompress("j"));
    EXPECT_EQ(data.Read("j.kvs"), "first part\nsecond part\n");

    // Streams of other block sizes, joined where a read of the file ends
    // mid-stream, one after another through the same decompressor; a
    // damaged stream among them fails the whole.
    const std::string big = SaveText(250000);
    data.Write("c.kvs", big);
    // Streams c and a now have different block sizes, 100k at level 1 and 900k at level 9. The
    // 250000 bytes of c also need several blocks.
    bzip.SetLevel(1);
    ASSERT_TRUE(bzip.Compress("c"));
    const std::string joined = data.Read("c.bz2") + data.Read("a.bz2") + data.Read("c.bz2");
    // Repeats with one object, so anything left over from an earlier run would show.
    for (int round = 0; round < 3; ++round) {
        data.Write("k.bz2", joined);
        ASSERT_TRUE(bzip.Decompress("k")) << round;
        EXPECT_TRUE(data.Read("k.kvs") == big + "first part\n" + big) << round;
    }
    std::string damaged = joined;
    // Forty bytes from the end lies within the last stream. The first two unpack correctly before
    // the fault appears, yet none of their output may reach the save.
    damaged[joined.size() - 40] ^= 0x5a;
    data.Write("k.bz2", damaged);
    EXPECT_FALSE(bzip.Decompress("k"));
    EXPECT_TRUE(data.Read("k.kvs") == big + "first part\n" + big) << "the last good copy stays";
}

TEST_F(BzipTest, ADecompressionBombStopsAtTheBudgetAndKeepsBothFiles) {
    CBzip bzip;
    // 4 << 20 is 4194304 bytes. A budget one byte smaller refuses them, and a budget of that very
    // number accepts them.
    const std::string zeros(std::size_t{4} << 20, '\0');
    data.Write("bomb.kvs", zeros);
    ASSERT_TRUE(bzip.Compress("bomb"));
    const std::string bomb = data.Read("bomb.bz2");
    ASSERT_LT(bomb.size(), 4096u) << "four megabytes of zeros pack into very little";

    data.Write("bomb.kvs", "the old save");
    bzip.SetOutputBudget(zeros.size() - 1);
    EXPECT_FALSE(bzip.Decompress("bomb"));
    EXPECT_EQ(data.Read("bomb.kvs"), "the old save");
    EXPECT_EQ(data.Read("bomb.bz2"), bomb);
    EXPECT_FALSE(data.Exists("bomb.kvs.part"));

    bzip.SetOutputBudget(zeros.size());
    EXPECT_TRUE(bzip.Decompress("bomb")) << "a save of exactly the budget is taken";
    EXPECT_EQ(fs::file_size(data.Root() / "bomb.kvs"), zeros.size());
}

}  // namespace
