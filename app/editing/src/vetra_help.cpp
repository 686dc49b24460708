// The input-language help index: section configuration, contents parse,
// binary cache with its staleness rule, text dump and topic display.
#include "editing/vetra_help.h"

#include "keyloom/keyloom.h"
#include "platform/archive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace editing {

namespace {

// Links the command and keyword names found in a help contents file to the pages listed for them.
// The constructor reads the section configuration, sizes the command table from the dictionary,
// then loads the binary index or, failing that, parses the contents, writes a text dump and stores
// a new index. A stored index is accepted only while its version and the time and size of the
// keyword and contents files still match. The parser, loader, writers and lookups share
// m_commands, where a command's index is its position, so ResetTable must size the table before it
// is filled.
std::atomic<int> g_contentsOpens{0};

// Puts the text in place of each %s. Only the pattern is scanned, so a percent sign inside a file
// path is copied as it stands.
std::string Format(const char* pattern, const std::string& a) {
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') { out += a; ++p; }
        else out += *p;
    }
    return out;
}

// Index 0 has a slot in the table but is not a command. The test for a positive index comes first,
// so a negative one never reaches the unsigned cast.
bool ValidCommandIndex(int index, std::size_t tableSize) {
    return index > 0 && index != KLOOM_NOT_FOUND && index != KLOOM_NOTIMP &&
           static_cast<std::size_t>(index) < tableSize;
}

// There is no upper bound here, unlike for commands: keywords sit in a list searched by index, so
// the number is never used as a position.
bool ValidKeywordIndex(int index) {
    return index >= 1 && index != KLOOM_NOT_FOUND && index != KLOOM_NOTIMP;
}

bool WordChar(char c) {
    // isalnum is undefined for negative values, which a plain char above 127 can have.
    const unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '+' || c == '-' || c == '/' || c == '_';
}

// The words of a topic name: runs of letters, digits and "+-/_".
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && !WordChar(text[i])) ++i;
        std::size_t j = i;
        while (j < text.size() && WordChar(text[j])) ++j;
        // The test drops the empty run left when the text ends in separators. "DAY-TYPE (old)"
        // gives "DAY-TYPE" and "old"; the last bracket adds nothing.
        if (j > i) words.push_back(text.substr(i, j - i));
        i = j;
    }
    return words;
}

// Tests for the absence of lowercase letters, so "R-19" and even "24" count as capitals. An empty
// word does not.
bool AllCapitals(const std::string& word) {
    if (word.empty()) return false;
    return std::none_of(word.begin(), word.end(),
                        [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; });
}

// The quoted value of a `<param ... value="...">` line: from the quote after
// "value=" to the last quote before the closing angle bracket.
bool QuotedValue(const std::string& line, std::size_t paramAt, std::string* value) {
    const std::size_t valueAt = line.find("value=", paramAt);
    if (valueAt == std::string::npos) return false;
    const std::size_t open = line.find('"', valueAt);
    if (open == std::string::npos) return false;
    const std::size_t close = line.find('>', open + 1);
    if (close == std::string::npos) return false;
    // Searching back from the bracket keeps quotes that are part of the value. If the opening
    // quote is the only one, end equals open and the value is empty, which still counts as found.
    const std::size_t end = line.rfind('"', close);
    *value = end > open ? line.substr(open + 1, end - open - 1) : std::string();
    return true;
}

// Splits at line feeds and drops one carriage return before each. An empty line is kept as an
// empty entry, but a final line feed adds no extra one.
std::vector<std::string> SplitLines(const std::string& text, std::size_t maxLength) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A long line is read in pieces, as a fixed line buffer reads it.
        for (std::size_t at = 0; at < line.size() || at == 0; at += maxLength) {
            // With a limit of 1023, a line of 2000 characters becomes pieces of 1023 and 977. A
            // marker or tag that straddles the cut is then in neither piece.
            lines.push_back(line.substr(at, maxLength));
            if (line.size() <= maxLength) break;
        }
        start = end + 1;
    }
    return lines;
}

