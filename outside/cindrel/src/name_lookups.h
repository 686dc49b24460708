// The reader's look-ups of command and keyword names (and abbreviations) in a
// model's dictionary. A model and every copy of it share one: the names come
// from the dictionary, which no read changes, so a read of a copy finds the
// look-ups the earlier reads built.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace cindrel {

struct NameLookups {
    std::mutex mutex;  // copies may be read side by side
    bool commandsBuilt = false;
    std::unordered_map<std::string, int> commands;
    // By (command, set); a map's entries stay in place as others are added.
    std::map<std::pair<int, int>, std::unordered_map<std::string, int>> keywords;
};

}  // namespace cindrel
