/*
 * Prepares the test data once per run and serves it to the tests. The registered environment runs
 * an external writer into a new temporary folder, then loads expected.txt and filters.txt into two
 * maps. The lookup functions read those maps and g_dir, so they give useful results only after
 * SetUp has run, that is inside tests and not during static initialisation. TearDown removes the
 * folder with everything in it.
 */
#include "fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "yieldset/hooks.h"

namespace yieldset_test {
namespace {

std::string g_dir;
std::map<std::string, std::vector<double>> g_expected;
std::map<std::string, std::vector<int>> g_filters;

void WriteFixtures() {
    const char* writer = std::getenv("YIELDSET_WRITER");
    const char* python = std::getenv("PYTHON");
    if (!writer) throw std::runtime_error("YIELDSET_WRITER is not set");
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/yieldset-fixtures-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("cannot make a temporary folder");
    g_dir = std::string(tmpl) + "/";
    std::string cmd = std::string(python ? python : "python3") + " '" + writer + "' '" + g_dir + "'";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("fixture writer failed: " + cmd);
    // Files written by the Fortran compiler's own unformatted records, when
    // the compiler is on the machine.
    if (const char* fsrc = std::getenv("YIELDSET_FORTRAN_WRITER")) {
        std::string build = "command -v gfortran >/dev/null 2>&1 && gfortran -o '" + g_dir +
                            "write_results' '" + fsrc + "' && '" + g_dir + "write_results' '" +
                            g_dir + "'";
        // A missing compiler or a failed build is not an error. Removing fortran.srp makes its
        // absence the sign by which the Fortran test skips itself.
        if (std::system(build.c_str()) != 0) std::remove((g_dir + "fortran.srp").c_str());
    }
    std::ifstream in(g_dir + "expected.txt");
    std::string line;
    while (std::getline(in, line)) {
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream values(line.substr(colon + 1));
        std::vector<double> v;
        double x;
        while (values >> x) v.push_back(x);
        // The key is the text before the first colon, and a repeated key keeps its last values.
        g_expected[line.substr(0, colon)] = v;
    }
    std::ifstream fl(g_dir + "filters.txt");
    while (std::getline(fl, line)) {
        std::istringstream ws(line);
        std::string name;
        ws >> name;
        std::vector<int> w;
        int x;
        while (ws >> x) w.push_back(x);
        g_filters[name] = w;
    }
}

class FixtureEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        WriteFixtures();
        // The retries never really wait in tests.
        yieldset::SetSleepFunction([](int) {});
    }
    void TearDown() override {
        std::error_code ec;
        // The error code overload keeps a failed removal from throwing.
        if (!g_dir.empty()) std::filesystem::remove_all(g_dir, ec);
    }
};

// Registration happens during static initialisation, before the tests are run. GoogleTest owns the
// object and deletes it, so nothing here may.
[[maybe_unused]] ::testing::Environment* const g_env =
    ::testing::AddGlobalTestEnvironment(new FixtureEnvironment);

}  // namespace

const std::string& Dir() { return g_dir; }

std::string Path(const std::string& name) { return g_dir + name; }

// Throws on an unknown key, where operator[] would quietly add an empty list and a loop over it
// would check nothing.
const std::vector<double>& Expected(const std::string& key) {
    auto it = g_expected.find(key);
    if (it == g_expected.end()) throw std::runtime_error("no expected values for " + key);
    return it->second;
}

const std::vector<int>& FilterWords(const std::string& name) {
    auto it = g_filters.find(name);
    if (it == g_filters.end()) throw std::runtime_error("no filter " + name);
    return it->second;
}

// An existing folder is reused with its contents, so tests sharing a name see each other's files.
std::string ScratchDir(const std::string& name) {
    std::string d = g_dir + "scratch-" + name + "/";
    std::filesystem::create_directories(d);
    return d;
}

void CopyFile(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace yieldset_test
