// Reading a chart's saved state (chart_state.h).
#include "reports/chart_state.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "reports/page_math.h"

namespace reports {

namespace {

std::string Trim(const std::string& s) {
    // Blank text leaves a equal to b and gives an empty string. Trimming also takes off the
    // carriage return that Windows line ends leave on a line.
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A whole integer within [low, high].
bool ReadInt(const std::string& text, int low, int high, int& out) {
    // Nine digits at most keep the value within a 32-bit long. Since only digits are allowed,
    // signs and blanks fail too; out is left alone on failure.
    if (text.empty() || text.size() > 9) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

bool ReadFraction(const std::string& text, double& out) {
    if (text.empty() || text.size() > 32) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod must have used up the whole text, and the range test is written so that NaN fails it
    // as well.
    if (end != text.c_str() + text.size() || !(v >= 0.0 && v <= 1.0)) return false;
    out = v;
    return true;
}

// Takes #rrggbb or three decimal numbers and packs them with red in the high byte: #ff8000 and 255
// 128 0 both give 0xff8000.
bool ReadColor(const std::string& text, std::uint32_t& out) {
    if (text.size() == 7 && text[0] == '#') {
        std::uint32_t v = 0;
        for (std::size_t i = 1; i < 7; ++i) {
            // Checked before stoi, which would throw on a character that is not a hex digit.
            if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
            v = v * 16 + static_cast<std::uint32_t>(std::stoi(text.substr(i, 1), nullptr, 16));
        }
        out = v;
        return true;
    }
    std::istringstream words(text);
    std::string r, g, b, more;
    int parts[3];
    if (!(words >> r >> g >> b) || (words >> more)) return false;
    if (!ReadInt(r, 0, 255, parts[0]) || !ReadInt(g, 0, 255, parts[1]) || !ReadInt(b, 0, 255, parts[2])) return false;
    out = (std::uint32_t(parts[0]) << 16) | (std::uint32_t(parts[1]) << 8) | std::uint32_t(parts[2]);
    return true;
}

// The number after "prefix." within 1..limit, or 0.
int NumberedKey(const std::string& key, const std::string& prefix, int limit) {
    // With the prefix "color.", color.3 gives 3, while color.0, color.x and numbers above the
    // limit give 0, which sends the parser on to its unknown-key error.
    if (key.compare(0, prefix.size(), prefix) != 0) return 0;
    int n = 0;
    return ReadInt(key.substr(prefix.size()), 1, limit, n) ? n : 0;
}

}  // namespace

// Reads the lines into a local state that starts from the defaults and replaces the caller's only
// when the whole text is good. On failure the caller's state is unchanged and error says where and
// why. A key given twice takes its last value.
bool ParseChartState(const std::string& text, const std::string& fileName, ChartState& state, std::string& error) {
    ChartState s;
    std::vector<bool> labelSet;
    std::istringstream in(text);
    int lineNumber = 0;
    auto fail = [&](const std::string& cause) {
        error = fileName + ", line " + std::to_string(lineNumber) + ": " + cause;
        return false;
    };
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines count too, so that the number in a message matches the file.
        ++lineNumber;
        // A semicolon starts a comment anywhere in a line, even inside a value; # cannot serve for
        // this, since colours begin with it.
        const std::size_t comment = line.find(';');
        if (comment != std::string::npos) line.erase(comment);
        line = Trim(line);
        if (line.empty()) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) return fail("a line must be \"key = value\"");
        const std::string key = Lower(Trim(line.substr(0, eq)));
        const std::string value = Trim(line.substr(eq + 1));
        const std::string word = Lower(value);
        if (key == "type") {
            if (word == "bar") s.type = kChartBar;
            else if (word == "stacked bar" || word == "stacked") s.type = kChartStackedBar;
            else if (word == "line") s.type = kChartLine;
            else if (word == "area") s.type = kChartArea;
            else if (word == "pie") s.type = kChartPie;
            else return fail("unknown chart type \"" + value.substr(0, 40) + "\"");
        } else if (key == "legend") {
            static const char* const kPlaces[] = {"top", "bottom", "left", "right", "none"};
            int found = -1;
            for (int i = 0; i < 5; ++i)
                if (word == kPlaces[i]) found = i;
            if (found < 0) return fail("unknown legend place \"" + value.substr(0, 40) + "\"");
            // The index in kPlaces is the stored value, so reordering the names would change what
            // a saved legend place means.
            s.legend = found;
        } else if (key.compare(0, 5, "font.") == 0) {
            int* target = key == "font.header"   ? &s.headerFont
                          : key == "font.footer" ? &s.footerFont
                          : key == "font.legend" ? &s.legendFont
                          : key == "font.labels" ? &s.labelFont
                          : key == "font.axis"   ? &s.axisFont
                                                 : nullptr;
            if (!target) return fail("unknown key \"" + key.substr(0, 40) + "\"");
            if (!ReadInt(value, 1, 200, *target)) return fail("a font size must be a whole number of points, 1-200");
        } else if (int n = NumberedKey(key, "color.", kMaxChartColors)) {
            std::uint32_t c = 0;
            if (!ReadColor(value, c)) return fail("a colour must be \"#rrggbb\" or three numbers 0-255");
            // Colours may come in any order and with gaps: color.3 alone gives three entries, the
            // first two 0.
            if (static_cast<int>(s.colors.size()) < n) s.colors.resize(n, 0);
            s.colors[n - 1] = c;
        } else if (int m = NumberedKey(key, "label.", kMaxChartLabels)) {
            std::istringstream words(value);
            std::string x, y, more;
            ChartLabelPlace place;
            if (!(words >> x >> y) || (words >> more) || !ReadFraction(x, place.x) || !ReadFraction(y, place.y))
                return fail("a label place must be two fractions 0-1");
            if (static_cast<int>(s.labels.size()) < m) {
                s.labels.resize(m);
                // Grown along with the labels, to tell a place that was read from one that resize
                // filled in.
                labelSet.resize(m, false);
            }
            s.labels[m - 1] = place;
            labelSet[m - 1] = true;
        } else {
            return fail("unknown key \"" + key.substr(0, 40) + "\"");
        }
    }
    // Unlike colours, labels may not have gaps: label.1 and label.3 without label.2 fail here with
    // label 2 missing. The message has no line number, as there is no line to point at.
    for (std::size_t i = 0; i < labelSet.size(); ++i)
        if (!labelSet[i]) {
            error = fileName + ": chart label " + std::to_string(i + 1) + " is missing (labels are numbered from 1)";
            return false;
        }
    state = s;
    return true;
}

bool ReadChartState(const std::string& path, ChartState& state, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    std::stringstream ss;
    // An empty file puts nothing into the stream, and the empty text then parses to the default
    // state.
    ss << in.rdbuf();
    return ParseChartState(ss.str(), path, state, error);
}

}  // namespace reports
