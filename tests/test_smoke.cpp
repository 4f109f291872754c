#include <gtest/gtest.h>

#include <cstring>

#include "runtime/values/Version.h"

TEST(Version, NamesTheRuntime) {
    EXPECT_EQ(std::strncmp(Runtime_VersionText(), "KELDRAVEN runtime ", 18), 0);
}
