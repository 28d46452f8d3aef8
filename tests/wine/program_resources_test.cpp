// What Windows reads from every built program without running it: the version resource (the
// Properties box's product, version and description) and the application manifest (the level
// the program asks to run at, and the Windows versions it was made for).
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/wine/wine_support.h"

namespace {

struct Program {
    const char* name;
    const char* description;
    const char* level;
};

constexpr Program kPrograms[] = {
    {"quibbly", "Quibbly serverless popup messenger", "asInvoker"},
    {"sendfile", "Quibbly file transfer", "asInvoker"},
    {"ipkeep", "Quibbly dynamic DNS updater", "asInvoker"},
    {"bookedit", "Quibbly address book editor", "asInvoker"},
    {"voicerec", "Quibbly wave recorder", "asInvoker"},
    {"view", "Quibbly picture viewer", "asInvoker"},
    {"voxling164", "Quibbly voice calls and conferences", "asInvoker"},
    {"upgrade", "Quibbly upgrade helper", "asInvoker"},
    // It writes the desktop shortcut for all users, which only an administrator may.
    {"qbsetup", "Quibbly installer", "requireAdministrator"},
};

// Resource `id` of `type` in the program at `path`, whole; nothing when it is missing. (Read from
// the module: Wine's GetFileVersionInfo does not find the version of a program named view.exe.)
std::optional<std::string> ResourceBytes(const std::string& path, LPCSTR type, int id) {
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return std::nullopt;
    std::optional<std::string> bytes;
    if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), type)) {
        const DWORD size = SizeofResource(module, found);
        const HGLOBAL loaded = LoadResource(module, found);
        const char* data = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
        if (data)
            bytes = std::string(data, size);
    }
    FreeLibrary(module);
    return bytes;
}

// A value of the version resource; nothing when it is missing.
std::optional<std::string> VersionValue(const std::string& path, const std::string& query,
                                        std::string (*as_text)(const void*, UINT)) {
    std::optional<std::string> resource = ResourceBytes(path, MAKEINTRESOURCEA(16), 1);
    if (!resource)
        return std::nullopt;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(resource->data(), query.c_str(), &value, &length) || !value)
        return std::nullopt;
    return as_text(value, length);
}

// A string of the version resource's US English block.
std::optional<std::string> VersionString(const std::string& path, const std::string& key) {
    return VersionValue(path, "\\StringFileInfo\\040904B0\\" + key, [](const void* value, UINT) {
        return std::string(static_cast<const char*>(value));
    });
}

// The fixed part's file version as "major.minor.patch".
std::optional<std::string> FixedVersion(const std::string& path) {
    return VersionValue(path, "\\", [](const void* value, UINT) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
               std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
               std::to_string(HIWORD(fixed->dwFileVersionLS));
    });
}

// The manifest (RT_MANIFEST, id 1) as text.
std::optional<std::string> Manifest(const std::string& path) {
    return ResourceBytes(path, MAKEINTRESOURCEA(24), 1);
}

TEST(ProgramResourcesTest, EveryProgramNamesItselfAndItsVersion) {
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        const std::string path = wine_support::BuiltProgram(std::string(program.name) + ".exe");
        EXPECT_EQ(VersionString(path, "ProductName"), "Quibbly");
        EXPECT_EQ(VersionString(path, "ProductVersion"), QB_VERSION);
        EXPECT_EQ(VersionString(path, "FileVersion"), QB_VERSION);
        EXPECT_EQ(FixedVersion(path), QB_VERSION);
        EXPECT_EQ(VersionString(path, "FileDescription"), program.description);
        EXPECT_EQ(VersionString(path, "OriginalFilename"), std::string(program.name) + ".exe");
        const std::optional<std::string> copyright = VersionString(path, "LegalCopyright");
        ASSERT_TRUE(copyright);
        EXPECT_EQ(copyright->rfind("Copyright (C) ", 0), 0u);
    }
}

TEST(ProgramResourcesTest, EveryProgramCarriesItsManifest) {
    const char* const kWindows7To11[] = {
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"};
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        const std::optional<std::string> manifest =
            Manifest(wine_support::BuiltProgram(std::string(program.name) + ".exe"));
        ASSERT_TRUE(manifest);
        EXPECT_NE(manifest->find("<requestedExecutionLevel level=\"" + std::string(program.level) +
                                 "\" uiAccess=\"false\"/>"),
                  std::string::npos);
        for (const char* os : kWindows7To11)
            EXPECT_NE(manifest->find(os), std::string::npos) << os;
        // No visual styles: the programs keep their classic look.
        EXPECT_EQ(manifest->find("Microsoft.Windows.Common-Controls"), std::string::npos);
    }
}

}  // namespace
