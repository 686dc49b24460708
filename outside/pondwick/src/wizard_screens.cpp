// Reading the wizard screens and tool-tips files.
#include "pondwick/wizard_screens.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// One line as Split leaves it. Quotes are taken off in words, while rest keeps the raw text, so a
// SHOW or ENABLE expression reaches the control with its own quotes and spacing.
struct Words {
    std::vector<std::string> words;
    std::string rest;  // the text after the first word, for expressions
};

// Splits a line into words; false when a quoted text is not closed.
bool Split(const std::string& line, Words& out) {
    // Callers pass the same Words for line after line, so the old words go first. rest is set
    // again with the first word of a line.
    out.words.clear();
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // A semicolon starts a remark only where a word could begin: "a ;b" gives one word, but
        // "a;b" stays whole. Blank and remark lines return true with no words.
        if (i >= n || line[i] == ';') break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == '"') {
                    // A doubled quote inside quoted text stands for one quote character, so "a
                    // ""b""" gives a "b".
                    if (i + 1 < n && line[i + 1] == '"') {
                        word += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                word += line[i++];
            }
            // Quoted text cannot run on to the next line.
            if (!closed) return false;
        } else {
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        // Here i stands just behind the first word, so "SHOW  A > 1" leaves "A > 1" in rest.
        if (out.words.size() == 0) {
            size_t r = i;
            while (r < n && (line[r] == ' ' || line[r] == '\t')) ++r;
            // r may equal n when nothing follows; substr then gives an empty string, which is how
            // a SHOW without an expression is noticed.
            out.rest = line.substr(r);
            while (!out.rest.empty() && (out.rest.back() == '\r' || out.rest.back() == ' ')) out.rest.pop_back();
        }
        // A quoted empty text is pushed too, so it counts as a word when the number of words is
        // checked.
        out.words.push_back(word);
    }
    return true;
}

