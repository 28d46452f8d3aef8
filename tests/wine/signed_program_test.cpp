// A program signed as `make dist` signs it (tools/sign-exe.sh, with a throwaway certificate that
// tests/wine/sign_check.sh makes and checks the signature against) still starts under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/driver/driver.h"
#include "tests/wine/wine_support.h"

namespace {

constexpr char kTitle[] = "SENDFILE v2.1.1 - Quibbly file transfer";

// A Windows path on drive Z: (the Unix root) as a Unix path; empty for any other drive.
std::string UnixPath(std::string path) {
    if (path.size() < 3 || (path[0] != 'Z' && path[0] != 'z') || path[1] != ':')
        return {};
    path.erase(0, 2);
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    return path;
}

TEST(SignedProgramTest, SignedCopyVerifiesAndStarts) {
    const std::string program = UnixPath(wine_support::BuiltProgram("sendfile.exe"));
    ASSERT_FALSE(program.empty()) << "the suite runs from drive Z:";
    const std::string folder = "/tmp/qbsign-" + std::to_string(GetCurrentProcessId()) + "-" +
                               std::to_string(GetTickCount());
    ASSERT_TRUE(driver::RunUnix(
        {"/bin/bash", std::string(QB_SOURCE_DIR) + "/tests/wine/sign_check.sh", folder, program},
        120000));

    const std::string signed_copy = "Z:" + folder + "/signed/sendfile.exe";
    std::string windows_copy = signed_copy;
    for (char& c : windows_copy) {
        if (c == '/')
            c = '\\';
    }
    driver::Process tool;
    ASSERT_TRUE(tool.Start(windows_copy, {}, windows_copy.substr(0, windows_copy.rfind('\\') + 1)));
    HWND window = driver::WaitWindow(kTitle, 30000, tool.pid());
    ASSERT_NE(window, nullptr);
    // Without an address book beside it the tool says so first; the box is answered.
    if (HWND box = driver::WaitMessageBox(tool.pid(), 2000, "sendfile")) {
        EXPECT_TRUE(driver::PressBoxButton(box, "OK"));
    }
    EXPECT_TRUE(driver::PostClose(window));
    EXPECT_EQ(tool.WaitExit(15000), 0u);
    driver::RunUnix({"/bin/rm", "-rf", folder}, 10000);
}

}  // namespace
