// The updater's configuration files: first start, loading per mode, saving at exit, and the
// account password stored protected (and read from an older version's clear text).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "common/files.h"
#include "common/line_split.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_secret_protector.h"
#include "fakes/fake_updater_view.h"
#include "fakes/temp_folder.h"
#include "ipkeep/config_files.h"
#include "common/secret_protector.h"
#include "ipkeep/updater.h"

namespace {

// The DNS mode loads and saves its account in D1 and the NOIP mode in D2. P holds the mode word on
// its first line and the WAN address on its second.
constexpr const char* kD1 = "IP_KEEP_D1.cfg";
constexpr const char* kD2 = "IP_KEEP_D2.cfg";
constexpr const char* kPrefs = "IP_KEEP_P.cfg";

// The folder, clock, protector and view outlive each updater, so a test can restart the program
// and check what the previous instance wrote.
class IpKeepConfigTest : public ::testing::Test {
  protected:
    // A fresh updater over the folder, as a new start of the program would make.
    Updater& Restart() {
        // The old updater is destroyed and the view cleared before the new one is built, so every
        // message and box checked afterwards comes from this start's LoadConfiguration.
        updater.reset();
        view.Reset();
        updater = std::make_unique<Updater>(folder.path(), view, clock, protector);
        updater->LoadConfiguration();
        return *updater;
    }

    void WriteFile(const std::string& name, const std::string& data) {
        ASSERT_TRUE(files::Write(folder / name, data));
    }

    std::string ReadFile(const std::string& name) {
        // Returns "<missing>" for an absent file, so the comparison fails with a readable value
        // instead of crashing on an empty optional.
        return files::Read(folder / name).value_or("<missing>");
    }

    // Fills the four account boxes in the order their lines appear in the account file.
    void TypeAccount(const AccountFields& account) {
        updater->SetBox(UpdaterBox::kHostName, account.host_name);
        updater->SetBox(UpdaterBox::kUserName, account.user_name);
        updater->SetBox(UpdaterBox::kPassword, account.password);
        updater->SetBox(UpdaterBox::kProvider, account.provider);
    }

    TempFolder folder;
    FakeClock clock;
    FakeSecretProtector protector;
    FakeUpdaterView view;
    std::unique_ptr<Updater> updater;
};

// In an empty folder, the first start writes default preferences, ticks the DNS mode, fills the
// WAN box and reports D1 as missing. It does not create the account file.
TEST_F(IpKeepConfigTest, FirstStartInAnEmptyFolder) {
    Restart();
    EXPECT_EQ(ReadFile(kPrefs), "DNS\r\n127.0.0.1\r\n");
    EXPECT_EQ(view.tick, ProviderTick::kDynDns);
    EXPECT_EQ(view.wan_box, "127.0.0.1");
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0],
              "IP_KEEP_D1.CFG File Missing\r\nEnter Data then close IPKEEP\r\nand run again");
    EXPECT_FALSE(files::IsFile(folder / kD1));  // only the save at exit creates it

    TypeAccount({"myhost", "me", "pw", "members.example.org"});
    updater->SaveConfiguration();
    const std::string d1 = ReadFile(kD1);
    EXPECT_EQ(LineAt(d1, 1), "myhost");
    EXPECT_EQ(LineAt(d1, 2), "me");
    EXPECT_EQ(LineAt(d1, 4), "members.example.org");
    EXPECT_EQ(SplitCrLfLines(d1).size(), 4u);
    EXPECT_TRUE(d1.ends_with("members.example.org\r\n"));
    EXPECT_FALSE(files::IsFile(folder / kD2));
    EXPECT_EQ(ReadFile(kPrefs), "DNS\r\n127.0.0.1\r\n");

    // On the next start the saved D1 loads without a message, and the password comes back in
    // clear.
    Restart();
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(view.account, (AccountFields{"myhost", "me", "pw", "members.example.org"}));
}

// Only the exact words "DNS" and "NOIP" pick an account file. Any other word, a different case or
// an empty line ticks nothing and leaves the host box empty. The WAN line still loads, and no
// missing-file message appears.
TEST_F(IpKeepConfigTest, ModeOfThePreferencesFile) {
    struct Case {
        const char* name;
        const char* mode;
        ProviderTick tick;
        const char* host;  // the host-name box afterwards
    } cases[] = {
        {"DynDNS", "DNS", ProviderTick::kDynDns, "dyn-host"},
        {"No-IP", "NOIP", ProviderTick::kNoIp, "noip-host"},
        {"unknown word ticks nothing", "DYNDNS", ProviderTick::kNone, ""},
        {"case matters", "dns", ProviderTick::kNone, ""},
        {"empty line", "", ProviderTick::kNone, ""},
    };
    WriteFile(kD1, "dyn-host\r\nu\r\np\r\nd\r\n");
    WriteFile(kD2, "noip-host\r\nu\r\np\r\nd\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row rewrites only the preferences; both account files stay the same through every
        // restart.
        WriteFile(kPrefs, std::string(c.mode) + "\r\n198.51.100.7\r\n");
        Restart();
        EXPECT_EQ(view.tick, c.tick);
        EXPECT_EQ(view.account.host_name, c.host);
        EXPECT_EQ(view.wan_box, "198.51.100.7");
        EXPECT_TRUE(view.messages.empty());
    }
}

