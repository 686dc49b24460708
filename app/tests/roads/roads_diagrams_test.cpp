// The water-side plant diagram as a user changes the plant: the office's
// HVAC module, the Boiler double-clicked on the "Water-Side Schematic" page,
// its HW-LOOP moved to the "Service" loop in its properties dialog; the
// diagram drawn next has no boiler on "Hw". When the plant model
// cannot be read again the page says so and keeps its diagram. File > Print
// Preview shows the page as it prints.
#include "road_driver.h"

#include "diagrams/view_comp_diagram.h"
#include "document/zq2_doc.h"
#include "extora/extora.h"
#include "extora/plant.h"
#include "keyloom/keyloom.h"
#include "platform/msgbox.h"
#include "screens/bound_controls.h"
#include "shell/main_frame.h"
#include "shell/nav_bar.h"
#include "shell/zq2_app.h"
#include "util/active_object.h"
#include "util/shared_gdi.h"
#include "views/tree_view_project.h"
#include "views/view_main_tab.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace road {
namespace {

class DiagramRoad : public ProgramRoad {
protected:
    // Module 3's "Water-Side Schematic" page, chosen by its tab.
    diagrams::CViewCompDiagram* WaterSidePage() {
        auto* tab = qobject_cast<views::CViewMainTab*>(Frame()->GetMainView());
        if (!tab) return nullptr;
        QTabBar* bar = tab->Tabs()->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == "Water-Side Schematic") QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        Settle(100);
        return qobject_cast<diagrams::CViewCompDiagram*>(tab->Tabs()->currentWidget());
    }
    // The hot spot of a supplier by name, null for none.
    static const diagrams::CHotSpot* Supplier(diagrams::CViewCompDiagram* view, const std::string& name) {
        for (const auto& s : view->HotSpots())
            if (s.type == 0 && diagrams::GetComponentDisplayName(s.command, s.reference) == name) return &s;
        return nullptr;
    }
    // The suppliers' names of a loop, by the loop's name.
    static std::vector<std::string> SuppliersOf(diagrams::CViewCompDiagram* view, const std::string& loop) {
        std::vector<std::string> out;
        for (const auto* l : view->Plant().Loops()) {
            if (diagrams::GetComponentDisplayName(64, l->Reference()) != loop) continue;
            for (const auto& group : l->m_supplierGroups)
                for (const auto& s : group) out.push_back(diagrams::GetComponentDisplayName(s->m_item->m_command, s->m_item->m_reference));
        }
        return out;
    }
    // The dialog's HW-LOOP set to a loop by name, then OK.
    void MoveTheBoilerInItsDialog(const char* loop) {
        OnDialog("screens::CZqTabDialog", [this, loop](QDialog& d) {
            Grab(&d, "boiler-properties");
            screens::CZqCtrlComboBox* combo = KeywordCombo(d, "BOILER", "HW-LOOP");
            ASSERT_NE(combo, nullptr) << "the dialog shows no HW-LOOP";
            EXPECT_EQ(combo->currentText(), "Hw");
            const int at = combo->findText(QString::fromLatin1(loop));
            ASSERT_GE(at, 0) << loop << " is not offered";
            EXPECT_TRUE(combo->Choose(at));
            QPushButton* ok = ButtonOf(d, 1);
            if (ok)
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                d.accept();
        });
    }
};

