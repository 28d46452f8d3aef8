// The accounts file: names of any bytes written and read back, and damaged files refused with a
// clear message, left in place, by the core and by the program itself.
#include "voxserver/accounts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/files.h"
#include "fakes/temp_folder.h"
#include "fakes/test_paths.h"

namespace {

using namespace voxserver;

// The tests need only a string the loader accepts as an Argon2id hash; it is stored and compared
// as text, never verified against a password.
const std::string kHash =
    "$argon2id$v=19$m=8,t=1,p=1$c2FsdHNhbHRzYWx0c2FsdA$eKsKrEnfoVafmgaS4+GnKW+4PXc3jFgUu5JlR4LYDdM";

class AccountsTest : public ::testing::Test {
  protected:
    TempFolder folder_;
};

TEST_F(AccountsTest, NamesOfAnyBytesComeBackAsTheyWere) {
    // Names that exercise the escaping: a space, '%', an embedded NUL (hence the explicit length
    // 6), CR, LF and tab, bytes from 0x7F up, and "%41", which must stay those three bytes rather
    // than read back as 'A'.
    const std::string names[] = {
        "ann",           "two words",      "100%", std::string("nul\0in", 6),
        "cr\r\nlf\ttab", "Zo\xEB\x7F\xFF", "%41"};
    Accounts accounts;
    for (const std::string& name : names)
        accounts.Add(name, kHash);
    const std::string path = folder_ / "accounts.txt";
    ASSERT_TRUE(accounts.Save(path));
    // A successful Save leaves the accounts marked unchanged.
    EXPECT_FALSE(accounts.changed());
    std::string error;
    std::optional<Accounts> loaded = Accounts::Load(path, error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->size(), std::size(names));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_NE(loaded->Find(name), nullptr);
        EXPECT_EQ(loaded->Find(name)->hash, kHash);
    }
    // The reloaded set must give the same bytes again, so a load followed by a save reproduces the
    // file exactly.
    EXPECT_EQ(loaded->Text(), accounts.Text());
}

TEST_F(AccountsTest, FileTextByteForByte) {
    Accounts accounts;
    accounts.Add("b b", kHash);
    accounts.Add("a%", kHash);
    // Lines come out sorted by name ("a%" before "b b") whatever the order of Add, each ended by
    // CRLF.
    EXPECT_EQ(accounts.Text(),
              "voxserver accounts 1\r\n"  // header
              "a%25 " +
                  kHash +
                  "\r\n"  // names in order, "%" escaped
                  "b%20b " +
                  kHash + "\r\n");  // space escaped
}

TEST_F(AccountsTest, MissingFileIsAnEmptyStart) {
    std::string error;
    // A first run has no file yet: a missing file loads as an empty set, not as damage.
    const std::optional<Accounts> loaded = Accounts::Load(folder_ / "none.txt", error);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size(), 0u);
}

struct Damage {
    const char* name;
    std::string text;
    const char* why;
};

// Each case pairs a file text with the exact reason Load must give; an empty file counts as an
// incomplete last line, and a lone LF does not end a line.
const Damage kDamaged[] = {
    {"empty file", "", "its last line is incomplete"},
    {"other header", "accounts\r\n", "its first line is not \"voxserver accounts 1\""},
    {"cut in the last line", "voxserver accounts 1\r\nann $argon2id$v=19",
     "its last line is incomplete"},
    {"line ends in LF only", "voxserver accounts 1\r\nann " + kHash + "\n",
     "its last line is incomplete"},
    {"no hash", "voxserver accounts 1\r\nann\r\n", "line 2 is not a name and an Argon2id hash"},
    {"not an Argon2id hash", "voxserver accounts 1\r\nann $2y$10$abcdefghijk\r\n",
     "line 2 is not a name and an Argon2id hash"},
    {"clear password", "voxserver accounts 1\r\nann secret\r\n",
     "line 2 is not a name and an Argon2id hash"},
    {"bad escape", "voxserver accounts 1\r\nann%2 " + kHash + "\r\n",
     "line 2 is not a name and an Argon2id hash"},
    {"escape of a plain byte", "voxserver accounts 1\r\n%41 " + kHash + "\r\n",
     "line 2 is not a name and an Argon2id hash"},
    {"empty name", "voxserver accounts 1\r\n " + kHash + "\r\n",
     "line 2 is not a name and an Argon2id hash"},
    {"name twice",
     "voxserver accounts 1\r\nann " + kHash + "\r\nbob " + kHash + "\r\nann " + kHash + "\r\n",
     "line 4 repeats a name"},
};

// One path is reused: each case overwrites the previous damage before loading.
TEST_F(AccountsTest, DamagedFileIsRefusedAndLeftInPlace) {
    for (const Damage& d : kDamaged) {
        SCOPED_TRACE(d.name);
        const std::string path = folder_ / "accounts.txt";
        ASSERT_TRUE(files::Write(path, d.text));
        std::string error;
        EXPECT_FALSE(Accounts::Load(path, error));
        EXPECT_EQ(error,
                  std::string("the accounts file is damaged and was left as it is: ") + d.why);
        // A refused file must not be rewritten or removed: its bytes stay exactly as the test
        // wrote them.
        EXPECT_EQ(files::Read(path), d.text);
    }
}

// The program stops before it serves anything, says why, and keeps the file as it found it.
TEST_F(AccountsTest, ProgramRefusesADamagedFile) {
    const std::string path = folder_ / "accounts.txt";
    const std::string damaged = "voxserver accounts 1\r\nann secret\r\n";
    ASSERT_TRUE(files::Write(path, damaged));
    const std::string errors = folder_ / "errors.txt";
    const std::string command =
        BesideProgram(VOXSERVER_PROGRAM) + " --port 0 --accounts " + path + " >/dev/null 2>" + errors;
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    // Exit status 1 and a single stderr line made of the program name, the path and the same
    // reason Load gives.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(files::Read(errors),
              "voxserver: " + path +
                  ": the accounts file is damaged and was left as it is: line 2 is not a name "
                  "and an Argon2id hash\n");
    EXPECT_EQ(files::Read(path), damaged);
}

}  // namespace
