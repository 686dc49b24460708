// The main frame's "Data Window" docking bar: a plain docking bar without
// behaviour of its own (the main frame docks it).
#pragma once

#include <QDockWidget>

class QMainWindow;

namespace util {

class CVetraDataBar : public QDockWidget {
    Q_OBJECT
public:
    explicit CVetraDataBar(QWidget* parent = nullptr);
    ~CVetraDataBar() override;

    // Makes the bar a child of the frame with its title and identifier: 0, or
    // -1 when the bar cannot be made (no frame).
    int Create(QMainWindow* frame, const QString& title = QStringLiteral("Data Window"), int id = 0);
    int id() const { return m_id; }

private:
    int m_id = 0;
};

}  // namespace util
