// The icon buttons: frame and rectangle from the scales, the 296-name
// bitmap table, label positions of every placement worked out by hand, the
// install rules on a model, the toggle, the menu, and grabs in both colour
// modes.
#include "screens_fixture.h"

#include "screens/icon_button.h"

#include "formvane/screen_data.h"
#include "gui_test/grab.h"

#include <QMenu>
#include <QPainter>

namespace {

using screens::CZqCtrlIconBtn;
using screens::InstallCondition;
using screens::InstallRule;

class IconButtonTest : public sctest::ScreensTest {
protected:
    void TearDown() override {
        CZqCtrlIconBtn::DiagramColourMode() = 1;
        ScreensTest::TearDown();
    }
    static CSKControl Item(const std::string& picture, int height, int width) {
        CSKControl item;
        item.m_controlID = 3001;
        item.m_x = 20;
        item.m_y = 30;
        item.m_height = height;
        item.m_width = width;
        item.m_firstValue = 1;
        item.m_text8 = picture;
        item.m_text[0] = "Supply";
        item.m_text[1] = "Fan";
        item.m_text[3] = "No";
        item.m_text[4] = "Fan";
        item.m_secondPlacement = 7;
        return item;
    }
    InstallCondition Condition(const char* keyword, int op, int status, float value) const {
        InstallCondition c;
        c.command = Cmd("SPACE");
        c.keyword = Key(Cmd("SPACE"), keyword);
        c.arrayIndex = 0;
        c.op = op;
        c.status = status;
        c.value = value;
        return c;
    }
};

TEST_F(IconButtonTest, FrameAndRectangleFromTheScales) {
    struct Row {
        double sx, sy;
        int f;
    } rows[] = {{1, 1, 2}, {1.5, 1.5, 3}, {2, 1, 3}, {0.8, 0.8, 2}, {0.39, 0.4, 0}, {4, 4, 10}};
    for (const Row& r : rows) EXPECT_EQ(screens::IconFrameWidth(r.sx, r.sy), r.f) << r.sx << " " << r.sy;
    // x 10, y 20, width 54, height 79 at 1.5 x 1.25: f = trunc(2.75 x 1.25) = 3;
    // 79 x 1.25 = 98.75 is cut to 98.
    EXPECT_EQ(screens::IconButtonRect(10, 20, 54, 79, 1.5, 1.25), QRect(15 - 3, 25 - 3, 81 + 6, 98 + 6));
}

TEST_F(IconButtonTest, BitmapNameTable) {
    const std::vector<std::string>& names = screens::IconBitmapNames();
    ASSERT_EQ(names.size(), 296u);
    struct Row {
        const char* name;
        int id;
    } rows[] = {
        {"BS_2FAN", 2423}, {"bs_2fan", 2423}, {"BS_2FAND", 2424}, {"BS_2FANG", 2425}, {"BS_2FANM", 2426},
        {"BS_ATZN", 2435}, {"BS_ATZNM", 2436}, {"BS_BBRD", 2437},  {"BS_cnc3", 2465}, {"BS_CNC3M", 2466},
        {"BS_CNCL", 2469}, {"BS_DXHB", 2495}, {"BS_DXHBG", 2497}, {"BS_DXHBM", 2499}, {"BS_DXHT", 2500},
        {"U7954L", 2719},  {"U7954D", 2718},  {"U11054D", 2690},  {"BZ_PPLM", 2689},  {"U5479D", -1},
        {"U5479L", -1},    {"", -1},          {"BS_NONE", -1},
    };
    for (const Row& r : rows) EXPECT_EQ(screens::IconBitmapID(r.name), r.id) << r.name;
    // Every id of the range but 2498 names one entry.
    std::set<int> ids;
    for (const std::string& n : names) ids.insert(screens::IconBitmapID(n));
    EXPECT_EQ(ids.size(), 296u);
    EXPECT_EQ(*ids.begin(), 2423);
    EXPECT_EQ(*ids.rbegin(), 2719);
    EXPECT_EQ(ids.count(2498), 0u);
}

TEST_F(IconButtonTest, LabelPositionsOfEveryPlacement) {
    // R = (100, 200) to (160, 240), dx 5, dy 7, line height 12.
    const QRect R(100, 200, 60, 40);
    struct Row {
        int placement, n, x;
        Qt::Alignment align;
        std::vector<int> y;
    } rows[] = {
        {0, 3, 105, Qt::AlignLeft, {171, 183, 195}},    {1, 3, 135, Qt::AlignHCenter, {171, 183, 195}},
        {2, 3, 165, Qt::AlignRight, {171, 183, 195}},   {3, 3, 168, Qt::AlignLeft, {207, 219, 231}},
        {4, 3, 168, Qt::AlignLeft, {209, 221, 233}},    {5, 3, 168, Qt::AlignLeft, {223, 235, 247}},
        {6, 3, 165, Qt::AlignRight, {247, 259, 271}},   {7, 3, 135, Qt::AlignHCenter, {247, 259, 271}},
        {8, 3, 105, Qt::AlignLeft, {247, 259, 271}},    {9, 3, 92, Qt::AlignRight, {223, 235, 247}},
        {10, 3, 92, Qt::AlignRight, {209, 221, 233}},   {11, 3, 92, Qt::AlignRight, {207, 219, 231}},
        {12, 3, 135, Qt::AlignHCenter, {209, 221, 233}},  // middle centre: the block centred on the button
        {0, 1, 105, Qt::AlignLeft, {195}},              {4, 1, 168, Qt::AlignLeft, {221}},
        {5, 2, 168, Qt::AlignLeft, {235, 247}},         {10, 2, 92, Qt::AlignRight, {215, 227}},
    };
    for (const Row& r : rows) {
        const screens::LabelLayout l = screens::IconLabelLayout(r.placement, R, 5, 7, 12, r.n);
        EXPECT_EQ(l.x, r.x) << r.placement;
        EXPECT_EQ(l.align, r.align) << r.placement;
        EXPECT_EQ(l.lineY, r.y) << r.placement << " n " << r.n;
    }
    struct Count {
        const char *a, *b, *c;
        int n;
    } counts[] = {{"a", "", "", 1}, {"a", "b", "", 2}, {"a", "b", "c", 3}, {"", "", "", 0}, {"a", "", "c", 2},
                  {"", "b", "", 1}};
    for (const Count& c : counts) EXPECT_EQ(screens::IconLabelCount(c.a, c.b, c.c), c.n);
}

TEST_F(IconButtonTest, InstallRulesOnTheActiveComponent) {
    const int space = NewComponent("SPACE", "Room");
    ASSERT_TRUE(SetFloat("SPACE", "AREA", 100, space));
    ASSERT_TRUE(SetFloat("SPACE", "HEIGHT", 10, space));
    auto rule = [&](bool combineAnd, int installedWhen, std::vector<InstallCondition> c) {
        InstallRule r;
        r.id = 1;
        r.combineAnd = combineAnd;
        r.installedWhen = installedWhen;
        r.conditions = std::move(c);
        return r;
    };
    struct Row {
        const char* what;
        InstallRule rule;
        bool installed;
    } rows[] = {
        {"no rule", InstallRule{}, true},
        {"AND, both hold", rule(true, 1, {Condition("AREA", 0, 0, 100), Condition("HEIGHT", 2, 0, 5)}), true},
        {"AND, one fails", rule(true, 1, {Condition("AREA", 0, 0, 100), Condition("HEIGHT", 2, 0, 50)}), false},
        {"AND, both hold, installed when 0", rule(true, 0, {Condition("AREA", 0, 0, 100), Condition("HEIGHT", 2, 0, 5)}),
         false},
        {"OR, one holds", rule(false, 1, {Condition("AREA", 0, 0, 1), Condition("HEIGHT", 2, 0, 5)}), true},
        {"OR, none holds", rule(false, 1, {Condition("AREA", 0, 0, 1), Condition("HEIGHT", 2, 0, 50)}), false},
        // DEFAULT holds only with '=' and a default status.
        {"DEFAULT =", rule(true, 1, {Condition("MULTIPLIER", 0, 1, 0)}), true},
        {"DEFAULT !=", rule(true, 1, {Condition("MULTIPLIER", 5, 1, 0)}), false},
        {"DEFAULT = on a user value", rule(true, 1, {Condition("AREA", 0, 1, 0)}), false},
        // VALUE never holds while the keyword reads a reserved value (no value: -99999).
        {"VALUE on no value", rule(true, 1, {Condition("VOLUME", 5, 0, 5)}), false},
        {"required on no value", rule(true, 1, {Condition("VOLUME", 0, 3, 0)}), true},
        {"required on a value", rule(true, 1, {Condition("AREA", 0, 3, 0)}), false},
    };
    for (const Row& r : rows) EXPECT_EQ(screens::EvaluateInstallRule(r.rule), r.installed) << r.what;
}

TEST_F(IconButtonTest, CreateDrawMenuAndToggle) {
    const int space = NewComponent("SPACE", "Room");
    ASSERT_TRUE(SetFloat("SPACE", "AREA", 100, space));
    QWidget diagram;
    diagram.setProperty("viewClass", QStringLiteral("CViewAirSystem"));
    diagram.resize(300, 240);
    const CSKControl item = Item("BS_SFAN", 54, 79);
    CZqCtrlIconBtn button;
    EXPECT_TRUE(button.Create(&diagram, &item, 1.0, 1.0));
    EXPECT_EQ(button.geometry(), QRect(18, 28, 83, 58));
    EXPECT_EQ(button.Caption(), "BS_SFAN");
    EXPECT_EQ(button.Label(1), "Fan");
    EXPECT_EQ(button.BitmapID(0), screens::IconBitmapID("BS_SFAN"));
    EXPECT_EQ(button.BitmapID(1), screens::IconBitmapID("BS_SFANM"));
    // 54 x 79 names placeholders the table does not hold: no uninstalled picture.
    EXPECT_EQ(button.BitmapID(2), -1);
    EXPECT_EQ(button.BitmapID(3), -1);
    EXPECT_TRUE(button.IsInstalled());  // no rule

    // A rule: installed when AREA = 250.
    InstallRule rule;
    rule.id = 7;
    rule.installedWhen = 1;
    InstallCondition c = Condition("AREA", 0, 0, 250);
    rule.conditions = {c};
    button.SetInstallRule(rule);
    EXPECT_FALSE(button.IsInstalled());
    // Its keyword is watched by the diagram.
    EXPECT_TRUE(diagram.property("watchedComKeys").toList().contains(c.command * 10000 + c.keyword));
    QMenu menu;
    ASSERT_TRUE(button.BuildContextMenu(menu));
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(menu.actions()[0]->text(), "Properties...");
    EXPECT_FALSE(menu.actions()[0]->isEnabled());  // tab id 0
    EXPECT_EQ(menu.actions()[2]->text(), "Install Component...");
    QImage sheet(300, 240, QImage::Format_RGB32);
    for (int mode : {1, 0}) {
        CZqCtrlIconBtn::DiagramColourMode() = mode;
        for (bool installed : {false, true}) {
            sheet.fill(mode ? Qt::white : Qt::black);
            QPainter p(&sheet);
            button.SetInstalled(installed);
            button.DrawInRect(p, button.geometry());
            p.end();
            guitest::SaveGrab(&button, std::string(mode ? "light" : "dark") + (installed ? "_installed" : "_uninstalled"));
        }
    }
    CZqCtrlIconBtn::DiagramColourMode() = 1;
    button.SetInstalled(false);

    // Installing sets the rule's '=' keywords; the state shown is the data's.
    button.OnInstallToggle();
    EXPECT_EQ(GetFloat("SPACE", "AREA", space), 250.0f);
    EXPECT_TRUE(button.IsInstalled());
    // Uninstalling a rule installed when 1 cannot set keywords: the properties
    // road (no dialog for tab 0) changes nothing, and the button stays installed.
    button.OnInstallToggle();
    EXPECT_EQ(GetFloat("SPACE", "AREA", space), 250.0f);
    EXPECT_TRUE(button.IsInstalled());
    // Without detailed editing: the message and no change.
    const int one = 0;
    ZIV_SetBDData(ZIV_GetDatabaseID("Project:InterfaceMode"), 0, &one, 0, -1, 7);
    boxes.clear();
    button.SetInstalled(false);
    button.OnInstallToggle();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UI(10, 97));
    EXPECT_EQ(boxes[0].caption, UI(10, 98));
    EXPECT_FALSE(button.IsInstalled());
    AllowDetailedEditing();

