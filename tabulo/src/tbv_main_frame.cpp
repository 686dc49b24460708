/*
 * Builds a top-level window around one text view of a simulation listing and routes its menus,
 * shortcuts, tool bars and status bar to that view or to callbacks handed in by the application.
 * Every command becomes an action tagged with its numeric id, kept in one shared list, and the
 * upper tool bar later picks its buttons out of that list by id. Construction order matters: the
 * view comes first, then menus, tool bars and status bar, and only then the hooks between the view
 * and those widgets. Sizes throughout derive from font metrics that all windows share.
 */
#include "tabulo/tbv_main_frame.h"

#include "tabulo/recent_files.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>

#include <map>
#include <mutex>

// The tool-bar images live in this static library's resources.
static void InitTabuloBitmaps() { Q_INIT_RESOURCE(tabulo_bitmaps); }

namespace tabulo {

namespace {

// One set of values serves every window, so the fonts and widths of the tool bars and status bar
// agree between windows.
struct SharedMetrics {
    int textHeight = 0;
    int averageCharWidth = 0;
    QFont font;
};

std::once_flag gMetricsOnce;
SharedMetrics* gMetrics = nullptr;

// The first call needs a live QApplication, since it measures the application font. The values are
// then frozen: a later change of that font does not alter them.
const SharedMetrics& Metrics() {
    std::call_once(gMetricsOnce, [] {
        // Being static, the object outlives the lambda, so the pointer stored at the end stays
        // valid for later callers.
        static SharedMetrics metrics;
        // The text metrics of a window's default font, measured once.
        const QFontMetrics fm(QApplication::font());
        metrics.textHeight = fm.height();
        metrics.averageCharWidth = fm.averageCharWidth();
        QFont font(QStringLiteral("Verdana"));
        // The hint steers Qt to another sans serif face where Verdana is not installed.
        font.setStyleHint(QFont::SansSerif);
        // Scales the font to 13/16 of the text height in whole pixels: a height of 16 gives 13,
        // and 20 gives 260 / 16 = 16. The lower bound of 1 is there because Qt rejects a pixel
        // size of zero or less.
        font.setPixelSize(std::max(1, metrics.textHeight * 13 / 16));
        font.setWeight(QFont::Thin);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
        metrics.font = font;
        gMetrics = &metrics;
    });
    return *gMetrics;
}

// The status prompts of the viewer's commands: prompt, newline, tool tip.
const std::map<int, QString>& Prompts() {
    // The table is built on the first call and reused. AddAction splits each entry at the newline;
    // an entry without one supplies a status prompt but no tool tip.
    static const std::map<int, QString> prompts = {
        {ID_FILE_NEW, QStringLiteral("Open an existing simulation result document\nOpen")},
        {ID_FILE_CLOSE, QStringLiteral("Close the active simulation result document\nClose")},
        {ID_PRINT_PAGE, QStringLiteral("Print the current page\nPrint Page")},
        {ID_PRINT_REPORT, QStringLiteral("Print selected reports\nPrint Report")},
        {ID_WINDOW_CASCADE, QStringLiteral("Arranges the windows as overlapping tiles")},
        {ID_WINDOW_TILE_HORZ, QStringLiteral("Arranges the windows as horizontal, nonoverlapping tiles")},
        {ID_WINDOW_TILE_VERT, QStringLiteral("Arranges the windows as vertical, nonoverlapping tiles")},
        {ID_VIEW_ZOOMIN, QStringLiteral("Zoom in\nZoom in")},
        {ID_VIEW_ZOOMOUT, QStringLiteral("Zoom out\nZoom out")},
        {ID_FILE_OPEN_LISTING, QStringLiteral("Open an existing simulation result document\nOpen")},
        {ID_FILE_PRINT, QStringLiteral("Print the active document\nPrint")},
        {ID_FILE_PRINT_PREVIEW, QStringLiteral("Display full pages\nPrint Preview")},
        {ID_FILE_PRINT_SETUP, QStringLiteral("Change the printer and printing options\nPrint Setup")},
        {ID_FILE_MRU_FILE1, QStringLiteral("Open this document")},
        {ID_APP_EXIT, QStringLiteral("Quit the application; prompts to save documents\nExit")},
        {ID_EDIT_COPY, QStringLiteral("Copy the selection and put it on the Clipboard\nCopy")},
        {ID_EDIT_SELECT_ALL, QStringLiteral("Select the entire document\nSelect All")},
        {ID_EDIT_FIND, QStringLiteral("Find the specified text\nFind")},
        {ID_VIEW_TOOLBAR, QStringLiteral("Show or hide the toolbar\nToggle ToolBar")},
        {ID_VIEW_STATUS_BAR, QStringLiteral("Show or hide the status bar\nToggle StatusBar")},
        {ID_APP_ABOUT, QStringLiteral("Display program information, version number and copyright\nAbout")},
    };
    return prompts;
}

}  // namespace

const QFont& CTbvMainFrame::SharedFont() { return Metrics().font; }
int CTbvMainFrame::TextHeight() { return Metrics().textHeight; }
int CTbvMainFrame::AverageCharWidth() { return Metrics().averageCharWidth; }

CTbvMainFrame::CTbvMainFrame(FrameServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
    // Closing the window also deletes it, so it has to be created with new, and pointers to it
    // must not be used once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Tabulo"));
    // Resources in a static library have to be registered explicitly before use; the static makes
    // that happen once, however many windows open. The helper sits outside the namespace because
    // Q_INIT_RESOURCE cannot be used inside one.
    static const bool bitmaps = (InitTabuloBitmaps(), true);
    (void)bitmaps;
    (void)Metrics();
    // The view must exist before the menus are built, because the Copy action connects straight to
    // it.
    view_ = new CSimOutputView(this);
    setCentralWidget(view_);
    BuildMenus();
    BuildToolBars();
    BuildStatusBar();
    // Installed after BuildStatusBar, since the sink writes to a pane made there. Text equal to
    // what the pane already shows is skipped, which spares a needless update.
    view_->pagePaneSink = [this](const QString& text) {
        if (panes_[1]->text() != text) panes_[1]->setText(text);
    };
    // The close is put off to the event loop, so the view's own calling code returns before the
    // window that owns it starts to go away. With the window as context, the timer does nothing if
    // the window is destroyed first.
    view_->closeWindow = [this] { QTimer::singleShot(0, this, &QWidget::close); };
    // The report index: built after every load; the boxes' choices jump.
    view_->SetReportBoxes(reportCombo_, componentCombo_);
    view_->pendingChoice = services_.pendingChoice;
    view_->clearPendingChoice = services_.clearPendingChoice;
    view_->buildReportList = [this] { view_->BuildReportList(); };
    // The activated signal fires for a user's choice, not when code fills a box or changes its
    // index, so rebuilding the lists does not set off these handlers.
    connect(reportCombo_, QOverload<int>::of(&QComboBox::activated), this, [this] { view_->BuildComponentList(); });
    connect(componentCombo_, QOverload<int>::of(&QComboBox::activated), this, [this] { view_->JumpToSelection(); });
    resize(1100, 800);
    UpdateFrameTitle();
}

CTbvMainFrame::~CTbvMainFrame() = default;

// Creates an action owned by the window, tags it with its command id, fills in its prompts and
// records it in actions_, where Action finds it. With a null menu the action is placed nowhere,
// and the caller must insert or attach it.
QAction* CTbvMainFrame::AddAction(QMenu* menu, const QString& text, int command, const QList<QKeySequence>& keys) {
    auto* action = new QAction(text, this);
    action->setData(command);
    if (!keys.isEmpty()) action->setShortcuts(keys);
    const auto prompt = Prompts().find(command);
    if (prompt != Prompts().end()) {
        const QStringList parts = prompt->second.split(QChar('\n'));
        action->setStatusTip(parts.front());
        if (parts.size() > 1) action->setToolTip(parts[1]);
    }
    if (menu) menu->addAction(action);
    actions_.push_back(action);
    return action;
}

// Returns the first match in order of creation. New and Open share ID_FILE_NEW, so a lookup of
// that id gives New, which was added earlier. An id that no action carries gives null.
QAction* CTbvMainFrame::Action(int command) const {
    for (QAction* action : actions_)
        if (action->data().toInt() == command) return action;
    return nullptr;
}

// Must run before BuildToolBars, which takes its buttons from the actions created here.
void CTbvMainFrame::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    auto openNew = [this] {
        if (services_.newWindow) services_.newWindow();
    };
    connect(AddAction(file, QStringLiteral("&New"), ID_FILE_NEW, {QKeySequence(QStringLiteral("Ctrl+N"))}),
            &QAction::triggered, this, openNew);
    connect(AddAction(file, QStringLiteral("&Open..."), ID_FILE_NEW, {QKeySequence(QStringLiteral("Ctrl+O"))}),
            &QAction::triggered, this, openNew);
    connect(AddAction(file, QStringLiteral("&Close"), ID_FILE_CLOSE), &QAction::triggered, this, &QWidget::close);
    file->addSeparator();
    connect(AddAction(file, QStringLiteral("&Print..."), ID_FILE_PRINT, {QKeySequence(QStringLiteral("Ctrl+P"))}),
            &QAction::triggered, this, [this] { view_->OnFilePrint(); });
    connect(AddAction(file, QStringLiteral("Print Pa&ge"), ID_PRINT_PAGE), &QAction::triggered, this,
            [this] { view_->OnPrintPage(); });
    // Print Report has no key or button of its own: the File menu carries it.
    connect(AddAction(file, QStringLiteral("Print &Report..."), ID_PRINT_REPORT), &QAction::triggered, this,
            [this] { view_->OnPrintReport(); });
    connect(AddAction(file, QStringLiteral("Print Pre&view"), ID_FILE_PRINT_PREVIEW), &QAction::triggered, this,
            [this] { view_->OnPrintPreview(); });
    connect(AddAction(file, QStringLiteral("P&rint Setup..."), ID_FILE_PRINT_SETUP), &QAction::triggered, this,
            [this] { view_->OnPrintSetup(); });
    file->addSeparator();
    QAction* recent = AddAction(file, QStringLiteral("Recent File"), ID_FILE_MRU_FILE1);
    recent->setEnabled(false);
    // This separator is kept as an anchor: entries inserted before it, one after another, come out
    // in list order and stay above Exit.
    QAction* recentEnd = file->addSeparator();
    // The recent files replace the greyed placeholder each time the menu opens;
    // a choice opens the listing in this window.
    connect(file, &QMenu::aboutToShow, this, [this, file, recentEnd] {
        // The loop walks a copy of the menu's action list, so removing actions on the way does not
        // disturb it. Placeholder and file entries both fall in the id range, so either kind from
        // the previous opening is cleared.
        for (QAction* action : file->actions()) {
            const int id = action->data().toInt();
            if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + kRecentFileCount) {
                file->removeAction(action);
                // The entry must leave actions_ as well as the menu, or Action would later read a
                // deleted object.
                actions_.removeAll(action);
                action->deleteLater();
            }
        }
        const QStringList files = RecentFiles();
        if (files.isEmpty()) {
            QAction* placeholder = AddAction(nullptr, QStringLiteral("Recent File"), ID_FILE_MRU_FILE1);
            placeholder->setEnabled(false);
            file->insertAction(recentEnd, placeholder);
        }
        // The first file gets the text "&1 path" and the base id, the third "&3 path" and the base
        // id plus 2. The list must hold no more than kRecentFileCount files, because the clearing
        // loop above covers just that many ids.
        for (int i = 0; i < files.size(); ++i) {
            QAction* entry = AddAction(nullptr, QStringLiteral("&%1 %2").arg(i + 1).arg(files[i]), ID_FILE_MRU_FILE1 + i);
            // The handler needs its own copy of the path, as the list is gone by the time the user
            // picks an entry.
            const QString path = files[i];
            connect(entry, &QAction::triggered, this, [this, path] { OpenListing(path); });
            file->insertAction(recentEnd, entry);
        }
    });
    // Without an exitAll service, Exit closes just this window.
    connect(AddAction(file, QStringLiteral("E&xit"), ID_APP_EXIT), &QAction::triggered, this, [this] {
        if (services_.exitAll) services_.exitAll();
        else close();
    });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    connect(AddAction(edit, QStringLiteral("&Copy"), ID_EDIT_COPY,
                      {QKeySequence(QStringLiteral("Ctrl+C")), QKeySequence(QStringLiteral("Ctrl+Ins"))}),
            &QAction::triggered, view_, &QTextEdit::copy);
    connect(AddAction(edit, QStringLiteral("&Select All"), ID_EDIT_SELECT_ALL, {QKeySequence(QStringLiteral("Ctrl+A"))}),
            &QAction::triggered, this, [this] { view_->OnSelectAll(); });
    connect(AddAction(edit, QStringLiteral("&Find"), ID_EDIT_FIND, {QKeySequence(QStringLiteral("Ctrl+F"))}),
            &QAction::triggered, this, &CTbvMainFrame::OnFind);

    QMenu* viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* toolbar = AddAction(viewMenu, QStringLiteral("&Toolbar"), ID_VIEW_TOOLBAR);
    toolbar->setCheckable(true);
    // Checked before the signal is connected, because toolBar_ does not exist until BuildToolBars
    // runs and the handler would otherwise use it too early. The toggle affects the button bar and
    // leaves the navigation bar alone.
    toolbar->setChecked(true);
    connect(toolbar, &QAction::toggled, this, [this](bool on) { toolBar_->setVisible(on); });
    QAction* status = AddAction(viewMenu, QStringLiteral("&Status Bar"), ID_VIEW_STATUS_BAR);
    status->setCheckable(true);
    status->setChecked(true);
    connect(status, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    viewMenu->addSeparator();
    connect(AddAction(viewMenu, QStringLiteral("Zoom &In"), ID_VIEW_ZOOMIN), &QAction::triggered, this,
            [this] { view_->StepZoom(+1, true); });
    connect(AddAction(viewMenu, QStringLiteral("Zoom &Out"), ID_VIEW_ZOOMOUT), &QAction::triggered, this,
            [this] { view_->StepZoom(-1, true); });

    QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
    // Arranging the report windows joins with the window list.
    AddAction(window, QStringLiteral("&Cascade"), ID_WINDOW_CASCADE);
    AddAction(window, QStringLiteral("Tile &Horizontally"), ID_WINDOW_TILE_HORZ);
    AddAction(window, QStringLiteral("&Tile Vertically"), ID_WINDOW_TILE_VERT);
    window->addSeparator();
    AddAction(window, QStringLiteral("Window"), ID_WINDOW_LIST)->setEnabled(false);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    connect(AddAction(help, QStringLiteral("&About Tabulo..."), ID_APP_ABOUT), &QAction::triggered, this, [this] {
        if (services_.about) services_.about();
    });

    // The standard keys of a document window that a read-only listing has no
    // use for: taken here so that none of them reaches the text.
    const struct {
        int command;
        QList<QKeySequence> keys;
    } quiet[] = {
        {ID_FILE_SAVE, {QKeySequence(QStringLiteral("Ctrl+S"))}},
        {ID_EDIT_CUT, {QKeySequence(QStringLiteral("Ctrl+X")), QKeySequence(QStringLiteral("Shift+Del"))}},
        {ID_EDIT_PASTE, {QKeySequence(QStringLiteral("Ctrl+V")), QKeySequence(QStringLiteral("Shift+Ins"))}},
        {ID_EDIT_UNDO, {QKeySequence(QStringLiteral("Ctrl+Z")), QKeySequence(QStringLiteral("Alt+Backspace"))}},
        {ID_NEXT_PANE, {QKeySequence(QStringLiteral("F6"))}},
        {ID_PREV_PANE, {QKeySequence(QStringLiteral("Shift+F6"))}},
    };
    for (const auto& key : quiet) {
        QAction* action = AddAction(nullptr, QString(), key.command, key.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only while its action belongs to a widget. No menu holds these, so the
        // window itself does; with no handler connected, the key press triggers nothing.
        addAction(action);
    }
    // The direct print command prints like File Print.
    connect(AddAction(nullptr, QString(), ID_FILE_PRINT_DIRECT), &QAction::triggered, this,
            [this] { view_->OnFilePrint(); });
}

// Lays out two bars: command buttons above, and the report and component boxes on a row below.
void CTbvMainFrame::BuildToolBars() {
    toolBar_ = addToolBar(QStringLiteral("Standard"));
    toolBar_->setObjectName(QString::number(ID_VIEW_TOOLBAR));
    toolBar_->setIconSize(QSize(16, 15));
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    // A zero stands for a separator.
    const int buttons[] = {ID_FILE_NEW, 0, ID_EDIT_COPY, 0, ID_VIEW_ZOOMIN, ID_VIEW_ZOOMOUT, 0,
                           ID_FILE_PRINT, ID_PRINT_PAGE, 0, ID_APP_ABOUT};
    for (const int id : buttons) {
        if (id == 0) {
            toolBar_->addSeparator();
            continue;
        }
        // Each id in the list must already have an action from BuildMenus, as the result is used
        // without a null check. The menu and the button share one action, so the icon set here
        // belongs to both.
        QAction* action = Action(id);
        // The image file is named after the decimal value of the command id, so renumbering a
        // command means renaming its image.
        action->setIcon(QIcon(QStringLiteral(":/bitmaps/%1.png").arg(id)));
        toolBar_->addAction(action);
    }

    // Without the break, the navigation bar would share a row with the buttons.
    addToolBarBreak();
    rebar_ = addToolBar(QStringLiteral("Navigation"));
    rebar_->setObjectName(QString::number(ID_VIEW_REBAR));
    rebar_->setFont(SharedFont());
    const SharedMetrics& metrics = Metrics();
    // Adds a caption and a box of fixed width to the navigation bar and returns the box, which
    // starts out disabled.
    auto band = [&](const QString& label, int id, bool sorted, int width) {
        auto* caption = new QLabel(label, rebar_);
        caption->setFont(SharedFont());
        caption->setContentsMargins(4, 0, 4, 0);
        rebar_->addWidget(caption);
        auto* combo = new QComboBox(rebar_);
        combo->setObjectName(QString::number(id));
        combo->setFont(SharedFont());
        combo->setFixedWidth(width);
        // Turns a drop-down height of 500/16 text heights into a row count: at a text height of 16
        // that is 500 / 16 = 31 rows. The inner bound avoids dividing by zero, the outer one keeps
        // at least one row.
        combo->setMaxVisibleItems(std::max(1, metrics.textHeight * 500 / 16 / std::max(1, metrics.textHeight)));
        combo->setFocusPolicy(Qt::StrongFocus);
        combo->setEnabled(false);
        // A sorted list keeps its entries in order as they are added.
        combo->setInsertPolicy(sorted ? QComboBox::InsertAlphabetically : QComboBox::InsertAtBottom);
        rebar_->addWidget(combo);
        return combo;
    };
    // Widths scale with the average character: at 7 pixels this box is 300 wide and the next 350,
    // while at 6 pixels they are 257 and 300.
    reportCombo_ = band(QStringLiteral("Report:"), IDC_REPORT_COMBO, true, metrics.averageCharWidth * 300 / 7);
    rebar_->addSeparator();
    componentCombo_ = band(QStringLiteral("Component:"), IDC_COMPONENT_COMBO, false, metrics.averageCharWidth * 350 / 7);
}

// Pane 0 shows prompts and messages, pane 1 the page text sent by the view, and the other three
// are greyed key labels.
void CTbvMainFrame::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QString::number(ID_VIEW_STATUS_BAR));
    const char* texts[5] = {"Ready", "", "CAP", "NUM", "SCRL"};
    for (int i = 0; i < 5; ++i) {
        panes_[i] = new QLabel(QString::fromLatin1(texts[i]), bar);
        panes_[i]->setFrameShape(i == 0 ? QFrame::NoFrame : QFrame::Panel);
        panes_[i]->setFrameShadow(QFrame::Sunken);
        // Pane 0 takes all the spare width, which pushes the permanent panes to the right edge.
        if (i == 0) bar->addWidget(panes_[i], 1);
        else bar->addPermanentWidget(panes_[i]);
    }
    panes_[1]->setObjectName(QStringLiteral("PagePane"));
    // Fixed, so that changing page text does not shift the neighbouring panes: 115 pixels at an
    // average character width of 7, 98 at 6.
    panes_[1]->setFixedWidth(AverageCharWidth() * 115 / 7);
    for (int i = 2; i < 5; ++i) panes_[i]->setEnabled(false);
}

