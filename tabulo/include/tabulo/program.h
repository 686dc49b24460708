// The viewer program's start: one report window per listing named on the
// command line, or one window that asks for a listing.
#pragma once

#include "tabulo/tbv_main_frame.h"

#include <QList>
#include <QPointer>
#include <QListWidget>
#include <QStringList>

#include <memory>

namespace tabulo {

// How the windows were last arranged; removals re-apply it.
enum class Arrangement { None = 0, TileVertically = 1, TileHorizontally = 2, Cascade = 3 };

// What a change of the window list was (the code every window gets).
enum WindowListChange { kWindowAdded = 1, kWindowRemoved = 2, kTitleChanged = 3 };

class Program {
public:
    // Opens the windows for the command line's files (none: one window that asks).
    void Start(const QStringList& files);
    // A new report window; an empty path asks for the listing (cancel closes it).
    CTbvMainFrame* NewWindow(const QString& path);
    // Closes every report window (the arrangement is dropped first, so the
    // closing windows are not re-arranged).
    void ExitAll();
    // The Window menu's commands of a window: arrange, activate the n-th, More windows.
    void WindowCommand(CTbvMainFrame* frame, int command);
    void Arrange(Arrangement mode);
    Arrangement CurrentArrangement() const { return arrangement_; }
    // The n-th listed window restored and brought forward (nothing past the list).
    void ActivateWindow(int n);
    // The "Select Window" dialog for a window; the chosen index or -1.
    int SelectWindow(CTbvMainFrame* frame);
    // Every window's Window menu and shown dialog learn of a change (queued).
    void Broadcast(WindowListChange code);
    QStringList Titles() const;
    // A request of a later start: open the path (empty: a window that asks)
    // with the choice pending.
    void OnOpenFileMessage(const QString& path, const QString& choice);
    // The open report windows, oldest first.
    QList<CTbvMainFrame*> Frames() const;
    // The report choice a window's first listing with reports uses.
    const QString& PendingChoice() const { return pendingChoice_; }
    void SetPendingChoice(const QString& choice) { pendingChoice_ = choice; }

private:
    void RemoveWindow(QObject* frame);
    void OnWindowListChanged(CTbvMainFrame* frame, WindowListChange code);

    QString pendingChoice_;
    // Held as QObjects: a window's removal runs from its destroyed signal,
    // when it is no longer a CTbvMainFrame (a downcast then is undefined).
    QList<QPointer<QObject>> frames_;
    Arrangement arrangement_ = Arrangement::None;
    QPointer<QListWidget> selectList_;
    QPointer<CTbvMainFrame> selectOwner_;
    // The receiver of the windows' signals and of the queued list work: gone
    // with the program, so windows that outlive it call nothing of it.
    std::unique_ptr<QObject> guard_ = std::make_unique<QObject>();
};

// Start flags of the command line.
enum StartFlag : unsigned {
    kFlagDde = 1,
    kFlagFileGiven = 2,
    kFlagNoSplash = 4,
    kFlagRegisterOnly = 8,
    kFlagUnregisterOnly = 16,
    kFlagHighlight = 32,
    kFlagSecondArgument = 64,
};

// The command line: the first argument that is not a switch is the listing,
// the second the report choice ("_SRR_" before it with the switch "-srr", in
// any letter case and either order); further arguments and other switches
// are ignored.
// A switch begins with "-", or with "/" when a switch word follows (any other
// argument beginning with "/" is an absolute path); "dde" is the lower-case word only, "nosplash",
// "regserver", "unregserver" and "srr" are read in any case; the last two
// registration switches replace the flags gathered before them.
struct CommandLine {
    QString file;
    QString choice;
    unsigned flags = 0;
};
CommandLine ParseCommandLine(const QStringList& arguments);

// The desktop entry and the listing's MIME type in the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share): written for "-regserver", removed
// for "-unregserver". False when a file could not be written or removed.
bool RegisterFileType(const QString& program);
bool UnregisterFileType();

// The open command of the shell's old conversation protocol, "[open(\"path\")]":
// the path, or empty when the command is not one (no closing quote included).
QString ParseDdeOpen(const QString& command);

// Shows message boxes as real boxes (the program's own handler of the hook).
void InstallMessageBoxes();

// The answer to a request of the main program (tabulo/viewer_link.h) about
// the window of the title: 0 when the program has no such window.
int AnswerViewerRequest(Program& program, const QString& verb, const QString& title);

// What main runs: the application object, the windows, the event loop.
int RunTabulo(int argc, char** argv);

}  // namespace tabulo
