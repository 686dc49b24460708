// The hourly profiles dialog, its bound edit control and its two drawings.
#include "wizards/gui/dlg_shape_wiz.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "quorvel/quorvel.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/zq_messages.h"

namespace wizards {

namespace {

constexpr int kUser = ORLIMO_STATUS_USER_DEFINED;
// The day number 0 to 9 used throughout is the index here and in the labels below. It is also the
// element offset of the day minimum, maximum, start and end, so the order of the three must agree.
const char* const kDayValues[10] = {"ShapeWiz:FinalMon", "ShapeWiz:FinalTue", "ShapeWiz:FinalWed", "ShapeWiz:FinalThu",
                                    "ShapeWiz:FinalFri", "ShapeWiz:FinalSat", "ShapeWiz:FinalSun", "ShapeWiz:FinalHol",
                                    "ShapeWiz:FinalCDD", "ShapeWiz:FinalHDD"};
const char* const kDayLabels[10] = {"Monday", "Tuesday",  "Wednesday", "Thursday",    "Friday",
                                    "Saturday", "Sunday", "Holiday",   "Cool Design", "Heat Design"};
// WM_APP + 20 and + 29: the effective identifier and object of a control.
constexpr QEvent::Type kEffectiveId = util::WM_ZQ_PROFILEQUERY1;
constexpr QEvent::Type kEffectiveObject = util::WM_ZQ_PROFILEQUERY2;

int ShapeType() { return ZIV_GetDBComponentID("ShapeWiz"); }

// On failure the output keeps its value, so callers can set a default first and ignore the result.
// The element is added to the identifier, and the object is passed separately.
bool ReadReal(const char* name, int element, int object, double& out) {
    const long id = ZIV_GetDatabaseID(name);
    float v = 0;
    if (id <= 0 || !ZIV_SetDataFloat(id + element, &v, 0, 0, object)) return false;
    out = v;
    return true;
}

int CharWidth(const QWidget* w) { return std::max(1, QFontMetrics(w->font()).averageCharWidth()); }
int CharHeight(const QWidget* w) { return std::max(1, QFontMetrics(w->font()).height()); }
// Positions are given in quarters of a character width and eighths of a character height, so the
// layout follows the font. With a character 8 pixels wide, 75 units are 150 pixels.
int UnitsX(const QWidget* w, int n) { return n * CharWidth(w) / 4; }
int UnitsY(const QWidget* w, int n) { return n * CharHeight(w) / 8; }

// The 72 points of a smoothed profile line.
QPolygonF ProfileLine(const double* v, double left, double hourWidth, double offset, double third, double n,
                      const std::function<double(double)>& y) {
    QPolygonF line;
    for (int j = 0; j < 24; ++j) {
        // The day is treated as a circle: hour 0 takes hour 23 as its predecessor, and hour 23 is
        // followed by hour 0.
        const double prev = v[(j + 23) % 24], next = v[(j + 1) % 24];
        const double x = left + j * hourWidth + offset;
        line << QPointF(x, y(ShapeWizHourEdgeValue(v[j], prev, next, n)));
        line << QPointF(x + third, y(v[j]));
        // The right edge uses the same function as the left with the two neighbours exchanged, so
        // each hour gets a left edge, a middle and a right edge value.
        line << QPointF(x + 2 * third, y(ShapeWizHourEdgeValue(v[j], next, prev, n)));
    }
    return line;
}

}  // namespace

// ---- loading ------------------------------------------------------------

bool LoadShapeWizDay(int o, int d, int season, stShapeWizDay& out) {
    // Clearing first means that a failed load leaves an empty day instead of the values of an
    // earlier one.
    out.Clear();
    const int type = ShapeType();
    if (type <= 0 || o < 0 || o >= ZIV_GetNumObjects(type) || d < 0 || d > 9) return false;
    float values[24];
    // The 24 hourly values are required. The extremes and hours read below are optional, and if
    // one cannot be read the cleared value stays.
    if (!ZIV_SetDataFloatArray(ZIV_GetDatabaseID(kDayValues[d]), values, 24, o)) return false;
    for (int h = 0; h < 24; ++h) out.values[h] = values[h];
    ReadReal("ShapeWiz:FinDayMin", d, o, out.minimum);
    ReadReal("ShapeWiz:FinDayMax", d, o, out.maximum);
    double start = -1, end = -1;
    // Hours are stored as reals and rounded to the nearest whole hour, so 7.6 becomes 8.
    if (ReadReal("ShapeWiz:FinDayStartHr", d, o, start)) out.startHour = static_cast<int>(std::lround(start));
    if (ReadReal("ShapeWiz:FinDayEndHr", d, o, end)) out.endHour = static_cast<int>(std::lround(end));
    static const char* const kOpen[3] = {"ShellWiz:OpenSeas1", "ShellWiz:OpenSeas2", "ShellWiz:OpenSeas3"};
    static const char* const kClose[3] = {"ShellWiz:CloseSeas1", "ShellWiz:CloseSeas2", "ShellWiz:CloseSeas3"};
    // A season outside 0 to 2 has no opening hours, so those fields stay cleared while the load
    // still succeeds.
    if (season >= 0 && season <= 2) {
        double open = -1, close = -1;
        // Opening hours belong to the shell and not to the profile, so they are read with object
        // -1 instead of o.
        if (ReadReal(kOpen[season], d, -1, open)) out.openHour = static_cast<int>(std::lround(open));
        if (ReadReal(kClose[season], d, -1, close)) out.closeHour = static_cast<int>(std::lround(close));
    }
    return true;
}

bool LoadShapeWizWeek(int o, int season, stShapeWizWeek& out) {
    out.object = o;
    out.season = season;
    bool ok = true;
    // The load stands before the && so that it runs for each day even after one has failed.
    for (int d = 0; d < 10; ++d) ok = LoadShapeWizDay(o, d, season, out.days[d]) && ok;
    // A week is either complete or empty: one failed day clears all ten.
    if (!ok)
        for (stShapeWizDay& day : out.days) day.Clear();
    return ok;
}

// ---- painting -------------------------------------------------------------

void PaintShapeWizDay(QPainter& p, int w, int h, int cw, int ch, const stShapeWizDay* day,
                      const std::vector<const stShapeWizDay*>& others) {
    // Without a day the window is simply white, which is what shows when nothing is selected.
    p.fillRect(0, 0, w, h, Qt::white);
    if (!day) return;
    // PlaceControls calculates the same geometry from the same window and character sizes, which
    // is what keeps the edit controls beside the lines drawn here. A change to the arguments has
    // to be made in both places.
    const DayPlotGeometry g = DayPlot(w, h, cw, ch);
    auto ux = [cw](int n) { return n * cw / 4; };
    auto uy = [ch](int n) { return n * ch / 8; };
    // The occupied hours.
    p.setPen(Qt::white);
    // A rectangle built from two points includes both corners. The shading is painted first, so
    // that axes, grid and bars lie over it.
    for (const HourSpan& s : OccupiedSpans(day->openHour, day->closeHour))
        p.fillRect(QRect(QPoint(g.x0 + s.from * g.r, g.y0), QPoint(g.x0 + s.to * g.r, g.y1)), QColor(255, 255, 204));
    // Axes, ticks and labels.
    const int plot = g.y1 - g.y0;
    p.setPen(Qt::black);
    p.drawLine(g.x0, g.y0, g.x0, g.y1);
    p.drawLine(g.x0, g.y1, g.x1, g.y1);
    const int tick = plot > uy(100) ? 5 : 10;
    for (int v = 0; v <= 100; v += tick) p.drawLine(g.x0 - ux(6), ValueY(g, v), g.x0, ValueY(g, v));
    // Labels get sparser as the plot gets lower: steps of 10 above 300 vertical units, 20 above
    // 150, and 50 otherwise, so the texts do not run into each other.
    const int label = plot > uy(300) ? 10 : plot > uy(150) ? 20 : 50;
    const QFontMetrics fm(p.font());
    for (int v = 0; v <= 100; v += label) {
        const int y = ValueY(g, v);
        const QString t = QString::number(v);
        p.setPen(Qt::black);
        p.drawText(g.x0 - ux(10) - fm.horizontalAdvance(t), y + fm.ascent() / 2, t);
        // Zero has no grid line because the horizontal axis already lies there.
        if (v > 0) {
            p.setPen(QColor(204, 204, 255));
            p.drawLine(g.x0 + 1, y, g.x1, y);
        }
    }
    // Grid lines and labels come every 3 hours when the 24 hours take more than 350 horizontal
    // units, otherwise every 6.
    const int every = 24 * g.r > ux(350) ? 3 : 6;
    for (int hour = 1; hour <= 24; ++hour) {
        const int x = g.x0 + hour * g.r;
        p.setPen(Qt::black);
        p.drawLine(x, g.y1, x, g.y1 + uy(hour % 3 == 0 ? 5 : 3));
        if (hour % every != 0) continue;
        p.setPen(QColor(204, 204, 255));
        p.drawLine(x, g.y1 - 1, x, g.y0);
        // Hour 24 gets its grid line but no label. Of the others, 12 reads "Noon" and 15 becomes
        // "3 pm".
        if (hour == 24) continue;
        const QString t = hour == 12 ? QString("Noon") : hour < 12 ? QString("%1 am").arg(hour) : QString("%1 pm").arg(hour - 12);
        p.setPen(Qt::black);
        p.drawText(x - fm.horizontalAdvance(t) / 2, g.y1 + uy(7) + fm.ascent(), t);
    }
    // The other seasons.
    const int third = static_cast<int>(g.b / 3.0 + 0.5);
    // The division is between integers before the result becomes a double: with g.r at 20 and
    // third at 5 it gives 8. Very narrow bars can make third zero, hence the fallback to 1.
    const double n = third > 0 ? static_cast<double>(2 * g.r / third) : 1.0;
    const QColor otherColours[2] = {QColor(204, 204, 0), QColor(204, 102, 255)};
    auto y = [&g](double v) { return g.y1 - v * g.f; };
    // The lines of the other seasons are drawn before the bars, so the selected day covers them.
    // Only the first two have colours of their own; further ones would be black.
    for (size_t i = 0; i < others.size(); ++i) {
        if (!others[i]) continue;
        p.setPen(QPen(i < 2 ? otherColours[i] : QColor(Qt::black), 2));
        p.drawPolyline(ProfileLine(others[i]->values, g.x0, g.r, g.barOffset + g.b / 2.0 - third + 1, third, n, y));
    }
    // Extremes, bars, start and end.
    const QColor red(255, 0, 0);
    // A maximum or minimum of 0, or one outside the scale, gets no line.
    for (double v : {day->maximum, day->minimum})
        if (v > 0 && v <= 100) {
            p.setPen(red);
            p.drawLine(g.x0 + ux(2), ValueY(g, v), g.x1 - ux(2), ValueY(g, v));
        }
    const QColor blue(0, 153, 255);
    for (int i = 0; i < 24; ++i) {
        const int top = ValueY(g, day->values[i]);
        // An hour with nothing above the axis would give a rectangle without height, so it is
        // passed over.
        if (top >= g.y1) continue;
        p.fillRect(QRect(BarLeft(g, i), top, g.b, g.y1 - top), blue);
    }
    for (int hour : {day->startHour, day->endHour})
        if (hour >= 1 && hour <= 24) {
            p.setPen(red);
            p.drawLine(HourLineX(g, hour), g.y1 - 1, HourLineX(g, hour), g.y0);
        }
}

void PaintShapeWizWeek(QPainter& p, int w, int h, int cw, int ch, const WeekStrip& strip, int gap,
                       const std::vector<const stShapeWizWeek*>& weeks, int selectedWeek, int selectedDay,
                       const stShapeWizDay* current) {
    (void)cw;
    // The strip can be wider than the widget, so the larger of the two widths is filled.
    p.fillRect(0, 0, std::max(w, strip.scrollWidth), h, QApplication::palette().window());
    if (selectedDay < 0) return;
    const int m = 5 * ch / 8;
    const QFontMetrics fm(p.font());
    // The baseline leaves room for one text line and a margin above and below it. With h at 136, a
    // text height of 16 and m at 10, it lies at 100.
    const int yb = h - fm.height() - 2 * m;
    const QPalette pal = QApplication::palette();
    for (int k = 0; k < 10; ++k) {
        const int x = strip.CellLeft(k, gap), cell = strip.cellWidth;
        const bool selected = k == selectedDay;
        if (selected) {
            // The highlight reaches three fifths of the margin beyond the cell, 6 pixels for a
            // margin of 10, and so stays inside the strip.
            const int e = 3 * m / 5;
            p.setPen(pal.highlightedText().color());
            p.setBrush(pal.highlight());
            p.drawRoundedRect(QRect(x - e, m - e, cell + 2 * e, h - 2 * m + 2 * e), m, m);
            p.setBrush(Qt::NoBrush);
        }
        p.setPen(selected ? pal.light().color() : pal.dark().color());
        p.drawLine(x, yb, x + cell, yb);
        // The longer ticks mark the start, middle and end of the day, the shorter ones below mark
        // its quarters.
        for (int t : {0, cell / 2, cell - 1}) p.drawLine(x + t, yb, x + t, yb - 3 * ch / 8);
        for (int t : {cell / 4, 3 * cell / 4}) p.drawLine(x + t, yb, x + t, yb - 2 * ch / 8);
        const double hw = cell / 24.0, s = (yb - m) * 0.01;
        // Value 100 lies on the top margin and 0 on the baseline. With m at 10 and yb at 100, s is
        // 0.9 and a value of 50 gives 10 + 45 = 55.
        auto y = [m, s](double v) { return m + static_cast<int>((100 - v) * s + 0.5); };
        auto line = [&](const double* v) {
            QPolygonF pts;
            for (int j = 0; j < 24; ++j) {
                const double prev = v[(j + 23) % 24], next = v[(j + 1) % 24];
                // The three points of an hour take three adjacent pixels around its centre. In a
                // cell of 72 pixels an hour is 3 wide, and hour 0 starts at pixel 1.
                const int xj = x + static_cast<int>((j + 0.5) * hw + 0.5) - 1;
                pts << QPointF(xj, y(ShapeWizHourEdgeValue(v[j], prev, next, 2 * hw)));
                pts << QPointF(xj + 1, y(v[j]));
                pts << QPointF(xj + 2, y(ShapeWizHourEdgeValue(v[j], next, prev, 2 * hw)));
            }
            p.drawPolyline(pts);
        };
        // The other weeks are drawn first in grey, so the selected week stays visible on top of
        // them.
        p.setPen(QColor(192, 192, 192));
        for (size_t i = 0; i < weeks.size(); ++i)
            if (static_cast<int>(i) != selectedWeek && weeks[i]) line(weeks[i]->days[k].values);
        if (selectedWeek >= 0 && selectedWeek < static_cast<int>(weeks.size()) && weeks[static_cast<size_t>(selectedWeek)]) {
            p.setPen(selected ? pal.highlightedText().color() : pal.windowText().color());
            // The selected cell draws the dialog's current day, the same data as the large
            // drawing, while the other cells take theirs from the week.
            line(selected && current ? current->values : weeks[static_cast<size_t>(selectedWeek)]->days[k].values);
        }
        p.setPen(selected ? pal.highlightedText().color() : pal.windowText().color());
        const QString t = kDayLabels[k];
        p.drawText(QRect(x, h - m - fm.height(), cell, fm.height()), Qt::AlignHCenter, t);
    }
}

// ---- the bound edit control ------------------------------------------------

COrbProfileEditCtrl::COrbProfileEditCtrl(QWidget* parent) : QLineEdit(parent) {}

// Points the control at another property and object. A negative data type is looked up in the
// database, and an identifier of 0 leaves the control unbound and empty.
void COrbProfileEditCtrl::Bind(long id, int object, int dataType, int format) {
    m_id = id;
    m_object = object;
    m_format = format;
    m_dataType = id > 0 ? (dataType >= 0 ? dataType : ZIV_GetBDDataType(id)) : -1;
    // Refresh does nothing while the text is modified, so the flag must be cleared first. Text
    // that has not been committed is therefore dropped when the control is bound again.
    setModified(false);
    Refresh();
}

bool COrbProfileEditCtrl::IsNameField() const { return m_dataType == 3 || (m_id > 0 && m_id % 1000000 == 2); }

void COrbProfileEditCtrl::Beep() {
    if (m_beep)
        m_beep();
    else
        QApplication::beep();
}

// While the text is modified the colour is that of status 27 instead of the stored status, so it
// has to be called again whenever the modified flag or m_status changes.
void COrbProfileEditCtrl::Colour() {
    const int status = isModified() ? 27 : m_status;
    QPalette pal = palette();
    pal.setColor(QPalette::Text, util::ToQColor(util::GetDataStatusTextColor(m_readOnly, status)));
    setPalette(pal);
}

// Shows the stored value and its status. Text being edited is not overwritten, which lets the
// dialog send a refresh to its controls at any time.
void COrbProfileEditCtrl::Refresh() {
    if (isModified()) return;
    // An object's name is always editable.
    m_editable = m_id > 0 && (ZIV_GetCompIsEditable(m_id) != 0 || m_id % 1000000 == ORLIMO_PSEUDO_NAME);
    const int type = m_id > 0 ? static_cast<int>(m_id / 1000000) : 0;
    // Without an identifier, a component of the type or an existing object there is nothing to
    // read. The control is then emptied and takes status 20, the same as a stored status of 0.
    if (m_id <= 0 || type <= 0 || ZIV_GetNumObjects(type) == 0 ||
        ZIV_GetCurrentObjectType(type, m_object) == ORLIMO_NO_OBJECT) {
        m_status = 20;
        setText(QString());
        Colour();
        return;
    }
    std::string text;
    int status = 0;
    if (!ZIV_SetDataStringAndStatus(m_id, text, &status, m_dataType == 1 && m_format >= 0 ? 1 : 0,
                                    m_format >= 0 ? m_format : 0, nullptr, m_object))
        text.clear(), status = 0;
    // The control keeps the database status raised by 20. Commit adds the same offset, and the
    // status query answers with the raised number.
    m_status = status + 20;
    // The text as loaded is kept so that Commit can tell a changed name from an unchanged one.
    m_shown = text;
    setText(QString::fromStdString(text));
    setModified(false);
    if (hasFocus()) selectAll();
    Colour();
}

// Checks the text by data type, stores it and tells the receiver. Rejected input goes through
// done(), which shows the stored value again; only a successful store sends a message.
void COrbProfileEditCtrl::Commit() {
    // A message box shown during a commit takes the focus away, and losing the focus commits
    // modified text. This flag stops that second commit.
    if (m_committing) return;
    const int type = m_id > 0 ? static_cast<int>(m_id / 1000000) : 0;
    if (m_id <= 0 || m_dataType < 0 || type <= 0 || ZIV_GetNumObjects(type) == 0 ||
        ZIV_GetCurrentObjectType(type, m_object) != 0) {
        setModified(false);
        return;
    }
    m_committing = true;
    const std::string text = this->text().trimmed().toStdString();
    // The modified flag is cleared before Refresh because Refresh would otherwise return without
    // restoring the stored text.
    auto done = [this] {
        setModified(false);
        m_committing = false;
        Refresh();
    };
    auto error = [this](const std::string& t) {
        Beep();
        if (m_error)
            m_error(t);
        else
            platform::MessageBox(t, "Edit Control Error", platform::MB_OK | platform::MB_ICONSTOP);
    };
    // Stays negative unless a store or reset succeeds, and a negative result suppresses the
    // notification below.
    int result = -1;
    if (m_dataType == 0 || m_dataType == 1) {
        if (text.empty()) {
            // An emptied number takes the property's default again.
            int status = 0;
            result = ZIV_DefaultProperty(m_id, &status, 0, m_object) == 0 ? 0 : -1;
        } else {
            const float value = ZIV_StringToFloat(text.c_str());
            // A result of 1 rejects the number, so it is not stored and the old value comes back.
            if (ZIV_PerformRangeCheck(m_id, value, 0, 0, m_object, 1) == 1) return done();
            // The store below names no object and passes -1, so the bound object has to be made
            // the active one first. A control bound to object -1 leaves the active object as it
            // is.
            if (m_object >= 0) ZIV_SetActiveObjectIndex(type, m_object);
            if (m_dataType == 0) {
                // The integer is parsed from the text and not taken from the float, which cannot
                // hold every large whole number exactly.
                const int v = static_cast<int>(ZIV_StringToLong(text.c_str()));
                result = ZIV_SetBDData(m_id, 0, &v, 0, -1, kUser, 0, 1);
            } else {
                result = ZIV_SetBDData(m_id, 1, &value, 0, -1, kUser, 0, 1);
            }
        }
    } else {
        if (IsNameField() && m_id % 1000000 == 2) {
            if (text.empty()) {
                error("Component names must contain at least one character.");
                return done();
            }
            // An unchanged name is exempt from the check, since the search would find the
            // component itself.
            if (text != m_shown && ZIV_GetObjectByName(type, text.c_str())) {
                error("This name is already in use, enter a unique name for this component.");
                return done();
            }
        }
        if (m_object >= 0) ZIV_SetActiveObjectIndex(type, m_object);
        result = ZIV_SetBDData(m_id, 3, text.c_str(), 0, -1, kUser, 0, 1);
    }
    // Both flags are cleared before the message is sent. The dialog answers it by refreshing its
    // controls, this one included, and a modified control would ignore that.
    setModified(false);
    m_committing = false;
    if (result >= 0) {
        m_status = ZIV_GetBDDataStatus(m_id, 0, m_object) + 20;
        // The receiver set by the owner has priority; otherwise the parent widget is told.
        QObject* to = m_notify ? m_notify : parent();
        // The wParam of 1 marks an edit made in this control, which the dialog tells apart from
        // changes reported by others.
        if (to) util::SendZqMessage(to, util::WM_ZQ_DATAMODIFIED, 1, static_cast<util::ZqLParam>(m_id));
    }
    Refresh();
}

// The order of the tests matters. Tab and Escape pass even in a control that cannot be edited, so
// the user can always leave it, while other keys, arrows included, are refused there.
bool COrbProfileEditCtrl::AcceptsKey(int key, Qt::KeyboardModifiers mods, const QString& text) const {
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape) return true;
    if (!m_editable || m_readOnly || !isEnabled()) return false;
    if ((mods & Qt::ControlModifier) && (key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X)) return true;
    // The navigation keys and Backspace pass.
    switch (key) {
        case Qt::Key_Backspace: case Qt::Key_Delete: case Qt::Key_Home: case Qt::Key_End:
        case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
        case Qt::Key_Return: case Qt::Key_Enter:
            return true;
        default: break;
    }
    // Keys that produce no text, such as Shift alone, cannot change the content.
    if (text.isEmpty()) return true;
    const QChar c = text.at(0);
    if (m_fileName && QString("\"*./:<>?\\|").contains(c)) return false;
    if (IsNameField() && c == '"') return false;
    if (m_dataType == 2 || m_dataType == 4) return false;
    if (m_dataType == 0 || m_dataType == 1)
        return ZIV_IsNumericChar(c.unicode() < 128 ? c.toLatin1() : 0, m_dataType == 1 ? 2 : 0) != 0;
    // For text the format is the maximum length. At the limit a character is still accepted while
    // text is selected, because typing replaces the selection.
    if (m_dataType == 3 && m_format > 0 && !hasSelectedText() && this->text().size() >= m_format) return false;
    return true;
}