TEST_F(DiagramRoad, APlantEditInTheBoilersDialogRedrawsTheDiagram) {
    StartWithTheExampleOffice();
    OpenModule(3);
    Frame()->showNormal();
    Frame()->resize(1280, 800);
    Settle(100);
    diagrams::CViewCompDiagram* view = WaterSidePage();
    ASSERT_NE(view, nullptr) << "the page is not the plant diagram";
    view->viewport()->repaint();
    EXPECT_EQ(SuppliersOf(view, "Hw"), std::vector<std::string>{"Boiler"});
    EXPECT_EQ(SuppliersOf(view, "Service"), std::vector<std::string>{"Heater"});
    Grab(view, "plant-before-the-edit");

    // A click selects the Boiler, a double click opens its dialog (the
    // roads' desktop is large): HW-LOOP "Service", OK.
    const diagrams::CHotSpot* boiler = Supplier(view, "Boiler");
    ASSERT_NE(boiler, nullptr);
    const QPoint at = view->DeviceRect(*boiler).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(util::GetLayoutMetrics().LargeScreenLayout);
    MoveTheBoilerInItsDialog("Service");
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    Settle(100);
    // The edit reached the model through the dialog and marked the plant
    // changed; the next paint drew the diagram again: a boiler does not
    // supply a DHW loop in the diagram, so "Hw" has no supplier left and the
    // Boiler no place, while the water heater stays.
    EXPECT_TRUE(App().m_document->IsModified());
    view->viewport()->repaint();
    EXPECT_FALSE(App().m_document->m_plantChanged);
    EXPECT_TRUE(SuppliersOf(view, "Hw").empty());
    EXPECT_EQ(SuppliersOf(view, "Service"), std::vector<std::string>{"Heater"});
    EXPECT_EQ(Supplier(view, "Boiler"), nullptr);
    Grab(view, "plant-boiler-moved");

    // The plant model cannot be read again: after the Heater's TANK-VOLUME
    // is edited in its dialog, the page says so and keeps its diagram.
    const auto spots = view->HotSpots().size();
    const auto readPlant = diagrams::CViewCompDiagram::ReadPlant();
    diagrams::CViewCompDiagram::ReadPlant() = [] { return std::unique_ptr<CVetraPlant>(); };
    ExpectBox("Failed to re-initialize Vetra HVAC plant data.", platform::IDOK);
    const diagrams::CHotSpot* heater = Supplier(view, "Heater");
    ASSERT_NE(heater, nullptr);
    const QPoint heaterAt = view->DeviceRect(*heater).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, heaterAt);
    OnDialog("screens::CZqTabDialog", [this](QDialog& d) {
        screens::CZqCtrlEdit* edit = KeywordEdit(d, "DW-HEATER", "TANK-VOLUME");
        ASSERT_NE(edit, nullptr) << "the dialog shows no TANK-VOLUME";
        EXPECT_FLOAT_EQ(edit->text().toFloat(), 80.0f);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, "100");
        QTest::keyClick(edit, Qt::Key_Tab);
        QPushButton* ok = ButtonOf(d, 1);
        if (ok)
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            d.accept();
    });
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, heaterAt);
    ASSERT_TRUE(WaitUntil([this] { return ScriptsDone(); }));
    view->viewport()->repaint();
    EXPECT_EQ(view->HotSpots().size(), spots);
    EXPECT_EQ(SuppliersOf(view, "Service"), std::vector<std::string>{"Heater"}) << "the old diagram is kept";
    diagrams::CViewCompDiagram::ReadPlant() = readPlant;

    // File > Print Preview: the page as it prints, titled as the print.
    std::string title;
    const std::string pdf = (dir_ / "water-side-preview.pdf").string();
    diagrams::CDiagramPage::ShowPreview() = [&](QPrinter& printer, const std::function<void(QPrinter*)>& paint, QWidget*) {
        title = printer.docName().toStdString();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        paint(&printer);
    };
    ChooseMenu("File", "Print Preview");
    ASSERT_TRUE(WaitUntil([&title] { return !title.empty(); }, 5000)) << "no preview";
    EXPECT_EQ(title, "Water-Side HVAC Plant Equipment");
    std::ifstream in(pdf, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("/Type /Page"), std::string::npos);
    view->viewport()->repaint();
    EXPECT_FALSE(view->PreviewShown()) << "the project tabs refreshed at the next paint";
    EXPECT_EQ(boxLog_.size(), 1u);
}

}  // namespace
}  // namespace road
