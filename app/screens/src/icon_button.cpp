// The icon buttons.
#include "screens/icon_button.h"

#include "screens/data_dialogs.h"
#include "screens/screen_services.h"
#include "util/active_object.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "formvane/formvane.h"
#include "formvane/screen_data.h"
#include "platform/msgbox.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace screens {

namespace {

// Whole numbers of this size are exact in a float, so comparing with == is reliable. The order
// matters, as EvaluateInstallRule indexes this with status - 3.
constexpr float kReservedValues[] = {-99999.0f, -88888.0f, -77777.0f, -66666.0f};  // statuses 3-6

std::string Upper(std::string s) {
    // toupper is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char first.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string UI(int group, int index) {
    const char* s = util::GetUIString(group, index);
    // Building a std::string from a null pointer is undefined, so a missing string becomes an
    // empty one.
    return s ? s : "";
}

}  // namespace

// ---- the bitmap table -------------------------------------------------------------------

const std::vector<std::string>& IconBitmapNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        auto dgm = [&](const std::string& s) {
            // Pushes four names per base, the plain one first. BS_2FAN therefore takes positions 0
            // to 3 and BS_2PPC starts at 4.
            for (const char* suffix : {"", "D", "G", "M"}) n.push_back(s + suffix);
        };
        auto withM = [&](const std::string& s) {
            n.push_back(s);
            n.push_back(s + "M");
        };
        for (const char* s : {"BS_2FAN", "BS_2PPC", "BS_2PPH"}) dgm(s);
        withM("BS_ATZN");
        for (const char* s : {"BS_BBRD", "BS_CGHP", "BS_CHCL", "BS_CHTP", "BS_CLCL", "BS_CLFA", "BS_CNC2"}) dgm(s);
        for (const char* s : {"BS_cnc3", "BS_cnc3m", "BS_cnc4", "BS_cnc4m"}) n.push_back(s);
        withM("BS_CNCL");
        for (const char* s : {"BS_DESC", "BS_DEVP", "BS_DXCA", "BS_DXCB", "BS_DXCL", "BS_DXHA", "BS_DXHB", "BS_DXHT",
                              "BS_EHX", "BS_EVAP", "BS_EVP2", "BS_EVP3", "BS_EXHS", "BS_FPH", "BS_GHPX", "BS_HELE",
                              "BS_HFRN", "BS_HFUR", "BS_HGHP", "BS_HHTP", "BS_HMID", "BS_HPDX", "BS_HSEL", "BS_HTCL",
                              "BS_HTFA", "BS_HTRE", "BS_HUMH", "BS_METR", "BS_NAT", "BS_OAEC", "BS_PHTC", "BS_REFG",
                              "BS_RET1", "BS_RET2", "BS_RET3", "BS_RET4", "BS_RET5", "BS_RET6", "BS_RFAN", "BS_SFAN",
                              "BS_SUN", "BS_THRM", "BS_WHL", "BS_WLCL", "BS_XHA", "BS_XHB", "BS_ZBX1", "BS_ZBX2",
                              "BS_ZBX3", "BS_ZBX4", "BS_ZBX5"})
            dgm(s);
        for (const char* s : {"BS_ZNEA", "BZ_DLIT", "BZ_EQIP", "BZ_INF", "BZ_LITE", "BZ_OPRP", "BZ_PPL"}) withM(s);
        // These have just the D and L forms. Create builds the same names from a control's height
        // followed by its width, so a size missing from this list gets no placeholder picture.
        for (const char* s : {"U11054", "U15054", "U32144", "U3248", "U3838", "U40100", "U4050", "U4070", "U4848",
                              "U5454", "U7030", "U7054", "U7634", "U7638", "U7954"}) {
            n.push_back(std::string(s) + "D");
            n.push_back(std::string(s) + "L");
        }
        return n;
    }();
    return names;
}

