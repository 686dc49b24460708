// The "3-D Geometry" page (view3d/view_geometry.h).
#include "view3d/view_geometry.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QSurfaceFormat>
#include <QTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkBMPWriter.h>
#include <vtkCamera.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkJPEGWriter.h>
#include <vtkNew.h>
#include <vtkProperty.h>
#include <vtkPoints.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkWindowToImageFilter.h>
#include <vtkCellArray.h>
#include <vtkImageData.h>
#include <vtkFollower.h>
#include <vtkLight.h>
#include <vtkLightCollection.h>
#include <vtkPolyDataMapper.h>
#include <vtkVectorText.h>

#include <algorithm>
#include <filesystem>

#include "document/command_geometry.h"
#include "formvane/formvane.h"
#include "geometry/geo_data.h"
#include "platform/msgbox.h"
#include "shell/frame_services.h"
#include "document/zq2_doc.h"
#include "util/active_object.h"
#include "util/shared_gdi.h"
#include "util/value_helpers.h"
#include "util/print_preview.h"
#include "util/zq_messages.h"
#include "cindrel/model.h"
#include "shell/main_frame.h"
#include "util/ui_strings.h"
#include "view3d/facet_dialogs.h"
#include "view3d/legend_bar.h"
#include "view3d/vtk_piece.h"

#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include "spread/grid_ctrl.h"
#include <QScreen>
#include <cmath>

namespace view3d {

// Puts one submenu per picked component first, then Reset Camera. BuildPickContextMenu relies on
// this order when it sets the icons, so nothing may be added ahead of the components.
void BuildContextMenu(QMenu& menu, const std::vector<std::string>& pickedNames,
                      const std::vector<std::vector<util::CMenuItem>>& pickedItems) {
    const int n = PickedMenuCount(static_cast<int>(pickedNames.size()));
    for (int p = 0; p < n; ++p) {
        QMenu* sub = menu.addMenu(QString::fromStdString(pickedNames[static_cast<std::size_t>(p)]));
        // A component with a name but no item list keeps an empty submenu.
        if (static_cast<std::size_t>(p) >= pickedItems.size()) continue;
        const auto& items = pickedItems[static_cast<std::size_t>(p)];
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].IsSeparator()) {
                sub->addSeparator();
                continue;
            }
            QAction* a = sub->addAction(QString::fromStdString(items[i].text));
            // The object part is p + 1, so that a component's id cannot be 0, the value for a
            // dismissed menu. The index i counts separators too, as the entry that
            // ExecuteComponentMenuItem looks up in the item list does.
            a->setData(util::MakePopupMenuID(p + 1, static_cast<int>(i), 0));
            a->setEnabled(!(items[i].flags & util::CMenuItem::kGrayed));
        }
    }
    if (n > 0) menu.addSeparator();
    menu.addAction(QStringLiteral("Reset Camera"))->setData(kResetCameraId);
}

const char* NoRenderWindowNotice() { return "The 3-D view needs OpenGL, which this display does not offer."; }

// Holds what the page needs to draw with VTK. It exists just when the display offers OpenGL, so a
// null m_scene is the test for a page without a picture. The lists pieces, entries, geometry and
// outlineOnly share one index and must be filled and cleared together.
struct CViewGeometry::Scene {
    // Made with the page as its Qt parent, which deletes it; the pointer here does not own it.
    QVTKOpenGLNativeWidget* widget = nullptr;
    vtkNew<vtkGenericOpenGLRenderWindow> window;
    vtkNew<vtkRenderer> renderer;
    std::vector<std::unique_ptr<VtkPiece>> pieces;
    struct Entry {
        int kind = 0, reference = 0;
        unsigned flags = 0;
    };
    std::vector<Entry> entries;  // parallel to pieces
    std::vector<std::vector<std::vector<Point3>>> geometry;  // each piece's polygons, as drawn
    // Index of the selected object's primary piece, or -1. SyncHighlight sets it, and it must be
    // reset when the pieces are cleared.
    int highlighted = -1;
    // Extent of the shown pieces, without the compass, since it is measured before the compass
    // actors are added. The camera fit, the clipping range and the compass arms are worked out
    // from it.
    double bounds[6] = {0, 1, 0, 1, 0, 1};
    // The camera is fitted once per project, to a scene with pieces; the
    // scene is of the document's objects of that build.
    bool fitted = false;
    // Copies of the document's counters at the last build. UpdateScene compares them with the
    // document's present values, and a difference means the scene is out of date.
    unsigned cameraGeneration = 0, generation = 0;
    std::vector<bool> outlineOnly;  // parallel to pieces: the object is outline-only
    // The five lights: camera, top, bottom, left, right.
    vtkNew<vtkLight> lights[5];
    bool lightsAdded = false;
    // The compass cross and its four labels N, S, E, W.
    vtkNew<vtkPolyData> compass;
    vtkNew<vtkPolyDataMapper> compassMapper;
    vtkNew<vtkActor> compassActor;
    vtkNew<vtkVectorText> labelText[4];
    vtkNew<vtkPolyDataMapper> labelMapper[4];
    vtkNew<vtkFollower> labels[4];
    // True while the compass actors are in the renderer. RebuildScene empties the renderer and
    // must clear this, or the actors would not be added again.
    bool compassBuilt = false;
};

namespace {
bool OpenGLOffered() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

// Copies the document's camera into VTK's. The document holds the master copy, so a change must be
// made there; Render overwrites whatever VTK's camera held. Angle and parallel scale are both
// copied, so either projection has its value ready.
void ToVtk(const shell::DocCamera& c, vtkCamera* v) {
    v->SetPosition(c.position);
    v->SetFocalPoint(c.focalPoint);
    v->SetViewUp(c.viewUp);
    v->SetViewAngle(c.viewAngle);
    v->SetParallelProjection(!c.perspective);
    v->SetParallelScale(c.parallelScale);
    v->SetClippingRange(c.clippingRange[0], c.clippingRange[1]);
}
}  // namespace

// Sets up the menu hook, the colour state and the document's menu callback before the OpenGL test,
// because a page without a render window still offers its menus. The colour state must come before
// RebuildScene, which colours the new pieces from it.
CViewGeometry::CViewGeometry(shell::CZq2Doc* document, QWidget* parent)
    : QWidget(parent), m_document(document), m_documentAlive(document) {
    setObjectName(QStringLiteral("CViewGeometry"));
    setProperty("viewClass", QStringLiteral("CViewGeometry"));
    setFocusPolicy(Qt::StrongFocus);
    // Menus are run through a replaceable function. It answers with the chosen action's id, or 0
    // when the menu was dismissed, so no action may use 0 as its id.
    execMenu = [](QMenu& menu, const QPoint& at) {
        QAction* a = menu.exec(at);
        return a ? a->data().toInt() : 0;
    };
    m_state = InitialFacetState();
    // A picked component's menu item runs here for the document.
    if (m_document)
        m_document->m_services.executeMenuItem = [](shell::CVtkComponentData& piece, int entry, QObject* window) {
            ExecuteComponentMenuItem(shell::GeometryKindCommand(piece.kind), piece.reference, entry, window);
        };
    if (!OpenGLOffered()) return;
    m_scene = std::make_unique<Scene>();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scene->widget = new QVTKOpenGLNativeWidget(this);
    m_scene->widget->setRenderWindow(m_scene->window);
    m_scene->window->AddRenderer(m_scene->renderer);
    // With no interactor style VTK does not move the camera by itself; turning and zooming go
    // through HandleMouse and the document's camera.
    if (auto* interactor = m_scene->window->GetInteractor()) interactor->SetInteractorStyle(nullptr);
    m_scene->widget->installEventFilter(this);
    layout->addWidget(m_scene->widget);
    RebuildScene();
}

// The legend was made with the top-level window as its parent, so it would outlive the page if it
// were not deleted here. The callback is taken back if the document still exists.
CViewGeometry::~CViewGeometry() {
    delete m_legend.data();
    if (m_documentAlive) m_documentAlive->m_services.executeMenuItem = nullptr;
}

bool CViewGeometry::HasRenderWindow() const { return m_scene != nullptr; }
int CViewGeometry::PieceCount() const { return m_scene ? static_cast<int>(m_scene->pieces.size()) : 0; }

