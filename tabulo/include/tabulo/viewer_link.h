// The link between the main program and running report viewers: each viewer
// process listens on a local socket of its own in a per-user folder, and the
// main program asks them about their windows by title. A request is one line
// "VERB title" (or "EXIT" alone), the answer one line holding an integer.
//
//   FIND title       1 when the process has a window of that title
//   RAISE title      brings that window forward (restored when minimised)
//   CHECKFILE title  the window checks whether its file changed
//   ISREADY title    1 when the window's report is loaded and shown
//   EXIT title       closes that window
//
// Titles are compared without regard to case. Every request has a time-out;
// a viewer that does not answer in time counts as not there.
#pragma once

#include <QString>

#include <functional>

class QLocalServer;

namespace tabulo {

// The per-user folder of the viewers' sockets ($XDG_RUNTIME_DIR/tabulo, or
// the temporary folder's "tabulo-<uid>"), made with owner-only access when
// missing. Empty when it cannot be made or is not the user's own.
QString ViewerLinkFolder();

// Sends "verb title" to every listening viewer until one has a window of the
// title; the answer of that viewer, or -1 when none has it (or none answers
// within timeoutMs per viewer). Control characters in the title are refused
// (-1) so one request stays one line.
int ViewerRequest(const QString& verb, const QString& title, int timeoutMs = 1000);

// The viewer's side: answers requests with the handler (verb, title) -> answer.
class ViewerLinkServer {
public:
    using Handler = std::function<int(const QString& verb, const QString& title)>;
    explicit ViewerLinkServer(Handler handler);
    ~ViewerLinkServer();
    ViewerLinkServer(const ViewerLinkServer&) = delete;
    ViewerLinkServer& operator=(const ViewerLinkServer&) = delete;
    // Listens on <folder>/<name> (default: "viewer-<pid>"); false when it cannot.
    bool Listen(const QString& name = QString());
    QString SocketPath() const;

private:
    QLocalServer* server_ = nullptr;
    Handler handler_;
};

}  // namespace tabulo
