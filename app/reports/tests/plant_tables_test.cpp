// The plant report's tables on small plants built from loop and equipment
// records (no building model): rows by depth, the heading set chosen by the
// loop's heading flag, widths in twips (15 twips a unit), tints, the missing
// variables' "-", the font-attribute bits, and the short lines between loops.
// Also the paged view's PDF: letter landscape pages, written whole.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <deque>
#include <filesystem>
#include <map>
#include <tuple>
#include <unistd.h>

#include "extora/plant.h"
#include "reports/building_report_math.h"
#include "reports/view_building_report.h"

namespace reports {
namespace {

struct Plant {
    std::deque<CVetraCirculationLoop> loops;
    std::deque<CVetraPlantEquipment> items;
    std::map<int, std::string> names;
    std::map<std::tuple<int, int, std::string>, std::string> texts;
    std::map<std::tuple<int, int, std::string>, float> numbers;
    int next = 1;
    CVetraCirculationLoop* Loop(int type, const std::string& name) {
        loops.emplace_back();
        loops.back().m_loopType = type;
        loops.back().m_subtype = 1;
        loops.back().m_reference = next;
        names[next++] = name;
        return &loops.back();
    }
    CVetraPlantEquipment* Item(int command, const std::string& name) {
        items.emplace_back();
        items.back().m_command = command;
        items.back().m_reference = next;
        items.back().m_row = 0;
        names[next++] = name;
        return &items.back();
    }
    PlantReportSource Source() {
        PlantReportSource s;
        s.loops = [this](int type) {
            std::vector<CVetraCirculationLoop*> out;
            for (auto& l : loops)
                if (l.m_loopType == type) out.push_back(&l);
            return out;
        };
        s.name = [this](int, int r) { return names[r]; };
        s.text = [this](int c, int r, const std::string& v, std::string& out) {
            auto it = texts.find({c, r, v});
            if (it == texts.end()) return false;
            out = it->second;
            return true;
        };
        s.number = [this](int c, int r, const std::string& v, float& out) {
            auto it = numbers.find({c, r, v});
            if (it == numbers.end()) return false;
            out = it->second;
            return true;
        };
        return s;
    }
};

std::vector<QTextTable*> Tables(QTextDocument& doc) {
    std::vector<QTextTable*> out;
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f)) out.push_back(t);
    return out;
}
QString Cell(QTextTable* t, int r, int c) { return t->cellAt(r, c).firstCursorPosition().block().text(); }
QColor Back(QTextTable* t, int r, int c) { return t->cellAt(r, c).format().background().color(); }

TEST(PlantTables, LoopsRowsHeadingsWidthsAndTints) {
    Plant p;
    // A HW loop (type 4) with its pump, a boiler with its own pump, a zone
    // (left out) and a child loop; a CHW loop (type 1) alone.
    CVetraCirculationLoop* hw = p.Loop(4, "Hw");
    hw->m_pump = p.Item(63, "HwPump");
    CVetraPlantEquipment* boiler = p.Item(66, "Boiler");
    boiler->m_pumps.push_back(p.Item(63, "BoilerPump"));
    hw->m_role[0].push_back(boiler);
    hw->m_role[1].push_back(p.Item(55, "Zone"));
    CVetraCirculationLoop* child = p.Loop(4, "HwChild");
    child->m_subtype = 2;
    hw->m_secondary.push_back(child);
    p.loops.pop_back();  // the child is reached only through its primary
    p.loops.push_back(*child);
    hw->m_secondary.back() = &p.loops.back();
    p.loops.back().m_loopType = 0;  // not listed as a primary of any type
    CVetraCirculationLoop* chw = p.Loop(1, "Chw");
    p.numbers[{64, chw->m_reference, "qcrWSRColHdrFlag"}] = 2;
    p.numbers[{64, hw->m_reference, "qcrWSRColHdrFlag"}] = 1;
    p.texts[{64, hw->m_reference, "qcrWSREquipType"}] = "HW Loop";
    p.texts[{63, hw->m_pump->m_reference, "qcrWSRDesFlowStr"}] = "120";
    p.numbers[{63, hw->m_pump->m_reference, "qcrWSRDesFlowFontAttr"}] = 3;  // bold and italic
    p.numbers[{63, hw->m_pump->m_reference, "qcrWSRDesHeadFontAttr"}] = 4;  // underline

    QTextDocument doc;
    EXPECT_EQ(AddPlantTables(doc, p.Source()), 2);
    std::vector<QTextTable*> t = Tables(doc);
    ASSERT_EQ(t.size(), 4u);
    // CHW first (type 1): the cooling set.
    EXPECT_EQ(Cell(t[1], 0, 5), QString("Capacity") + QChar(0x2028) + "tons");
    EXPECT_EQ(Cell(t[1], 1, 0), "Chw");
    EXPECT_EQ(t[1]->rows(), 2);
    // HW: the heating set, rows by depth.
    EXPECT_EQ(Cell(t[3], 0, 5), QString("Capacity") + QChar(0x2028) + "kBtuh");
    const QString dot = QString(QChar(0xB7)) + " ";
    const QStringList names = {"Hw", dot + "HwPump", dot + "Boiler", dot + dot + "BoilerPump", dot + "HwChild"};
    ASSERT_EQ(t[3]->rows(), 1 + names.size());
    for (int r = 0; r < names.size(); ++r) EXPECT_EQ(Cell(t[3], r + 1, 0), names[r]) << r;
    // Texts: given, or "-" when the variable is missing; "-" in 6-18.
    EXPECT_EQ(Cell(t[3], 1, 1), "HW Loop");
    EXPECT_EQ(Cell(t[3], 2, 1), "-");
    EXPECT_EQ(Cell(t[3], 2, 3), "120");
    for (int c = 5; c < 18; ++c) EXPECT_EQ(Cell(t[3], 3, c), "-") << c;
    // The pump's flow bold and italic, its head underlined; loop names bold.
    QTextCursor flow = t[3]->cellAt(2, 3).firstCursorPosition();
    flow.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(flow.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(flow.charFormat().fontItalic());
    QTextCursor head = t[3]->cellAt(2, 4).firstCursorPosition();
    head.movePosition(QTextCursor::NextCharacter);
    EXPECT_TRUE(head.charFormat().fontUnderline());
    EXPECT_NE(head.charFormat().fontWeight(), QFont::Bold);
    QTextCursor loopName = t[3]->cellAt(1, 0).firstCursorPosition();
    loopName.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(loopName.charFormat().fontWeight(), QFont::Bold);
    // Widths: twips / 15.
    const QVector<QTextLength> g = t[2]->format().columnWidthConstraints();
    const QVector<QTextLength> d = t[3]->format().columnWidthConstraints();
    ASSERT_EQ(g.size(), 5);
    ASSERT_EQ(d.size(), 18);
    EXPECT_DOUBLE_EQ(g[0].rawValue(), 4076 / 15.0);
    EXPECT_DOUBLE_EQ(d[17].rawValue(), 690 / 15.0);
    // Tints: headings by column group, body by row parity.
    EXPECT_EQ(Back(t[2], 0, 1), QColor(240, 240, 240));
    EXPECT_EQ(Back(t[2], 0, 0), QColor(255, 255, 255));
    EXPECT_EQ(Back(t[3], 0, 2), QColor(240, 240, 240));
    EXPECT_EQ(Back(t[3], 0, 3), QColor(255, 255, 255));
    EXPECT_EQ(Back(t[3], 1, 2), QColor(240, 240, 224));
    EXPECT_EQ(Back(t[3], 1, 1), QColor(255, 255, 240));
    EXPECT_EQ(Back(t[3], 2, 7), QColor(224, 224, 208));
    EXPECT_EQ(Back(t[3], 2, 9), QColor(240, 240, 224));
    // Three short lines of two blanks between the loops.
    int blanks = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.text() == "  ") {
            ++blanks;
            // After the CHW loop's tables, before the HW loop's.
            EXPECT_GT(b.position(), t[1]->lastPosition());
            EXPECT_LT(b.position(), t[2]->firstPosition());
        }
    EXPECT_EQ(blanks, 3);
}