// Qt sends a status tip event when the pointer enters an action, and one with an empty tip when it
// leaves; the empty one restores "Ready". Returning true keeps QMainWindow from showing the tip as
// a temporary message, which would cover pane 0.
bool CTbvMainFrame::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        panes_[0]->setText(tip.isEmpty() ? QStringLiteral("Ready") : tip);
        return true;
    }
    return QMainWindow::event(event);
}

void CTbvMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The event arrives both when the window gains activation and when it loses it; the test lets
    // just the gain start a file check.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) OnSetFocus();
}

void CTbvMainFrame::UpdateFrameTitle() {
    setWindowTitle(view_->Document().title + QStringLiteral(" - Tabulo"));
}

// The title is refreshed whether or not the load succeeded, so it follows the document the view
// holds afterwards.
bool CTbvMainFrame::OpenListing(const QString& path) {
    const bool opened = view_->OpenListing(path);
    UpdateFrameTitle();
    return opened;
}

// Runs each time the window becomes active. The busy test keeps a second check from starting while
// the view still reports one under way.
void CTbvMainFrame::OnSetFocus() {
    if (view_ && !view_->ChangeCheckBusy()) view_->CheckFileChanged();
}

// Makes the same guarded check on request. The result is 1 even when the check was skipped, so it
// says nothing about the file.
int CTbvMainFrame::OnCheckFile() {
    if (view_ && !view_->ChangeCheckBusy()) view_->CheckFileChanged();
    return 1;
}

