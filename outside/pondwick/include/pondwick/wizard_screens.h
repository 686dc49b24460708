// Pondwick: the wizard screens and their tool tips, read from readable text
// files of the program's own.
//
// Screens file: lines of words; blanks separate them, a double-quoted text
// is one word ("" inside stands for a quote), ";" starts a comment.
//   SCREEN <number> "<caption>" <height> <width>   starts a screen
//   HELP <context>                                  before the controls: the screen's help
//                                                   context; after a control: its own topic
//   STATIC  x y w h "<text>"
//   GROUP   x y w h "<text>"
//   PICTURE x y w h <bitmap id>
//   EDIT    x y w h <Type:Property> [DECIMALS n | TEXT n]
//   LIST    x y w h <Type:Property>                 a symbol or reference list
//   CHECK   x y w h "<text>" <Type:Property>
//   RADIO   x y w h "<text>" <Type:Property> <value>
//   BUTTON  x y w h "<text>" <action> [<value>]
//   KIND    x y w h <kind> [<Type:Property>]        a control the program draws
//   SHOW <rule expression>  /  ENABLE <rule expression>   for the control above
//   END                                             ends the screen
// Places and sizes are dialog units.
//
// Tool-tips file: <Type:Property> "<tip text>" per line.
#pragma once

#include "pondwick/pondwick.h"

#include <map>
#include <string>
#include <vector>

struct BDWXControl {
    enum Kind { Static, Group, Picture, Edit, List, Check, Radio, Button, Program };
    Kind kind = Static;
    int x = 0, y = 0, width = 0, height = 0;
    std::string text;
    std::string property;  // Type:Property
    int decimals = -1;     // EDIT of a number: shown decimals (-1 as stored)
    int textLength = 0;    // EDIT of a text: at most this many characters (0 any)
    int value = 0;         // RADIO value, BUTTON action, PICTURE bitmap, KIND number
    int highValue = 0;     // BUTTON: the value sent in the high word
    std::string showIf, enableIf;
    long helpId = 0;       // the control's own help topic (0 none)
    int line = 0;          // where it was read
};

struct BDWXScreen {
    int number = 0;
    std::string caption;
    int height = 0, width = 0;
    long helpContext = 0;
    std::vector<BDWXControl> controls;
};

struct BDWXScreenSet {
    std::map<int, BDWXScreen> screens;
    std::map<std::string, std::string> toolTips;  // by Type:Property
};

// Reads a screens file into set (replacing what it held only when the whole
// file reads); false with error "file(line): reason" otherwise.
PONDWICK_API bool BDWX_ReadScreensText(const std::string& text, const std::string& fileName, BDWXScreenSet& set,
                                       std::string& error);
PONDWICK_API bool BDWX_ReadToolTipsText(const std::string& text, const std::string& fileName, BDWXScreenSet& set,
                                        std::string& error);

// Loads the screens and tool-tips files as the program's screens; a file
// that cannot be read leaves the screens read before and returns false with
// the error (also kept for BDWX_LastScreensError). The third argument is
// reserved.
PONDWICK_API int BDWX_ResetScreenData(const char* screensFile, const char* toolTipsFile, int reserved);
PONDWICK_API const BDWXScreenSet& BDWX_Screens();
PONDWICK_API const std::string& BDWX_LastScreensError();