// An unknown mode is saved back exactly as read. The WAN box is saved with its trailing blank. No
// account file is written, because no mode owns one.
TEST_F(IpKeepConfigTest, UnknownModeIsWrittenBackAndSavesNoAccount) {
    WriteFile(kPrefs, "DYNDNS\r\n198.51.100.7\r\n");
    Restart();
    TypeAccount({"h", "u", "p", "d"});
    updater->SetBox(UpdaterBox::kWanAddress, "203.0.113.5 ");
    updater->SaveConfiguration();
    EXPECT_EQ(ReadFile(kPrefs), "DYNDNS\r\n203.0.113.5 \r\n");
    EXPECT_FALSE(files::IsFile(folder / kD1));
    EXPECT_FALSE(files::IsFile(folder / kD2));
}

// Lines missing from the account file leave their boxes empty instead of failing the load.
TEST_F(IpKeepConfigTest, TwoLineAccountFileEmptiesTheOtherBoxes) {
    WriteFile(kD1, "myhost\r\nme\r\n");
    WriteFile(kPrefs, "DNS\r\n127.0.0.1\r\n");
    Restart();
    EXPECT_EQ(view.account, (AccountFields{"myhost", "me", "", ""}));
    // A last line without its CR LF still counts.
    WriteFile(kD1, "myhost\r\nme\r\npw\r\ndyn");
    Restart();
    EXPECT_EQ(view.account, (AccountFields{"myhost", "me", "pw", "dyn"}));
}

// Leading and trailing blanks survive both loading and saving, in every box, the password
// included.
TEST_F(IpKeepConfigTest, TrailingSpaceKeptInTheFile) {
    WriteFile(kD1, "myhost \r\n me\r\npw \r\ndyn \r\n");
    Restart();
    EXPECT_EQ(view.account, (AccountFields{"myhost ", " me", "pw ", "dyn "}));
    updater->SaveConfiguration();
    const std::string d1 = ReadFile(kD1);
    EXPECT_TRUE(d1.starts_with("myhost \r\n me\r\n")) << d1;
    EXPECT_TRUE(d1.ends_with("\r\ndyn \r\n")) << d1;
    Restart();
    EXPECT_EQ(view.account.password, "pw ");
}

// SelectProvider reloads the boxes from the chosen mode's file and discards unsaved edits. At exit
// only the current mode's file is written, so D1 keeps its original text.
TEST_F(IpKeepConfigTest, SwitchingProvidersReloadsAndDropsEdits) {
    WriteFile(kD1, "dyn-host\r\ndyn-user\r\n\r\ndyn\r\n");
    WriteFile(kD2, "noip-host\r\nnoip-user\r\n\r\nnoip\r\n");
    Restart();
    updater->SetBox(UpdaterBox::kHostName, "edited");
    updater->SelectProvider(ProviderTick::kNoIp);
    EXPECT_EQ(view.tick, ProviderTick::kNoIp);
    EXPECT_EQ(view.account.host_name, "noip-host");
    updater->SetBox(UpdaterBox::kHostName, "edited too");
    updater->SelectProvider(ProviderTick::kDynDns);
    EXPECT_EQ(view.account.host_name, "dyn-host");
    // Only the mode current at exit is saved, and the preferences remember it.
    updater->SelectProvider(ProviderTick::kNoIp);
    updater->SetBox(UpdaterBox::kUserName, "new-user");
    updater->SaveConfiguration();
    EXPECT_EQ(ReadFile(kD2), "noip-host\r\nnew-user\r\n\r\nnoip\r\n");
    EXPECT_EQ(ReadFile(kD1), "dyn-host\r\ndyn-user\r\n\r\ndyn\r\n");
    EXPECT_TRUE(ReadFile(kPrefs).starts_with("NOIP\r\n"));
}