// Empties the renderer and makes one VtkPiece and one document record per drawn record, then
// restores selection, camera, lights, colours and compass, and ends by drawing. The document's
// objects must be loaded by then, as nothing is loaded before the pieces are made.
void CViewGeometry::RebuildScene() {
    if (!m_scene || !m_document) return;
    m_scene->renderer->RemoveAllViewProps();
    m_scene->pieces.clear();
    m_scene->entries.clear();
    m_scene->geometry.clear();
    m_scene->highlighted = -1;
    m_scene->outlineOnly.clear();
    // The document's pieces are made again with the scene's, one per drawn
    // piece; its selection is found again by component.
    int selectedReference = m_keptSelection.first, selectedKind = m_keptSelection.second;
    // The kept selection is used up here. A component still selected in the document takes
    // precedence over it.
    m_keptSelection = {0, -1};
    if (m_document->m_selectedComponent) {
        selectedReference = m_document->m_selectedComponent->reference;
        selectedKind = m_document->m_selectedComponent->kind;
    }
    // The selection and the picked list point at records that object->pieces owns. They are
    // cleared before those records are freed in the loop below, so that no dangling pointer is
    // left.
    m_document->m_selectedComponent = nullptr;
    m_document->m_pickedComponents.clear();
    const bool include = m_document->m_render3DMethod == 0;
    const bool white = m_document->m_background3D == 1;
    const shell::ColorTables& tables = shell::DefaultColorTables();
    for (const auto& object : m_document->m_3DObjects) {
        std::vector<std::int32_t> refs;
        std::vector<const std::int32_t*> records;
        std::vector<unsigned> flags;
        const int n = shell::CollectCommandGeometry(object->kind, refs, records, flags, include);
        object->pieces.clear();
        const cindrel::Model* model = cindrel::CurrentModel();
        for (int i = 0; i < n; ++i) {
            const PieceGeometry g = BuildPolygon(records[i], object->kind, flags[i]);
            const PieceColor c = DefaultPieceColor(object->kind, m_document->m_background3D);
            // A kind outside the table borrows the line thickness of entry 0, which keeps the
            // index in range.
            const int k = object->kind >= 0 && object->kind < 20 ? object->kind : 0;
            auto piece = std::make_unique<VtkPiece>(g, tables.thickness[static_cast<std::size_t>(k)],
                                                    RGB{c.frame.r, c.frame.g, c.frame.b},
                                                    RGB{c.fill.r, c.fill.g, c.fill.b}, object->hidden);
            // The polygons with their point numbers replaced by coordinates. PickAt hands them to
            // the picking code under the same index as the piece.
            std::vector<std::vector<Point3>> drawn;
            for (const auto& polygon : g.polygons) {
                drawn.emplace_back();
                for (int id : polygon) drawn.back().push_back(g.points[static_cast<std::size_t>(id)]);
            }
            m_scene->geometry.push_back(std::move(drawn));
            m_scene->renderer->AddActor(piece->TubeActor());
            // The tube of a hidden object joins the renderer switched off, because
            // RenderModeVisibility shows it during a drag. Its fill is not added at all.
            if (object->hidden)
                piece->TubeActor()->SetVisibility(false);
            else if (piece->FillActor())
                m_scene->renderer->AddActor(piece->FillActor());
            m_scene->pieces.push_back(std::move(piece));
            m_scene->entries.push_back({object->kind, refs[i], flags[i]});
            m_scene->outlineOnly.push_back(object->hidden);
            auto record = std::make_unique<shell::CVtkComponentData>();
            record->kind = object->kind;
            record->reference = refs[i];
            record->flags = static_cast<int>(flags[i]);
            record->actor = m_scene->pieces.back()->TubeActor();
            record->name = model ? model->Name(refs[i]) : std::string();
            // Matched by reference and kind, since the old record is gone. When several pieces
            // belong to the component, the first one made becomes the selection.
            if (selectedReference && refs[i] == selectedReference && object->kind == selectedKind &&
                !m_document->m_selectedComponent)
                m_document->m_selectedComponent = record.get();
            object->pieces.push_back(std::move(record));
        }
    }
    m_scene->renderer->SetBackground(white ? 1 : 0, white ? 1 : 0, white ? 1 : 0);
    m_scene->renderer->ComputeVisiblePropBounds(m_scene->bounds);
    // Nothing shown (only outline-only walls and roofs, drawn while the
    // camera moves): the bounds of what there is.
    const bool shown = m_scene->bounds[0] <= m_scene->bounds[1];
    if (!shown) DocumentBounds(*m_document, m_scene->bounds);
    // Noted before the closing Render, which calls UpdateScene; with the old number there, that
    // call would find the scene out of date again.
    m_scene->generation = m_document->m_3DGeneration;
    // Fitted at the first scene with pieces, and again when another project
    // (with its own camera) was opened; a rebuild of the same project's
    // pieces keeps the camera.
    if (!m_scene->fitted || m_scene->cameraGeneration != m_document->m_cameraGeneration) {
        // An empty scene, or one with nothing shown, does not count as fitted, so a later build
        // with visible pieces still gets its fit.
        m_scene->fitted = !m_scene->pieces.empty() && shown;
        m_scene->cameraGeneration = m_document->m_cameraGeneration;
        // A camera that is not the default one is kept as it is; the fit to the bounds is for the
        // default alone.
        if (m_document->m_cameraIsDefault) {
            m_document->ResetCamera();
            FitCamera(m_document->m_camera, m_scene->bounds);
        }
        m_document->ApplyCameraState();
    }
    // Done once per scene, since RemoveAllViewProps leaves lights alone. Automatic lights are
    // turned off so that VTK does not add one of its own beside these five.
    if (!m_scene->lightsAdded) {
        m_scene->lightsAdded = true;
        m_scene->renderer->AutomaticLightCreationOff();
        m_scene->renderer->RemoveAllLights();
        for (auto& light : m_scene->lights) {
            light->SetLightTypeToSceneLight();
            m_scene->renderer->AddLight(light);
        }
    }
    m_scene->compassBuilt = false;
    if (m_state.types.empty()) {
        // The project's colour schemes came after the page was made.
        const FacetState fresh = InitialFacetState();
        // The three lists are copied one by one, because assigning the whole state would also
        // reset the axis mode and the light set.
        m_state.types = fresh.types;
        m_state.options = fresh.options;
        m_state.legendShown = fresh.legendShown;
    }
    // With the list empty, ApplyFacetColors starts the new pieces from their default colours
    // instead of carrying over colours that belonged to other indexes.
    m_colors.clear();
    ApplyFacetColors();
    ApplyLightSet();
    if (!m_scene->pieces.empty() && m_state.axisMode != 1) BuildCompassActors();
    Render();
}

std::vector<PieceRef> CViewGeometry::Pieces() const {
    std::vector<PieceRef> out;
    if (m_scene)
        for (const auto& e : m_scene->entries) out.push_back({e.kind, e.reference});
    return out;
}

std::vector<PieceColor> CViewGeometry::AppliedColors() const { return m_colors; }

// Colours the pieces from m_state, passes the result to the drawn pieces and refills the legend to
// match. m_colors lives on between calls, so after a change of option a piece without a matching
// row shows what it had before.
void CViewGeometry::ApplyFacetColors() {
    const std::vector<PieceRef> pieces = Pieces();
    const int background = m_document ? m_document->m_background3D : 0;
    // Pieces no row reaches keep the colours they have.
    if (m_colors.size() != pieces.size()) {
        m_colors.resize(pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) m_colors[i] = DefaultPieceColor(pieces[i].kind, background);
    }
    view3d::ApplyFacetColors(m_state, background, pieces, m_colors, WindowShadeColorPercent(), ModelPieceKeyName,
                             ModelParentPiece);
    if (m_scene)
        for (std::size_t i = 0; i < m_scene->pieces.size() && i < m_colors.size(); ++i) {
            const PieceColor& c = m_colors[i];
            // SetColors takes the frame colour first and the fill second, the reverse of the order
            // in which DefaultPieceColor builds the pair.
            m_scene->pieces[i]->SetColors({c.frame.r, c.frame.g, c.frame.b}, {c.fill.r, c.fill.g, c.fill.b});
        }
    RefillLegend(true);
}

// The set goes into the document first and from there into the renderer's lights. When no set of
// this type is found, the document's present intensities are what the renderer gets.
void CViewGeometry::ApplyLightSet() {
    if (!m_document) return;
    view3d::ApplyLightSet(m_state.lightSet, *m_document);
    if (!m_scene) return;
    // The renderer's order is camera, top, bottom, left, right; the
    // document's camera, right, left, bottom, top.
    static const int kDocumentLight[5] = {0, 4, 3, 2, 1};
    // Light 1 here (top) reads document light 4, and light 4 here (right) reads document light 1.
    // The table must stay the same as the one in the free ApplyLightSet.
    for (int i = 0; i < 5; ++i) m_scene->lights[i]->SetIntensity(m_document->m_lights[kDocumentLight[i]].intensity);
}

