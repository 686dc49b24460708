// The geometry listings as a user meets them: Tools > "Geometry Data
// Listing" with the office open lists every geometry component with its
// vertices (disabled in the results mode); an input file whose two walls
// cannot be placed opens with "Geometry Component Error Listing" naming
// them.
#include "road_driver.h"

#include "document/zq2_doc.h"
#include "geometry/geometry_dialogs.h"
#include "shell/main_frame.h"
#include "shell/zq2_app.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>

namespace road {
namespace {

class GeometryRoad : public ProgramRoad {
protected:
    // The input file opened at the first start: "Select an existing
    // project", the file, "Create Project from Vetra File" as offered.
    void OpenAtStart(const std::string& input) {
        OnDialog("CDlgStartLoad", [](QDialog& d) {
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1007")), Qt::LeftButton);
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
        AnswerFile(input);
        OnDialog("CDlgVetraToProject", [](QDialog& d) {
            QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
        });
    }
    void WaitForTheProject() {
        ASSERT_TRUE(WaitUntil([this] { return !App().m_document->PathName().empty() && ScriptsDone(); }))
            << "the project did not open";
        Settle();
    }
    static std::vector<std::vector<std::string>> Rows(QTreeWidget* list) {
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            std::vector<std::string> r;
            for (int c = 0; c < list->columnCount(); ++c) r.push_back(list->topLevelItem(i)->text(c).toStdString());
            rows.push_back(r);
        }
        return rows;
    }
};

TEST_F(GeometryRoad, GeometryDataListingOfTheOffice) {
    OpenAtStart(Source() + "/examples/office.inp");
    ASSERT_TRUE(Start());
    WaitForTheProject();
    // The office has no geometry errors: no error listing showed.
    EXPECT_TRUE(App().m_document->m_geometryErrors.empty());
    Frame()->showNormal();
    Frame()->resize(1100, 760);
    Settle(100);
    Frame()->UpdateCommandUi();
    ASSERT_NE(Frame()->Action(33054), nullptr);
    EXPECT_TRUE(Frame()->Action(33054)->isEnabled());
    std::vector<std::vector<std::string>> rows;
    OnDialog("CDlgGeometryList", [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Geometry Listing");
        auto* list = static_cast<QTreeWidget*>(Child(&d, "1034"));
        ASSERT_NE(list, nullptr);
        rows = Rows(list);
        Grab(&d, "geometry-listing");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ChooseMenu("Tools", "Geometry Data Listing");
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    // By hand from the office's input: the floor F1 on its spaces' bounding
    // rectangle, then South, 100 x 15 at the origin; 28 components of four
    // vertices (floor, 5 spaces, 8 walls, 5 roofs, 5 slabs, 4 windows).
    ASSERT_EQ(rows.size(), 112u);
    using Row = std::vector<std::string>;
    EXPECT_EQ(rows[0], (Row{"Floor", "F1", "1:", "0.0", "0.0", "0.0"}));
    EXPECT_EQ(rows[2], (Row{" ", "", "3:", "100.0", "60.0", "0.0"}));
    EXPECT_EQ(rows[4], (Row{"Space", "South", "1:", "0.0", "0.0", "0.0"}));
    EXPECT_EQ(rows[6], (Row{" ", "", "3:", "100.0", "15.0", "0.0"}));
    EXPECT_EQ(rows[24], (Row{"Exterior Wall", "South-V1", "1:", "0.0", "0.0", "0.0"}));
    EXPECT_EQ(rows[108], (Row{"Window", "West-V4-Win", "1:", rows[108][3], rows[108][4], "3.0"}));
    EXPECT_EQ(rows, view2d::GeometryListingRows());
    // The results mode has no listing.
    Frame()->SetProgramMode(1, -1, true);
    Frame()->UpdateCommandUi();
    EXPECT_FALSE(Frame()->Action(33054)->isEnabled());
    Frame()->SetProgramMode(0, -1, true);
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

TEST_F(GeometryRoad, GeometryErrorsListedWhenTheProjectOpens) {
    std::vector<std::vector<std::string>> rows;
    std::string label;
    OpenAtStart(Source() + "/app/tests/roads/data/office-bad-geometry.inp");
    OnDialog("CDlgGeometryErrors", [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Geometry Component Error Listing");
        auto* list = static_cast<QTreeWidget*>(Child(&d, "1038"));
        ASSERT_NE(list, nullptr);
        rows = Rows(list);
        if (auto* l = d.findChild<QLabel*>("label")) label = l->text().toStdString();
        Grab(&d, "geometry-errors");
        QTest::mouseClick(static_cast<QAbstractButton*>(Child(&d, "1")), Qt::LeftButton);
    });
    ASSERT_TRUE(Start());
    WaitForTheProject();
    EXPECT_EQ(label, "The following building components have invalid geometric data:");
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"Exterior Wall", "South-V2"}, {"Exterior Wall", "North-V4"}}));
    ASSERT_EQ(App().m_document->m_geometryErrors.size(), 2u);
    EXPECT_EQ(App().m_document->m_geometryErrors[1]->GetName(), "North-V4");
    EXPECT_TRUE(boxLog_.empty()) << boxLog_.front();
}

}  // namespace
}  // namespace road
