// The help index's readers of outside data: the section configuration, the
// contents file and the index cache, each on its own.
#include "editing/vetra_help.h"
#include "fuzz/targets.h"

#include <map>
#include <string>

namespace fuzz {

namespace {

// A small dictionary: SPACE with two keyword sets, WINDOW and GLASS-TYPE.
editing::HelpDictionary Dictionary() {
    editing::HelpDictionary d;
    d.numCommands = [] { return 5; };
    d.commandIndex = [](const std::string& n) {
        static const std::map<std::string, int> commands = {{"SPACE", 1}, {"WINDOW", 2}, {"GLASS-TYPE", 3}};
        auto it = commands.find(n);
        return it == commands.end() ? 9999 : it->second;
    };
    d.keywordIndex = [](const std::string& n, int c, int) { return n == "AREA" || n == "HEIGHT" ? 10 + c : 9999; };
    d.numKeywordSets = [](int c) { return c == 1 ? 2 : 1; };
    return d;
}

std::vector<editing::HelpSection> Sections() {
    editing::HelpSection a{"Input Commands", "Command Groups", 1, 2, 1, 2};
    editing::HelpSection b{"Command Groups", "Contents End", 2, 2, 1, 2};
    editing::HelpSection end{"", "", -1, 0, 0, 0};
    return {a, b, end};
}

}  // namespace

int FuzzHelpConfig(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto sections = editing::CVetraHelp::ReadSectionConfig(text);
    // The sections read drive a parse of the same text.
    editing::CVetraHelp help(sections, Dictionary(), nullptr);
    help.ParseContentsText(text);
    return 0;
}

int FuzzHelpContents(const std::uint8_t* data, std::size_t size) {
    editing::CVetraHelp help(Sections(), Dictionary(), nullptr);
    help.ParseContentsText(std::string(reinterpret_cast<const char*>(data), size));
    (void)help.StoreBytes();
    return 0;
}

int FuzzHelpIndex(const std::uint8_t* data, std::size_t size) {
    editing::CVetraHelp help(Sections(), Dictionary(), nullptr);
    if (help.LoadBytes(std::vector<std::uint8_t>(data, data + size), "fuzz index")) {
        (void)help.CommandTopics(1, 20);
        (void)help.KeywordTopics(1, 11, 20);
        (void)help.StoreBytes();
    }
    return 0;
}

}  // namespace fuzz