std::vector<double> CViewGeometry::LightIntensities() const {
    std::vector<double> out;
    if (m_scene)
        for (const auto& light : m_scene->lights) out.push_back(light->GetIntensity());
    return out;
}

std::vector<Point3> CViewGeometry::LightPositions() const {
    std::vector<Point3> out;
    if (!m_scene) return out;
    vtkLightCollection* lights = m_scene->renderer->GetLights();
    lights->InitTraversal();
    while (vtkLight* light = lights->GetNextItem()) {
        const double* p = light->GetPosition();
        out.push_back({p[0], p[1], p[2]});
    }
    return out;
}

// Puts the first light at the camera and the other four around it, with all five aimed at the
// focal point. Render calls this after the camera may have moved, so the lighting turns with the
// view.
void CViewGeometry::PlaceLights() {
    if (!m_scene || !m_document) return;
    const shell::DocCamera& c = m_document->m_camera;
    const SideLights side = PlaceSideLights(c);
    m_scene->lights[0]->SetPosition(c.position);
    m_scene->lights[0]->SetFocalPoint(c.focalPoint);
    const Point3* at[4] = {&side.top, &side.bottom, &side.left, &side.right};
    for (int i = 0; i < 4; ++i) {
        m_scene->lights[i + 1]->SetPosition((*at[i])[0], (*at[i])[1], (*at[i])[2]);
        m_scene->lights[i + 1]->SetFocalPoint(c.focalPoint);
    }
}

// --- compass ------------------------------------------------------------------

void CViewGeometry::BuildCompassActors() {
    if (!m_scene || !m_document) return;
    Scene& s = *m_scene;
    const shell::DocCamera& cam = m_document->m_camera;
    // The arms are worked out again from the present focal point and azimuth on every call, so a
    // call after either has changed moves the cross.
    m_compass = BuildCompass(m_state.axisMode, {cam.focalPoint[0], cam.focalPoint[1], cam.focalPoint[2]}, s.bounds,
                             BuildingAzimuth(), m_document->m_background3D);
    vtkNew<vtkPoints> points;
    for (const Point3* p : {&m_compass.west, &m_compass.east, &m_compass.south, &m_compass.north})
        points->InsertNextPoint((*p)[0], (*p)[1], (*p)[2]);
    vtkNew<vtkCellArray> lines;
    // The cells refer to the points by insertion order: 0 west, 1 east, 2 south, 3 north.
    // Reordering the points above would cross the lines wrongly.
    const vtkIdType we[2] = {0, 1}, sn[2] = {2, 3};
    lines->InsertNextCell(2, we);
    lines->InsertNextCell(2, sn);
    s.compass->SetPoints(points);
    s.compass->SetLines(lines);
    s.compass->Modified();
    // Mappers, texts and actors are connected once per build of the scene. Later calls just move
    // the points and labels, which avoids adding the same actors twice.
    if (!s.compassBuilt) {
        s.compassMapper->SetInputData(s.compass);
        s.compassActor->SetMapper(s.compassMapper);
        // The compass is kept out of picking, so a click on it does not count as a click on a
        // component.
        s.compassActor->PickableOff();
        s.renderer->AddActor(s.compassActor);
        static const char* const kLetters[4] = {"N", "S", "E", "W"};
        for (int i = 0; i < 4; ++i) {
            s.labelText[i]->SetText(kLetters[i]);
            s.labelMapper[i]->SetInputConnection(s.labelText[i]->GetOutputPort());
            s.labels[i]->SetMapper(s.labelMapper[i]);
            s.labels[i]->SetScale(3);
            s.labels[i]->GetProperty()->SetColor(0.7, 0, 0);
            // A follower turns to face the camera it is given, so the letters stay readable from
            // any side.
            s.labels[i]->SetCamera(s.renderer->GetActiveCamera());
            s.labels[i]->PickableOff();
            s.renderer->AddActor(s.labels[i]);
        }
        s.compassBuilt = true;
    }
    s.compassActor->GetProperty()->SetColor(m_compass.grey, m_compass.grey, m_compass.grey);
    // The labels run N, S, E, W, unlike the points of the cross. The positions set here are a
    // start; PlaceCompassLabels moves the labels that would fall off the view.
    const Point3* ends[4] = {&m_compass.north, &m_compass.south, &m_compass.east, &m_compass.west};
    for (int i = 0; i < 4; ++i) s.labels[i]->SetPosition((*ends[i])[0], (*ends[i])[1], (*ends[i])[2]);
    const bool shown = m_state.axisMode != 1;
    s.compassActor->SetVisibility(shown);
    for (auto& label : s.labels) label->SetVisibility(shown);
}

// Mode 1 shows no compass. It skips the rebuild and hides the actors already there, so switching
// back does not need them made again.
void CViewGeometry::UpdateCompass() {
    if (m_scene && !m_scene->pieces.empty() && m_state.axisMode != 1) {
        BuildCompassActors();
        PlaceCompassLabels();
    }
    if (m_scene && m_scene->compassBuilt) {
        const bool shown = m_state.axisMode != 1;
        m_scene->compassActor->SetVisibility(shown);
        for (auto& label : m_scene->labels) label->SetVisibility(shown);
    }
}

bool CViewGeometry::CompassShown() const {
    return m_scene && m_scene->compassBuilt && m_scene->compassActor->GetVisibility();
}

// The outputs are set just when it returns true: the compass must be built and the label must be 0
// to 3, for N, S, E, W.
bool CViewGeometry::CompassLabel(int label, Point3& position, double& scale, bool& visible) const {
    if (!m_scene || !m_scene->compassBuilt || label < 0 || label > 3) return false;
    const double* p = m_scene->labels[label]->GetPosition();
    position = {p[0], p[1], p[2]};
    scale = m_scene->labels[label]->GetScale()[0];
    visible = m_scene->labels[label]->GetVisibility() != 0;
    return true;
}

