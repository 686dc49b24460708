/*
 * Shows and edits the value, defaults and expressions of one keyword of a component. Each dialog
 * splits a DBID into command, keyword and element and maps the keyword to the component's keyword
 * set before it reads the model. The range viewer builds its lines once and paints them; the
 * editor collects its controls into an EditorChoice, lets PlanEditorStore decide, and then runs
 * Store and AfterStore. The expression dialog shows up to three expressions, opens the editor on
 * them and rebuilds itself after a change. Expression kinds are -1 for user input, 8 for the user
 * default and 2 for the remaining default.
 */
#include "editing/value_viewers.h"

#include "editing/component_services.h"
#include "services_internal.h"

#include "cindrel/cindrel.h"
#include "cindrel/model.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"
#include "screens/bound_controls.h"
#include "shell/main_frame.h"
#include "util/shared_gdi.h"
#include "util/value_helpers.h"
#include "util/zq_messages.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace editing {

namespace {

// Both viewers disable their expression buttons for this command.
constexpr int kParameterCommand = 28;
constexpr int kExpressionBuffer = 4096;
// These ids name the widgets and also serve as the values of EditorChoice::radio and
// EditorStorePlan::focus, so PlanEditorStore can work without touching a widget.
constexpr int kNoUserDefault = 31898, kValueRadio = 31895, kExpressionRadio = 31894;
constexpr int kValueControl = 31893, kExpressionEdit = 31892;
constexpr int kCopyUserInput = 31889, kCopyUserDefault = 31890, kCopyDefault = 31891;

// The arguments are four edges, not a position and a size: Units(455, 340, 530, 364) is 75 units
// wide and 24 high.
QRect Units(int left, int top, int right, int bottom) {
    return QRect(util::X(left), util::Y(top), util::X(right - left), util::Y(bottom - top));
}

// The id is kept as a property too, because the copy buttons' click handler and CopyButton read it
// back as a number.
QPushButton* MakeButton(QWidget* parent, int id, const std::string& text, int left, int top, int right, int bottom) {
    auto* b = new QPushButton(QString::fromStdString(text), parent);
    b->setObjectName(QString::number(id));
    b->setProperty("zqControlId", id);
    b->setGeometry(Units(left, top, right, bottom));
    return b;
}

// Width and height in dialog units; centred horizontally, the vertical
// centre 20 units below the screen's centre.
void PlaceDialog(QWidget* dialog, int width, int height) {
    const QFontMetrics fm(dialog->font());
    const int caption = dialog->style() ? dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
    // Adds height only for a caption taller than about 1.19 font heights. With a caption of 30 and
    // a font height of 16 the sum is 30 - 19.04 + 0.49 = 11.45, so 11 pixels are added; a caption
    // of 15 gives a negative number, which the max below turns into 0.
    const int extra = static_cast<int>(caption - 1.19 * fm.height() + 0.49);
    const int w = util::X(width);
    const int h = util::Y(height) + std::max(0, extra);
    dialog->resize(w, h);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        dialog->move(s.center().x() - w / 2, s.center().y() + util::Y(20) - h / 2);
    }
}

// An empty result stands for no expression as well as for a failed read, and callers use that
// emptiness to decide which buttons and boxes to create.
std::string ExpressionText(int command, int keyword, int element, int reference, int kind) {
    char buf[kExpressionBuffer] = {0};
    const int n = CindrelGetExpressionText(command, keyword, element, reference, buf, kind, -1);
    if (n <= 0) return std::string();
    // Forces an end on a text that fills the buffer, so at most 4095 characters are returned.
    buf[kExpressionBuffer - 1] = 0;
    return buf;
}

