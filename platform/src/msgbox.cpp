/*
 * Sends message boxes through one replaceable handler and, when none is set, answers them itself,
 * so that a run without a user interface doesn't wait. HeadlessMessageBox logs the text to the
 * sink or to stderr and returns SafeDefaultAnswer. g_mutex guards both the handler and the sink.
 */
#include "platform/msgbox.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
MessageBoxHandler g_handler;
LogSink g_sink;

}  // namespace

int SafeDefaultAnswer(unsigned style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    // This box has no Cancel button, so No takes its place.
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDIGNORE;
    default:
        return IDOK;
    }
}

int HeadlessMessageBox(const MessageBoxRequest& request) {
    std::string line = request.caption.empty() ? request.text : request.caption + ": " + request.text;
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        sink = g_sink;
    }
    if (sink) {
        sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    return SafeDefaultAnswer(request.style);
}

int MessageBox(const std::string& text, const std::string& caption, unsigned style) {
    MessageBoxHandler handler;
    {
        // The handler is copied here and called after the lock is released. g_mutex isn't
        // recursive, so a handler that opened another box would otherwise deadlock.
        std::lock_guard<std::mutex> lock(g_mutex);
        handler = g_handler;
    }
    MessageBoxRequest request{text, caption, style};
    return handler ? handler(request) : HeadlessMessageBox(request);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    MessageBoxHandler previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}

LogSink SetHeadlessLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_mutex);
    LogSink previous = std::move(g_sink);
    g_sink = std::move(sink);
    return previous;
}

ScopedMessageBoxCapture::ScopedMessageBoxCapture(int answer) {
    // The lambda holds this, so the object must outlive its time as handler. Nested captures must
    // end in reverse order, since each destructor puts back the handler it found.
    previous_ = SetMessageBoxHandler([this, answer](const MessageBoxRequest& request) {
        requests_.push_back(request);
        return answer != 0 ? answer : SafeDefaultAnswer(request.style);
    });
}

ScopedMessageBoxCapture::~ScopedMessageBoxCapture() { SetMessageBoxHandler(std::move(previous_)); }

}  // namespace platform