// Gives 1 while the view counts heading retries, or once a listing is loaded that has no reports.
// A listing loaded with 4 reports and no retries gives 0, as does one not yet loaded, so callers
// must not read 1 as "reports available".
int CTbvMainFrame::OnIsReady() const {
    if (!view_) return 0;
    if (view_->HeadingRetryCount() > 0) return 1;
    return view_->Loaded() && view_->ReportCount() == 0 ? 1 : 0;
}

void CTbvMainFrame::OnFind() {
    // The dialog is built on first use and found again by its object name, so that name must match
    // the one set below. Reusing it keeps the last search text.
    auto* dialog = findChild<QDialog*>(QStringLiteral("FindDialog"));
    if (!dialog) {
        dialog = new QDialog(this);
        dialog->setObjectName(QStringLiteral("FindDialog"));
        dialog->setWindowTitle(QStringLiteral("Find"));
        auto* layout = new QHBoxLayout(dialog);
        layout->addWidget(new QLabel(QStringLiteral("Fi&nd what:"), dialog));
        auto* text = new QLineEdit(dialog);
        text->setObjectName(QStringLiteral("FindText"));
        layout->addWidget(text);
        auto* next = new QPushButton(QStringLiteral("&Find Next"), dialog);
        next->setObjectName(QStringLiteral("FindNext"));
        next->setDefault(true);
        layout->addWidget(next);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
        layout->addWidget(cancel);
        // The captured widgets belong to the dialog, which the window owns and Cancel merely
        // hides, so the pointers stay valid between searches. A failure message remains in pane 0
        // until the next status tip replaces it.
        connect(next, &QPushButton::clicked, this, [this, text, dialog] {
            if (!view_->FindText(text->text()))
                panes_[0]->setText(QStringLiteral("Cannot find the string '%1'.").arg(text->text()));
            (void)dialog;
        });
        connect(cancel, &QPushButton::clicked, dialog, &QDialog::hide);
    }
    // The dialog is not modal, so the listing stays usable while it is open. Raising it matters
    // when it is already visible but lies behind another window.
    dialog->show();
    dialog->raise();
}

}  // namespace tabulo