void COrbProfileEditCtrl::keyPressEvent(QKeyEvent* e) {
    if (!AcceptsKey(e->key(), e->modifiers(), e->text())) {
        Beep();
        return;
    }
    // Enter commits and is consumed here, so it does not reach the dialog and press its default OK
    // button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (isModified()) Commit();
        return;
    }
    QLineEdit::keyPressEvent(e);
    // The key may have set the modified flag, which changes the text colour.
    Colour();
}

void COrbProfileEditCtrl::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    selectAll();
}

void COrbProfileEditCtrl::focusOutEvent(QFocusEvent* e) {
    // Leaving the field stores the edit just as Enter does, so clicking another control does not
    // lose it.
    if (isModified()) Commit();
    QLineEdit::focusOutEvent(e);
}

bool COrbProfileEditCtrl::event(QEvent* e) {
    const int t = static_cast<int>(e->type());
    if (t == util::WM_ZQ_GETDATASTATUS || t == kEffectiveId || t == kEffectiveObject ||
        t == util::WM_ZQ_REFRESHCTRL || t == util::WM_ZQ_COMMITCTRL) {
        // The cast is valid only because the types tested above are sent as ZqMessageEvent; a new
        // type added to the test must be sent in the same way.
        auto* m = static_cast<util::ZqMessageEvent*>(e);
        if (t == util::WM_ZQ_GETDATASTATUS) m->setAnswer(m_status);
        if (t == kEffectiveId) m->setAnswer(m_id);
        if (t == kEffectiveObject) m->setAnswer(m_object);
        // A refresh reloads the value only if the text is unmodified, while a commit request
        // stores it even if it was not changed.
        if (t == util::WM_ZQ_REFRESHCTRL) {
            Refresh();
            m->setAnswer(1);
        }
        if (t == util::WM_ZQ_COMMITCTRL) {
            Commit();
            m->setAnswer(1);
        }
        return true;
    }
    return QLineEdit::event(e);
}

