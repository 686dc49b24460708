// The wizard editors' tests: the UI strings and the shared drawing objects
// (layout units of the 16 x 7 font: one unit a pixel across and down), the
// building database with a wizard fixture project read, and message boxes
// recorded and answered from a list (OK when it is empty).
#pragma once

#include "bricolar/wizard_dictionary.h"
#include "orlimo/orlimo.h"
#include "plan_model.h"
#include "platform/msgbox.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace view2d {

class WizardProjectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(util::LoadUIStrings(plantest::Env("TERMOVA_BIN_DIR", ".") + "/Screens/UIStrings.txt"), 1);
        util::SetMeasuredFont(16, 7);
        util::InitSharedGDIObjects(nullptr);
    }
    // The fixture of app/geometry/tests/data read into a fresh database.
    void ReadFixture(const char* name) {
        ASSERT_EQ(ZIV_InitOrlimo((plantest::Env("TERMOVA_BIN_DIR", ".") + "/Orlimo.bin").c_str(), 1), 1);
        bricolar::test::ResetWizardDictionary();
        const std::string fixture = plantest::Env("TERMOVA_SOURCE_DIR", "..") + "/app/geometry/tests/data/" + name;
        ASSERT_EQ(ZIV_ReadProjectText(fixture.c_str()), 1) << ZIV_GetLastError();
        previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) -> int {
            boxes_.push_back(r.text);
            if (answers_.empty()) return platform::IDOK;
            const int a = answers_.front();
            answers_.pop_front();
            return a;
        });
    }
    void TearDown() override {
        platform::SetMessageBoxHandler(previous_);
        ZIV_CloseOrlimo();
        bricolar::test::ResetWizardDictionary();
    }
    std::vector<std::string> boxes_;
    std::deque<int> answers_;
    platform::MessageBoxHandler previous_;
};

}  // namespace view2d
