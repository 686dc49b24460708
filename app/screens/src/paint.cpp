// Painting shared by the data dialogs: value texts, labels with their etched
// lines, control labels and units, lines.
#include "paint_internal.h"
#include "screens/diagram_primitives.h"

#include "screens/bound_controls.h"
#include "screens/screen_rules.h"

#include "extora/extora.h"
#include "formvane/screen_data.h"
#include "util/shared_gdi.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace screens::paint {

namespace {

// Alignment codes as the items and labels store them. The code tests for kCenter and kRight;
// whatever else a definition holds is drawn as left aligned, starting at x.
enum { kLeft = 0, kRight = 2, kCenter = 6 };

// Falls back to shared font 1 and then to the application's font, so callers get a font to measure
// with even when the shared fonts are not there.
QFont FontOf(int type) {
    if (const QFont* f = util::GetSharedFont(type)) return *f;
    if (const QFont* f = util::GetSharedFont(1)) return *f;
    return QApplication::font();
}

// The units text of a units code above 2 (empty otherwise).
std::string UnitsText(int unitsCode) {
    std::string units;
    if (unitsCode > 2) Extora_SetUnitsString(unitsCode, &units, -1);
    return units;
}

}  // namespace

QColor NormalText() { return QApplication::palette().color(QPalette::ButtonText); }
QColor GreyText() { return QApplication::palette().color(QPalette::Disabled, QPalette::Text); }

// Edits, combo boxes and buttons keep the state in different places, so each kind is asked in
// turn. A widget of another kind counts as applicable and is not greyed.
bool ShowsNotApplicable(QWidget* control) {
    if (auto* e = qobject_cast<CZqCtrlEdit*>(control)) return e->Bound().notApplicable;
    if (auto* c = qobject_cast<CZqCtrlComboBox*>(control)) return c->ShowsNotApplicable();
    if (CZqButtonBinding* b = ButtonBindingOf(control)) return b->b.notApplicable;
    return false;
}

// On failure text is left as the caller passed it, so the result must be tested before text is
// used.
bool ValueText(const CSKControl& item, std::string& text, bool groupThousands) {
    std::string value;
    int status = 0, reserved = 0;
    const bool symbolic = item.m_keywordType == 2 || item.m_keywordType == 12;
    // Only keyword types 2 and 12 with a symbol type up to 99 pass 1 here: type 2 with symbol type
    // 99 gives 1, with symbol type 100 it gives 0.
    const int names = symbolic && item.m_symbolType <= 99 ? 1 : 0;
    if (!Extora_RetrieveStringAndStatus(item.m_dbid, &value, &status, &reserved, item.m_keywordType,
                                        groupThousands ? 1 : 0, item.m_decimals, 0, -1, names, nullptr))
        return false;
    // Prefix and suffix are joined with no space, so a definition must carry its own; only the
    // units get one. Prefix "A=", value "12" and suffix "%" give "A=12%".
    text = item.m_text[0] + value + item.m_text[1];
    if (item.m_showUnits) {
        const std::string units = UnitsText(item.m_unitsCode);
        if (!units.empty()) text += " " + units;
    }
    return true;
}

