/*
 * Runs the viewer as one process with many listing windows and keeps their menus, titles and
 * arrangement in step. RunTabulo reads the command line, then either changes the file type's
 * registration, hands the file to a running instance, or sets up a Program with two link servers
 * and enters the event loop. Windows call back into Program through the functions in
 * FrameServices, and changes to the window list reach them by queued calls. The order of frames_
 * gives the window numbers used by menus, the select dialog and the arrangement.
 */
#include "tabulo/program.h"

#include "platform/msgbox.h"
#include "tabulo/viewer_link.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace tabulo {

// The window joins frames_ before the broadcast, so the list is complete when the queued notices
// arrive. The listing is opened last, when the window is already shown. An empty path stands for
// no file given.
CTbvMainFrame* Program::NewWindow(const QString& path) {
    // The functions below capture this, so the Program has to live as long as the windows may call
    // them.
    FrameServices services;
    services.newWindow = [this] { NewWindow(QString()); };
    services.exitAll = [this] { ExitAll(); };
    services.pendingChoice = [this] { return pendingChoice_; };
    services.clearPendingChoice = [this] { pendingChoice_.clear(); };
    services.about = [] {
        platform::MessageBox("Tabulo v1.02\nViewer of Kelvo simulation results\nListings are shown read-only",
                             "About Tabulo", platform::MB_OK | platform::MB_ICONINFORMATION);
    };
    services.windowCommand = [this](CTbvMainFrame* frame, int command) { WindowCommand(frame, command); };
    services.titleChanged = [this] { Broadcast(kTitleChanged); };
    services.openFile = [this](const QString& file) { NewWindow(file); };
    auto* frame = new CTbvMainFrame(std::move(services));
    frame->SetOpenedWithPath(!path.isEmpty());
    frames_.push_back(frame);
    // guard_ is the receiver, so the connection ends with it, and a window destroyed later does
    // not call into a Program that is gone.
    QObject::connect(frame, &QObject::destroyed, guard_.get(), [this, frame] { RemoveWindow(frame); });
    frame->show();
    Broadcast(kWindowAdded);
    frame->OpenListing(path);
    return frame;
}

// Called from the destroyed signal, when only the QObject part of the window is left, so the
// pointer is compared and not used. Its QPointer may already read null by then, hence the two
// tests.
void Program::RemoveWindow(QObject* frame) {
    for (int i = 0; i < frames_.size(); ++i)
        if (frames_[i].isNull() || frames_[i].data() == frame) frames_.removeAt(i--);
    // Re-arranged once the closed window is gone from the screen.
    QMetaObject::invokeMethod(guard_.get(), [this] { Arrange(arrangement_); }, Qt::QueuedConnection);
    Broadcast(kWindowRemoved);
}

QStringList Program::Titles() const {
    QStringList titles;
    for (CTbvMainFrame* frame : Frames()) titles.push_back(frame->windowTitle());
    return titles;
}

// The notices wait for the event loop, so a window is not changed in the middle of its own
// handler. The QPointer turns a notice into nothing if its window has gone in the meantime.
void Program::Broadcast(WindowListChange code) {
    for (CTbvMainFrame* frame : Frames()) {
        QPointer<CTbvMainFrame> target(frame);
        QMetaObject::invokeMethod(
            guard_.get(), [this, target, code] { if (target) OnWindowListChanged(target, code); },
            Qt::QueuedConnection);
    }
}

void Program::OnWindowListChanged(CTbvMainFrame* frame, WindowListChange code) {
    // A new window announces itself again once its title is set.
    if (code == kWindowAdded) return;
    // Read on delivery and not on sending, so several waiting notices all lead to the present
    // list.
    const QStringList titles = Titles();
    const int own = Frames().indexOf(frame);
    frame->RebuildWindowMenu(titles, own);
    // While the select dialog runs, its list is refreshed through its owner's notices only, and
    // the selection goes back to the owner's row.
    if (selectList_ && selectOwner_ == frame) {
        selectList_->clear();
        selectList_->addItems(titles);
        selectList_->setCurrentRow(own);
        selectList_->setFocus();
    }
}

void Program::ActivateWindow(int n) {
    const QList<CTbvMainFrame*> frames = Frames();
    // A menu can be a moment behind the list, since its rebuild is queued, so a number without a
    // window is ignored.
    if (n < 0 || n >= frames.size()) return;
    CTbvMainFrame* frame = frames[n];
    if (frame->isMinimized() || frame->isMaximized()) frame->showNormal();
    frame->raise();
    frame->activateWindow();
}