// Keeps the four letters in view. An end inside the view gets its letter there; otherwise the
// letter goes where its arm nears the edge. It needs the VTK camera and clipping range already set
// for this frame, which is why Render calls it after both.
void CViewGeometry::PlaceCompassLabels() {
    if (!m_scene || !m_scene->compassBuilt || m_state.axisMode == 1 || !m_document) return;
    Scene& s = *m_scene;
    vtkRenderer* r = s.renderer;
    vtkCamera* camera = r->GetActiveCamera();
    const int* size = s.window->GetSize();
    const double width = size[0], height = size[1];
    auto toDisplay = [r](const Point3& w, double d[3]) {
        r->SetWorldPoint(w[0], w[1], w[2], 1);
        r->WorldToDisplay();
        r->GetDisplayPoint(d);
    };
    const shell::DocCamera& cam = m_document->m_camera;
    // Repeats the rule of BuildCompass for the centre, but from the camera's present focal point.
    const Point3 centre = m_state.axisMode == 0 ? Point3{cam.focalPoint[0], cam.focalPoint[1], 0} : Point3{0, 0, 0};
    double c[3];
    toDisplay(centre, c);
    // N, S, E, W with their opposite ends.
    const Point3 ends[4] = {m_compass.north, m_compass.south, m_compass.east, m_compass.west};
    const int opposite[4] = {1, 0, 3, 2};
    double display[4][3];
    for (int i = 0; i < 4; ++i) toDisplay(ends[i], display[i]);
    double eye[3];
    camera->GetPosition(eye);
    for (int i = 0; i < 4; ++i) {
        vtkFollower* label = s.labels[i];
        const double* e = display[i];
        if (LabelEndInside(e[0], e[1], width, height)) {
            label->SetPosition(ends[i][0], ends[i][1], ends[i][2]);
            label->SetVisibility(true);
        } else {
            const double* o = display[opposite[i]];
            const ClampResult cr = ClampCompassLabel(c[0], c[1], e[0], e[1], o[0], o[1], width, height);
            if (cr.placed) {
                // The crossing as a world point, then along the line towards
                // the camera to the label's plane.
                r->SetDisplayPoint(cr.x, cr.y, e[2]);
                r->DisplayToWorld();
                double w[4];
                r->GetWorldPoint(w);
                // The conversion gives homogeneous coordinates, so x, y and z are divided by the
                // fourth value; a zero there is left alone, as the division would fail.
                if (w[3] != 0)
                    for (int k = 0; k < 3; ++k) w[k] /= w[3];
                // In a parallel projection the view rays are parallel (along
                // the camera's direction), not through the camera position.
                double along[3];
                for (int k = 0; k < 3; ++k)
                    along[k] = camera->GetParallelProjection() ? eye[k] - cam.focalPoint[k] : eye[k] - w[k];
                const double z = label->GetPosition()[2];
                const double dz = along[2];
                // Solves for the point of the view ray at height z. With the crossing at height 5,
                // the eye at 25 and z = 0, dz is 20 and t = -0.25, a step away from the camera. A
                // ray almost level with the plane has no usable solution and stays at the
                // crossing.
                double t = std::fabs(dz) > 1e-12 ? (z - w[2]) / dz : 0;
                label->SetPosition(w[0] + t * along[0], w[1] + t * along[1], z);
            }
            label->SetVisibility(cr.visible);
        }
        // The scale, with the label's depth kept inside the clipping range.
        double range[2];
        camera->GetClippingRange(range);
        const double* at = label->GetPosition();
        double dir[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
        double d = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
        double view[3];
        camera->GetDirectionOfProjection(view);
        if (d > 0) {
            // The distance along the viewing direction, which is what the clipping planes cut by;
            // the straight distance d would be larger for a label off to the side.
            const double depth = (dir[0] * view[0] + dir[1] * view[1] + dir[2] * view[2]);
            const double lo = range[0] + 12, hi = range[1] - 12;
            // The margin of 12 at both ends must leave a range to move into, and a depth of 0
            // cannot be scaled, so in these cases the label stays where it is.
            if ((depth < lo || depth > hi) && depth != 0 && lo < hi) {
                const double wanted = depth < lo ? lo : hi;
                // The label moves along its line from the eye. With a near plane at 10 the limit
                // is 22; a label at depth 11 gets f = 2 and lands twice as far away.
                const double f = wanted / depth;
                label->SetPosition(eye[0] + dir[0] * f, eye[1] + dir[1] * f, eye[2] + dir[2] * f);
                d = std::fabs(d * f);
                // This also shows a label that the clamping above had hidden.
                label->SetVisibility(true);
            }
        }
        // Uses the distance after the move, so a label pushed away is enlarged to match.
        const double scale = CompassLabelScale(camera->GetViewAngle(), d);
        label->SetScale(scale, scale, scale);
    }
}

// --- legend -------------------------------------------------------------------

void CViewGeometry::RefillLegend(bool refill) {
    // There is no legend before the page is first shown, so earlier calls, such as the one from
    // RebuildScene in the constructor, do nothing here.
    if (!m_legend) return;
    m_legend->FillLegend(refill, m_state, m_document ? m_document->m_background3D : 0);
    // The layout gets a height of 600 while the page has none of its own.
    m_legend->CalcDynamicLayout(height() > 0 ? height() : 600);
}

C3DColorLegendBar* CViewGeometry::LegendBar() const { return m_legend.data(); }

bool CViewGeometry::LegendVisible() const { return m_legend && m_legend->isVisible(); }

// A legend without rows is hidden even when show is true, so callers need not check the row count
// first.
void CViewGeometry::ShowColorLegend(bool show) {
    if (!m_legend) return;
    if (show && m_legend->RowCount() > 0) {
        m_legend->show();
        if (!m_legendPlaced) {
            // Floats over the view's top-left corner the first time.
            m_legendPlaced = true;
            m_legend->move(mapToGlobal(QPoint(0, 0)));
        }
    } else {
        m_legend->hide();
    }
}

// Remembers whether the legend was up before hiding it; showEvent brings it back when the page
// returns.
void CViewGeometry::RememberAndHideLegend() {
    m_legendRemembered = LegendVisible();
    ShowColorLegend(false);
}

// Brings the scene up to date and, the first time, makes the legend and ties it to the frame's
// command. The legend waits until now because window() gives the frame only once the page sits
// inside it.
void CViewGeometry::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    UpdateScene();
    if (!m_legend) {
        m_legend = new C3DColorLegendBar(window());
        m_legend->setFloating(true);
        RefillLegend(false);
        m_legendRemembered = m_legendWanted;
        if (shell::CMainFrame* frame = shell::GetMainFrame()) {
            // The handlers stay with the frame and may run after the page is gone, so they hold a
            // guarded pointer and test it.
            QPointer<CViewGeometry> self(this);
            frame->RegisterCommandHandler(32963, [self] {
                if (!self) return;
                const bool show = !self->LegendVisible();
                self->m_legendWanted = show;
                self->ShowColorLegend(show);
            });
            frame->SetCommandCheckRule(32963, [self] { return self && self->LegendVisible(); });
        }
    }
    // Both must hold: the user wants the legend, and it was up when the page was last left.
    if (m_legendWanted && m_legendRemembered) ShowColorLegend(true);
}

// Loads the document's geometry if needed and rebuilds the scene when it is out of date. It
// returns true just when it rebuilt; false covers an up-to-date scene, a page without a scene and
// a nested call.
bool CViewGeometry::UpdateScene() {
    if (!m_scene || !m_document || m_updatingScene) return false;
    // RebuildScene ends in Render, and Render calls this method again. The flag makes that inner
    // call return at once instead of rebuilding without end.
    m_updatingScene = true;
    // Objects an edit unloaded are built again (the selected component stays
    // selected); objects built since the scene was (a project opened after
    // the page was made) are drawn anew.
    if (!m_document->m_3DLoaded && m_document->m_selectedComponent)
        m_keptSelection = {m_document->m_selectedComponent->reference, m_document->m_selectedComponent->kind};
    // A generation of 0 means no loaded objects have been drawn yet, so there are no actors to
    // take out.
    if (!m_document->m_3DLoaded && m_scene->generation != 0) {
        // The unloaded objects' actors leave the renderer first.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        shell::SetMainFrameStatusText(util::GetUIString(13, 1));
        m_scene->renderer->RemoveAllViewProps();
        QApplication::restoreOverrideCursor();
    }
    const bool built = m_document->Load3DGeometry(true);
    // The counters are compared as well as the load result, because the geometry may have been
    // loaded by someone else since the last build; Load3DGeometry then has nothing new to report.
    const bool rebuild = built || m_scene->generation != m_document->m_3DGeneration ||
                         m_scene->cameraGeneration != m_document->m_cameraGeneration;
    if (rebuild) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        shell::SetMainFrameStatusText(util::GetUIString(13, 2));
        RebuildScene();
        shell::SetMainFrameStatusText("");
        QApplication::restoreOverrideCursor();
    }
    // Cleared here too, for the case where no rebuild used it. A stale entry could otherwise
    // select a component in a later scene.
    m_keptSelection = {0, -1};
    m_updatingScene = false;
    return rebuild;
}

void CViewGeometry::Render() {
    // A batch suspends the views: the scene is drawn again after it.
    if (!m_scene || !m_document || shell::ViewDrawingSuspended(this)) return;
    // The order from here on matters. The update may replace the pieces and bounds, the camera
    // must be set before the clipping range is worked out, and the compass labels read both. The
    // highlight comes last before drawing, so that it applies to the pieces now present.
    UpdateScene();
    ToVtk(m_document->m_camera, m_scene->renderer->GetActiveCamera());
    // The bounds leave out the compass, so its labels could be cut off; PlaceCompassLabels moves
    // them into the range set here.
    m_scene->renderer->ResetCameraClippingRange(m_scene->bounds);
    PlaceLights();
    PlaceCompassLabels();
    SyncHighlight();
    m_scene->window->Render();
}

std::vector<CViewGeometry::Picked> CViewGeometry::PickAt(int x, int y) {
    std::vector<Picked> out;
    if (!m_scene) return out;
    Scene& s = *m_scene;
    const int height = s.window->GetSize()[1];
    std::vector<PickablePiece> pickable(s.pieces.size());
    for (std::size_t i = 0; i < s.pieces.size(); ++i)
        pickable[i] = {s.pieces[i].get(), (s.entries[i].flags & shell::GEOFLAG_PRIMARY) != 0, &s.geometry[i]};
    // Qt counts y from the top and VTK from the bottom. In a window 600 high, y = 0 becomes 599.
    const std::vector<std::pair<double, int>> hits = PickPieces(s.renderer, x, height - y - 1, pickable);
    for (const auto& h : hits) {
        const auto& e = s.entries[static_cast<std::size_t>(h.second)];
        const cindrel::Model* m = cindrel::CurrentModel();
        out.push_back({e.reference, e.kind, m ? m->Name(e.reference) : std::string()});
    }
    return out;
}

