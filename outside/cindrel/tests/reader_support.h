// The reader tests' own helpers: a plain writer of a model as Vetra text (user
// values, likes, command defaults and parameters), a value-by-value dump of a
// model for comparisons, and temporary files.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cindrel/model.h"
#include "cindrel/reader.h"

namespace rtest {

// Reads a fixed-width name or text field, which may fill its whole width without a closing zero.
// The width must be the field's own size, since it is what stops the scan. Only trailing blanks
// go; leading ones stay.
inline std::string Trim(const char* p, size_t w) {
    size_t n = 0;
    while (n < w && p[n]) ++n;
    while (n > 0 && p[n - 1] == ' ') --n;
    return std::string(p, n);
}

// The keyword types whose value sits in Value::number. Dump and Writer take the others, apart from
// text (type 4), as a symbol index in Value::word. Types above 10 are lists, so 11, 15 and 16 are
// lists of numbers.
inline bool Numeric(int t) { return t == 1 || t == 5 || t == 6 || t == 7 || t == 11 || t == 15 || t == 16; }

// A temporary folder removed at the end of the test.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        char tmpl[] = "/tmp/cindrel-reader-XXXXXX";
        // mkdtemp writes the final name over the X's, so tmpl has to be a writable array.
        path = mkdtemp(tmpl);
    }
    // The error_code form keeps a failed removal from throwing out of the destructor. Pass a
    // TempDir by reference: a copy's destructor would remove the folder while the original still
    // uses it.
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string Write(const std::string& name, const std::string& text) const {
        std::string p = (path / name).string();
        // Binary mode keeps line ends and zero bytes as given. The unnamed stream closes at the
        // end of this statement, so the file is complete when its path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
};

// Every component, value by value: command, name, parent, like, then each
// keyword element with a status: status and value (number, symbol name,
// text or expression text).
inline std::vector<std::string> Dump(const cindrel::Model& m) {
    std::vector<std::string> out;
    cindrel::Tables t = m.tables();
    for (int c = 1; c <= m.NumCommands(); ++c) {
        const cindrel::CommandRecord& cr = t.command(c);
        for (int i = 0; i < cr.numComponents; ++i) {
            int ref = cr.firstReference + i;
            std::ostringstream head;
            // Parent and like go out as names rather than reference numbers, so a difference reads
            // plainly in a failed comparison.
            head << Trim(cr.name, 16) << " \"" << m.Name(ref) << "\" parent=\"" << m.Name(m.Parent(ref)) << "\" like=\""
                 << m.Name(m.Like(ref)) << "\"";
            out.push_back(head.str());
            int set = m.ComponentSet(ref);
            for (int j = 0; j < cr.keywordsPerSet; ++j) {
                // A command's keyword sets lie one after another and sets count from 1. With
                // firstKeyword 100 and 20 keywords per set, j = 4 of set 3 is 100 + 40 + 4 = 144.
                int k = cr.firstKeyword + (set - 1) * cr.keywordsPerSet + j;
                const cindrel::KeywordRecord& kr = t.keyword(k);
                // Lists have a length per component; other keywords have a fixed count, taken as
                // at least 1 so that a count of 0 still shows its one value.
                int n = kr.type > 10 ? m.ListCount(ref, k) : std::max(1, static_cast<int>(kr.numValues));
                for (int e = 0; e < n; ++e) {
                    cindrel::Value v = m.Get(ref, k, e);
                    if (v.status == 0) continue;
                    std::ostringstream l;
                    l << "  " << Trim(kr.name, 16) << "[" << e << "] s=" << v.status << " ";
                    // The text is tested first, so an expression on a numeric keyword shows as its
                    // text, not its result. An empty text still prints as ''. A word outside the
                    // symbol table prints as a raw number instead of being looked up.
                    if (!v.text.empty() || kr.type == 4) l << "'" << v.text << "'";
                    else if (Numeric(kr.type)) l << v.number;
                    else if (v.word > 0 && v.word <= t.symbolCounts()[0]) l << Trim(t.symbol(v.word).name, 32);
                    else l << "#" << v.word;
                    out.push_back(l.str());
                }
            }
        }
    }
    for (int p = 1; p <= m.NumParameters(); ++p) {
        const cindrel::ParameterRecord& r = t.parameter(p);
        std::ostringstream l;
        l << "PARAMETER \"" << Trim(r.name, 32) << "\" = ";
        if (r.kind == 1) l << r.number;
        else l << "'" << Trim(r.text, cindrel::kParameterTextLength) << "'";
        out.push_back(l.str());
    }
    return out;
}

