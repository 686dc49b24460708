/*
 * Loads a simulation engine with dlopen, fills the fixed block of 32-bit words it shares with the
 * host, runs it and passes its result back. One process-wide Engine record holds the handle and
 * entry points: InitByName fills it, and RunSimulation loads a default engine if it is still
 * empty. A run must go in order: initSim hands out the block, the settings and texts are written
 * into it, then runSim starts. While it runs, the engine reaches the host's C++ functions through
 * two plain-C trampolines. The extern "C" functions at the end wrap the same path for C callers.
 */
#include "runnagate/runnagate.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <vector>

namespace runnagate {

namespace {

using InitSimFn = std::int32_t* (*)();
using RunSimFn = std::int32_t (*)();
using ProgressC = std::int32_t (*)(void*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
using RegisterFn = std::int32_t (*)(ProgressC, void*);
using MessageC = std::int32_t (*)(void*, const char*, const char*, std::uint32_t);
using SetMessageFn = void (*)(MessageC, void*);

// The host block of the engine: word numbers counted from 1.
constexpr int kQuiet = 1;
constexpr int kLengths = 2;   // words 2-5: lengths in words of texts A-D
constexpr int kTexts = 6;     // texts A-D of 64 words each from word 6
constexpr int kTextWords = 64;
// Text D starts at word 6 + 64 * 3 = 198 and ends at 261, so this word follows directly after the
// texts.
constexpr int kCallback = 262;

// Once stored by InitByName, the first four members are non-null; setMessageBox may be null.
struct Engine {
    void* handle = nullptr;
    InitSimFn initSim = nullptr;
    RunSimFn runSim = nullptr;
    RegisterFn registerCallback = nullptr;
    SetMessageFn setMessageBox = nullptr;
};

// The launcher's one engine for the process.
Engine& engine() {
    static Engine e;
    return e;
}

// Asks dladdr which loaded object contains this very function, so it finds the folder of the
// binary the launcher is linked into. The result keeps its trailing slash; it is empty when the
// path has none.
std::string launcherFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&launcherFolder), &info) && info.dli_fname) {
        std::string p = info.dli_fname;
        const auto slash = p.rfind('/');
        if (slash != std::string::npos) return p.substr(0, slash + 1);
    }
    return {};
}

// An empty path stays empty, as adding a slash would turn it into the root folder.
std::string withSlash(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

// user is the address of the caller's ProgressFn, valid while RunSimulation is on the stack.
// Exceptions stop here because they must not unwind through the engine's C interface.
std::int32_t progressTrampoline(void* user, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                                std::int32_t e) {
    auto* fn = static_cast<const ProgressFn*>(user);
    try {
        return (*fn)(a, b, c, d, e);
    } catch (...) {
        return 1;  // a host that fails asks to stop
    }
}

std::int32_t messageTrampoline(void* user, const char* text, const char* caption, std::uint32_t style) {
    auto* fn = static_cast<const MessageFn*>(user);
    try {
        return (*fn)(text ? text : "", caption ? caption : "", style);
    } catch (...) {
        return 2;  // Cancel
    }
}

// The text must fit in 256 bytes, which RunSimulation checks beforehand; the memcpy has no check
// of its own. The field is padded with blanks and gets no terminator. The length is rounded up to
// whole words: 10 characters give (10 + 3) / 4 = 3. Word numbers count from 1, hence each - 1:
// text B (which = 1) starts at word 70, block[69].
void putText(std::int32_t* block, int which, const std::string& text) {
    const int first = kTexts + kTextWords * which;
    std::vector<char> bytes(static_cast<std::size_t>(kTextWords) * 4, ' ');
    std::memcpy(bytes.data(), text.data(), text.size());
    std::memcpy(&block[first - 1], bytes.data(), bytes.size());
    block[kLengths + which - 1] = static_cast<std::int32_t>((text.size() + 3) / 4);
}

}  // namespace

