// The data form view.
#include "views/data_form_view.h"

#include "screens/bound_controls.h"
#include "shell/app_context.h"
#include "util/active_object.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"
#include "util/zq_messages.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>

#include <cstdio>

namespace views {

namespace {

using util::X;
using util::Y;

// The command whose controls BuildForm binds to an explicit component, the active reference of
// that command; controls of other commands are given -1 instead.
constexpr int kParameterCommand = 28;

// A null UI string becomes an empty one, because building a std::string from a null pointer is
// undefined.
std::string UI(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

// The distance between rows. Edits are Y(19) + 4 high, so the difference between Y(21) and Y(19)
// is the gap below them. BuildForm and Paint must both use this pitch, or labels drift away from
// their controls.
int RowPitch() { return Y(21) + 4; }

// Data types of input-language properties (kind 1); building-database properties number theirs
// differently. Types in neither this list nor the combo list, such as 9, get no row. The numeric
// list is this one without type 4.
bool IsEditType1(int t) { return t == 1 || t == 4 || t == 5 || t == 6 || t == 7 || t == 11 || t == 15 || t == 16; }
bool IsComboType1(int t) { return t == 2 || t == 3 || t == 8 || t == 10 || t == 12 || t == 13 || t == 18; }
bool IsNumericType1(int t) { return t == 1 || t == 5 || t == 6 || t == 7 || t == 11 || t == 15 || t == 16; }

bool IsBoundControl(QObject* o) {
    return qobject_cast<screens::CZqCtrlEdit*>(o) || qobject_cast<screens::CZqCtrlComboBox*>(o);
}

// Reads a form definition once: data already loaded is kept, so a later view does not read the
// file again. The path comes from the "files" section of the settings, with defaultPath as
// fallback. The format must hold exactly one %s, for the path, and the message is cut at the size
// of text.
void LoadFormData(screens::CDataFormData& data, const char* key, const std::string& defaultPath, const char* format) {
    if (data.IsLoaded()) return;
    const std::string path = util::ReadINIString("files", key, defaultPath.c_str(), true);
    if (data.ReadFile(path)) return;
    char text[1200];
    std::snprintf(text, sizeof text, format, path.c_str());
    platform::MessageBox(text, std::string(), platform::MB_OK | platform::MB_ICONERROR);
}

}  // namespace

// ---- surface ------------------------------------------------------------------------

namespace {

// A building-database property whose name ends in "Password".
bool IsPasswordProperty(long dbid) {
    // The id is turned into its property name and only the end is compared, with case:
    // "UserPassword" matches, "Userpassword" does not. An id without a name counts as no password.
    std::string name;
    if (!ZIV_DBIDToDBCompParamString(dbid, name)) return false;
    const std::string tail = "Password";
    // The length test must come first: for a name shorter than the tail the subtraction would wrap
    // round and compare would throw.
    return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

CDataFormSurface::CDataFormSurface(CDataFormView* view) : QWidget(view), m_view(view) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

// A message that reaches the surface, the parent of the controls, is offered to the view first;
// one the view does not handle goes on to QWidget.
bool CDataFormSurface::event(QEvent* e) {
    if (util::AsZqMessage(e) && m_view->HandleMessage(e)) return true;
    return QWidget::event(e);
}

void CDataFormSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_view->Paint(painter);
}

// ---- view -----------------------------------------------------------------------------

CDataFormView::CDataFormView(QWidget* parent) : QScrollArea(parent) {
    setProperty("viewClass", QStringLiteral("CDataFormView"));
    setFrameShape(QFrame::NoFrame);
    m_surface = new CDataFormSurface(this);
    setWidget(m_surface);
    // The surface keeps the size BuildForm gives it instead of following the viewport, so a form
    // larger than the viewport can be scrolled.
    setWidgetResizable(false);
    m_nContentWidth = X(520);
    m_nContentHeight = Y(400);
    m_surface->resize(m_nContentWidth, m_nContentHeight);
    // One scroll step moves the form by one row.
    verticalScrollBar()->setSingleStep(RowPitch());
    horizontalScrollBar()->setSingleStep(RowPitch());
}

CDataFormView::~CDataFormView() = default;

void CDataFormView::showEvent(QShowEvent* e) {
    QScrollArea::showEvent(e);
    // The first show triggers the initial update; the flag keeps later shows from repeating it.
    if (!m_bInitialUpdateDone) OnInitialUpdate();
}

void CDataFormView::OnInitialUpdate() {
    m_bInitialUpdateDone = true;
    LoadFormData(screens::OrbFormData(), "OrbScreenFile", shell::g_strOrbScreensFile,
                 "Error loading Orlimo screen data from file '%s'.");
    LoadFormData(screens::VetraFormData(), "VetraScreenFile", shell::g_strVetraScreensFile,
                 "Error loading Vetra screen data from file '%s'.");
    // The definitions have to be loaded before this, since BuildForm looks its entry up in them.
    // During a view switch nothing is built and the pending flag stays set.
    if (m_bRebuildPending && !shell::g_bViewSwitchInProgress) BuildForm();
}

// Finds the form entry for the active object and creates its controls row by row, storing each
// row's position and first control id in the shared property records, from which Paint later draws
// the labels. It only adds controls and starts again at kFirstControlId, so controls of an earlier
// form must be gone before the call; otherwise ids would occur twice.
void CDataFormView::BuildForm() {
    const util::ActiveDataObject& active = util::GetActiveDataObject();
    const screens::CDataFormData* data = nullptr;
    int objectClass = active.objectClass;
    // Stays -1 for building-database objects; only input-language components are looked up by
    // their type as well.
    int type = -1;
    if (active.kind == 1) {
        data = &screens::VetraFormData();
        type = CindrelGetComponentType(active.index, -1, 0, -1);
    } else if (active.kind == 2) {
        data = &screens::OrbFormData();
    }
    // The input module as a bit mask: module 3 gives 8, and a negative module is treated as 0 and
    // gives 1.
    const int bits = 1 << std::max(0, shell::g_nInputModule);
    m_pEntry = data ? data->FindEntry(bits, objectClass, type) : nullptr;
    int y = Y(45);
    int id = kFirstControlId;
    if (m_pEntry) {
        for (const auto& group : m_pEntry->m_groups) {
            // A position of 0 means "not drawn" to Paint. It is reset here because the records
            // outlive the form and may hold values from the previous build.
            group->m_nYPos = 0;
            if (!group->m_strTitle.empty()) {
                group->m_nYPos = y;
                y += Y(18);
            }
            for (const auto& p : group->m_properties) {
                p->m_nControlID = 0;
                p->m_nYPos = 0;
                p->m_nNumElements = 1;
                const int dbid = p->m_lDBID;
                if (active.kind == 1) {
                    const int command = Extora_DBIDToCommand(dbid);
                    const int keyword = Extora_DBIDToKeyword(dbid);
                    const int element = Extora_DBIDToArray(dbid, -1);
                    // Keywords 9994 to 9998 skip the default check and go straight to the type
                    // test.
                    if (keyword < 9994 || keyword > 9998) {
                        // Zeroed and aligned to 8 bytes because the default may be written as a
                        // number or as text and is then examined through the same buffer.
                        alignas(8) char value[4096] = {};
                        if (VetraRetrieveDefault(0, command, keyword, value, element < 0 ? 0 : element, -1, -1) == 1 &&
                            IsVetraReservedValue(value) == 2)
                            continue;  // not in use by default: no row
                    }
                    const int component = command == kParameterCommand ? GetActiveVetraReference(command) : -1;
                    const int t = p->m_nDataType;
                    if (!IsEditType1(t) && !IsComboType1(t)) continue;
                    // Numeric values with a decimals setting other than -1 and -2 get a narrower
                    // edit ending at X(415), which leaves space on its right for the units Paint
                    // draws; the others extend to X(515).
                    p->m_nRightEdge =
                        IsNumericType1(t) && p->m_nDecimals != -1 && p->m_nDecimals != -2 ? X(415) : X(515);
                    // An id that names an element yields one row for that element. A negative
                    // element stands for the whole array: with a count of 3, elements 0, 1 and 2
                    // get three rows with consecutive control ids.
                    int first = element, count = 1;
                    if (element < 0) {
                        first = 0;
                        count = Extora_ArrayOrListMaxOrNumDefined(command, keyword, 0, -1, 0, -1, 0);
                    }
                    // An array with no elements gets no row, and its position stays 0.
                    if (count <= 0) continue;
                    p->m_nNumElements = count;
                    for (int k = 0; k < count; ++k) {
                        bool made = false;
                        if (IsEditType1(t)) {
                            auto* edit = new screens::CZqCtrlEdit(m_surface);
                            made = edit->Create(QRect(X(280), y, p->m_nRightEdge - X(280), Y(19) + 4), m_surface, id, 1,
                                                p->m_nDecimals, p->m_strDescription, 1, dbid, t, p->m_nItemHelpID,
                                                p->m_nTopicHelpID, false, p->m_nEditable != 0, first + k, component,
                                                false);
                            if (!made) delete edit;
                        } else {
                            auto* combo = new screens::CZqCtrlComboBox(m_surface);
                            made = combo->Create(QRect(X(280) + 1, y + 1, X(515) - 1 - (X(280) + 1), Y(250) - 1),
                                                 m_surface, id, 1, Y(19), p->m_strDescription, 1, dbid, t,
                                                 p->m_nItemHelpID, p->m_nTopicHelpID, p->m_nEditable != 0, first + k,
                                                 component, p->m_nSymbolType, 0, 0, false, 0);
                            if (!made) delete combo;
                        }
                        // Only the first row is recorded. Paint derives the others as control id +
                        // k and position + k * RowPitch().
                        if (k == 0) {
                            p->m_nControlID = id;
                            p->m_nYPos = y;
                        }
                        // The id and the row are used up even when Create failed, so that the k-th
                        // element keeps the k-th id; Paint finds no control there and passes over
                        // the row.
                        ++id;
                        y += RowPitch();
                    }
                } else {
                    // Building-database types: 2 and 4 get a combo box, 0, 1 and 3 an edit, and of
                    // these 0 and 1 are the numeric ones that can be narrow. These properties have
                    // a single row, bound without element or component (-1, -1).
                    const int t = p->m_nDataType;
                    p->m_nRightEdge =
                        (t == 0 || t == 1) && p->m_nDecimals != -1 && p->m_nDecimals != -2 ? X(415) : X(515);
                    if (t == 2 || t == 4) {
                        auto* combo = new screens::CZqCtrlComboBox(m_surface);
                        if (!combo->Create(QRect(X(280) + 1, y + 1, X(515) - 1 - (X(280) + 1), Y(250) - 1), m_surface,
                                           id, 1, Y(19), p->m_strDescription, 2, dbid, t, p->m_nItemHelpID,
                                           p->m_nTopicHelpID, p->m_nEditable != 0, -1, -1, 0, 0, 0, false, 0))
                            delete combo;
                    } else if (t == 0 || t == 1 || t == 3) {
                        auto* edit = new screens::CZqCtrlEdit(m_surface);
                        if (!edit->Create(QRect(X(280), y, p->m_nRightEdge - X(280), Y(19) + 4), m_surface, id, 1,
                                          p->m_nDecimals, p->m_strDescription, 2, dbid, t, p->m_nItemHelpID,
                                          p->m_nTopicHelpID, false, p->m_nEditable != 0, -1, -1, false))
                            delete edit;
                        else if (IsPasswordProperty(dbid))
                            edit->setEchoMode(QLineEdit::Password);  // a password is never shown
                    }
                    // Larger data types keep their row without a control.
                    p->m_nControlID = id;
                    p->m_nYPos = y;
                    ++id;
                    y += RowPitch();
                }
            }
            y += Y(12);
        }
    } else {
        // With no entry for the object the surface still needs a height, for the one line of text
        // Paint writes.
        y = Y(200);
    }
    m_nContentHeight = y + 10;
    m_nContentWidth = X(520);
    m_surface->resize(m_nContentWidth, m_nContentHeight);
    // Qt does not show a child added to a parent that is already visible, so the new controls are
    // shown explicitly.
    for (QWidget* w : m_surface->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->show();
    m_bRebuildPending = false;
    m_surface->update();
}

void CDataFormView::DestroyBoundControls() {
    for (QObject* o : m_surface->children())
        if (IsBoundControl(o)) delete o;
}

// Null when no edit or combo box has the id, for instance because its Create failed; callers must
// test for it.
QWidget* CDataFormView::ControlById(int controlId) const {
    for (QObject* o : m_surface->children()) {
        if (auto* e = qobject_cast<screens::CZqCtrlEdit*>(o); e && e->ControlId() == controlId) return e;
        if (auto* c = qobject_cast<screens::CZqCtrlComboBox*>(o); c && c->ControlId() == controlId) return c;
    }
    return nullptr;
}

std::string CDataFormView::TitleText() const {
    if (!m_pEntry) return std::string();
    const util::ActiveDataObject& active = util::GetActiveDataObject();
    std::string text = UI(11, 0) + m_pEntry->m_strName + UI(11, 1);
    std::string name;
    if (active.kind == 1) {
        const char* n = Extora_GetComponentName(active.objectClass, active.index);
        if (n) name = n;
    } else if (active.kind == 2) {
        // The property id of the name is the class times 1000000 plus 2, so class 12 gives
        // 12000002.
        ZIV_SetDataString(static_cast<long>(active.objectClass) * 1000000 + 2, name, 1, 0, -1, active.index);
    }
    // An unnamed object loses the last three characters of the text, which come from the string
    // added after the entry's name; a text shorter than three becomes empty.
    if (name.empty())
        text.erase(text.size() >= 3 ? text.size() - 3 : 0);
    else
        text += name;
    return text;
}

std::string CDataFormView::ToolTipText(int controlId) const {
    if (!m_pEntry) return std::string();
    QWidget* w = ControlById(controlId);
    if (!w) return std::string();
    const screens::Binding* b = nullptr;
    if (auto* e = qobject_cast<screens::CZqCtrlEdit*>(w)) b = &e->Bound();
    if (auto* c = qobject_cast<screens::CZqCtrlComboBox*>(w)) b = &c->Bound();
    // The status is asked of the control itself. The answer -999 means no tip at all, not even the
    // description.
    const int status = static_cast<int>(util::SendZqMessage(w, util::WM_ZQ_GETDATASTATUS));
    if (status == -999) return std::string();
    std::string tip = b->description;
    // The status is appended unless switched off in the preferences, while the keyword below is
    // appended only when switched on, and only for bindings with source 1.
    if (util::ReadINIInt("preferences", "ShowDataStatusInToolTip", 1) != 0)
        if (auto s = util::GetDataStatusString(status, true)) tip += *s;
    if (util::ReadINIInt("preferences", "ShowVetraComKeyInToolTip", 0) != 0 && b->source == 1) {
        tip += " - ";
        Extora_AppendComKeyString(b->dbid, &tip);
    }
    return tip;
}

void CDataFormView::Paint(QPainter& painter) {
    // Nothing is drawn during a view switch, when the form and the active object may not match.
    if (shell::g_bViewSwitchInProgress) return;
    const util::ActiveDataObject& active = util::GetActiveDataObject();
    const QColor normal = util::GetSystemColor(util::SystemColor::ButtonText);
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    auto font = [](int type) { return util::GetSharedFont(type) ? *util::GetSharedFont(type) : QFont(); };
    if (!m_pEntry) {
        painter.setFont(font(1));
        painter.setPen(normal);
        // String 2 is for an active object without a form in this module, string 3 for no object
        // of either kind.
        const std::string text = UI(11, active.kind == 1 || active.kind == 2 ? 2 : 3);
        // drawText takes the baseline, so the font's ascent is added to the wanted top edge, here
        // and below.
        painter.drawText(X(15), Y(15) + QFontMetrics(font(1)).ascent(), QString::fromLatin1(text.c_str()));
        return;
    }
    const QFont titleFont = font(8);
    const QFontMetrics titleMetrics(titleFont);
    painter.setFont(titleFont);
    painter.setPen(normal);
    painter.drawText(X(15), Y(10) + titleMetrics.ascent(), QString::fromLatin1(TitleText().c_str()));
    // The title's top is at Y(10), so the line runs about Y(3) below the text.
    const int rule = titleMetrics.height() + Y(13);
    util::DrawEtchedLine(painter, X(15), rule, X(515), rule);
    const QFont headingFont = font(2);
    const QFontMetrics headingMetrics(headingFont);
    const QFont rowFont = font(1);
    const QFontMetrics rowMetrics(rowFont);
    for (const auto& group : m_pEntry->m_groups) {
        if (!group->m_strTitle.empty() && group->m_nYPos > 0) {
            painter.setFont(headingFont);
            painter.setPen(normal);
            const QString title = QString::fromLatin1(group->m_strTitle.c_str());
            painter.drawText(X(15), group->m_nYPos + headingMetrics.ascent(), title);
            const int x = X(15) + headingMetrics.horizontalAdvance(title) + X(5);
            const int middle = group->m_nYPos + headingMetrics.height() / 2;
            // A title that reaches the right margin leaves no room for the line.
            if (x < X(515)) util::DrawEtchedLine(painter, x, middle, X(515), middle);
        }
        painter.setFont(rowFont);
        for (const auto& p : group->m_properties) {
            if (p->m_nYPos <= 0) continue;
            for (int k = 0; k < p->m_nNumElements; ++k) {
                QWidget* control = ControlById(p->m_nControlID + k);
                if (!control) continue;
                const int rowY = p->m_nYPos + k * RowPitch();
                const int base = rowY + Y(5) + rowMetrics.ascent();
                const bool notApplicable = util::SendZqMessage(control, util::WM_ZQ_GETNOTAPPLICABLE) != 0;
                painter.setPen(notApplicable ? grey : normal);
                const QString label = QString::fromLatin1(p->m_strLabel.c_str());
                // An array's label stands on its first row only; the rows below show just their
                // index.
                if (k == 0) painter.drawText(X(25), base, label);
                if (active.kind == 1 && p->m_nUnits > 2 && p->m_nRightEdge > 0) {
                    std::string units;
                    if (Extora_SetUnitsString(p->m_nUnits, &units, -1))
                        painter.drawText(p->m_nRightEdge + X(5), base, QString::fromLatin1(units.c_str()));
                }
                painter.setPen(grey);
                // Indexes are shown from 1 although elements count from 0. They are placed after
                // the label's width on every row, so they form a column even where the label is
                // not drawn.
                if (p->m_nNumElements >= 2)
                    painter.drawText(X(25) + rowMetrics.horizontalAdvance(label) + X(5), base,
                                     QStringLiteral("[%1]").arg(k + 1));
                const int status = static_cast<int>(util::SendZqMessage(control, util::WM_ZQ_GETDATASTATUS));
                if (auto s = util::GetDataStatusString(status, false)) {
                    const QString text = QString::fromLatin1(s->c_str());
                    // Right-aligned to end at X(275), just left of the controls, which begin at
                    // X(280).
                    painter.drawText(X(275) - rowMetrics.horizontalAdvance(text), base, text);
                }
            }
        }
    }
}

void CDataFormView::Refresh(int dbid) {
    const util::ActiveDataObject& active = util::GetActiveDataObject();
    // A component's type helps select the form entry, so changing it can call for other rows and
    // the form is built anew. Any other change only makes the existing controls read their values
    // again.
    if (active.kind == 1 && Extora_DBIDIsTypeKeyword(dbid)) {
        DestroyBoundControls();
        verticalScrollBar()->setValue(0);
        BuildForm();
    } else {
        for (QObject* o : m_surface->children())
            if (o->isWidgetType()) util::SendZqMessage(o, util::WM_ZQ_REFRESHCTRL);
    }
    m_surface->update();
}

// Returns true when the message was dealt with, which ends its processing in both the view and the
// surface.
bool CDataFormView::HandleMessage(QEvent* e) {
    util::ZqMessageEvent* m = util::AsZqMessage(e);
    if (!m) return false;
    const QEvent::Type t = m->type();
    if (t == util::WM_ZQ_ISDATASCREEN) {
        m->setAnswer(1);
        return true;
    }
    if (t == util::WM_ZQ_ACTIVEOBJECTCHANGED) {
        // During a view switch the message is still answered with 1, but the form is left alone.
        if (!shell::g_bViewSwitchInProgress) {
            DestroyBoundControls();
            verticalScrollBar()->setValue(0);
            BuildForm();
        }
        m->setAnswer(1);
        return true;
    }
    if (t == util::WM_ZQ_DATACHANGED) {
        if (!shell::g_bViewSwitchInProgress) Refresh(static_cast<int>(m->lParam()));
        m->setAnswer(1);
        return true;
    }
    if (t == util::WM_ZQ_QMRESTOREDEFAULT) {
        const int dbid = static_cast<int>(m->lParam());
        // The message counts elements from 1, the database from 0: wParam 3 means element 2. A
        // wParam of 0 gives -1, which is passed as 0 below.
        const int element = static_cast<int>(m->wParam()) - 1;
        // Set before the work so that the early returns on failure carry an answer too.
        m->setAnswer(0);
        if (util::GetActiveDataObject().kind == 1) {
            if (!util::RestoreDefaultValue(dbid, -1)) {
                platform::MessageBox("CDataFormView::OnQMRestoreDefault():  Error restoring default.", std::string(),
                                     platform::MB_OK);
                return true;
            }
        } else {
            int status = 0;
            // The result is judged as a 16-bit number, so 65535 counts as -1 and thus as a
            // failure, which ends here without a message.
            if (static_cast<std::int16_t>(ZIV_DefaultProperty(dbid, &status, element < 0 ? 0 : element)) < 0)
                return true;
        }
        // Goes through Refresh because restoring a type keyword can change which rows the form
        // has.
        Refresh(dbid);
        return true;
    }
    if (t == util::WM_ZQ_REDRAWFORM) {
        DestroyBoundControls();
        m_surface->update();
        m->setAnswer(1);
        return true;
    }
    return false;
}

bool CDataFormView::event(QEvent* e) {
    if (HandleMessage(e)) return true;
    return QScrollArea::event(e);
}

}  // namespace views
