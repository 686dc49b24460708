// The "3-D Geometry" page (view3d/view_geometry.h).
#include "view3d/view_geometry.h"

#include <QGuiApplication>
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
#include <vtkActorCollection.h>
#include <vtkPicker.h>
#include <vtkPoints.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkWindowToImageFilter.h>

#include <algorithm>
#include <filesystem>

#include "document/command_geometry.h"
#include "document/zq2_doc.h"
#include "util/active_object.h"
#include "util/value_helpers.h"
#include "util/zq_messages.h"
#include "cindrel/model.h"
#include "view3d/vtk_piece.h"

namespace view3d {

void BuildContextMenu(QMenu& menu, const std::vector<std::string>& pickedNames,
                      const std::vector<std::vector<util::CMenuItem>>& pickedItems) {
    const int n = PickedMenuCount(static_cast<int>(pickedNames.size()));
    for (int p = 0; p < n; ++p) {
        QMenu* sub = menu.addMenu(QString::fromStdString(pickedNames[static_cast<std::size_t>(p)]));
        if (static_cast<std::size_t>(p) >= pickedItems.size()) continue;
        const auto& items = pickedItems[static_cast<std::size_t>(p)];
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].IsSeparator()) {
                sub->addSeparator();
                continue;
            }
            QAction* a = sub->addAction(QString::fromStdString(items[i].text));
            a->setData(util::MakePopupMenuID(p + 1, static_cast<int>(i), 0));
            a->setEnabled(!(items[i].flags & util::CMenuItem::kGrayed));
        }
    }
    if (n > 0) menu.addSeparator();
    menu.addAction(QStringLiteral("Reset Camera"))->setData(kResetCameraId);
}

const char* NoRenderWindowNotice() { return "The 3-D view needs OpenGL, which this display does not offer."; }

struct CViewGeometry::Scene {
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
    vtkNew<vtkPicker> picker;
    int highlighted = -1;
    double bounds[6] = {0, 1, 0, 1, 0, 1};
    bool rotating = false, zooming = false, wireframe = false, fitted = false;
    int lastX = 0, lastY = 0;
};

