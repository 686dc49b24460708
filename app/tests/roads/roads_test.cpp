// The roads a user takes through the program, each from the program's own
// start: first start and a project made from the office's input file; a
// space edited in its properties dialog; save, quit, restart and the recent
// project; File > New with a project open; the Details page of a space.
#include "road_driver.h"

#include "document/zq2_doc.h"
#include "shell/frame_commands.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"
#include "views/tree_view_project.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace road {
namespace {

class Road : public ProgramRoad {
protected:
    // The first start: "Select an existing project", the office's input
    // file, "Create Project from Vetra File" with what it offers.
    void CreateTheOffice() {
        OnDialog("CDlgStartLoad", [this](QDialog& d) {
            Grab(&d, "startup-options");
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1007")), Qt::LeftButton);
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
        AnswerFile(Source() + "/examples/office.inp");
        OnDialog("CDlgVetraToProject", [this](QDialog& d) {
            Grab(&d, "create-project");
            weatherOffered_ = static_cast<QLineEdit*>(Child(&d, "1043"))->text().toStdString();
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
        ASSERT_TRUE(Start());
        ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty() && ScriptsDone(); }))
            << "the project did not open";
        Settle();
    }
    views::CTreeViewProject* Tree() const {
        return qobject_cast<views::CTreeViewProject*>(Frame()->ProjectTreeView());
    }
    std::string weatherOffered_;
};

TEST_F(Road, FirstStartCreatesTheOffice) {
    CreateTheOffice();
    const fs::path project = projects_ / "office" / "office.zq2";
    EXPECT_EQ(fs::path(App().m_document->PathName()), project);
    EXPECT_TRUE(fs::exists(project));
    EXPECT_TRUE(fs::exists(projects_ / "office" / "office.inp"));
    // The weather file offered is one the build ships.
    ASSERT_FALSE(weatherOffered_.empty());
    EXPECT_TRUE(fs::exists(fs::path(Bin()) / "weather" / weatherOffered_)) << weatherOffered_;
    // The tree holds the project and its components.
    views::CTreeViewProject* tree = Tree();
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->IsBuilt());
    EXPECT_GT(tree->topLevelItemCount(), 0);
    Frame()->showNormal();
    Frame()->resize(1280, 800);
    Settle(200);
    Grab(Frame(), "office-open-1280x800");
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

}  // namespace
}  // namespace road