// index0 counts from 0, while the command and keyword numbers elsewhere count from 1, hence the -
// 1 at the calls. Trailing blanks are cut so that WithAbbreviation can compare the full and the
// short name and leave out the brackets when they are equal.
std::string Name16(bool command, int index0, bool full) {
    char buf[32] = {0};
    const int ok = command ? KLOOMGetCommandName(index0, buf, full ? 1 : 0) : KLOOMGetKeywordName(index0, buf, full ? 1 : 0);
    if (!ok) return std::string();
    std::string s(buf);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string WithAbbreviation(const std::string& name, const std::string& abbreviation) {
    if (abbreviation.empty() || abbreviation == name) return name;
    return name + " (" + abbreviation + ")";
}

std::string FormatNumber(float value, int decimals, bool group) {
    std::string s;
    Extora_FloatToString(&s, value, decimals, group ? 1 : 0);
    return s;
}

// A value word as the viewer writes it.
std::string ValueText(std::int32_t word, bool numeric, int status) {
    // The same 32 bits hold either a float or a symbol index. Copying the bytes reads them as a
    // float without converting the integer, and the reserved-value test needs that form for
    // symbols too, so it comes before the split by type.
    float f = 0;
    std::memcpy(&f, &word, 4);
    std::string text;
    if (!util::AppendReservedValueText(f, text)) {
        if (numeric) {
            text = FormatNumber(f, -1, true);
        } else {
            char name[256] = {0};
            // An index of 0 or below, or one without a name, gets the fixed text instead of an
            // empty field.
            text = word > 0 && VetraExpSymbolIndexToName(word, name) > 0 ? std::string(name) : UI_Text(33, 24);
        }
    }
    const std::optional<std::string> s = util::GetDataStatusString(status, false);
    return text + "  " + (s ? *s : std::string());
}

// The pattern is itself the format string, so it must hold exactly one int conversion. Results
// longer than 511 characters are cut.
std::string Formatted(const std::string& pattern, int value) {
    char buf[512];
    std::snprintf(buf, sizeof buf, pattern.c_str(), value);
    return buf;
}

bool AskYesNo(const std::string& text) {
    return platform::MessageBox(text, UI_Text(35, 1), platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
}

}  // namespace

// The caller owns the font and must delete it, as the destructors of both dialogs that use it do.
// Two thirds of the height in pixels are used, with a floor of 8: if util::Y(16) is 16, the size
// is 32 / 3 = 10.
QFont* NewFixedPitchFont(int heightUnits) {
    auto* font = new QFont("Courier New");
    font->setStyleHint(QFont::TypeWriter);
    font->setFixedPitch(true);
    font->setPixelSize(std::max(8, util::Y(heightUnits) * 2 / 3));
    return font;
}

namespace {

void Tell(const std::string& text) { platform::MessageBox(text, UI_Text(35, 0), platform::MB_OK | platform::MB_ICONEXCLAMATION); }

}  // namespace

// A command can have several keyword sets, and the component decides which of them applies. The
// keyword comes back unchanged when the caller asks for that, when it is not an ordinary keyword,
// when there is no component or just one set, and when it is the command's type keyword. A mapping
// of 0 or less also falls back to the given keyword, so a valid input does not turn into an
// invalid one.
int MapKeywordToComponentSet(int command, int keyword, int reference, bool keepKeyword) {
    if (keepKeyword || keyword <= 0 || keyword == 9989 || keyword >= KLOOM_KEY_NAMEOPT) return keyword;
    if (reference < 1 || GetVetraNumKeywordSets(command) < 2) return keyword;
    if (keyword == VetraExpGetTypeCommandKeywordIdx(command)) return keyword;
    const int mapped = VetraExpGetCommandTypeOffsetKeywordIndex(command, keyword, reference, 0);
    return mapped > 0 ? mapped : keyword;
}

// ---- Viewer lines ---------------------------------------------------------------------

std::string ViewerCommandText(int command) {
    if (command < 1 || command > KLOOMGetNumCommands()) return UI_Text(33, 24);
    return WithAbbreviation(Name16(true, command - 1, true), Name16(true, command - 1, false));
}

std::string ViewerKeywordText(int command, int keyword) {
    // These four have fixed texts that do not depend on the command, so they are answered before
    // the command is checked. The two name keywords below do need a valid command.
    switch (keyword) {
    case KLOOM_KEY_PARENT: return UI_Text(33, 28);
    case KLOOM_KEY_GPARENT: return UI_Text(33, 29);
    case KLOOM_KEY_PARAM_TYPE: return UI_Text(33, 30);
    case KLOOM_KEY_PARAM_VALUE: return UI_Text(33, 31);
    default: break;
    }
    if (command < 1 || command > KLOOMGetNumCommands()) return UI_Text(33, 24);
    if (keyword == KLOOM_KEY_NAME) return UI_Text(33, 26);
    if (keyword == KLOOM_KEY_NAMEOPT) return UI_Text(33, 27);
    const std::string name = Name16(false, keyword - 1, true);
    if (name.empty()) return UI_Text(33, 24);
    return WithAbbreviation(name, Name16(false, keyword - 1, false));
}

std::string ViewerRangeText(int type, float minimum, float maximum) {
    // Limits of 0 and 0 count as no range and give a single text. A range of 0 to 0.5 is still
    // written out, because the upper limit rounds up to 1.
    if (std::ceil(minimum) == 0.0f && std::ceil(maximum) == 0.0f) return UI_Text(33, 12);
    return UI_Text(33, 13) + UI_Text(33, 15) + UI_Text(33, 17) + FormatNumber(minimum, -1, true) + UI_Text(33, 45) +
           UI_Text(33, type == 1 ? 14 : 13) + UI_Text(33, 15) + UI_Text(33, 18) + FormatNumber(maximum, -1, true) +
           UI_Text(33, 44);
}

namespace {

std::string TypeLine(int keyword, int type) {
    // Text types are done here: the value length is multiplied by 4 to give characters, so a
    // length of 10 is shown as 40.
    if (util::IsTextDataType(type, keyword, true))
        return Formatted(UI_Text(33, 32), VetraExpGetKeywordValueLength(keyword) * 4);
    if (type == 7) return UI_Text(33, 24);
    // The number of values the keyword holds.
    const int length = std::max(1, VetraExpGetNumArrayElems(keyword));
    // Decides between singular and plural wording. A keyword of 12 values starts with "12 " and
    // takes the plural, while types 11 to 19 take their own opening text and the plural whatever
    // their length.
    const bool several = util::IsKeywordType11To19(type) || length > 1;
    std::string t = util::IsKeywordType11To19(type) ? UI_Text(33, 34)
                    : length <= 1                   ? UI_Text(33, 33)
                                                    : std::to_string(length) + " ";
    if (util::IsNumericDataType(type, true)) {
        if (type == 6) t += UI_Text(33, 35);
        t += UI_Text(33, 36);
        if (several) t += "s";
    } else if (type == 10) {
        t += UI_Text(33, 40);
    } else if (type == 20) {
        t += UI_Text(33, 41);
    } else if (util::IsSymbolDataType(type, true)) {
        // Symbol types up to 99 belong to commands, as the lookup in RangeDefaultLines shows. They
        // have separate singular and plural texts, whereas the types above 99 just get an "s".
        if (VetraExpGetKeywordSymbolType(keyword) > 99) {
            t += UI_Text(33, 37);
            if (several) t += "s";
        } else {
            t += UI_Text(33, several ? 39 : 38);
        }
    }
    return t + UI_Text(33, 44);
}

std::string SubtypeLine(int command, int keyword) {
    int values[256] = {0};
    // The count is capped at the array's size, so a larger reported number cannot take the loop
    // past its end.
    const int n = std::min(VetraGetSubtypeValues(command, keyword, values), 256);
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) {
        // Entries whose symbol type is 99 or less are left out of the list.
        if (VetraExpSymbolIndexToType(values[i]) <= 99) continue;
        char name[256] = {0};
        if (VetraExpSymbolIndexToName(values[i], name) > 0) texts.push_back(name);
    }
    if (texts.empty()) return std::string();
    std::string line = UI_Text(33, texts.size() == 1 ? 10 : 11);
    for (size_t i = 0; i < texts.size(); ++i) {
        // The last entry is joined by a different text from the others: three entries use text 42
        // before the second and text 43 before the third.
        if (i > 0) line += UI_Text(33, i + 1 == texts.size() ? 43 : 42);
        line += texts[i];
    }
    return line + UI_Text(33, 44);
}

}  // namespace

