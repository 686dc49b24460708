// The splash window shown during start-up and the About box with its three
// pages (About, scrolling credits, licence).
#pragma once

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <string>

class QLabel;
class QPushButton;
class QTextBrowser;
class QStackedWidget;

namespace shell {

// True while the splash window is on screen.
extern int g_bSplashShowing;

// One of the program's bitmaps (":/bitmaps/<id>.png"); null when it has none.
QPixmap LoadProgramBitmap(int id);
QPixmap LoadProgramBitmap(const std::string& name);

// A frameless top-level window with a bitmap that closes itself after the
// display time or at the first key press or mouse click (which it consumes).
// It deletes itself when closed.
class CZqSplashWnd : public QWidget {
    Q_OBJECT
public:
    CZqSplashWnd(int bitmapId, int displayMs);
    ~CZqSplashWnd() override;
    // Loads the bitmap and shows the window; false (nothing shown) when the
    // bitmap is missing.
    bool Create();
    QTimer& Timer() { return m_timer; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Finish();
    int m_bitmapId;
    int m_displayMs;
    QTimer m_timer;
    QPixmap m_bitmap;
};

// The credit lines, ending with "END". The last character of a line picks
// its style: '\b' a picture line (the rest is a quoted bitmap name), '\t'
// bold 17 cyan, '\n' bold 21 red, '\r' bold 19 yellow, else thin 15 white.
extern const char* const g_astrCredits[];

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

    enum Page { kAboutPage = 0, kCreditsPage = 1, kLicensePage = 2 };
    void SelectPage(int page);
    int CurrentPage() const { return m_page; }
    // One step of the credits (the 40 ms timer calls it).
    void Tick();
    QTimer& CreditsTimer() { return m_timer; }
    int CreditLineIndex() const { return m_creditIndex; }
    const std::string& CurrentCreditLine() const { return m_currentLine; }
    const QImage& CreditsCanvas() const { return m_canvas; }
    QString VersionText() const;
    // Another list of credit lines (ending with "END"), for tests.
    void SetCreditLines(const char* const* lines) { m_credits = lines; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NextCreditLine();
    void DrawCurrentLine();

    int m_page = -1;
    QPushButton* m_done = nullptr;
    QPushButton* m_pageButtons[3] = {};
    QWidget* m_panels[3] = {};
    QLabel* m_version = nullptr;
    QWidget* m_creditsArea = nullptr;
    QTextBrowser* m_license = nullptr;
    QStackedWidget* m_stack_ = nullptr;
    QTimer m_timer;
    QImage m_canvas;
    const char* const* m_credits = g_astrCredits;
    int m_creditIndex = 0;
    int m_ticks = 0;          // ticks into the current line
    int m_lineHeight = 15;
    bool m_pictureLine = false;
    QPixmap m_picture;
    std::string m_currentLine;
};

}  // namespace shell