// Finds the name without regard to case, which the lower-case entries in the table rely on.
// Returns -1 for an unknown name, and Bitmap turns that into a null pixmap.
int IconBitmapID(const std::string& name) {
    const std::vector<std::string>& names = IconBitmapNames();
    const std::string key = Upper(name);
    for (size_t i = 0; i < names.size(); ++i) {
        if (Upper(names[i]) != key) continue;
        const int id = 2423 + static_cast<int>(i);
        // Position 74 gives 2497, and position 75 would give 2498, so it and the later ones move
        // up by one.
        return id >= 2498 ? id + 1 : id;  // 2498 is not assigned
    }
    return -1;
}

// ---- geometry and labels ----------------------------------------------------------------

int IconFrameWidth(double sx, double sy) { return static_cast<int>((sx + sy) * 0.5 * 2.5); }

// Widens the scaled control by the frame on all four sides, so that Draw can inset by the same
// width and still have the full bitmap area. At scale 1, x = 10 and width = 48 give left 8 and
// width 52.
QRect IconButtonRect(int x, int y, int width, int height, double sx, double sy) {
    const int f = IconFrameWidth(sx, sy);
    return QRect(static_cast<int>(x * sx) - f, static_cast<int>(y * sy) - f, static_cast<int>(width * sx) + 2 * f,
                 static_cast<int>(height * sy) + 2 * f);
}

// The sum equals the number of labels that are not empty: one text gives 2 + 0 - 1 - 0 = 1 if it
// is l1, and three give 3. DrawLabels walks the first n labels, so they need to be filled from the
// first on.
int IconLabelCount(const std::string& l1, const std::string& l2, const std::string& l3) {
    return 2 + (!l2.empty() ? 1 : 0) - (l3.empty() ? 1 : 0) - (l1.empty() ? 1 : 0);
}

// Placements run clockwise from the top left: 0 to 2 above, 3 to 5 down the right side, 6 to 8
// below from right to left, 9 to 11 up the left side, and any other value is centred. The result
// holds the top of each line and an x that is a left, middle or right anchor depending on align.
// With n at 0, lineY stays empty.
LabelLayout IconLabelLayout(int placement, const QRect& R, int dx, int dy, int h, int n) {
    LabelLayout l;
    // Windows rectangles: right and bottom lie one past the last pixel.
    const int left = R.left(), top = R.top(), right = R.left() + R.width(), bottom = R.top() + R.height();
    const int centre = (left + right) / 2;
    auto lines = [&](int first) {
        for (int k = 1; k <= n; ++k) l.lineY.push_back(first + (k - 1) * h);
    };
    auto sideShift = [&](int p) {
        // Centres the block beside the button. With height 60, h = 10 and n = 2 this is 5 + 30 -
        // 15 = 20, so the lines cover 20 to 40.
        if (p == 4 || p == 10) return (3 - n) * h / 2 + R.height() / 2 - 3 * h / 2;
        // Puts the top of the last line level with the button's bottom edge: for height 60, h = 10
        // and n = 2 the lines start at 50 and 60.
        if (p == 5 || p == 9) return R.height() - h * (n - 1);
        return 0;
    };
    switch (placement) {
    case 0: case 1: case 2:
        // The last line just above the button, earlier lines higher.
        lines(top + dy - h - (n - 1) * h);
        l.x = placement == 0 ? left + dx : placement == 1 ? centre + dx : right + dx;
        l.align = placement == 0 ? Qt::AlignLeft : placement == 1 ? Qt::AlignHCenter : Qt::AlignRight;
        break;
    case 3: case 4: case 5:
        lines(top + dy + sideShift(placement));
        l.x = right + dx + 3;
        l.align = Qt::AlignLeft;
        break;
    case 9: case 10: case 11:
        lines(top + dy + sideShift(placement));
        // dx is subtracted here and added on the right side, so a positive offset moves the label
        // away from the button on both sides.
        l.x = left - dx - 3;
        l.align = Qt::AlignRight;
        break;
    case 6: case 7: case 8:
        lines(bottom + dy);
        l.x = placement == 8 ? left + dx : placement == 7 ? centre + dx : right + dx;
        l.align = placement == 8 ? Qt::AlignLeft : placement == 7 ? Qt::AlignHCenter : Qt::AlignRight;
        break;
    default:
        // Middle centre: the block centred on the button.
        lines(top + dy + (R.height() - n * h) / 2);
        l.x = centre + dx;
        l.align = Qt::AlignHCenter;
        break;
    }
    return l;
}