std::vector<ViewerLine> RangeDefaultLines(int command, int keyword, int element, int reference, int dataMode,
                                          const std::string& description) {
    (void)dataMode;
    // The lines are a snapshot: values and defaults are read here, and the dialog paints the
    // stored result. The sections follow the order in which they are pushed, and a command and
    // keyword that do not belong together simply lack the type section.
    std::vector<ViewerLine> lines;
    lines.push_back({ViewerLine::kHeading, UI_Text(33, 4), {}});
    lines.push_back({ViewerLine::kText,
                     UI_Text(33, 5) + ViewerCommandText(command) + UI_Text(33, 6) + ViewerKeywordText(command, keyword),
                     {}});
    lines.push_back({ViewerLine::kHeading, UI_Text(33, 7), {}});
    lines.push_back({ViewerLine::kText, description.empty() ? UI_Text(33, 25) : description, {}});
    const int type = VetraExpGetKeywordType(keyword);
    const bool validCommand = command >= 1 && command <= KLOOMGetNumCommands();
    if (validCommand && util::IsValidComKey(command, keyword)) {
        lines.push_back({ViewerLine::kHeading, UI_Text(33, 8), {}});
        lines.push_back({ViewerLine::kText, TypeLine(keyword, type), {}});
        if (util::IsSymbolDataType(type, true)) {
            const int symbolType = VetraExpGetKeywordSymbolType(keyword);
            // Only symbol types 1 to 99 lead to a command; for others the target stays 0 and the
            // library line is left out.
            const int target = symbolType >= 1 && symbolType <= 99 ? VetraExpGetCommandFromSymbolType(symbolType) : 0;
            if (target > 0 && VetraExpCanLoadFromLibrary(target)) lines.push_back({ViewerLine::kText, UI_Text(33, 9), {}});
            if (symbolType >= 1 && symbolType <= 99) {
                const std::string sub = SubtypeLine(command, keyword);
                if (!sub.empty()) lines.push_back({ViewerLine::kText, sub, {}});
            }
        } else if (util::IsNumericDataType(type, true)) {
            lines.push_back({ViewerLine::kText,
                             ViewerRangeText(type, VetraExpGetKeywordMinValue(keyword), VetraExpGetKeywordMaxValue(keyword)),
                             {}});
        }
    }
    lines.push_back({ViewerLine::kHeading, UI_Text(33, 19), {}});
    if (util::IsTextDataType(type, keyword, true) || type == 7) {
        lines.push_back({ViewerLine::kText, UI_Text(33, 25), {}});
    } else {
        const bool numeric = util::IsNumericDataType(type, true);
        // A DBID without an array element can give a negative number, which is read as element 0.
        const int e = std::max(0, element);
        std::int32_t word = 0;
        int status = VetraRetrieveData(command, keyword, &word, reference, e, e, -1, -1, -1, 0, 2);
        lines.push_back({ViewerLine::kValue, UI_Text(33, 20), ValueText(word, numeric, status)});
        // The word is cleared before each read, so that a call that writes nothing cannot show the
        // value of the row above.
        word = 0;
        // The first argument separates the two defaults: 1 is also what the editor passes to find
        // the user default, and 0 is what the expression dialog passes for its default row.
        status = VetraRetrieveDefault(1, command, keyword, &word, e, reference, -1);
        lines.push_back({ViewerLine::kValue, UI_Text(33, 21), ValueText(word, numeric, status)});
        word = 0;
        status = VetraRetrieveDefault(0, command, keyword, &word, e, reference, -1);
        lines.push_back({ViewerLine::kValue, UI_Text(33, 22), ValueText(word, numeric, status)});
    }
    lines.push_back({ViewerLine::kHeading, UI_Text(33, 23), {}});
    std::string units;
    // Keyword numbers from KLOOM_KEY_NAMEOPT upward are not looked up and count as having no
    // units; a missing or empty units text then becomes the fixed one.
    const int unitsIndex = keyword > 0 && keyword < KLOOM_KEY_NAMEOPT ? KLOOMGetKeywordUnits(keyword) : 0;
    if (!Extora_SetUnitsString(unitsIndex, &units, -1) || units.empty()) units = UI_Text(33, 25);
    lines.push_back({ViewerLine::kText, units, {}});
    return lines;
}

// ---- CDlgViewRangeDefault ---------------------------------------------------------------

CDlgViewRangeDefault::CDlgViewRangeDefault(int dbid, int reference, int dataMode, const std::string& description,
                                           QWidget* parent, bool keepKeyword)
    : CZqDialog(false, 31888, 0, parent), m_dbid(dbid), m_reference(reference), m_dataMode(dataMode < 0 ? 2 : dataMode),
      m_keepKeyword(keepKeyword), m_description(description) {
    setObjectName("CDlgViewRangeDefault");
    m_command = Extora_DBIDToCommand(dbid);
    m_element = Extora_DBIDToArray(dbid, 0);
    // The mapping has to come before the lines are built, since type, range and defaults are all
    // read for m_keyword.
    m_keyword = MapKeywordToComponentSet(m_command, Extora_DBIDToKeyword(dbid), reference, keepKeyword);
    setWindowTitle(QString::fromStdString(UI_Text(33, 3)));
    m_lines = RangeDefaultLines(m_command, m_keyword, m_element, reference, m_dataMode, description);
    QPushButton* ok = MakeButton(this, 1, UI_Text(14, 1), 455, 340, 530, 364);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    m_expression = MakeButton(this, 31887, UI_Text(33, 2), 270, 340, 440, 364);
    m_expression->setEnabled(m_command != kParameterCommand);
    // Passes on the DBID as it was given, not the mapped keyword; CDlgExpression does its own
    // mapping from the same reference. The main frame runs the dialog when there is one.
    connect(m_expression, &QPushButton::clicked, this, [this] {
        CDlgExpression dialog(m_dbid, m_reference, m_dataMode, this, false);
        shell::CMainFrame* f = shell::GetMainFrame();
        if (f) f->RunServiceDialog(dialog);
        else dialog.exec();
    });
    PlaceDialog(this, 550, 400);
}