namespace {
bool OpenGLOffered() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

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

CViewGeometry::CViewGeometry(shell::CZq2Doc* document, QWidget* parent) : QWidget(parent), m_document(document) {
    setObjectName(QStringLiteral("CViewGeometry"));
    setProperty("viewClass", QStringLiteral("CViewGeometry"));
    setFocusPolicy(Qt::StrongFocus);
    execMenu = [](QMenu& menu, const QPoint& at) {
        QAction* a = menu.exec(at);
        return a ? a->data().toInt() : 0;
    };
    if (!OpenGLOffered()) return;
    m_scene = std::make_unique<Scene>();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scene->widget = new QVTKOpenGLNativeWidget(this);
    m_scene->widget->setRenderWindow(m_scene->window);
    m_scene->window->AddRenderer(m_scene->renderer);
    if (auto* interactor = m_scene->window->GetInteractor()) interactor->SetInteractorStyle(nullptr);
    m_scene->widget->installEventFilter(this);
    layout->addWidget(m_scene->widget);
    RebuildScene();
}

CViewGeometry::~CViewGeometry() = default;

bool CViewGeometry::HasRenderWindow() const { return m_scene != nullptr; }
int CViewGeometry::PieceCount() const { return m_scene ? static_cast<int>(m_scene->pieces.size()) : 0; }

void CViewGeometry::RebuildScene() {
    if (!m_scene || !m_document) return;
    m_scene->renderer->RemoveAllViewProps();
    m_scene->pieces.clear();
    m_scene->entries.clear();
    m_scene->geometry.clear();
    m_scene->highlighted = -1;
    const bool include = m_document->m_render3DMethod == 0;
    const bool white = m_document->m_background3D == 1;
    const RGB border = white ? RGB{0, 0, 0} : RGB{1, 1, 1}, fill{0.7, 0.7, 0.7};
    for (const auto& object : m_document->m_3DObjects) {
        std::vector<std::int32_t> refs;
        std::vector<const std::int32_t*> records;
        std::vector<unsigned> flags;
        const int n = shell::CollectCommandGeometry(object->kind, refs, records, flags, include);
        for (int i = 0; i < n; ++i) {
            const PieceGeometry g = BuildPolygon(records[i], object->kind, flags[i]);
            auto piece = std::make_unique<VtkPiece>(g, 0.1, border, fill, object->hidden);
            std::vector<std::vector<Point3>> drawn;
            for (const auto& polygon : g.polygons) {
                drawn.emplace_back();
                for (int id : polygon) drawn.back().push_back(g.points[static_cast<std::size_t>(id)]);
            }
            m_scene->geometry.push_back(std::move(drawn));
            m_scene->renderer->AddActor(piece->TubeActor());
            if (object->hidden)
                piece->TubeActor()->SetVisibility(false);
            else if (piece->FillActor())
                m_scene->renderer->AddActor(piece->FillActor());
            m_scene->pieces.push_back(std::move(piece));
            m_scene->entries.push_back({object->kind, refs[i], flags[i]});
        }
    }
    m_scene->renderer->SetBackground(white ? 1 : 0, white ? 1 : 0, white ? 1 : 0);
    m_scene->renderer->ComputeVisiblePropBounds(m_scene->bounds);
    if (!m_scene->fitted) {
        m_scene->fitted = true;
        if (m_document->m_cameraIsDefault) {
            m_document->ResetCamera();
            FitCamera(m_document->m_camera, m_scene->bounds);
        }
        m_document->ApplyCameraState();
    }
    Render();
}

void CViewGeometry::Render() {
    if (!m_scene || !m_document) return;
    ToVtk(m_document->m_camera, m_scene->renderer->GetActiveCamera());
    m_scene->renderer->ResetCameraClippingRange(m_scene->bounds);
    m_scene->window->Render();
}

std::vector<CViewGeometry::Picked> CViewGeometry::PickAt(int x, int y) {
    std::vector<Picked> out;
    if (!m_scene) return out;
    Scene& s = *m_scene;
    const int height = s.window->GetSize()[1];
    s.picker->SetTolerance(0.001);
    if (!s.picker->Pick(x, height - y - 1, 0, s.renderer)) return out;
    vtkActorCollection* actors = s.picker->GetActors();
    // The ray through the point, from the near to the far clipping plane.
    Point3 ends[2];
    for (int k = 0; k < 2; ++k) {
        s.renderer->SetDisplayPoint(x, height - y - 1, k);
        s.renderer->DisplayToWorld();
        double w[4];
        s.renderer->GetWorldPoint(w);
        for (int c = 0; c < 3; ++c) ends[k][static_cast<std::size_t>(c)] = w[3] != 0 ? w[c] / w[3] : w[c];
    }
    const Point3 direction{ends[1][0] - ends[0][0], ends[1][1] - ends[0][1], ends[1][2] - ends[0][2]};
    std::vector<std::pair<double, int>> hits;
    actors->InitTraversal();
    for (vtkIdType a = 0; a < actors->GetNumberOfItems(); ++a) {
        vtkActor* actor = actors->GetNextActor();
        for (std::size_t i = 0; i < s.pieces.size(); ++i) {
            if (!(s.entries[i].flags & shell::GEOFLAG_PRIMARY)) continue;
            if (s.pieces[i]->FillActor() != actor && s.pieces[i]->TubeActor() != actor) continue;
            if (std::any_of(hits.begin(), hits.end(), [i](const auto& h) { return h.second == static_cast<int>(i); }))
                continue;
            // The nearest face drawn (a two-sided piece has two).
            double t = -1;
            for (const auto& polygon : s.geometry[i]) {
                const double h = RayPolygonHit(ends[0], direction, polygon);
                if (h >= 0 && (t < 0 || h < t)) t = h;
            }
            if (t >= 0) hits.push_back({t, static_cast<int>(i)});
        }
    }
    std::stable_sort(hits.begin(), hits.end());
    for (const auto& h : hits) {
        const auto& e = s.entries[static_cast<std::size_t>(h.second)];
        const cindrel::Model* m = cindrel::CurrentModel();
        out.push_back({e.reference, e.kind, m ? m->Name(e.reference) : std::string()});
    }
    return out;
}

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

int CViewGeometry::HighlightedReference() const {
    return m_scene && m_scene->highlighted >= 0 ? m_scene->entries[static_cast<std::size_t>(m_scene->highlighted)].reference
                                                : 0;
}

bool CViewGeometry::event(QEvent* event) {
    if (util::ZqMessageEvent* m = util::AsZqMessage(event)) {
        if (m->type() == util::WM_ZQ_GEOMETRYCHANGED) {
            RebuildScene();
            update();
            m->setAnswer(1);
            return true;
        }
    }
    return QWidget::event(event);
}

void CViewGeometry::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (m_scene) return;
    QPainter p(this);
    p.drawText(rect(), Qt::AlignCenter, QString::fromUtf8(NoRenderWindowNotice()));
}

