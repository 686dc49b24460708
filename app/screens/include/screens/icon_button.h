// The icon buttons of the air-side diagram and the zone-features view: an
// owner-drawn picture of a piece of equipment chosen by the icon cases of a
// keyword, up to three label lines drawn beside it on the diagram, and an
// install rule that decides whether the component is installed (drawn as a
// placeholder with its own texts when it is not).
#pragma once

#include <QAbstractButton>

#include <string>
#include <vector>

class CSKControl;
class QMenu;

namespace screens {

// ---- the rules, free of windows -------------------------------------------------

// The resource identifier of a bitmap name (2423-2719, 2498 unassigned;
// names without regard to case), -1 for a name not in the table.
int IconBitmapID(const std::string& name);
// The 296 names in table order.
const std::vector<std::string>& IconBitmapNames();

// Frame width f = trunc((sx + sy) x 0.5 x 2.5) and the button's rectangle:
// (x sx - f, y sy - f), size (width sx + 2f, height sy + 2f), products truncated.
int IconFrameWidth(double sx, double sy);
QRect IconButtonRect(int x, int y, int width, int height, double sx, double sy);

// Where the label lines go: x, the alignment and the y of each of the n
// lines (line 1 first). R is the button's rectangle on the parent, dx and dy
// the scaled offsets, h the line height. Placement 12 (middle centre)
// centres the block on the button.
struct LabelLayout {
    int x = 0;
    Qt::Alignment align = Qt::AlignLeft;
    std::vector<int> lineY;
};
LabelLayout IconLabelLayout(int placement, const QRect& R, int dx, int dy, int h, int n);
// The line count n = 2 + (label 2 given) - (label 3 empty) - (label 1 empty).
int IconLabelCount(const std::string& l1, const std::string& l2, const std::string& l3);

// One condition of an install rule and the rule's evaluation.
struct InstallCondition {
    int command = -1, keywordSet = -1, keyword = -1, arrayIndex = -1, op = -1, status = -1;
    float value = -1.0f;
};
struct InstallRule {
    int id = 0;  // 0 or less: no rule
    int installedWhen = 1;
    bool combineAnd = true;
    int targetControl = 0;
    std::vector<InstallCondition> conditions;
};
// Whether the component counts as installed: the combined result of the
// conditions compared with the installed-when value. No rule: installed.
bool EvaluateInstallRule(const InstallRule& rule);

// ---- the button ---------------------------------------------------------------------

class CZqCtrlIconBtn : public QAbstractButton {
    Q_OBJECT
public:
    enum { ID_PROPERTIES = 32891, ID_INSTALL_TOGGLE = 32770 };

    explicit CZqCtrlIconBtn(QWidget* parent = nullptr);

    // Creates the button on the parent view from an ICONBUTTON item at the
    // diagram's scales; false when the normal bitmap is missing (the button
    // exists all the same).
    bool Create(QWidget* parent, const CSKControl* item, double sx, double sy);
    void SetInstalled(bool installed);
    // Gives the button a rule (the diagram's own, or a test's) and evaluates it.
    void SetInstallRule(const InstallRule& rule);
    bool IsInstalled() const { return m_bInstalled; }
    // Evaluates the install rule again and shows its result.
    void Reevaluate();
    // Draws the button and its labels into another painter (print and export).
    void DrawInRect(QPainter& painter, const QRect& rect);
    // Draws the labels on the parent (the parent's paint calls it).
    void DrawLabels(QPainter& painter, const QRect& R, bool print) const;
    // The context menu (only on the two diagram views); false when none.
    bool BuildContextMenu(QMenu& menu);
    void OnProperties();
    void OnInstallToggle();

    // State the views and tests read.
    int FrameWidth() const { return m_nFrameWidth; }
    const std::string& Caption() const { return m_strCaption; }
    const std::string& Label(int n) const { return m_labels[n]; }
    const InstallRule& Rule() const { return m_rule; }
    int BitmapID(int which) const { return m_bitmapIds[which]; }  // 0 normal, 1 mask, 2 dark, 3 light
    int TabID() const { return m_nTabID; }
    int ComponentReference() const { return m_nComponentRef; }
    void SetComponentReference(int reference) { m_nComponentRef = reference; }

    // The diagram's colour mode: 1 light background, 0 dark.
    static int& DiagramColourMode();
    // Whether the parent keeps a list of watched keywords (the two diagram
    // views): it takes the property "watchedComKeys" (a QVariantList of
    // command x 10,000 + keyword).
    static bool ParentWatches(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    void ApplyIconCases(const CSKControl* item);
    void Watch(int command, int keyword);
    QPixmap Bitmap(int which) const;
    void Draw(QPainter& painter, const QRect& rect, bool print);

    int m_nTabID = 0;
    int m_nComponentRef = 0;
    int m_nFrameWidth = 0;
    double m_sx = 1, m_sy = 1;
    std::string m_strStatusText;
    std::string m_strCaption;
    std::string m_labels[3];
    std::string m_uninstalled[3];
    int m_nPlacement = 0;
    int m_nLabelXOffset = 0, m_nLabelYOffset = 0;
    bool m_bInstalled = false;
    InstallRule m_rule;
    int m_bitmapIds[4] = {-1, -1, -1, -1};
};

}  // namespace screens
