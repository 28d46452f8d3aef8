// Whole-file operations on a real temporary folder.
#include "common/files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "fakes/temp_folder.h"

namespace {

class FilesTest : public ::testing::Test {
protected:
    TempFolder dir;
};

TEST_F(FilesTest, WriteReadAppendKeepBytes) {
    const std::string path = dir / "a.cfg";
    // The length 7 is given so the string keeps the zero byte and everything after it.
    const std::string bytes("x\r\n\0y\xFF\n", 7);
    ASSERT_TRUE(files::Write(path, bytes));
    EXPECT_EQ(files::Read(path), bytes);
    ASSERT_TRUE(files::Write(path, "new"));
    EXPECT_EQ(files::Read(path), "new");
    ASSERT_TRUE(files::Append(path, "er"));
    EXPECT_EQ(files::Read(path), "newer");
    // Append creates a file that does not exist yet.
    ASSERT_TRUE(files::Append(dir / "fresh.log", "line\r\n"));
    EXPECT_EQ(files::Read(dir / "fresh.log"), "line\r\n");
}

TEST_F(FilesTest, MissingFileAndFolders) {
    // Read returns an optional; a missing file gives no value rather than an empty string.
    EXPECT_FALSE(files::Read(dir / "none"));
    EXPECT_FALSE(files::IsFile(dir / "none"));
    ASSERT_TRUE(files::MakeFolder(dir / "QB_BACKUPS"));
    // Making a folder that already exists still succeeds.
    EXPECT_TRUE(files::MakeFolder(dir / "QB_BACKUPS"));  // already there
    EXPECT_TRUE(files::IsFolder(dir / "QB_BACKUPS"));
    // A folder named like a file is not a file and cannot be read or written as one.
    EXPECT_FALSE(files::IsFile(dir / "QB_BACKUPS"));
    EXPECT_FALSE(files::Read(dir / "QB_BACKUPS"));
    EXPECT_FALSE(files::Write(dir / "QB_BACKUPS", "x"));
    // Write does not create missing parent folders.
    EXPECT_FALSE(files::Write(dir / "no/such/folder.txt", "x"));
}

TEST_F(FilesTest, CopyRemoveRename) {
    ASSERT_TRUE(files::Write(dir / "a", "A"));
    ASSERT_TRUE(files::Write(dir / "b", "B"));
    // Copy overwrites the destination.
    EXPECT_TRUE(files::Copy(dir / "a", dir / "b"));  // replaces
    EXPECT_EQ(files::Read(dir / "b"), "A");
    EXPECT_FALSE(files::Copy(dir / "none", dir / "c"));
    // A failed copy leaves no destination file.
    EXPECT_FALSE(files::IsFile(dir / "c"));

    ASSERT_TRUE(files::Write(dir / "b", "B"));
    // Unlike Replace below, Rename refuses an existing target, and both files stay as they were.
    EXPECT_FALSE(files::Rename(dir / "a", dir / "b"));  // target exists, as MoveFileA
    EXPECT_EQ(files::Read(dir / "a"), "A");
    EXPECT_EQ(files::Read(dir / "b"), "B");
    EXPECT_TRUE(files::Rename(dir / "a", dir / "c"));
    EXPECT_FALSE(files::IsFile(dir / "a"));
    EXPECT_EQ(files::Read(dir / "c"), "A");
    EXPECT_FALSE(files::Rename(dir / "none", dir / "d"));

    EXPECT_TRUE(files::Remove(dir / "c"));
    // A second Remove of the same file fails because it is gone.
    EXPECT_FALSE(files::Remove(dir / "c"));
}

TEST_F(FilesTest, SizeAndReplace) {
    ASSERT_TRUE(files::Write(dir / "a", "12345"));
    EXPECT_EQ(files::Size(dir / "a"), 5u);
    EXPECT_FALSE(files::Size(dir / "none"));
    ASSERT_TRUE(files::MakeFolder(dir / "sub"));
    // A folder has no size, as a missing file has none.
    EXPECT_FALSE(files::Size(dir / "sub"));

    ASSERT_TRUE(files::Write(dir / "b", "old"));
    // Replace moves the source over the target, so the source name is gone afterwards.
    EXPECT_TRUE(files::Replace(dir / "a", dir / "b"));  // over an existing file
    EXPECT_FALSE(files::IsFile(dir / "a"));
    EXPECT_EQ(files::Read(dir / "b"), "12345");
    EXPECT_TRUE(files::Replace(dir / "b", dir / "c"));  // or to a new name
    EXPECT_EQ(files::Read(dir / "c"), "12345");
    // A failed Replace leaves the source untouched.
    EXPECT_FALSE(files::Replace(dir / "c", dir / "sub"));  // never over a folder
    EXPECT_EQ(files::Read(dir / "c"), "12345");
    EXPECT_FALSE(files::Replace(dir / "none", dir / "d"));
}

TEST_F(FilesTest, ReplaceDurablyLeavesTheOldOrTheNewFile) {
    ASSERT_TRUE(files::MakeFolder(dir / "sub"));
    ASSERT_TRUE(files::Write(dir / "kept", "old"));
    struct Case {
        const char* name;
        std::string path;
        bool written;
        std::optional<std::string> after;
    };
    // Each case gives the target, whether the write should succeed, and its contents afterwards;
    // the missing-folder case fails because even the temporary file cannot be created there.
    const Case cases[] = {
        {"over an existing file", dir / "kept", true, "new"},
        {"a new file", dir / "fresh", true, "new"},
        {"never over a folder", dir / "sub", false, std::nullopt},
        {"into a missing folder", dir / "none/file", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument is the temporary path beside the target, here the target's name plus
        // ".new".
        EXPECT_EQ(files::ReplaceDurably(c.path, c.path + ".new", "new"), c.written);
        EXPECT_EQ(files::Read(c.path), c.after);
        // The temporary file must be gone after a success and after a failure alike.
        EXPECT_FALSE(files::IsFile(c.path + ".new"));  // no temporary file left behind
    }
    // A failed replace over a folder leaves the folder standing.
    EXPECT_TRUE(files::IsFolder(dir / "sub"));
}

TEST_F(FilesTest, ReaderAndWriterWorkInPieces) {
    files::Writer writer;
    ASSERT_TRUE(writer.CreateNew(dir / "part"));
    EXPECT_TRUE(writer.Write("ab"));
    EXPECT_TRUE(writer.Write(std::string("\0c\r\n", 4)));
    // An empty write succeeds and adds nothing.
    EXPECT_TRUE(writer.Write(""));
    writer.Close();
    // After Close, writes fail instead of reopening the file.
    EXPECT_FALSE(writer.Write("x"));
    EXPECT_FALSE(writer.CreateNew(dir / "part"));  // never takes over an existing file
    EXPECT_EQ(files::Read(dir / "part"), std::string("ab\0c\r\n", 6));
    EXPECT_FALSE(writer.CreateNew(dir / "no/such/folder"));

    files::Reader reader;
    ASSERT_TRUE(reader.Open(dir / "part"));
    // Next(n) gives at most n bytes: the 6-byte file in pieces of 4 gives 4 bytes, then 2, then ""
    // at the end of the file.
    EXPECT_EQ(reader.Next(4), std::string("ab\0c", 4));
    EXPECT_EQ(reader.Next(4), "\r\n");
    EXPECT_EQ(reader.Next(4), "");  // the end
    // The move hands the open file to the new reader, and the old one is left closed.
    files::Reader moved = std::move(reader);
    EXPECT_TRUE(moved.IsOpen());
    EXPECT_FALSE(reader.IsOpen());  // NOLINT(bugprone-use-after-move): left closed
    // A closed reader gives no value, which differs from the "" it gives at the end of an open
    // file.
    EXPECT_FALSE(reader.Next(4));
    // Opening a missing file fails.
    EXPECT_FALSE(files::Reader().Open(dir / "none"));
}

}  // namespace
