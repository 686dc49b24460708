// The three geometry list dialogs: "Geometry Listing" (every geometry
// component of the model with its vertices, Tools > "Geometry Data
// Listing", command 33054), "Geometry Component Error Listing" (the
// components whose geometry could not be built, opened when the 3-D
// geometry is loaded) and "Child Component Location" (why a vertex of a
// polygon cannot be deleted: the children whose LOCATION names a vertex
// number that would no longer exist).
//
// The rows are plain functions first (GeometryListingRows,
// GeometryErrorRows, ChildVertexLocationRows), so tests and the benchmark
// read them without a window; each dialog fills its list from them.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QPaintEvent;
class QPushButton;
class QTreeWidget;

namespace shell {
class CMainFrame;
class CZq2Doc;
}  // namespace shell

namespace view2d {

class CKvPolygon;

// The names of the twenty geometry component types ("Floor" .. "Door
// Setback"); empty outside 0-19.
const char* GeometryTypeName(int type);

// One row of a list: its column texts.
using ListRow = std::vector<std::string>;

// The listing: per type 0-19, per component collected, a row of the type,
// the name and vertex 1 ("%d:" and "%.1f"), then a row per further vertex
// with a blank type.
std::vector<ListRow> GeometryListingRows();
// The document's geometry components with errors: type name and name.
std::vector<ListRow> GeometryErrorRows(const shell::CZq2Doc& document);
// The polygon's child vertex references naming a vertex number at least
// vertexCount: child, parent ("<type>:  '<name>'") and the number.
std::vector<ListRow> ChildVertexLocationRows(int vertexCount, const CKvPolygon& polygon);

// The list's columns: caption, width (before scaling) and alignment.
struct ListColumn {
    std::string caption;
    int width;
    int alignment;  // Qt::AlignmentFlag
};

class CGeometryListDialogBase : public QDialog {
    Q_OBJECT
public:
    QTreeWidget* List() const { return m_list; }
    QPushButton* DoneButton() const { return m_done; }

protected:
    CGeometryListDialogBase(const char* objectName, const std::string& caption, int listId, QWidget* parent);
    // Places the list and fills it.
    void Fill(const std::vector<ListColumn>& columns, const std::vector<ListRow>& rows);
    QTreeWidget* m_list = nullptr;
    QPushButton* m_done = nullptr;
};

class CDlgGeometryList : public CGeometryListDialogBase {
    Q_OBJECT
public:
    explicit CDlgGeometryList(QWidget* parent = nullptr);
};

class CDlgGeometryErrors : public CGeometryListDialogBase {
    Q_OBJECT
public:
    explicit CDlgGeometryErrors(shell::CZq2Doc* document, QWidget* parent = nullptr);
    shell::CZq2Doc* m_pDoc = nullptr;
};

class CDlgChildVertexLocation : public CGeometryListDialogBase {
    Q_OBJECT
public:
    CDlgChildVertexLocation(int vertexCount, CKvPolygon* polygon, QWidget* parent = nullptr);
    int m_nNumVertices = 0;
    CKvPolygon* m_pPolygon = nullptr;
    // The texts the last paint drew, with their top-left corners.
    struct PaintedText {
        std::string text;
        int x, y;
    };
    const std::vector<PaintedText>& PaintedTexts() const { return m_painted; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<PaintedText> m_painted;
};

// Command 33054's handler and enable rule (input mode and a Project
// object), and the document's opening of the error listing.
void OnGeometryDataListing(QWidget* parent);
bool OnUpdateGeometryDataListing();
void RegisterGeometryListingCommand(shell::CMainFrame& frame);

}  // namespace view2d
