// A test fixture on a wizard project text of examples/wizard: the shipped
// building-database definition loaded, the project read, the dictionary
// looked up and the first shell made active; setters of single values.
#pragma once

#include <string>

#include "bricolar/text_writer.h"
#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"
#include "test_support.h"

namespace btest {

class WizardProjectTest : public ::testing::Test {
protected:
    explicit WizardProjectTest(const char* project = "sd-box.zqt") : project_(project) {}
    void SetUp() override {
        bricolar::test::ResetWizardDictionary();
        ASSERT_TRUE(LoadShippedDefinition());
        ASSERT_EQ(ZIV_ReadProjectText((SourceDir() + "/examples/wizard/" + project_).c_str()), 1)
            << ZIV_GetLastError();
        std::string error;
        ASSERT_EQ(bricolar::EnsureWizardDictionary(&error), 1) << error;
        ZIV_SetActiveObjectIndex(bricolar::Wiz().ShellWiz.type, 0);
    }
    void TearDown() override {
        ZIV_CloseOrlimo();
        bricolar::test::ResetWizardDictionary();
        bricolar::GlobalNamePrefix().clear();
        bricolar::GlobalNameSuffix().clear();
    }
    static void SetI(long id, int v) { ASSERT_EQ(ZIV_SetBDData(id, 0, &v), 0) << id; }
    static void SetF(long id, float v) { ASSERT_EQ(ZIV_SetBDData(id, 1, &v), 0) << id; }
    static void SetT(long id, const char* t) { ASSERT_EQ(ZIV_SetBDData(id, 3, t), 0) << id; }

private:
    std::string project_;
};

}  // namespace btest
