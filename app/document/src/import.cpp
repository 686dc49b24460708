// Importing input files: the pre-processor and the import into the model.
#include "document/import.h"

#include "cindrel/cindrel.h"
#include "cindrel/reader.h"
#include "document/batch_progress.h"
#include "document/open_progress.h"
#include "document/zq2_doc.h"
#include "keyloom/keyloom.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/zq_text_file.h"
#include "shell/app_context.h"
#include "shell/main_frame.h"
#include "util/ini_settings.h"
#include "util/ui_strings.h"

#include <QWidget>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace shell {

namespace {

std::string UI(int group, int index) {
    const char* s = util::GetUIString(group, index);
    return s ? s : "";
}

// The format comes from the text table and may hold one integer conversion. The 32 extra
// characters leave room for the digits and sign of an int, and snprintf cuts off anything longer.
std::string FormatInt(const std::string& format, int n) {
    std::vector<char> buf(format.size() + 32);
    std::snprintf(buf.data(), buf.size(), format.c_str(), n);
    return buf.data();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

// Reads the statements of an input text the way the data model's reader
// sees them: blanks, "$" comments to the end of the line, "##" macro lines,
// names and texts between double quotes or asterisks (a doubled delimiter is
// one character of them), expressions in braces, and ".." ending a statement
// wherever it stands outside those.
class StatementScanner {
public:
    // Only a reference to the text is kept, so the string has to outlive the scanner and must not
    // change meanwhile.
    explicit StatementScanner(const std::string& text) : t_(text) {}

    size_t Position() const { return pos_; }
    bool AtEnd() const { return pos_ >= t_.size(); }
    // Returns a null character at the end, so comparisons with a quote or an equals sign simply
    // fail there.
    char Peek() const { return pos_ < t_.size() ? t_[pos_] : '\0'; }
    void Advance() { ++pos_; }

    void SkipBlanksAndComments() {
        while (pos_ < t_.size()) {
            const char c = t_[pos_];
            if (IsBlank(c)) {
                // A "$" starts a comment anywhere, but "##" counts only as the first thing on its
                // line. The loop stops at the newline and lets the next round skip it as a blank.
                ++pos_;
            } else if (c == '$' || (c == '#' && At(pos_ + 1) == '#' && LineStart(pos_))) {
                while (pos_ < t_.size() && t_[pos_] != '\n') ++pos_;
            } else {
                break;
            }
        }
    }

    // At a delimiter: the name or text it encloses (doubled delimiters read
    // as one); the position moves past the closing delimiter (or to the end
    // of the line when none closes it).
    std::string ReadDelimited() {
        size_t end = 0;
        std::string out = Delimited(pos_, end);
        pos_ = end;
        return out;
    }

    std::string ReadWord() {
        std::string w;
        // A word can't begin with a digit. In that case, as at any other character that isn't part
        // of a word, the result is empty and the position doesn't move. Since a dot isn't a word
        // character, "END.." yields "END".
        if (pos_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[pos_]))) return w;
        while (pos_ < t_.size() && IsWordChar(t_[pos_])) w += t_[pos_++];
        return w;
    }

    // The position just after the ".." that ends the statement begun before
    // from, or npos when the text ends first.
    size_t FindTerminator(size_t from) const {
        // Works on its own index and leaves the scanner's position alone. Comments, quoted texts
        // and expressions are jumped over as a whole, so dots inside them don't end the statement.
        // A single dot, as in 1.5, is just stepped over.
        size_t k = from;
        while (k < t_.size()) {
            const char c = t_[k];
            if (c == '$') {
                while (k < t_.size() && t_[k] != '\n') ++k;
            } else if (c == '#' && At(k + 1) == '#' && LineStart(k)) {
                while (k < t_.size() && t_[k] != '\n') ++k;
            } else if (c == '"' || c == '*') {
                size_t end = 0;
                // Only the end position is wanted here. The same routine that reads names is used,
                // so both agree on where a text closes.
                Delimited(k, end);
                k = end;
            } else if (c == '{') {
                k = SkipExpression(k);
            } else if (c == '.' && At(k + 1) == '.') {
                return k + 2;
            } else {
                ++k;
            }
        }
        return std::string::npos;
    }