// Returns the chosen row, which is a window number in the order of Frames, or -1 on cancel or when
// no row is current.
int Program::SelectWindow(CTbvMainFrame* frame) {
    QDialog dialog(frame);
    dialog.setObjectName(QString::number(IDD_SELECT_WINDOW));
    dialog.setWindowTitle(QStringLiteral("Select Window"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QString::number(IDC_WINDOW_LISTBOX));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    // Published for the time of exec, so that OnWindowListChanged can fill the list while the
    // dialog is up.
    selectList_ = list;
    selectOwner_ = frame;
    // The list is filled once the dialog runs, like every later refresh.
    QPointer<CTbvMainFrame> owner(frame);
    QMetaObject::invokeMethod(
        &dialog, [this, owner] { if (owner) OnWindowListChanged(owner, kTitleChanged); }, Qt::QueuedConnection);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // Read while the dialog still exists. The list is its child and goes with it on return, which
    // is why selectList_ is cleared next.
    const int chosen = ok ? list->currentRow() : -1;
    selectList_ = nullptr;
    return chosen;
}

// Numbers from ID_WINDOW_LIST up to ID_WINDOW_MORE stand for windows: ID_WINDOW_LIST + 2 activates
// the third. The command at ID_WINDOW_MORE itself asks with the dialog instead.
void Program::WindowCommand(CTbvMainFrame* frame, int command) {
    if (command == ID_WINDOW_TILE_VERT) Arrange(Arrangement::TileVertically);
    else if (command == ID_WINDOW_TILE_HORZ) Arrange(Arrangement::TileHorizontally);
    else if (command == ID_WINDOW_CASCADE) Arrange(Arrangement::Cascade);
    else if (command >= ID_WINDOW_LIST && command < ID_WINDOW_MORE) ActivateWindow(command - ID_WINDOW_LIST);
    else if (command == ID_WINDOW_MORE) {
        const int chosen = SelectWindow(frame);
        if (chosen >= 0) ActivateWindow(chosen);
    }
}

// The mode is stored so that RemoveWindow can apply it again to the windows that are left. With
// None it is stored and nothing moves.
void Program::Arrange(Arrangement mode) {
    arrangement_ = mode;
    const QList<CTbvMainFrame*> frames = Frames();
    const int n = frames.size();
    if (mode == Arrangement::None || n == 0) return;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int cx = area.width(), cy = area.height();
    // The cascade's step: one border and one caption.
    const int d = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight) +
                  QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // On an area 1200 wide, three windows tiled vertically get 400 each, at 0, 400 and 800; a
    // remainder of the division stays unused at the edge. In a cascade with a step of 30 each is
    // 1200 - 90 = 1110 wide, and the last, at 60, ends at 1170.
    for (int i = 0; i < n; ++i) {
        CTbvMainFrame* frame = frames[i];
        if (frame->isMinimized() || frame->isMaximized()) frame->showNormal();
        QRect place;
        if (mode == Arrangement::TileVertically) place = QRect(i * (cx / n), 0, cx / n, cy);
        else if (mode == Arrangement::TileHorizontally) place = QRect(0, i * (cy / n), cx, cy / n);
        else place = QRect(i * d, i * d, cx - n * d, cy - n * d);
        // The places are counted from 0, so they are moved to the corner of the available area,
        // which may begin below or beside a panel.
        frame->setGeometry(place.translated(area.topLeft()));
        // The last listed window ends on top.
        frame->raise();
    }
}

void Program::OnOpenFileMessage(const QString& path, const QString& choice) {
    // Stored before the window is made, so that it is there while the listing opens. A choice
    // without a file is ignored.
    if (!path.isEmpty() && !choice.isEmpty()) pendingChoice_ = choice;
    NewWindow(path);
}

void Program::Start(const QStringList& files) {
    if (files.isEmpty()) {
        NewWindow(QString());
        return;
    }
    for (const QString& file : files) NewWindow(file);
}

void Program::ExitAll() {
    // Cleared first, or the windows still open would be arranged again after each one closes. The
    // loop runs over a copy, so frames_ may shrink meanwhile.
    arrangement_ = Arrangement::None;
    for (CTbvMainFrame* frame : Frames()) frame->close();
}

// Entries whose window is gone are skipped, so a window's number is its place among the open ones
// and not its index in frames_.
QList<CTbvMainFrame*> Program::Frames() const {
    QList<CTbvMainFrame*> open;
    for (const auto& frame : frames_)
        if (auto* f = dynamic_cast<CTbvMainFrame*>(frame.data())) open.push_back(f);
    return open;
}

