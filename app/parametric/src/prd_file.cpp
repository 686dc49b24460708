/*
 * Reads and writes the text form of a run set as nested records: runs hold components, which hold
 * keyword changes. Each run and component reader returns the first record word it does not own, so
 * the level above decides what comes next. Doubtful entries are gathered as issues and shown
 * together at the end, while a broken structure throws and ends the read. Look-ups go through the
 * set's read cache, which is emptied before a read. Writers mirror the readers item by item, so a
 * change in order or layout has to be made in both.
 */
#include "parametric/prd_file.h"

#include "cindrel/cindrel.h"
#include "extora/extora.h"
#include "keyloom/keyloom.h"
#include "platform/file_exception.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "platform/zq_text_file.h"
#include "util/ui_strings.h"
#include "util/value_helpers.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

namespace parametric {

namespace {

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A record word (an identifier), upper-cased: record words are compared
// without regard to case.
std::string ReadWord(util::CZqTextFile& f) { return Upper(f.ReadIdentifier(false)); }

IssuesDisplay& Display() {
    // Built on first use, so a display can be set at any time. While it is empty, ShowIssues falls
    // back on a message box.
    static IssuesDisplay display;
    return display;
}

// Shows all issues at once under a count. A display that was set gets the list separately; the
// message box gets it joined, one issue to a line.
void ShowIssues(const std::vector<std::string>& issues) {
    const std::string title = "Parametric Run File Issue(s)";
    const std::string text =
        FillOne("%d Issue(s) Encountered Reading Parametric Run File:", std::to_string(issues.size()));
    if (Display()) {
        Display()(title, text, issues);
        return;
    }
    std::string all = text;
    for (const std::string& i : issues) all += "\n" + i;
    platform::MessageBox(all, title, platform::MB_OK | platform::MB_ICONWARNING);
}

// ---- writing items -------------------------------------------------------------------

void WriteWord(util::CZqTextFile& f, const std::string& word) {
    const std::string text = word + " ";
    f.WriteString(text, static_cast<int>(text.size()) + 2, false);
    f.WriteComma();
}

// Quotes inside the text are doubled so they do not end it: 5" pipe is written as 5"" pipe. The
// width counts the doubled text plus 2 and is at least 10, so two letters give 10 and twelve give
// 14.
void WriteText(util::CZqTextFile& f, const std::string& text) {
    std::string doubled;
    for (char c : text) {
        doubled.push_back(c);
        if (c == '"') doubled.push_back('"');
    }
    f.WriteString(doubled, std::max(static_cast<int>(doubled.size()) + 2, 10), true);
}

void WriteInteger(util::CZqTextFile& f, int value) { f.WriteInt(value, 8, true); }

void WriteReal(util::CZqTextFile& f, float value) { f.WriteFloat(value, 9, true); }

// The value of a dropped keyword change that was not read: a quoted text or
// a number, so that reading goes on with the next record.
void SkipValue(util::CZqTextFile& f) {
    // Peeks at the next character to choose the reader; when neither a quote nor the start of a
    // number follows, no value is read.
    const char c = f.PeekChar(true);
    if (c == '"') f.ReadQuotedString(true);
    else if (util::IsRealStartChar(c)) f.ReadFloat();
}

// Starts the new line itself, so writers call it before their record word. The depth is 1 for a
// run, 2 for a component and 3 for a keyword change.
void Indent(util::CZqTextFile& f, int tabs) {
    f.WriteNewLine();
    for (int i = 0; i < tabs; ++i) f.WriteTab();
}

}  // namespace

std::string UIString(int group, int index) {
    const char* s = util::GetUIString(group, index);
    // Building a string from a null pointer is undefined, so a missing text becomes an empty one.
    return s ? s : std::string();
}

// Fills only the first %s or %d, so calls are nested for patterns with two, the inner call filling
// the earlier place. Testing i + 1 against the size keeps an empty pattern from wrapping below
// zero.
std::string FillOne(const std::string& pattern, const std::string& value) {
    for (size_t i = 0; i + 1 < pattern.size(); ++i)
        if (pattern[i] == '%' && (pattern[i + 1] == 's' || pattern[i + 1] == 'd'))
            return pattern.substr(0, i) + value + pattern.substr(i + 2);
    return pattern;
}

void SetIssuesDisplay(IssuesDisplay display) { Display() = std::move(display); }

// Swaps the extension for .prd, or adds it when there is none. A dot before the last slash belongs
// to a folder: "job.inp" gives "job.prd", but "a.b/job" gives "a.b/job.prd".
std::string GetParametricRunFilePath(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".prd";
    return path.substr(0, dot) + ".prd";
}

// ---- reading -----------------------------------------------------------------------

bool CParametricKeyword::Read(util::CZqTextFile& f, int, std::vector<std::string>* issues) {
    // A caller may pass no list, in which case the findings are dropped.
    auto issue = [&](const std::string& s) {
        if (issues) issues->push_back(s);
    };
    // Name and array index come first, and the value is read only once the kind is known, because
    // that decides between a quoted text and a number. When false is returned, the component's
    // reader drops this change and calls SkipValue.
    Name = f.ReadToken(false, false);
    f.SkipBlanksAndCommas();
    ArrayIndex = f.ReadInt();
    CParametricComponent* c = m_pComponent;
    const int command = c ? c->Command : 0;
    // For parameters the first word names the kind of value, not a keyword. All of them share one
    // id, built from the parameter value keyword.
    if (command == kParameterCommand) {
        ValueDBID = Extora_ComKeyArrToDBID(kParameterCommand, kParamValueKeyword, 0);
        if (SameText(Name, "Numeric")) {
            ValueKind = kValueNumber;
            NumericValue = f.ReadFloat();
            SymbolName = platform::FormatC("%f", static_cast<double>(NumericValue));
            return true;
        }
        if (SameText(Name, "Symbolic")) {
            ValueKind = kValueSymbol;
            SymbolName = f.ReadQuotedString(true);
            SymbolValue = VetraExpSymbolNameToIndex(SymbolName.c_str(), 0, 0);
            // Symbol indexes count from 1, so anything lower means the name is unknown.
            if (SymbolValue < 1) {
                issue(FillOne(UIString(39, 28), SymbolName));
                return false;
            }
            return true;
        }
        issue(FillOne("Unknown Parameter type %s encountered in Parametric Run definition file.", Name));
        return false;
    }
    // The same name can mean different keywords in different keyword sets. In version 1 data the
    // set may not be final yet, and the component's reader then resolves the changes again.
    const int keyword = KLOOMGetVetraKeywordIndex(Name.c_str(), command, c ? c->KeywordSet : 0);
    if (keyword == KLOOM_NOT_FOUND) {
        issue(platform::FormatC("Unrecognized Keyword '%s' encountered in Parametric Run definition file (com %d, "
                                "type %d).",
                                Name.c_str(), command, c ? c->KeywordSet : 0));
        return false;
    }
    ValueDBID = Extora_ComKeyArrToDBID(command, keyword, ArrayIndex - 1);
    const int type = VetraExpGetKeywordType(keyword);
    if (util::IsSymbolDataType(type, true)) {
        ValueKind = kValueSymbol;
        SymbolName = f.ReadQuotedString(true);
        // Needs SymbolName, so it has to follow the read of the text.
        FindSymbolValue(keyword);
    } else if (util::IsNumericDataType(type, true)) {
        ValueKind = kValueNumber;
        NumericValue = f.ReadFloat();
    } else if (util::IsTextDataType(type, keyword, true)) {
        ValueKind = kValueText;
        TextValue = f.ReadQuotedString(true);
    } else {
        issue(FillOne("Invalid Keyword '%s' type in Parametric Run definition file.", Name));
        return false;
    }
    return true;
}

// Reads one component up to the first word that is not part of it and returns that word. It relies
// on m_pRun leading to the set for the cache; without a set it looks everything up directly.
std::string CParametricComponent::Read(util::CZqTextFile& f, int version, std::vector<std::string>* issues) {
    auto issue = [&](const std::string& s) {
        if (issues) issues->push_back(s);
    };
    Name = f.ReadQuotedString(true);
    std::string word = ReadWord(f);
    f.SkipBlanksAndCommas();
    // A rule-list change has neither command nor keyword changes, so the next word already belongs
    // to the caller.
    if (word == "RULELIST") {
        RuleListName = f.ReadQuotedString(true);
        m_kind = 0;
        return ReadWord(f);
    }
    if (word != "VETRACOMKEY") {
        platform::MessageBox(FillOne("Unknown token %s read in Parametric Run file", word), "",
                             platform::MB_OK | platform::MB_ICONSTOP);
        // The user has been told by now; ReadOpened turns this into a failed read without a second
        // message.
        throw platform::UserException();
    }
    m_kind = 1;
    const std::string commandName = f.ReadToken(false, false);
    f.SkipBlanksAndCommas();
    CParametricRunSet* doc = m_pRun ? m_pRun->m_pDoc : nullptr;
    int command = 0;
    if (doc) {
        auto found = doc->m_readCache.commands.find(commandName);
        // Each name is looked up once per read, so many components of one command cost a single
        // dictionary search.
        if (found == doc->m_readCache.commands.end())
            found = doc->m_readCache.commands.emplace(commandName, CommandNumberOf(commandName)).first;
        command = found->second;
    } else {
        command = CommandNumberOf(commandName);
    }
    // A name the dictionary resolves to a command it has no full name for
    // could not be written back (the writer names the command in full): it
    // is refused as an unknown command.
    if (command < 1 || CommandFullName(command).empty()) f.Throw(27, commandName);
    Command = command;
    if (doc) {
        auto found = doc->m_readCache.typeNames.find(command);
        if (found == doc->m_readCache.typeNames.end())
            found = doc->m_readCache.typeNames.emplace(command, CommandTypeString(command)).first;
        CommandTypeName = found->second;
    } else {
        CommandTypeName = CommandTypeString(command);
    }
    const bool v1 = version < 2;
    // Version 2 and later store these three numbers. Version 1 lacks them: the flag comes from the
    // dictionary, and type and set are worked out below from the components and a TYPE change.
    if (!v1) {
        HasMultipleKeywordTables = f.ReadInt();
        ComponentType = f.ReadInt();
        KeywordSet = f.ReadInt();
    } else {
        HasMultipleKeywordTables = VetraExpHasMultipleKeywordTables(command) ? 1 : 0;
        ComponentType = 0;
        KeywordSet = 0;
    }
    word = ReadWord(f);
    f.SkipBlanksAndCommas();
    // Declared out here because the reference below may bind to it and must stay valid to the end
    // of the method.
    std::vector<CommandComponent> own;
    if (!doc) own = CommandComponents(command);
    else if (!doc->m_readCache.components.count(command))
        doc->m_readCache.components.emplace(command, CommandComponents(command));
    const std::vector<CommandComponent>& components = doc ? doc->m_readCache.components[command] : own;
    // The names are not stored for ALL but taken afresh from the project, so components added
    // since the last save are included. Where a command has several keyword tables, version 2 and
    // later keep only names of the stored type.
    if (word == "ALL") {
        AllComponents = 1;
        ComponentNames.clear();
        for (const CommandComponent& c : components) {
            if (c.name.empty()) continue;
            if (!v1 && HasMultipleKeywordTables && c.type != ComponentType) continue;
            ComponentNames.push_back(c.name);
        }
        // Version 1 stores no type, so the first component of the command stands for all.
        if (v1 && HasMultipleKeywordTables && !components.empty()) ComponentType = components.front().type;
    } else {
        AllComponents = 0;
        const int count = f.ReadInt();
        std::string mismatches;
        bool firstFound = true;
        for (int i = 0; i < count; ++i) {
            const std::string name = f.ReadQuotedString(true);
            const CommandComponent* found = nullptr;
            for (const CommandComponent& c : components)
                if (!c.name.empty() && SameText(c.name, name)) {
                    found = &c;
                    break;
                }
            // An unknown name is reported and left out, but the loop still runs to the stored
            // count, since the remaining names have to be consumed before the next record.
            if (!found) {
                issue(FillOne(FillOne("Component %s of type %s is not part of the project, \r\nit will be ignored "
                                      "for parametric run modifications.",
                                      name),
                              CommandTypeName));
                continue;
            }
            ComponentNames.push_back(name);
            if (v1 && HasMultipleKeywordTables) {
                // The first known name sets the type; later ones that differ are kept but listed
                // in one issue. With types 3, 3 and 5 the type becomes 3 and the third name is
                // reported.
                if (firstFound) {
                    ComponentType = KeywordSet = found->type;
                } else if (found->type != ComponentType) {
                    mismatches += "\r\n   " + name;
                }
                firstFound = false;
            }
        }
        if (!mismatches.empty()) issue(FillOne(UIString(39, 36) + UIString(39, 37) + UIString(39, 38), Name) + mismatches);
    }
    word = ReadWord(f);
    while (word == "PARAMETRIC_KEYWORD") {
        f.SkipBlanksAndCommas();
        auto keyword = std::make_unique<CParametricKeyword>(this);
        // A refused change is freed, and its value skipped, so that the next word read is a record
        // word again.
        if (keyword->Read(f, version, issues)) m_keywords.push_back(std::move(keyword));
        else SkipValue(f);
        word = ReadWord(f);
    }
    // Settles the keyword set for version 1. A TYPE change decides which table the other changes
    // belong to; without one the component's own type does. With type 3 and a TYPE change to 5,
    // the set is 5 and an issue asks for a check; with no TYPE change it is 3.
    if (v1 && HasMultipleKeywordTables) {
        KeywordSet = 0;
        const int typeIndex = FindKeyword("TYPE");
        if (typeIndex >= 0) {
            CParametricKeyword* type = Keyword(typeIndex);
            const int typeKeyword = VetraExpGetTypeCommandKeywordIdx(command);
            const int symbolType = VetraExpGetKeywordSymbolType(typeKeyword);
            const int symbol = VetraExpSymbolNameToIndex(type->SymbolName.c_str(), symbolType, 0);
            // An unknown symbol gives 0, which leaves the set open for the fallback to
            // ComponentType.
            const int value = symbol > 0 ? VetraExpSymbolIndexToValue(symbol) : 0;
            if (value != ComponentType)
                issue(FillOne("Review parametric component '%s' to ensure all keyword changes are valid('TYPE' "
                              "keyword changed for command with multiple keyword lists).",
                              Name));
            if (value > 0) KeywordSet = value;
            if (typeIndex > 0) {
                // Brings TYPE to the front and keeps the order of the rest: A, B, TYPE becomes
                // TYPE, A, B.
                std::unique_ptr<CParametricKeyword> moved = std::move(m_keywords[static_cast<size_t>(typeIndex)]);
                m_keywords.erase(m_keywords.begin() + typeIndex);
                m_keywords.insert(m_keywords.begin(), std::move(moved));
                issue(FillOne("Moving the 'TYPE' keyword change for parametric component '%s' to be first in the "
                              "list.",
                              Name));
            }
        }
        if (KeywordSet == 0) KeywordSet = ComponentType;
        // The changes were read before the set was known, so their ids and kinds are worked out
        // again with the final one.
        if (typeIndex >= 0) ResolveKeywords();
    }
    return word;
}

// Reads one run with its components and returns the word that follows. The caller adds the run to
// the set only afterwards, so the base look-up sees earlier runs and never this one.
std::string CParametricRun::Read(util::CZqTextFile& f, int version, std::vector<std::string>* issues) {
    Name = f.ReadQuotedString(true);
    ShortLabel = f.ReadQuotedString(true);
    Description = f.ReadQuotedString(true);
    std::string word = ReadWord(f);
    f.SkipBlanksAndCommas();
    // Only TRUE, in either case, switches simulation on.
    SimulateFlag = word == "TRUE" ? 1 : 0;
    const std::string base = f.ReadQuotedString(true);
    if (!base.empty() && m_pDoc) {
        const int found = m_pDoc->FindParametricRun(base);
        if (found >= 0) {
            BaseRun = m_pDoc->Run(found);
        } else {
            if (issues)
                issues->push_back(FillOne(FillOne("Parametric Run %s that %s is based on has not been loaded.\r\nA "
                                                  "Parametric run can only be based on a previously defined "
                                                  "parametric run.",
                                                  base),
                                          Name));
            // The first run of the file, when one was read; the first run
            // itself starts from the project.
            BaseRun = m_pDoc->NumRuns() > 0 ? m_pDoc->Run(0) : nullptr;
        }
    }
    word = ReadWord(f);
    while (word == "PARAMETRIC_COMPONENT") {
        f.SkipBlanksAndCommas();
        auto component = std::make_unique<CParametricComponent>(this);
        word = component->Read(f, version, issues);
        // The constructor has already set the back pointer, so the component can be stored
        // directly.
        m_components.push_back(std::move(component));
    }
    return word;
}

namespace {

// Reads all runs from an open source and turns exceptions into a false result. The inner try
// handles only a premature end, so that its issue is still shown with the others; the outer one
// handles the rest. Runs completed before a failure stay in the set.
bool ReadOpened(CParametricRunSet& runs, util::CZqTextFile& f, const std::string& path,
                std::vector<std::string>* issuesOut) {
    std::vector<std::string> issues;
    bool ok = false;
    try {
        try {
            const int version = f.ReadInt();
            std::string word = ReadWord(f);
            for (;;) {
                if (word == "PARAMETRIC_END") {
                    ok = true;
                    break;
                }
                f.SkipBlanksAndCommas();
                if (word != "PARAMETRIC_RUN") {
                    issues.push_back(platform::FormatC(
                        "Unrecognized token '%s' encountered in Parametric Run file '%s'.", word.c_str(), path.c_str()));
                    // Reading stops at an unknown word; the runs so far are kept and the result is
                    // true, with the issue as the only sign.
                    ok = true;
                    break;
                }
                auto run = std::make_unique<CParametricRun>(&runs);
                word = run->Read(f, version, &issues);
                // Added only once fully read, so a run cut short is left out and the message below
                // names the last complete one.
                runs.AddRun(std::move(run));
            }
        } catch (const platform::FileException& e) {
            // The bare throw keeps the exception's real type, by which the outer handlers are
            // chosen. For a premature end, ok stays false.
            if (e.cause() != platform::FileException::endOfFile) throw;
            // A file cut short: the next save would drop what was not read,
            // so the user hears of it.
            const std::string last =
                runs.NumRuns() > 0 ? "after the run '" + runs.Run(runs.NumRuns() - 1)->Name + "'" : "before any run";
            issues.push_back("The Parametric Run file '" + path + "' ends before PARAMETRIC_END " + last +
                             ".\r\nRuns that followed are missing and would be lost by the next save.");
        }
        if (!issues.empty()) ShowIssues(issues);
    } catch (const util::CZqFileException& e) {
        util::ReportZqFileException(e);
        ok = false;
    } catch (const platform::FileException&) {
        ok = false;
    } catch (const platform::UserException&) {
        ok = false;
    } catch (const std::exception&) {
        platform::MessageBox("Unexpected error Reading Parametric Run Data", "", platform::MB_OK | platform::MB_ICONSTOP);
        ok = false;
    }
    // Copied on failure too, so a caller gets the issues even when they were not shown.
    if (issuesOut) *issuesOut = issues;
    return ok;
}

}  // namespace

bool ReadParametricRunFile(CParametricRunSet& runs, const std::string& pathIn, std::vector<std::string>* issues) {
    // The old runs go before the file is looked for, so a missing file leaves an empty set and
    // returns false without a message.
    runs.DeleteParametricRuns();
    if (issues) issues->clear();
    const std::string path = pathIn;
    if (!util::FileExists(path)) return false;
    util::CZqTextFile f;
    if (!f.Open(path, util::CZqTextFile::modeRead, nullptr, ';')) return false;
    return ReadOpened(runs, f, path, issues);
}

// Same as reading from disk, but from a text in memory; here path serves the opening call and the
// messages, and its existence is not checked.
bool ReadParametricRunText(CParametricRunSet& runs, const std::string& path, const std::string& text,
                           std::vector<std::string>* issues) {
    runs.DeleteParametricRuns();
    if (issues) issues->clear();
    util::CZqTextFile f;
    if (!f.OpenText(path, text, nullptr, ';')) return false;
    return ReadOpened(runs, f, path, issues);
}

// ---- writing -----------------------------------------------------------------------

bool CParametricKeyword::Write(util::CZqTextFile& f) const {
    Indent(f, 3);
    WriteWord(f, "PARAMETRIC_KEYWORD");
    // Written without quotes, as Read takes it as a plain token.
    WriteWord(f, Name);
    WriteInteger(f, ArrayIndex);
    switch (ValueKind) {
    case kValueText: WriteText(f, TextValue); break;
    case kValueNumber: WriteReal(f, NumericValue); break;
    case kValueSymbol: WriteText(f, SymbolName); break;
    // A change without a kind gets a record with name and index but no value.
    default: break;
    }
    return true;
}

bool CParametricComponent::Write(util::CZqTextFile& f) const {
    Indent(f, 2);
    WriteWord(f, "PARAMETRIC_COMPONENT");
    WriteText(f, Name);
    if (m_kind == 0) {
        WriteWord(f, "RULELIST");
        WriteText(f, RuleListName);
        return true;
    }
    WriteWord(f, "VETRACOMKEY");
    // The full name is what the reader turns back into a number; the reader refuses commands that
    // have none.
    f.WritePaddedString(CommandFullName(Command), 18);
    // These three numbers are the layout of version 2 and later, so kPrdVersion has to be at least
    // 2 for the reader to expect them.
    WriteInteger(f, HasMultipleKeywordTables);
    WriteInteger(f, ComponentType);
    WriteInteger(f, KeywordSet);
    if (AllComponents) {
        WriteWord(f, "ALL");
    } else {
        WriteWord(f, "LIST");
        // The count must match the names that follow, since the reader consumes exactly that many.
        WriteInteger(f, static_cast<int>(ComponentNames.size()));
        for (const std::string& n : ComponentNames) WriteText(f, n);
    }
    for (const auto& k : m_keywords) k->Write(f);
    return true;
}

bool CParametricRun::Write(util::CZqTextFile& f) const {
    Indent(f, 1);
    WriteWord(f, "PARAMETRIC_RUN");
    WriteText(f, Name);
    WriteText(f, ShortLabel);
    WriteText(f, Description);
    WriteWord(f, SimulateFlag ? "TRUE" : "FALSE");
    // The base is stored by name, and an empty text means none. The reader looks only among runs
    // already read, so a base has to stand earlier in the set than the runs built on it.
    WriteText(f, BaseRun ? BaseRun->Name : std::string());
    for (const auto& c : m_components) c->Write(f);
    return true;
}

// The result is true on every path, also after a failure that was shown to the user; whether a
// file was stored is told only by written.
bool WriteParametricRunFile(const CParametricRunSet& runs, const std::string& projectPath, bool* written) {
    if (written) *written = false;
    const std::string path = GetParametricRunFilePath(projectPath);
    // With no runs and no file, none is created. An existing file is still rewritten with zero
    // runs, or the deleted ones would return on the next read.
    if (!util::FileExists(path) && runs.NumRuns() == 0) return true;
    // Written beside the file and renamed over it: a failed write keeps the
    // runs stored before.
    const std::string part = path + ".part";
    try {
        util::CZqTextFile f;
        platform::FileException error;
        if (!f.Open(part, util::CZqTextFile::modeWrite, &error, ';')) throw error;
        WriteInteger(f, kPrdVersion);
        for (int i = 0; i < runs.NumRuns(); ++i) runs.Run(i)->Write(f);
        f.WriteNewLine();
        WriteWord(f, "PARAMETRIC_END");
        // Closing comes before the rename, because buffered data may fail to reach the disk only
        // at this point, and the old file must not be replaced then.
        if (!f.CloseChecked()) throw platform::FileException(platform::FileException::diskFull, 0, path);
        std::error_code ec;
        std::filesystem::rename(part, path, ec);
        if (ec) throw platform::FileException(platform::FileException::accessDenied, ec.value(), path);
        // Set only after the rename, when the new runs are in place under the final name.
        if (written) *written = true;
    } catch (const util::CZqFileException& e) {
        util::ReportZqFileException(e);
    } catch (const platform::FileException& e) {
        // The save road goes on; the user is told the runs were not stored.
        platform::MessageBox("The parametric run file could not be written:\n   " + path + "\n" + e.what(), "",
                             platform::MB_OK | platform::MB_ICONSTOP);
    } catch (const std::exception&) {
        platform::MessageBox("Unexpected error Saving Parametric Run Data", "", platform::MB_OK | platform::MB_ICONSTOP);
    }
    std::error_code ec;
    // Clears away a partial file after a failure. After a successful rename nothing is left under
    // that name, and the error code form does not throw for that.
    std::filesystem::remove(part, ec);
    return true;
}

}  // namespace parametric