// ---- install rules ------------------------------------------------------------------

bool EvaluateInstallRule(const InstallRule& rule) {
    if (rule.id <= 0) return true;
    // The starting value is the neutral one, true for AND and false for OR, so it is also the
    // outcome if no condition decides or the list is empty.
    bool result = rule.combineAnd;
    for (const InstallCondition& c : rule.conditions) {
        bool holds = false;
        // Status 1 tests the kind of data stored rather than its value, and it can hold only with
        // operator 0.
        if (c.status == 1) {
            const int status = CindrelGetVetraDataType(c.command, c.keyword, c.arrayIndex, -1, 0);
            holds = c.op == 0 && (status == 1 || status == 2 || status == 7 || status == 8);
        } else {
            float v = -99999.0f;
            // Whatever a failed read left in v is overwritten with the first reserved value, so it
            // cannot satisfy an ordinary comparison.
            if (!util::RetrieveKeywordValueAsFloat(v, c.command, c.keyword, c.arrayIndex, -1, false)) v = -99999.0f;
            if (c.status >= 3 && c.status <= 6) {
                holds = util::CompareValues(c.op, v, kReservedValues[c.status - 3]);
            } else {
                // A reserved number stands for a state, not a quantity. Without this test -99999
                // would pass as a very small value, for instance as less than 5.
                const bool reserved = std::find(std::begin(kReservedValues), std::end(kReservedValues), v) !=
                                      std::end(kReservedValues);
                holds = !reserved && util::CompareValues(c.op, v, c.value);
            }
        }
        if (rule.combineAnd && !holds) {
            result = false;
            break;
        }
        if (!rule.combineAnd && holds) {
            result = true;
            break;
        }
    }
    return (result ? 1 : 0) == rule.installedWhen;
}

// ---- the button -----------------------------------------------------------------------

int& CZqCtrlIconBtn::DiagramColourMode() {
    static int mode = 1;
    return mode;
}

// Reads the class from the parent's viewClass property, so the parent must have set it before the
// button is created. The answer decides both whether keys are watched and whether there is a
// context menu.
bool CZqCtrlIconBtn::ParentWatches(QWidget* parent) {
    if (!parent) return false;
    const QString cls = parent->property("viewClass").toString();
    return cls == "CViewAirSystem" || cls == "CViewZoneFeatures";
}

CZqCtrlIconBtn::CZqCtrlIconBtn(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::StrongFocus); }

// Adds a key to a list kept as a property on the parent, which all its buttons share. The key is
// command * 10000 + keyword, so command 3 with keyword 45 gives 30045; a keyword of 10000 or more
// would run into the next command. The property returns a copy, so the list has to be written
// back.
void CZqCtrlIconBtn::Watch(int command, int keyword) {
    QWidget* p = parentWidget();
    if (!ParentWatches(p) || command <= 0 || keyword <= 0) return;
    QVariantList list = p->property("watchedComKeys").toList();
    const int key = command * 10000 + keyword;
    if (!list.contains(key)) list << key;
    p->setProperty("watchedComKeys", list);
}

// Picks caption and labels by the current value of a data item. If the set cannot be found or is
// empty, it returns with the texts unchanged. The item is watched before the size check, so even
// an empty set registers its key.
void CZqCtrlIconBtn::ApplyIconCases(const CSKControl* item) {
    CIconCaseArray* set = nullptr;
    if (!Formvane_GetIconCase(&set, item->m_radioValue) || !set || set->m_key != item->m_radioValue) return;
    Watch(set->m_command, set->m_keyword);
    float v = -99999.0f;
    util::RetrieveKeywordValueAsFloat(v, set->m_command, set->m_keyword, set->m_arrayIndex, -1, true);
    if (set->GetSize() <= 0) return;
    const CIconCase* chosen = nullptr;
    // The first case with exactly the same value wins. If none matches, the last case serves as
    // the default, so the order of the cases matters.
    for (int i = 0; i < set->GetSize() && !chosen; ++i)
        if (set->GetAt(i)->m_value == v) chosen = set->GetAt(i);
    if (!chosen) chosen = set->GetAt(set->GetSize() - 1);
    m_strCaption = chosen->m_texts[3];
    for (int i = 0; i < 3; ++i) m_labels[i] = chosen->m_texts[i];
}