// The tests' writer: the user values (statuses 5 and 6) of every component,
// children right after their parents, LIKE lines, SET-DEFAULT blocks of the
// user defaults (7 and 8) and the parameters.
class Writer {
public:
    // Keeps a reference to the model, which must outlive the writer.
    explicit Writer(const cindrel::Model& m) : m_(m), t_(m.tables()) {}

    // Appends to s_, which is never cleared, so use a new Writer for each text.
    std::string Text() {
        s_ << "INPUT Vetra" << (m_.InputUnits() ? " INPUT-UNITS=METRIC" : "") << " ..\r\n\r\n";
        for (int p = 1; p <= m_.NumParameters(); ++p) {
            const cindrel::ParameterRecord& r = t_.parameter(p);
            s_ << "PARAMETER\r\n   \"" << Trim(r.name, 32) << "\" = ";
            if (r.kind == 1) s_ << Number(r.number);
            else s_ << "\"" << Trim(r.text, cindrel::kParameterTextLength) << "\"";
            s_ << "  ..\r\n";
        }
        for (int c = 1; c <= m_.NumCommands(); ++c) Defaults(c);
        for (int c = 1; c <= m_.NumCommands(); ++c) {
            const cindrel::CommandRecord& cr = t_.command(c);
            // Starts only from components without a parent; Component reaches the rest through
            // their parents, and starting them here too would write them twice.
            for (int i = 0; i < cr.numComponents; ++i)
                if (m_.Parent(cr.firstReference + i) == 0) Component(cr.firstReference + i);
        }
        s_ << "END ..\r\nCOMPUTE ..\r\nSTOP ..\r\n";
        return s_.str();
    }

private:
    static std::string Number(float v) {
        char b[32];
        // Nine significant digits bring any finite float back unchanged: 0.1f goes out as
        // 0.100000001 and reads as the same float.
        std::snprintf(b, sizeof b, "%.9g", v);
        return b;
    }
    std::string One(int k, const cindrel::Value& v) {
        const cindrel::KeywordRecord& kr = t_.keyword(k);
        // Even statuses (6 and 8) are expressions. They are tested before the type because a
        // keyword of any type can hold one.
        if (v.status % 2 == 0) return "{" + v.text + "}";
        if (kr.type == 4) return "*" + v.text + "*";
        if (Numeric(kr.type)) return Number(v.number);
        std::string n = Trim(t_.symbol(v.word).name, 32);
        // Quotes mark component names such as "Flr Polygon"; code words such as PSZ stay bare.
        return kr.symbolType <= 99 ? "\"" + n + "\"" : n;
    }
    void Defaults(int c) {
        const cindrel::CommandRecord& cr = t_.command(c);
        int typeKw = m_.TypeKeyword(c);
        for (int set = 1; set <= cr.numSets; ++set) {
            std::ostringstream block;
            for (int j = 0; j < cr.keywordsPerSet; ++j) {
                int k = cr.firstKeyword + (set - 1) * cr.keywordsPerSet + j;
                const cindrel::KeywordRecord& kr = t_.keyword(k);
                // The type keyword is skipped because it selects the set and gets its own TYPE
                // line below.
                if (kr.type > 10 || kr.type == 4 || k == m_.ShiftKeywordToSet(c, typeKw, set)) continue;
                int n = std::max(1, static_cast<int>(kr.numValues));
                std::vector<std::string> items;
                bool any = false;
                for (int e = 0; e < n; ++e) {
                    cindrel::Value d = m_.Default(c, k, e, set, true);
                    if (d.status == 7 || d.status == 8) {
                        if (d.status == 8) d.text = m_.DefaultExpressionText(c, k, e, set, true);
                        items.push_back(One(k, d));
                        any = true;
                    } else {
                        // Holds the element's place: user defaults on the first and third of three
                        // give ( 5, &D, 7 ).
                        items.push_back("&D");
                    }
                }
                if (!any) continue;
                block << "   " << Trim(kr.name, 16) << " = " << List(items, n > 1) << "\r\n";
            }
            // The block is built before its heading so that a set without user defaults writes
            // nothing.
            if (block.str().empty()) continue;
            s_ << "SET-DEFAULT FOR " << Trim(cr.name, 16) << "\r\n";
            if (typeKw) {
                int tsym = 0;
                // The set number is the value of a symbol of the type keyword's symbol type; the
                // search turns it back into that symbol's name.
                for (int s = 1; s <= t_.symbolCounts()[0] && !tsym; ++s)
                    if (t_.symbol(s).symbolType == t_.keyword(typeKw).symbolType && t_.symbol(s).value == set) tsym = s;
                s_ << "   TYPE = " << Trim(t_.symbol(tsym).name, 32) << "\r\n";
            }
            s_ << block.str() << "   ..\r\n";
        }
    }
    static std::string List(const std::vector<std::string>& items, bool brackets) {
        // Without brackets only the first item is written, so callers pass at least one.
        if (!brackets) return items[0];
        std::string l = "( ";
        for (size_t i = 0; i < items.size(); ++i) l += (i ? ", " : "") + items[i];
        return l + " )";
    }
    void Component(int ref) {
        int c = m_.CommandOfReference(ref);
        const cindrel::CommandRecord& cr = t_.command(c);
        if (cr.symbolType > 0) s_ << "\"" << m_.Name(ref) << "\" = ";
        s_ << Trim(cr.name, 16) << "\r\n";
        if (m_.Like(ref)) s_ << "   LIKE = \"" << m_.Name(m_.Like(ref)) << "\"\r\n";
        int set = m_.ComponentSet(ref);
        for (int j = 0; j < cr.keywordsPerSet; ++j) {
            int k = cr.firstKeyword + (set - 1) * cr.keywordsPerSet + j;
            const cindrel::KeywordRecord& kr = t_.keyword(k);
            bool list = kr.type > 10;
            int n = list ? m_.ListCount(ref, k) : std::max(1, static_cast<int>(kr.numValues));
            // Finds the last user element, so that nothing is written after it and gaps before it
            // become &D. User values at 0 and 3 of 24 give last = 3 and four items; an empty list
            // leaves -1 and writes no line.
            int last = -1;
            for (int e = 0; e < n; ++e) {
                int st = m_.Get(ref, k, e).status;
                if (st == 5 || st == 6) last = e;
            }
            if (last < 0) continue;
            std::vector<std::string> items;
            for (int e = 0; e <= last; ++e) {
                cindrel::Value v = m_.Get(ref, k, e);
                items.push_back(v.status == 5 || v.status == 6 ? One(k, v) : "&D");
            }
            s_ << "   " << Trim(kr.name, 16) << " = " << List(items, list || kr.numValues > 1) << "\r\n";
        }
        s_ << "   ..\r\n";
        // No parent is named in the text, so position carries it: a child must follow its own
        // parent before the next component of the parent's command begins.
        for (int child : m_.Children(ref)) Component(child);
    }

    const cindrel::Model& m_;
    cindrel::Tables t_;
    std::ostringstream s_;
};

}  // namespace rtest
