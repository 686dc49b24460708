// The object walks and reads the wizard conversion relies on: children by
// number, objects by name, references as object indexes, day-shape arrays
// and the orientation of a direction.
#include <gtest/gtest.h>

#include <cmath>

#include "orlimo/orlimo.h"
#include "test_definition.h"

namespace {

using OrlimoWizardCalls = TestDefinitionStore;

TEST_F(OrlimoWizardCalls, ChildrenAreCountedFromOneInCreationOrder) {
    ASSERT_NE(ZIV_CreateObject(1, "Proj"), nullptr);
    ASSERT_NE(ZIV_CreateObject(2, "First"), nullptr);
    ASSERT_NE(ZIV_CreateObject(3, "A1"), nullptr);
    ASSERT_NE(ZIV_CreateObject(3, "A2"), nullptr);
    ASSERT_NE(ZIV_CreateObject(2, "Second"), nullptr);
    ASSERT_NE(ZIV_CreateObject(3, "B1"), nullptr);
    // Drawing 0 ("First") holds zones 0 and 1, drawing 1 holds zone 2.
    EXPECT_EQ(ZIV_GetNumChildren(2, 0, 0, 3), 2);
    EXPECT_EQ(ZIV_GetChildObjectIndex(2, 0, 3, 1), 0);
    EXPECT_EQ(ZIV_GetChildObjectIndex(2, 0, 3, 2), 1);
    EXPECT_LT(ZIV_GetChildObjectIndex(2, 0, 3, 3), 0);
    EXPECT_LT(ZIV_GetChildObjectIndex(2, 0, 3, 0), 0);
    EXPECT_EQ(ZIV_GetChildObjectIndex(2, 1, 3, 1), 2);
    EXPECT_EQ(ZIV_GetChildObjectIndex(2, -1, 3, 1), 2);  // the current drawing
    EXPECT_LT(ZIV_GetChildObjectIndex(2, 5, 3, 1), 0);
    EXPECT_LT(ZIV_GetChildObjectIndex(9, 0, 3, 1), 0);
    EXPECT_EQ(Orbx_GetChildObjectIndex(2, 0, 3, 2), 1);
}

TEST_F(OrlimoWizardCalls, ObjectsByNameAndTheirIndexes) {
    ASSERT_NE(ZIV_CreateObject(2, "First"), nullptr);
    ASSERT_NE(ZIV_CreateObject(2, "Second"), nullptr);
    const char* record = ZIV_GetObjectByName(2, "Second");
    ASSERT_NE(record, nullptr);
    int error = 1;
    EXPECT_EQ(record, ZIV_GetObject(2, &error, 1));
    EXPECT_EQ(ZIV_GetObjectIndex(2, record), 1);
    EXPECT_EQ(ZIV_GetObjectIndex(2, "First"), 0);
    EXPECT_EQ(ZIV_GetObjectByName(2, "second"), nullptr);  // names match exactly
    EXPECT_EQ(ZIV_GetObjectByName(2, nullptr), nullptr);
    EXPECT_LT(ZIV_GetObjectIndex(2, "None"), 0);
    EXPECT_LT(ZIV_GetObjectIndex(2, nullptr), 0);
    EXPECT_EQ(Orbx_GetObjectIndex(2, Orbx_GetObjectByName(2, "First")), 0);
}

TEST_F(OrlimoWizardCalls, AReferenceReadsAsTheReferredObjectsIndex) {
    ASSERT_NE(ZIV_CreateObject(1, "Proj"), nullptr);
    ASSERT_NE(ZIV_CreateObject(2, "First"), nullptr);
    ASSERT_NE(ZIV_CreateObject(2, "Second"), nullptr);
    int index = 7;
    EXPECT_EQ(ZIV_SetDataObject(Id(1, 6), &index, 0, 0), 0);  // nothing stored yet
    ASSERT_EQ(ZIV_SetBDData(Id(1, 6), 4, "Second", 0, 0), 0);
    EXPECT_EQ(ZIV_SetDataObject(Id(1, 6), &index, 0, 0), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Orbx_SetDataObject(Id(1, 6), &index, 0, -1), 1);
    // Not a reference: not delivered.
    EXPECT_EQ(ZIV_SetDataObject(Id(1, 1), &index, 0, 0), 0);
    // The referred object deleted: the name names nothing any more.
    ASSERT_EQ(ZIV_DeleteObject(2, 1), 1);
    EXPECT_EQ(ZIV_SetDataObject(Id(1, 6), &index, 0, 0), 0);
}

TEST_F(OrlimoWizardCalls, FloatArraysReadConsecutiveElements) {
    ASSERT_NE(ZIV_CreateObject(1, "Proj"), nullptr);
    const float values[3] = {1.5f, -2.0f, 7.25f};
    for (int i = 0; i < 3; ++i) ASSERT_EQ(ZIV_SetBDData(Id(1, 5, i), 1, &values[i], 0, 0), 0);
    float out[3] = {0, 0, 0};
    EXPECT_EQ(ZIV_SetDataFloatArray(Id(1, 5), out, 3, 0), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], values[i]);
    // One past the property's elements: not delivered.
    EXPECT_EQ(ZIV_SetDataFloatArray(Id(1, 5, 1), out, 3, 0), 0);
    EXPECT_EQ(ZIV_SetDataFloatArray(Id(1, 5), nullptr, 3, 0), 0);
    EXPECT_EQ(Orbx_SetDataFloatArray(Id(1, 5), out, 2, 0), 1);
}

TEST(OrlimoOrientation, NearestStepHalvesUpModuloSixteen) {
    struct Row {
        double degrees;
        int index;
    };
    const Row rows[] = {{0, 0},      {11.24, 0},  {11.25, 1},  {22.5, 1},   {90, 4},    {180, 8},
                        {270, 12},   {-90, 12},   {-180, 8},   {-270, 4},   {348.75, 0}, {348.7, 15},
                        {-11.25, 0}, {-11.3, 15}, {720, 0},    {-360, 0},   {NAN, 0}};
    for (const Row& r : rows) EXPECT_EQ(ZIV_AzimuthToOrientation(r.degrees), r.index) << r.degrees;
    // The four edges of a counter-clockwise rectangle (segment azimuths 0, 90,
    // 180, 270 from +x) give S, E, N, W at building azimuth 0 and W, S, E, N
    // at building azimuth 90: direction = segment - 180 - building azimuth.
    const int at0[4] = {8, 12, 0, 4}, at90[4] = {4, 8, 12, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(ZIV_AzimuthToOrientation(90.0 * k - 180.0 - 0.0), at0[k]);
        EXPECT_EQ(ZIV_AzimuthToOrientation(90.0 * k - 180.0 - 90.0), at90[k]);
    }
}

}  // namespace