// Binary mode keeps carriage returns, so the line readers strip them themselves. On failure the
// output string is left untouched; an empty file is a success with empty text.
bool ReadWholeFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return true;
}

// A topic count and the (path, text) pairs.
void WriteTopics(platform::Archive& ar, const std::vector<std::string>& paths, const std::vector<std::string>& texts) {
    // Paths and texts are parallel lists. Counting the shorter one keeps the stored count equal to
    // the pairs that follow it, which the loader depends on.
    const std::size_t n = std::min(paths.size(), texts.size());
    ar.WriteI32(static_cast<std::int32_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        ar.WriteString(paths[i]);
        ar.WriteString(texts[i]);
    }
}

// Gives the day in local time, without the hour: 0 seconds in UTC reads "Thursday, January 01,
// 1970". strftime returns 0 when the result does not fit, and the buffer is then not usable, hence
// the empty string.
std::string DateText(std::uint32_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[128];
    if (std::strftime(buffer, sizeof buffer, "%A, %B %d, %Y", &tm) == 0) return std::string();
    return buffer;
}

}  // namespace

// Searches by the dictionary's index, not by list position. The command keeps ownership of the
// result, which is null when the keyword has no topics.
const CHelpVetraKeyword* CHelpVetraCommand::FindKeyword(int keywordIndex) const {
    for (const auto& k : m_keywords)
        if (k->m_index == keywordIndex) return k.get();
    return nullptr;
}

// Binds the lookups to the keyloom library. ParseLines and ResetTable reach it only through these
// functions, so another dictionary can be put in their place.
HelpDictionary HelpDictionary::FromKeyloom() {
    HelpDictionary d;
    d.numCommands = [] { return KLOOMGetNumCommands(); };
    d.commandIndex = [](const std::string& name) { return KLOOMGetVetraCommandIndex(name.c_str(), 0); };
    d.keywordIndex = [](const std::string& name, int command, int set) {
        return KLOOMGetVetraKeywordIndex(name.c_str(), command, set);
    };
    d.numKeywordSets = [](int command) { return GetVetraNumKeywordSets(command); };
    return d;
}

// Only the contents, index and dump names are joined to the folder; the configuration and keyword
// paths are used as given. The refrigeration flag changes the index and dump names but not the
// contents file, so the two variants keep separate caches of the same contents.
HelpFiles HelpFiles::InFolder(const std::string& helpFolder, const std::string& configFile,
                              const std::string& keywordFile, bool refrigeration) {
    HelpFiles f;
    f.helpFolder = helpFolder;
    if (!f.helpFolder.empty() && f.helpFolder.back() != '/') f.helpFolder += '/';
    f.configFile = configFile;
    f.keywordFile = keywordFile;
    f.contentsFile = f.helpFolder + "Kelvo.hhc";
    const std::string stem = refrigeration ? "KelvoR-HelpIndex" : "Kelvo-HelpIndex";
    f.indexFile = f.helpFolder + stem + ".bin";
    f.dumpFile = f.helpFolder + stem + ".txt";
    return f;
}

// The count covers all objects in the process and includes attempts that failed to open the file.
// A start served from a current index adds nothing to it.
int CVetraHelp::ContentsOpenCount() { return g_contentsOpens.load(); }

