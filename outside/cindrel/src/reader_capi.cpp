// C exports of reading, importing and the run's key file.
#include <dlfcn.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "cindrel/reader.h"
#include "cindrel/tables.h"

// The weak attribute lets this library link and load without a definition of the function. Its
// address is then null, which WriteVetraStdFile tests before calling.
extern "C" int Kelvoparse_WriteStandardFiles(void* model, const char* folder, const char* runName) __attribute__((weak));

namespace cindrel {

Evaluator& InstallEvaluator(Model& model, bool fresh);
void ForgetEvaluator(const Model* model);

namespace {

struct FileDirInfo {
    std::string folder, engine, file;
};
// Shared by the reading, importing and writing exports. CindrelInitFileDirInfo fills it, and the
// values stay until its next call.
FileDirInfo& Dir() {
    static FileDirInfo d;
    return d;
}
std::string& KeywordFileOverride() {
    static std::string s;
    return s;
}
struct RememberedCallback {
    CindrelErrorCallback callback = nullptr;
    int maxStatus = 2;
};
// Options copies these two values into each read, so a callback remembered later takes effect from
// the next call that builds options.
RememberedCallback& Remembered() {
    static RememberedCallback r;
    return r;
}
std::string& MirrorText(int i) {
    static std::string t[2];
    return t[i];
}

// An empty folder leaves the name as it is, so it resolves against the working directory. Either
// slash counts as a separator: "a/" and "a" both give "a/b" for the name "b".
std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    char last = folder.back();
    return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

// Turns a fixed-width field into a string. The text ends at the first zero byte or at the width,
// so an unterminated field is never read past its end; then trailing blanks go, but no tabs.
std::string Trim(const char* p, size_t width) {
    size_t n = 0;
    while (n < width && p[n] != 0) ++n;
    while (n > 0 && p[n - 1] == ' ') --n;
    return std::string(p, n);
}

// Any nonzero units value becomes 1, and a dependency limit of zero or less falls back to 12.
ReadOptions Options(int units, int maxDeps, CindrelReadProgressCallback cb) {
    ReadOptions o;
    o.inputUnits = units ? 1 : 0;
    o.maxDependencies = maxDeps > 0 ? maxDeps : 12;
    o.progress = cb;
    o.errorCallback = Remembered().callback;
    o.maxErrorStatus = Remembered().maxStatus;
    return o;
}

void Replace(std::unique_ptr<Model> m) {
    // The old pointer must be fetched before the install, because afterwards CurrentModel would
    // give the new model and the wrong evaluator would be forgotten.
    Model* old = CurrentModel();
    InstallModel(std::move(m));
    if (old) ForgetEvaluator(old);
}

// The error listing beside the input: its path without the last three
// characters, then "Vetra" (X.inp gives X.Vetra).
void WriteListing(const Model& m, int from, const std::string& inputPath) {
    // With a shorter path the unsigned subtraction below would wrap around, and substr would
    // return the whole path instead of cutting it.
    if (inputPath.size() < 3) return;
    std::string path = inputPath.substr(0, inputPath.size() - 3) + "Vetra";
    // Binary mode keeps the explicit CR LF line ends as written. An earlier listing is
    // overwritten, and a read without messages still leaves a file saying "0 messages".
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return;
    int n = 0;
    // Starting at from leaves out messages the model already held before this read or import.
    for (int i = from; i < m.NumErrors(); ++i) {
        const VetraErrorStruct* e = m.ErrorStruct(i);
        const char* word = e->status == 1 ? "Error" : e->status == 2 ? "Warning" : "Note";
        out << word << " " << e->code << ": " << Trim(e->message, sizeof e->message) << "\r\n";
        std::string in = Trim(e->input, sizeof e->input), un = Trim(e->underline, sizeof e->underline);
        if (!in.empty()) out << "    " << in << "\r\n";
        if (!un.empty()) out << "    " << un << "\r\n";
        ++n;
    }
    out << n << " message" << (n == 1 ? "" : "s") << "\r\n";
}

}  // namespace

void SetKeywordFile(const std::string& path) { KeywordFileOverride() = path; }

// The first match wins: the override, the engine folder, this library's folder, TERMOVA_BIN_DIR,
// then the bare name in the working directory. The override is returned without a check that it
// exists; the three folders are skipped when they lack the file.
std::string KeywordFile() {
    if (!KeywordFileOverride().empty()) return KeywordFileOverride();
    std::error_code ec;
    if (!Dir().engine.empty()) {
        std::string p = Join(Dir().engine, "VetraKey.bin");
        if (std::filesystem::exists(p, ec)) return p;
    }
    // Beside this library, where the build puts the compiled dictionary.
    Dl_info info;
    // dladdr maps the address of a function in this library back to the path the library was
    // loaded from, so the lookup doesn't depend on the working directory.
    if (dladdr(reinterpret_cast<void*>(&ReadKelvoVetraInputFile), &info) && info.dli_fname) {
        std::string p = (std::filesystem::path(info.dli_fname).parent_path() / "VetraKey.bin").string();
        if (std::filesystem::exists(p, ec)) return p;
    }
    if (const char* bin = std::getenv("TERMOVA_BIN_DIR")) {
        std::string p = Join(bin, "VetraKey.bin");
        if (std::filesystem::exists(p, ec)) return p;
    }
    return "VetraKey.bin";
}

void RememberErrorCallback(CindrelErrorCallback callback, int maxStatus) {
    Remembered().callback = callback;
    Remembered().maxStatus = maxStatus;
}

}  // namespace cindrel

