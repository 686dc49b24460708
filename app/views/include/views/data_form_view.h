// The details page of the main tab view: a scrolling form for the active
// data object with a title, titled groups, and one row per item (label,
// bound edit or combo box, units, element number and data status), laid out
// by the data-form definitions (screens::CDataFormData) for the current input
// module and the object's command and component type.
#pragma once

#include "screens/data_form_data.h"

#include <QScrollArea>

namespace views {

class CDataFormView;

// The form's surface: the bound controls are its children, and what they
// tell their parent goes to the view.
class CDataFormSurface : public QWidget {
public:
    explicit CDataFormSurface(CDataFormView* view);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    CDataFormView* m_view;
};

class CDataFormView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kFirstControlId = 1200;

    explicit CDataFormView(QWidget* parent = nullptr);
    ~CDataFormView() override;

    // The first showing: loads the two form files when they are not loaded
    // (a failure shows its message) and builds the form when pending.
    void OnInitialUpdate();
    void BuildForm();
    void DestroyBoundControls();

    const screens::CDFDComponentType* Entry() const { return m_pEntry; }
    QWidget* Surface() const { return m_surface; }
    QSize ContentSize() const { return QSize(m_nContentWidth, m_nContentHeight); }
    // The text of the title line.
    std::string TitleText() const;
    // The tool-tip text of a control id ("" for none).
    std::string ToolTipText(int controlId) const;
    QWidget* ControlById(int controlId) const;

    // The program messages of the view and of its surface.
    bool HandleMessage(QEvent* e);
    void Paint(QPainter& painter);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Refresh(int dbid);

    bool m_bRebuildPending = true;
    bool m_bInitialUpdateDone = false;
    const screens::CDFDComponentType* m_pEntry = nullptr;
    int m_nContentWidth = 0;
    int m_nContentHeight = 0;
    CDataFormSurface* m_surface = nullptr;
};

}  // namespace views