// Gives the window position of a world point in Qt's coordinates. It draws first, so that the
// conversion uses the document's present camera. The result is rounded to whole pixels and turned
// upside down: a display y of 0 in a window 600 high gives 599.
QPoint CViewGeometry::DisplayPosition(double x, double y, double z) {
    if (!m_scene) return {};
    Render();
    m_scene->renderer->SetWorldPoint(x, y, z, 1);
    m_scene->renderer->WorldToDisplay();
    double d[3];
    m_scene->renderer->GetDisplayPoint(d);
    const int height = m_scene->window->GetSize()[1];
    return {static_cast<int>(d[0] + 0.5), height - 1 - static_cast<int>(d[1] + 0.5)};
}

// Returns 0 when nothing is highlighted, so 0 cannot stand for a component.
int CViewGeometry::HighlightedReference() const {
    return m_scene && m_scene->highlighted >= 0 ? m_scene->entries[static_cast<std::size_t>(m_scene->highlighted)].reference
                                                : 0;
}

// Handles the messages the frame sends to a page. The answer tells the sender the outcome: for the
// print messages 1 or 0 by success, for the two change messages 1.
bool CViewGeometry::event(QEvent* event) {
    if (util::ZqMessageEvent* m = util::AsZqMessage(event)) {
        if (m->type() == util::WM_ZQ_PRINT || m->type() == util::WM_ZQ_PRINT2) {
            m->setAnswer(Print() ? 1 : 0);
            return true;
        }
        if (m->type() == util::WM_ZQ_PRINTPREVIEW) {
            m->setAnswer(PrintPreview() ? 1 : 0);
            return true;
        }
        if (m->type() == util::WM_ZQ_ACTIVEOBJECTCHANGED) {
            OnActiveObjectChanged();
            m->setAnswer(1);
            return true;
        }
        if (m->type() == util::WM_ZQ_GEOMETRYCHANGED) {
            // A false result means the counters saw no difference. The message says the geometry
            // changed all the same, so the scene is rebuilt anyway.
            if (!UpdateScene()) RebuildScene();
            update();
            m->setAnswer(1);
            return true;
        }
    }
    return QWidget::event(event);
}

void CViewGeometry::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (m_scene || shell::ViewDrawingSuspended(this)) return;
    QPainter p(this);
    p.drawText(rect(), Qt::AlignCenter, QString::fromUtf8(NoRenderWindowNotice()));
}

namespace {
// Writes the window's picture through the given writer and returns the path, or an empty string
// when no file is there afterwards. The error code form of exists keeps a bad path from throwing.
std::string WriteImage(vtkRenderWindow* window, vtkImageWriter* writer, const std::string& path) {
    vtkNew<vtkWindowToImageFilter> grab;
    grab->SetInput(window);
    grab->Update();
    writer->SetInputConnection(grab->GetOutputPort());
    writer->SetFileName(path.c_str());
    writer->Write();
    std::error_code ec;
    return std::filesystem::exists(path, ec) ? path : std::string();
}
}  // namespace

// Needs a project with a path, since the picture's name is made from it. SnapshotName gets a test
// for existing files, so it can take them into account.
std::string CViewGeometry::WriteSnapshotJpeg() {
    if (!m_scene || !m_document || m_document->PathName().empty()) return {};
    const std::string path = SnapshotName(m_document->PathName(), [](const std::string& p) {
        std::error_code ec;
        return std::filesystem::exists(p, ec);
    });
    vtkNew<vtkJPEGWriter> writer;
    writer->SetQuality(100);
    return WriteImage(m_scene->window, writer, path);
}

// Draws the scene and returns it as an image, enlarged by a whole factor of at least 1. A null
// image means there is no scene or no usable pixels, and callers must check for it.
QImage CViewGeometry::RenderedImage(int scale) {
    if (!m_scene) return {};
    Render();
    vtkNew<vtkWindowToImageFilter> grab;
    grab->SetInput(m_scene->window);
    // Reads the back buffer, which holds the finished drawing even when the window is covered or
    // not yet swapped.
    grab->ReadFrontBufferOff();
    grab->SetScale(std::max(1, scale));
    grab->Update();
    vtkImageData* image = grab->GetOutput();
    int dims[3];
    image->GetDimensions(dims);
    const int components = image->GetNumberOfScalarComponents();
    if (dims[0] <= 0 || dims[1] <= 0 || components < 3) return {};
    QImage out(dims[0], dims[1], QImage::Format_RGB32);
    const auto* data = static_cast<const unsigned char*>(image->GetScalarPointer());
    for (int y = 0; y < dims[1]; ++y)
        for (int x = 0; x < dims[0]; ++x) {
            // Rows lie one after another with components bytes per pixel, so the offset is the row
            // times the width plus x, times components. The cast to size_t keeps a large enlarged
            // picture from overflowing int.
            const unsigned char* p = data + (static_cast<std::size_t>(y) * dims[0] + x) * components;
            out.setPixel(x, dims[1] - 1 - y, qRgb(p[0], p[1], p[2]));
        }
    return out;
}

// Returned by reference, so the print dialog can be replaced for the whole program. The function
// gets the printer to set up, and false cancels the print.
std::function<bool(QPrinter&)>& CViewGeometry::PreparePrinter() {
    static std::function<bool(QPrinter&)> prepare = [](QPrinter& printer) {
        QPrintDialog dialog(&printer);
        return dialog.exec() == QDialog::Accepted;
    };
    return prepare;
}

std::function<bool()>& CViewGeometry::HasDefaultPrinter() {
    static std::function<bool()> has = [] { return !QPrinterInfo::defaultPrinter().isNull(); };
    return has;
}

// Returns false without a scene, on cancel, without a usable printer, or when painting cannot
// begin on the printer.
bool CViewGeometry::Print() {
    if (!m_scene) return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("3-D Geometry"));
    if (!PreparePrinter() || !PreparePrinter()(printer)) return false;
    // A print to a file needs no printer; a physical one needs the system's
    // default.
    if (printer.outputFileName().isEmpty() && !(HasDefaultPrinter() && HasDefaultPrinter()())) {
        platform::MessageBox("No Default printer has been assigned. Aborting Print...");
        return false;
    }
    // The document's title reads "3-D Geometry" while the page prints.
    const QVariant title = m_document ? m_document->property("title") : QVariant();
    if (m_document) m_document->setProperty("title", QStringLiteral("3-D Geometry"));
    QPainter painter;
    const bool ok = painter.begin(&printer);
    if (ok) {
        PrintView(painter, printer.logicalDpiX(), printer.logicalDpiY(), painter.viewport());
        painter.end();
    }
    // The title goes back even when painting did not begin, so a failed print does not leave the
    // print title on the document.
    if (m_document) m_document->setProperty("title", title);
    return ok;
}

std::function<void(QPrinter&, const std::function<void(QPrinter*)>&, QWidget*)>& CViewGeometry::ShowPreview() {
    static std::function<void(QPrinter&, const std::function<void(QPrinter*)>&, QWidget*)> show = util::ShowPrintPreview;
    return show;
}

// Shows the preview with a callback that paints the view on demand. The printer and the callback
// are locals, so the preview must be finished with both when ShowPreview's function returns.
bool CViewGeometry::PrintPreview() {
    if (!m_scene || !ShowPreview()) return false;
    m_previewShown = true;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("3-D Geometry"));
    const std::function<void(QPrinter*)> paint = [this](QPrinter* p) {
        QPainter painter;
        if (!p || !painter.begin(p)) return;
        PrintView(painter, p->logicalDpiX(), p->logicalDpiY(), painter.viewport());
        painter.end();
    };
    ShowPreview()(printer, paint, this);
    // The project tabs are refreshed at the next draw after the preview.
    QTimer::singleShot(0, this, [this] {
        // The flag lets one refresh serve several previews that ended before the event loop ran.
        if (!m_previewShown) return;
        m_previewShown = false;
        if (shell::CMainFrame* frame = shell::GetMainFrame()) frame->RefreshProjectTabs();
    });
    return true;
}

void CViewGeometry::OnEditCopy() {
    const QImage picture = RenderedImage();
    if (!picture.isNull()) QApplication::clipboard()->setImage(picture);
}

