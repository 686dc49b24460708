// The air-side system diagram page of the HVAC module (CViewAirSystem):
// the schematic of the active SYSTEM as its diagram definition describes it
// (boxes, lines and labels drawn with the diagram primitives, keyword values
// as text), the equipment icon buttons and the zone spread as children, and
// three toggle buttons placed by the system's TYPE.
#pragma once

#include <QAbstractScrollArea>
#include <QDockWidget>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <string>
#include <vector>

#include "platform/typed_arrays.h"
#include "screens/diagram_primitives.h"
#include "views/view_main_tab.h"

class CSKControl;
class QMenu;
class QPainter;
class QPrinter;
class QPushButton;

namespace screens {
class CZqCtrlIconBtn;
struct PrimitiveContext;
}
namespace spread {
class CZqCtrlSpread;
}

namespace diagrams {

// The design size of the air-side layout, in layout units.
inline constexpr int kAirDesignWidth = 570;
inline constexpr int kAirDesignHeight = 404;

// The view scales of the diagram pages: the layout metrics against the
// design metrics 7 x 16.
double LayoutScaleX();
double LayoutScaleY();

// A diagram primitive context of the colour mode (0 black, 1 white, 2 the
// system colours) at the view scales; white text on black.
screens::PrimitiveContext DiagramContext(int colourMode, bool printing);

// The toggle-button block: top-left corner and the buttons' width (height
// 20; the second and third buttons 28 and 56 below the first). Types 10, 12
// and 24 have none (width 0); any type not listed, including values above
// 29, takes (382, 203) width 176.
struct ToggleBlock {
    int x = 0, y = 0, width = 0;
};
ToggleBlock ToggleButtonBlock(int type, int ddsType);

// Where the first screen paint places the three bars (offsets from the
// view's top-left corner, floating sizes), by the fit ratios.
struct BarPlace {
    bool placed = false;
    QPoint at;
    QSize size;
};
struct ZoneBarPlacement {
    BarPlace listing, features, location;
};
ZoneBarPlacement PlaceZoneBars(double xRatio, double yRatio);
// The first press of a bar's toggle: features (262, -39) 310 x 230,
// location (3, 213) 358 x 191.
BarPlace FirstPressPlace(bool features);

// A static item's text placement: the point or box it is written in, with
// the text's left edge. x and y (already scaled) count from the right and
// bottom edges of the window when negative; maxWidth 0 writes at the point.
struct StaticTextPlace {
    QRect clip;  // null: no clipping
    int left = 0, top = 0;
};
StaticTextPlace PlaceStaticText(int x, int y, int maxWidth, int alignment, int textWidth, int fontHeight,
                                const QSize& window);

// The display text of a static item: prefix, value, suffix and (for a
// units code above 2 when it asks for them) a space and the units; false
// when the value cannot be read.
bool StaticItemText(const CSKControl& item, std::string& text);

// Writes "1" in column 1 of the spread's rows of the active system's zones
// (row = zone reference - first zone reference + 1) after clearing the column.
void MarkSystemZones(spread::CZqCtrlSpread* spread);

// What a diagram paint wrote for one static item: its text and where.
struct DrawnStatic {
    std::string text;
    QRect rect;
};

// Paints the diagram window of the key (its root and the chain of matching
// CASE windows): regions, labels and lines with the diagram primitives, the
// static items' values; the static texts written are appended to statics.
void PaintDiagramWindow(QPainter& painter, const screens::PrimitiveContext& context, int key, const QSize& size,
                        bool printing, std::vector<DrawnStatic>& statics);

// The controls of a diagram window: its icon buttons (made and shown on the
// parent) and its first spread item, when asked for. The watch arrays
// receive the commands and keywords whose values pick the CASE windows.
struct DiagramControls {
    std::vector<screens::CZqCtrlIconBtn*> buttons;
    spread::CZqCtrlSpread* spread = nullptr;
    QRect bounds;
};
void BuildDiagramControls(QWidget* parent, int key, double sx, double sy, bool withSpread, DiagramControls& out,
                          platform::CLongArray& watchCommands, platform::CLongArray& watchKeywords);

// Prints one page with the document titled for the duration (the diagram
// pages' printer preparation first): the paint draws the extent, which is
// fitted to the page with one scale for both directions. False when the
// printer was not ready.
bool PrintDiagramPage(const std::string& title, const QSize& extent, const std::function<void(QPainter&)>& paint);

// The zone bars' common frame: a floating tool window of fixed size
// (docking off) whose client area holds the bar's child.
class CAirSysZoneBar : public QDockWidget {
    Q_OBJECT
public:
    CAirSysZoneBar(const QString& title, int id, QWidget* parent);
    // The fixed floating size, answered to every size query.
    void SetFloatingSize(const QSize& size);
    QSize sizeHint() const override { return m_fixed; }
    QSize minimumSizeHint() const override { return m_fixed; }
    // The client rectangle less a one-unit margin.
    QRect GetChildRect() const;
    virtual void Refresh() = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;
    virtual QWidget* Child() const = 0;
    QWidget* m_client = nullptr;

private:
    QSize m_fixed;
};

// The zone listing bar: the zone spread of the diagram's key 1 definition.
class CAirSysZoneListingBar : public CAirSysZoneBar {
    Q_OBJECT
public:
    CAirSysZoneListingBar(const QString& title, int id, QWidget* parent) : CAirSysZoneBar(title, id, parent) {}
    // Makes the spread from the item; false when it cannot be made.
    bool Create(const CSKControl* spreadItem);
    // Fills the spread again and marks the shown system's zones.
    void Refresh() override;
    spread::CZqCtrlSpread* Spread() const { return m_spread; }

protected:
    QWidget* Child() const override;

private:
    spread::CZqCtrlSpread* m_spread = nullptr;
};

class CViewZoneFeatures;
class CViewZoneLocation;

// The zone features bar: the features view of the active zone.
class CAirSysZoneFeaturesBar : public CAirSysZoneBar {
    Q_OBJECT
public:
    CAirSysZoneFeaturesBar(const QString& title, int id, shell::CZq2Doc* document, QWidget* parent);
    void Refresh() override;
    CViewZoneFeatures* View() const { return m_view; }

protected:
    QWidget* Child() const override;

private:
    CViewZoneFeatures* m_view = nullptr;
};

// The zone location bar: the location view of the floors and zones.
class CAirSysZoneLocationBar : public CAirSysZoneBar {
    Q_OBJECT
public:
    CAirSysZoneLocationBar(const QString& title, int id, shell::CZq2Doc* document, QWidget* parent);
    void Refresh() override;
    CViewZoneLocation* View() const { return m_view; }

protected:
    QWidget* Child() const override;

private:
    CViewZoneLocation* m_view = nullptr;
};

class CViewAirSystem : public QAbstractScrollArea, public views::IMainTabPage {
    Q_OBJECT
public:
    enum { ID_TOGGLE_LISTING = 32965, ID_TOGGLE_FEATURES = 32966, ID_TOGGLE_LOCATION = 32967 };
    explicit CViewAirSystem(shell::CZq2Doc* document, QWidget* parent = nullptr);
    ~CViewAirSystem() override;