// ---- the day drawing -------------------------------------------------------

CShapeWizWnd::CShapeWizWnd(CDlgShapeWiz* dialog) : QWidget(dialog), m_dialog(dialog) {
    setObjectName("ShapeWizWnd");
    setAutoFillBackground(false);
}

void CShapeWizWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    std::vector<const stShapeWizDay*> others;
    const auto& weeks = m_dialog->Weeks();
    // Without a selected day there is no index into the days, so no other seasons are collected.
    if (m_dialog->SelectedDay() >= 0)
        for (size_t i = 0; i < weeks.size(); ++i)
            if (static_cast<int>(i) != m_dialog->SelectedWeek()) others.push_back(&weeks[i].days[m_dialog->SelectedDay()]);
    PaintShapeWizDay(p, width(), height(), CharWidth(this), CharHeight(this),
                     m_dialog->HasSelection() ? &m_dialog->CurrentDay() : nullptr, others);
}

void CShapeWizWnd::resizeEvent(QResizeEvent*) { PlaceControls(); }

// Places the four edit controls beside the lines they belong to. It needs the current day and the
// bound objects, so it must run after each change of selection, size or position.
void CShapeWizWnd::PlaceControls() {
    COrbProfileEditCtrl* mx = m_dialog->Edit(644);
    COrbProfileEditCtrl* mn = m_dialog->Edit(645);
    COrbProfileEditCtrl* st = m_dialog->Edit(646);
    COrbProfileEditCtrl* en = m_dialog->Edit(647);
    if (!mx) return;
    if (!m_dialog->HasSelection()) {
        for (auto* c : {mx, mn, st, en}) c->hide();
        return;
    }
    const stShapeWizDay& d = m_dialog->CurrentDay();
    const DayPlotGeometry g = DayPlot(width(), height(), CharWidth(this), CharHeight(this));
    const int h = CharHeight(this) + UnitsY(this, 4);
    // The edit controls are children of the dialog and not of this window, so window coordinates
    // are shifted to the dialog's and the controls are raised above the drawing.
    const QPoint origin = mapTo(m_dialog, QPoint(0, 0));
    int maxC = ValueY(g, d.maximum), minC = ValueY(g, d.minimum);
    // A maximum and minimum close together would put one control over the other, so their centres
    // are kept a control height and 2 units apart.
    PushExtremesApart(maxC, minC, h + UnitsY(this, 2));
    auto placeExtreme = [&](COrbProfileEditCtrl* c, int centre) {
        if (c->ObjectIndex() < 0) return c->hide();
        // A centre at or above the top edge does not move the control; it keeps its last place.
        if (centre > 0) c->setGeometry(origin.x() + g.x1 + UnitsX(this, 2), origin.y() + centre - h / 2, UnitsX(this, 45), h);
        c->show();
        c->raise();
    };
    placeExtreme(mx, maxC);
    placeExtreme(mn, minC);
    const int w = UnitsX(this, 35), gap = UnitsX(this, 2);
    const bool showStart = d.startHour >= 1 && d.startHour <= 24, showEnd = d.endHour >= 1 && d.endHour <= 24;
    int sl = showStart ? ShiftControlLeft(g, d.startHour, w) : 0, el = showEnd ? ShiftControlLeft(g, d.endHour, w) : 0;
    // Only two visible controls can collide, so they are pushed apart only when both hours exist.
    if (showStart && showEnd) PushShiftsApart(sl, el, w, gap);
    const int top = origin.y() + g.y0 - UnitsY(this, 2) - h;
    st->setVisible(showStart && st->ObjectIndex() >= 0);
    en->setVisible(showEnd && en->ObjectIndex() >= 0);
    st->setGeometry(origin.x() + sl, top, w, h);
    en->setGeometry(origin.x() + el, top, w, h);
    st->raise();
    en->raise();
}