namespace {

// A section heading with its etched line, and the text rows.
void PaintLines(QPainter& p, QWidget* w, const std::vector<ViewerLine>& lines) {
    if (const QFont* f = util::GetSharedFont(1)) p.setFont(*f);
    const QFontMetrics fm = p.fontMetrics();
    int y = util::Y(15);
    bool first = true;
    for (const ViewerLine& l : lines) {
        if (l.kind == ViewerLine::kHeading) {
            // Leaves ten units above each heading but the first, taken as a difference of two
            // converted positions so that rounding follows the grid.
            if (!first) y += util::Y(30) - util::Y(20);
            p.drawText(util::X(20), y + fm.ascent(), QString::fromStdString(l.text));
            // Puts the line near the middle of the heading's text: 7 pixels down for a font 13
            // pixels high.
            const int lineY = y + fm.height() * 7 / 13;
            const int x0 = util::X(20) + fm.horizontalAdvance(QString::fromStdString(l.text)) + util::X(5);
            util::DrawEtchedLine(p, x0, lineY, w->width() - util::X(30), lineY);
            y += util::Y(20);
        } else if (l.kind == ViewerLine::kValue) {
            p.drawText(util::X(40), y + fm.ascent(), QString::fromStdString(l.text));
            p.drawText(util::X(180), y + fm.ascent(), QString::fromStdString(l.value));
            y += util::Y(17);
        } else {
            // A text too wide for the space is split at the last space that fits.
            const QString text = QString::fromStdString(l.text);
            const int room = w->width() - util::X(10) - util::X(40);
            // Looks for the split from the end backwards, so the first hit is the longest part
            // that fits. The space itself is dropped, and the remainder goes on one further row
            // without being split again.
            if (fm.horizontalAdvance(text) > room) {
                int cut = -1;
                for (int i = text.size() - 1; i > 0; --i)
                    if (text[i] == ' ' && fm.horizontalAdvance(text.left(i)) <= room) {
                        cut = i;
                        break;
                    }
                // Without a fitting space, cut stays -1 and the text is drawn whole below. The
                // split case leaves through continue, so it has to clear first itself.
                if (cut > 0) {
                    p.drawText(util::X(40), y + fm.ascent(), text.left(cut));
                    y += util::Y(17);
                    p.drawText(util::X(40), y + fm.ascent(), text.mid(cut + 1));
                    y += util::Y(17);
                    first = false;
                    continue;
                }
            }
            p.drawText(util::X(40), y + fm.ascent(), text);
            y += util::Y(17);
        }
        first = false;
    }
}

}  // namespace

void CDlgViewRangeDefault::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintLines(p, this, m_lines);
}

// ---- The editor's rules --------------------------------------------------------------------

EditorStorePlan PlanEditorStore(const EditorChoice& c) {
    // Turns the state of the controls into a decision without reading the model or a widget, so
    // the rules can be followed from the EditorChoice alone. OnOK carries the plan out, including
    // the range check that needs the command and keyword.
    EditorStorePlan plan;
    // The expression form has no radios, so the form flag alone leads here. An emptied expression
    // means going back to the default, not storing an empty text.
    if (c.expressionForm || c.radio == kExpressionRadio) {
        if (c.expression.empty()) {
            plan.action = EditorStorePlan::kRestoreDefault;
            return plan;
        }
        plan.action = EditorStorePlan::kStore;
        plan.expression = true;
        // Status 6 marks the component's own expression and 8 a user-default expression; Store
        // hands the status to VetraSetData and treats 6 specially there.
        plan.status = c.expressionForm ? 6 : 8;
        return plan;
    }
    if (c.radio == kValueRadio) {
        if (c.symbolic) {
            // A negative selection means that no entry is chosen. It is refused with the focus
            // sent to the value control, so OnOK leaves the dialog open.
            if (c.listSelection < 0) {
                plan.action = EditorStorePlan::kRefuse;
                plan.message = "You must select an item from the drop-down value list before pressing OK.";
                plan.focus = kValueControl;
                return plan;
            }
            plan.action = EditorStorePlan::kStore;
            plan.status = 7;
            plan.symbol = c.listSelection;
            return plan;
        }
        if (c.numeric) {
            // Trailing blanks are cut before the test, so an edit holding only blanks is refused
            // like an empty one, and "12  " is read as 12.
            std::string t = c.valueText;
            while (!t.empty() && t.back() == ' ') t.pop_back();
            if (t.empty()) {
                plan.action = EditorStorePlan::kRefuse;
                plan.message = "You must enter a valid number in the edit control before pressing OK.";
                plan.focus = kValueControl;
                return plan;
            }
            plan.action = EditorStorePlan::kStore;
            plan.status = 7;
            plan.number = static_cast<float>(Extora_StringToFloat(t.c_str()));
            return plan;
        }
        plan.action = EditorStorePlan::kRefuse;
        plan.message = "User-defined default values can only be entered for symbolic or numeric data.";
        return plan;
    }
    if (c.radio == kNoUserDefault) {
        plan.action = EditorStorePlan::kStore;
        plan.status = 7;
        // Taking the user default away is a store too: reset makes OnOK skip the range check and
        // symbol conversion, and Store send the number as a float even for symbolic data.
        plan.reset = true;
        plan.number = -99999.0f;
        return plan;
    }
    return plan;  // no radio checked: nothing stored
}

std::string CopyExpressionQuestion(int kind) {
    const char* which = kind == -1 ? "User Input" : kind == 8 ? "User Default" : "Kelvo Default";
    return std::string("Are you sure you wish to overwrite the existing expression with the ") + which + " expression?";
}

// ---- CDlgViewUserDefault ---------------------------------------------------------------------