namespace {

// A "/" begins a switch only for the switch words themselves: any other
// argument that begins with it is an absolute path.
bool IsSlashSwitch(const QString& argument) {
    if (!argument.startsWith(QChar('/'))) return false;
    const QString name = argument.mid(1);
    // This word must match exactly, the others in any case. A path such as /data/a.sim matches
    // none of them and is taken as a file.
    if (name == QLatin1String("dde")) return true;
    for (const char* word : {"nosplash", "regserver", "unregserver", "srr"})
        if (name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

// The first plain argument is the file, the second the choice, and further ones are ignored, as
// are unknown words after a dash.
CommandLine ParseCommandLine(const QStringList& arguments) {
    CommandLine line;
    int plain = 0;
    for (const QString& argument : arguments) {
        if (argument.startsWith(QChar('-')) || IsSlashSwitch(argument)) {
            const QString name = argument.mid(1);
            auto is = [&name](const char* word) { return name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };
            if (name == QLatin1String("dde")) {
                line.flags |= kFlagDde;
            } else if (is("nosplash")) {
                line.flags |= kFlagNoSplash;
            } else if (is("regserver")) {
                // Assigned and not added: registering drops the flags gathered so far, and of two
                // registration switches the later one wins.
                line.flags = kFlagRegisterOnly;
            } else if (is("unregserver")) {
                line.flags = kFlagUnregisterOnly;
            } else if (is("srr") && !(line.flags & kFlagHighlight)) {
                // The prefix is added here if the choice came first, and at the second argument if
                // the switch did: "a.sim R1 -srr" and "-srr a.sim R1" both give _SRR_R1. The flag
                // test keeps a repeated switch from adding it twice.
                line.flags |= kFlagHighlight;
                if (line.flags & kFlagSecondArgument) line.choice = QStringLiteral("_SRR_") + line.choice;
            }
            continue;
        }
        if (plain == 0) {
            line.file = argument;
            line.flags |= kFlagFileGiven;
        } else if (plain == 1) {
            line.choice = (line.flags & kFlagHighlight) ? QStringLiteral("_SRR_") + argument : argument;
            line.flags |= kFlagSecondArgument;
        }
        ++plain;
    }
    return line;
}

namespace {

// An empty variable counts as unset, and the folder under the home directory is used.
QString DataHome() {
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    return home.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : home;
}

QString DesktopFile() { return DataHome() + QStringLiteral("/applications/tabulo.desktop"); }
QString MimeFile() { return DataHome() + QStringLiteral("/mime/packages/tabulo-sim.xml"); }

// Missing folders are made and an old file is replaced. A short write counts as failure.
bool WriteText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

}  // namespace

bool RegisterFileType(const QString& program) {
    // The desktop entry's Exec quotes the program the way its format asks.
    QString quoted = program;
    // The backslash has to come first. Otherwise the backslashes put before quotes, backticks and
    // dollar signs would be doubled in their turn.
    for (const char* special : {"\\", "\"", "`", "$"})
        quoted.replace(QLatin1String(special), QLatin1String("\\") + QLatin1String(special));
    const QByteArray desktop = "[Desktop Entry]\nType=Application\nName=Tabulo\n"
                               "Comment=Kelvo Simulation Results Document viewer\nExec=\"" +
                               quoted.toUtf8() + "\" %f\nMimeType=application/x-kelvo-sim;\nTerminal=false\n"
                               "Categories=Science;Engineering;\n";
    const QByteArray mime =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-kelvo-sim\">\n"
        "    <comment>Kelvo Simulation Results Document</comment>\n"
        "    <glob pattern=\"*.sim\" case-sensitive=\"false\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    // Both files are written before the results are joined, so a failure of the first does not
    // skip the second.
    const bool a = WriteText(DesktopFile(), desktop);
    const bool b = WriteText(MimeFile(), mime);
    return a && b;
}

// A file that does not exist counts as removed, so running this twice succeeds both times.
bool UnregisterFileType() {
    bool ok = true;
    for (const QString& path : {DesktopFile(), MimeFile()})
        if (QFileInfo::exists(path) && !QFile::remove(path)) ok = false;
    return ok;
}

// From [open("a.sim")] this takes a.sim, the text between the opening and the next quote. Another
// command or a missing closing quote gives an empty string; what follows the quote is not checked.
QString ParseDdeOpen(const QString& command) {
    const QString start = QStringLiteral("[open(\"");
    if (!command.startsWith(start)) return QString();
    const int end = command.indexOf(QLatin1Char('"'), start.size());
    return end < 0 ? QString() : command.mid(start.size(), end - start.size());
}

// Routes the platform's message boxes to Qt. A yes/no style gets two buttons; any other type shows
// a single OK and answers IDOK.
void InstallMessageBoxes() {
    platform::SetMessageBoxHandler([](const platform::MessageBoxRequest& request) {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(QString::fromStdString(request.caption.empty() ? "Tabulo" : request.caption));
        box.setText(QString::fromStdString(request.text));
        const unsigned type = request.style & platform::MB_TYPEMASK;
        if (type == platform::MB_YESNO) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setIcon(QMessageBox::Question);
            // Any ending other than Yes, such as closing the box, counts as No.
            return box.exec() == QMessageBox::Yes ? int(platform::IDYES) : int(platform::IDNO);
        }
        box.setStandardButtons(QMessageBox::Ok);
        box.setIcon(QMessageBox::Information);
        box.exec();
        return int(platform::IDOK);
    });
}

// The window is found by its whole title without regard to case; if several share a title, the
// last one is taken. The answer is 0 when there is no such window or the verb is unknown, while
// CHECKFILE and ISREADY pass on the window's own answer.
int AnswerViewerRequest(Program& program, const QString& verb, const QString& title) {
    CTbvMainFrame* frame = nullptr;
    for (CTbvMainFrame* f : program.Frames())
        if (f->windowTitle().compare(title, Qt::CaseInsensitive) == 0) frame = f;
    if (!frame) return 0;
    if (verb == QLatin1String("FIND")) return 1;
    if (verb == QLatin1String("RAISE")) {
        if (frame->isMinimized()) frame->showNormal();
        frame->raise();
        frame->activateWindow();
        return 1;
    }
    if (verb == QLatin1String("CHECKFILE")) return frame->OnCheckFile();
    if (verb == QLatin1String("ISREADY")) return frame->OnIsReady();
    if (verb == QLatin1String("EXIT")) {
        // The Exit command of that window: every window closes (after the
        // answer is sent), and the process ends with the last.
        QMetaObject::invokeMethod(frame, [&program] { program.ExitAll(); }, Qt::QueuedConnection);
        return 1;
    }
    return 0;
}

int RunTabulo(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tabulo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/bitmaps/128.png")));
    InstallMessageBoxes();
    // Taken from Qt and not from argv, so options that Qt itself understands are already removed.
    // The first entry is the program.
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const CommandLine line = ParseCommandLine(arguments);
    // Registration ends the process here, before another instance is asked or a window is made.
    if (line.flags & (kFlagRegisterOnly | kFlagUnregisterOnly)) {
        if (line.flags & kFlagUnregisterOnly) UnregisterFileType();
        else RegisterFileType(QApplication::applicationFilePath());
        return 0;
    }
    // A later start hands its file to the first instance and ends.
    const QString file = (line.flags & kFlagDde) ? QString() : line.file;
    // Only an answer of 1 ends this start; with any other it goes on and opens the file itself.
    if (!(line.flags & kFlagDde) && HandOverFile(file, line.choice) == 1) return 0;
    Program program;
    // Set before Start, so that the first window finds the choice when it opens its listing.
    program.SetPendingChoice(line.choice);
    // Both servers are declared after program and so are destroyed before it, which keeps the
    // reference in their handlers valid for as long as they exist.
    ViewerLinkServer instance([&program](const QString& verb, const QString& text) {
        QString path, choice;
        if (verb != QLatin1String("OPEN") || !ParseOpenRequest(text, path, choice)) return 0;
        // Opened after the answer is sent: the asking window's dialog would hold it.
        QMetaObject::invokeMethod(
            qApp, [&program, path, choice] { program.OnOpenFileMessage(path, choice); }, Qt::QueuedConnection);
        return 1;
    });
    instance.Listen(QLatin1String(kInstanceSocketName));
    // The main program asks about this process's windows by their titles.
    ViewerLinkServer link([&program](const QString& verb, const QString& title) {
        return AnswerViewerRequest(program, verb, title);
    });
    link.Listen();
    // A start for the shell's old open conversation opens nothing itself.
    if (line.flags & kFlagDde) return 0;
    program.Start(line.file.isEmpty() ? QStringList() : QStringList{line.file});
    return app.exec();
}

}  // namespace tabulo