    std::string Text(size_t from, size_t to) const { return t_.substr(from, to - from); }
    int LinesBetween(size_t from, size_t to) const {
        int n = 0;
        for (size_t k = from; k < to && k < t_.size(); ++k) n += t_[k] == '\n' ? 1 : 0;
        return n;
    }
    // Positions beyond the text, npos included, are brought back to its end.
    void MoveTo(size_t p) { pos_ = p < t_.size() ? p : t_.size(); }

private:
    char At(size_t k) const { return k < t_.size() ? t_[k] : '\0'; }
    // Spaces and tabs may stand before the position. Anything else between it and the preceding
    // newline means that it isn't at the start of a line.
    bool LineStart(size_t k) const {
        while (k > 0) {
            const char c = t_[k - 1];
            if (c == '\n') return true;
            if (c != ' ' && c != '\t') return false;
            --k;
        }
        return true;
    }
    // The reader's rule: a delimiter followed by a letter or digit belongs
    // to the text when a later delimiter on the line can close it.
    std::string Delimited(size_t open, size_t& end) const {
        const char q = t_[open];
        const size_t i = open + 1;
        size_t lineEnd = i;
        while (lineEnd < t_.size() && t_[lineEnd] != '\n') ++lineEnd;
        size_t first = std::string::npos, closer = std::string::npos;
        for (size_t k = i; k < lineEnd; ++k) {
            if (t_[k] != q) continue;
            // Remembers the earliest delimiter as a fallback, in case none further on qualifies as
            // the closing one.
            if (first == std::string::npos) first = k;
            // A doubled delimiter is skipped as one character of the text. The test k > i excludes
            // the very first place, so that "" is read as an empty text and not as an opening
            // followed by a doubled quote.
            if (k > i && k + 1 < lineEnd && t_[k + 1] == q) {
                ++k;
                continue;
            }
            const unsigned char next = k + 1 < lineEnd ? static_cast<unsigned char>(t_[k + 1]) : ' ';
            // In "A"B" the second quote is followed by B and so belongs to the text, while the
            // third is followed by the end and closes it: the result is A"B.
            if (!std::isalnum(next)) {
                closer = k;
                break;
            }
        }
        // When every delimiter is followed by a letter or digit, the first one closes after all:
        // from "A"B with no further quote the text is A.
        if (closer == std::string::npos) closer = first;
        std::string out;
        if (closer == std::string::npos) {
            // With no delimiter at all the rest of the line is taken, without the carriage return
            // that a file with CR LF line ends leaves there.
            out = t_.substr(i, lineEnd - i);
            while (!out.empty() && out.back() == '\r') out.pop_back();
            end = lineEnd;
            return out;
        }
        for (size_t k = i; k < closer; ++k) {
            out += t_[k];
            // Mirrors the search above: the second of two doubled delimiters is dropped, so "A""B"
            // also comes out as A"B.
            if (k > i && t_[k] == q && k + 1 < closer && t_[k + 1] == q) ++k;
        }
        end = closer + 1;
        return out;
    }
    // Past the closing brace; an expression left open ends before a line
    // that starts with "..", as the reader ends it.
    size_t SkipExpression(size_t open) const {
        size_t k = open + 1;
        int depth = 1;
        bool inString = false;
        while (k < t_.size()) {
            const char c = t_[k];
            // The newline itself is returned as the end, so the search that follows meets the ".."
            // on the next line and can end the statement. Without this, one unclosed brace would
            // swallow the statements after it.
            if (c == '\n' && depth > 0) {
                size_t j = k + 1;
                while (j < t_.size() && (t_[j] == ' ' || t_[j] == '\t')) ++j;
                if (At(j) == '.' && At(j + 1) == '.') return k;
            }
            // Braces inside double quotes don't count towards the depth. A string left open ends
            // with its line.
            if (inString) {
                if (c == '"' || c == '\n') inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '{') {
                ++depth;
            } else if (c == '}') {
                if (--depth == 0) return k + 1;
            }
            ++k;
        }
        return k;
    }

    const std::string& t_;
    size_t pos_ = 0;
};