CDlgViewUserDefault::CDlgViewUserDefault(int dbid, int reference, bool expressionForm, int dataMode, QWidget* parent,
                                         bool keepKeyword)
    : CZqDialog(false, 31899, 0, parent), m_reference(reference), m_dataMode(dataMode < 0 ? 2 : dataMode),
      m_expressionForm(expressionForm), m_keepKeyword(keepKeyword) {
    setObjectName("CDlgViewUserDefault");
    m_command = Extora_DBIDToCommand(dbid);
    // Later reads and stores use m_element directly as an index, so a negative element becomes 0.
    m_element = std::max(0, Extora_DBIDToArray(dbid, 0));
    const int given = Extora_DBIDToKeyword(dbid);
    m_keyword = MapKeywordToComponentSet(m_command, given, reference, keepKeyword);
    // When mapping changed the keyword, the DBID is rebuilt from it. Otherwise the calls that take
    // m_dbid would address a different keyword from those that take m_keyword.
    m_dbid = m_keyword == given ? dbid : Extora_ComKeyArrToDBID(m_command, m_keyword, m_element);
    const int type = VetraExpGetKeywordType(m_keyword);
    m_symbolic = util::IsSymbolDataType(type, true);
    m_numeric = util::IsNumericDataType(type, true);
    const int h = expressionForm ? 300 : 375;
    setWindowTitle(QString::fromStdString(UI_Text(35, expressionForm ? 1 : 0)));
    m_fixed = NewFixedPitchFont(16);
    // 1. The radios and the value control (user-default form).
    if (!expressionForm) {
        auto radio = [this](int id, int text, int l, int t, int r, int b) {
            auto* rb = new QRadioButton(QString::fromStdString(UI_Text(35, text)), this);
            rb->setObjectName(QString::number(id));
            rb->setGeometry(Units(l, t, r, b));
            return rb;
        };
        m_none = radio(kNoUserDefault, 2, 10, 40, 160, 60);
        m_value = radio(kValueRadio, 3, 10, 65, 200, 85);
        m_expr = radio(kExpressionRadio, 4, 10, 90, 240, 110);
        std::int32_t word = 0;
        // The status returned with the user default picks the radio checked at the end of this
        // block: 7 is a value, 8 an expression, and anything else means there is none.
        const int status = VetraRetrieveDefault(1, m_command, m_keyword, &word, m_element, reference, -1);
        float f = 0;
        std::memcpy(&f, &word, 4);
        const bool reserved = IsVetraReservedValue(&word) != 0;
        if (m_symbolic) {
            m_list = new QComboBox(this);
            m_list->setObjectName(QString::number(kValueControl));
            m_list->setGeometry(Units(200, 66, 400, 86));
            const int symbolType = VetraExpGetKeywordSymbolType(m_keyword);
            screens::CZqCtrlComboBox::FillSymbolCombo(m_list, m_dbid, false, 0, 0, symbolType, false);
            if (!reserved && word > 0) {
                // For symbol types from 100 up the entries carry the symbol's value, for lower
                // types its index, so the stored index is converted before the search. OnOK makes
                // the opposite conversion before it stores.
                const int data = symbolType >= 100 ? VetraExpSymbolIndexToValue(word) : word;
                m_list->setCurrentIndex(m_list->findData(data));
            } else {
                m_list->setCurrentIndex(-1);
            }
            // activated fires for a choice by the user but not for setCurrentIndex, so filling the
            // list does not check the value radio.
            connect(m_list, QOverload<int>::of(&QComboBox::activated), this, [this] { m_value->setChecked(true); });
        } else if (m_numeric) {
            m_edit = new QLineEdit(this);
            m_edit->setObjectName(QString::number(kValueControl));
            m_edit->setAlignment(Qt::AlignRight);
            m_edit->setGeometry(Units(200, 65, 300, 84).translated(0, 2));
            m_units = KLOOMGetKeywordUnits(m_keyword);
            if (!reserved) m_edit->setText(QString::fromStdString(FormatNumber(f, -1, false)));
            // textEdited, unlike textChanged, is not sent for setText, so showing the present
            // value leaves the radio alone.
            connect(m_edit, &QLineEdit::textEdited, this, [this] { m_value->setChecked(true); });
        } else {
            // The value radio exists here without a control beside it; PlanEditorStore refuses it,
            // because neither symbolic nor numeric is set.
            Tell("This dialog not implemented for this data type.");
        }
        if (status == 7) m_value->setChecked(true);
        else if (status == 8) m_expr->setChecked(true);
        else m_none->setChecked(true);
    }
    // 2. The expression edit.
    m_expression = new QPlainTextEdit(this);
    m_expression->setObjectName(QString::number(kExpressionEdit));
    m_expression->setFont(*m_fixed);
    m_expression->setGeometry(expressionForm ? Units(15, 38, 575, 193) : Units(75, 115, 575, 270));
    // The status decides whether the component has an expression of its own: the expression form
    // shows one only for status 6, while the other form starts from the user default's expression.
    const int valueStatus = Extora_GetDataStatus(m_dbid, reference);
    if (!expressionForm)
        m_expression->setPlainText(QString::fromStdString(ExpressionText(m_command, m_keyword, m_element, reference, 8)));
    else if (valueStatus == 6)
        m_expression->setPlainText(QString::fromStdString(ExpressionText(m_command, m_keyword, m_element, reference, -1)));
    // textChanged also fires when the program sets the text, and the focus test limits the switch
    // to typing. That is why CopyExpression checks the expression radio itself.
    connect(m_expression, &QPlainTextEdit::textChanged, this, [this] {
        if (m_expr && m_expression->hasFocus()) m_expr->setChecked(true);
    });
    // 3. The copy buttons.
    const int row = expressionForm ? 193 : 270;
    // The default's copy button has the right-hand place when that expression exists; the second
    // button then goes to its left at 55 to 305, otherwise it moves to 325 to 575. The two
    // conditions for the second button exclude each other by form, so they can share the place.
    const bool defaultExpression = !ExpressionText(m_command, m_keyword, m_element, reference, 2).empty();
    const int otherLeft = defaultExpression ? 55 : 325;
    const int otherRight = defaultExpression ? 305 : 575;
    if (defaultExpression) m_copies.push_back(MakeButton(this, kCopyDefault, UI_Text(35, 10), 325, row + 3, 575, row + 27));
    if (expressionForm && !ExpressionText(m_command, m_keyword, m_element, reference, 8).empty())
        m_copies.push_back(MakeButton(this, kCopyUserDefault, UI_Text(35, 9), otherLeft, row + 3, otherRight, row + 27));
    if (!expressionForm && valueStatus == 6 && !ExpressionText(m_command, m_keyword, m_element, reference, -1).empty())
        m_copies.push_back(MakeButton(this, kCopyUserInput, UI_Text(35, 8), otherLeft, row + 3, otherRight, row + 27));
    for (QPushButton* b : m_copies) {
        const int id = b->property("zqControlId").toInt();
        connect(b, &QPushButton::clicked, this, [this, id] { CopyExpression(id); });
    }
    // 4. OK and Cancel.
    QPushButton* ok = MakeButton(this, 1, UI_Text(14, 1), 410, h - 60, 485, h - 36);
    ok->setDefault(true);
    QPushButton* cancel = MakeButton(this, 2, UI_Text(14, 2), 505, h - 60, 580, h - 36);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    PlaceDialog(this, 600, h);
}

// The edit keeps its own copy of the font, so this one can be deleted before the child widgets go.
CDlgViewUserDefault::~CDlgViewUserDefault() { delete m_fixed; }