// The order matters: the parent is set first because Watch reads it, and the caption is settled
// before the bitmap ids are looked up from it. The result says whether the main picture could be
// loaded; on false with a valid item the button is still set up and shown.
bool CZqCtrlIconBtn::Create(QWidget* parent, const CSKControl* item, double sx, double sy) {
    if (!item) return false;
    setParent(parent);
    m_sx = sx;
    m_sy = sy;
    // A radio value of 1 or more is the key of an icon case set, and ApplyIconCases then supplies
    // the caption and labels instead.
    if (item->m_radioValue < 1) {
        m_strCaption = item->m_text8;
        for (int i = 0; i < 3; ++i) m_labels[i] = item->m_text[i];
    }
    m_nFrameWidth = IconFrameWidth(sx, sy);
    setGeometry(IconButtonRect(item->m_x, item->m_y, item->m_width, item->m_height, sx, sy));
    setProperty("controlId", item->m_controlID);
    m_nTabID = item->m_decimals;
    m_strStatusText = item->m_text7;
    for (int i = 0; i < 3; ++i) m_uninstalled[i] = item->m_text[3 + i];
    m_nPlacement = item->m_secondPlacement;
    m_nLabelXOffset = item->m_twoInts[0];
    m_nLabelYOffset = item->m_twoInts[1];
    m_nComponentRef = 0;
    if (item->m_radioValue >= 1) ApplyIconCases(item);
    setText(QString::fromStdString(m_strCaption));
    // The install rule.
    m_rule = InstallRule();
    m_rule.id = item->m_command;
    CBtnInstallInfo* info = nullptr;
    // If the rule's data cannot be found the id drops to 0, which makes the component count as
    // installed and SetInstalled do nothing.
    if (m_rule.id > 0 && (!Formvane_GetBtnInstallInfo(&info, m_rule.id) || !info)) m_rule.id = 0;
    if (m_rule.id > 0) {
        m_rule.installedWhen = info->m_installedWhen;
        m_rule.combineAnd = info->m_and != 0;
        m_rule.targetControl = info->m_targetControl;
        // The stored count is capped at kMaxConditions, so a larger number cannot read past that
        // limit.
        for (int k = 0; k < info->m_numConditions && k < CBtnInstallInfo::kMaxConditions; ++k) {
            InstallCondition c;
            c.command = info->m_commands[k];
            c.keywordSet = info->m_keywordSets[k];
            c.keyword = info->m_keywords[k];
            c.arrayIndex = info->m_arrayIndexes[k];
            c.op = info->m_operators[k];
            c.status = info->m_statuses[k];
            // For status 2 the value to compare is the symbol's index, held as a float so that all
            // conditions share one field. OnInstallToggle turns it back into an int before writing
            // it.
            c.value = c.status == 2 ? static_cast<float>(info->m_symbolIndexes[k]) : info->m_values[k];
            m_rule.conditions.push_back(c);
            Watch(c.command, c.keyword);
        }
    }
    m_bInstalled = parent ? EvaluateInstallRule(m_rule) : true;
    // The four slots are the picture, its mask, and the placeholders for colour modes 0 and 1.
    // Height comes before width in the placeholder names: height 110 and width 54 give U11054D.
    m_bitmapIds[0] = IconBitmapID(m_strCaption);
    m_bitmapIds[1] = IconBitmapID(m_strCaption + "M");
    m_bitmapIds[2] = IconBitmapID("U" + std::to_string(item->m_height) + std::to_string(item->m_width) + "D");
    m_bitmapIds[3] = IconBitmapID("U" + std::to_string(item->m_height) + std::to_string(item->m_width) + "L");
    if (item->m_firstValue == 0) setEnabled(false);
    show();
    return !Bitmap(0).isNull();
}

