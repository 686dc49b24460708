// The viewers' local sockets: the main program's requests and the viewer's answers.
#include "tabulo/viewer_link.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace tabulo {
namespace {

// Limit in bytes on one request: the server drops a connection once more than this is buffered
// without a line feed, and one readLine takes no more.
constexpr qint64 kMaxLine = 4096;

// A line feed ends a request on the wire, so a title holding one would be cut there and its rest
// taken for something else.
bool HasControl(const QString& s) {
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
    return false;
}

// "VERB title" split at its first blank.
void SplitRequest(const QByteArray& line, QString& verb, QString& title) {
    // Trimming removes the line feed and, for a request without a title, the blank after the verb:
    // "FIND \n" gives "FIND" and an empty title, "OPEN a b c\n" gives "OPEN" and "a b c".
    const QString text = QString::fromUtf8(line).trimmed();
    const int blank = text.indexOf(QLatin1Char(' '));
    verb = blank < 0 ? text : text.left(blank);
    title = blank < 0 ? QString() : text.mid(blank + 1);
}

// One request to one socket: the answer, or -1 (no answer in time, not a number).
int Ask(const QString& path, const QByteArray& request, int timeoutMs, bool& refused) {
    refused = false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs)) {
        // Only a refusal is reported to the caller, which then removes the socket; a viewer that
        // is merely slow to connect must keep its own.
        refused = socket.error() == QLocalSocket::ConnectionRefusedError;
        return -1;
    }
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs)) return -1;
    QByteArray answer;
    // The timeout applies to each wait, so an answer that arrives in pieces may take longer in
    // all.
    while (!answer.contains('\n') && answer.size() < 64) {
        if (!socket.waitForReadyRead(timeoutMs)) break;
        answer += socket.read(64 - answer.size());
    }
    socket.disconnectFromServer();
    bool ok = false;
    const int value = answer.trimmed().toInt(&ok);
    // The line feed proves the number complete: a lone "1" could be the start of "12".
    return ok && answer.contains('\n') ? value : -1;
}

}  // namespace

QString ViewerLinkFolder() {
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString folder = base.isEmpty() ? QDir::tempPath() + QStringLiteral("/tabulo-") + QString::number(::getuid())
                                    : base + QStringLiteral("/tabulo");
    // The result of mkdir is not looked at, since the folder usually exists already; the lstat
    // below decides whether it can be used.
    const QByteArray f = QFile::encodeName(folder);
    ::mkdir(f.constData(), 0700);
    struct stat st {};
    // Another user's folder (or a link) is not used: its sockets could answer for anyone.
    if (::lstat(f.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return QString();
    // Mode 0755, for example, leaves 055 under the mask and is narrowed to 0700.
    if ((st.st_mode & 077) != 0) ::chmod(f.constData(), 0700);
    return folder;
}

int ViewerRequest(const QString& verb, const QString& title, int timeoutMs) {
    // The receiver splits at the first blank, so a verb must not hold one; a title may.
    if (HasControl(verb) || HasControl(title) || verb.isEmpty() || verb.contains(QLatin1Char(' '))) return -1;
    const QString folder = ViewerLinkFolder();
    if (folder.isEmpty()) return -1;
    const QByteArray find = (QStringLiteral("FIND ") + title + QLatin1Char('\n')).toUtf8();
    const QByteArray request = (verb + QLatin1Char(' ') + title + QLatin1Char('\n')).toUtf8();
    // Qt lists sockets as system files, hence QDir::System.
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("viewer-*")}, QDir::System | QDir::Files);
    for (const QFileInfo& e : entries) {
        bool refused = false;
        if (Ask(e.filePath(), find, timeoutMs, refused) != 1) {
            // A socket nobody listens on is what a viewer that ended left.
            if (refused) QLocalServer::removeServer(e.filePath());
            continue;
        }
        if (verb == QLatin1String("FIND")) return 1;
        // The first viewer that has the window gets the request, and its answer is final even when
        // it is -1.
        return Ask(e.filePath(), request, timeoutMs, refused);
    }
    return -1;
}

ViewerLinkServer::ViewerLinkServer(Handler handler) : handler_(std::move(handler)) {}

ViewerLinkServer::~ViewerLinkServer() {
    if (server_) {
        // The path must be read before close(), which clears the name.
        const QString path = server_->fullServerName();
        server_->close();
        delete server_;
        QLocalServer::removeServer(path);
    }
}

bool ViewerLinkServer::Listen(const QString& name) {
    const QString folder = ViewerLinkFolder();
    if (folder.isEmpty() || server_) return false;
    const QString path =
        folder + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("viewer-") + QString::number(::getpid()) : name);
    // The socket file of a killed process would otherwise make listen() fail.
    QLocalServer::removeServer(path);
    server_ = new QLocalServer;
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path)) {
        delete server_;
        server_ = nullptr;
        return false;
    }
    QObject::connect(server_, &QLocalServer::newConnection, server_, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                // A partial request stays buffered until the next readyRead.
                if (!socket->canReadLine()) {
                    // A request longer than a line may be is dropped.
                    if (socket->bytesAvailable() > kMaxLine) socket->abort();
                    return;
                }
                QString verb, title;
                SplitRequest(socket->readLine(kMaxLine), verb, title);
                const int answer = handler_ ? handler_(verb, title) : 0;
                socket->write(QByteArray::number(answer) + '\n');
                socket->flush();
                // Each connection carries one request; pending bytes are still written before it
                // closes.
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

QString ViewerLinkServer::SocketPath() const { return server_ ? server_->fullServerName() : QString(); }

}  // namespace tabulo
