#include <gtest/gtest.h>

#include <cstring>

#include "Files/Code/Version.h"

TEST(Version, NamesTheRuntime) {
    EXPECT_EQ(std::strncmp(Runtime_VersionText(), "KELDRAVEN runtime ", 18), 0);
}