// Decodes the bitmap afresh on each call and keeps no cache. An unknown id or missing data gives a
// null pixmap, which callers test with isNull.
QPixmap CZqCtrlIconBtn::Bitmap(int which) const {
    const unsigned char* bytes = nullptr;
    int size = 0;
    if (m_bitmapIds[which] < 0 || !Formvane_GetBitmap(m_bitmapIds[which], &bytes, &size) || !bytes) return QPixmap();
    QPixmap p;
    p.loadFromData(bytes, static_cast<unsigned>(size), "BMP");
    return p;
}

// Does nothing without a rule or if the state is unchanged, so repeated calls cause no repaint.
// The parent is repainted too, since the label colours depend on this state and paintEvent does
// not draw the labels.
void CZqCtrlIconBtn::SetInstalled(bool installed) {
    if (m_rule.id <= 0 || installed == m_bInstalled) return;
    m_bInstalled = installed;
    update();
    if (parentWidget()) parentWidget()->update();
}

// Sets the state directly rather than through SetInstalled, which ignores a rule without an id and
// would leave the old state standing.
void CZqCtrlIconBtn::SetInstallRule(const InstallRule& rule) {
    m_rule = rule;
    for (const InstallCondition& c : m_rule.conditions) Watch(c.command, c.keyword);
    m_bInstalled = EvaluateInstallRule(m_rule);
    update();
}

void CZqCtrlIconBtn::Reevaluate() { SetInstalled(EvaluateInstallRule(m_rule)); }

// Paints from the outside in: the frame, the background, then either the picture or a placeholder
// with text. The rectangle includes the frame, and the frame colour doubles as the focus mark on
// screen.
void CZqCtrlIconBtn::Draw(QPainter& p, const QRect& rect, bool print) {
    const int f = m_nFrameWidth;
    const bool light = DiagramColourMode() != 0;
    QColor outer = print ? Qt::black : light ? (hasFocus() ? Qt::black : Qt::white) : (hasFocus() ? Qt::white : Qt::black);
    p.setPen(outer);
    p.setBrush(outer);
    // A shape drawn with a one-pixel pen reaches one pixel past its width and height, so both are
    // cut by 1 to stay inside the rectangle.
    p.drawRoundedRect(rect.adjusted(0, 0, -1, -1), f, f);
    const QRect inner = rect.adjusted(f, f, -f, -f);
    const QColor back = light || print ? Qt::white : Qt::black;
    p.setPen(back);
    p.setBrush(back);
    p.drawRoundedRect(inner.adjusted(0, 0, -1, -1), f, f);
    if (m_bInstalled) {
        // The mask ANDed, then the picture ORed: a transparent picture.
        const QPixmap mask = Bitmap(1), picture = Bitmap(0);
        if (!mask.isNull()) {
            // The mask must come first: its black pixels clear the background to 0, and the
            // picture's colours are then ORed into that hole. The other way round, the mask would
            // erase the picture.
            p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            p.drawPixmap(inner, mask);
        }
        if (!picture.isNull()) {
            p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
            p.drawPixmap(inner, picture);
        }
        // Without this reset, whatever is drawn next with this painter would still be combined bit
        // by bit with the background.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else if (DiagramColourMode() == 0 || DiagramColourMode() == 1) {
        // Just modes 0 and 1 have a placeholder, in slots 2 and 3; in any other mode an
        // uninstalled button shows its background alone.
        const QPixmap placeholder = Bitmap(DiagramColourMode() == 0 ? 2 : 3);
        if (!placeholder.isNull()) p.drawPixmap(inner, placeholder);
    }
    if (!m_bInstalled && !print) {
        const QFont font = util::GetSharedFont(1) ? *util::GetSharedFont(1) : QFont();
        p.setFont(font);
        const int h = QFontMetrics(font).height();
        p.setPen(DiagramColourMode() == 0 ? QColor(128, 128, 128) : QColor(192, 192, 192));
        const int n = 2 + (!m_uninstalled[2].empty() ? 1 : 0) - (m_uninstalled[1].empty() ? 1 : 0) -
                      (m_uninstalled[0].empty() ? 1 : 0);
        // Centres the n lines on the button: with height 60, h = 10 and n = 1 this gives 10 + 30 -
        // 15 = 25. On a button too low for the block y goes negative, and those lines are skipped
        // while y still advances.
        int y = h * (3 - n) / 2 + rect.height() / 2 - 3 * h / 2;
        for (int i = 0; i < n && i < 3; ++i, y += h)
            if (y >= 0 && !m_uninstalled[i].empty())
                p.drawText(QRect(rect.left(), rect.top() + y, rect.width(), h), Qt::AlignHCenter | Qt::AlignTop,
                           QString::fromStdString(m_uninstalled[i]));
    }
}