// Reads up to kMaxSections records. Lines starting with a semicolon are skipped, and records begin
// only after a line whose leading number is not zero; earlier lines that read as 0 are passed
// over.
std::vector<HelpSection> CVetraHelp::ReadSectionConfig(const std::string& text, bool* hadNumber) {
    std::vector<HelpSection> sections;
    bool number = false;
    std::size_t start = 0;
    while (start < text.size() && sections.size() < static_cast<std::size_t>(kMaxSections)) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) break;  // a last line without a line end is not read
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The cut still leaves room for the record, whose last column is 86.
        if (line.size() > 127) line.resize(127);
        if (!line.empty() && line[0] == ';') continue;
        if (!number) {
            number = std::atoi(line.c_str()) != 0;
            continue;
        }
        // Fixed columns; each marker in double quotes.
        auto field = [&line](std::size_t from, std::size_t width) {
            if (from >= line.size()) return std::string();
            return line.substr(from, std::min(width, line.size() - from));
        };
        // Takes the text between the quotes, so padding after the closing quote is dropped.
        // Without an opening quote the text runs from the first column, and without a closing one
        // it runs to the end of the field, blanks included.
        auto marker = [&](std::size_t from, std::size_t width) {
            const std::string f = field(from, width);
            const std::size_t b = !f.empty() && f[0] == '"' ? 1 : 0;
            const std::size_t q = f.find('"', b);
            return f.substr(b, q == std::string::npos ? std::string::npos : q - b);
        };
        HelpSection s;
        s.startMarker = marker(0, 34);
        s.endMarker = marker(34, 37);
        s.order = std::atoi(field(71, 4).c_str());
        s.commandDepth = std::atoi(field(75, 4).c_str());
        s.startDepth = std::atoi(field(79, 4).c_str());
        s.titleDepth = std::atoi(field(83, 4).c_str());
        sections.push_back(s);
    }
    if (hadNumber) *hadNumber = number;
    return sections;
}

// Each entity is decoded once, in one left-to-right scan, so an encoded
// ampersand followed by entity letters stays the literal text it encodes.
std::string CVetraHelp::DecodeEntities(const std::string& text) {
    static const struct { const char* entity; char c; } kEntities[] = {
        {"&quot;", '"'}, {"&amp;", '&'}, {"&gt;", '>'}, {"&lt;", '<'}};
    std::string out;
    out.reserve(text.size());
    // For "&amp;lt;" the scan writes an ampersand and moves on 5 characters to "lt;", which is
    // copied as plain text. The result is "&lt;" and not an angle bracket.
    for (std::size_t i = 0; i < text.size();) {
        bool done = false;
        if (text[i] == '&') {
            for (const auto& e : kEntities) {
                const std::size_t n = std::char_traits<char>::length(e.entity);
                if (text.compare(i, n, e.entity) == 0) {
                    out += e.c;
                    i += n;
                    done = true;
                    break;
                }
            }
        }
        if (!done) out += text[i++];
    }
    return out;
}

// If the configuration cannot be read, the constructor returns before ResetTable, so the object
// exists with an empty table and lookups return nothing.
CVetraHelp::CVetraHelp(HelpFiles files, HelpDictionary dictionary, MessageSink messages)
    : m_files(std::move(files)), m_dictionary(std::move(dictionary)), m_messages(std::move(messages)) {
    if (!m_messages) m_messages = [](const std::string&) {};
    std::string config;
    if (!ReadWholeFile(m_files.configFile, &config)) {
        m_messages(Format("Could not open %s for input.", m_files.configFile));
        m_messages("Kelvo Help was not initialized.  Please contact Customer Support.");
        return;
    }
    m_sections = ReadSectionConfig(config);
    ResetTable();

    // Remembers that this run has already parsed the contents, so a failed Store below does not
    // cause a second parse.
    bool built = false;
    std::FILE* probe = std::fopen(m_files.indexFile.c_str(), "rb");
    if (probe) {
        std::fclose(probe);
        LoadFile();
    } else {
        Build();
        built = true;
        Store();
    }
    // Two cases arrive here: LoadFile refused the index, or the Store above failed. The first
    // needs a fresh table and a parse; the second still has its parsed table and only tries the
    // write again.
    if (!m_valid) {
        // The contents are parsed at most once per construction.
        if (!built) {
            ResetTable();
            Build();
        }
        Store();
    }
}

// Takes ready-made sections and reads no file. The table holds blank commands until
// ParseContentsText or LoadBytes fills it.
CVetraHelp::CVetraHelp(std::vector<HelpSection> sections, HelpDictionary dictionary, MessageSink messages)
    : m_dictionary(std::move(dictionary)), m_messages(std::move(messages)), m_sections(std::move(sections)) {
    if (!m_messages) m_messages = [](const std::string&) {};
    ResetTable();
}

