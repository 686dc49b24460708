// Shared drawing objects, layout metrics and data-status texts and colours.
//
// The main frame creates one set of brushes, pens and fonts once
// (InitSharedGDIObjects) and every window draws with them. Layout sizes are
// designed for a 16-pixel-high, 7-pixel-wide font and scaled by integer
// arithmetic with truncation: X(n) = n x BaseFontWidth / 7 horizontally,
// Y(n) = n x BaseFontHeight / 16 vertically.
//
// Every value on a data screen carries a data status: 0-15 for input-language
// values, 20-28 for building-database values, 16 for none. Each has a short
// label, a tooltip text (UI-string groups 5-8) and a text colour (section
// TextColors of the current edition's INI file).
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>
#include <QRgb>
#include <QSize>
#include <QVector>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QFontMetrics;
class QPainter;
class QWidget;

namespace util {

// Colours as stored: red + 256 x green + 65,536 x blue.
using COLORREF = std::uint32_t;
constexpr COLORREF MakeCOLORREF(int r, int g, int b) {
    return static_cast<COLORREF>(r & 0xFF) | (static_cast<COLORREF>(g & 0xFF) << 8) |
           (static_cast<COLORREF>(b & 0xFF) << 16);
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }
QColor ToQColor(COLORREF c);
COLORREF FromQColor(const QColor& c);

// The layout metrics (written once by InitSharedGDIObjects).
struct LayoutMetrics {
    int BaseFontHeight = 0;  // character height of the main frame's font
    int BaseFontWidth = 0;   // its average character width (DialogBaseWidth)
    static constexpr int ReferenceFontHeight = 16;
    static constexpr int ReferenceFontWidth = 7;
    int ScaledHeight30 = 0;
    int ScaledHeight7 = 0;
    int ScaledHeight19 = 0;
    int ScaledHeight19Plus4 = 0;
    bool LargeScreenLayout = false;
    // The edition edits components in property dialogs. They are shown on
    // every screen: one set of dialog definitions is shipped, made for the
    // large-screen layout; a screen too small for it shows a dialog at the
    // screen's size with its page scrolling.
    bool PropertyDialogs = false;
    // The heights of the shared fonts: 13, 16 and 10 based.
    int FontHeight13 = 0;
    int FontHeight16 = 0;
    int FontHeight10 = 0;
};

// The design area the large-screen layout needs, in reference pixels.
inline constexpr int kLargeScreenDesignWidth = 732;
inline constexpr int kLargeScreenDesignHeight = 541;

// The metrics of a measured font. The large-screen layout stays on only when
// it was requested and the full-screen client area holds the design area
// scaled to the font; the property dialogs stay on when requested.
LayoutMetrics ComputeLayoutMetrics(int fontHeight, int fontWidth, bool largeScreenRequested, QSize screenClient);

// The average character width of a font for the layout: the mean advance of
// the letters A-Z and a-z, rounded to whole pixels.
int DialogBaseWidth(const QFontMetrics& fm);

const LayoutMetrics& GetLayoutMetrics();
// Horizontal and vertical scaling of a size designed for the 16 x 7 font.
int X(int n);
int Y(int n);

// The edition set-up switches the large-screen layout and the property
// dialogs on (or both off); InitSharedGDIObjects only clears the layout.
void SetLargeScreenLayout(bool on);
// Tests (and a frame that knows better) give the font before InitSharedGDIObjects
// measures it; 0 and 0 forget it, so the next initialisation measures again.
void SetMeasuredFont(int height, int width);
// Tests give the full-screen client size; an empty size uses the primary
// screen's available geometry.
void SetScreenClientSizeOverride(QSize size);
QSize GetScreenClientSize();

// The system colours, from the application palette.
enum class SystemColor { ButtonFace, Window, ButtonShadow, ButtonHighlight, ButtonText };
QColor GetSystemColor(SystemColor which);

// The shared objects, named as the drawing code uses them.
struct SharedGDIObjects {
    QBrush WhiteBrush, BlackBrush, ButtonFaceBrush, WindowBrush, CyanBrush, YellowBrush, LightYellowBrush,
        LightGreenBrush, LightBlueBrush, BlueBrush, PaleYellowBrush;
    QPen ShadowPen, HighlightPen, SilverPen, GreyPen, BluePen, RedPen, MidBluePen, LavenderPen, WizardFootprintPen,
        WizardZonePen, ReportHeaderPen, ReportFooterPen;
    QFont Font1, Font2, Font8, Font2048, MessageBoxFont;
    // The shell's palette (filled by the main frame), released at exit.
    QVector<QRgb> SharedPalette;
    bool created = false;
};
const SharedGDIObjects& GetSharedGDIObjects();
SharedGDIObjects& GetSharedGDIObjectsForUpdate();

// The font type codes of the screen definitions.
enum SharedFontType { kFontNormal = 1, kFontBold = 2, kFontMessageBox = 4, kFontLargeBold = 8, kFontItalic = 2048 };
// The font of a type code, or null for any other code.
const QFont* GetSharedFont(int type);
// 13-based for 1, 2 and 2048; 10-based for 4; 16-based for 8; else 0.
int GetSharedFontHeight(int type);

// Hook of the 3-D view defaults, read right after the text colours (the 3-D
// view installs it; nothing is read without one).
void SetDefault3DViewSettingsReader(std::function<void()> reader);

// Called once from the main frame's creation: measures the frame's font (unless
// given), computes the metrics, checks the large-screen layout, creates the
// brushes, pens and fonts, reads the text colours, the 3-D view defaults and
// the utilities' preferences.
void InitSharedGDIObjects(QWidget* frame);

// Draws the line with ShadowPen, then again one pixel to the right (vertical
// line) or down (any other) with HighlightPen; the painter's pen is restored.
void DrawEtchedLine(QPainter& painter, int x1, int y1, int x2, int y2);

// Data statuses.
inline constexpr int kStatusNone = 16;
inline constexpr int kInputStatusCount = 16;   // 0-15
inline constexpr int kDatabaseStatusFirst = 20;
inline constexpr int kDatabaseStatusCount = 9;  // 20-28
inline constexpr int kTextColorCount = 27;      // Unused, Default, 0-15, 20-28

// The key names of the 27 text colours, in their order.
const char* TextColorKeyName(int index);
COLORREF DefaultTextColor(int index);

// Reads the 50 texts of groups 5-8 from the UI-string table: 1 when all are
// there and not empty, else 0 (stopping at the first missing one).
int LoadDataStatusStrings();
// The label (or tooltip) of a status: groups 5/6 for 0-15, 7/8 for 20-28;
// none for 16; " (<status>?)" for any other status.
std::optional<std::string> GetDataStatusString(int status, bool tooltip);

// Reads the 27 colours from TextColors: keys <name>R, <name>G, <name>B, the
// built-in value as default, low 8 bits of each.
void ReadTextColors();
// Unused colour when notInUse is set; the status colour for 0-15 and 20-28;
// else the Default colour.
COLORREF GetDataStatusTextColor(bool notInUse, int status);
// Hands the colours of statuses 20-28 to the wizard dialogs.
void SetWizardTextColors();

}  // namespace util