    // A parent that is not a diagram view: no menu.
    QWidget other;
    CZqCtrlIconBtn plain;
    plain.Create(&other, &item, 1.0, 1.0);
    QMenu none;
    EXPECT_FALSE(plain.BuildContextMenu(none));
}

}  // namespace

// The outer frame shows the focus: in light mode black with the focus and
// white (invisible on the white diagram) without; in dark mode the reverse.
TEST_F(IconButtonTest, OuterFrameTakesTheFocusColour) {
    QWidget diagram;
    diagram.setProperty("viewClass", QStringLiteral("CViewAirSystem"));
    diagram.resize(300, 240);
    const CSKControl item = Item("BS_SFAN", 54, 79);
    CZqCtrlIconBtn button;
    ASSERT_TRUE(button.Create(&diagram, &item, 1.0, 1.0));
    ASSERT_EQ(button.FrameWidth(), 2);  // trunc((1 + 1) x 1.25)
    diagram.show();
    diagram.activateWindow();
    QApplication::processEvents();
    struct Case {
        int mode;
        bool focused;
        QRgb outer;
    };
    const Case cases[] = {
        {1, true, qRgb(0, 0, 0)},
        {1, false, qRgb(255, 255, 255)},
        {0, true, qRgb(255, 255, 255)},
        {0, false, qRgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        CZqCtrlIconBtn::DiagramColourMode() = c.mode;
        if (c.focused)
            button.setFocus();
        else
            button.clearFocus();
        QApplication::processEvents();
        ASSERT_EQ(button.hasFocus(), c.focused) << "mode " << c.mode;
        const QImage image = button.grab().toImage();
        // The middle of the left edge and of the top edge lie in the frame band.
        const int mid = button.height() / 2;
        for (const QPoint& at : {QPoint(1, mid), QPoint(button.width() / 2, 1)})
            EXPECT_EQ(image.pixel(at) & 0xFFFFFF, c.outer & 0xFFFFFF)
                << "mode " << c.mode << (c.focused ? " focused" : " unfocused") << " at " << at.x() << "," << at.y();
        if (c.focused) guitest::SaveGrab(&button, c.mode ? "light_focused" : "dark_focused");
    }
}
