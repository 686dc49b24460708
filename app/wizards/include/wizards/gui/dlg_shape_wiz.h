// "Hourly Profiles": the 24-hour profiles the building wizards keep per end
// use and season (ShapeWiz objects), a strip of their ten day types and a
// drawing of the selected day with four bound edit controls for its maximum,
// minimum and the shifts of its start and end. Every edit is stored at once
// and followed by the rule list "ShiftProfileFollowingEdit".
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "wizards/shape_wiz.h"

class QComboBox;
class QPainter;
class QPushButton;
class QScrollArea;
class QTreeWidget;

namespace wizards {

// One day type of one profile.
struct stShapeWizDay {
    double values[24] = {};
    double minimum = 0, maximum = 0;
    int startHour = -1, endHour = -1;
    int openHour = -1, closeHour = -1;
    void Clear() { *this = stShapeWizDay(); }
};

// One profile object: its ten day types (Monday .. Sunday, Holiday, Cool
// Design, Heat Design) and its season.
struct stShapeWizWeek {
    int object = -1;
    stShapeWizDay days[10];
    int season = -1;
};

// Loads a day (object o, day 0-9, season 0-2 for the open and close hours)
// from the database; false (the day cleared) when o or d is not valid or
// the 24 values cannot all be read.
bool LoadShapeWizDay(int object, int day, int season, stShapeWizDay& out);
bool LoadShapeWizWeek(int object, int season, stShapeWizWeek& out);

// Paints the day drawing of a client of size w x h into p: the shading, the
// axes, ticks and labels, the other seasons' lines, the extremes, the bars
// and the start and end lines. others: the same day of the other listed
// seasons in list order.
void PaintShapeWizDay(QPainter& p, int w, int h, int charWidth, int charHeight, const stShapeWizDay* day,
                      const std::vector<const stShapeWizDay*>& others);
// Paints the week strip (cells of strip) with the selected day type.
void PaintShapeWizWeek(QPainter& p, int w, int h, int charWidth, int charHeight, const WeekStrip& strip, int gap,
                       const std::vector<const stShapeWizWeek*>& weeks, int selectedWeek, int selectedDay,
                       const stShapeWizDay* currentDay);

// The building-database bound edit control of the wizards.
class COrbProfileEditCtrl : public QLineEdit {
public:
    explicit COrbProfileEditCtrl(QWidget* parent = nullptr);
    // Binds to identifier id of object index (-1 the active one); data type
    // -1 takes the database's; format number: decimals for reals, the
    // maximum length for texts (negative none).
    void Bind(long id, int object, int dataType = -1, int format = -1);
    void Unbind() { Bind(0, -1); }
    void SetFileNameField(bool on) { m_fileName = on; }
    void SetReadOnly(bool on) { m_readOnly = on; }
    void SetPrompt(const std::string& prompt) { m_prompt = prompt; }
    long Id() const { return m_id; }
    int ObjectIndex() const { return m_object; }
    int DataStatus() const { return m_status; }
    bool IsNameField() const;
    // The window messages: refresh, commit; the status, the effective
    // identifier and object (WM_ZQ_GETDATASTATUS, WM_APP+20, WM_APP+29).
    void Refresh();
    void Commit();
    // Where the control's changes go (WM_ZQ_DATAMODIFIED 1, id): its parent
    // unless set.
    QObject* m_notify = nullptr;
    // Beeps and message boxes go through these (tests record them).
    std::function<void()> m_beep;
    std::function<void(const std::string& text)> m_error;
    // Whether a typed character passes the filter (true) or beeps.
    bool AcceptsKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) const;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void Colour();
    void Beep();
    long m_id = 0;
    int m_object = -1;
    int m_dataType = -1;
    int m_format = 0;
    int m_status = 20;
    bool m_editable = true;
    bool m_readOnly = false;
    bool m_fileName = false;
    bool m_committing = false;
    std::string m_shown;
    std::string m_prompt;
};

class CDlgShapeWiz;

// The drawing of the selected day, with the four edit controls placed.
class CShapeWizWnd : public QWidget {
public:
    explicit CShapeWizWnd(CDlgShapeWiz* dialog);
    void PlaceControls();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    CDlgShapeWiz* m_dialog;
};

// The strip of the ten day types.
class CViewShapeWizWeek : public QWidget {
public:
    explicit CViewShapeWizWeek(CDlgShapeWiz* dialog);
    int Gap() const;
    WeekStrip Strip() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    CDlgShapeWiz* m_dialog;
};

class CDlgShapeWiz : public QDialog {
public:
    // The title, the initial profile type (132-144) and the frame that hears
    // of every change (WM_ZQ_DATAMODIFIED 2, id).
    CDlgShapeWiz(const std::string& title, int initialType, QWidget* parent, QObject* frame);
    ~CDlgShapeWiz() override;

    // For the drawing windows.
    int SelectedWeek() const { return m_selWeek; }
    int SelectedDay() const { return m_selDay; }
    const std::vector<stShapeWizWeek>& Weeks() const { return m_weeks; }
    const stShapeWizDay& CurrentDay() const { return m_current; }
    bool HasSelection() const { return m_selWeek >= 0 && m_selDay >= 0; }
    void SelectWeek(int week);
    void SelectDay(int day);

    QComboBox* TypeCombo() const { return m_types; }
    QTreeWidget* SeasonList() const { return m_seasons; }
    CViewShapeWizWeek* WeekView() const { return m_week; }
    CShapeWizWnd* ProfileWindow() const { return m_profile; }
    COrbProfileEditCtrl* Edit(int id) const;  // 644 maximum, 645 minimum, 646 start, 647 end
    // The order of what an edit did (for the tests).
    std::vector<std::string> m_log;
    std::function<void(long helpContext)> m_help;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void FillTypes(int initialType);
    void FillSeasons();
    void AfterEdit(long id);
    void Broadcast();
    void SavePlacement();
    void RestorePlacement();

    std::string m_title;
    QObject* m_frame;
    int m_typeRow = -1;
    std::vector<int> m_rows;  // offered profile-type rows
    int m_seasonCount = 0;
    std::vector<std::string> m_labels;
    std::vector<stShapeWizWeek> m_weeks;
    int m_selWeek = -1, m_selDay = -1;
    stShapeWizDay m_current;
    bool m_filling = false;
    QComboBox* m_types = nullptr;
    QTreeWidget* m_seasons = nullptr;
    QScrollArea* m_weekArea = nullptr;
    CViewShapeWizWeek* m_week = nullptr;
    CShapeWizWnd* m_profile = nullptr;
    COrbProfileEditCtrl* m_edits[4] = {};
    QPushButton *m_ok = nullptr, *m_helpButton = nullptr;
    bool m_saved = false;
};

}  // namespace wizards