// Paints the view, and the legend if it is showing, onto a page of the given resolution. The
// renderer is switched to print colours for this time, so a return added between the two switches
// would leave the screen in them.
void CViewGeometry::PrintView(QPainter& painter, int px, int py, const QRect& printable) {
    if (!m_scene || !m_document) return;
    const bool legend = LegendVisible() && m_legend->RowCount() > 0;
    const int* size = m_scene->window->GetSize();
    const PrintRect r = PrintViewRect(px, py, printable.width(), printable.height(), size[0], size[1], legend);
    if (r.width <= 0 || r.height <= 0) return;
    // Printed on white: the black background and the legend's colours switch
    // for the print and back.
    const bool black = m_document->m_background3D != 1;
    if (black) {
        m_scene->renderer->SetBackground(1, 1, 1);
        if (m_legend) m_legend->SetPrintColors(true, m_document->m_background3D);
    }
    // Drawn in memory at the picture's size / s, then stretched on the page.
    const int wanted[2] = {std::max(1, r.renderWidth), std::max(1, r.renderHeight)};
    // The renderer enlarges by whole factors, so the picture is drawn at a suitable multiple and
    // then scaled to the exact size wanted.
    QImage picture = RenderedImage(PrintRenderScale(wanted[0], wanted[1], size[0], size[1]));
    if (!picture.isNull() && (picture.width() != wanted[0] || picture.height() != wanted[1]))
        picture = picture.scaled(wanted[0], wanted[1], Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_lastPrintPicture = picture.size();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(printable.x() + r.x, printable.y() + r.y, r.width, r.height), picture);
    if (legend) {
        // A row is a quarter of an inch high. At 600 dots per inch that is 150, and a page 6000
        // high fits 6000 / 150 - 1 = 39 rows; legend rows beyond that are left off.
        const int rowHeight = std::max(1, py / 4);
        const int fit = std::max(0, printable.height() / rowHeight - 1);
        const int rows = std::min(m_legend->RowCount(), fit);
        // Starts a quarter of an inch down and is one and a half inches wide: 150 and 900 at 600
        // dots per inch.
        const QRect into(printable.x(), printable.y() + px / 4, px * 3 / 2, rows * rowHeight);
        if (rows > 0) m_legend->Grid()->DrawGridInRect(painter, into, 0, rows, -1, -1);
    }
    if (black) {
        m_scene->renderer->SetBackground(0, 0, 0);
        if (m_legend) m_legend->SetPrintColors(false, m_document->m_background3D);
        // RenderedImage drew the window in print colours, so it is drawn again to bring the screen
        // back.
        Render();
    }
}

std::string CViewGeometry::WriteBitmap() {
    if (!m_scene || !m_document || m_document->PathName().empty()) return {};
    vtkNew<vtkBMPWriter> writer;
    return WriteImage(m_scene->window, writer, BitmapName(m_document->PathName()));
}

// The letters p, w and s work in both cases, j and b in lower case alone. Other keys go on to
// QWidget, so that the frame's own handling still gets them.
void CViewGeometry::keyPressEvent(QKeyEvent* event) {
    if (!m_document) return QWidget::keyPressEvent(event);
    const QString t = event->text();
    if (t.compare(QLatin1String("p"), Qt::CaseInsensitive) == 0) {
        m_document->m_camera.perspective = !m_document->m_camera.perspective;
        Render();
    } else if (t.compare(QLatin1String("w"), Qt::CaseInsensitive) == 0) {
        // SetRenderMode takes the wanted mode as an argument; m_wireframe records it for
        // HandleMouse, which returns to it after a drag.
        SetRenderMode(true);
        m_wireframe = true;
    } else if (t.compare(QLatin1String("s"), Qt::CaseInsensitive) == 0) {
        SetRenderMode(false);
        m_wireframe = false;
    } else if (t == QLatin1String("j")) {
        WriteSnapshotJpeg();
    } else if (t == QLatin1String("b")) {
        WriteBitmap();
    } else {
        QWidget::keyPressEvent(event);
    }
}