// Reads a decimal int that must fill the whole word: "12" passes, "12x" and "1.5" fail. value is
// written only on success.
bool Number(const std::string& word, int& value) {
    // strtol would convert nothing from an empty word and return 0 with end at the terminator,
    // which would pass as a zero.
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    // ERANGE catches what does not fit a long; the int limits matter where long is wider, as for
    // 3000000000 with a 64-bit long.
    if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

// Wants exactly one colon with text on both sides: "Job:Name" passes, while ":Name", "Job:" and
// "A:B:C" fail.
bool IsProperty(const std::string& word) {
    const size_t colon = word.find(':');
    return colon != std::string::npos && colon > 0 && colon + 1 < word.size() &&
           word.find(':', colon + 1) == std::string::npos;
}

struct KindName {
    const char* name;
    BDWXControl::Kind kind;
};
// The first words that start a control, matched with case. A kind added here also needs its case
// in ReadControl, or its lines fail with an empty reason.
const KindName kKinds[] = {{"STATIC", BDWXControl::Static}, {"GROUP", BDWXControl::Group},
                           {"PICTURE", BDWXControl::Picture}, {"EDIT", BDWXControl::Edit},
                           {"LIST", BDWXControl::List},       {"CHECK", BDWXControl::Check},
                           {"RADIO", BDWXControl::Radio},     {"BUTTON", BDWXControl::Button},
                           {"KIND", BDWXControl::Program}};

// The control of a line whose first word names a kind; reason on failure.
bool ReadControl(BDWXControl::Kind kind, const std::vector<std::string>& w, BDWXControl& c, std::string& reason) {
    c.kind = kind;
    // The size test comes first because it guards w[1] to w[4]. Every kind shares these four
    // numbers, so the words special to a kind start at w[5].
    if (w.size() < 5 || !Number(w[1], c.x) || !Number(w[2], c.y) || !Number(w[3], c.width) ||
        !Number(w[4], c.height)) {
        reason = w[0] + " needs its place and size (x y width height)";
        return false;
    }
    if (c.width < 0 || c.height < 0) {
        reason = "a negative size";
        return false;
    }
    const size_t n = w.size();
    // The limits count the keyword and the four place numbers too: 6 means one word more.
    auto count = [&](size_t low, size_t high) {
        if (n < low || n > high) {
            reason = "wrong number of words for " + w[0];
            return false;
        }
        return true;
    };
    auto property = [&](const std::string& word) {
        if (!IsProperty(word)) {
            reason = "'" + word + "' is not a Type:Property name";
            return false;
        }
        c.property = word;
        return true;
    };
    auto number = [&](const std::string& word, int& v) {
        if (!Number(word, v)) {
            reason = "'" + word + "' is not a whole number";
            return false;
        }
        return true;
    };
    switch (kind) {
        case BDWXControl::Static:
        case BDWXControl::Group:
            if (!count(6, 6)) return false;
            c.text = w[5];
            return true;
        case BDWXControl::Picture: return count(6, 6) && number(w[5], c.value);
        case BDWXControl::Edit:
            if (!count(6, 8) || !property(w[5])) return false;
            if (n == 6) return true;
            // count(6, 8) lets seven words through; an option without its number must stop here,
            // before w[7] is read.
            if (n != 8) {
                reason = "EDIT takes DECIMALS n or TEXT n";
                return false;
            }
            // number sets its own reason when it fails. For a negative value the comma expression
            // sets the reason and then yields false.
            if (w[6] == "DECIMALS") return number(w[7], c.decimals) && (c.decimals >= 0 || (reason = "negative decimals", false));
            if (w[6] == "TEXT") return number(w[7], c.textLength) && (c.textLength >= 0 || (reason = "negative length", false));
            reason = "EDIT takes DECIMALS n or TEXT n";
            return false;
        case BDWXControl::List: return count(6, 6) && property(w[5]);
        case BDWXControl::Check:
            if (!count(7, 7)) return false;
            c.text = w[5];
            return property(w[6]);
        case BDWXControl::Radio:
            // For example, RADIO 10 20 80 12 "Quick" Job:Mode 1 gives the text Quick, the property
            // Job:Mode and the value 1.
            if (!count(8, 8)) return false;
            c.text = w[5];
            return property(w[6]) && number(w[7], c.value);
        case BDWXControl::Button:
            if (!count(7, 8)) return false;
            c.text = w[5];
            if (!number(w[6], c.value)) return false;
            // Without the second number highValue keeps the default it has in BDWXControl.
            return n == 7 || number(w[7], c.highValue);
        case BDWXControl::Program:
            if (!count(6, 7) || !number(w[5], c.value)) return false;
            return n == 6 || property(w[6]);
    }
    return false;
}

std::string Place(const std::string& file, int line) { return file + "(" + std::to_string(line) + "): "; }

// The lines of a file that hold words, numbered from 1.
class LineReader {
public:
    LineReader(const std::string& text, const std::string& file) : in_(text), file_(file) {}
    // The next line with words; false at the end or on a bad line (error set).
    bool Next(Words& words, std::string& error) {
        std::string line;
        while (std::getline(in_, line)) {
            // Blank and remark lines are counted as well, so the number in a message matches the
            // line in the file.
            ++line_;
            if (!Split(line, words)) {
                error = Place(file_, line_) + "a quoted text is not closed";
                // Next returns false both at the end and on a bad line. Callers must ask Failed()
                // after their loop, or a file cut short by an error would pass as complete.
                failed_ = true;
                return false;
            }
            if (!words.words.empty()) return true;
        }
        return false;
    }
    bool Failed() const { return failed_; }
    int Line() const { return line_; }

private:
    std::istringstream in_;
    std::string file_;
    int line_ = 0;
    bool failed_ = false;
};

BDWXScreenSet& Current() {
    static BDWXScreenSet set;
    return set;
}

std::string& LastError() {
    static std::string error;
    return error;
}

bool ReadFile(const char* path, std::string& text, std::string& error) {
    // A std::string must not be built from a null pointer, so a null path becomes an empty name.
    const std::string name = path ? path : "";
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        error = name + ": cannot be read";
        return false;
    }
    std::ostringstream s;
    // An empty file makes this insertion set the fail bit of s, but str() still gives the empty
    // text and the read succeeds.
    s << in.rdbuf();
    text = s.str();
    // Number reads words as C strings, which end at a null byte: such a byte behind "12" would
    // hide whatever follows it.
    if (text.find('\0') != std::string::npos) {
        error = name + ": binary data, not a text file";
        return false;
    }
    return true;
}

}  // namespace

