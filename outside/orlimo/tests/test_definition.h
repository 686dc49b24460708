// A small definition the store and project-file tests share.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "orlimo/orlimo.h"

// Gives each test a fresh database built from one small definition of three classes, parsed from
// text in SetUp and closed again in TearDown.
inline constexpr const char* kTestSource = R"(# test classes
class Project 1 max=1
  1 Name text
  2 Version integer default=3
  3 Scale real default=1.5 min=0 max=10
  4 Units symbol symbols="0:English|1:Metric" default=0
  5 Camera real[3]
  6 Plan reference ref=Drawing
  7 Notes text[4]
end
class Drawing 2 parents=Project
  1 FileName text
  2 Size real min=0
  3 Layers integer[5]
end
class Zone 3 parents=Drawing
  1 Area real
  2 Floor integer
  3 Drawn reference ref=Drawing
end
)";

// EXPECT is used because the ASSERT macros return without a value, which a function with a result
// does not allow.
inline orlimo::Definition TestDefinition() {
    orlimo::Definition def;
    std::string error;
    EXPECT_TRUE(def.parseSource(kTestSource, "test.odl", error)) << error;
    EXPECT_TRUE(def.finish(error)) << error;
    return def;
}

// A store of the small definition for each test.
class TestDefinitionStore : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(orlimo::InitFromDefinition(TestDefinition()), 1); }
    void TearDown() override { ZIV_CloseOrlimo(); }
};

// Packs the three numbers into decimal places: Id(1, 5, 2) is 1005002, so property and element
// must stay below 1000.
inline long Id(int cls, int prop, int element = 0) { return cls * 1000000L + prop * 1000L + element; }