// ---- the week strip ----------------------------------------------------------

CViewShapeWizWeek::CViewShapeWizWeek(CDlgShapeWiz* dialog) : QWidget(), m_dialog(dialog) {
    setObjectName("CViewShapeWizWeek");
    setFocusPolicy(Qt::StrongFocus);
}

int CViewShapeWizWeek::Gap() const { return 10 * CharHeight(this) / 8; }

WeekStrip CViewShapeWizWeek::Strip() const {
    // The width comes from the scroll area's viewport and not from this widget. The widget is
    // itself resized to the strip's width, so measuring it would feed the result back into the
    // calculation.
    const QWidget* area = parentWidget() ? parentWidget() : this;
    return WeekStripCells(area->width(), Gap(), 72 * CharHeight(this) / 8);
}

QSize CViewShapeWizWeek::sizeHint() const { return QSize(Strip().scrollWidth, 85 * CharHeight(this) / 8); }

void CViewShapeWizWeek::paintEvent(QPaintEvent*) {
    QPainter p(this);
    std::vector<const stShapeWizWeek*> weeks;
    for (const stShapeWizWeek& w : m_dialog->Weeks()) weeks.push_back(&w);
    PaintShapeWizWeek(p, width(), height(), CharWidth(this), CharHeight(this), Strip(), Gap(), weeks,
                      m_dialog->SelectedWeek(), m_dialog->SelectedDay(),
                      m_dialog->HasSelection() ? &m_dialog->CurrentDay() : nullptr);
}

