// A report window for the offscreen tests: made, shown at 1100 x 800 and
// opened on a listing (kept by the test, not deleted on close).
#pragma once

#include "qt_app.h"
#include "tabulo/tbv_main_frame.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>

namespace tabulotest {

inline std::unique_ptr<tabulo::CTbvMainFrame> OpenFrame(const QString& path, tabulo::FrameServices services = {}) {
    App();
    auto frame = std::make_unique<tabulo::CTbvMainFrame>(std::move(services));
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    frame->resize(1100, 800);
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    frame->OpenListing(path);
    return frame;
}

}  // namespace tabulotest
