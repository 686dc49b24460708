// The viewer program's start: one report window per listing named on the
// command line, or one window that asks for a listing.
#pragma once

#include "tabulo/tbv_main_frame.h"

#include <QList>
#include <QPointer>
#include <QStringList>

namespace tabulo {

class Program {
public:
    // Opens the windows for the command line's files (none: one window that asks).
    void Start(const QStringList& files);
    // A new report window; an empty path asks for the listing (cancel closes it).
    CTbvMainFrame* NewWindow(const QString& path);
    // Closes every report window.
    void ExitAll();
    // The open report windows, oldest first.
    QList<CTbvMainFrame*> Frames() const;
    // The report choice a window's first listing with reports uses.
    const QString& PendingChoice() const { return pendingChoice_; }
    void SetPendingChoice(const QString& choice) { pendingChoice_ = choice; }

private:
    QString pendingChoice_;
    QList<QPointer<CTbvMainFrame>> frames_;
};

// The command line: the first argument that is not a switch is the listing,
// the second the report choice ("_SRR_" before it with the switch "-srr", in
// any letter case and either order); further arguments and other switches
// are ignored.
struct CommandLine {
    QString file;
    QString choice;
};
CommandLine ParseCommandLine(const QStringList& arguments);

// Shows message boxes as real boxes (the program's own handler of the hook).
void InstallMessageBoxes();

// The answer to a request of the main program (tabulo/viewer_link.h) about
// the window of the title: 0 when the program has no such window.
int AnswerViewerRequest(Program& program, const QString& verb, const QString& title);

// What main runs: the application object, the windows, the event loop.
int RunTabulo(int argc, char** argv);

}  // namespace tabulo
