// The sample world's linked folders move from a test's data folder to the
// next test's when the first left them as they were made; one a test
// changed is never handed on, and the build's own files stay as they are.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/data_folder.h"

namespace {

namespace fs = std::filesystem;

ino_t FolderInode(const fs::path& folder) {
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(SampleWorldPool, AFolderLeftAsMadeServesTheNextTestAndAChangedOneNever) {
    std::string relative;
    std::string original;
    ino_t madeFolder = 0;
    {
        test::DataFolder first;
        first.CopySampleWorld();
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(first.Root() / "gfx")) {
            if (!entry.is_regular_file()) continue;
            relative = entry.path().lexically_relative(first.Root()).generic_string();
            break;
        }
        ASSERT_FALSE(relative.empty());
        original = first.Read(relative);
        ASSERT_FALSE(original.empty());
        madeFolder = FolderInode(first.Root() / "gfx");
    }
    {
        test::DataFolder second;
        second.CopySampleWorld();
        EXPECT_EQ(FolderInode(second.Root() / "gfx"), madeFolder) << "the first test's folder, moved";
        EXPECT_EQ(second.Read(relative), original);
        // A new file in place of the linked one, and a file added.
        second.Write(relative, "changed");
        second.Write("gfx/added.txt", "added");
    }
    {
        test::DataFolder third;
        third.CopySampleWorld();
        EXPECT_EQ(third.Read(relative), original) << "the build's file, never the written one";
        EXPECT_FALSE(third.Exists("gfx/added.txt"));
        std::error_code ec;
        fs::remove(third.Root() / relative, ec);
        ASSERT_FALSE(ec);
    }
    test::DataFolder fourth;
    fourth.CopySampleWorld();
    EXPECT_EQ(fourth.Read(relative), original) << "a file a test removed is there again";
    EXPECT_FALSE(fourth.Exists("gfx/added.txt"));
}

}  // namespace
