// The parent-component list on the program's dictionary.
#include "shell/parent_combo.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Fills a combo box with the possible parents of a component and checks its items, selection and
// return value. The model is installed for the whole process, so it has to be in place before
// objects are created and is removed at the end. With two floors the second is made active, so
// index 1 is selected.
TEST(ParentCombo, ListsTheParentsComponentsAndSelectsTheActiveOne) {
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    std::string error;
    auto model = cindrel::Model::Create(std::string(bin ? bin : ".") + "/VetraKey.bin", &error);
    ASSERT_TRUE(model) << error;
    cindrel::InstallModel(std::move(model));
    QComboBox combo;
    EXPECT_FALSE(shell::FillParentComponentCombo(&combo, 8));  // no floor yet
    EXPECT_FALSE(combo.isEnabled());
    const int f1 = CindrelCreateObject(41, 0, "Ground");
    const int f2 = CindrelCreateObject(41, 0, "Upper");
    ASSERT_GT(f2, 0);
    ASSERT_EQ(SetActiveVetraReference(f2, 0), 1);
    combo.setEnabled(true);
    EXPECT_TRUE(shell::FillParentComponentCombo(&combo, 8));
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemData(0).toInt(), f1);
    EXPECT_EQ(combo.itemData(1).toInt(), f2);
    EXPECT_EQ(combo.currentIndex(), 1);
    // A command without a parent type also empties the list left by the previous fill.
    EXPECT_FALSE(shell::FillParentComponentCombo(&combo, 0));
    EXPECT_EQ(combo.count(), 0);
    cindrel::InstallModel(nullptr);
}

}  // namespace