    // Rebuilds the icon buttons and the spread of the active system.
    void BuildControls();
    void DestroyControls();
    Q_INVOKABLE void DestroyZoneBars();
    void HideToolBars() override;
    void ShowToolBarsAgain() override;

    int ShownSystem() const { return m_shownSystem; }
    bool RebuildPending() const { return m_rebuild; }
    const std::vector<screens::CZqCtrlIconBtn*>& IconButtons() const { return m_buttons; }
    spread::CZqCtrlSpread* ZoneSpread() const { return m_spread; }
    QPushButton* ToggleButton(int which) const { return m_toggles[which]; }
    CAirSysZoneListingBar* ListingBar() const { return m_listingBar; }
    CAirSysZoneFeaturesBar* FeaturesBar() const { return m_featuresBar; }
    CAirSysZoneLocationBar* LocationBar() const { return m_locationBar; }
    bool BarShown(int which) const { return m_barShown[which]; }
    const platform::CLongArray& WatchedCommands() const { return m_watchCommands; }
    // The static items' texts of the last paint (value and where).
    const std::vector<DrawnStatic>& DrawnStatics() const { return m_drawnStatics; }
    QRect ControlsBounds() const { return m_controlsBounds; }

    // The page's scroll position (non-zero only below the design size).
    QPoint PageOffset() const { return ScrollOffset(); }
    // Paints the page into an image of the viewport's size.
    QImage Render();
    // Prints onto one page titled "Air-Side HVAC System"; false when the
    // printer was not ready.
    bool Print();
    // Prepares the printer (document title set): the diagram pages' shared one.
    static std::function<bool(QPrinter&)>& PreparePrinter();
    // Shows the right-click menu at the point; replaceable in the tests.
    static std::function<void(QMenu&, const QPoint&)>& ShowMenu();
    // The title the document carries while printing (empty otherwise).
    static const std::string& PrintingTitle();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSize Canvas() const;  // the viewport, at least the design extent
    QPoint ScrollOffset() const;
    void UpdateScrollBars();
    void PaintAll(QPainter& painter, bool printing, const QRect& target);
    void CreateBars();
    void PlaceBarsAtFirstPaint();
    void PlaceToggleButtons();
    void ToggleBar(int which);
    void UpdateCaptions();
    double ScaleX() const;
    double ScaleY() const;

    shell::CZq2Doc* m_document;
    int m_shownSystem = -1;
    bool m_rebuild = false;
    bool m_built = false;
    platform::CLongArray m_watchCommands, m_watchKeywords;
    QRect m_controlsBounds;
    std::vector<screens::CZqCtrlIconBtn*> m_buttons;
    spread::CZqCtrlSpread* m_spread = nullptr;
    QPushButton* m_toggles[3] = {nullptr, nullptr, nullptr};
    bool m_barShown[3] = {true, true, true};
    QPointer<CAirSysZoneListingBar> m_listingBar;
    QPointer<CAirSysZoneFeaturesBar> m_featuresBar;
    QPointer<CAirSysZoneLocationBar> m_locationBar;
    bool m_barPressed[3] = {false, false, false};
    CAirSysZoneBar* Bar(int which) const;
    bool m_firstPaint = true;
    std::vector<DrawnStatic> m_drawnStatics;
};

}  // namespace diagrams