QRadioButton* CDlgViewUserDefault::Radio(int id) const {
    return id == kNoUserDefault ? m_none : id == kValueRadio ? m_value : id == kExpressionRadio ? m_expr : nullptr;
}

QPushButton* CDlgViewUserDefault::CopyButton(int id) const {
    for (QPushButton* b : m_copies)
        if (b->property("zqControlId").toInt() == id) return b;
    return nullptr;
}

// A control that commits its value sends its id in wParam, and the matching radio is checked. The
// message is answered with 1 even for an unknown id; everything else goes to the base class.
bool CDlgViewUserDefault::event(QEvent* e) {
    if (e->type() == util::WM_ZQ_COMMITCTRL) {
        if (util::ZqMessageEvent* m = util::AsZqMessage(e)) {
            const int from = static_cast<int>(m->wParam());
            if (from == kValueControl && m_value && !m_value->isChecked()) m_value->setChecked(true);
            if (from == kExpressionEdit && m_expr && !m_expr->isChecked()) m_expr->setChecked(true);
            m->setAnswer(1);
            return true;
        }
    }
    return CZqDialog::event(e);
}

void CDlgViewUserDefault::paintEvent(QPaintEvent* e) {
    CZqDialog::paintEvent(e);
    QPainter p(this);
    if (const QFont* f = util::GetSharedFont(1)) p.setFont(*f);
    std::string heading = UI_Text(35, m_expressionForm ? 1 : 0);
    std::string description;
    // The heading stays short when no description can be formed, instead of ending in an empty
    // "for".
    if (util::FormatComponentKeywordDescription(m_keyword, m_element, m_reference, description) && !description.empty())
        heading += " for " + description;
    heading += ":";
    p.drawText(util::X(15), util::Y(15) + p.fontMetrics().ascent(), QString::fromStdString(heading));
    // Units are drawn 6 pixels right of the number edit, so they appear only for numeric data in
    // the user-default form.
    if (m_edit && m_units > 0) {
        std::string units;
        if (Extora_SetUnitsString(m_units, &units, -1) && !units.empty())
            p.drawText(m_edit->geometry().right() + 6, m_edit->geometry().top() + p.fontMetrics().ascent(),
                       QString::fromStdString(units));
    }
}

void CDlgViewUserDefault::CopyExpression(int buttonId) {
    // The button id selects the expression kind, and the same kind drives the question and the
    // read.
    const int kind = buttonId == kCopyUserInput ? -1 : buttonId == kCopyUserDefault ? 8 : 2;
    // Confirmation is asked only when there is text to lose. After a No the edit keeps its text
    // and just gets the focus back.
    if (!m_expression->toPlainText().isEmpty() && !AskYesNo(CopyExpressionQuestion(kind))) {
        m_expression->setFocus();
        return;
    }
    // Reads the expression at the time of the click, not when the button was made, so it can be
    // gone by now; the message below covers that.
    const std::string text = ExpressionText(m_command, m_keyword, m_element, m_reference, kind);
    if (!text.empty()) {
        m_expression->setPlainText(QString::fromStdString(text));
        if (m_expr) m_expr->setChecked(true);
    } else {
        Tell("CDlgViewUserDefault::CopyExpression() Error:  Expression Not Found.");
    }
    m_expression->setFocus();
}

void CDlgViewUserDefault::OnOK() {
    EditorChoice c;
    c.expressionForm = m_expressionForm;
    // In the expression form the radio pointers are null and the result is 0, which
    // PlanEditorStore accepts because it looks at the form flag first.
    c.radio = m_expr && m_expr->isChecked()     ? kExpressionRadio
              : m_value && m_value->isChecked() ? kValueRadio
              : m_none && m_none->isChecked()   ? kNoUserDefault
                                                : 0;
    // The control that was created tells the data type. If neither exists, a checked value radio
    // is refused.
    c.symbolic = m_list != nullptr;
    c.numeric = m_edit != nullptr;
    c.expression = m_expression->toPlainText().toStdString();
    if (m_edit) c.valueText = m_edit->text().toStdString();
    if (m_list && m_list->currentIndex() >= 0) c.listSelection = m_list->currentData().toInt();
    EditorStorePlan plan = PlanEditorStore(c);
    shell::CMainFrame* frame = shell::GetMainFrame();
    switch (plan.action) {
    case EditorStorePlan::kRefuse:
        Tell(plan.message);
        if (plan.focus == kValueControl) {
            if (m_list) m_list->setFocus();
            if (m_edit) m_edit->setFocus();
        }
        return;
    case EditorStorePlan::kRestoreDefault:
        // In data mode 1 the default is restored through the frame, which then processes the
        // change. The other modes reset the property directly and close without refreshing or
        // notifying the parent.
        if (m_dataMode == 1) {
            // A reference of 0 or less is passed as -1.
            util::RestoreDefaultValue(m_dbid, m_reference > 0 ? m_reference : -1);
            bool refreshed = false;
            if (frame && frame->ProcessVetraMods(this, false) && util::g_bImmediateEvaluation) {
                frame->RefreshAfterVetraMods(false, false);
                refreshed = true;
            }
            // The parent is told when no refresh took place, and also after a refresh while a
            // compliance ruleset is active. The message is posted, so it arrives after this
            // handler has returned.
            if (parentWidget() && (!refreshed || util::g_bComplianceRulesetActive))
                util::PostZqMessage(parentWidget(), util::WM_ZQ_DATACHANGED, 0, m_dbid);
        } else {
            int status = 0;
            ZIV_DefaultProperty(m_dbid, &status, m_reference);
        }
        done(QDialog::Accepted);
        return;
    case EditorStorePlan::kStore:
        // Only a typed number is checked against the range; expressions, list choices and a reset
        // skip this. A refused number stays selected in the edit for retyping, while an accepted
        // one can still bring a message, which is shown before the store.
        if (plan.status == 7 && !plan.reset && m_edit) {
            std::string message;
            if (!util::CheckKeywordValueRange(m_command, m_keyword, plan.number, -1, message, m_element)) {
                Tell(message);
                m_edit->setFocus();
                m_edit->selectAll();
                return;
            }
            if (!message.empty()) Tell(message);
        }
        if (plan.status == 7 && !plan.reset && m_list) {
            const int symbolType = VetraExpGetKeywordSymbolType(m_keyword);
            // Turns the list's symbol value back into the index that the model stores, the reverse
            // of the conversion made when the list was filled. Lower symbol types already carry
            // the index.
            plan.symbol = symbolType >= 100 ? VetraExpSymbolValueAndTypeToIndex(plan.symbol, symbolType) : plan.symbol;
        }
        Store(plan);
        return;
    case EditorStorePlan::kNothing:
        // With no radio checked nothing new is stored, but pending modifications are still
        // processed before the dialog closes.
        AfterStore();
        return;
    }
}

