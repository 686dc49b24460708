// A file-name edit with a browse button: the edit holds the path, the button
// asks the browse function (the program's file dialog) for one. The browse
// options say whether the dialog wants an existing file and path.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QLineEdit;
class QToolButton;

namespace util {

class CFileEditCtrl : public QWidget {
    Q_OBJECT
public:
    struct BrowseRequest {
        std::string title;
        std::string filter;        // "Text (*.txt)"-style patterns, ";;" between entries
        std::string initialPath;   // the edit's text
        bool fileMustExist = true;
        bool pathMustExist = true;
        bool open = true;          // an open dialog, else a save dialog
    };
    // Answers true with the chosen path.
    using BrowseFunction = std::function<bool(const BrowseRequest& request, std::string& path)>;

    explicit CFileEditCtrl(QWidget* parent = nullptr);

    std::string Text() const;
    void SetText(const std::string& text);
    QLineEdit* Edit() const { return m_edit; }
    QToolButton* BrowseButton() const { return m_button; }

    BrowseRequest m_browse;
    BrowseFunction m_browseFunction;

    // Opens the browse function; a chosen path replaces the text.
    void OnBrowse();

signals:
    void textChanged(const QString& text);

private:
    QLineEdit* m_edit = nullptr;
    QToolButton* m_button = nullptr;
};

// The data exchange's check of a file-name control: true when the text is
// empty or, with fileMustExist, names an existing file; else the control
// gets the focus and false.
bool DDV_FileEditCtrl(CFileEditCtrl& control, bool fileMustExist);

}  // namespace util