namespace {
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

std::string CViewGeometry::WriteBitmap() {
    if (!m_scene || !m_document || m_document->PathName().empty()) return {};
    vtkNew<vtkBMPWriter> writer;
    return WriteImage(m_scene->window, writer, BitmapName(m_document->PathName()));
}

void CViewGeometry::keyPressEvent(QKeyEvent* event) {
    if (!m_scene || !m_document) return QWidget::keyPressEvent(event);
    const QString t = event->text();
    if (t.compare(QLatin1String("p"), Qt::CaseInsensitive) == 0) {
        m_document->m_camera.perspective = !m_document->m_camera.perspective;
        Render();
    } else if (t.compare(QLatin1String("w"), Qt::CaseInsensitive) == 0 ||
               t.compare(QLatin1String("s"), Qt::CaseInsensitive) == 0) {
        m_scene->wireframe = t.toLower() == QLatin1String("w");
        for (auto& piece : m_scene->pieces)
            if (piece->FillActor()) piece->FillActor()->SetVisibility(!m_scene->wireframe);
        Render();
    } else if (t == QLatin1String("j")) {
        WriteSnapshotJpeg();
    } else if (t == QLatin1String("b")) {
        WriteBitmap();
    } else {
        QWidget::keyPressEvent(event);
    }
}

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
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool CViewGeometry::HandleMouse(QEvent* event) {
    auto* e = static_cast<QMouseEvent*>(event);
    Scene& s = *m_scene;
    const int x = e->pos().x(), y = e->pos().y();
    if (event->type() == QEvent::MouseButtonPress) {
        const bool ctrl = e->modifiers() & Qt::ControlModifier;
        if (ctrl && (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)) {
            (e->button() == Qt::LeftButton ? s.rotating : s.zooming) = true;
            s.lastX = x;
            s.lastY = y;
        } else if (e->button() == Qt::LeftButton) {
            const std::vector<Picked> picked = PickAt(x, y);
            QMenu menu(this);
            const int n = PickedMenuCount(static_cast<int>(picked.size()));
            for (int p = 0; p < n; ++p)
                menu.addAction(QString::fromStdString(picked[static_cast<std::size_t>(p)].name))->setData(p + 1);
            const int id = execMenu(menu, e->globalPos());
            if (id >= 1 && id <= n) {
                const Picked& chosen = picked[static_cast<std::size_t>(id - 1)];
                for (std::size_t i = 0; i < s.pieces.size(); ++i) {
                    if (s.entries[i].reference != chosen.reference) continue;
                    if (s.entries[i].flags & shell::GEOFLAG_PRIMARY) s.highlighted = static_cast<int>(i);
                }
                for (std::size_t i = 0; i < s.pieces.size(); ++i) {
                    if (s.entries[i].reference == chosen.reference) s.pieces[i]->Highlight();
                    else if (s.pieces[i]->Highlighted()) s.pieces[i]->Unhighlight();
                }
                util::SetActiveDataObject(1, shell::GeometryKindCommand(chosen.kind), chosen.reference, window(), 3);
                Render();
            }
        } else if (e->button() == Qt::RightButton) {
            QMenu menu(this);
            BuildContextMenu(menu, {}, {});
            if (execMenu(menu, e->globalPos()) == kResetCameraId) {
                ResetToFittedCamera(*m_document, s.bounds);
                Render();
            }
        }
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        if (MovePasses(s.lastX, s.lastY, x, y)) {
            if (s.rotating && (e->buttons() & Qt::LeftButton)) ApplyTurn(m_document->m_camera, RotateStep(s.lastX, s.lastY, x, y));
            if (s.zooming && (e->buttons() & Qt::RightButton)) ApplyZoom(m_document->m_camera, ZoomStep(s.lastX, s.lastY, x, y));
            if (s.rotating || s.zooming) Render();
        }
        s.lastX = x;
        s.lastY = y;
        return true;
    }
    if (s.rotating || s.zooming) {
        s.rotating = s.zooming = false;
        m_document->SaveCameraState();
    }
    return true;
}

void RegisterGeometryPage() {
    views::RegisterMainTabPage("CViewGeometry", [](shell::CZq2Doc* document) -> QWidget* {
        return new CViewGeometry(document);
    });
}

}  // namespace view3d