CVetraHelp::~CVetraHelp() = default;

void CVetraHelp::ResetTable() {
    m_commands.clear();
    const int n = m_dictionary.numCommands ? m_dictionary.numCommands() : -1;
    if (n < 0) return;
    // One slot more than the number of commands lets the index serve directly as the position: 3
    // commands give slots 0 to 3. A negative count leaves no slots, and then no command index is
    // valid.
    m_commands.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        auto c = std::make_unique<CHelpVetraCommand>();
        c->m_index = i;
        m_commands.push_back(std::move(c));
    }
}

// Does nothing until an index has been loaded or stored. Afterwards the table has no slots, so
// Command returns null for any index.
void CVetraHelp::RemoveAll() {
    if (!m_valid) return;
    m_commands.clear();
}

// The table owns the result, so the pointer must not be kept across ResetTable, RemoveAll or a
// successful LoadBytes.
const CHelpVetraCommand* CVetraHelp::Command(int command) const {
    if (command < 0 || static_cast<std::size_t>(command) >= m_commands.size()) return nullptr;
    return m_commands[static_cast<std::size_t>(command)].get();
}

// Copies at most limit topics, in the order they were added. An index outside the table gives an
// empty list.
std::vector<HelpTopicEntry> CVetraHelp::CommandTopics(int command, std::size_t limit) const {
    std::vector<HelpTopicEntry> out;
    const CHelpVetraCommand* c = Command(command);
    if (!c) return out;
    for (std::size_t i = 0; i < c->m_paths.size() && i < c->m_texts.size() && out.size() < limit; ++i)
        out.push_back({c->m_paths[i], c->m_texts[i]});
    return out;
}

// Both indexes must resolve; an unknown command or a keyword without an entry gives an empty list.
std::vector<HelpTopicEntry> CVetraHelp::KeywordTopics(int command, int keyword, std::size_t limit) const {
    std::vector<HelpTopicEntry> out;
    const CHelpVetraCommand* c = Command(command);
    const CHelpVetraKeyword* k = c ? c->FindKeyword(keyword) : nullptr;
    if (!k) return out;
    for (std::size_t i = 0; i < k->m_paths.size() && i < k->m_texts.size() && out.size() < limit; ++i)
        out.push_back({k->m_paths[i], k->m_texts[i]});
    return out;
}

CVetraHelp::Stamp CVetraHelp::StampOf(const std::string& path) {
    Stamp s;
    struct stat st{};
    // On failure ok is not set, and LoadFile tests it before it compares any numbers.
    if (::stat(path.c_str(), &st) != 0) return s;
    s.ok = true;
    // Both the stored and the current time are cut to 32 bits, so a time
    // past 2038 still matches itself.
    s.time = static_cast<std::uint32_t>(static_cast<std::uint64_t>(st.st_mtime));
    // The size wraps in the same way as the time: 3,000,000,000 bytes is kept as -1,294,967,296.
    // Equality still works, but the number is no use for ordering.
    s.size = static_cast<std::int32_t>(static_cast<std::uint32_t>(st.st_size));
    return s;
}

// Adds to the table without clearing it, so a rebuild must call ResetTable first or topics would
// appear twice. If the contents cannot be opened, the table stays as it was and no dump is
// written.
bool CVetraHelp::Build() {
    std::string text;
    ++g_contentsOpens;
    if (!ReadWholeFile(m_files.contentsFile, &text)) {
        m_messages(Format("Could not open %s for input.", m_files.contentsFile));
        return false;
    }
    ParseContentsText(text);
    WriteDebugDump();
    return true;
}

void CVetraHelp::ParseContentsText(const std::string& text) { ParseLines(SplitLines(text, 1023)); }

