// Shared by the library's tests: the system dictionary and building
// database loaded once, scratch folders, files written from text, a byte
// builder for expected cache bytes and a field dump of the stores.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cindrel/model.h"
#include "extora/extora.h"
#include "formvane/formvane.h"
#include "keyloom/keyloom.h"
#include "orlimo/orlimo.h"
#include "platform/msgbox.h"

namespace fvtest {

namespace fs = std::filesystem;

inline std::string BinDir() {
    // Without the environment variable, paths are relative to the current folder, so the tests
    // then have to be started from the folder holding the compiled data.
    const char* b = std::getenv("TERMOVA_BIN_DIR");
    return b ? b : ".";
}
inline std::string KeyFile() { return BinDir() + "/VetraKey.bin"; }

// Loads the dictionary (through a data model, so the extension layer knows
// the commands) and the building-database definition, once per process.
inline void LoadLanguage() {
    // The flag is set only at the very end. A failed assertion returns early and leaves it false,
    // so the next test tries the load again instead of running on a half-loaded dictionary.
    static bool done = false;
    if (done) return;
    std::string error;
    auto model = cindrel::Model::Create(KeyFile(), &error);
    ASSERT_TRUE(model) << error;
    cindrel::InstallModel(std::move(model));
    ASSERT_EQ(ZIV_InitOrlimo((BinDir() + "/Orlimo.bin").c_str(), 1), 1);
    done = true;
}

class Scratch {
public:
    Scratch() {
        // The process number separates test programs running side by side and the counter
        // separates objects within one: the second object of process 812 gets
        // "formvane-test-812-2".
        static int n = 0;
        dir_ = fs::temp_directory_path() / ("formvane-test-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        fs::create_directories(dir_);
    }
    ~Scratch() {
        // The overload taking an error code reports failure without throwing, which matters in a
        // destructor; a folder that can't be removed is left behind.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string p = Path(name);
        // The temporary stream is closed at the end of this statement, so the text is complete on
        // disk before the caller gets the path. Binary mode keeps line ends as given.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

private:
    fs::path dir_;
};

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    // A file that can't be opened yields an empty vector, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Expected bytes, field by field.
struct Bytes {
    std::vector<std::uint8_t> b;
    Bytes& i(std::int32_t v) {
        // Lowest byte first, whatever the machine's own order: 258 becomes 02 01 00 00. The cast
        // to unsigned gives negative values their two's complement bytes, so -2 becomes FE FF FF
        // FF.
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF));
        return *this;
    }
    Bytes& w(int v) {
        // Keeps only the low 16 bits, low byte first: 0x1234 becomes 34 12.
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
        b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        return *this;
    }
    Bytes& u8(int v) {
        b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    Bytes& f(float v) {
        std::uint32_t u;
        // Copies the bit pattern instead of converting the number, so 1.0 is stored as 0x3F800000
        // and comes out as 00 00 80 3F.
        std::memcpy(&u, &v, 4);
        return i(static_cast<std::int32_t>(u));
    }
    // Short texts only (below 255 characters): one length byte.
    Bytes& s(const std::string& t) {
        u8(static_cast<int>(t.size()));
        for (char c : t) b.push_back(static_cast<std::uint8_t>(c));
        return *this;
    }
    Bytes& raw(const std::vector<std::uint8_t>& more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
};

// A text dump of every cached field, in cache order.
struct Dump {
    // Each record's Fields method calls back into this object field by field, and everything lands
    // in this one stream. Integer fields of different widths print alike, so the dump compares
    // values, not their storage.
    std::ostringstream out;
    void i(int& x) { out << x << ' '; }
    void w(int& x) { out << x << ' '; }
    void ws(int& x) { out << x << ' '; }
    // Default stream precision applies, six significant digits: 0.1234567 is written as 0.123457.
    void f(float& x) { out << x << ' '; }
    void s(std::string& x) { out << '"' << x << "\" "; }
    void count(int& n, int) { out << n << ' '; }
    void floats(std::vector<float>& v) {
        out << '[';
        for (float x : v) out << x << ' ';
        out << "] ";
    }
    void stringsW(std::vector<std::string>& v) {
        out << '[';
        for (auto& t : v) out << '"' << t << "\" ";
        out << "] ";
    }
    void pairs(std::vector<std::string>& t, std::vector<int>& v) {
        out << '[';
        // The texts set the length: a text without a value prints 0, and values beyond the last
        // text are not printed.
        for (size_t k = 0; k < t.size(); ++k) out << '"' << t[k] << "\"=" << (k < v.size() ? v[k] : 0) << ' ';
        out << "] ";
    }
    template <class L>
    void listI(L& l) {
        out << "{\n";
        for (auto* e : l.m_items) {
            // Records that hold lists of their own come back into listI from here, which nests the
            // braces.
            e->Fields(*this);
            out << '\n';
        }
        out << "}\n";
    }
    template <class L>
    void listW(L& l) {
        listI(l);
    }
};

inline std::string DumpDialogs() {
    Dump d;
    CScrnKeyData& s = formvane::ScreenKeyStore();
    for (auto& m : s.m_mainSpreads) m.Fields(d);
    d.listW(s.m_spreads);
    d.listW(s.m_spreadHeaders);
    d.listW(s.m_pictures);
    d.listI(s.m_dlgWins);
    d.listI(s.m_tabDlgs);
    return d.out.str();
}

inline std::string DumpDiagrams() {
    Dump d;
    CAirSystemDiagramData& s = formvane::DiagramStore();
    d.listI(s.m_installInfo);
    d.listI(s.m_iconCases);
    d.listW(s.m_spreads);
    d.listI(s.m_diagWins);
    return d.out.str();
}

inline std::string DumpDefaults() {
    Dump d;
    formvane::DefaultsStore().Fields(d);
    return d.out.str();
}

// The messages shown while a load runs.
inline std::string Joined(const platform::ScopedMessageBoxCapture& boxes) {
    // One line per message, in the order captured; no messages give an empty string. Used as the
    // failure text of load checks.
    std::string all;
    for (const auto& r : boxes.requests()) all += r.caption + "|" + r.text + "\n";
    return all;
}

}  // namespace fvtest
