// The input-file writer: header, command order, components and their children,
// SET-DEFAULT blocks, the PARAMETER block and the refrigeration block.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "extora/settings.h"
#include "extora/writer.h"
#include "internal.h"
#include "keyloom/keyloom.h"
#include "model_read.h"
#include "platform/paths.h"
#include "vaultry/vaultry.h"
#include "writer_core.h"

namespace extora {
namespace {

// Writes the current model as a text input file, following the command order in the settings.
// Write opens a temporary file, and Prepare must scan the model before any command goes out,
// because later decisions rest on its sets of references and parents. Each order entry appends to
// one text buffer, which Flush sends to disk. WriteCommand selects components, ComponentWriter
// decides how much of each to write, and child commands are handled by recursion. Sets kept for
// the whole run stop a component or a defaults block from appearing twice, and Leftovers deals
// with what the order did not reach.
LibraryNameTest g_nameTest;

// Takes the word by value so that its address can be passed on. Without a model nothing counts as
// reserved.
bool IsReserved(std::int32_t w) { return Model() != nullptr && Model()->IsReservedValue(&w) != 0; }

std::string Upper(std::string s) {
    // The cast matters: toupper is undefined for a negative char, which letters beyond ASCII can
    // be.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
std::string Trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// A command known to the dictionary by name (0 none).
int KnownCommand(const std::string& name) {
    if (name.empty()) return 0;
    VetraInfo info{};
    info.commandName = name.c_str();
    info.keywordName = nullptr;
    // With keywordName null the query is for the command alone.
    if (GetVetraInfo(&info, 1) == 0) return 0;
    const int c = info.commandIndex;
    // Indices from KLOOM_KEY_ACTION upward are not accepted as commands, so callers have to test
    // only for 0.
    return c > 0 && c < KLOOM_KEY_ACTION ? c : 0;
}

// The command with its alternate form resolved: the alternate form's own
// index is kept for names and headers.
struct CommandForm {
    // main addresses the model's tables; alternate is 0 unless the command was given in its other
    // form. If command 7 has main command 5, the pair is 5 and 7; for command 5 itself it is 5 and
    // 0.
    int main = 0, alternate = 0;
};

// One object serves one file, since its sets record what has already been written. It keeps a
// reference to the tables, which must outlive it.
class FileWriter {
public:
    FileWriter(const ModelTables& t, int selector, bool writeAll) : t_(t), selector_(selector), writeAll_(writeAll) {}

    bool Write(const std::string& path);

    // The text so far (tests and the library writer read it).
    std::string text;

private:
    void Flush();
    CommandForm Form(int command) const {
        CommandForm f;
        const int main = rd::MainCommand(t_, command);
        f.main = main;
        f.alternate = main != command ? command : 0;
        return f;
    }
    void Prepare();
    void WriteCommand(int command, int parentFilter);
    void WriteComponentAndChildren(const CommandForm& f, int ref);
    bool ComponentWriter(const CommandForm& f, int ref);
    void UnnamedCommand(const CommandForm& f);
    void Defaults(int command);
    void ParameterBlock();
    void RefrigerationBlock();
    void Leftovers();
    std::vector<std::string> ParentChildOf(int command);
    // The known commands of the command's [Parent-Child] entry (read once).
    const std::vector<int>& ParentChildCommands(int command);
    bool IsChildCommand(int command) const;
    int SubtypeValue(int ref, bool& ok) const;

    const ModelTables& t_;
    int selector_;
    bool writeAll_;
    std::FILE* file_ = nullptr;
    // Once set it stays set: the command loop stops, and Write drops the temporary file instead of
    // renaming it.
    bool failed_ = false;
    std::set<int> defaultsWritten_;
    std::set<int> considered_;             // references the component writer has decided on
    std::set<int> referenced_;             // symbols some keyword value names
    std::set<int> parents_;                // references that have children
    std::set<std::string> children_;       // [Children] names, upper case
    std::map<int, std::vector<std::string>> parentChild_;
    std::map<int, std::vector<int>> parentChildCommands_;
    std::map<std::pair<int, int>, std::vector<int>> childrenOf_;  // (command, parent) -> references in order
    int loopCommand_ = 0;                  // CIRCULATION-LOOP
    // Stays -1 when the dictionary lacks the command or the symbol, and the loops are then written
    // in a single pass.
    int primaryValue_ = -1;                // the PRIMARY value of CIRCULATION-LOOP SUBTYPE
};

// Without an open file the text is left in place. Otherwise every line feed gains a carriage
// return here, so the code that builds text must use bare line feeds.
void FileWriter::Flush() {
    if (file_ == nullptr || text.empty()) return;
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    // Flushing after each block brings a full disk to light early, as a short count or a failed
    // flush.
    if (std::fwrite(out.data(), 1, out.size(), file_) != out.size() || std::fflush(file_) != 0) failed_ = true;
    text.clear();
}

void FileWriter::Prepare() {
    // Which symbols are named by any keyword value, and which components have
    // children: read once for the whole file.
    for (int c = 1; c <= t_.numCommands; ++c) {
        const CommandRecord& cr = t_.commands[c - 1];
        if (cr.occurrences < 0 || cr.numComponents <= 0) continue;
        for (int ref : rd::Components(t_, c)) {
            const int parent = rd::Parent(t_, ref);
            if (parent > 0) {
                parents_.insert(parent);
                // Filled in component order, which later becomes the order of the children in the
                // file.
                childrenOf_[{c, parent}].push_back(ref);
            }
            for (int k : rd::ComponentKeywords(t_, c, ref)) {
                const KeywordRecord& kr = *KeywordAt(t_, k);
                if (!IsSymbolicType(kr.type) && kr.type != 20) continue;
                if (kr.type > 10) {
                    // The position p counts from 1. For p = 100, data[99] and data[100] hold two
                    // counts and the elements start at data[101]. The loop stops at the smaller
                    // count, and DataAt guards against running off the table.
                    const long long p = rd::ListIndex(t_, c, ref, k);
                    if (p < 0) continue;
                    for (int e = 0; e < t_.data[p - 1] && e < t_.data[p]; ++e)
                        if (const std::int32_t* w = DataAt(t_, p + 1 + e)) referenced_.insert(*w);
                } else {
                    // A numValues of 0 still means one value, hence the minimum of 1.
                    for (int e = 0; e < std::max(1, kr.numValues); ++e) {
                        const rd::Element v = rd::Read(t_, c, ref, k, e);
                        // Any status but 0 counts as naming the symbol, whether the value was
                        // typed by the user or came from elsewhere.
                        if (v.ok && v.status != 0) referenced_.insert(v.word);
                    }
                }
            }
        }
    }
    const int n = IniInt("Children", "MaxChild", 0);
    // The cap of 10000 bounds the loop whatever MaxChild says. Empty entries are skipped, so the
    // numbering may have gaps.
    for (int i = 1; i <= n && i <= 10000; ++i) {
        const std::string name = Trim(IniString("Children", "Child" + std::to_string(i), false, ""));
        if (!name.empty()) children_.insert(Upper(name));
    }
    const int loop = KnownCommand("CIRCULATION-LOOP");
    loopCommand_ = loop;
    if (loop > 0) {
        VetraInfo info{};
        info.commandName = "CIRCULATION-LOOP";
        info.keywordName = "SUBTYPE";
        // The symbol's number is looked up by name within the SUBTYPE keyword's symbol type, and
        // WriteCommand compares it with each loop's own value.
        int value = 0;
        if (GetVetraInfo(&info, 1) != 0 && KLOOMGetVetraSymbolValue(&value, "PRIMARY", info.symbolType) != 0)
            primaryValue_ = value;
    }
}

bool FileWriter::IsChildCommand(int command) const { return children_.count(Upper(rd::CommandName(t_, command))) != 0; }

// Splits the entry at commas, trims the names and drops empty ones, so "A, ,B" gives A and B. NONE
// in any case, or no entry, gives an empty list. The result is cached per command, so the settings
// are read once.
std::vector<std::string> FileWriter::ParentChildOf(int command) {
    auto it = parentChild_.find(command);
    if (it != parentChild_.end()) return it->second;
    std::vector<std::string> names;
    const std::string entry = Trim(IniString("Parent-Child", rd::CommandName(t_, command), false, ""));
    if (!entry.empty() && Upper(entry) != "NONE") {
        std::size_t start = 0;
        // The comparison includes the end so that a trailing comma yields one last empty piece,
        // which is dropped, and the loop leaves through the break.
        while (start <= entry.size()) {
            const std::size_t comma = entry.find(',', start);
            const std::string name = Trim(entry.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (!name.empty()) names.push_back(name);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    parentChild_[command] = names;
    return names;
}

const std::vector<int>& FileWriter::ParentChildCommands(int command) {
    auto it = parentChildCommands_.find(command);
    if (it != parentChildCommands_.end()) return it->second;
    std::vector<int> commands;
    for (const std::string& name : ParentChildOf(command))
        if (const int c = KnownCommand(name)) commands.push_back(c);
    // Callers hold the returned reference while recursion adds other commands. That works because
    // std::map never moves its elements on insertion; a vector or a hash table with inline storage
    // would break it.
    return parentChildCommands_[command] = commands;
}

// ok tells a real value of 0 from a failed read. The SUBTYPE keyword code depends on the keyword
// set of this component, so it is worked out for each reference.
int FileWriter::SubtypeValue(int ref, bool& ok) const {
    ok = false;
    const int loop = loopCommand_;
    const int set = rd::ComponentSet(t_, loop, ref);
    const int k = rd::KeywordCode("SUBTYPE", loop, set);
    if (k == 0) return 0;
    std::int32_t w = 0;
    int value = 0;
    if (rd::ReadThroughModel(loop, ref, k, 0, w) <= 0 || IsReserved(w) || !rd::SymbolValueOf(t_, w, value)) return 0;
    ok = true;
    return value;
}

// A parentFilter of 0 is the call from the command order; any other value is the reference of the
// parent whose children are wanted.
void FileWriter::WriteCommand(int command, int parentFilter) {
    const CommandForm f = Form(command);
    if (f.main == 0) return;
    const CommandRecord& c = t_.commands[f.main - 1];
    Defaults(f.main);
    // Components of a command without a symbol type have no names, so they are written only from
    // the command order and never under a parent.
    if (c.symbolType < 1) {
        if (parentFilter == 0) UnnamedCommand(f);
        return;
    }
    const bool child = IsChildCommand(f.alternate != 0 ? f.alternate : f.main);
    // Under a parent only its own children need looking at.
    static const std::vector<int> kNone;
    const std::vector<int> all = parentFilter == 0 ? rd::Components(t_, f.main) : std::vector<int>();
    // find is used because the index operator would add an empty list for every parent without
    // children of this command.
    auto it = parentFilter != 0 ? childrenOf_.find({f.main, parentFilter}) : childrenOf_.end();
    // refs binds to one of three lists. The empty one is static so that the reference stays valid
    // for the whole function.
    const std::vector<int>& refs = parentFilter == 0 ? all : (it != childrenOf_.end() ? it->second : kNone);
    // From the command order, components without a parent pass. One with a parent passes only if
    // its command is missing from the Children names; a listed child waits until its parent is
    // written.
    auto passes = [&](int ref) {
        const int parent = rd::Parent(t_, ref);
        if (parent == parentFilter) return true;
        return parentFilter == 0 && parent != 0 && !child;
    };
    // PRIMARY circulation loops go out ahead of all others, with the order inside each group kept.
    const bool twoPasses = f.main == loopCommand_ && primaryValue_ >= 0;
    if (twoPasses) {
        std::vector<int> later;
        for (int ref : refs) {
            if (!passes(ref)) continue;
            bool ok = false;
            const int v = SubtypeValue(ref, ok);
            // A loop whose SUBTYPE cannot be read goes with the second pass.
            if (ok && v == primaryValue_) WriteComponentAndChildren(f, ref);
            else later.push_back(ref);
        }
        for (int ref : later) WriteComponentAndChildren(f, ref);
    } else {
        for (int ref : refs)
            if (passes(ref)) WriteComponentAndChildren(f, ref);
    }
}

void FileWriter::WriteComponentAndChildren(const CommandForm& f, int ref) {
    if (considered_.count(ref) != 0) return;  // never twice in one file
    // The result is not needed. Children are visited in either case, and parents_ makes a
    // component with children be written in full, so a child does not appear without its parent.
    ComponentWriter(f, ref);
    for (int child : ParentChildCommands(f.alternate != 0 ? f.alternate : f.main)) WriteCommand(child, ref);
}

// Decides between three outcomes: the full component, just a header line, or nothing when a
// library already supplies it. It returns true if something was appended. The reference is marked
// at once, so even a skipped component is not looked at again.
bool FileWriter::ComponentWriter(const CommandForm& f, int ref) {
    considered_.insert(ref);
    const int command = f.main;
    const ReferenceRecord* rr = ReferenceAt(t_, ref);
    if (rr == nullptr) return false;
    const std::string name = rd::SymbolName(t_, rr->symbol);
    bool anyUser = false, anyLibrary = false, any11to15 = false, any13or14 = false;
    // Only element 0 of each keyword is read, and its status is sorted into groups: 5 and 6 user
    // data, 3 and 4 library data, 11 to 15 a separate group of which 13 and 14 count on their own.
    for (int k : rd::FirstSetKeywords(t_, command)) {
        const rd::Element e = rd::Read(t_, command, ref, k, 0);
        if (!e.ok) continue;
        anyUser = anyUser || e.status == 5 || e.status == 6;
        anyLibrary = anyLibrary || e.status == 3 || e.status == 4;
        any11to15 = any11to15 || (e.status >= 11 && e.status <= 15);
        any13or14 = any13or14 || e.status == 13 || e.status == 14;
    }
    const int nameCommand = f.alternate != 0 ? f.alternate : command;
    const bool inStandard = wr::NameInLibrary(name, command, 0);
    const bool inSelected = selector_ != 0 && wr::NameInLibrary(name, command, selector_);
    // Library data under a name that neither the standard nor the selected library holds could not
    // be found again by name, so the component has to be written out.
    bool foreign = anyLibrary && !inStandard && !(selector_ != 0 && inSelected);
    // The user-library link of the component.
    const SymbolRecord* sym = SymbolAt(t_, rr->symbol);
    std::string linkName;
    const bool linked = sym != nullptr && sym->link > 0 && t_.links != nullptr && t_.linkCounters != nullptr &&
                        sym->link <= t_.linkCounters[0];
    if (linked) {
        // Links count from 1 and entries are 40 bytes long, the first 32 being the name; link 3
        // starts at byte 80.
        const char* entry = reinterpret_cast<const char*>(t_.links) + static_cast<std::size_t>(sym->link - 1) * 40;
        linkName = Trimmed(entry, 32);
        // A component linked to an entry of a different name cannot be recovered from its own name
        // either, unless user data already forces it out.
        if (!foreign && !anyUser && linkName != name) foreign = true;
    }
    // Held back means values of status 13 or 14 and neither user nor library data. Asking for
    // everything lifts this.
    const bool heldBack = any13or14 && !anyUser && !anyLibrary && !writeAll_;
    const bool nameTest = (anyLibrary && !foreign) || inStandard || inSelected;
    // Commands in this set are written in full when no keyword value names the component, even if
    // a library has it.
    static const std::set<int> kAlways = {4,  5,  17, 18, 22, 24, 30, 38, 39, 41, 42, 46, 48, 59, 65, 66,
                                          67, 68, 69, 70, 71, 73, 74, 79, 81, 82, 86, 87, 88, 89, 93};
    // One reason is enough. For example, a component with library values only, found in the
    // standard library, without children and of a command outside the set above, meets none of
    // them and is left out.
    const bool full = anyUser || foreign || (!nameTest && !heldBack) ||
                      (kAlways.count(command) != 0 && referenced_.count(rr->symbol) == 0) || parents_.count(ref) != 0 ||
                      (writeAll_ && any11to15);
    const std::string header = QuoteName(name) + " = " + wr::HeaderCommandWord(t_, command, f.alternate) + "\n";
    if (!full) {
        // What reaches this case is a name found in the selected library but not in the standard
        // one, with no library values in the model. The header alone then names it.
        if (!anyLibrary && !name.empty() && !inStandard && !heldBack) {
            text += header + "   ..\n";
            return true;
        }
        return false;
    }
    text += header;
    if (linked) text += "   LIBRARY-ENTRY " + QuoteName(linkName) + "\n";
    // LIKE is written only if the source belongs to the same command.
    if (rr->like > 0 && rd::CommandOfReference(t_, rr->like) == command)
        text += "   LIKE = " + QuoteName(rd::ComponentName(t_, rr->like)) + "\n";
    StatusChoice choice;
    choice.user = true;
    // For a linked component the LIBRARY-ENTRY line stands for the library values, so they are not
    // repeated as keywords.
    choice.library = !linked;
    choice.kinds11to15 = writeAll_;
    wr::ComponentLines(text, t_, command, ref, choice, "WriteKeywordData()");
    text += "   ..\n";
    (void)nameCommand;
    return true;
}

// Each component gets the bare command field as its header, since there is no name to put before
// it.
void FileWriter::UnnamedCommand(const CommandForm& f) {
    StatusChoice choice;
    choice.user = true;
    choice.kinds11to15 = writeAll_;
    for (int ref : rd::Components(t_, f.main)) {
        if (considered_.count(ref) != 0) continue;
        considered_.insert(ref);
        text += rd::CommandField(t_, f.alternate != 0 ? f.alternate : f.main) + "\n";
        wr::ComponentLines(text, t_, f.main, ref, choice, "WriteVetraCommand()");
        text += "   ..\n";
    }
}

// Writes one SET-DEFAULT block per keyword set that holds a default of status 7 (a value) or 8 (an
// expression). The command is marked before the work starts, so Parent-Child entries that lead
// back to it end the recursion.
void FileWriter::Defaults(int command) {
    if (defaultsWritten_.count(command) != 0) return;
    defaultsWritten_.insert(command);
    const CommandRecord* c = CommandAt(t_, command);
    if (c == nullptr) return;
    if (command > 1) {
        const CommandRecord& before = t_.commands[command - 2];
        // This return also skips the child commands visited at the end.
        if (c->defaultStart < before.defaultStart && before.numComponents > 0) return;
    }
    const int sets = std::max(1, GetVetraNumKeywordSets(command));
    const int typeKeyword = rd::TypeKeyword(command);
    bool any = false;
    for (int set = 1; set <= sets; ++set) {
        std::string block;
        // Keyword codes run set after set: with firstKeyword 200 and 30 keywords per set, set 3
        // starts at 260.
        const int firstCode = c->firstKeyword + (set - 1) * c->keywordsPerSet;
        int previousOffset = -1;
        for (int i = 0; i < c->keywordsPerSet; ++i) {
            const int k = firstCode + i;
            const KeywordRecord* kr = KeywordAt(t_, k);
            if (kr == nullptr) break;
            // A keyword whose offset does not rise above the one before it uses the same storage
            // and would repeat that default under a second name.
            const bool shares = i > 0 && kr->dataOffset <= previousOffset;
            previousOffset = kr->dataOffset;
            if (kr->type > 10 || shares || kr->name[0] == '*') continue;
            if (typeKeyword != 0 && i == 0) continue;  // the block's TYPE line says it
            // A text counts as one value, however many words it fills.
            const int n = kr->type == 4 ? 1 : std::max(1, kr->numValues);
            std::vector<std::pair<int, std::int32_t>> values;
            int last = -1;
            for (int e = 0; e < n; ++e) {
                // Each set takes four stretches of valueDistance words; values lie in the fourth
                // and statuses in the third. With defaultStart 1000, distance 50, offset 5 and set
                // 2, element 0 is at 1000 + 7 x 50 + 5 - 2 = 1353 and its status at 1303.
                const long long idx = static_cast<long long>(c->defaultStart) + (4LL * (set - 1) + 3) * c->valueDistance +
                                      kr->dataOffset + e * (kr->type == 4 ? kr->symbolType : 1) - 2;
                const std::int32_t* w = DataAt(t_, idx);
                const std::int32_t* s = DataAt(t_, idx - c->valueDistance);
                if (w == nullptr || s == nullptr) break;
                const int status = rd::StatusOfWord(*s);
                values.push_back({status, *w});
                // Remembers the last element with a default; elements after it are not written,
                // and a keyword without one is skipped.
                if (status == 7 || status == 8) last = e;
            }
            if (last < 0) continue;
            wr::Line line;
            std::string name(kr->name, 16);
            line.text = "   " + name + " = ";
            // Starts the count at the 22 columns already used (3 blanks, 16 for the name, 3 for
            // the equals sign), so that line breaks fall in the right place.
            line.sinceBreak = line.text.size();
            if (kr->type == 4) {
                if (kr->numValues >= 2) {
                    wr::Message("Cindrel: WriteVetraDefaults() Error:  Cannot write list of literal values.");
                    // Gives up this keyword only; the block goes on with the next one.
                    continue;
                }
                if (values[0].first == 8) {
                    line.Expression(wr::DefaultExpression(command, k, 0, set), false, true);
                } else {
                    const long long idx = static_cast<long long>(c->defaultStart) +
                                          (4LL * (set - 1) + 3) * c->valueDistance + kr->dataOffset - 2;
                    const int words = std::max(1, kr->symbolType);
                    // The text is read directly from the table below, so its last word must exist.
                    // For text keywords symbolType is the length in words: 8 means 32 bytes.
                    if (DataAt(t_, idx + words - 1) == nullptr) continue;
                    line.Piece(StarText(Trimmed(reinterpret_cast<const char*>(&t_.data[idx]), 4u * words)));
                }
            } else {
                const bool brackets = kr->numValues > 1;
                if (brackets) line.Piece("( ");
                // Gaps before the last default are filled with &D to keep later values in
                // position: statuses 7, 0, 8, 0 give a value, &D and an expression.
                for (int e = 0; e <= last; ++e) {
                    if (e > 0) line.Piece(", ");
                    const int status = values[static_cast<std::size_t>(e)].first;
                    const std::int32_t w = values[static_cast<std::size_t>(e)].second;
                    if (status == 8) {
                        line.Expression(wr::DefaultExpression(command, k, e, set), brackets, e == 0);
                    } else if (status != 7 || IsReserved(w)) {
                        line.Piece("&D");
                    } else if (IsNumericType(kr->type)) {
                        // The table holds every value as an integer word; a number's bits are
                        // copied back into a float.
                        float f;
                        std::memcpy(&f, &w, 4);
                        line.Piece(FormatNumber(f));
                    } else {
                        bool errant = false;
                        const int symbol = wr::SymbolToWrite(t_, w, kr->symbolType, errant);
                        line.Piece(symbol > 0 ? wr::SymbolText(t_, symbol) : std::string("&D"));
                    }
                }
                if (brackets) line.Piece(" )");
            }
            block += line.text + "\n";
        }
        // A set without defaults gets no header, so no empty block appears.
        if (block.empty()) continue;
        text += "SET-DEFAULT FOR " + rd::CommandField(t_, command) + "\n";
        if (typeKeyword != 0) {
            const KeywordRecord* tk = KeywordAt(t_, typeKeyword);
            std::string typeName;
            // The set number equals the value of the matching TYPE symbol, so the symbol table is
            // searched for that type and value to get the name.
            for (int s = 1; tk != nullptr && s <= t_.symbolCounts[0]; ++s)
                if (t_.symbols[s - 1].symbolType == tk->symbolType && t_.symbols[s - 1].value == set) {
                    typeName = Trimmed(t_.symbols[s - 1].name, 32);
                    break;
                }
            text += "   TYPE = " + typeName + "\n";
        }
        text += block + "   ..\n";
        any = true;
    }
    if (any) text += "\n";
    // Defaults are stored under the main command, so a child given in its alternate form is
    // resolved first.
    for (int child : ParentChildCommands(command)) Defaults(rd::MainCommand(t_, child));
}

void FileWriter::ParameterBlock() {
    if (t_.parameters == nullptr) return;
    const int n = t_.parameters[0];
    // The first word is the number of parameters and the records follow directly after it.
    const auto* entries = reinterpret_cast<const ParameterRecord*>(t_.parameters + 1);
    std::size_t width = 12;
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        names.push_back(QuoteName(Trimmed(entries[i].name, 32)));
        // The 2 taken off are the quotes around the name, so width is the longest bare name and at
        // least 12.
        width = std::max(width, names.back().size() - 2);
    }
    for (int i = 0; i < n; ++i) {
        std::string line = "PARAMETER\n   " + names[static_cast<std::size_t>(i)];
        // Pads the quoted name to width + 2 so the equals signs line up: with width 12, a name of
        // 5 characters with its quotes gets 9 blanks. The min keeps the unsigned subtraction from
        // wrapping.
        line += std::string(width + 2 - std::min(width + 2, names[static_cast<std::size_t>(i)].size()), ' ');
        line += " = ";
        if (entries[i].kind == 1) line += FormatNumber(entries[i].number);
        else line += QuoteName(Trimmed(entries[i].text, sizeof entries[i].text));
        text += line + "  ..\n";
    }
}

// Orders the refrigeration components so that each follows the ones it refers to. Every entry
// carries the set of references it still waits for; writing a component removes it from all sets,
// and an entry with an empty set may go out.
void FileWriter::RefrigerationBlock() {
    const int system = KnownCommand("REFG-SYSTEM");
    if (system == 0) return;
    const char* related[] = {"CIRCULATION-LOOP", "CONDENSER", "SUBCOOLER", "REFG-CIRCUIT",
                             "SUCTION-GROUP",    "DESUPERHEATER", "COMPRESSOR"};
    // This list decides which targets hold a component back. It has REFG-SYSTEM, so some entries
    // wait for their system, but not CIRCULATION-LOOP, so a reference to a loop delays nothing.
    const char* referring[] = {"REFG-SYSTEM", "CONDENSER", "SUBCOOLER", "REFG-CIRCUIT",
                               "SUCTION-GROUP", "DESUPERHEATER", "COMPRESSOR"};
    std::set<int> referringCommands;
    for (const char* n : referring)
        if (int c = KnownCommand(n)) referringCommands.insert(c);
    struct Entry {
        int command, ref;
        std::set<int> pending;
        bool written = false;
    };
    std::vector<Entry> entries;
    for (const char* n : related) {
        const int c = KnownCommand(n);
        if (c == 0 || CommandAt(t_, c)->numComponents <= 0) continue;
        Defaults(c);
        for (int ref : rd::Components(t_, c)) {
            if (considered_.count(ref) != 0) continue;  // already in the file
            Entry e{c, ref, {}, false};
            for (int k : rd::ComponentKeywords(t_, c, ref)) {
                const KeywordRecord& kr = *KeywordAt(t_, k);
                if (!IsSymbolicType(kr.type) || kr.type > 10) continue;
                for (int el = 0; el < std::max(1, kr.numValues); ++el) {
                    const rd::Element v = rd::Read(t_, c, ref, k, el);
                    if (!v.ok || v.status == 0 || IsReserved(v.word)) continue;
                    const int target = rd::ReferenceOfSymbol(t_, v.word);
                    // A component that refers to itself must not wait for itself, or it could
                    // never be written.
                    if (target > 0 && target != ref && referringCommands.count(rd::CommandOfReference(t_, target)))
                        e.pending.insert(target);
                }
            }
            // The source of a LIKE line has to come earlier in the file too, so it is waited for
            // in the same way.
            const int like = ReferenceAt(t_, ref)->like;
            if (like > 0 && like != ref) e.pending.insert(like);
            entries.push_back(e);
        }
    }
    auto release = [&](int ref) {
        for (Entry& e : entries) e.pending.erase(ref);
    };
    auto writeFree = [&]() {
        // The search restarts from the beginning after each write, because that write may have
        // freed an earlier entry. It ends because each round marks one more entry as written.
        for (bool again = true; again;) {
            again = false;
            for (Entry& e : entries) {
                if (e.written || !e.pending.empty()) continue;
                e.written = true;
                WriteComponentAndChildren(Form(e.command), e.ref);
                release(e.ref);
                again = true;
                break;
            }
        }
    };
    Defaults(system);
    // Entries that wait for nothing go out before the first system.
    writeFree();
    for (int ref : rd::Components(t_, system)) {
        WriteComponentAndChildren(Form(system), ref);
        release(ref);
        // Components that waited only for this system follow it at once, ahead of the next system.
        writeFree();
    }
    // Components that refer to each other in a cycle never become free: they
    // are written in order (references may point forward) and noted.
    for (Entry& e : entries) {
        if (e.written) continue;
        wr::Message("Refrigeration components refer to each other in a cycle; written in order: \"" +
                    rd::ComponentName(t_, e.ref) + "\"");
        e.written = true;
        WriteComponentAndChildren(Form(e.command), e.ref);
        // Writing one member breaks the cycle. If A and B need each other, A is written here and
        // its release frees B, which then goes out in the normal way.
        release(e.ref);
        writeFree();
    }
}

void FileWriter::Leftovers() {
    // Components that no entry of the command order reached. Those without a
    // parent are written at the end; a child cannot be placed under its
    // parent any more and is reported.
    for (int c = 1; c <= t_.numCommands; ++c) {
        const CommandRecord& cr = t_.commands[c - 1];
        if (cr.occurrences < 0 || cr.numComponents <= 0) continue;
        // Parameters have their own block and are not written as components.
        if (c == KnownCommand("PARAMETER")) continue;
        bool first = true;
        for (int ref : rd::Components(t_, c)) {
            if (considered_.count(ref) != 0) continue;
            if (rd::Parent(t_, ref) != 0 && cr.symbolType > 0) {
                wr::Message("Component not written: \"" + rd::ComponentName(t_, ref) + "\" of " +
                            rd::CommandName(t_, c) + " (its parent is not written before it)");
                // Marked as dealt with, although nothing is written for it.
                considered_.insert(ref);
                continue;
            }
            if (first) {
                Defaults(c);
                first = false;
            }
            if (cr.symbolType > 0) WriteComponentAndChildren(Form(c), ref);
            else UnnamedCommand(Form(c));
        }
        Flush();
    }
}

// Returns true only when the complete file stands under its final name; otherwise a message is
// recorded.
bool FileWriter::Write(const std::string& path) {
    // Written beside the target and renamed over it at the end, so a failed
    // write never leaves a damaged file in place of a good one.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    // Binary mode keeps the library from translating the line ends that Flush produces itself.
    file_ = std::fopen(temp.c_str(), "wb");
    if (file_ == nullptr) {
        wr::Message("Cannot create the input file " + path);
        return false;
    }
    Prepare();
    const int inputUnits = Model()->InputUnitsType();
    const int outputUnits = Model()->OutputUnitsType();
    // The header names only what is metric (units type 1). Metric input with other output gives
    // INPUT Vetra INPUT-UNITS=METRIC and the closing dots.
    text += "INPUT ";
    if (inputUnits == 1 || outputUnits == 1) text += "Vetra ";
    if (inputUnits == 1) text += "INPUT-UNITS=METRIC ";
    if (outputUnits == 1) text += "OUTPUT-UNITS=METRIC ";
    text += "..\n\n\n";
    // The user FUNCTIONs as they were read (the reader takes them anywhere
    // before STOP).
    for (const std::string& f : Model()->FunctionTexts()) text += f + "\n";
    Flush();
    const int max = IniInt("CommandOrder", "MaxCommand", 0);
    for (int k = 1; k <= max && !failed_; ++k) {
        const std::string value = IniString("CommandOrder", "Command" + std::to_string(k), false, "");
        const std::string upper = Upper(value);
        // The comparison uses the upper-case copy, but the text after the six characters of WRITE:
        // comes from the original entry, so its case is kept.
        if (upper.compare(0, 6, "WRITE:") == 0) {
            text += value.substr(6) + "\n";
        } else if (upper.compare(0, 8, "LINEFEED") == 0) {
            text += "\n";
        } else if (upper == "PARAMETER") {
            ParameterBlock();
        } else if (upper == "REFG-SYSTEM") {
            // REFG-SYSTEM and PARAMETER must be tested before the general case, which would write
            // them as ordinary commands.
            RefrigerationBlock();
        } else if (!value.empty()) {
            const int c = KnownCommand(Trim(value));
            // A name the dictionary does not know is passed over without a message.
            if (c > 0) WriteCommand(c, 0);
        }
        Flush();
    }
    if (!failed_) Leftovers();
    Flush();
    // Closing can still report a write error, so its result counts before the rename.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    // After a failure the rename is not tried at all, and the existing target stays as it was.
    if (failed_ || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        wr::Message("Cannot write the input file " + path);
        return false;
    }
    return true;
}

}  // namespace

// While a test is installed it answers in place of the component library; an empty one brings the
// library back.
void SetLibraryNameTest(LibraryNameTest test) { g_nameTest = std::move(test); }

namespace wr {

void UseDictionaryInLibraries() {
    // The component library finds the commands of its entries by name.
    static const bool installed = [] {
        // The static initializer runs once per process, so later calls cost nothing.
        vaultry::SetCommandLookup([](const char* n) { return KLOOMGetVetraCommandIndex(n, 0); });
        return true;
    }();
    (void)installed;
}

bool NameInLibrary(const std::string& name, int command, int library) {
    if (name.empty()) return false;
    if (g_nameTest) return g_nameTest(name, command, library);
    // The library needs the command lookup before its first search, so it is installed here on the
    // way.
    UseDictionaryInLibraries();
    return Vaultry_UNameInLibrary(name.c_str(), command, library) != 0;
}

std::string HeaderCommandWord(const ModelTables& t, int command, int alternate) {
    const int named = alternate != 0 ? alternate : command;
    const std::string field = rd::CommandField(t, named);
    // The eleventh character compared is the blank, so a longer word that merely begins with
    // RUN-PERIOD does not match. An alternate form is judged by its own number: command 2 alone
    // qualifies, command 2 with alternate 9 does not.
    const bool zq = (alternate == 0 && command >= 1 && command <= 3) || (alternate >= 1 && alternate <= 4) ||
                    field.compare(0, 11, "RUN-PERIOD ") == 0;
    if (zq) return rd::CommandName(t, named) + "-ZQ";
    return field;
}

}  // namespace wr
}  // namespace extora

using namespace extora;

extern "C" {

// Messages are cleared even if the call then fails, so afterwards they belong to this call alone.
// A missing path or model gives 0 without touching any file.
EXTORA_API int WriteVetraToFile(const char* path, int librarySelector, int writeAll) {
    wr::ClearMessages();
    const ModelTables* t = CurrentTables();
    if (path == nullptr || path[0] == '\0' || t == nullptr) return 0;
    FileWriter w(*t, librarySelector, writeAll != 0);
    return w.Write(platform::ToInternalPath(path)) ? 1 : 0;
}

}  // extern "C"

// Lists the commands of the configured order as numbers and appends them to out without clearing
// it. Lines that only produce text, WRITE: and LINEFEED, are left out.
EXTORA_API int PopulateVetraCommandArray(std::vector<std::uint16_t>* out) {
    if (out == nullptr) return 0;
    const int max = IniInt("CommandOrder", "MaxCommand", 0);
    for (int k = 1; k <= max; ++k) {
        const std::string value = IniString("CommandOrder", "Command" + std::to_string(k), false, "");
        if (value.empty()) continue;
        const std::string upper = Upper(value);
        if (upper.compare(0, 6, "WRITE:") == 0 || upper.compare(0, 8, "LINEFEED") == 0) continue;
        const int c = KLOOMGetVetraCommandIndex(Trim(value).c_str(), 1);
        // The lookup has two special results besides 0 that are not command numbers; they must be
        // filtered before the narrowing to 16 bits.
        if (c == 0 || c == KLOOM_NOT_FOUND || c == KLOOM_NOTIMP) continue;
        out->push_back(static_cast<std::uint16_t>(c));
    }
    return 1;
}

