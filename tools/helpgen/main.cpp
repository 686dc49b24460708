// helpgen: writes the engine help's command pages, its contents file
// (Kelvo.hhc, HTML Help sitemap form) and the help section configuration
// (Kelvo-HelpConfig.txt, KelvoR-HelpConfig.txt) from the compiled keyword
// dictionary, with the comment lines of the dictionary sources as the
// commands' descriptions.
//
//   helpgen <VetraKey.bin> <help folder> <source.vtd>...
//
// The contents has two sections, which the configuration describes:
//   "Input Commands": one topic per command, one per keyword below it;
//   "Command Groups": the commands of each source file in pairs
//   ("A &amp; B"), so a topic names two commands.
#include "keyloom/keyloom.h"
#include "keyloom/records.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What the sources add to the compiled dictionary for one command. ReadSources fills it, and main
// looks it up by command name.
struct SourceCommand {
    std::string description;                        // the comment lines above it
    std::map<std::string, std::string> keywordText;  // keyword -> "min=.. max=.. default=.."
    std::string file;                                // the source file's stem
};

// Works character by character, so the ampersand of an entity just written is not escaped again.
std::string Html(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return std::string();
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Reads the commands' comments and their keywords' definitions.
std::map<std::string, SourceCommand> ReadSources(const std::vector<std::string>& files,
                                                 std::vector<std::vector<std::string>>* groups) {
    // Keyed by command name. If a command appears again, the later description and file replace
    // the earlier ones, while the keyword texts are merged.
    std::map<std::string, SourceCommand> out;
    for (const std::string& path : files) {
        std::ifstream in(path);
        if (!in) {
            std::cerr << "helpgen: cannot read " << path << "\n";
            continue;
        }
        // Added only once the file is open, so an unreadable source leaves no empty group and
        // back() below is the list of the current file.
        groups->emplace_back();
        std::string line, comment, current;
        while (std::getline(in, line)) {
            const std::string t = Trim(line);
            if (t.rfind("#", 0) == 0) {
                // Consecutive comment lines are joined with blanks into one paragraph.
                comment += (comment.empty() ? "" : " ") + Trim(t.substr(1));
                continue;
            }
            std::istringstream words(t);
            std::string w0, w1, w2;
            words >> w0 >> w1 >> w2;
            // The command's name is the third word, so a line with fewer words does not start a
            // command.
            if (w0 == "command" && !w2.empty()) {
                current = w2;
                SourceCommand& c = out[current];
                c.description = comment;
                c.file = std::filesystem::path(path).stem().string();
                groups->back().push_back(current);
            } else if (w0 == "keyword" && !current.empty()) {
                std::string rest;
                std::string token;
                // Reads on behind the keyword's name and keeps only the three kinds of token
                // tested below, so "min=0 max=10" becomes "min=0, max=10" and other attributes are
                // dropped.
                std::istringstream more(t.substr(t.find(w1) + w1.size()));
                while (more >> token)
                    if (token.rfind("min=", 0) == 0 || token.rfind("max=", 0) == 0 || token.rfind("default=", 0) == 0)
                        rest += (rest.empty() ? "" : ", ") + token;
                out[current].keywordText[w1] = rest;
            } else if (w0 == "end") {
                // From here on keyword lines are ignored until the next command.
                current.clear();
            }
            // Reached by every line that is not a comment, blank ones included, so only the
            // comment block directly above a command becomes its description.
            comment.clear();
        }
    }
    return out;
}

// The index starts at 0, so callers that count from 1 subtract one. An empty result means the
// lookup gave nothing, and main skips such entries.
std::string Name(bool command, int index0) {
    char buffer[32] = {0};
    const int ok = command ? KLOOMGetCommandName(index0, buffer, 1) : KLOOMGetKeywordName(index0, buffer, 1);
    return ok ? std::string(buffer) : std::string();
}

// The list item is left open, so that a nested list written after it becomes its children in the
// contents tree.
std::string Param(const std::string& indent, const std::string& name, const std::string& page) {
    return indent + "<li><object type=\"text/sitemap\">\n" + indent + "  <param name=\"Name\" value=\"" + Html(name) +
           "\">\n" + indent + "  <param name=\"Local\" value=\"" + page + "\">\n" + indent + "</object>\n";
}

// Builds a line of fixed columns: 34 + 37 + 4 * 4 = 87 characters. The quotes count towards the
// width, so the start marker has room for 32 characters and the end marker for 35; resize would
// cut a longer one together with its closing quote.
std::string ConfigLine(const std::string& start, const std::string& end, int order, int cmd, int startDepth,
                       int titleDepth) {
    std::string a = "\"" + start + "\"", b = "\"" + end + "\"";
    a.resize(34, ' ');
    b.resize(37, ' ');
    char nums[32];
    std::snprintf(nums, sizeof nums, "%4d%4d%4d%4d", order, cmd, startDepth, titleDepth);
    return a + b + nums + "\n";
}

}  // namespace

