// The input-language help index: which topics of the engine help describe each
// command and keyword of Vetra.
//
// The index is built by parsing the engine help's contents file (the HTML Help
// sitemap form, "Kelvo.hhc") section by section, as the help configuration file
// directs, and cached in a binary index file ("Kelvo-HelpIndex.bin") that is
// reused while neither the keyword file nor the contents file changes (time or
// size) and the version tag is the same. Every build also rewrites the text
// dump ("Kelvo-HelpIndex.txt").
//
// The class is free of widgets: messages go to a sink and the topic display to
// an opener, both given by the owner (the document and the frame).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace editing {

// One topic: the page (relative to the help folder) and the text shown for it.
struct HelpTopicEntry {
    std::string path;
    std::string text;
};

class CHelpVetraKeyword {
public:
    std::string m_name;                     // KwdName
    int m_index = 0;                        // KwdIdx: absolute keyword index
    std::vector<std::string> m_paths;       // HTMPath, in step with m_texts
    std::vector<std::string> m_texts;       // Message
};

class CHelpVetraCommand {
public:
    int m_numKeywordSets = 0;               // CmdType
    std::string m_name;                     // CmdName
    int m_index = 0;                        // CmdIdx: the entry's own position
    std::vector<std::string> m_paths;       // HTMPath, in step with m_texts
    std::vector<std::string> m_texts;       // Message
    std::vector<std::unique_ptr<CHelpVetraKeyword>> m_keywords;  // in the order first met

    const CHelpVetraKeyword* FindKeyword(int keywordIndex) const;
};

// One record of the section table.
struct HelpSection {
    std::string startMarker;
    std::string endMarker;
    int order = -1;
    int commandDepth = 0;
    int startDepth = 0;
    int titleDepth = 0;
};

// The keyword dictionary as the index consults it. The defaults answer from
// the loaded keyloom tables.
struct HelpDictionary {
    std::function<int()> numCommands;
    std::function<int(const std::string& name)> commandIndex;
    std::function<int(const std::string& name, int command, int keywordSet)> keywordIndex;
    std::function<int(int command)> numKeywordSets;

    static HelpDictionary FromKeyloom();
};

// Where the index finds and writes its files.
struct HelpFiles {
    std::string helpFolder;      // ends with '/'
    std::string configFile;      // the section configuration
    std::string keywordFile;     // the compiled keyword dictionary (its stamps only)
    std::string contentsFile;    // helpFolder + "Kelvo.hhc"
    std::string indexFile;       // helpFolder + "Kelvo-HelpIndex.bin"
    std::string dumpFile;        // helpFolder + "Kelvo-HelpIndex.txt"

    // The standard names in one help folder; refrigeration uses the "KelvoR-" names.
    static HelpFiles InFolder(const std::string& helpFolder, const std::string& configFile,
                              const std::string& keywordFile, bool refrigeration = false);
};

class CVetraHelp {
public:
    static constexpr const char* kVersion = "2006Jul27_Ver01.02";
    static constexpr int kMaxSections = 20;

    using MessageSink = std::function<void(const std::string&)>;
    using TopicOpener = std::function<bool(const std::string& absolutePath)>;

    // Builds or loads the index. Failures go to `messages`; the object is
    // always usable (possibly empty).
    CVetraHelp(HelpFiles files, HelpDictionary dictionary, MessageSink messages);
    // An index of the given sections without files (nothing is read or
    // written): for the parse and the cache reader on their own.
    CVetraHelp(std::vector<HelpSection> sections, HelpDictionary dictionary, MessageSink messages);
    ~CVetraHelp();
    CVetraHelp(const CVetraHelp&) = delete;
    CVetraHelp& operator=(const CVetraHelp&) = delete;

    // Deletes every entry when the index is valid.
    void RemoveAll();
    // Writes the text dump; does nothing when the file cannot be created.
    void WriteDebugDump() const;
    // Opens one topic: helpFolder + path through `opener`. A missing page or
    // an empty path shows the page's path followed by `notFoundText`. Always true.
    bool DisplayTopic(const std::string& path, const TopicOpener& opener, const std::string& notFoundText) const;

    bool IsValid() const { return m_valid; }
    // Command entry by 1-based index, null outside the table.
    const CHelpVetraCommand* Command(int command) const;
    int CommandCount() const { return static_cast<int>(m_commands.size()); }
    const std::vector<HelpSection>& Sections() const { return m_sections; }
    const HelpFiles& Files() const { return m_files; }

    // The topics of one command and of one keyword of a command, at most `limit`.
    std::vector<HelpTopicEntry> CommandTopics(int command, std::size_t limit) const;
    std::vector<HelpTopicEntry> KeywordTopics(int command, int keyword, std::size_t limit) const;

    // How many times any index opened its contents file in this process (tests).
    static int ContentsOpenCount();

    // Pieces exposed for tests and fuzz targets.
    static std::vector<HelpSection> ReadSectionConfig(const std::string& text, bool* hadNumber = nullptr);
    static std::string DecodeEntities(const std::string& text);
    // Parses contents text into this index (the sections already set).
    void ParseContentsText(const std::string& text);
    // Loads index bytes; false when refused (the index then stays not valid and empty of topics).
    bool LoadBytes(const std::vector<std::uint8_t>& bytes, const std::string& name);
    std::vector<std::uint8_t> StoreBytes() const;

private:
    struct Stamp {
        bool ok = false;
        std::uint32_t time = 0;
        std::int32_t size = 0;
    };
    static Stamp StampOf(const std::string& path);
    void ResetTable();
    bool Build();   // false when the contents file could not be opened
    bool Store();
    bool LoadFile();
    void ParseLines(const std::vector<std::string>& lines);

    HelpFiles m_files;
    HelpDictionary m_dictionary;
    MessageSink m_messages;
    std::vector<HelpSection> m_sections;
    std::vector<std::unique_ptr<CHelpVetraCommand>> m_commands;  // entry 0 unused
    bool m_valid = false;
    Stamp m_keywordStamp;
    Stamp m_contentsStamp;
};

}  // namespace editing
