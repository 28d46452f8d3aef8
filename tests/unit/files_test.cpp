// Whole-file operations on a real temporary folder.
#include "common/files.h"

#include <gtest/gtest.h>

#include "fakes/temp_folder.h"

namespace {

class FilesTest : public ::testing::Test {
protected:
    TempFolder dir;
};

TEST_F(FilesTest, WriteReadAppendKeepBytes) {
    const std::string path = dir / "a.cfg";
    const std::string bytes("x\r\n\0y\xFF\n", 7);
    ASSERT_TRUE(files::Write(path, bytes));
    EXPECT_EQ(files::Read(path), bytes);
    ASSERT_TRUE(files::Write(path, "new"));
    EXPECT_EQ(files::Read(path), "new");
    ASSERT_TRUE(files::Append(path, "er"));
    EXPECT_EQ(files::Read(path), "newer");
    ASSERT_TRUE(files::Append(dir / "fresh.log", "line\r\n"));
    EXPECT_EQ(files::Read(dir / "fresh.log"), "line\r\n");
}

TEST_F(FilesTest, MissingFileAndFolders) {
    EXPECT_FALSE(files::Read(dir / "none"));
    EXPECT_FALSE(files::IsFile(dir / "none"));
    ASSERT_TRUE(files::MakeFolder(dir / "QB_BACKUPS"));
    EXPECT_TRUE(files::MakeFolder(dir / "QB_BACKUPS"));  // already there
    EXPECT_TRUE(files::IsFolder(dir / "QB_BACKUPS"));
    // A folder named like a file is not a file and cannot be read or written as one.
    EXPECT_FALSE(files::IsFile(dir / "QB_BACKUPS"));
    EXPECT_FALSE(files::Read(dir / "QB_BACKUPS"));
    EXPECT_FALSE(files::Write(dir / "QB_BACKUPS", "x"));
    EXPECT_FALSE(files::Write(dir / "no/such/folder.txt", "x"));
}

TEST_F(FilesTest, CopyRemoveRename) {
    ASSERT_TRUE(files::Write(dir / "a", "A"));
    ASSERT_TRUE(files::Write(dir / "b", "B"));
    EXPECT_TRUE(files::Copy(dir / "a", dir / "b"));  // replaces
    EXPECT_EQ(files::Read(dir / "b"), "A");
    EXPECT_FALSE(files::Copy(dir / "none", dir / "c"));
    EXPECT_FALSE(files::IsFile(dir / "c"));

    ASSERT_TRUE(files::Write(dir / "b", "B"));
    EXPECT_FALSE(files::Rename(dir / "a", dir / "b"));  // target exists, as MoveFileA
    EXPECT_EQ(files::Read(dir / "a"), "A");
    EXPECT_EQ(files::Read(dir / "b"), "B");
    EXPECT_TRUE(files::Rename(dir / "a", dir / "c"));
    EXPECT_FALSE(files::IsFile(dir / "a"));
    EXPECT_EQ(files::Read(dir / "c"), "A");
    EXPECT_FALSE(files::Rename(dir / "none", dir / "d"));

    EXPECT_TRUE(files::Remove(dir / "c"));
    EXPECT_FALSE(files::Remove(dir / "c"));
}

}  // namespace