// Writes one page per command and collects the contents on the way, then adds the command groups
// and the configuration. The groups come second because they link only to commands that the first
// loop entered in pageOf.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: helpgen <VetraKey.bin> <help folder> <source.vtd>...\n";
        return 2;
    }
    if (LoadVetraKeyFile(argv[1], "helpgen", nullptr) != 1) {
        std::cerr << "helpgen: " << argv[1] << ": " << keyloom::LastLoadMessage() << "\n";
        return 1;
    }
    const std::filesystem::path folder = argv[2];
    // Missing levels are created and existing ones accepted. A file stream creates no folders, so
    // this must come before the first page is written.
    std::filesystem::create_directories(folder / "engine" / "commands");
    std::vector<std::vector<std::string>> groups;
    // Without source arguments the range is empty: the pages then have no descriptions or ranges,
    // and the group section has no entries.
    const auto sources = ReadSources(std::vector<std::string>(argv + 3, argv + argc), &groups);
    const auto& symbols = keyloom::Symbols();

    std::string contents =
        "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<html><head><meta name=\"generator\" content=\"helpgen\">"
        "</head><body>\n<ul>\n" + Param("  ", "Input Commands", "engine/input.html") + "  <ul>\n";
    std::map<std::string, std::string> pageOf;
    const int commands = KLOOMGetNumCommands();
    for (int c = 1; c <= commands; ++c) {
        const std::string name = Name(true, c - 1);
        if (name.empty()) continue;
        // The same relative path serves as link in the contents and, below folder, as the file to
        // write.
        const std::string page = "engine/commands/" + name + ".html";
        pageOf[name] = page;
        const auto src = sources.find(name);
        std::ostringstream html;
        html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << Html(name)
             << "</title></head>\n<body>\n<h1>" << Html(name) << "</h1>\n";
        if (src != sources.end() && !src->second.description.empty())
            html << "<p>" << Html(src->second.description) << "</p>\n";
        html << "<table border=\"1\">\n<tr><th>Keyword</th><th>Type</th><th>Units</th><th>Values</th>"
                "<th>Range and default</th><th>Symbols</th></tr>\n";
        contents += Param("    ", name, page) + "    <ul>\n";
        std::map<std::string, bool> seen;
        // This call takes the command number counted from 1, while the KLOOM calls beside it take
        // c - 1.
        const int sets = GetVetraNumKeywordSets(c);
        const int perSet = KLOOMGetNumKeywords(c - 1, 0);
        for (int set = 1; set <= sets; ++set) {
            const int first = KLOOMGetFirstKeywordIdx(c - 1, set);
            for (int i = 0; i < perSet; ++i) {
                // Keyword codes count from 1: first = 41 and i = 2 give code 43, which is index 42
                // both for the name and in Keywords().
                const int code = first + i;
                const std::string kw = Name(false, code - 1);
                // A keyword may occur in several sets of a command. seen lets only its first
                // occurrence through, so it gets a single table row and a single contents entry.
                if (kw.empty() || kw[0] == '*' || seen[kw]) continue;  // "*SPARE": filler slots of a keyword set
                seen[kw] = true;
                const CVetraKey& key = keyloom::Keywords()[code - 1];
                std::string symbolText;
                // Only symbol-typed keywords list symbols, gathered in a pass over the whole
                // table; for others the cell stays empty.
                if (VetraIsSymbolTypedKeywordType(key.m_type) && key.m_symbolType > 0)
                    for (int s = 0; s < symbols.GetSize(); ++s)
                        if (symbols[s].m_symbolType == key.m_symbolType)
                            symbolText += (symbolText.empty() ? "" : ", ") + symbols[s].m_name;
                std::string range;
                if (src != sources.end()) {
                    const auto r = src->second.keywordText.find(kw);
                    if (r != src->second.keywordText.end()) range = r->second;
                }
                // The anchor is the target of the page#keyword link added to the contents below.
                html << "<tr><td><a name=\"" << Html(kw) << "\">" << Html(kw) << "</a></td><td>" << key.m_type
                     << "</td><td>" << key.m_unitsIndex << "</td><td>" << key.m_numValues << "</td><td>"
                     << Html(range) << "</td><td>" << Html(symbolText) << "</td></tr>\n";
                contents += Param("      ", kw, page + "#" + kw);
            }
        }
        contents += "    </ul>\n";
        html << "</table>\n</body></html>\n";
        // The temporary stream is closed at the end of the statement, which completes the page
        // before the next command starts.
        std::ofstream(folder / page) << html.str();
    }
    contents += "  </ul>\n" + Param("  ", "Command Groups", "engine/overview.html") + "  <ul>\n";
    for (const auto& group : groups) {
        // Takes the commands two at a time in source order, so five commands give two pairs and
        // one single entry.
        for (std::size_t i = 0; i < group.size(); i += 2) {
            if (!pageOf.count(group[i])) continue;
            std::string title = group[i];
            // The ampersand is left plain because Param escapes it. The joint entry links to the
            // page of the first command.
            if (i + 1 < group.size() && pageOf.count(group[i + 1])) title += " & " + group[i + 1];
            contents += Param("    ", title, pageOf[group[i]]);
        }
    }
    // This last entry also serves as the end marker of the group section in the configuration
    // below.
    contents += "  </ul>\n" + Param("  ", "Contents End", "engine/reports.html") + "</ul>\n</body></html>\n";
    std::ofstream(folder / "Kelvo.hhc") << contents;

    // The markers repeat the top-level titles written to the contents above, each section ending
    // at the title of the next. A title changed in one place must be changed in the other.
    const std::string config =
        "; The sections of the engine help contents (Kelvo.hhc) that the help index reads.\n"
        "; Columns: 1-34 start marker, 35-71 end marker (in quotes), 72-75 order,\n"
        "; 76-79 command depth, 80-83 start depth, 84-87 title depth.\n"
        "1\n" + ConfigLine("Input Commands", "Command Groups", 1, 2, 1, 2) +
        ConfigLine("Command Groups", "Contents End", 2, 2, 1, 2) + ConfigLine("", "", -1, 0, 0, 0);
    std::ofstream(folder / "Kelvo-HelpConfig.txt") << config;
    std::ofstream(folder / "KelvoR-HelpConfig.txt") << config;
    return 0;
}
