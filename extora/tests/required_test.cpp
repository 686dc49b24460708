#include <gtest/gtest.h>

#include "extora/extora.h"
#include "test_model.h"

using extest::ModelTest;
using extest::TestModel;

namespace {

class RequiredTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        area = TestModel::Kw("AREA", 2);
        lighting = TestModel::Kw("LIGHTING-W", 2);
        schedule = TestModel::Kw("SCHEDULE", 2);
        volume = TestModel::Kw("VOLUME", 2);
        // SPACE: AREA, three LIGHTING-W elements and SCHEDULE are required.
        model->SetRequiredDefault(2, area, 0, 0);
        for (int e = 0; e < 3; ++e) model->SetRequiredDefault(2, lighting, e, 0);
        model->SetRequiredDefault(2, schedule, 0, 0);
        // LOOP: TYPE (the keyword of typed commands), CHW-SETPT of type 1.
        loopType = TestModel::Kw("TYPE", 5);
        chwSetpt = TestModel::Kw("CHW-SETPT", 5, 1);
        model->SetRequiredDefault(5, loopType, 0, 0);
        model->SetRequiredDefault(5, loopType, 0, 1);
        model->SetRequiredDefault(5, chwSetpt, 0, 0);
    }
    int area = 0, lighting = 0, schedule = 0, volume = 0, loopType = 0, chwSetpt = 0;
};

}  // namespace

TEST_F(RequiredTest, RequiredKeywordsOfACommandType) {
    struct Want { int keyword; int element; };
    struct Case { int command; int type; std::vector<Want> want; } cases[] = {
        {2, 0, {{area, -1}, {lighting, 0}, {lighting, 1}, {lighting, 2}, {schedule, -1}}},
        {2, 1, {{area, -1}, {lighting, 0}, {lighting, 1}, {lighting, 2}, {schedule, -1}}},  // untyped: type ignored
        {5, 0, {{loopType, -1}}},          // typed, no type: its TYPE keyword, whole
        {5, 1, {{chwSetpt, -1}}},          // type 1: TYPE itself not counted
        {5, 2, {}},                        // type 2: nothing required
        {5, 3, {}},                        // no such type
        {1, 0, {}},
        {0, 0, {}},
        {99, 0, {}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Extora_GetNumRequiredKeywords(c.command, c.type), static_cast<int>(c.want.size()))
            << c.command << "/" << c.type;
        for (size_t i = 0; i < c.want.size(); ++i) {
            int kw = 0, e = 0;
            ASSERT_TRUE(Extora_GetRequiredKeyword(c.command, c.type, static_cast<int>(i), &kw, &e));
            EXPECT_EQ(kw, c.want[i].keyword) << c.command << "/" << c.type << " #" << i;
            EXPECT_EQ(e, c.want[i].element) << c.command << "/" << c.type << " #" << i;
        }
        int kw = 0, e = 0;
        EXPECT_FALSE(Extora_GetRequiredKeyword(c.command, c.type, static_cast<int>(c.want.size()), &kw, &e));
        EXPECT_FALSE(Extora_GetRequiredKeyword(c.command, c.type, -1, &kw, &e));
    }
}

TEST_F(RequiredTest, DefaultEqualsRequired) {
    const int chw = model->Add(5, "Chilled", 0, 1);
    const int hw = model->Add(5, "Hot", 0, 2);
    const int space = model->Add(2, "Office");
    struct Case { int command, keyword, element, component, allTypes, want; } cases[] = {
        {2, area, 0, space, 0, 1},
        {2, area, -3, space, 0, 1},        // negative element: element 0
        {2, volume, 0, space, 0, 0},
        {2, lighting, 2, space, 0, 1},
        {2, lighting, 3, space, 0, 0},     // beyond the array
        {2, TestModel::Kw("AZIMUTH", 1), 0, space, 0, 0},  // not SPACE's keyword
        {4, 9992, 0, 1, 0, 1},             // a parameter's type is always required
        {4, 9991, 0, 1, 0, 0},
        {5, chwSetpt, 0, chw, 0, 1},
        {5, chwSetpt, 0, hw, 0, 0},        // default of the hot loop's type
        {5, chwSetpt, 0, hw, 1, 1},        // ... but required for some type
        {5, loopType, 0, hw, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Extora_DefaultEqualsRequired(c.command, c.keyword, c.element, c.component, 0, c.allTypes), c.want)
            << c.command << " " << c.keyword << " " << c.element << " " << c.component;
}

TEST_F(RequiredTest, MissingValuesOfComponentsAndTheModel) {
    const int floor = model->Add(1, "F");
    const int office = model->Add(2, "Office", floor);
    const int lobby = model->Add(2, "Lobby", floor);
    // Office: AREA given, LIGHTING-W[2] given; schedule is symbolic (not counted as a value).
    model->SetFloat(office, area, 0, 100.0f);
    model->SetFloat(office, lighting, 1, 2.0f);
    int kw = 0, e = 0;
    EXPECT_EQ(Extora_GetRequiredValueData(2, office, 1, 0, &kw, &e), 2);
    EXPECT_EQ(Extora_GetRequiredValueData(2, office, 0, 1, &kw, &e), 2);
    EXPECT_EQ(kw, lighting);
    EXPECT_EQ(e, 2);
    EXPECT_EQ(Extora_GetRequiredValueData(2, lobby, 0, 0, &kw, &e), 4);
    EXPECT_EQ(kw, area);
    EXPECT_EQ(e, -1);
    EXPECT_EQ(Extora_GetRequiredValueData(2, lobby + 5, 0, 0, &kw, &e), 0);
    EXPECT_EQ(Extora_GetTotalNumRequiredValues(100), 6);
    EXPECT_EQ(Extora_GetTotalNumRequiredValues(1), 1);  // stops at the first missing value
    EXPECT_EQ(Extora_GetTotalNumRequiredValues(0), 0);
    EXPECT_EQ(Extora_GetTotalNumRequiredValues(-4), 0);

    // Undefined required data by status.
    EXPECT_TRUE(Extora_AreAnyRequiredDataUndefined(2, 0, office));
    model->SetFloat(office, lighting, 0, 1.0f, 3);   // library value
    model->SetFloat(office, lighting, 2, 1.0f, 10);  // a further kind, by expression
    model->SetSymbolValue(office, schedule, 0, 1, 13);
    EXPECT_FALSE(Extora_AreAnyRequiredDataUndefined(2, 0, office));
    model->SetFloat(office, area, 0, 1.0f, 7);  // a default is not a given value
    EXPECT_TRUE(Extora_AreAnyRequiredDataUndefined(2, 0, office));
    EXPECT_FALSE(Extora_AreAnyRequiredDataUndefined(1, 0, floor));  // nothing required
}
