// The least form of the windows the main frame hosts whose subsystems come
// later (main views, the project and results trees, the action bars): a
// window with a short text for the user that accepts the frame's calls and records them.
#pragma once

#include <QStringList>
#include <QWidget>

namespace shell {

class CPlaceholderWindow : public QWidget {
    Q_OBJECT
public:
    explicit CPlaceholderWindow(const QString& className, QWidget* parent = nullptr);
    // The calls the frame makes on its views, trees and action bars.
    Q_INVOKABLE void RebuildTree(int module);
    Q_INVOKABLE void RefreshRunTree(const QString& path);
    Q_INVOKABLE void EnableButton(int id, bool enable);
    const QStringList& Calls() const { return m_calls; }
    // The text the window shows the user for a class (never the class name).
    static QString PlaceholderText(const QString& className);

private:
    QStringList m_calls;
};

}  // namespace shell