void CViewShapeWizWeek::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const int k = WeekStripHit(Strip(), Gap(), e->pos().x());
    // A click between cells gives a negative index and is ignored, as is a click on the day
    // already selected.
    if (k >= 0 && k != m_dialog->SelectedDay()) m_dialog->SelectDay(k);
}

void CViewShapeWizWeek::keyPressEvent(QKeyEvent* e) {
    // The arrows stop at the first and last day without wrapping, and keys not used here go on to
    // the base class.
    const int d = m_dialog->SelectedDay();
    if ((e->key() == Qt::Key_Left || e->key() == Qt::Key_Up) && d > 0) return m_dialog->SelectDay(d - 1);
    if ((e->key() == Qt::Key_Right || e->key() == Qt::Key_Down) && d >= 0 && d < 9) return m_dialog->SelectDay(d + 1);
    QWidget::keyPressEvent(e);
}

// ---- the dialog --------------------------------------------------------------

CDlgShapeWiz::CDlgShapeWiz(const std::string& title, int initialType, QWidget* parent, QObject* frame)
    : QDialog(parent), m_title(title), m_frame(frame) {
    setObjectName("CDlgShapeWiz");
    setWindowTitle(QString::fromStdString(title));
    setSizeGripEnabled(true);
    setMinimumSize(720, 500);
    int seasons = 0;
    ZIV_SetDataInteger(ZIV_GetDatabaseID("MainWiz:NumSeasons"), &seasons, 0, -1, -1);
    // There are three season labels and three sets of opening hours, so a larger stored number is
    // cut to 3 and a negative one to 0.
    m_seasonCount = std::max(0, std::min(3, seasons));
    for (int i = 0; i < 3; ++i) {
        std::string label;
        ZIV_SetDataString(ZIV_GetDatabaseID("MainWiz:SeasonLabels") + i, label, 1, 0, -1, -1);
        // A label is added even if it could not be read, so the index in m_labels remains the
        // season number.
        m_labels.push_back(label);
    }
    m_types = new QComboBox(this);
    m_types->setObjectName("641");
    m_seasons = new QTreeWidget(this);
    m_seasons->setObjectName("642");
    m_seasons->setHeaderHidden(true);
    m_seasons->setRootIsDecorated(false);
    m_seasons->setColumnCount(1);
    m_seasons->setHeaderLabels({"Name"});
    m_weekArea = new QScrollArea(this);
    // The strip is sized by hand to its calculated width. If the area resized it instead, a strip
    // wider than the view could not scroll.
    m_weekArea->setWidgetResizable(false);
    m_weekArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_week = new CViewShapeWizWeek(this);
    m_weekArea->setWidget(m_week);
    m_profile = new CShapeWizWnd(this);
    const char* prompts[4] = {"Enter maximum profile value.", "Enter minimum profile value.",
                              "Enter number of hours to shift profile open/start time.",
                              "Enter number of hours to shift profile close/end time."};
    for (int i = 0; i < 4; ++i) {
        m_edits[i] = new COrbProfileEditCtrl(this);
        // The object names 644 to 647 follow the array order: maximum, minimum, start and end.
        // Edit() maps them back by subtracting 644.
        m_edits[i]->setObjectName(QString::number(644 + i));
        m_edits[i]->SetPrompt(prompts[i]);
        m_edits[i]->setAlignment(i < 2 ? Qt::AlignRight : Qt::AlignHCenter);
        // Edits are reported to the dialog, which runs the rules before anything reaches the
        // frame.
        m_edits[i]->m_notify = this;
        m_edits[i]->hide();
    }
    m_helpButton = new QPushButton("Help", this);
    m_helpButton->setObjectName("648");
    m_ok = new QPushButton("OK", this);
    m_ok->setObjectName("1");
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_helpButton, &QPushButton::clicked, this, [this] {
        // The control that had the focus is remembered, so that it can be given back after the
        // help call.
        QWidget* had = QApplication::focusWidget();
        if (m_help) m_help(16300);
        if (had) had->setFocus();
    });
    connect(m_types, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
        // Filling the list also changes the current index, and m_filling keeps that from loading
        // seasons too early.
        if (m_filling || i < 0) return;
        // The entry's data holds the row in the full table of profile types. It differs from the
        // list position whenever some types are not offered.
        const int row = m_types->itemData(i).toInt();
        if (row == m_typeRow) return;
        m_typeRow = row;
        FillSeasons();
    });
    connect(m_seasons, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_filling) return;
        SelectWeek(m_seasons->indexOfTopLevelItem(m_seasons->currentItem()));
    });
    const QScreen* screen = QApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(std::max(720, area.width() - 20), std::max(500, area.height() - 40));
    // The types come first because FillSeasons uses the row they select. The saved placement comes
    // last and replaces the default size set above.
    FillTypes(initialType);
    FillSeasons();
    RestorePlacement();
}