// Works in two modes. A width below 1 draws at a point, with no background or clipping, and
// returns an empty rectangle; otherwise the text is confined to a box, which is returned. The pen
// is not set here, so the caller chooses the colour first.
QRect DrawValueText(QPainter& p, const CSKControl& item, int x, int y, QWidget* surface, bool opaque) {
    std::string text;
    if (!ValueText(item, text)) return QRect();
    const QFont font = FontOf(item.m_fontFlags > 0 ? item.m_fontFlags : 1);
    p.setFont(font);
    const QFontMetrics fm(font);
    // A negative coordinate counts back from the far edge: x = -10 on a surface 400 wide becomes
    // 390. Without a surface it is used as it stands.
    if (x < 0 && surface) x = surface->width() + x;
    if (y < 0 && surface) y = surface->height() + y;
    const QString t = QString::fromLatin1(text.c_str());
    const int textWidth = fm.horizontalAdvance(t);
    if (item.m_width < 1) {
        int left = x;
        if (item.m_labelAlignment == kCenter) left = x - textWidth / 2;
        else if (item.m_labelAlignment == kRight) left = x - textWidth;
        // QPainter takes the y of the baseline here, so the ascent is added to make y the top of
        // the text.
        p.drawText(QPoint(left, y + fm.ascent()), t);
        return QRect();
    }
    const int w = DefX(item.m_width);
    // The box is one and a half text lines high: a font height of 16 gives 24.
    const int h = fm.height() * 3 / 2;
    int boxLeft = x;
    if (item.m_labelAlignment == kCenter) boxLeft = x - w / 2;
    else if (item.m_labelAlignment == kRight) boxLeft = x - w;
    const QRect box(boxLeft, y, w, h);
    // Alignment applies only to text that fits. With w = 100, right aligned at x = 200, the box
    // starts at 100: a text 60 wide starts at 140, but one 130 wide starts at 100, so its
    // beginning stays readable and its last 30 pixels are clipped.
    int start = box.left();
    if (textWidth <= w) {
        if (item.m_labelAlignment == kCenter) start = x - textWidth / 2;
        else if (item.m_labelAlignment == kRight) start = x - textWidth;
    }
    // The saved state keeps the clip from reaching whatever the caller draws next.
    p.save();
    // The fill wipes the former value, which may have been longer than the new one.
    if (opaque) p.fillRect(box, QApplication::palette().color(QPalette::Button));
    p.setClipRect(box);
    p.drawText(QPoint(start, y + fm.ascent()), t);
    p.restore();
    return box;
}

void DrawLabel(QPainter& p, const CSKLabel& label, int x, int y, bool grey) {
    const QFont font = FontOf(label.m_fontFlags > 0 ? label.m_fontFlags : 1);
    p.setFont(font);
    const QFontMetrics fm(font);
    const QString t = QString::fromLatin1(label.m_text.c_str());
    const int w = fm.horizontalAdvance(t);
    int left = x;
    if (label.m_alignment == kCenter) left = x - w / 2;
    else if (label.m_alignment == kRight) left = x - w;
    p.setPen(grey ? GreyText() : NormalText());
    p.drawText(QPoint(left, y + fm.ascent()), t);
    if (label.m_lineLength > 0) {
        const int start = left + w + DefX(5);
        // The line's end is measured from the surface's origin, not from the label, so labels of
        // different widths can have lines that end at the same x.
        const int end = DefX(label.m_lineLength);
        const int lineY = y + fm.height() * 7 / 13;
        // A line of five pixels or fewer is left out: a start of 95 with an end of 100 draws
        // nothing, a start of 94 does.
        if (start < end - 5) util::DrawEtchedLine(p, start, lineY, end, lineY);
    }
}

