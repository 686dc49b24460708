// One hook for every message box of the libraries, the engine and the programs.
//
// The application installs a handler that shows a real box; everywhere else
// (engine, libraries, command-line runs, tests) the default handler writes the
// text to standard error (or to the log sink a caller installs) and returns the
// safe default answer without blocking.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Button sets and icons keep the numeric values of the home platform's message
// box flags, so callers can pass stored style words straight through.
enum MsgBoxStyle : unsigned {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_ABORTRETRYIGNORE = 0x0002,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_RETRYCANCEL = 0x0005,
    MB_ICONHAND = 0x0010,
    MB_ICONERROR = 0x0010,
    MB_ICONSTOP = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONWARNING = 0x0030,
    MB_ICONASTERISK = 0x0040,
    MB_ICONINFORMATION = 0x0040,
    MB_DEFBUTTON1 = 0x0000,
    MB_DEFBUTTON2 = 0x0100,
    MB_DEFBUTTON3 = 0x0200,
    MB_TYPEMASK = 0x000F,
    MB_ICONMASK = 0x00F0,
    MB_DEFMASK = 0x0F00,
};

// Answers, with the home platform's values.
enum MsgBoxAnswer : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    unsigned style = MB_OK;
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Shows (or logs) a message box and returns the answer.
int MessageBox(const std::string& text, const std::string& caption = std::string(),
               unsigned style = MB_OK);

// Installs a handler; returns the previous one. An empty handler restores the
// headless default.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The safe answer of a style when nobody can be asked: Cancel where there is a
// Cancel button, No where there is No, Ignore for abort/retry/ignore, else OK.
int SafeDefaultAnswer(unsigned style);

// The headless handler: writes "caption: text" to the current log sink
// (standard error unless replaced) and returns SafeDefaultAnswer(style).
int HeadlessMessageBox(const MessageBoxRequest& request);

// Where the headless handler writes. An empty sink restores standard error.
using LogSink = std::function<void(const std::string& line)>;
LogSink SetHeadlessLogSink(LogSink sink);

// RAII helper for tests: installs a handler that records every request and
// answers with a fixed value (or the safe default when answer is 0).
class ScopedMessageBoxCapture {
public:
    explicit ScopedMessageBoxCapture(int answer = 0);
    ~ScopedMessageBoxCapture();
    ScopedMessageBoxCapture(const ScopedMessageBoxCapture&) = delete;
    ScopedMessageBoxCapture& operator=(const ScopedMessageBoxCapture&) = delete;

    const std::vector<MessageBoxRequest>& requests() const { return requests_; }
    void clear() { requests_.clear(); }

private:
    std::vector<MessageBoxRequest> requests_;
    MessageBoxHandler previous_;
};

}  // namespace platform