TEST(PlantTables, NoLoopsNoTables) {
    Plant p;
    QTextDocument doc;
    EXPECT_EQ(AddPlantTables(doc, p.Source()), 0);
    EXPECT_TRUE(Tables(doc).empty());
}

TEST(ReportTextView, PdfPagesAreLetterLandscapeAndWrittenWhole) {
    CReportTextView view;
    std::string html = "<html><body>";
    for (int i = 0; i < 120; ++i) html += "<p>Line " + std::to_string(i) + "</p>";
    html += "</body></html>";
    view.Document()->setHtml(QString::fromStdString(html));
    CReportTextView::HeaderFooter h;
    h.enabled = true;
    h.title = "A <Title> & more";
    h.date = "December 20, 2026";
    h.version = "Termova 1";
    h.projectPath = "/p/x.zq2";
    view.SetHeaderFooter(h);
    ASSERT_GE(view.PageCount(), 2);
    EXPECT_NE(view.HeaderHtml(1).find("A &lt;Title&gt; &amp; more"), std::string::npos);
    EXPECT_NE(view.HeaderHtml(1).find("font-size:14pt"), std::string::npos);
    EXPECT_EQ(view.HeaderHtml(2).find("font-size:14pt"), std::string::npos);
    EXPECT_NE(view.FooterHtml(3).find("Page #3"), std::string::npos);
    const auto dir = std::filesystem::temp_directory_path() / ("plant-tables-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string pdf = (dir / "r.pdf").string();
    ASSERT_TRUE(view.SavePdf(pdf));
    EXPECT_FALSE(std::filesystem::exists(pdf + ".part"));
    // An unwritable place: false, nothing left.
    const std::string bad = (dir / "missing" / "r.pdf").string();
    EXPECT_FALSE(view.SavePdf(bad));
    EXPECT_FALSE(std::filesystem::exists(bad));
    EXPECT_FALSE(std::filesystem::exists(bad + ".part"));
    auto output = [](const std::string& command) {
        std::string out;
        if (FILE* p = ::popen(command.c_str(), "r")) {
            char b[4096];
            size_t n = 0;
            while ((n = std::fread(b, 1, sizeof b, p)) > 0) out.append(b, n);
            ::pclose(p);
        }
        return out;
    };
    const std::string info = output("pdfinfo '" + pdf + "'");
    // The header and footer on the first and second pages.
    for (int page = 1; page <= 2; ++page) {
        const std::string text =
            output("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -");
        for (const std::string& words : {std::string("A <Title> & more"), std::string("December 20, 2026"),
                                         std::string("Termova 1"), std::string("/p/x.zq2"),
                                         "Page #" + std::to_string(page)})
            EXPECT_NE(text.find(words), std::string::npos) << "page " << page << ": " << words << " in " << text;
    }
    EXPECT_NE(info.find("792 x 612 pts"), std::string::npos) << info;
    const size_t at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + at + 6), view.PageCount());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace reports