CDlgShapeWiz::~CDlgShapeWiz() { SavePlacement(); }

COrbProfileEditCtrl* CDlgShapeWiz::Edit(int id) const { return id >= 644 && id <= 647 ? m_edits[id - 644] : nullptr; }

void CDlgShapeWiz::FillTypes(int initialType) {
    m_filling = true;
    // End uses that cannot be read stay at 0, so the list always has 20 entries for
    // OfferedProfileTypes.
    std::vector<int> model(20, 0);
    const long id = ZIV_GetDatabaseID("ShellWiz:ModelEnduse");
    for (int e = 0; id > 0 && e < 20 && e < ZIV_GetNumElements(id); ++e)
        ZIV_SetDataInteger(id + e, &model[static_cast<size_t>(e)], 0, -1, -1);
    m_rows = OfferedProfileTypes(model);
    m_types->clear();
    for (int row : m_rows) m_types->addItem(ShapeWizProfileTypes()[static_cast<size_t>(row)].label, row);
    m_typeRow = InitialProfileTypeRow(m_rows, initialType);
    const auto at = std::find(m_rows.begin(), m_rows.end(), m_typeRow);
    // If the chosen row is not among those offered, no entry is selected.
    m_types->setCurrentIndex(at == m_rows.end() ? -1 : static_cast<int>(at - m_rows.begin()));
    m_filling = false;
}