// Walks the contents once per section, tracking list depth to tell command entries from keyword
// entries. An entry is a Name line followed directly by its Local line.
void CVetraHelp::ParseLines(const std::vector<std::string>& lines) {
    int maxOrder = 0;
    // The highest order before the first negative one also serves as the number of records to
    // read: orders 1, 2, 3, -1 give 3, so the closing record is not used.
    for (const HelpSection& s : m_sections) {
        if (s.order < 0) break;
        maxOrder = std::max(maxOrder, s.order);
    }
    if (maxOrder < 1) return;
    const std::size_t records = std::min(static_cast<std::size_t>(maxOrder), m_sections.size());

    static const std::string kNameParam = "<param name=\"Name\" value=";
    static const std::string kLocalParam = "<param name=\"Local\" value=";
    std::size_t pos = 0;
    int previousOrder = 0;
    for (std::size_t r = 0; r < records; ++r) {
        const HelpSection& sec = m_sections[r];
        // Sections normally continue from where the last one stopped. A drop in order starts the
        // search again at the top: with orders 1, 3, 2 the third section rewinds.
        if (sec.order < previousOrder) pos = 0;
        previousOrder = sec.order;
        while (pos < lines.size() && lines[pos].find(sec.startMarker) == std::string::npos) ++pos;
        if (pos >= lines.size()) {
            std::string head = sec.startMarker.substr(0, 4);
            std::transform(head.begin(), head.end(), head.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            // A marker shorter than four characters, or one starting with NULL in either case,
            // ends the parse without a message.
            if (sec.startMarker.size() > 3 && head != "NULL")
                m_messages(Format("Could not find \"%s\"", sec.startMarker));
            // A missing start marker ends the whole parse, not just this section. Topics already
            // collected stay in the table.
            return;
        }
        // The start line itself is not parsed, nor is it tested for the end marker.
        ++pos;

        int depth = sec.startDepth;
        // folders[d] is the heading above the open list at depth d. Depth comes from the file and
        // can leave the range 0 to 9, so reads and writes are both guarded.
        std::string folders[10];
        std::string lastRaw, title;
        int command = 0;
        auto folderAt = [&folders](int d) { return d >= 0 && d < 10 ? folders[d] : std::string(); };
        for (; pos < lines.size(); ++pos) {
            const std::string& line = lines[pos];
            if (line.find(sec.endMarker) != std::string::npos) break;  // the next section starts here
            if (line.find("<ul>") != std::string::npos) {
                ++depth;
                // The last name seen before a list opens is its heading. If "SPACE" comes just
                // before a list that opens depth 2, keyword topics in it read " - SPACE".
                if (depth >= 0 && depth < 10) folders[depth] = lastRaw;
            }
            if (line.find("</ul>") != std::string::npos) {
                --depth;
                // Back at command level the old headings no longer apply, so they are cleared
                // before the next command's lists.
                if (depth <= sec.commandDepth)
                    for (std::string& f : folders) f.clear();
            }
            const std::size_t nameAt = line.find(kNameParam);
            if (nameAt == std::string::npos) continue;
            std::string raw;
            if (!QuotedValue(line, nameAt, &raw)) continue;
            // Set before the Local check, so a heading without a page of its own can still name
            // the list beneath it.
            lastRaw = raw;
            const std::string name = DecodeEntities(raw);
            if (pos + 1 >= lines.size()) continue;
            const std::string& next = lines[pos + 1];
            const std::size_t localAt = next.find(kLocalParam);
            std::string path;
            // Without a Local line next, the entry has no page and is skipped. The position is not
            // moved, so the following line still gets its normal checks for tags and markers.
            if (localAt == std::string::npos || !QuotedValue(next, localAt, &path)) continue;
            ++pos;
            // Must come before the word loop, which puts the title into each topic text. The title
            // lasts until the next entry at this depth.
            if (depth == sec.titleDepth) title = name;

            // For these two orders every leading capital word is indexed, for others just the
            // first. "ZONE SPACE Overview" gives ZONE and SPACE in the one case and only ZONE in
            // the other.
            const bool allWords = sec.order == 2 || sec.order == 6;
            for (const std::string& word : Words(name)) {
                if (!AllCapitals(word)) break;
                if (depth <= sec.commandDepth) {
                    // The command outlives this entry, because deeper entries attach their
                    // keywords to it. An unknown word leaves an invalid index, and keywords below
                    // it are dropped until another command is found.
                    command = m_dictionary.commandIndex ? m_dictionary.commandIndex(word) : 0;
                    if (ValidCommandIndex(command, m_commands.size())) {
                        CHelpVetraCommand& c = *m_commands[static_cast<std::size_t>(command)];
                        // The name and set count are filled in on the first topic; later topics
                        // for the command only add to the lists.
                        if (c.m_name.empty()) {
                            c.m_name = word;
                            c.m_index = command;
                            c.m_numKeywordSets = m_dictionary.numKeywordSets ? m_dictionary.numKeywordSets(command) : 0;
                        }
                        c.m_paths.push_back(path);
                        // With title "Loads", word "ZONE" and start marker "Topics" the text is
                        // "Loads [ZONE], from Topics".
                        c.m_texts.push_back(title + " [" + word + "], from " + sec.startMarker);
                    }
                } else if (ValidCommandIndex(command, m_commands.size())) {
                    CHelpVetraCommand& c = *m_commands[static_cast<std::size_t>(command)];
                    const int sets = m_dictionary.numKeywordSets ? m_dictionary.numKeywordSets(command) : 0;
                    std::vector<int> setList;
                    // With several keyword sets, each is asked in turn, as the word may have a
                    // different index in each: 3 sets give 1, 2, 3. Otherwise a single lookup is
                    // made with -1.
                    if (sets >= 2) for (int s = 1; s <= sets; ++s) setList.push_back(s);
                    else setList.push_back(-1);
                    for (int set : setList) {
                        const int kw = m_dictionary.keywordIndex ? m_dictionary.keywordIndex(word, command, set) : 0;
                        if (!ValidKeywordIndex(kw)) continue;
                        CHelpVetraKeyword* k = nullptr;
                        for (auto& e : c.m_keywords)
                            if (e->m_index == kw) k = e.get();
                        // Keeps one entry per keyword index in a command, so a second page for it
                        // joins the existing lists and FindKeyword can stop at the first match.
                        if (!k) {
                            c.m_keywords.push_back(std::make_unique<CHelpVetraKeyword>());
                            k = c.m_keywords.back().get();
                            k->m_name = word;
                            k->m_index = kw;
                        }
                        k->m_paths.push_back(path);
                        k->m_texts.push_back(title + " [" + word + " - " + folderAt(depth) + "], from " +
                                             sec.startMarker);
                    }
                }
                if (!allWords) break;
            }
        }
    }
}

// The order and width of these writes must match LoadFile and LoadBytes step by step; a changed
// layout needs a new kVersion so that older files are refused. The stamps come from the members,
// so Store sets them first.
std::vector<std::uint8_t> CVetraHelp::StoreBytes() const {
    platform::MemoryStream stream;
    platform::Archive ar(stream, platform::Archive::Store);
    ar.WriteString(kVersion);
    ar.WriteU32(m_keywordStamp.time);
    ar.WriteI32(m_keywordStamp.size);
    ar.WriteU32(m_contentsStamp.time);
    ar.WriteI32(m_contentsStamp.size);
    ar.WriteI32(static_cast<std::int32_t>(m_commands.size()));
    for (const auto& c : m_commands) {
        ar.WriteString(c->m_name);
        ar.WriteI32(c->m_index);
        ar.WriteI32(c->m_numKeywordSets);
        WriteTopics(ar, c->m_paths, c->m_texts);
        ar.WriteI32(static_cast<std::int32_t>(c->m_keywords.size()));
        for (const auto& k : c->m_keywords) {
            ar.WriteString(k->m_name);
            ar.WriteI32(k->m_index);
            WriteTopics(ar, k->m_paths, k->m_texts);
        }
    }
    ar.Flush();
    return stream.data();
}

bool CVetraHelp::Store() {
    m_keywordStamp = StampOf(m_files.keywordFile);
    m_contentsStamp = StampOf(m_files.contentsFile);
    const std::vector<std::uint8_t> bytes = StoreBytes();
    // The index is written under a temporary name and then renamed, so a reader does not meet a
    // half-written file. The process number keeps two running programs from writing the same
    // temporary file.
    const std::string temp = m_files.indexFile + "." + std::to_string(::getpid()) + ".new";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only at fclose, so its result counts as much as that of
    // fwrite.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(temp.c_str(), m_files.indexFile.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    m_valid = true;
    return true;
}

bool CVetraHelp::LoadFile() {
    std::ifstream in(m_files.indexFile, std::ios::binary);
    if (!in) return false;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Stamp kw = StampOf(m_files.keywordFile);
    const Stamp ct = StampOf(m_files.contentsFile);
    // A stamp that cannot be read never matches.
    if (!kw.ok || !ct.ok) return false;
    platform::MemoryStream stream(bytes, m_files.indexFile);
    platform::Archive ar(stream, platform::Archive::Load);
    // Version and stamps are compared before the entries are read, so a stale file is turned away
    // without building a table. LoadBytes then reads the same bytes again from the start.
    try {
        if (ar.ReadString() != kVersion) return false;
        const std::uint32_t kt = ar.ReadU32();
        const std::int32_t ks = ar.ReadI32();
        const std::uint32_t ctime = ar.ReadU32();
        const std::int32_t cs = ar.ReadI32();
        if (kt != kw.time || ks != kw.size || ctime != ct.time || cs != ct.size) return false;
    } catch (const platform::ArchiveException&) {
        return false;
    }
    if (!LoadBytes(bytes, m_files.indexFile)) return false;
    m_keywordStamp = kw;
    m_contentsStamp = ct;
    return true;
}

// The entries after the stamps; the whole file is refused when anything is
// out of place (a short file, a bad string length, more entries than the
// command table, an entry at the wrong position), and nothing is read past
// the end of the data.
bool CVetraHelp::LoadBytes(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    platform::MemoryStream stream(bytes, name);
    platform::Archive ar(stream, platform::Archive::Load);
    // Entries go into a separate table, so a refused file leaves m_commands as it was. Its size
    // comes from m_commands, which ResetTable must have set up; slots the file does not cover stay
    // blank.
    std::vector<std::unique_ptr<CHelpVetraCommand>> table;
    for (std::size_t i = 0; i < m_commands.size(); ++i) {
        table.push_back(std::make_unique<CHelpVetraCommand>());
        table.back()->m_index = static_cast<int>(i);
    }
    // Checks a count against the bytes left before any loop uses it. A count of 1,000,000 topics
    // at 2 bytes each must have 2,000,000 bytes behind it.
    auto count = [&ar](std::uint64_t minBytesEach) {
        const std::int32_t n = ar.ReadI32();
        if (n < 0) ar.Fail(platform::ArchiveException::badFormat, "negative count");
        ar.EnsureAvailable(static_cast<std::uint64_t>(n) * minBytesEach, "help index entries");
        return static_cast<std::size_t>(n);
    };
    try {
        if (ar.ReadString() != kVersion) return false;
        // The stamps are read only to step over them; judging staleness is LoadFile's part.
        ar.ReadU32(); ar.ReadI32(); ar.ReadU32(); ar.ReadI32();
        const std::int32_t n = ar.ReadI32();
        if (n >= 1) {
            if (static_cast<std::size_t>(n) > table.size()) return false;
            for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
                CHelpVetraCommand& c = *table[i];
                c.m_name = ar.ReadString();
                if (ar.ReadI32() != static_cast<std::int32_t>(i)) return false;
                c.m_numKeywordSets = ar.ReadI32();
                const std::size_t t = count(2);
                for (std::size_t j = 0; j < t; ++j) {
                    c.m_paths.push_back(ar.ReadString());
                    c.m_texts.push_back(ar.ReadString());
                }
                // The least a keyword can take is 9 bytes: 1 for its name, 4 for its index and 4
                // for its topic count.
                const std::size_t kc = count(9);
                for (std::size_t j = 0; j < kc; ++j) {
                    auto k = std::make_unique<CHelpVetraKeyword>();
                    k->m_name = ar.ReadString();
                    k->m_index = ar.ReadI32();
                    const std::size_t kt = count(2);
                    for (std::size_t m = 0; m < kt; ++m) {
                        k->m_paths.push_back(ar.ReadString());
                        k->m_texts.push_back(ar.ReadString());
                    }
                    c.m_keywords.push_back(std::move(k));
                }
            }
        }
    } catch (const platform::ArchiveException&) {
        return false;
    }
    m_commands = std::move(table);
    m_valid = true;
    return true;
}

