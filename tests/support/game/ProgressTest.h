#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/Stage.h"

// Base of the progress, language and toolkit tests: a headless stage with its own package
// and writable folders, and every singleton these tests touch fresh at start and end, so the
// tests also hold when the whole binary runs in one process.
class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Drops the managers and the key-value store connection, as a process exit does; the
    // store's file stays, so the next getInstance() calls load what was written.
    static void restart();
    // restart() plus the string table, the day override and the picture caches.
    static void resetAll();

    // Copies the folder tests/fixtures/<name> into the package.
    void copyFixture(const std::string& name);
    // The text of tests/fixtures/<relativePath>.
    static std::string readFixture(const std::string& relativePath);
    // Writes `json` to the package as Base64 text, the form of the ".data" files. A song list
    // brings kSmallChart for each of its songs whose chart is not there yet.
    void writeData(const std::string& relativePath, const std::string& json);
    static const char* const kSmallChart;

    Stage stage;
};
