// The list-display dialog: a title above a read-only list of texts with one
// closing button; remembers its size and place under the INI key
// "Window Size" of its section.
#pragma once

#include <QDialog>
#include <QRect>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace util {

// A window rectangle as stored: left, top, right, bottom (right and bottom
// exclusive).
struct PlacementRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const PlacementRect&) const = default;
};

struct WindowPlacementRecord {
    PlacementRect normal;
    int showCommand = 1;  // 1 normal, 2 minimised, 3 maximised
    int flags = 0;
};

// "%d,%d,%d,%d,%d,%d": left, top, right, bottom, show command, flags.
std::string FormatWindowPlacement(const WindowPlacementRecord& placement);
// The six numbers, or none when the value holds fewer.
std::optional<WindowPlacementRecord> ParseWindowPlacement(const std::string& value);
// A rectangle strictly inside the desktop stays; one wider or taller than the
// desktop becomes the desktop inset by 10 left, top and right and 40 at the
// bottom; any other is centred on the desktop with its size kept.
PlacementRect FitPlacementToDesktop(const PlacementRect& rect, const PlacementRect& desktop);

// The desktop's client rectangle (the screen size given to the shared drawing
// objects when one is, else the primary screen's available geometry).
PlacementRect GetDesktopClientRect();

class CDlgDisplayList : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 558;
    static constexpr int kTitleId = 1248;
    static constexpr int kListId = 1249;

    // Null texts take the defaults ("Display List Dialog", "List Display",
    // "Done"); a width <= 0 becomes X(450), a height <= 0 Y(300). The list is
    // not owned and may be null.
    CDlgDisplayList(const char* iniSection, int width, int height, const std::string& title, const char* caption,
                    const char* buttonCaption, const std::vector<std::string>* list, QWidget* parent = nullptr);
    // Saves the placement.
    ~CDlgDisplayList() override;

    // The first-show set-up (run by the first showEvent; tests may call it).
    void InitDialog();

    const std::string& iniSection() const { return m_iniSection; }
    int initialWidth() const { return m_initialWidth; }
    int initialHeight() const { return m_initialHeight; }
    QPushButton* button() const { return m_button; }
    QLabel* titleLabel() const { return m_static; }
    QPlainTextEdit* listEdit() const { return m_edit; }

    void SavePlacement();
    void RestorePlacement();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChildren();

    QPushButton* m_button = nullptr;
    QLabel* m_static = nullptr;
    QPlainTextEdit* m_edit = nullptr;
    bool m_firstShow = true;
    std::string m_iniSection;
    std::string m_title;
    std::string m_caption;
    std::string m_buttonCaption;
    const std::vector<std::string>* m_list;
    int m_initialWidth;
    int m_initialHeight;
    // The children's rectangles at the first show and the size they belong to.
    QRect m_buttonRect, m_staticRect, m_editRect;
    QSize m_designSize;
};

}  // namespace util