bool InitByName(const std::string& nameOrPath, std::string* error) {
    std::vector<std::string> candidates;
    if (nameOrPath.find('/') != std::string::npos) {
        candidates.push_back(nameOrPath);
    } else {
        // A bare name is lowercased and completed, so "Foo" becomes "libfoo.so"; a name with a
        // slash is used exactly as given.
        std::string lib = nameOrPath;
        std::transform(lib.begin(), lib.end(), lib.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lib.rfind("lib", 0) != 0) lib = "lib" + lib;
        if (lib.size() < 3 || lib.substr(lib.size() - 3) != ".so") lib += ".so";
        const std::string here = launcherFolder();
        if (!here.empty()) candidates.push_back(here + lib);
        candidates.push_back(lib);
    }
    std::string why;
    for (const auto& c : candidates) {
        // RTLD_NOW makes unresolved functions fail here, where the next candidate can still be
        // tried, rather than in the middle of a run.
        void* h = ::dlopen(c.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char* e = ::dlerror();
            why += (why.empty() ? "" : "; ") + std::string(e ? e : c);
            continue;
        }
        Engine e;
        e.handle = h;
        e.initSim = reinterpret_cast<InitSimFn>(::dlsym(h, "INIT_SIM"));
        e.runSim = reinterpret_cast<RunSimFn>(::dlsym(h, "RUN_SIM"));
        e.registerCallback = reinterpret_cast<RegisterFn>(::dlsym(h, "KELVO_REGISTER_CALLBACK"));
        e.setMessageBox = reinterpret_cast<SetMessageFn>(::dlsym(h, "KELVO_SET_MESSAGE_BOX"));
        // The message-box entry is optional: without it the library is still accepted and
        // RunSimulation skips the routing.
        if (!e.initSim || !e.runSim || !e.registerCallback) {
            ::dlclose(h);
            why += (why.empty() ? "" : "; ") + c + ": not an engine library (INIT_SIM, RUN_SIM missing)";
            continue;
        }
        Engine& cur = engine();
        // The old engine is closed only after the new one has passed its checks, so a failed load
        // leaves the current one usable. dlopen returns the same handle for a library that is
        // already open, and that one is not closed.
        if (cur.handle && cur.handle != h) ::dlclose(cur.handle);
        cur = e;
        return true;
    }
    if (error) *error = "cannot load the engine library \"" + nameOrPath + "\": " + why;
    return false;
}

bool Initialised() { return engine().handle != nullptr; }

int RunSimulation(const RunRequest& request, const ProgressFn& progress, const MessageFn& messages, std::string* error) {
    std::string why;
    if (!Initialised() && !InitByName("Kelvosolve", &why)) {
        if (error) *error = why;
        return kErrors;
    }
    // The order is that of texts A-D in the host block, and names below must match it.
    const std::string texts[4] = {withSlash(request.engineFolder), withSlash(request.projectFolder), request.runFile,
                                  request.weatherPath};
    const char* names[4] = {"engine folder", "project folder", "run file name", "weather path"};
    for (int k = 0; k < 4; ++k) {
        // Measured after withSlash, so a folder of 256 characters without a final slash counts 257
        // and is refused.
        if (texts[k].size() > static_cast<std::size_t>(kTextWords) * 4) {
            if (error) *error = std::string("the ") + names[k] + " is longer than 256 characters: " + texts[k];
            return kErrors;
        }
    }
    if (request.runFile.empty() || request.runFile.find('/') != std::string::npos) {
        if (error) *error = "the run file name must be a plain file name: \"" + request.runFile + "\"";
        return kErrors;
    }
    Engine& e = engine();
    std::int32_t* block = e.initSim();
    if (!block) {
        if (error) *error = "the engine could not prepare a run";
        return kErrors;
    }
    block[kQuiet - 1] = request.quiet ? 1 : 0;
    for (int k = 0; k < 4; ++k) putText(block, k, texts[k]);
    // The engine keeps a pointer to the caller's function, not a copy; it stays valid because
    // runSim returns before this function does. A zero word stands for no callback.
    block[kCallback - 1] = progress ? e.registerCallback(&progressTrampoline, const_cast<ProgressFn*>(&progress)) : 0;
    // The engine's boxes go to the host's handler for this run only; without
    // one the engine keeps its own (headless: the text on standard error).
    const bool routed = messages && e.setMessageBox;
    if (routed) e.setMessageBox(&messageTrampoline, const_cast<MessageFn*>(&messages));
    const std::int32_t r = e.runSim();
    // The handler points at this call's argument, so it must be withdrawn before returning.
    if (routed) e.setMessageBox(nullptr, nullptr);
    // These three leave *error untouched, so kErrors without a reason means the engine itself
    // stopped on errors. Any other value becomes kErrors with its number in the text.
    if (r == kFinished || r == kErrors || r == kCancelled) return r;
    if (error) *error = "the engine returned " + std::to_string(r);
    return kErrors;
}

}  // namespace runnagate

// Returns 1 for success and 0 for failure, unlike the run function, where 0 means finished.
extern "C" int Runnagate_InitByName(const char* name) {
    return runnagate::InitByName(name ? name : "") ? 1 : 0;
}

extern "C" int Runnagate_RunSimulation(const char* projectFolder, const char* engineFolder, const char* runFile,
                                       const char* weatherPath, int /*edition*/,
                                       int (*callback)(int, int, int, int, int)) {
    runnagate::RunRequest r;
    // Null arguments become empty strings; a null run file is then refused by RunSimulation with
    // kErrors.
    r.projectFolder = projectFolder ? projectFolder : "";
    r.engineFolder = engineFolder ? engineFolder : "";
    r.runFile = runFile ? runFile : "";
    r.weatherPath = weatherPath ? weatherPath : "";
    runnagate::ProgressFn p;
    if (callback) p = [callback](int a, int b, int c, int d, int e) { return callback(a, b, c, d, e); };
    return runnagate::RunSimulation(r, p);
}