void CDlgViewUserDefault::Store(const EditorStorePlan& plan) {
    // data can point into this string, so it has to live until VetraSetData has returned.
    const std::string text = m_expression->toPlainText().toStdString();
    const void* data = nullptr;
    std::int32_t word = 0;
    if (plan.expression) {
        data = text.c_str();
    } else if (m_list && !plan.reset) {
        // The model takes a symbol as an integer index in the word.
        word = plan.symbol;
        data = &word;
    } else {
        // A number, or the reset value, goes into the word as the bits of a float, matching how
        // the constructor reads it.
        std::memcpy(&word, &plan.number, 4);
        data = &word;
    }
    int result = 0;
    {
        WaitScope wait;
        // The review after the store lists what this store raised only.
        VetraExpResetVetraErrors();
        // The flags follow the plan: reset sets one, an expression passes its length in bytes, and
        // status 6 sets the last argument. The wait cursor ends with this block, before any
        // message box of the review.
        result = VetraSetData(m_command, m_keyword, data, m_reference, 0, util::g_bImmediateEvaluation, m_element,
                              plan.status, 0, plan.reset ? 1 : 0, plan.expression ? static_cast<int>(text.size()) : 0, 0,
                              1, 1, plan.status == 6 ? 1 : 0);
    }
    // Both -1 and 0 count as failure: the dialog stays open, and AfterStore is skipped so nothing
    // is marked as modified.
    if (result == -1 || result == 0) {
        m_expression->setFocus();
        return;
    }
    AfterStore();
}

void CDlgViewUserDefault::AfterStore() {
    shell::CMainFrame* frame = shell::GetMainFrame();
    // The first error the store raised, read before the review.
    // An expression error (number below 1000) marks its characters under
    // the text it read.
    m_errorFirst = m_errorLast = 0;
    if (VetraExpGetNumVetraErrors() > 0)
        if (const VetraErrorStruct* e = cindrel::CurrentModel() ? cindrel::CurrentModel()->ErrorStruct(0) : nullptr;
            e && e->code > 0 && e->code < 1000) {
            // Takes the whole underline field by its size, so the search does not depend on a
            // terminating zero. Marks at offsets 4 to 6 give the 1-based positions 5 and 7.
            const std::string marks(e->underline, sizeof e->underline);
            const size_t first = marks.find('^');
            if (first != std::string::npos) {
                m_errorFirst = static_cast<int>(first) + 1;
                m_errorLast = static_cast<int>(marks.find_last_of('^')) + 1;
            }
        }
    // When the frame accepts the modifications, the document is marked as modified and the dialog
    // closes; the refresh and the message to the parent depend on immediate evaluation. Without a
    // frame the dialog just accepts. If the frame refuses, the editor stays open with the faulty
    // characters selected.
    if (frame && frame->ProcessVetraMods(this, false)) {
        if (util::g_bImmediateEvaluation) {
            frame->RefreshAfterVetraMods(false, false);
            if (parentWidget()) util::PostZqMessage(parentWidget(), util::WM_ZQ_DATACHANGED, 0, m_dbid);
        }
        frame->SetDocumentModified(true);
        done(QDialog::Accepted);
        return;
    }
    if (!frame) {
        done(QDialog::Accepted);
        return;
    }
    m_expression->setFocus();
    SelectExpressionError();
}

void CDlgViewUserDefault::SelectExpressionError() {
    // An expression error: its first and last character positions (1-based).
    const int first = m_errorFirst, last = m_errorLast;
    const int length = m_expression->toPlainText().size();
    // Zeros mean that no position was recorded. Positions outside the present text are ignored
    // too, so the cursor is not moved to a place that does not exist.
    if (first < 1 || last < first || last > length) return;
    QTextCursor cursor = m_expression->textCursor();
    // Cursor positions lie between characters and count from 0: for 5 to 7 the anchor is set at 4
    // and the end at 7, which selects three characters.
    cursor.setPosition(first - 1);
    cursor.setPosition(last, QTextCursor::KeepAnchor);
    m_expression->setTextCursor(cursor);
    m_expression->ensureCursorVisible();
}

// ---- CDlgExpression ---------------------------------------------------------------------------

CDlgExpression::CDlgExpression(int dbid, int reference, int expressionKind, QWidget* parent, bool buildingDatabase)
    : CZqDialog(false, 31886, 0, parent), m_dbid(dbid), m_reference(reference),
      m_kind(expressionKind < 0 ? 2 : expressionKind), m_buildingDatabase(buildingDatabase) {
    setObjectName("CDlgExpression");
    m_command = Extora_DBIDToCommand(dbid);
    // A negative element is read as 0, as in the editor, so both dialogs address the same value.
    m_element = std::max(0, Extora_DBIDToArray(dbid, 0));
    m_keyword = MapKeywordToComponentSet(m_command, Extora_DBIDToKeyword(dbid), reference, false);
    m_fixed = NewFixedPitchFont(16);
    // The editor is opened through a callable member that returns the dialog's result. It passes
    // this dialog as the parent, so the editor's data-changed message comes back to event.
    m_openEditor = [](int d, int r, bool form, QWidget* p) {
        CDlgViewUserDefault editor(d, r, form, 1, p, false);
        shell::CMainFrame* f = shell::GetMainFrame();
        return f ? f->RunServiceDialog(editor) : editor.exec();
    };
    Build();
}

CDlgExpression::~CDlgExpression() { delete m_fixed; }