// Loads one week for each season of the chosen profile type, then selects the first. List rows and
// m_weeks are filled together and must stay parallel, since the row number serves as the index
// into m_weeks.
void CDlgShapeWiz::FillSeasons() {
    if (m_filling) return;
    m_filling = true;
    m_weeks.clear();
    m_seasons->clear();
    const long property = m_typeRow >= 0 ? ZIV_GetDatabaseID(ShapeWizProfileTypes()[static_cast<size_t>(m_typeRow)].shellProperty) : 0;
    const int shape = ShapeType();
    for (int i = 0; property > 0 && i < m_seasonCount; ++i) {
        std::string name;
        // A season without a profile gets no row, so a row number need not equal the season
        // number. The season is therefore kept in the week itself.
        if (!ZIV_SetDataString(property + i, name, 1, 0, -1, -1) || name.empty()) continue;
        const int o = ZIV_GetObjectIndex(shape, ZIV_GetObjectByName(shape, name.c_str()));
        if (o < 0) continue;
        stShapeWizWeek week;
        if (!LoadShapeWizWeek(o, i, week)) continue;
        const std::string label = m_labels[static_cast<size_t>(i)];
        // The season label is added in brackets, as in "Office (Summer)", or left out when it is
        // empty.
        auto* item = new QTreeWidgetItem(m_seasons, {QString::fromStdString(label.empty() ? name : name + " (" + label + ")")});
        item->setData(0, Qt::UserRole, o);
        m_weeks.push_back(week);
    }
    m_filling = false;
    // With no week to show the day is deselected too, which unbinds the edit controls and hides
    // them.
    if (m_weeks.empty()) {
        m_selDay = -1;
        SelectWeek(-1);
        return;
    }
    m_seasons->resizeColumnToContents(0);
    // A day chosen earlier is kept when the profile type changes; Monday is taken only when there
    // was none.
    if (m_selDay < 0) m_selDay = 0;
    // The list row is set with the signal suppressed, so that the week is selected once, by the
    // call below.
    m_filling = true;
    m_seasons->setCurrentItem(m_seasons->topLevelItem(0));
    m_filling = false;
    SelectWeek(0);
}

// Copies the selected day into m_current, binds the edit controls to it and redraws. It is also
// called with the unchanged week to show reloaded data. An index outside the list means no
// selection.
void CDlgShapeWiz::SelectWeek(int week) {
    m_selWeek = week >= 0 && week < static_cast<int>(m_weeks.size()) ? week : -1;
    if (m_selWeek >= 0 && m_selDay >= 0)
        m_current = m_weeks[static_cast<size_t>(m_selWeek)].days[m_selDay];
    else
        m_current.Clear();
    // The order must match m_edits: maximum, minimum, start shift and end shift.
    const char* props[4] = {"ShapeWiz:FinDayMax", "ShapeWiz:FinDayMin", "ShapeWiz:StartHrShift", "ShapeWiz:EndHrShift"};
    for (int i = 0; i < 4; ++i) {
        // The day number is added to the identifier as the element, so the same four controls
        // serve all ten days.
        if (HasSelection())
            m_edits[i]->Bind(ZIV_GetDatabaseID(props[i]) + m_selDay, m_weeks[static_cast<size_t>(m_selWeek)].object, -1,
                             i < 2 ? 1 : 0);
        else
            m_edits[i]->Bind(0, -1);
    }
    m_week->resize(m_week->sizeHint().width(), m_weekArea->viewport()->height());
    m_week->update();
    m_profile->update();
    // This comes last because it relies on the new current day and on the objects just bound.
    m_profile->PlaceControls();
}

void CDlgShapeWiz::SelectDay(int day) {
    if (day == m_selDay) return;
    m_selDay = day >= 0 && day <= 9 ? day : -1;
    // Selecting the same week again copies the new day and binds the controls to it.
    SelectWeek(m_selWeek);
}

void CDlgShapeWiz::Broadcast() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The message goes to each child widget at any depth; the edit controls reload on it unless
    // they hold unfinished text.
    for (QWidget* w : findChildren<QWidget*>()) util::SendZqMessage(w, util::WM_ZQ_REFRESHCTRL, 0, 0);
    QApplication::restoreOverrideCursor();
    m_log.push_back("refresh");
}

