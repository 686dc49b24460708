/*
 * Holds the user interface's shared drawing state: layout metrics scaled from the frame's font,
 * brushes, pens, fonts, and the texts and colours that show where a data value came from. One
 * GdiState instance backs the functions here. InitSharedGDIObjects fills it in a fixed order,
 * since metrics need the measured font, fonts need the metrics, and some pens need the loaded
 * settings. Status texts are loaded separately by LoadDataStatusStrings, while text colours fall
 * back to built-in defaults when asked for before initialisation.
 */
#include "util/shared_gdi.h"

#include "util/ini_settings.h"
#include "util/qt_support.h"
#include "util/ui_strings.h"

#include "platform/numbers.h"
#include "pondwick/pondwick.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <array>
#include <vector>

namespace util {
namespace {

struct GdiState {
    LayoutMetrics metrics;
    // An empty size means no override, and the primary screen is asked instead.
    QSize screenOverride;
    SharedGDIObjects objects;
    // Optional; InitSharedGDIObjects calls it as its last step when it is set.
    std::function<void()> read3DViewDefaults;
    // Data-status texts: labels and tooltips of 0-15 and of 20-28.
    std::array<std::string, kInputStatusCount> inputLabels, inputTips;
    std::array<std::string, kDatabaseStatusCount> databaseLabels, databaseTips;
    std::array<COLORREF, kTextColorCount> textColors{};
    // Set once textColors holds the defaults, so that later calls of colors() do not overwrite
    // values read from the INI file.
    bool colorsRead = false;
};

// A local static is built on first use, so it exists even for a caller that runs during static
// initialisation.
GdiState& state() {
    static GdiState s;
    return s;
}

struct TextColorDefault {
    const char* name;
    COLORREF color;
};

// Row order is part of the design: unused, default, then the input statuses, then the database
// statuses, as the index constants below assume. The names are also the stems of the INI keys, so
// renaming one loses the user's stored colour.
const TextColorDefault kTextColors[kTextColorCount] = {
    {"Unused", MakeCOLORREF(128, 128, 128)},     {"Default", MakeCOLORREF(0, 0, 0)},
    {"VetraUndefined", MakeCOLORREF(128, 128, 128)}, {"VetraDefData", MakeCOLORREF(0, 128, 0)},
    {"VetraDefExp", MakeCOLORREF(0, 128, 0)},    {"VetraLibData", MakeCOLORREF(0, 0, 128)},
    {"VetraLibExp", MakeCOLORREF(0, 0, 128)},    {"VetraUserData", MakeCOLORREF(255, 0, 0)},
    {"VetraUserExp", MakeCOLORREF(255, 0, 255)}, {"VetraUserDefData", MakeCOLORREF(0, 0, 255)},
    {"VetraUserDefExp", MakeCOLORREF(0, 0, 255)}, {"VetraLinked", MakeCOLORREF(128, 0, 128)},
    {"VetraLinkedExp", MakeCOLORREF(128, 0, 128)}, {"VetraCompData", MakeCOLORREF(128, 0, 0)},
    {"VetraCompExp", MakeCOLORREF(128, 0, 0)},   {"VetraCompLibData", MakeCOLORREF(128, 0, 0)},
    {"VetraCompLibExp", MakeCOLORREF(128, 0, 0)}, {"VetraCompDefSym", MakeCOLORREF(128, 0, 0)},
    {"OrbUndefined", MakeCOLORREF(128, 128, 128)}, {"OrbProgDefault", MakeCOLORREF(0, 128, 0)},
    {"OrbRuleDefault", MakeCOLORREF(0, 128, 0)}, {"OrbRuleLibrary", MakeCOLORREF(0, 0, 128)},
    {"OrbRuleDefined", MakeCOLORREF(0, 128, 0)}, {"OrbUserDefault", MakeCOLORREF(0, 0, 255)},
    {"OrbUserLibrary", MakeCOLORREF(0, 0, 128)}, {"OrbUserDefined", MakeCOLORREF(255, 0, 0)},
    {"OrbSimResult", MakeCOLORREF(0, 128, 0)},
};
constexpr int kUnusedIndex = 0;
constexpr int kDefaultIndex = 1;
constexpr int kFirstInputIndex = 2;
// With 16 input statuses this is 18, the row named OrbUndefined.
constexpr int kFirstDatabaseIndex = kFirstInputIndex + kInputStatusCount;

// Returns a reference into the shared state, so colours read later by ReadTextColors show through
// it.
const std::array<COLORREF, kTextColorCount>& colors() {
    GdiState& s = state();
    if (!s.colorsRead) {
        for (int i = 0; i < kTextColorCount; ++i) s.textColors[i] = kTextColors[i].color;
        s.colorsRead = true;
    }
    return s.textColors;
}

QPen solidPen(const QColor& color, int width = 1) {
    QPen pen(color);
    pen.setWidth(width);
    pen.setStyle(Qt::SolidLine);
    return pen;
}

QFont designFont(int pixelHeight, bool bold, bool italic) {
    // Swiss family, variable pitch; the weight 100 of the definitions is the
    // family's regular face (the family has no thinner one).
    QFont font(QString::fromLatin1(kDesignFontFamily));
    font.setStyleHint(QFont::SansSerif, QFont::PreferQuality);
    font.setFixedPitch(false);
    // Qt rejects a pixel size of 0 or less, and a very small base font can scale down to 0: 1 * 13
    // / 16 is 0.
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 1);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

}  // namespace

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromQColor(const QColor& c) { return MakeCOLORREF(c.red(), c.green(), c.blue()); }

// The design sizes assume a font 16 high and 7 wide, and integer division rounds down. A font
// height of 20 gives 37 for ScaledHeight30, 23 for ScaledHeight19, 27 for ScaledHeight19Plus4 and
// 16 for FontHeight13.
LayoutMetrics ComputeLayoutMetrics(int fontHeight, int fontWidth, bool largeScreenRequested, QSize screenClient) {
    LayoutMetrics m;
    m.BaseFontHeight = fontHeight;
    m.BaseFontWidth = fontWidth;
    m.ScaledHeight30 = fontHeight * 30 / 16;
    m.ScaledHeight7 = fontHeight * 7 / 16;
    m.ScaledHeight19 = fontHeight * 19 / 16;
    m.ScaledHeight19Plus4 = m.ScaledHeight19 + 4;
    // Keeps the request itself, even where the screen is too small for LargeScreenLayout;
    // InitSharedGDIObjects passes it in again on a later run.
    m.PropertyDialogs = largeScreenRequested;
    m.LargeScreenLayout = largeScreenRequested &&
                          screenClient.width() >= fontWidth * kLargeScreenDesignWidth / 7 &&
                          screenClient.height() >= fontHeight * kLargeScreenDesignHeight / 16;
    m.FontHeight13 = fontHeight * 13 / 16;
    m.FontHeight16 = fontHeight * 16 / 16;
    m.FontHeight10 = fontHeight * 10 / 16;
    return m;
}

int DialogBaseWidth(const QFontMetrics& fm) {
    // The average advance of the 52 letters, rounded: what text of the font
    // really takes. The font's own average width (its table's figure) is
    // often well below it, and layouts scaled by it clip their labels and
    // units.
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int total = fm.horizontalAdvance(letters);
    // Dividing by 26 gives twice the average of the 52 letters, and adding 1 before halving rounds
    // it: a total of 390 gives 15, then 16 / 2 = 8 for an average of 7.5. A font that reports no
    // advance falls back to its own figure.
    return total > 0 ? (total / 26 + 1) / 2 : fm.averageCharWidth();
}

const LayoutMetrics& GetLayoutMetrics() { return state().metrics; }
// Multiplies before dividing to keep precision; the result is 0 while the base width is still 0.
int X(int n) { return n * state().metrics.BaseFontWidth / LayoutMetrics::ReferenceFontWidth; }
int Y(int n) { return n * state().metrics.BaseFontHeight / LayoutMetrics::ReferenceFontHeight; }

// Sets the flag in use and the request together. The next InitSharedGDIObjects may clear
// LargeScreenLayout again if the screen does not fit.
void SetLargeScreenLayout(bool on) { state().metrics.LargeScreenLayout = state().metrics.PropertyDialogs = on; }

// A nonzero height set before InitSharedGDIObjects makes it skip its own measurement. The derived
// heights stay as they were until that function recomputes them.
void SetMeasuredFont(int height, int width) {
    state().metrics.BaseFontHeight = height;
    state().metrics.BaseFontWidth = width;
}

void SetScreenClientSizeOverride(QSize size) { state().screenOverride = size; }

QSize GetScreenClientSize() {
    // isEmpty is true if either side is 0 or less, so an override with one zero side is ignored.
    if (!state().screenOverride.isEmpty()) return state().screenOverride;
    if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry().size();
    return QSize();
}

// Reads the palette at the time of the call, whereas the shared brushes and pens keep the colours
// found when they were created.
QColor GetSystemColor(SystemColor which) {
    const QPalette palette = QGuiApplication::palette();
    switch (which) {
    case SystemColor::ButtonFace:
        return palette.color(QPalette::Button);
    case SystemColor::Window:
        return palette.color(QPalette::Base);
    case SystemColor::ButtonShadow:
        return palette.color(QPalette::Dark);
    case SystemColor::ButtonHighlight:
        return palette.color(QPalette::Light);
    case SystemColor::ButtonText:
        return palette.color(QPalette::ButtonText);
    }
    return QColor();
}

const SharedGDIObjects& GetSharedGDIObjects() { return state().objects; }
SharedGDIObjects& GetSharedGDIObjectsForUpdate() { return state().objects; }

// The pointers lead into the shared state: they stay valid, but the font behind them changes when
// InitSharedGDIObjects runs again. An unknown type gives null.
const QFont* GetSharedFont(int type) {
    const SharedGDIObjects& o = state().objects;
    switch (type) {
    case kFontNormal:
        return &o.Font1;
    case kFontBold:
        return &o.Font2;
    case kFontMessageBox:
        return &o.MessageBoxFont;
    case kFontLargeBold:
        return &o.Font8;
    case kFontItalic:
        return &o.Font2048;
    default:
        return nullptr;
    }
}

int GetSharedFontHeight(int type) {
    const LayoutMetrics& m = state().metrics;
    switch (type) {
    case kFontNormal:
    case kFontBold:
    case kFontItalic:
        return m.FontHeight13;
    // This is a scaled design height, not a measurement of MessageBoxFont, which is taken from Qt.
    case kFontMessageBox:
        return m.FontHeight10;
    case kFontLargeBold:
        return m.FontHeight16;
    default:
        return 0;
    }
}

void SetDefault3DViewSettingsReader(std::function<void()> reader) { state().read3DViewDefaults = std::move(reader); }

// Can run again: the measured font is kept because its height is no longer 0, while the derived
// metrics, brushes, pens, fonts and colours are rebuilt. Without a frame the application font is
// measured.
void InitSharedGDIObjects(QWidget* frame) {
    GdiState& s = state();
    // 1. Measure the frame's font once.
    if (s.metrics.BaseFontHeight == 0) {
        const QFontMetrics fm(frame ? frame->font() : QGuiApplication::font());
        s.metrics.BaseFontHeight = fm.height();
        s.metrics.BaseFontWidth = DialogBaseWidth(fm);
    }
    // 2, 3. Scaled heights; the large-screen layout kept only when it fits.
    s.metrics = ComputeLayoutMetrics(s.metrics.BaseFontHeight, s.metrics.BaseFontWidth,
                                     s.metrics.PropertyDialogs, GetScreenClientSize());

    // 4. Brushes and pens, in the order of their tables.
    LoadUtilitySettings();
    // The reference must be used after LoadUtilitySettings, because the wizard and report pens
    // take their colours and widths from it.
    const UtilitySettings& settings = GetUtilitySettings();
    SharedGDIObjects& o = s.objects;
    o.WhiteBrush = QBrush(QColor(255, 255, 255));
    o.BlackBrush = QBrush(QColor(0, 0, 0));
    o.ButtonFaceBrush = QBrush(GetSystemColor(SystemColor::ButtonFace));
    o.WindowBrush = QBrush(GetSystemColor(SystemColor::Window));
    o.CyanBrush = QBrush(QColor(0, 255, 255));
    o.YellowBrush = QBrush(QColor(255, 255, 0));
    o.LightYellowBrush = QBrush(QColor(255, 255, 153));
    o.LightGreenBrush = QBrush(QColor(153, 255, 153));
    o.LightBlueBrush = QBrush(QColor(153, 204, 255));
    o.BlueBrush = QBrush(QColor(0, 153, 255));
    o.PaleYellowBrush = QBrush(QColor(255, 255, 204));

    // Keeps the low byte of each setting, so QColor gets values from 0 to 255: 300 becomes 44 and
    // -1 becomes 255.
    auto settingColor = [](const int (&rgb)[3]) { return QColor(rgb[0] & 0xFF, rgb[1] & 0xFF, rgb[2] & 0xFF); };
    o.ShadowPen = solidPen(GetSystemColor(SystemColor::ButtonShadow));
    o.HighlightPen = solidPen(GetSystemColor(SystemColor::ButtonHighlight));
    o.SilverPen = solidPen(QColor(192, 192, 192));
    o.GreyPen = solidPen(QColor(128, 128, 128));
    o.BluePen = solidPen(QColor(0, 0, 255));
    o.RedPen = solidPen(QColor(255, 0, 0));
    o.MidBluePen = solidPen(QColor(0, 153, 255));
    o.LavenderPen = solidPen(QColor(204, 204, 255));
    o.WizardFootprintPen = solidPen(settingColor(settings.wizBackgroundFootprintColor));
    o.WizardZonePen = solidPen(settingColor(settings.wizBackgroundZoneColor));
    o.ReportHeaderPen = solidPen(QColor(0, 0, 0), settings.reportHeaderLineThickness);
    o.ReportFooterPen = solidPen(QColor(0, 0, 0), settings.reportFooterLineThickness);

    // 5. Fonts (the heights were computed with the metrics).
    o.Font1 = designFont(s.metrics.FontHeight13, false, false);
    o.Font2 = designFont(s.metrics.FontHeight13, true, false);
    o.Font8 = designFont(s.metrics.FontHeight16, true, false);
    o.Font2048 = designFont(s.metrics.FontHeight13, false, true);
    o.MessageBoxFont = QApplication::font("QMessageBox");
    // Set before the 3-D view reader runs, so that callback already finds the shared objects
    // marked as created.
    o.created = true;

    // 6. Text colours, then the 3-D view defaults.
    ReadTextColors();
    if (s.read3DViewDefaults) s.read3DViewDefaults();
    // 7. The preferences were read with the settings above.
}

// Draws a shadow line and a highlight line one pixel beside it, which together look like a groove.
// The painter's own pen is put back at the end.
void DrawEtchedLine(QPainter& painter, int x1, int y1, int x2, int y2) {
    const QPen previous = painter.pen();
    const SharedGDIObjects& o = state().objects;
    painter.setPen(o.ShadowPen);
    painter.drawLine(x1, y1, x2, y2);
    // A vertical line gets its highlight one pixel to the right, other lines one pixel below: from
    // (0, 10) to (50, 10) the highlight runs at y = 11.
    const int dx = (x1 == x2) ? 1 : 0;
    const int dy = (x1 == x2) ? 0 : 1;
    painter.setPen(o.HighlightPen);
    painter.drawLine(x1 + dx, y1 + dy, x2 + dx, y2 + dy);
    painter.setPen(previous);
}

const char* TextColorKeyName(int index) {
    return (index >= 0 && index < kTextColorCount) ? kTextColors[index].name : nullptr;
}

// An index out of range gives 0, which is also the value of black; TextColorKeyName can tell the
// two apart by its null.
COLORREF DefaultTextColor(int index) {
    return (index >= 0 && index < kTextColorCount) ? kTextColors[index].color : 0;
}

// Fills the four text tables from string groups 5 to 8 and returns 1. The first missing or empty
// text ends the load with 0, and the texts copied up to then remain.
int LoadDataStatusStrings() {
    GdiState& s = state();
    struct Group {
        int number;
        std::string* texts;
        int count;
    } groups[] = {
        {5, s.inputLabels.data(), kInputStatusCount},
        {6, s.inputTips.data(), kInputStatusCount},
        {7, s.databaseLabels.data(), kDatabaseStatusCount},
        {8, s.databaseTips.data(), kDatabaseStatusCount},
    };
    for (const Group& g : groups) {
        for (int i = 0; i < g.count; ++i) {
            const char* text = GetUIString(g.number, i);
            if (!text || !*text) return 0;
            g.texts[i] = text;
        }
    }
    return 1;
}

// Texts are empty until LoadDataStatusStrings has filled them. kStatusNone outside both ranges
// gives no value, while another unknown number stays visible: 18 comes out as " (18?)".
std::optional<std::string> GetDataStatusString(int status, bool tooltip) {
    const GdiState& s = state();
    if (status >= 0 && status < kInputStatusCount)
        return tooltip ? s.inputTips[status] : s.inputLabels[status];
    if (status >= kDatabaseStatusFirst && status < kDatabaseStatusFirst + kDatabaseStatusCount) {
        const int i = status - kDatabaseStatusFirst;
        return tooltip ? s.databaseTips[i] : s.databaseLabels[i];
    }
    if (status == kStatusNone) return std::nullopt;
    return platform::FormatC(" (%d?)", status);
}

void ReadTextColors() {
    colors();  // defaults first
    GdiState& s = state();
    for (int i = 0; i < kTextColorCount; ++i) {
        const std::string name = kTextColors[i].name;
        const COLORREF def = kTextColors[i].color;
        // A missing key leaves the default for that component alone, so a file may override just
        // the red part through a key such as DefaultR. The mask keeps the low byte, and -1 selects
        // the current INI file.
        const int r = static_cast<int>(ReadINIInt("TextColors", name + "R", GetRValue(def), -1) & 0xFFu);
        const int g = static_cast<int>(ReadINIInt("TextColors", name + "G", GetGValue(def), -1) & 0xFFu);
        const int b = static_cast<int>(ReadINIInt("TextColors", name + "B", GetBValue(def), -1) & 0xFFu);
        s.textColors[i] = MakeCOLORREF(r, g, b);
    }
}

// The notInUse flag wins over the status. Otherwise status 3 gives row 5, status 20 gives row 18,
// and a number in neither range gets the default colour.
COLORREF GetDataStatusTextColor(bool notInUse, int status) {
    const auto& c = colors();
    if (notInUse) return c[kUnusedIndex];
    if (status >= 0 && status < kInputStatusCount) return c[kFirstInputIndex + status];
    if (status >= kDatabaseStatusFirst && status < kDatabaseStatusFirst + kDatabaseStatusCount)
        return c[kFirstDatabaseIndex + status - kDatabaseStatusFirst];
    return c[kDefaultIndex];
}

// Hands the database status colours to the BDWX library, so it has to run again after
// ReadTextColors for changed colours to reach it.
void SetWizardTextColors() {
    const auto& c = colors();
    BDWX_COLOR nine[kDatabaseStatusCount];
    for (int i = 0; i < kDatabaseStatusCount; ++i) nine[i] = c[kFirstDatabaseIndex + i];
    BDWX_SetTextColors(nine, kDatabaseStatusCount);
}

}  // namespace util
