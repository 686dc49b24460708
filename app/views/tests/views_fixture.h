// The common set-up of the views' tests on a test building (the screens'
// fixture): the component type strings and the program's keyword
// identifiers loaded once, no active object, the tree's services with menus
// never shown, the shipped tree definition, and afterwards no properties
// dialogs left for the next test.
#pragma once

#include "screens_fixture.h"

#include "views/tree_view_project.h"

#include "shell/app_context.h"
#include "shell/global_ids.h"
#include "shell/type_strings.h"

#include <QMenu>

#include <filesystem>
#include <string>

namespace vtest {

class ViewsTest : public sctest::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        static bool loaded = false;
        if (!loaded) {
            ASSERT_TRUE(shell::LoadTypeStringsFile(sctest::Bin() + "/Screens/VetraComponentTypes.txt", true));
            std::string missing;
            shell::LoadVetraKeywordIDs(missing);
            loaded = true;
        }
        util::ResetActiveDataObject();
        views::ResetTreeViewServices();
        views::TreeServices().showMenu = [](QMenu&, const QPoint&) {};
        savedTreeFile_ = shell::g_strTreeDataFile;
        shell::g_strTreeDataFile = std::filesystem::absolute(sctest::Bin() + "/Screens/TreeData.txt").string();
    }
    void TearDown() override {
        shell::g_strTreeDataFile = savedTreeFile_;
        views::ResetTreeViewServices();
        LoadDialogs("FILE_STRUCT_VERSION, 3\nEND\n");
        ScreensTest::TearDown();
    }
private:
    std::string savedTreeFile_;
};

}  // namespace vtest