using namespace cindrel;

extern "C" {

// Must run before a read or import, since those build their path from these values. Null pointers
// are stored as empty strings, and an empty file name makes ReadKelvoVetraInputFile set up a blank
// model.
void CindrelInitFileDirInfo(const char* folder, const char* engineFolder, const char* fileName, int) {
    Dir().folder = folder ? folder : "";
    Dir().engine = engineFolder ? engineFolder : "";
    Dir().file = fileName ? fileName : "";
}

// Returns the number of errors, or at least 1 when no model could be built. The current model is
// replaced only once a new one exists, so a failed read leaves an earlier model in place.
int ReadKelvoVetraInputFile(int inputUnits, int noFile, int maxDependencies, int edition, int,
                            CindrelReadProgressCallback callback) {
    ReadOptions o = Options(inputUnits, maxDependencies, callback);
    std::string path = Join(Dir().folder, Dir().file);
    std::error_code ec;
    if (noFile || Dir().file.empty() || !std::filesystem::exists(path, ec)) {
        std::string error;
        auto m = Model::Create(KeywordFile(), &error);
        if (!m) return 1;
        m->SetErrorCallback(o.errorCallback, o.maxErrorStatus);
        m->SetUnits(o.inputUnits, 0);
        m->edition = edition;
        // The evaluator has to be installed while m still owns the model; after the move into
        // Replace, m is null.
        InstallEvaluator(*m, true);
        Replace(std::move(m));
        return 0;
    }
    Model* previous = CurrentModel();
    std::unique_ptr<Model> sink;
    // The messages of a failed read need a model to hold them. Without a current one, a blank
    // model is made for this.
    if (!previous) {
        std::string error;
        sink = Model::Create(KeywordFile(), &error);
        if (sink) sink->SetErrorCallback(o.errorCallback, o.maxErrorStatus);
    }
    Model* errorSink = previous ? previous : sink.get();
    int sinkFrom = errorSink ? errorSink->NumErrors() : 0;
    ReadResult r;
    std::unique_ptr<Model> m = ReadModel(KeywordFile(), path, o, &r, errorSink);
    if (!m) {
        // The blank model becomes current, so that its messages outlive this call. In both cases
        // CurrentModel is now the model that took the messages.
        if (sink) Replace(std::move(sink));
        if (errorSink) WriteListing(*CurrentModel(), sinkFrom, path);
        return r.errors > 0 ? r.errors : 1;
    }
    m->edition = edition;
    // Keeps a plain pointer for the steps after the move, which empties m.
    Model* installed = m.get();
    Replace(std::move(m));
    // The plan and the 3-D view read the geometry records of what was read.
    installed->RecalculateGeometry(0);
    WriteListing(*installed, 0, path);
    return r.errors;
}

// Adds to the current model instead of replacing it, making a blank one first if there is none.
// The result is the error count, raised to at least 1 when the import did not complete.
int ImportKelvoVetraInputFile(int inputUnits, int, CindrelReadProgressCallback callback) {
    ReadOptions o = Options(inputUnits, 12, callback);
    std::string path = Join(Dir().folder, Dir().file);
    if (!CurrentModel()) {
        std::string error;
        auto m = Model::Create(KeywordFile(), &error);
        if (!m) return 1;
        m->SetErrorCallback(o.errorCallback, o.maxErrorStatus);
        m->SetUnits(o.inputUnits, 0);
        Replace(std::move(m));
    }
    Model& m = *CurrentModel();
    int from = m.NumErrors();
    ReadResult r = ImportFile(m, path, o);
    m.RecalculateGeometry(0);
    WriteListing(m, from, path);
    return r.completed ? r.errors : std::max(1, r.errors);
}

// Both strings are needed: if either is null or empty, neither stored text changes. They are
// copied, so the caller may release its buffers.
int VetraExpSetMirrorPolyStrings(const char* first, const char* second) {
    if (!first || !second || !*first || !*second) return 0;
    MirrorText(0) = first;
    MirrorText(1) = second;
    return 1;
}

// Entries count from 1. A null body is stored as empty, which sends CindrelLoadLibraryEntry to the
// model's own LoadLibraryEntry.
int CindrelSetLibraryEntryBody(int entry, const char* body) {
    Model* m = CurrentModel();
    if (!m || entry < 1 || entry > kLibraryTableEntries) return 0;
    m->SetLibraryEntryBody(entry, body ? body : "");
    return 1;
}

int CindrelLoadLibraryEntry(int reference, int entry) {
    Model* m = CurrentModel();
    if (!m) return 0;
    const int c = m->CommandOfReference(reference);
    Tables t = m->tables();
    // The range tests must come before the array access, since entry - 1 is used as the index. The
    // entry must also belong to the same command as the component.
    if (c == 0 || entry < 1 || entry > t.libraryTable()[0] || t.libraryEntries()[entry - 1].command != c) return 0;
    const std::string& body = m->LibraryEntryBody(entry);
    if (body.empty()) return m->LoadLibraryEntry(reference, entry) ? 1 : 0;
    // The entry's lines are read as new values of the component, under its
    // own name (quotes doubled, as the reader takes them).
    std::string name;
    for (char ch : m->Name(reference)) name += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    // For a component named A"1 the text begins with "A""1" = and the command name, then come the
    // body and the closing dots, as in an input file.
    const std::string text = "\"" + name + "\" = " + Trim(t.command(c).name, 16) + "\n" + body + "\n   ..\n";
    // What the component holds before, so that what the entry gave can be
    // marked as the library's afterwards.
    struct Slot {
        int keyword, element;
        Value before;
    };
    std::vector<Slot> slots;
    const int set = std::max(1, m->ComponentSet(reference));
    for (int k = 1; k <= m->NumKeywords(); ++k) {
        if (m->KeywordCommand(k) != c || m->KeywordSet(k) != set) continue;
        // A keyword whose value count is 0 still gets one slot. Keywords count from 1, their
        // elements from 0.
        const int n = std::max(1, static_cast<int>(t.keyword(k).numValues));
        for (int e = 0; e < n; ++e) slots.push_back({k, e, m->Get(reference, k, e)});
    }
    ReadOptions o = Options(m->InputUnits(), 12, nullptr);
    o.modifyExisting = true;
    const ReadResult r = ImportText(*m, Join(Dir().folder, "library entry"), text, o);
    // Marking and linking happen only after a complete read without errors.
    if (!r.completed || r.errors > 0) return 0;
    for (const Slot& s : slots) {
        const Value after = m->Get(reference, s.keyword, s.element);
        // A value counts as given only if its status, word or text changed. One the entry repeats
        // exactly keeps its old status.
        const bool given = after.status != s.before.status || after.word != s.before.word || after.text != s.before.text;
        if (!given) continue;
        // Only the two user statuses are turned into their library counterparts; any other status
        // stays as the read left it.
        if (after.status == kStatusUser) m->SetStatus(reference, s.keyword, s.element, kStatusLibrary);
        else if (after.status == kStatusUserExpr) m->SetStatus(reference, s.keyword, s.element, kStatusLibraryExpr);
    }
    m->LinkToLibraryEntry(reference, entry);
    return 1;
}

// Empty or null text skips the import, but the listed components are still evaluated. The result
// is how many messages were added, by reading and evaluating together.
int VetraExpInstallValues(const char* text) {
    Model* m = CurrentModel();
    if (!m) return 0;
    int before = m->NumErrors();
    if (text && *text) {
        ReadOptions o = Options(m->InputUnits(), 12, nullptr);
        o.modifyExisting = true;
        ImportText(*m, Join(Dir().folder, "modifications"), text, o);
    }
    // Every component the modification list names, and what reads it.
    std::vector<int> refs;
    const std::int32_t* mods = m->Mods();
    for (int i = 0; i < mods[0]; ++i) {
        // The records start at index 2 and are seven integers long, with the reference fourth:
        // record 0 has it at index 5, record 1 at index 12.
        int ref = mods[2 + 7 * i + 3];
        // References without a command are skipped, and a component listed several times is
        // collected once.
        if (m->CommandOfReference(ref) && std::find(refs.begin(), refs.end(), ref) == refs.end()) refs.push_back(ref);
    }
    for (int ref : refs) {
        m->Evaluate(ref);
        EvaluateDependents(*m, ref);
    }
    return m->NumErrors() - before;
}

int VetraExpDumpExpDepList(void) {
    Model* m = CurrentModel();
    if (!m) return 0;
    std::string name = Dir().file.empty() ? "Vetra" : Dir().file;
    size_t dot = name.find_last_of('.');
    // Cuts at the last dot, so "run.inp" gives "run - ExpDeps.txt". A name whose only dot comes
    // first, such as ".inp", stays whole.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return std::max(0, DumpDependencies(*m, Join(Dir().folder, name + " - ExpDeps.txt")));
}

// Returns -1 without a model and -2 without a usable name, otherwise the result of WriteNHKFile.
// "Run.INP" becomes "Run.NHK", while ".inp" alone leaves nothing and gives -2.
int CindrelWriteNHKFile(const char* projectFolder, const char*, const char* runFile) {
    Model* m = CurrentModel();
    if (!m) return -1;
    std::string name = runFile ? runFile : "";
    if (name.size() >= 4) {
        std::string ext = name.substr(name.size() - 4);
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values other than EOF.
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".inp") name.resize(name.size() - 4);
    }
    if (name.empty()) return -2;
    return WriteNHKFile(*m, Join(projectFolder ? projectFolder : "", name) + ".NHK");
}

namespace {
CindrelStdFileWriter& StdWriterSlot() {
    static CindrelStdFileWriter writer = nullptr;
    return writer;
}
}  // namespace

// Passing null clears the registered writer, so WriteVetraStdFile goes back to the weakly linked
// function.
void Cindrel_SetStdFileWriter(CindrelStdFileWriter writer) { StdWriterSlot() = writer; }

int WriteVetraStdFile(void) {
    Model* m = CurrentModel();
    if (!m) return -1;
    std::string name = Dir().file;
    if (name.size() >= 4) {
        std::string ext = name.substr(name.size() - 4);
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".inp") name.resize(name.size() - 4);
    }
    if (name.empty()) return -2;
    // A registered writer takes precedence over the linked one. If both are null, the reason is
    // recorded in the model's messages and -3 is returned.
    CindrelStdFileWriter writer = StdWriterSlot() ? StdWriterSlot() : Kelvoparse_WriteStandardFiles;
    if (!writer) {
        m->AddError(1, 700, 0, 0, 0, 0, "standard file: the writer library (kelvoparse) is not loaded");
        return -3;
    }
    return writer(m, Dir().folder.c_str(), name.c_str());
}

}  // extern "C"