// Takes the mouse and key events of the VTK widget for the page. Returning true keeps them from
// the widget, so VTK does not react to them as well.
bool CViewGeometry::eventFilter(QObject* watched, QEvent* event) {
    if (m_scene && watched == m_scene->widget) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            return HandleMouse(event);
        case QEvent::KeyPress:
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        case QEvent::Paint:
            // Drawn while it shows (a project opened on this page): the
            // scene is brought up to date first, outside the paint.
            if (m_document && (!m_document->m_3DLoaded || m_scene->generation != m_document->m_3DGeneration ||
                               m_scene->cameraGeneration != m_document->m_cameraGeneration)) {
                QPointer<CViewGeometry> self(this);
                // Building the scene inside the paint would draw again while drawing. The timer
                // runs it once the event loop is free, and the guarded pointer covers a page
                // deleted before then.
                QTimer::singleShot(0, this, [self] {
                    if (self) self->Render();
                });
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RenderModeVisibility(bool wire, bool moving, int manip3DMethod, int kind, bool outlineOnly, bool& tube,
                          bool& fill) {
    // The two flags come in with the piece's present visibility, and a case not named below leaves
    // them as they are. For walls and roofs that are not outline-only this means the tube keeps
    // its state.
    const bool wallOrRoof = kind == 4 || kind == 7;
    if (wire) {
        fill = false;
        // Method 0 thins the picture during a drag. A piece of kind 12 that is not outline-only
        // loses its fill and its tube while moving, and an outline-only one shows its tube for
        // that time.
        if (manip3DMethod == 0) {
            if (outlineOnly)
                tube = moving;
            else if (!wallOrRoof)
                tube = !moving;
        }
    } else {
        fill = !outlineOnly;
        // Undoes the thinning when the solid mode returns. It depends on moving still being true,
        // so the drag flags must be cleared after this call, not before.
        if (manip3DMethod == 0 && moving) {
            if (outlineOnly)
                tube = false;
            else if (!wallOrRoof)
                tube = true;
        }
    }
}

// Applies the rule to each piece, starting from what it shows now, and draws. A piece without a
// fill actor counts as having its fill off.
void CViewGeometry::SetRenderMode(bool wire) {
    if (!m_scene || !m_document) return;
    const bool moving = m_rotating || m_zooming;
    for (std::size_t i = 0; i < m_scene->pieces.size(); ++i) {
        VtkPiece& piece = *m_scene->pieces[i];
        bool tube = piece.TubeActor()->GetVisibility() != 0;
        bool fill = piece.FillActor() && piece.FillActor()->GetVisibility() != 0;
        RenderModeVisibility(wire, moving, m_document->m_manip3DMethod, m_scene->entries[i].kind,
                             m_scene->outlineOnly[i], tube, fill);
        piece.TubeActor()->SetVisibility(tube);
        if (piece.FillActor()) piece.FillActor()->SetVisibility(fill);
    }
    Render();
}

bool CViewGeometry::Wireframe() const { return m_wireframe; }
bool CViewGeometry::Moving() const { return m_rotating || m_zooming; }

bool CViewGeometry::TubeShown(int piece) const {
    if (!m_scene || piece < 0 || piece >= static_cast<int>(m_scene->pieces.size())) return false;
    return m_scene->pieces[static_cast<std::size_t>(piece)]->TubeActor()->GetVisibility() != 0;
}

bool CViewGeometry::FillShown(int piece) const {
    if (!m_scene || piece < 0 || piece >= static_cast<int>(m_scene->pieces.size())) return false;
    vtkActor* fill = m_scene->pieces[static_cast<std::size_t>(piece)]->FillActor();
    return fill && fill->GetVisibility() != 0;
}

// Measures the document's records directly, so it works without a render window. With no vertices
// at all it gives a box from -1 to 1, which keeps a camera fit usable.
void DocumentBounds(const shell::CZq2Doc& document, double bounds[6]) {
    bool any = false;
    for (int pass = 0; pass < 2 && !any; ++pass)
        for (const auto& object : document.m_3DObjects) {
            // The shown objects first; outline-only ones when nothing else shows.
            if (object->hidden != (pass == 1)) continue;
            std::vector<std::int32_t> refs;
            std::vector<const std::int32_t*> records;
            std::vector<unsigned> flags;
            const int n = shell::CollectCommandGeometry(object->kind, refs, records, flags, true);
            for (int i = 0; i < n; ++i)
                for (const Point3& p : RecordVertices(records[static_cast<std::size_t>(i)]))
                    for (int c = 0; c < 3; ++c) {
                        const double v = p[static_cast<std::size_t>(c)];
                        if (!any || v < bounds[2 * c]) bounds[2 * c] = v;
                        if (!any || v > bounds[2 * c + 1]) bounds[2 * c + 1] = v;
                        // Set after the third coordinate, so that the first vertex starts the
                        // limits of x, y and z alike. Setting it sooner would compare y and z with
                        // values that were never filled in.
                        if (c == 2) any = true;
                    }
        }
    if (!any)
        for (int c = 0; c < 3; ++c) {
            bounds[2 * c] = -1;
            bounds[2 * c + 1] = 1;
        }
}

bool CViewGeometry::PieceHighlighted(int piece) const {
    if (!m_scene || piece < 0 || piece >= static_cast<int>(m_scene->pieces.size())) return false;
    return m_scene->pieces[static_cast<std::size_t>(piece)]->Highlighted();
}

QObject* CViewGeometry::NotifyWindow() {
    // The top-level frame when it is the main frame; the page's own window
    // otherwise (a page shown on its own).
    if (shell::CMainFrame* frame = shell::GetMainFrame())
        if (window() == frame) return frame;
    return window();
}

// Puts the picked components into the document as well as returning them. The document's list can
// be shorter, as a hit without a record is left out, so callers go by the smaller size.
std::vector<CViewGeometry::Picked> CViewGeometry::PickInto(int x, int y) {
    // The picked pieces become the document's picked list, nearest first.
    std::vector<Picked> picked = PickAt(x, y);
    if (m_document) {
        m_document->m_pickedComponents.clear();
        for (const Picked& p : picked)
            if (shell::CVtkComponentData* piece =
                    m_document->FindComponentPiece(shell::GeometryKindCommand(p.kind), p.reference))
                m_document->m_pickedComponents.push_back(piece);
    }
    return picked;
}

int CViewGeometry::TrackMenu(QMenu& menu, const QPoint& globalPos) {
    // While the page's own menu is up, the frame does not enable or disable
    // its commands (its idle pass and its menus' pass stand still).
    QPointer<shell::CMainFrame> frame(shell::GetMainFrame());
    // The frame is held by a guarded pointer because the menu runs its own event loop, during
    // which the frame may be destroyed.
    if (frame) frame->m_bAutoMenuEnable = false;
    const int id = execMenu(menu, globalPos);
    if (frame) frame->m_bAutoMenuEnable = true;
    return id;
}

// Serves the VTK widget through the event filter and, on a page without one, the page's own mouse
// events. Ctrl with the left button turns and with the right button zooms; without Ctrl, left
// selects and right opens the context menu. It returns true in all cases.
bool CViewGeometry::HandleMouse(QEvent* event) {
    auto* e = static_cast<QMouseEvent*>(event);
    if (!m_document) return true;
    const int x = e->pos().x(), y = e->pos().y();
    if (event->type() == QEvent::MouseButtonPress) {
        // The buttons do nothing while the project has no 3-D geometry (the
        // objects of its current kinds are built first when an edit
        // unloaded them).
        UpdateScene();
        // UpdateScene returns at once on a page without a scene, so the geometry is loaded here
        // for such a page.
        if (!m_scene && !m_document->m_3DLoaded) m_document->Load3DGeometry(true);
        if (!m_document->m_has3DObjects) return true;
        const bool ctrl = e->modifiers() & Qt::ControlModifier;
        if (ctrl && (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)) {
            (e->button() == Qt::LeftButton ? m_rotating : m_zooming) = true;
            m_lastX = x;
            m_lastY = y;
            // Method 2 keeps the solid picture during a drag; the others change to wireframe. The
            // drag flag is set first, because SetRenderMode reads it.
            if (m_document->m_manip3DMethod != 2) SetRenderMode(true);
        } else if (e->button() == Qt::LeftButton) {
            const std::vector<Picked> picked = PickInto(x, y);
            QMenu menu(this);
            const int n = std::min(PickedMenuCount(static_cast<int>(picked.size())),
                                   static_cast<int>(m_document->m_pickedComponents.size()));
            for (int p = 0; p < n; ++p) {
                const Picked& piece = picked[static_cast<std::size_t>(p)];
                QAction* a = menu.addAction(QString::fromStdString(piece.name));
                // Counted from 1, since 0 stands for a dismissed menu.
                a->setData(p + 1);
                const QPixmap bitmap = shell::GetComponentTypeBitmap(shell::GeometryKindCommand(piece.kind));
                if (!bitmap.isNull()) a->setIcon(QIcon(bitmap));
            }
            // An empty pick has an empty menu, which is not shown.
            const int id = n > 0 ? TrackMenu(menu, e->globalPos()) : 0;
            if (id >= 1 && id <= n) {
                m_document->SelectPickedComponent(id - 1);
                const Picked& chosen = picked[static_cast<std::size_t>(id - 1)];
                QApplication::setOverrideCursor(Qt::WaitCursor);
                // The document selects the piece first, then the rest of the program is told that
                // this component is active.
                util::SetActiveDataObject(1, shell::GeometryKindCommand(chosen.kind), chosen.reference, NotifyWindow(), 3);
                QApplication::restoreOverrideCursor();
                Render();
            }
        } else if (e->button() == Qt::RightButton) {
            ShowContextMenu(e->globalPos(), x, y);
        }
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        // Moves that do not pass still update the last position below, so a step is measured from
        // the previous event and not from where the drag began.
        if (MovePasses(m_lastX, m_lastY, x, y)) {
            if (m_rotating && (e->buttons() & Qt::LeftButton))
                ApplyTurn(m_document->m_camera, RotateStep(m_lastX, m_lastY, x, y));
            if (m_zooming && (e->buttons() & Qt::RightButton))
                ApplyZoom(m_document->m_camera, ZoomStep(m_lastX, m_lastY, x, y));
            if (m_rotating || m_zooming) Render();
        }
        m_lastX = x;
        m_lastY = y;
        return true;
    }
    const bool ends = (m_rotating && e->button() == Qt::LeftButton) || (m_zooming && e->button() == Qt::RightButton);
    if (ends) {
        // The new view is saved once, when the drag ends, and not at its many steps.
        m_document->SaveCameraState();
        // The flags go down early in wireframe mode, so that SetRenderMode sees a view at rest and
        // shows the tubes again. In solid mode they must stay up until after that call, because
        // the solid rule restores the tubes just while moving is true.
        if (m_wireframe) m_rotating = m_zooming = false;
        if (m_document->m_manip3DMethod != 2) SetRenderMode(m_wireframe);
        m_rotating = m_zooming = false;
        Render();
    }
    return true;
}

void CViewGeometry::mousePressEvent(QMouseEvent* event) {
    // Without a render window the page still turns the document's camera
    // and offers its menus (nothing can be picked).
    if (!m_scene) {
        HandleMouse(event);
        return;
    }
    QWidget::mousePressEvent(event);
}

void CViewGeometry::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_scene) {
        HandleMouse(event);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CViewGeometry::mouseMoveEvent(QMouseEvent* event) {
    if (!m_scene) {
        HandleMouse(event);
        return;
    }
    QWidget::mouseMoveEvent(event);
}

// Works out a command's properties dialog, help topic and menu items. The service hooks come
// first, with the built-in lookups behind them. A dialogTab of -1 means no tab was found, and a
// command of 0 or less gets neither dialog nor help.
ComponentMenu ComponentMenuOf(int command) {
    ComponentMenu m;
    const shell::GeoServices& s = shell::GeometryServices();
    int tab = -1;
    m.dialogId = command > 0 ? (s.propertiesDialog ? s.propertiesDialog(command, &tab)
                                                   : Formvane_GetPropertiesDialogID(&tab, command))
                             : 0;
    m.dialogTab = tab;
    m.helpId = command > 0 && s.helpId ? s.helpId(command) : 0;
    const bool large = s.largeScreen ? s.largeScreen() : util::GetLayoutMetrics().LargeScreenLayout;
    m.items = BuildMenuItems(large, m.dialogId, m.helpId);
    return m;
}

// Builds the command's menu again to find what the entry stands for, so the list must come out the
// same as when the menu was shown. It returns true when the item was acted on.
bool ExecuteComponentMenuItem(int command, int reference, int entry, QObject* window) {
    const ComponentMenu m = ComponentMenuOf(command);
    if (entry < 0 || entry >= static_cast<int>(m.items.size())) return false;
    const util::CMenuItem& item = m.items[static_cast<std::size_t>(entry)];
    // An item with a message is passed to the window with the component's reference, and its type
    // is not looked at.
    if (item.message != 0) {
        util::SendZqMessage(window, static_cast<QEvent::Type>(item.message), static_cast<util::ZqWParam>(reference), 0);
        return true;
    }
    auto select = [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        util::SetActiveDataObject(1, command, reference, window, 3);
        QApplication::restoreOverrideCursor();
    };
    switch (item.type) {
    case util::CMenuItem::kSelect:
        select();
        return true;
    case util::CMenuItem::kHelp:
        if (m.helpId == 0 || !shell::GeometryServices().showHelp) return false;
        shell::GeometryServices().showHelp(static_cast<unsigned>(m.helpId));
        return true;
    case util::CMenuItem::kProperties:
        // Tested before the selection, so a dialog that cannot be opened leaves the active
        // component unchanged.
        if (m.dialogTab < 0) {
            platform::MessageBox(NonTabbedDialogNotice());
            return false;
        }
        // Selected first, so that the component is already the active one when the dialog opens.
        select();
        if (shell::GeometryServices().showTabDialog)
            shell::GeometryServices().showTabDialog(m.dialogId, m.dialogTab, command, window);
        return true;
    default:
        return false;
    }
}

// Picks at the point and builds the full menu: the components, Reset Camera, and the colour,
// lighting and axis submenus. The menu must come in empty, because the icons go to its first
// actions.
void CViewGeometry::BuildPickContextMenu(QMenu& menu, int x, int y) {
    const std::vector<Picked> picked = PickInto(x, y);
    std::vector<std::string> names;
    std::vector<std::vector<util::CMenuItem>> items;
    const std::size_t n = m_document ? std::min(picked.size(), m_document->m_pickedComponents.size()) : 0;
    for (std::size_t p = 0; p < n; ++p) {
        names.push_back(picked[p].name);
        items.push_back(ComponentMenuOf(shell::GeometryKindCommand(picked[p].kind)).items);
    }
    BuildContextMenu(menu, names, items);
    // The command's bitmap on each component's entry.
    const QList<QAction*> top = menu.actions();
    for (int p = 0; p < PickedMenuCount(static_cast<int>(n)) && p < top.size(); ++p) {
        const QPixmap bitmap = shell::GetComponentTypeBitmap(shell::GeometryKindCommand(picked[static_cast<std::size_t>(p)].kind));
        if (!bitmap.isNull()) top[p]->setIcon(QIcon(bitmap));
    }
    AppendFacetColorMenus(menu, m_state);
    AppendLightingMenu(menu, m_state);
    AppendAxisMenu(menu, m_state);
}

// Makes the picture follow a selection made elsewhere in the program. The first object kind that
// holds the component ends the search, and when none does, the old selection is dropped.
void CViewGeometry::OnActiveObjectChanged() {
    if (!m_document) return;
    const util::ActiveDataObject& a = util::GetActiveDataObject();
    bool found = false;
    if (a.kind == 1 && a.index > 0) {
        // Only the pieces of a kind that shows this command.
        for (const auto& object : m_document->m_3DObjects)
            if (shell::GeometryKindCommand(object->kind) == a.objectClass &&
                m_document->SelectGeometryObject(nullptr, a.index, object->kind)) {
                found = true;
                break;
            }
    }
    if (!found && m_document->m_selectedComponent) {
        m_document->m_selectedComponent->Unhighlight();
        m_document->m_selectedComponent = nullptr;
    }
    SyncHighlight();
    Render();
    update();
}

// Brings the highlights in line with the document's selection. It compares reference and kind, not
// the record's address, so that all pieces of the component light up together.
void CViewGeometry::SyncHighlight() {
    if (!m_scene || !m_document) return;
    Scene& s = *m_scene;
    const shell::CVtkComponentData* selected = m_document->m_selectedComponent;
    s.highlighted = -1;
    for (std::size_t i = 0; i < s.pieces.size(); ++i) {
        // The selected piece with its linked pieces of the same object (a
        // window's in-plane copy); recess faces are another kind's object.
        const bool on = selected && s.entries[i].reference == selected->reference && s.entries[i].kind == selected->kind;
        if (on && (s.entries[i].flags & shell::GEOFLAG_PRIMARY)) s.highlighted = static_cast<int>(i);
        // A piece is touched just when its state differs, since this runs at each draw.
        if (on && !s.pieces[i]->Highlighted())
            s.pieces[i]->Highlight();
        else if (!on && s.pieces[i]->Highlighted())
            s.pieces[i]->Unhighlight();
    }
}

void CViewGeometry::BuildPageContextMenu(QMenu& menu) {
    // This menu comes without a pick, so the components of an earlier click are dropped.
    if (m_document) m_document->m_pickedComponents.clear();
    BuildContextMenu(menu, {}, {});
    AppendFacetColorMenus(menu, m_state);
    AppendLightingMenu(menu, m_state);
    AppendAxisMenu(menu, m_state);
}

void CViewGeometry::ShowContextMenu(const QPoint& globalPos, int x, int y) {
    QMenu menu(this);
    BuildPickContextMenu(menu, x, y);
    const int id = TrackMenu(menu, globalPos);
    if (id > 0) OnContextMenuId(id);
}

// Ids 1 to 999 belong to picked components, and kResetCameraId to the camera. Other ids are split
// into a group and an entry, the reverse of the ids made by the Append functions.
void CViewGeometry::OnContextMenuId(int id) {
    if (id > 0 && id < 1000) {
        // A picked component's item: the document selects it and runs it.
        if (m_document) m_document->DoPickedComponentCommand(id, NotifyWindow());
        Render();
        update();
        return;
    }
    if (id == kResetCameraId) {
        if (m_scene && m_document) {
            ResetToFittedCamera(*m_document, m_scene->bounds);
            Render();
        } else if (m_document) {
            // No render window: fitted to the shown pieces' records.
            double bounds[6];
            DocumentBounds(*m_document, bounds);
            ResetToFittedCamera(*m_document, bounds);
        }
        return;
    }
    const MenuChoice choice = DecodeMenuId(id);
    // Joins the two parts into one number again, so an entry can go past 99: object 1 with entry 5
    // gives 105.
    const int entry = choice.object * 100 + choice.entry;
    if (choice.group == kAxisMenuGroup) {
        if (entry != m_state.axisMode && entry >= 0 && entry <= 2) {
            m_state.axisMode = entry;
            // Before the drawing, because Render places the labels of a compass but does not build
            // one or hide it.
            UpdateCompass();
            Render();
        }
    } else if (choice.group == kLightingMenuGroup) {
        if (entry == 0) {
            CDlg3DFacetLighting dialog(m_state.lightSet, this);
            if (dialog.Run() == QDialog::Accepted) {
                // Applied again even when the type stays the same, as the dialog may have changed
                // the set's intensities.
                ApplyLightSet();
                Render();
            }
        } else if (entry - 1 != m_state.lightSet) {
            m_state.lightSet = entry - 1;
            ApplyLightSet();
            Render();
        }
    } else if (choice.group >= kFirstFacetMenuGroup &&
               choice.group - kFirstFacetMenuGroup < static_cast<int>(m_state.types.size())) {
        const auto t = static_cast<std::size_t>(choice.group - kFirstFacetMenuGroup);
        if (entry == 0) {
            CDlg3DFacetColor dialog(m_state.types[t], m_state.options[t], m_state.legendShown[t], this);
            if (dialog.Run() == QDialog::Accepted) {
                // The dialog's "Show Legend" box works as "ShowLegend" does.
                if (dialog.ShowLegend() != m_state.legendShown[t]) {
                    m_state.legendShown[t] = dialog.ShowLegend();
                    RefillLegend(false);
                    // The refill comes first, because the row count decides: when the last
                    // scheme's legend is turned off, no rows remain and the legend is hidden.
                    m_legendWanted = m_legend && m_legend->RowCount() > 0;
                    ShowColorLegend(m_legendWanted);
                }
                ApplyFacetColors();
                Render();
            }
        } else if (entry == 1) {
            m_state.legendShown[t] = !m_state.legendShown[t];
            if (m_legend) {
                RefillLegend(false);
                m_legendWanted = m_legend->RowCount() > 0;
                ShowColorLegend(m_legendWanted);
            }
        } else if (entry >= 2 && entry - 2 != m_state.options[t]) {
            // Takes off the shift of 2 from the menu, so entry 13 gives option 11. Choosing the
            // option already in use falls through without a redraw of the scene.
            m_state.options[t] = entry - 2;
            ApplyFacetColors();
            Render();
        }
    }
    update();
}

// Must run before the page's VTK widget is made, because a surface takes the default format in
// force at its creation.
void SetDefaultSurfaceFormat() { QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat()); }

// Called at start-up, before the drawing objects are read and before a tab asks for the page. The
// page is made without a parent, so whoever calls the factory has to take it over.
void RegisterGeometryPage() {
    // The colour tables' INI overrides are read with the shared drawing
    // objects, once at start-up.
    util::SetDefault3DViewSettingsReader([] { shell::ReadDefault3DViewSettings(); });
    views::RegisterMainTabPage("CViewGeometry", [](shell::CZq2Doc* document) -> QWidget* {
        return new CViewGeometry(document);
    });
}

}  // namespace view3d