// Builds the screens in a local map and moves them into set only after the last check, so a failed
// read leaves set as it was. screen is the open screen, null between END and SCREEN; last is the
// control that HELP, SHOW and ENABLE lines apply to.
bool BDWX_ReadScreensText(const std::string& text, const std::string& fileName, BDWXScreenSet& set,
                          std::string& error) {
    std::map<int, BDWXScreen> screens;
    BDWXScreen* screen = nullptr;
    BDWXControl* last = nullptr;
    LineReader reader(text, fileName);
    int screenLine = 0;
    Words words;
    while (reader.Next(words, error)) {
        const int lineNo = reader.Line();
        const std::vector<std::string>& w = words.words;
        const std::string& key = w[0];
        if (key == "SCREEN") {
            if (screen) {
                error = Place(fileName, lineNo) + "SCREEN inside screen " + std::to_string(screen->number) +
                        " (END missing)";
                return false;
            }
            BDWXScreen s;
            // Height comes before width here, the reverse of the order on control lines.
            if (w.size() != 5 || !Number(w[1], s.number) || !Number(w[3], s.height) || !Number(w[4], s.width) ||
                s.number < 0 || s.height <= 0 || s.width <= 0) {
                error = Place(fileName, lineNo) + "SCREEN needs number, \"caption\", height and width";
                return false;
            }
            s.caption = w[2];
            // Must come before the assignment below, which would silently overwrite the earlier
            // screen.
            if (screens.count(s.number)) {
                error = Place(fileName, lineNo) + "screen " + w[1] + " is defined twice";
                return false;
            }
            // The pointer stays valid while more screens are added, since a std::map does not move
            // its elements.
            screen = &(screens[s.number] = s);
            screenLine = lineNo;
            // Until the new screen has a control, HELP sets the screen's own context and SHOW or
            // ENABLE is refused.
            last = nullptr;
            continue;
        }
        if (!screen) {
            error = Place(fileName, lineNo) + "'" + key + "' outside a screen";
            return false;
        }
        if (key == "END") {
            if (w.size() != 1) {
                error = Place(fileName, lineNo) + "END takes nothing after it";
                return false;
            }
            // last can stay set: up to the next SCREEN, which clears it, any other word is refused
            // as outside a screen.
            screen = nullptr;
            continue;
        }
        if (key == "HELP") {
            int context = 0;
            if (w.size() != 2 || !Number(w[1], context) || context < 0) {
                error = Place(fileName, lineNo) + "HELP needs a help context number";
                return false;
            }
            // After a control it is that control's own topic.
            (last ? last->helpId : screen->helpContext) = context;
            continue;
        }
        if (key == "SHOW" || key == "ENABLE") {
            if (!last) {
                error = Place(fileName, lineNo) + key + " before any control";
                return false;
            }
            // Only a missing expression is refused here; its syntax is not checked. A second SHOW
            // or ENABLE for the same control replaces the first.
            if (words.rest.empty()) {
                error = Place(fileName, lineNo) + key + " needs a rule expression";
                return false;
            }
            (key == "SHOW" ? last->showIf : last->enableIf) = words.rest;
            continue;
        }
        const KindName* kind = nullptr;
        for (const KindName& k : kKinds)
            if (key == k.name) kind = &k;
        if (!kind) {
            error = Place(fileName, lineNo) + "unknown word '" + key + "'";
            return false;
        }
        BDWXControl c;
        c.line = lineNo;
        std::string reason;
        if (!ReadControl(kind->kind, w, c, reason)) {
            error = Place(fileName, lineNo) + reason;
            return false;
        }
        screen->controls.push_back(c);
        // Taken anew after each push_back, which may move the controls and leave an older pointer
        // dangling.
        last = &screen->controls.back();
    }
    // Asked before the END check, so the message about an unclosed quote is not replaced by one
    // about a missing END.
    if (reader.Failed()) return false;
    if (screen) {
        // Points to the line of the SCREEN left open, not to the end of the file.
        error = Place(fileName, screenLine) + "screen " + std::to_string(screen->number) + " has no END";
        return false;
    }
    // Replaces all earlier screens and leaves the tool tips in set alone. A text without any words
    // succeeds with no screens.
    set.screens = std::move(screens);
    error.clear();
    return true;
}

bool BDWX_ReadToolTipsText(const std::string& text, const std::string& fileName, BDWXScreenSet& set,
                           std::string& error) {
    std::map<std::string, std::string> tips;
    LineReader reader(text, fileName);
    Words words;
    while (reader.Next(words, error)) {
        const int lineNo = reader.Line();
        if (words.words.size() != 2 || !IsProperty(words.words[0])) {
            error = Place(fileName, lineNo) + "a tool tip is Type:Property \"text\"";
            return false;
        }
        // A property named twice keeps its later text, whereas a screen defined twice is an error.
        tips[words.words[0]] = words.words[1];
    }
    if (reader.Failed()) return false;
    set.toolTips = std::move(tips);
    error.clear();
    return true;
}

// Returns 1 when all files were read, else 0 with the reason in BDWX_LastScreensError. The unnamed
// third argument is ignored.
int BDWX_ResetScreenData(const char* screensFile, const char* toolTipsFile, int) {
    std::string text, error;
    // Work goes on in a copy, so a bad file leaves the current data in use. The copy also carries
    // over the old tool tips when no tips file is named.
    BDWXScreenSet next = Current();
    const std::string screensName = screensFile ? screensFile : "";
    const std::string tipsName = toolTipsFile ? toolTipsFile : "";
    bool ok = ReadFile(screensFile, text, error) && BDWX_ReadScreensText(text, screensName, next, error);
    // If the tips fail, the screens just read are dropped with next, so the two never change
    // apart.
    if (ok && !tipsName.empty()) ok = ReadFile(toolTipsFile, text, error) && BDWX_ReadToolTipsText(text, tipsName, next, error);
    // Both readers clear error on success, so a good reset also wipes the message of an earlier
    // failure.
    LastError() = error;
    if (!ok) return 0;
    Current() = std::move(next);
    return 1;
}

// The reference is to the one shared set, whose contents a later successful reset replaces; do not
// keep pointers to its screens or controls across a reset.
const BDWXScreenSet& BDWX_Screens() { return Current(); }

const std::string& BDWX_LastScreensError() { return LastError(); }
