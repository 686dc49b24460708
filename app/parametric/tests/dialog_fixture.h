// The dialogs' tests: the office fixture with a document, a main frame,
// pinned 7 x 16 layout metrics (a layout unit is a pixel) and scripted
// message-box answers.
#pragma once

#include "office_fixture.h"

#include "document/zq2_doc.h"
#include "orlimo/orlimo.h"
#include "parametric/dlg_param_runs_spread.h"
#include "parametric/dlg_parametric_runs.h"
#include "shell/main_frame.h"
#include "util/ini_settings.h"
#include "util/shared_gdi.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <deque>
#include <memory>

namespace ptest {

// Prepares each dialog test and drives the dialog's controls in place of a user. SetUp sets the
// global font, screen size and GDI state, makes a new document and takes over the message boxes;
// TearDown undoes the last two. A test calls Open, then acts through the static helpers, which run
// the event loop after each action so that slots have finished before the test looks. Message
// boxes take their replies from answers, and their texts collect in boxes.
class DialogTest : public OfficeTest {
public:
    void SetUp() override {
        OfficeTest::SetUp();
        // Static, so the library is initialised once per process; a failed load leaves the flag
        // false and the next test tries again.
        static bool orlimo = false;
        if (!orlimo) {
            ASSERT_EQ(ZIV_InitOrlimo((Bin() + "/Orlimo.bin").c_str(), 1), 1);
            orlimo = true;
        }
        util::SetMeasuredFont(16, 7);
        util::SetScreenClientSizeOverride(QSize(1280, 1000));
        util::InitSharedGDIObjects(nullptr);
        document = std::make_unique<shell::CZq2Doc>();
        // The handler captures this fixture, so TearDown must put the previous one back before the
        // fixture is destroyed.
        previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            // Replies are used up front first; with none left, the default for the box's style
            // keeps a test from waiting.
            if (!answers.empty()) {
                const int a = answers.front();
                answers.pop_front();
                return a;
            }
            return platform::SafeDefaultAnswer(r.style);
        });
    }
    void TearDown() override {
        platform::SetMessageBoxHandler(previous_);
        document.reset();
        OfficeTest::TearDown();
    }
    // The dialog shown (not modal) with its controls made.
    std::unique_ptr<parametric::CDlgParametricRuns> Open() {
        // The dialog gets a bare pointer to the document, so it must be gone before TearDown
        // resets it.
        auto d = std::make_unique<parametric::CDlgParametricRuns>(document.get());
        d->show();
        QApplication::processEvents();
        return d;
    }
    static void Click(QPushButton* b) {
        // A failed ASSERT leaves only this helper; the calling test goes on, marked as failed.
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Chooses the entry of a combo box as a user does.
    static void Choose(QComboBox* box, const std::string& text) {
        ASSERT_NE(box, nullptr);
        const int i = box->findText(QString::fromStdString(text), Qt::MatchExactly);
        ASSERT_GE(i, 0) << text;
        box->setCurrentIndex(i);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is emitted
        // by hand, also when the entry was already current.
        emit box->activated(i);
        QApplication::processEvents();
    }
    static void Check(QListWidget* list, const std::string& name, bool on) {
        ASSERT_NE(list, nullptr);
        const auto items = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name;
        items[0]->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        QApplication::processEvents();
    }
    static std::vector<std::string> ListNames(QListWidget* list) {
        std::vector<std::string> out;
        for (int i = 0; list && i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
        return out;
    }
    static std::vector<std::string> TreeTexts(QTreeWidget* tree) {
        std::vector<std::string> out;
        // The iterator goes depth first, so a run's parameters directly follow it.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) out.push_back((*it)->text(0).toStdString());
        return out;
    }

    std::unique_ptr<shell::CZq2Doc> document;
    std::deque<int> answers;

private:
    platform::MessageBoxHandler previous_;
};

}  // namespace ptest
