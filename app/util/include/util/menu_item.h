// One entry of a component's context menu, as the plan and the 3-D view
// build their menus: an action type, the text, the menu flags it is shown
// with and a window message sent instead of the built-in action.
#pragma once

#include <string>

namespace util {

struct CMenuItem {
    // Action types: 1 Select, 2 Help, 3 separator, 4 Properties; the plan's
    // spaces add 5 (a second separator) and 6 (Default Daylighting).
    enum Type { kSelect = 1, kHelp = 2, kSeparator = 3, kProperties = 4, kSeparator2 = 5, kDefaultDaylighting = 6 };
    // Menu flags.
    enum Flags { kEnabled = 0, kGrayed = 0x0001, kSeparatorFlag = 0x0800 };
    int type = 0;
    std::string text;
    int flags = kEnabled;
    int message = 0;

    CMenuItem() = default;
    CMenuItem(int t, std::string s, int f = kEnabled, int m = 0) : type(t), text(std::move(s)), flags(f), message(m) {}
    bool IsSeparator() const { return type == kSeparator || type == kSeparator2; }
};

}  // namespace util