// Drawing and the rectangle queries at the end of this file both go through here, so a reported
// rectangle matches the painted text.
ControlTexts ControlTextsOf(const CSKControl& item, const QRect& control) {
    ControlTexts t;
    const int type = item.m_itemType;
    const bool button = type == formvane::kHeadButton || type == formvane::kHeadCheckBox ||
                        type == formvane::kHeadRadioFirst || type == formvane::kHeadRadioNext;
    // For these kinds m_text[0] is not a label beside the control; the picture control, for one,
    // takes it as its window title.
    if (!button && type != formvane::kHeadPicture && !item.m_text[0].empty()) {
        t.labelFont = FontOf(1);
        const QFontMetrics fm(t.labelFont);
        t.label = QString::fromLatin1(item.m_text[0].c_str());
        const int w = fm.horizontalAdvance(t.label);
        const int x = control.left() + DefX(item.m_labelXOffset);
        const int y = control.top() + DefY(item.m_labelYOffset);
        int left = x;
        if (item.m_labelAlignment == kCenter) left = x - w / 2;
        else if (item.m_labelAlignment == kRight)
            // A negative offset opens the label's box left of the control:
            // the text ends just before the control.
            left = item.m_labelXOffset < 0 ? control.left() - DefX(4) - w : x - w;
        t.labelRect = QRect(left, y, w, fm.height());
    }
    if (item.m_showUnits && item.m_unitsCode > 2) {
        const std::string units = UnitsText(item.m_unitsCode);
        if (!units.empty()) {
            t.unitsFont = FontOf(4);
            const QFontMetrics fm(t.unitsFont);
            t.units = QString::fromLatin1(units.c_str());
            const int w = fm.horizontalAdvance(t.units);
            // QRect::right() is the last pixel inside the rectangle, hence the 1: a control at 10
            // and 50 wide has right() = 59, and its units start at 60 plus the offset.
            const int x = control.right() + 1 + DefX(item.m_unitsXOffset);
            const int y = control.top() + DefY(item.m_unitsYOffset);
            int left = x;
            if (item.m_unitsAlignment == kCenter) left = x - w / 2;
            else if (item.m_unitsAlignment == kRight) left = x - w;
            t.unitsRect = QRect(left, y, w, fm.height());
        }
    }
    return t;
}

void DrawControlLabel(QPainter& p, const CSKControl& item, const QRect& control, bool grey) {
    // Only the pen's colour is put back at the end. The font stays at the last one used, so
    // callers set their own before drawing text.
    const QColor before = p.pen().color();
    p.setPen(grey ? GreyText() : NormalText());
    const ControlTexts t = ControlTextsOf(item, control);
    if (!t.label.isEmpty()) {
        p.setFont(t.labelFont);
        p.drawText(QPoint(t.labelRect.left(), t.labelRect.top() + QFontMetrics(t.labelFont).ascent()), t.label);
    }
    if (!t.units.isEmpty()) {
        p.setFont(t.unitsFont);
        p.drawText(QPoint(t.unitsRect.left(), t.unitsRect.top() + QFontMetrics(t.unitsFont).ascent()), t.units);
    }
    p.setPen(before);
}

void DrawBlockFigures(QPainter& p, const CSKCase& block, const QRect& reference, int offsetY,
                      const std::function<bool(int level)>& holds) {
    CQtPrimitivePainter primitives(p);
    PrimitiveContext context = DefaultPrimitiveContext();
    context.charWidth = util::GetLayoutMetrics().BaseFontWidth;
    context.charHeight = util::GetLayoutMetrics().BaseFontHeight;
    context.colourMode = 2;  // no white-to-black swap on a screen
    // Lines go first, so regions are painted over them where the two meet.
    for (const CSKLine* line : block.m_lines.m_items)
        if (holds(line->m_level)) DrawDiagramLine(primitives, *line, reference, context, offsetY, nullptr);
    for (const CSKRect* r : block.m_rects.m_items)
        if (holds(r->m_level)) DrawDiagramRegion(primitives, *r, reference, context, offsetY, nullptr);
}

}  // namespace screens::paint

namespace screens {
bool StaticValueText(const CSKControl& item, std::string& text, bool groupThousands) {
    return paint::ValueText(item, text, groupThousands);
}
}  // namespace screens

namespace screens {

// The rectangle is in the coordinates of the control's parent, as geometry() is. It is empty for a
// null or unbound control, a binding without an item, or an item without a label.
QRect ControlLabelRect(QWidget* control) {
    const Binding* b = control ? BindingOf(control) : nullptr;
    return b && b->item ? paint::ControlTextsOf(*b->item, control->geometry()).labelRect : QRect();
}

QRect ControlUnitsRect(QWidget* control) {
    const Binding* b = control ? BindingOf(control) : nullptr;
    return b && b->item ? paint::ControlTextsOf(*b->item, control->geometry()).unitsRect : QRect();
}

}  // namespace screens