// R is the button's rectangle in the painter's own coordinates, and most placements put the text
// outside it. The painter therefore has to cover the area around the button, not just the button.
void CZqCtrlIconBtn::DrawLabels(QPainter& p, const QRect& R, bool print) const {
    const QFont font = util::GetSharedFont(1) ? *util::GetSharedFont(1) : QFont();
    p.setFont(font);
    const int h = QFontMetrics(font).height();
    const int n = IconLabelCount(m_labels[0], m_labels[1], m_labels[2]);
    if (n <= 0) return;
    QColor text;
    if (print)
        text = Qt::black;
    else if (DiagramColourMode() != 0)
        text = m_bInstalled ? Qt::black : Qt::white;
    else
        text = m_bInstalled ? Qt::white : Qt::black;
    p.setPen(text);
    const LabelLayout l = IconLabelLayout(m_nPlacement, R, static_cast<int>(m_nLabelXOffset * m_sx),
                                          static_cast<int>(m_nLabelYOffset * m_sy), h, n);
    // A negative anchor drops the whole set of labels, while a negative line top below drops just
    // that line.
    if (l.x < 0) return;
    for (int k = 0; k < n && k < 3; ++k) {
        if (m_labels[k].empty() || l.lineY[static_cast<size_t>(k)] < 0) continue;
        const QString s = QString::fromStdString(m_labels[k]);
        const int w = QFontMetrics(font).horizontalAdvance(s);
        // The layout gives an anchor, but drawText starts at the left end on the baseline. So the
        // text's width, or half of it, is taken off here and the ascent is added to the top.
        const int x = l.align == Qt::AlignLeft ? l.x : l.align == Qt::AlignRight ? l.x - w : l.x - w / 2;
        p.drawText(x, l.lineY[static_cast<size_t>(k)] + QFontMetrics(font).ascent(), s);
    }
}

void CZqCtrlIconBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Draw(p, rect(), false);
}

void CZqCtrlIconBtn::DrawInRect(QPainter& painter, const QRect& rect) {
    painter.save();
    painter.translate(rect.topLeft());
    Draw(painter, QRect(QPoint(0, 0), rect.size()), true);
    // The shift to the rectangle's corner must be undone before the labels are drawn, because
    // DrawLabels takes the rectangle in unshifted coordinates and would otherwise move the text
    // twice.
    painter.restore();
    DrawLabels(painter, rect, true);
}

// Returns false and adds nothing unless the parent is one of the watched views. Each action
// carries its command number as data, which mousePressEvent reads back. The install entry appears
// only if there is a rule.
bool CZqCtrlIconBtn::BuildContextMenu(QMenu& menu) {
    if (!ParentWatches(parentWidget())) return false;
    setFocus();
    QAction* p = menu.addAction(QStringLiteral("Properties..."));
    p->setData(int(ID_PROPERTIES));
    p->setEnabled(m_nTabID > 0);
    if (m_rule.id > 0) {
        menu.addSeparator();
        menu.addAction(m_bInstalled ? QStringLiteral("Uninstall Component...") : QStringLiteral("Install Component..."))
            ->setData(int(ID_INSTALL_TOGGLE));
    }
    return true;
}