void CDlgExpression::Build() {
    // Build can run inside the click of one of these buttons, by way of OpenEditor, so they must
    // outlive the handler; deleteLater removes them once control is back in the event loop.
    for (QWidget* w : m_built) w->deleteLater();
    m_built.clear();
    // 1. The texts.
    m_status = Extora_GetDataStatus(m_dbid, m_reference);
    // The component's own expression counts only while the value's status is 6. The two default
    // expressions are shown whenever they exist.
    m_texts[0] = m_status == 6 ? ExpressionText(m_command, m_keyword, m_element, m_reference, -1) : std::string();
    m_texts[1] = ExpressionText(m_command, m_keyword, m_element, m_reference, 8);
    m_texts[2] = ExpressionText(m_command, m_keyword, m_element, m_reference, 2);
    setWindowTitle(QString::fromStdString(UI_Text(34, 0)));
    // 2.-3. One read-only edit per text present, in order.
    const int ids[3] = {31883, 31882, 31881};
    int present = 0;
    for (const std::string& t : m_texts) present += t.empty() ? 0 : 1;
    // Fewer boxes are made taller. Two texts give heights of 80: the boxes span 117 to 197 and 219
    // to 299, y ends at 309 and the buttons start at 314.
    const int boxHeight = present >= 3 ? 60 : present == 2 ? 80 : 110;
    int y = 105;
    for (int i = 0; i < 3; ++i) {
        if (m_texts[i].empty()) continue;
        auto* edit = new QPlainTextEdit(QString::fromStdString(m_texts[i]), this);
        edit->setObjectName(QString::number(ids[i]));
        edit->setReadOnly(true);
        edit->setFont(*m_fixed);
        edit->setGeometry(Units(15, y + 12, 585, y + 12 + boxHeight));
        // The caption is stored on the edit and drawn by paintEvent just above it, so it follows
        // the box wherever it is placed.
        edit->setProperty("zqCaption", QString::fromStdString(UI_Text(34, 5 + i)));
        // Children added to a dialog that is already visible stay hidden until shown, which
        // matters when Build runs again.
        edit->show();
        m_built.push_back(edit);
        y += boxHeight + 22;
    }
    // 4. The buttons.
    const int top = y + 5;
    QPushButton* ok = MakeButton(this, 1, UI_Text(14, 1), 505, top, 585, top + 24);
    ok->setDefault(true);
    // The result tells the caller whether an editor was accepted while this dialog was open, not
    // merely that OK was pressed.
    connect(ok, &QPushButton::clicked, this, [this] { done(m_modified ? QDialog::Accepted : QDialog::Rejected); });
    // The button texts depend on whether the expression exists, so they too are renewed by Build.
    m_componentButton = MakeButton(this, 31885, UI_Text(34, m_texts[0].empty() ? 10 : 9), 15, top, 245, top + 24);
    m_userButton = MakeButton(this, 31884, UI_Text(34, m_texts[1].empty() ? 12 : 11), 255, top, 495, top + 24);
    const bool parameter = m_command == kParameterCommand;
    m_componentButton->setEnabled(!parameter);
    m_userButton->setEnabled(!parameter);
    connect(m_componentButton, &QPushButton::clicked, this, [this] { OpenEditor(true); });
    connect(m_userButton, &QPushButton::clicked, this, [this] { OpenEditor(false); });
    for (QWidget* w : std::initializer_list<QWidget*>{ok, m_componentButton, m_userButton}) {
        w->show();
        m_built.push_back(w);
    }
    PlaceDialog(this, 600, top + 34);
    update();
}

void CDlgExpression::OpenEditor(bool expressionForm) {
    // Any result other than 0 counts as a change. m_modified is not cleared again, so cancelling a
    // later editor keeps the earlier change reported.
    if (m_openEditor && m_openEditor(m_dbid, m_reference, expressionForm, this) != 0) {
        m_modified = true;
        Build();
    }
}

void CDlgExpression::ShowModeless() {
    m_modal = false;
    // The dialog deletes itself when closed, so an instance shown this way must be created with
    // new and not used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    show();
}

bool CDlgExpression::event(QEvent* e) {
    // These messages mean the shown texts may be out of date, so the contents are built again from
    // the model. One of them is what the editor posts to its parent after a store.
    if (e->type() == util::WM_ZQ_DATACHANGED || e->type() == util::ZqEventType(0x800F) ||
        e->type() == util::ZqEventType(0x801E)) {
        Build();
        if (util::ZqMessageEvent* m = util::AsZqMessage(e)) m->setAnswer(1);
        return true;
    }
    return CZqDialog::event(e);
}

void CDlgExpression::paintEvent(QPaintEvent* e) {
    CZqDialog::paintEvent(e);
    QPainter p(this);
    if (const QFont* f = util::GetSharedFont(1)) p.setFont(*f);
    const int ascent = p.fontMetrics().ascent();
    std::string description;
    util::FormatComponentKeywordDescription(m_keyword, m_element, m_reference, description);
    std::string value;
    int status = 0, reserved = 0;
    // Value and default are read at each paint instead of being kept in members, so the update at
    // the end of Build is enough to renew them.
    Extora_RetrieveStringAndStatus(m_dbid, &value, &status, &reserved, -1, 1, -1, 0, m_reference, 1, "");
    std::int32_t word = 0;
    VetraRetrieveDefault(0, m_command, m_keyword, &word, m_element, m_reference, -1);
    float f = 0;
    std::memcpy(&f, &word, 4);
    std::string defaultText;
    // A reserved value supplies its own text; otherwise a symbol is shown by name and a number in
    // grouped format.
    if (!util::AppendReservedValueText(f, defaultText))
        defaultText = util::IsSymbolDataType(VetraExpGetKeywordType(m_keyword), true) ? ValueText(word, false, 0)
                                                                                      : FormatNumber(f, -1, true);
    const std::pair<int, std::string> rows[] = {{1, description}, {2, value}, {3, defaultText}};
    int y = 15;
    for (const auto& [label, text] : rows) {
        p.drawText(util::X(15), util::Y(y) + ascent, QString::fromStdString(UI_Text(34, label)));
        p.drawText(util::X(200), util::Y(y) + ascent, QString::fromStdString(text));
        y += 20;
    }
    // Only the expression edits carry a caption; the buttons in the same list have no such
    // property and are passed over.
    for (QWidget* w : m_built)
        if (w->property("zqCaption").isValid())
            p.drawText(w->geometry().left(), w->geometry().top() - util::Y(3),
                       w->property("zqCaption").toString());
}

}  // namespace editing
