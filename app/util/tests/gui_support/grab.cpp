/*
 * Saves pictures of widgets as PNG files, in a folder named after the test that asks for them.
 */
#include "gui_test/grab.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace guitest {
namespace {

std::string currentTestName() {
    // Null outside a running test, for instance when called directly from main.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return "no-test";
    return std::string(info->test_suite_name()) + "." + info->name();
}

// Parameterised names hold "/": keep the folder one level deep.
std::string folderSafe(std::string name) {
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':') c = '_';
    return name;
}

}  // namespace

std::string GrabFolder(const std::string& test) {
    const char* bin = std::getenv("TERMOVA_BIN_DIR");
    // An empty variable counts as unset, so root has at least one character and back() below is
    // valid.
    std::string root = (bin && *bin) ? std::string(bin) : std::string(".");
    if (root.back() != '/') root += '/';
    return root + "grabs/" + folderSafe(test.empty() ? currentTestName() : test) + "/";
}

std::string SaveGrab(QWidget* widget, const std::string& name, const std::string& test) {
    if (!widget) return std::string();
    const std::string folder = GrabFolder(test);
    // mkpath also succeeds when the folder exists, so a test can save several grabs; a repeated
    // name replaces the earlier picture.
    if (!QDir().mkpath(QString::fromStdString(folder))) return std::string();
    const std::string path = folder + folderSafe(name) + ".png";
    const QPixmap picture = widget->grab();
    if (picture.isNull() || !picture.save(QString::fromStdString(path), "PNG")) return std::string();
    return path;
}

}  // namespace guitest
