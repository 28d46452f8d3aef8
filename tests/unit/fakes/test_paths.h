// Files the tests read from the source and build trees, found from the test program's own
// folder. The build names them relative to that folder, so that no compile command holds the
// clone's own path and the compiler cache serves a fresh clone in any folder.
#pragma once

#include <string>

// The test program's folder + "/" + `relative`.
std::string BesideProgram(const std::string& relative);

#ifdef QB_TEST_DATA
#include <gtest/gtest.h>

#include <optional>

#include "common/files.h"

// A file of tests/unit/data.
inline std::string TestData(const std::string& name) {
    return BesideProgram(std::string(QB_TEST_DATA) + "/" + name);
}

// The bytes of a file of tests/unit/data; a missing file fails the test and reads as "".
inline std::string TestDataBytes(const std::string& name) {
    const std::optional<std::string> bytes = files::Read(TestData(name));
    EXPECT_TRUE(bytes.has_value()) << name;
    return bytes.value_or("");
}
#endif
