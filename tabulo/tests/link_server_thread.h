// A viewer link server answering in a thread of its own, for tests whose
// requests block the calling thread.
#pragma once

#include "tabulo/viewer_link.h"

#include <QThread>

#include <atomic>

namespace tabulotest {

class LinkServerThread : public QThread {
public:
    LinkServerThread(tabulo::ViewerLinkServer::Handler h, QString name) : handler_(std::move(h)), name_(std::move(name)) {}
    void run() override {
        tabulo::ViewerLinkServer server(handler_);
        listening_ = server.Listen(name_);
        ready_ = true;
        exec();
    }
    // False when the server could not listen (or did not start in a second).
    bool WaitReady() {
        for (int i = 0; i < 500 && !ready_; ++i) QThread::msleep(2);
        return listening_;
    }

private:
    tabulo::ViewerLinkServer::Handler handler_;
    QString name_;
    std::atomic<bool> ready_{false}, listening_{false};
};

}  // namespace tabulotest