// Runs the shift rule on the edited profile, reloads its week and refreshes the controls before
// telling the frame. A positive answer from the frame repeats this, since its reaction may have
// changed values.
void CDlgShapeWiz::AfterEdit(long id) {
    auto evaluate = [this] {
        if (m_selWeek < 0) return false;
        const stShapeWizWeek& w = m_weeks[static_cast<size_t>(m_selWeek)];
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = RuleProcEvalList("ShiftProfileFollowingEdit", 0, ShapeType(), w.object, nullptr, nullptr) != 0;
        QApplication::restoreOverrideCursor();
        m_log.push_back(ok ? "rule" : "rule failed");
        if (!ok) return false;
        stShapeWizWeek fresh;
        // The week is read into a separate variable, so a failed reload leaves the shown week
        // intact instead of cleared.
        if (LoadShapeWizWeek(w.object, w.season, fresh)) {
            m_weeks[static_cast<size_t>(m_selWeek)] = fresh;
            m_log.push_back("reload");
        }
        SelectWeek(m_selWeek);
        return true;
    };
    evaluate();
    Broadcast();
    if (m_frame) {
        m_log.push_back("frame");
        // The frame is told with 2, not with the 1 received from the control; OnDataModified
        // reacts to 2 only.
        const util::ZqResult r = util::SendZqMessage(m_frame, util::WM_ZQ_DATAMODIFIED, 2, static_cast<util::ZqLParam>(id));
        if (r > 0) {
            evaluate();
            Broadcast();
        }
    }
}

bool CDlgShapeWiz::event(QEvent* e) {
    const int t = static_cast<int>(e->type());
    if (t == util::WM_ZQ_DATAMODIFIED) {
        auto* m = static_cast<util::ZqMessageEvent*>(e);
        // An edit from one of the dialog's own controls runs the rules. Other changes are only
        // shown and then passed to the frame with their parameters unchanged.
        if (m->wParam() == 1) {
            m_log.push_back("edit");
            AfterEdit(static_cast<long>(m->lParam()));
        } else {
            Broadcast();
            if (m_frame) util::SendZqMessage(m_frame, util::WM_ZQ_DATAMODIFIED, m->wParam(), m->lParam());
        }
        m->setAnswer(1);
        return true;
    }
    if (t == util::WM_ZQ_QMRESTOREDEFAULT) {
        auto* m = static_cast<util::ZqMessageEvent*>(e);
        int status = 0;
        // The element arrives counted from 1, so 3 means element 2. A value of 0 would give -1 and
        // is raised to 0 below.
        const int element = static_cast<int>(m->wParam()) - 1;
        const long id = static_cast<long>(m->lParam());
        if (ZIV_DefaultProperty(id, &status, std::max(0, element),
                                m_selWeek >= 0 ? m_weeks[static_cast<size_t>(m_selWeek)].object : -1) == 0)
            AfterEdit(id);
        m->setAnswer(1);
        return true;
    }
    if (t == util::WM_ZQ_DATACHANGED) {
        Broadcast();
        static_cast<util::ZqMessageEvent*>(e)->setAnswer(1);
        return true;
    }
    if (e->type() == QEvent::Resize || e->type() == QEvent::Show) {
        // The base class handles the event first, and the controls are then laid out for the size
        // the dialog has now.
        const bool r = QDialog::event(e);
        // The kit's anchors: the buttons bottom right, the week strip
        // stretching across, the profile window both ways.
        const int W = width(), H = height();
        const int bw = UnitsX(this, 75), bh = UnitsY(this, 14), right = W - UnitsX(this, 15);
        m_ok->setGeometry(right - bw, H - UnitsY(this, 33) - bh, bw, bh);
        m_helpButton->setGeometry(right - 2 * bw - UnitsX(this, 15), H - UnitsY(this, 33) - bh, bw, bh);
        m_types->setGeometry(UnitsX(this, 70), UnitsY(this, 20), UnitsX(this, 130), UnitsY(this, 14));
        m_seasons->setGeometry(UnitsX(this, 20), UnitsY(this, 50), UnitsX(this, 180), UnitsY(this, 150));
        m_weekArea->setGeometry(UnitsX(this, 220) + 1, UnitsY(this, 20), W - UnitsX(this, 240) - 2, UnitsY(this, 85));
        m_week->resize(m_week->sizeHint().width(), m_weekArea->viewport()->height());
        // The profile window ends above the buttons (60 units from the bottom).
        m_profile->setGeometry(UnitsX(this, 220), UnitsY(this, 120), W - UnitsX(this, 240),
                               std::max(0, H - UnitsY(this, 60) - UnitsY(this, 120)));
        // The edit controls depend on the position of the profile window as well as its size. A
        // mere move does not trigger its resizeEvent, so they are placed here again.
        m_profile->PlaceControls();
        return r;
    }
    return QDialog::event(e);
}

void CDlgShapeWiz::SavePlacement() {
    // Closing, finishing and destruction all come here, and only the first call writes the
    // placement.
    if (m_saved) return;
    m_saved = true;
    const QRect g = geometry();
    // QRect gives the last pixel inside as its right and bottom edge, so 1 is added: a window at
    // 10 with a width of 720 ends at 729 and is stored as 730. The 3 marks a maximized window, the
    // 1 a normal one.
    WindowPlacement p{g.left(), g.top(), g.right() + 1, g.bottom() + 1, isMaximized() ? 3 : 1, 0};
    util::WriteINIString(m_title, "Window Size", FormatWindowPlacement(p).c_str());
}

void CDlgShapeWiz::RestorePlacement() {
    WindowPlacement p;
    // A missing or unreadable entry leaves the default size from the constructor.
    if (!ParseWindowPlacement(util::ReadINIString(m_title, "Window Size", "", false, -1), p)) return;
    const QScreen* screen = QApplication::primaryScreen();
    const QRect d = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const WindowPlacement fit = FitPlacement(p, d.left(), d.top(), d.right() + 1, d.bottom() + 1);
    // The saved placement is fitted to the present screen, which may differ from the one it was
    // saved on, and the minimum size still applies.
    setGeometry(fit.left, fit.top, std::max(720, fit.right - fit.left), std::max(500, fit.bottom - fit.top));
}

void CDlgShapeWiz::closeEvent(QCloseEvent* e) {
    SavePlacement();
    QDialog::closeEvent(e);
}

void CDlgShapeWiz::done(int r) {
    // Accepting and rejecting a QDialog both end in done(), so the placement is saved for OK as
    // well as for Escape.
    SavePlacement();
    QDialog::done(r);
}

}  // namespace wizards
