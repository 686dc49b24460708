#include "tabulo/program.h"

#include "platform/msgbox.h"
#include "tabulo/viewer_link.h"

#include <QApplication>
#include <QMessageBox>

namespace tabulo {

CTbvMainFrame* Program::NewWindow(const QString& path) {
    FrameServices services;
    services.newWindow = [this] { NewWindow(QString()); };
    services.exitAll = [this] { ExitAll(); };
    services.pendingChoice = [this] { return pendingChoice_; };
    services.clearPendingChoice = [this] { pendingChoice_.clear(); };
    services.about = [] {
        platform::MessageBox("Tabulo\nViewer of Kelvo simulation results", "About Tabulo",
                             platform::MB_OK | platform::MB_ICONINFORMATION);
    };
    auto* frame = new CTbvMainFrame(std::move(services));
    frames_.push_back(frame);
    frame->show();
    frame->OpenListing(path);
    return frame;
}

void Program::Start(const QStringList& files) {
    if (files.isEmpty()) {
        NewWindow(QString());
        return;
    }
    for (const QString& file : files) NewWindow(file);
}

void Program::ExitAll() {
    for (CTbvMainFrame* frame : Frames()) frame->close();
}

QList<CTbvMainFrame*> Program::Frames() const {
    QList<CTbvMainFrame*> open;
    for (const auto& frame : frames_)
        if (frame) open.push_back(frame.data());
    return open;
}

CommandLine ParseCommandLine(const QStringList& arguments) {
    CommandLine line;
    bool highlight = false, second = false;
    int plain = 0;
    for (const QString& argument : arguments) {
        if (argument.startsWith(QChar('-'))) {
            if (argument.mid(1).compare(QStringLiteral("srr"), Qt::CaseInsensitive) == 0 && !highlight) {
                highlight = true;
                if (second) line.choice = QStringLiteral("_SRR_") + line.choice;
            }
            continue;
        }
        if (plain == 0) {
            line.file = argument;
        } else if (plain == 1) {
            line.choice = highlight ? QStringLiteral("_SRR_") + argument : argument;
            second = true;
        }
        ++plain;
    }
    return line;
}

void InstallMessageBoxes() {
    platform::SetMessageBoxHandler([](const platform::MessageBoxRequest& request) {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(QString::fromStdString(request.caption.empty() ? "Tabulo" : request.caption));
        box.setText(QString::fromStdString(request.text));
        const unsigned type = request.style & platform::MB_TYPEMASK;
        if (type == platform::MB_YESNO) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setIcon(QMessageBox::Question);
            return box.exec() == QMessageBox::Yes ? int(platform::IDYES) : int(platform::IDNO);
        }
        box.setStandardButtons(QMessageBox::Ok);
        box.setIcon(QMessageBox::Information);
        box.exec();
        return int(platform::IDOK);
    });
}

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
        // Closed after the answer is sent.
        QMetaObject::invokeMethod(frame, "close", Qt::QueuedConnection);
        return 1;
    }
    return 0;
}

int RunTabulo(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tabulo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/bitmaps/128.png")));
    InstallMessageBoxes();
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const CommandLine line = ParseCommandLine(arguments);
    Program program;
    program.SetPendingChoice(line.choice);
    // The main program asks about this process's windows by their titles.
    ViewerLinkServer link([&program](const QString& verb, const QString& title) {
        return AnswerViewerRequest(program, verb, title);
    });
    link.Listen();
    program.Start(line.file.isEmpty() ? QStringList() : QStringList{line.file});
    return app.exec();
}

}  // namespace tabulo