std::string Quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';  // read back as one quote
    }
    return out + "\"";
}

// An empty folder stays empty, because adding a slash would turn a relative name into one at the
// root.
std::string WithSeparator(const std::string& folder) {
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder;
    return folder + "/";
}

}  // namespace

// An exact comparison in capitals. It is consulted only for words that aren't known commands, to
// separate statements that are passed over from real errors.
bool IsSkippedInputStatement(const std::string& word) {
    return word == "INPUT" || word == "LIST" || word == "COMPUTE" || word == "STOP";
}

bool IsAlwaysSkippedCommand(int c) { return c == 25 || c == 26 || c == 27 || c == 31 || c == 32; }

// For these commands, exceeding the maximum counts as skipped and not as an error. The difference
// matters because a single error keeps PreprocessAndImportInputFile from importing anything.
bool IsQuietMaximumCommand(int c) {
    static const int kQuiet[] = {4, 17, 18, 21, 22, 23, 24, 39, 42, 46, 59, 79, 81, 87, 88, 93};
    for (int q : kQuiet)
        if (q == c) return true;
    return false;
}

// Gives no suffix for 0, then a to z for 1 to 26. After that a z is put in front for each full
// round: 27 is "za", 52 is "zz" and 53 is "zza", so no two numbers share a suffix.
std::string ImportNameSuffix(int n) {
    if (n <= 0) return std::string();
    const int pass = (n - 1) / 26;
    return std::string(static_cast<size_t>(pass), 'z') + static_cast<char>('a' + (n - 1) % 26);
}

std::string ChooseImportFileBase(const std::string& folderIn, const std::string& dateBase) {
    const std::string folder = WithSeparator(SlashPath(folderIn));
    // The plain name and a hundred rounds of 26 letters, 2601 names in all. The limit keeps the
    // search finite, and callers have to expect an empty result.
    constexpr int kMaxNames = 1 + 26 * 100;
    for (int n = 0; n < kMaxNames; ++n) {
        const std::string base = dateBase + ImportNameSuffix(n);
        // Both files have to be free, since one base name is used for the pre-processed input and
        // for its log.
        if (!util::FileExists(folder + base + ".imp") && !util::FileExists(folder + base + ".log")) return base;
    }
    return std::string();
}

std::string ImportDateBase() {
    const platform::LocalTime t = platform::LocalNow();
    char buf[40];
    std::snprintf(buf, sizeof buf, "ImportFile %02d-%02d-%02d", t.year % 100, t.month, t.day);
    return buf;
}