// Runs inside Build, before Store has set the stamp members, so it takes its own stamps. If the
// dump cannot be opened it is skipped, and the index is not affected.
void CVetraHelp::WriteDebugDump() const {
    std::FILE* f = std::fopen(m_files.dumpFile.c_str(), "w");
    if (!f) return;
    const Stamp kw = StampOf(m_files.keywordFile);
    const Stamp ct = StampOf(m_files.contentsFile);
    std::fprintf(f, "**** DUMP ARRAYS ****\n\n");
    std::fprintf(f, "Vetra Help Version: %s\n\n", kVersion);
    std::fprintf(f, "VetraKey.bin: %s\n", DateText(kw.time).c_str());
    std::fprintf(f, "\t\tsize: %d\n", static_cast<int>(kw.size));
    std::fprintf(f, "Kelvo.hcc: %s\n", DateText(ct.time).c_str());
    std::fprintf(f, "\t\tsize: %d\n", static_cast<int>(ct.size));
    for (const auto& c : m_commands) {
        std::fprintf(f, "\nCmdName: %s\n", c->m_name.c_str());
        std::fprintf(f, "\tCmdIdx:\t\t%d\n", c->m_index);
        std::fprintf(f, "\tCmdType:\t%d\n", c->m_numKeywordSets);
        for (std::size_t i = 0; i < c->m_paths.size() && i < c->m_texts.size(); ++i) {
            std::fprintf(f, "\tHTMPath:\t%s\n", c->m_paths[i].c_str());
            std::fprintf(f, "\tMessage:\t%s\n", c->m_texts[i].c_str());
        }
        for (const auto& k : c->m_keywords) {
            std::fprintf(f, "\t\tKwdName: %s\n", k->m_name.c_str());
            std::fprintf(f, "\t\t\tKwdIdx:\t\t%d\n", k->m_index);
            for (std::size_t i = 0; i < k->m_paths.size() && i < k->m_texts.size(); ++i) {
                std::fprintf(f, "\t\t\tHTMPath:\t%s\n", k->m_paths[i].c_str());
                std::fprintf(f, "\t\t\tMessage:\t%s\n", k->m_texts[i].c_str());
            }
        }
    }
    std::fclose(f);
}

// The result is true in every case; failures are reported only through m_messages.
bool CVetraHelp::DisplayTopic(const std::string& path, const TopicOpener& opener,
                              const std::string& notFoundText) const {
    // The page part of the path (an anchor after '#' is kept for the opener).
    const std::string page = path.substr(0, path.find('#'));
    // Topic paths come from the contents or the cache; one that leaves the help
    // folder is not opened.
    const bool leaves = !page.empty() && (page[0] == '/' || page.find("..") != std::string::npos);
    const std::string absolute = m_files.helpFolder + path;
    const std::string absolutePage = m_files.helpFolder + page;
    struct stat st{};
    // For "zone.htm#area" the file checked is "zone.htm", while the opener gets the full path with
    // its anchor. A path that is only an anchor has no page and is reported as not found.
    if (page.empty() || leaves || ::stat(absolutePage.c_str(), &st) != 0) {
        m_messages(absolutePage + notFoundText);
        return true;
    }
    if (!opener || !opener(absolute)) m_messages(notFoundText);
    return true;
}

}  // namespace editing
