/*
 * Attaches a dock widget to its main window with a title and id; without a window, Create changes
 * nothing and returns -1.
 */
#include "util/vetra_data_bar.h"

#include <QMainWindow>

namespace util {

CVetraDataBar::CVetraDataBar(QWidget* parent) : QDockWidget(parent) {}
CVetraDataBar::~CVetraDataBar() = default;

int CVetraDataBar::Create(QMainWindow* frame, const QString& title, int id) {
    if (!frame) return -1;
    setParent(frame);
    setWindowTitle(title);
    // QMainWindow saves and restores dock positions by object name.
    setObjectName(QStringLiteral("VetraDataBar"));
    m_id = id;
    return 0;
}

}  // namespace util