// Copies the statements the model can still take into a new file and counts what happened to the
// others. The result is false only when one of the two files can't be opened. Statement errors and
// an abort are reported through the counts, so callers have to look at those too.
bool PreprocessInputFile(const std::string& inputPath, const std::string& impPath, PreprocessCounts& counts) {
    counts = PreprocessCounts();
    std::string text;
    {
        // Read in binary so that the text is kept byte for byte. The scanner treats carriage
        // returns as blanks.
        std::ifstream in(inputPath, std::ios::binary);
        if (!in) {
            platform::MessageBox("The input file cannot be opened:\n   " + inputPath, "Import Pre-Processing File Error",
                                 platform::MB_OK | platform::MB_ICONSTOP);
            return false;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    std::ofstream out(impPath, std::ios::binary | std::ios::trunc);
    if (!out) {
        platform::MessageBox("The pre-processed file cannot be written:\n   " + impPath,
                             "Import Pre-Processing File Error", platform::MB_OK | platform::MB_ICONSTOP);
        return false;
    }
    LogBatchProgress("Initializing Import Pre-Processing...");
    int lineCount = 0;
    for (char c : text) lineCount += c == '\n' ? 1 : 0;
    // A last line without a newline counts as well, so the progress range covers it.
    if (!text.empty() && text.back() != '\n') ++lineCount;
    if (g_pActiveBatchProgressWnd) g_pActiveBatchProgressWnd->SetRange(0, lineCount, 1);

    const int commands = KLOOMGetNumCommands();
    // Command numbers start at 1, so slot 0 is unused and the vector has one more element.
    std::vector<int> remaining(static_cast<size_t>(commands) + 1, 0);
    for (int c = 1; c <= commands; ++c) {
        const int maximum = VetraExpGetCommandMaxOccurences(c);
        // What the model already holds is taken off the limit: with a maximum of 10 and 7 present,
        // three more can be written. A maximum of zero or less leaves no room.
        remaining[static_cast<size_t>(c)] = maximum > 0 ? maximum - VetraExpGetCommandNumOccurences(c) : 0;
        if (remaining[static_cast<size_t>(c)] < 0) remaining[static_cast<size_t>(c)] = 0;
    }

    StatementScanner s(text);
    size_t advancedTo = 0;
    // Every statement moves the scanner on, so the text's length bounds the loop.
    for (size_t guard = 0; guard <= text.size(); ++guard) {
        s.SkipBlanksAndComments();
        if (s.AtEnd()) break;
        const size_t start = s.Position();
        std::string name;
        bool named = false;
        // A quoted name may be followed by "=" and then the command. The equals sign is not
        // insisted on.
        if (s.Peek() == '"') {
            name = s.ReadDelimited();
            named = true;
            s.SkipBlanksAndComments();
            if (s.Peek() == '=') s.Advance();
            s.SkipBlanksAndComments();
        }
        std::string word = s.ReadWord();
        if (!named && !word.empty()) {
            // A bare name: NAME = COMMAND.
            const size_t after = s.Position();
            // Looks ahead for "=" to tell a name from a command. If there is none, the position
            // goes back to just behind the word, so that everything after the command counts as
            // its body.
            s.SkipBlanksAndComments();
            if (s.Peek() == '=') {
                s.Advance();
                s.SkipBlanksAndComments();
                name = word;
                named = true;
                word = s.ReadWord();
            } else {
                s.MoveTo(after);
            }
        }
        const size_t bodyStart = s.Position();
        const size_t terminator = s.FindTerminator(bodyStart);
        // An empty word gets command 0, which falls outside the valid range and is reported as
        // unrecognised.
        const int c = word.empty() ? 0 : KLOOMGetVetraCommandIndex(word.c_str(), 0);
        const bool known = c >= 1 && c <= commands;
        const std::string withName = named ? word + " '" + name + "'" : word;
        std::string line;
        bool write = false;
        // The order of these tests decides how a statement is counted: unknown words first, then
        // commands that are always left out, then the room left. Name, duplicate and terminator
        // are looked at only while there is room.
        if (!known) {
            if (IsSkippedInputStatement(word)) {
                ++counts.skipped;
                line = "   skipping " + word;
            } else {
                ++counts.errors;
                line = "ERROR - unrecognized command " + word;
            }
        } else if (IsAlwaysSkippedCommand(c)) {
            ++counts.skipped;
            line = "   skipping " + withName;
        } else if (remaining[static_cast<size_t>(c)] > 0) {
            // A name is demanded only where a command can occur more than once and has a symbol
            // type. Other commands may stand without one.
            if (!named && VetraExpGetCommandMaxOccurences(c) > 1 && VetraExpGetSymbolTypeOfCommand(c) > 0) {
                ++counts.errors;
                line = "ERROR - command " + word + " requires a component name";
            } else if (named && VetraExpIsDuplicateUName(name.c_str(), -1) > 0) {
                ++counts.duplicates;
                line = "   skipping duplicate " + withName;
            } else if (terminator == std::string::npos) {
                // Half a component is not imported.
                ++counts.errors;
                line = "ERROR - the file ends before the '..' of " + withName;
            } else {
                ++counts.written;
                // Only written statements use up room. A duplicate or faulty one leaves it for
                // those that follow.
                --remaining[static_cast<size_t>(c)];
                line = "      writing " + withName;
                write = true;
            }
        } else if (IsQuietMaximumCommand(c)) {
            ++counts.skipped;
            line = "   skipping " + withName + " (maximum occurrences exceeded)";
        } else {
            ++counts.errors;
            line = "ERROR - maximum number of " + word + "s exceeded" + (named ? " ('" + name + "')" : std::string());
        }
        // An abort counts only while a progress window is active. The statement at hand is still
        // written below, so the output doesn't end in the middle of one.
        bool abort = LogBatchProgress(line) != 0 && g_pActiveBatchProgressWnd;
        if (write) {
            out << (named ? Quoted(name) + " = " + word : word) << "\n";
            // The body is copied unchanged from behind the command word up to and including the
            // "..", with its comments. Only the name and command in front of it are rebuilt.
            out << s.Text(bodyStart, terminator) << "\n\n\n";
        }
        // Without a terminator the rest of the text belongs to this statement, so the scan ends
        // here.
        s.MoveTo(terminator == std::string::npos ? text.size() : terminator);
        if (s.Position() == start) s.Advance();
        if (!abort) abort = LogBatchProgress(std::string()) != 0 && g_pActiveBatchProgressWnd;
        // Counts the newlines passed since the last step, including those in blanks and comments
        // before the statement, so the bar follows the position in the text.
        const int lines = s.LinesBetween(advancedTo, s.Position());
        advancedTo = s.Position();
        if (g_pActiveBatchProgressWnd) g_pActiveBatchProgressWnd->Advance(lines);
        if (abort) {
            counts.aborted = true;
            break;
        }
    }
    // Closing flushes the buffer, so a full disk may show only now. The test therefore comes after
    // it.
    out.close();
    if (!out) {
        platform::MessageBox("The pre-processed file could not be written completely:\n   " + impPath,
                             "Import Pre-Processing File Error", platform::MB_OK | platform::MB_ICONSTOP);
        // The function still returns true, and this added error is what keeps the incomplete file
        // from being imported.
        ++counts.errors;
    }
    return true;
}

std::string PreprocessSummary(const PreprocessCounts& counts) {
    std::string summary;
    LogBatchProgress(std::string(60, '-'));
    if (counts.aborted) {
        LogBatchProgress(UI(10, 160));
        summary = UI(10, 160) + "\n\n";
    }
    LogBatchProgress(UI(10, 161));
    summary += UI(10, 161) + "\n";
    // Sends each line to the log and to the returned text, so the window and the message box show
    // the same figures.
    auto add = [&summary](int index, int n) {
        const std::string line = FormatInt(UI(10, index), n);
        LogBatchProgress(line);
        summary += line + "\n";
    };
    // The number written is reported even when it is zero, the others only when something was
    // counted.
    add(162, counts.written);
    if (counts.duplicates > 0) add(163, counts.duplicates);
    if (counts.skipped > 0) add(164, counts.skipped);
    if (counts.errors > 0) add(165, counts.errors);
    return summary;
}

bool PreprocessAndImportInputFile(const std::string& inputPath, const std::string& projectFolderIn, QWidget* parent,
                                  CZq2Doc* doc, std::string* impPathOut) {
    const std::string folder = WithSeparator(SlashPath(projectFolderIn));
    const std::string base = ChooseImportFileBase(folder, ImportDateBase());
    if (base.empty()) {
        platform::MessageBox("No free name for the pre-processed import file was found in\n   " + folder,
                             "Import Pre-Processing File Error", platform::MB_OK | platform::MB_ICONSTOP);
        return false;
    }
    const std::string impPath = folder + base + ".imp";
    const std::string logPath = folder + base + ".log";
    // Set before any work is done, so the caller knows the name even when the run fails later.
    if (impPathOut) *impPathOut = impPath;
    auto* window = new CBatchProgressWnd(parent, "Import Pre-Processing Status", true, "Current Status:", logPath,
                                         "Aborting Import Pre-Processing...");
    // The logging and the pre-processor reach the window through this global. The former value is
    // kept so that it can be put back at the end.
    CBatchProgressWnd* previous = g_pActiveBatchProgressWnd;
    g_pActiveBatchProgressWnd = window;
    PreprocessCounts counts;
    const bool opened = PreprocessInputFile(inputPath, impPath, counts);
    const std::string summary = PreprocessSummary(counts);
    bool result = false;
    // One error is enough to stop, as is an abort or a run that wrote nothing. The summary is then
    // shown and the result stays false, which means the program goes on.
    if (!opened || counts.aborted || counts.errors > 0 || counts.written < 1) {
        platform::MessageBox(summary, g_strEditionTitle, platform::MB_OK);
    } else {
        LogBatchProgress(std::string(60, '-'));
        LogBatchProgress("Importing pre-processed building description...");
        // The abort request is looked at only in the pre-processing loop, so the button is
        // disabled before the import begins.
        window->EnableAbort(false);
        result = ImportInputFile(impPath, folder, parent, doc);
    }
    // Restored before the window is deleted, so the global never points to a destroyed object.
    g_pActiveBatchProgressWnd = previous;
    window->hide();
    if (parent) parent->repaint();
    delete window;
    return result;
}

// Returns true when the program should end because of reading errors, and false both after a
// completed import and when there is no document.
bool ImportInputFile(const std::string& inputPath, const std::string& projectFolderIn, QWidget*, CZq2Doc* doc) {
    if (!doc) return false;
    std::string folder, engine, name;
    doc->SplitProjectPath(folder, engine, name, inputPath.c_str(), false);
    // The import call below gets no path, so the folder, engine and file name have to be set here
    // first.
    CindrelInitFileDirInfo(folder.c_str(), engine.c_str(), name.c_str(), 0);
    const std::string projectFolder = WithSeparator(SlashPath(projectFolderIn));
    int errors = 0;
    if (util::ReadINIInt("preferences", "ShowVetraReadProgress", 1) != 0) {
        // Takes off a four-character ending such as ".inp", so "Bldg.inp" logs to "Bldg Vetra
        // Import.log". Shorter names are used whole.
        const std::string stem = name.size() >= 4 ? name.substr(0, name.size() - 4) : name;
        const std::string logPath = projectFolder + stem + " Vetra Import.log";
        const int lines = CountTextLines(inputPath);
        COpenProgressWnd window(nullptr, true, logPath);
        window.SetRange(0, lines > 0 ? lines : 0, 1);
        COpenProgressWnd* previous = g_pActiveOpenProgressWnd;
        // The window lives on the stack of this block, so the former pointer has to be put back
        // before the block ends.
        g_pActiveOpenProgressWnd = &window;
        errors = ImportKelvoVetraInputFile(g_nVetraInputUnitsType, 1, ReadProgressCallback);
        // Stays open for reading only when details are shown and there was at least one error or
        // warning.
        if (window.m_bShowDetails && window.m_errors + window.m_warnings > 0) window.Pause(-1);
        window.Hide();
        g_pActiveOpenProgressWnd = previous;
    } else {
        errors = ImportKelvoVetraInputFile(g_nVetraInputUnitsType, 1, nullptr);
    }
    if (errors < 1) {
        if (CMainFrame* frame = GetMainFrame()) {
            if (platform::MessageBox(UI(10, 262) + UI(10, 263) + UI(10, 264), g_strEditionTitle,
                                     platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES)
                frame->ReevaluateAllDependencies(false);
        }
    } else {
        // Action 4 ends the program at once. With 2, the default, or 3 the error dialog is shown
        // and a false answer from it ends the program. Any other value carries on with what was
        // read.
        const int action = static_cast<int>(util::ReadINIInt("preferences", "VetraErrorAction", 2));
        if (action == 4) return true;
        if (action == 2 || action == 3) {
            const std::string full = SlashPath(inputPath);
            // The last three characters are replaced and the dot is kept, so "C:/p/Bldg.inp"
            // points to "C:/p/Bldg.Vetra".
            const std::string listing = full.substr(0, full.size() >= 3 ? full.size() - 3 : 0) + "Vetra";
            if (!doc->m_services.inputErrorDialog(errors, action == 2, listing, false)) return true;
        }
    }
    // Reached after a clean read and also after errors when the import is to continue. The
    // document is brought into line with the changed model in either case.
    SetMainFrameStatusText(UI(12, 17).c_str());
    doc->InitActiveRefs(true);
    // The imported components exist only in memory so far, so the document has to count as
    // modified.
    doc->SetModifiedFlag(true);
    VetraRecalcGeometry();
    // Both views are marked as not loaded, since what they held was built before the geometry was
    // recalculated.
    doc->m_3DLoaded = false;
    doc->m_2DLoaded = false;
    SetMainFrameStatusText("");
    return false;
}

}  // namespace shell