// If D2 is missing when switching to NOIP, the tick still moves but the boxes keep the DNS
// account. Saving then writes those boxes as the NOIP account.
TEST_F(IpKeepConfigTest, MissingNoIpFileKeepsTheBoxes) {
    WriteFile(kD1, "dyn-host\r\nu\r\np\r\nd\r\n");
    Restart();
    updater->SelectProvider(ProviderTick::kNoIp);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0],
              "IP_KEEP_D2.CFG File Missing\r\nEnter Data then close IPKEEP\r\nand run again");
    EXPECT_EQ(view.tick, ProviderTick::kNoIp);
    updater->SaveConfiguration();
    // What the boxes held becomes the No-IP account.
    EXPECT_TRUE(ReadFile(kD2).starts_with("dyn-host\r\nu\r\n"));
}

// The blanks, the ampersand and the word "secret" must not appear in the file, yet the password
// has to come back whole after a restart.
TEST_F(IpKeepConfigTest, PasswordStoredProtected) {
    Restart();
    TypeAccount({"myhost", "me", "p w&d secret", "dyn"});
    updater->SaveConfiguration();
    const std::string line = LineAt(ReadFile(kD1), 3);
    EXPECT_TRUE(line.starts_with("{QB-PROTECTED}")) << line;
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    Restart();
    EXPECT_EQ(view.account.password, "p w&d secret");
}

// A password line without the mark is read as clear text. The next save stores it protected, and
// the restart after that still recovers the same password.
TEST_F(IpKeepConfigTest, ClearPasswordOfAnOlderVersionIsProtectedAtTheNextExit) {
    WriteFile(kD1, "myhost\r\nme\r\nhunter2\r\ndyn\r\n");
    Restart();
    EXPECT_EQ(view.account.password, "hunter2");
    updater->SaveConfiguration();
    const std::string line = LineAt(ReadFile(kD1), 3);
    EXPECT_TRUE(line.starts_with("{QB-PROTECTED}")) << line;
    EXPECT_EQ(line.find("hunter2"), std::string::npos);
    Restart();
    EXPECT_EQ(view.account.password, "hunter2");
}

// A marked line that this user's protector cannot read leaves the password box empty and writes a
// note to the log.
TEST_F(IpKeepConfigTest, UnreadablePasswordIsKeptUntilReplaced) {
    const std::string foreign = "{QB-PROTECTED}QUJDRA==";  // Base64, but not this user's
    WriteFile(kD1, "myhost\r\nme\r\n" + foreign + "\r\ndyn\r\n");
    Restart();
    EXPECT_EQ(view.account.password, "");
    EXPECT_NE(view.log().find("The stored password could not be read"), std::string::npos);
    updater->SaveConfiguration();
    // Saving with the box still untouched writes the unreadable line back unchanged, so the stored
    // password is not replaced by an empty one. Only a newly typed password replaces it.
    EXPECT_EQ(LineAt(ReadFile(kD1), 3), foreign);
    updater->SetBox(UpdaterBox::kPassword, "typed again");
    updater->SaveConfiguration();
    Restart();
    EXPECT_EQ(view.account.password, "typed again");
}

// PasswordLine keeps an empty password empty and otherwise writes the mark followed by the
// protected text. If protection fails, it writes the password in clear. PasswordFromLine reads
// each of these forms back to the original, but gives nullopt for a marked line whose rest is not
// Base64.
TEST_F(IpKeepConfigTest, PasswordLineForms) {
    struct Case {
        const char* name;
        bool protect_fails;
        const char* password;
        const char* line;  // nullptr: any protected line
    } cases[] = {
        {"empty stays empty", false, "", ""},
        {"protected", false, "pw", nullptr},
        {"clear when protection fails, rather than lost", true, "pw", "pw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        protector.fail_protect = c.protect_fails;
        const std::string line = PasswordLine(c.password, protector);
        if (c.line) {
            EXPECT_EQ(line, c.line);
        } else {
            EXPECT_TRUE(line.starts_with(kProtectedPasswordMark)) << line;
        }
        EXPECT_EQ(PasswordFromLine(line, protector), std::optional<std::string>(c.password));
    }
    EXPECT_EQ(PasswordFromLine("{QB-PROTECTED}not base64!", protector), std::nullopt);
}

#ifdef _WIN32
// The protection the Windows build ships, under the current user (the suite's run under Wine).
TEST(IpKeepSecretProtectorTest, CurrentUserRoundTrip) {
    // The real per-user protector: a round trip returns the text, the protected form does not
    // contain it, and text that was never protected is rejected.
    SecretProtector& user = UserSecretProtector();
    const std::optional<std::string> blob = user.Protect("p w&d secret");
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->find("secret"), std::string::npos);
    EXPECT_EQ(user.Unprotect(*blob), std::optional<std::string>("p w&d secret"));
    EXPECT_EQ(user.Unprotect("not a protected blob"), std::nullopt);
}
#endif

}  // namespace
