// "CAD Drawing Layers": the drawing's layers with a visibility check box
// each; the selected layers blink in the view.
#pragma once

#include <QDialog>

#include <vector>

class CAutoCadData;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace view2d {

class ICadDrawingHost;

class CDlgAcadLayerList : public QDialog {
    Q_OBJECT
public:
    // The dialog holds both as plain pointers and declares no destructor, so it deletes neither;
    // drawing and host must outlive its use of them.
    CDlgAcadLayerList(CAutoCadData* drawing, ICadDrawingHost* host, QWidget* parent = nullptr);

    void FillList();
    void CollectSelectedLayers();
    void RestoreVisibility();
    void OnSelectAll();
    void OnUncheckAll();
    void OnResetAll();

    QTreeWidget* List() const { return m_list; }
    QPushButton* SelectAllButton() const { return m_selectAll; }
    QPushButton* UncheckAllButton() const { return m_uncheckAll; }
    QPushButton* ResetButton() const { return m_reset; }
    QPushButton* DoneButton() const { return m_done; }
    // Refers to the dialog's own vector, so copy it to keep the values after the dialog is
    // destroyed.
    const std::vector<int>& ToggleCounts() const { return m_toggles; }
    const std::vector<int>& VisibilityAtOpening() const { return m_opening; }
    int HighlightedLayer() const { return m_highlighted; }

protected:
    void accept() override;
    // QDialog also comes here for Esc and the close box, not just for a button.
    void reject() override;

private:
    // QTreeWidget emits itemChanged for check marks set from code as well as by the user, so a
    // handler connected to it can be re-entered by its own changes.
    void OnItemChanged(QTreeWidgetItem* item, int column);
    void OnClicked(QTreeWidgetItem* item);
    void Highlight(int layer);
    int LayerOf(QTreeWidgetItem* item) const;

    CAutoCadData* m_drawing;
    ICadDrawingHost* m_host;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_uncheckAll = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_done = nullptr;
    int m_resetting = 0;
    int m_initialised = 0;
    // Starts at -1, which is no valid index, so test it before indexing with it.
    int m_highlighted = -1;
    bool m_inChange = false;
    std::vector<int> m_opening;
    std::vector<int> m_toggles;
};

}  // namespace view2d