void CZqCtrlIconBtn::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        QMenu menu(this);
        if (BuildContextMenu(menu)) {
            // exec waits until the menu closes and returns null if nothing was chosen. The right
            // button does not reach the base class, so it cannot press the button.
            if (QAction* a = menu.exec(e->globalPos())) {
                if (a->data().toInt() == ID_PROPERTIES) OnProperties();
                if (a->data().toInt() == ID_INSTALL_TOGGLE) OnInstallToggle();
            }
        }
        return;
    }
    QAbstractButton::mousePressEvent(e);
}

void CZqCtrlIconBtn::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) OnProperties();
    e->accept();
}

void CZqCtrlIconBtn::focusInEvent(QFocusEvent* e) {
    setStatusTip(QString::fromStdString(m_strStatusText));
    QAbstractButton::focusInEvent(e);
}

// Turns the tab ID into a dialog, a tab and a sub-tab, and finds the command from the dialog's
// sheet. If either lookup gives nothing usable it returns without a message.
void CZqCtrlIconBtn::OnProperties() {
    int tab = 0, subTab = 0;
    const int dialog = Formvane_TabIDToDlgTabAndSubTabIDs(&tab, &subTab, m_nTabID);
    if (dialog == 0) return;
    CSKTabDlgSheet* sheet = nullptr;
    int command = 0;
    if (Formvane_GetTabbedDialog(&sheet, dialog) && sheet) command = sheet->m_command;
    if (command <= 0) return;
    // The button's own component is used if it has one, otherwise the active one for this command.
    // It is made the active object before the dialog is built.
    const int reference = m_nComponentRef > 0 ? m_nComponentRef : GetActiveVetraReference(command);
    util::SetActiveDataObject(1, command, reference, nullptr, 0);
    CZqTabDialog dlg(dialog, tab, this, command, subTab, false);
    // OnInstallToggle sets pendingTarget around its call, so the dialog goes to the rule's control
    // when opened from there but not on an ordinary opening.
    if (m_rule.targetControl != 0 && property("pendingTarget").toBool()) dlg.SetTargetControlID(m_rule.targetControl);
    // If a runModal service is set it takes the place of exec. The dialog lives on the stack, so
    // it must be finished with when the service returns.
    if (Services().runModal)
        Services().runModal(&dlg);
    else
        dlg.exec();
}

void CZqCtrlIconBtn::OnInstallToggle() {
    if (!util::IsDetailedEditAllowed(0)) {
        platform::MessageBox(UI(10, 97), UI(10, 98), platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    bool applied = false;
    // Writes data only when the change needs the conditions to come true: installing with a
    // nonzero installedWhen, or uninstalling with 0. Making them false has no single value to
    // write, so those cases go to the dialog.
    if ((!m_bInstalled && m_rule.installedWhen != 0) || (m_bInstalled && m_rule.installedWhen == 0)) {
        for (const InstallCondition& c : m_rule.conditions) {
            // Just conditions with operator 0 name a value that can be written; the others are
            // passed over, and if none is left the dialog opens instead.
            if (c.op != 0) continue;
            if (c.status == 1) {
                util::RestoreDefaultValue(Extora_ComKeyArrToDBID(c.command, c.keyword, c.arrayIndex), -1);
            } else if (c.status == 2) {
                const int v = static_cast<int>(c.value);
                VetraSetData(c.command, c.keyword, &v, -1, 0, 1, c.arrayIndex, 5, 0, 1, 0, 0, 1, 1, 1);
            } else {
                const float v = c.value;
                VetraSetData(c.command, c.keyword, &v, -1, 0, 1, c.arrayIndex, 5, 0, 1, 0, 0, 1, 1, 1);
            }
            applied = true;
        }
    }
    if (!applied) {
        // The flag is raised just for this call. It works because OnProperties returns after the
        // dialog has run, so clearing it next does not come too early.
        setProperty("pendingTarget", true);
        OnProperties();
        setProperty("pendingTarget", false);
    }
    // The state the data now has, not the inverse of the old one: the dialog
    // may have changed nothing.
    Reevaluate();
}

}  // namespace screens
