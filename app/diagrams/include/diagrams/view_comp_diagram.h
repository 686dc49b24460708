// The water-side plant diagram page of the HVAC module (CViewCompDiagram)
// and the refrigeration diagram page (CViewRefrigDiagram). The plant page
// maps the diagram's logical extent onto the window (centred when smaller),
// fits it at the first paint, zooms, selects a component by a click on its
// icon (its frame then blinks), and offers a right-click menu of the items
// under the cursor with zoom and background choices. The refrigeration page
// is the same frame over an empty page.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QTimer>

#include <functional>
#include <memory>

#include "diagrams/plant_drawing.h"

class QMenu;
class QPrinter;
class QPainter;

namespace shell {
class CZq2Doc;
}

namespace diagrams {

// A component's display name: its name, else its command's type name.
std::string GetComponentDisplayName(int command, int reference);

// The shared frame of both diagram pages: background preference, zoom,
// fit at the first paint, the logical-to-device mapping.
class CDiagramPage : public QAbstractScrollArea {
    Q_OBJECT
public:
    CDiagramPage(const char* viewClass, shell::CZq2Doc* document, QWidget* parent = nullptr);
    bool BlackBackground() const { return m_black; }
    void SetBlackBackground(bool black);   // writes the preference, repaints
    double Zoom() const { return m_zoom; }
    void ZoomBy(double factor);
    void ZoomFull();
    QSize DeviceExtent() const;
    // The mapping from logical units to the viewport.
    QTransform Mapping() const;
    // The page painted into an image of the viewport's size.
    QImage Render();
    virtual int Width() const { return 300; }
    virtual int Height() const { return 300; }
    shell::CZq2Doc* Document() const { return m_document; }
    // Prints the page onto one page fitted to its aspect, with the document
    // title given for the duration; false when the printer was not ready.
    bool Print();
    // The printed picture onto a page rectangle of any painter.
    void PrintOnto(QPainter& painter, const QRect& page);
    virtual const char* PrintTitle() const = 0;
    // Prepares the printer (its document title already set): the print
    // dialog by default; replaceable (tests print to a PDF file).
    static std::function<bool(QPrinter&)>& PreparePrinter();
    // WM_ZQ_PRINTPREVIEW: the printed page in a preview window (replaceable:
    // the printer, what paints a page, the parent); the next screen paint
    // refreshes the project tabs.
    bool PrintPreview();
    static std::function<void(QPrinter&, const std::function<void(QPrinter*)>&, QWidget*)>& ShowPreview();
    bool PreviewShown() const { return m_previewShown; }

protected:
    bool event(QEvent* event) override;
    virtual int OnActiveObjectMessage() { return 1; }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    virtual void DrawContent(QPainter& painter, bool printing) { (void)painter, (void)printing; }
    void PaintAll(QPainter& painter);
    bool m_black = true;
    double m_zoom = 1.0;
    bool m_firstPaint = true;
    bool m_previewShown = false;
    shell::CZq2Doc* m_document;
};

class CViewCompDiagram : public CDiagramPage {
    Q_OBJECT
public:
    explicit CViewCompDiagram(shell::CZq2Doc* document, QWidget* parent = nullptr);
    ~CViewCompDiagram() override;

    const CPlant& Plant() const { return *m_plant; }
    const DiagramExtent& Extent() const { return m_extent; }
    int Width() const override { return m_extent.W; }
    int Height() const override { return m_extent.H; }
    // The hot spots of the last paint, with their device rectangles.
    const std::vector<CHotSpot>& HotSpots() const { return m_hotSpots; }
    QRect DeviceRect(const CHotSpot& spot) const;
    int Selected() const { return m_selected; }
    int BlinkTicks() const { return m_blinkTicks; }
    QTimer& BlinkTimer() { return m_blink; }
    // Rebuilds the diagram from the building model; false (and the old
    // diagram kept) when the plant model cannot be read again.
    bool ReinitializePlant();
    // Reads the plant model afresh; null when it cannot be read (the
    // default asks the model's own failure flag; tests replace it).
    static std::function<std::unique_ptr<CVetraPlant>()>& ReadPlant();

    // The right-click menu for the hot spot (-1 none); entries' commands
    // and references are kept for the choice.
    QMenu* BuildContextMenu(int hotSpot, QWidget* parent);
    // The same for a hot spot (or none): the entries' commands and
    // references go to entries, names come from the function.
    static QMenu* BuildMenu(const CHotSpot* spot, bool black, std::vector<std::pair<int, int>>& entries,
                            const std::function<std::string(int, int)>& name, QWidget* parent);
    void OnMenuChoice(int id);
    // Shows the menu and answers the chosen id (0 dismissed); replaceable.
    static std::function<int(QMenu&, const QPoint&)>& ShowMenu();

    // Opens the tabbed properties dialog of a component (dialog id, tab,
    // parent, command); replaceable.
    static std::function<void(int, int, QWidget*, int)>& PropertiesDialog();
    // The properties dialog of the command on a large screen; false when
    // the layout is small or the command has none.
    bool ShowProperties(int command);

    // The active object changed elsewhere: select its hot spot.
    Q_INVOKABLE int OnActiveObjectChanged(int command, int reference);

    const char* PrintTitle() const override { return "Water-Side HVAC Plant Equipment"; }

protected:
    int OnActiveObjectMessage() override;
    void DrawContent(QPainter& painter, bool printing) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int HotSpotAt(const QPoint& devicePoint) const;
    void Build();
    std::unique_ptr<CVetraPlant> m_vetra;
    std::unique_ptr<CPlant> m_plant;
    DiagramExtent m_extent;
    std::vector<CHotSpot> m_hotSpots;
    int m_selected = -1;
    QTimer m_blink;
    bool m_blinkOn = false;
    int m_blinkTicks = 0;
    std::vector<std::pair<int, int>> m_menuEntries;  // command, reference
};

class CViewRefrigDiagram : public CDiagramPage {
    Q_OBJECT
public:
    explicit CViewRefrigDiagram(shell::CZq2Doc* document, QWidget* parent = nullptr);
    Q_INVOKABLE int OnActiveObjectChanged(int, int) { return 1; }
    const char* PrintTitle() const override { return "Refrigeration Equipment"; }
    // The logical extent is the window itself (300 by 300 before it has a size).
    int Width() const override;
    int Height() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override { (void)event; }
    void contextMenuEvent(QContextMenuEvent* event) override { (void)event; }
};

}  // namespace diagrams
