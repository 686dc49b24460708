// Painting the water-side plant diagram.
#include "diagrams/plant_drawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <algorithm>
#include <cmath>

#include "extora/plant.h"

namespace diagrams {

// ---- The QPainter painter -------------------------------------------------

void CQtDiagramPainter::SetColour(const QColor& colour) {
    m_colour = colour;
    // A pen of width 0 is cosmetic in Qt: lines stay one device pixel wide at any zoom.
    m_p.setPen(QPen(colour, 0));
    m_p.setBrush(colour);
}

void CQtDiagramPainter::Segment(int x1, int y1, int x2, int y2) { m_p.drawLine(x1, y1, x2, y2); }

void CQtDiagramPainter::Dart(const QPoint points[4]) {
    m_p.setPen(QPen(m_colour, 0));
    m_p.setBrush(m_colour);
    m_p.drawPolygon(points, 4);
}

int CQtDiagramPainter::TextWidth(const std::string& text) {
    return m_p.fontMetrics().horizontalAdvance(QString::fromStdString(text));
}

int CQtDiagramPainter::TextHeight() { return m_p.fontMetrics().height(); }

void CQtDiagramPainter::Text(int left, int top, const std::string& text, const QColor& colour) {
    const QPen old = m_p.pen();
    m_p.setPen(colour);
    // drawText takes the baseline, while callers give the top of the line, so the ascent is added.
    m_p.drawText(left, top + m_p.fontMetrics().ascent(), QString::fromStdString(text));
    m_p.setPen(old);
}

void CQtDiagramPainter::Icon(int left, int top, int id) {
    const QPixmap pm(QStringLiteral(":/bitmaps/%1.png").arg(id));
    if (!pm.isNull()) m_p.drawPixmap(QRect(left, top, 32, 32), pm);
    else m_p.drawRect(left, top, 31, 31);  // a bitmap that is not there: its frame
}

// ---- Colours, darts, labels -----------------------------------------------

QColor LoopColour(int t) {
    switch (t) {
        case 1: return QColor(0, 0, 255);
        case 2: return QColor(255, 0, 255);
        case 3: return QColor(255, 128, 0);
        case 4: return QColor(255, 0, 0);
        case 5: return QColor(128, 0, 160);
        case 6: return QColor(128, 128, 128);
        case 7: return QColor(0, 160, 160);
        case 8: return QColor(255, 255, 0);
        case 9: return QColor(0, 128, 0);
        default: return QColor(0, 0, 255);
    }
}

// Darts are sized in logical units, so the factor shrinks as the zoom grows. It drops from 1.0 to
// 0.8 just above zoom 0.7, is 0.65 at zoom 1 and stays at 0.5 from 1.3 on.
double DartScale(double zoom, bool printing) {
    if (printing) return 0.5;
    if (zoom <= 0.7) return 1.0;
    return std::max(0.5, 0.8 - (zoom - 0.7) * 0.5);
}

// The dart points at (x2, y2), so the order of the ends sets the drawn flow direction. Pipes are
// expected to be horizontal or vertical: dx and dy are only signs, and a slanted pipe would get a
// distorted dart.
void CPlantDrawing::DrawPipe(IDiagramPainter& p, int x1, int y1, int x2, int y2) const {
    if (x1 == x2 && y1 == y2) return;
    const double s = DartScale(m_options.zoom, m_options.printing);
    const int a = static_cast<int>(std::lround(4 * s));
    const int n = static_cast<int>(std::lround(2 * s));
    const int L = static_cast<int>(std::lround(8 * s));
    // Unit direction along the segment and the perpendicular.
    const int dx = x2 > x1 ? 1 : (x2 < x1 ? -1 : 0);
    const int dy = y2 > y1 ? 1 : (y2 < y1 ? -1 : 0);
    const QPoint tip(x2, y2);
    const QPoint dir(dx, dy), perp(-dy, dx);
    // Tip, wing, notch, wing. A pipe going right to (100, 50) at scale 1 has a 4, n 2 and L 8,
    // giving (100, 50), (92, 54), (94, 50), (92, 46).
    const QPoint dart[4] = {tip, tip - dir * L + perp * a, tip - dir * (L - n), tip - dir * L - perp * a};
    int ex = x2, ey = y2;
    // The line stops inside the dart, which covers the remainder: at scale 1 it ends 2 units short
    // going right, 4 going left and 6 going up. Going down it runs to the tip.
    if (dx > 0) ex = x2 - (a - n);
    else if (dx < 0) ex = x2 + a;
    else if (dy < 0) ey = y2 + (L - n);
    p.Segment(x1, y1, ex, ey);
    p.Dart(dart);
}

// Gives at most two lines. A negative limit turns wrapping off. With 6 units per character and a
// limit of 76, "Primary Hot Water Pump" becomes "Primary Hot" and "Water Pump".
std::vector<std::string> CPlantDrawing::WrapLabel(IDiagramPainter& p, const std::string& text, int limit) {
    if (limit < 0 || p.TextWidth(text) <= limit) return {text};
    auto fits = [&](const std::string& s) { return p.TextWidth(s) <= limit; };
    std::string first, rest;
    bool found = false;
    // Searching from the end finds the longest first line that fits. The space itself is dropped,
    // and a leading space is not a break.
    for (size_t i = text.size(); i-- > 0 && !found;)
        if (text[i] == ' ' && i > 0 && fits(text.substr(0, i))) {
            first = text.substr(0, i);
            rest = text.substr(i + 1);
            found = true;
        }
    // Reached only when no space works; the hyphen stays on the first line.
    for (size_t i = text.size(); i-- > 0 && !found;)
        if (text[i] == '-' && fits(text.substr(0, i + 1))) {
            first = text.substr(0, i + 1);
            rest = text.substr(i + 1);
            found = true;
        }
    if (!found) {
        // Last resort: cut inside the word and add a hyphen, whose width counts towards the limit.
        size_t k = text.size() - 1;
        while (k > 0 && !fits(text.substr(0, k) + "-")) --k;
        if (k == 0) return {};  // not even one character fits
        first = text.substr(0, k) + "-";
        rest = text.substr(k);
    }
    std::vector<std::string> lines = {first};
    // Happens when the break was a trailing space: everything before it fits on one line.
    if (rest.empty()) return lines;
    if (fits(rest)) {
        lines.push_back(rest);
        return lines;
    }
    // Shortens until the text and its dots fit together: under the same limit "Water Circulation"
    // becomes "Water Cir...".
    for (size_t j = rest.size(); j-- > 1;) {
        const std::string s = rest.substr(0, j) + "...";
        if (fits(s)) {
            lines.push_back(s);
            return lines;
        }
    }
    return lines;  // nothing of the second line fits: it is dropped
}

// Printing ignores the background preference, since white text would vanish on paper.
QColor CPlantDrawing::TextColour() const {
    if (m_options.printing || !m_options.blackBackground) return Qt::black;
    return Qt::white;
}

// x is the middle of the text and y its top; each line is centred separately. Without a spot the
// label is drawn but cannot be picked.
void CPlantDrawing::DrawLabel(IDiagramPainter& p, const std::string& text, int x, int y, int limit, CHotSpot* spot) {
    const auto lines = WrapLabel(p, text, limit);
    const int h = p.TextHeight();
    int w = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int lw = p.TextWidth(lines[i]);
        w = std::max(w, lw);
        p.Text(x - lw / 2, y + static_cast<int>(i) * h, lines[i], TextColour());
    }
    if (spot) {
        // A label 40 wide and 12 high at (100, 200) gets the corners (76, 198) and (124, 214). One
        // line of height is kept even when wrapping left no lines.
        spot->rect = QRect(QPoint(x - w / 2 - 4, y - 2), QPoint(x + w / 2 + 4, y + h * static_cast<int>(std::max<size_t>(1, lines.size())) + 2));
        m_hotSpots.push_back(*spot);
    }
}

std::string CPlantDrawing::Name(int command, int reference) const {
    return m_options.displayName ? m_options.displayName(command, reference) : std::string();
}

// ---- Loops ----------------------------------------------------------------

void CPlantDrawing::Draw(IDiagramPainter& p) {
    // The hot spots are rebuilt at each draw, in loop order. They point into the plant, so they
    // must not outlive its loops.
    m_hotSpots.clear();
    for (CWaterLoop* wl : m_plant.Loops()) {
        // Set once per loop: everything the four steps draw, links into other loops included,
        // takes this loop's colour. Text puts the pen back for that reason.
        p.SetColour(LoopColour(wl->m_type));
        DrawLoop(p, wl);
        DrawSuppliers(p, wl);
        DrawDemanders(p, wl);
        DrawLinks(p, wl);
    }
}

// Water rises at xu, crosses over at the top T, comes down at X0 - 20 and leaves for the demanders
// at Y0 + 52; it returns at Y0 + 40.
void CPlantDrawing::DrawLoop(IDiagramPainter& p, CWaterLoop* wl) {
    const int X0 = this->X0(wl), Y0 = this->Y0(wl);
    const int T = Y0 + wl->m_nextSupplierY;
    const int xu = wl->m_type == 9 ? X0 - 40 : X0;
    CHotSpot spot;
    spot.type = 2;
    spot.loop = wl;
    spot.command = 64;
    spot.reference = wl->Reference();
    DrawLabel(p, Name(64, wl->Reference()), xu, Y0 + 58, -1, &spot);
    DrawPipe(p, xu, Y0 + 40, xu, T);
    int riserTop = T;
    if (wl->m_secondarySupply.empty()) {
        DrawPipe(p, xu, T, X0 - 20, T);
    } else {
        // With secondary supply the top is opened: water goes out to the lane at T and comes back
        // 12 lower, so the downward pipe starts at T + 12. DrawLinks continues from these same
        // lane corners.
        const int lane = GetLaneX(m_plant, m_extent, wl, true);
        DrawPipe(p, X0, T, lane, T);
        DrawPipe(p, lane - 12, T + 12, X0 - 20, T + 12);
        riserTop = T + 12;
    }
    DrawPipe(p, X0 - 20, riserTop, X0 - 20, Y0 + 52);
    if (!wl->m_secondaryDemand.empty()) {
        // The lower connection to the demand lane, out at Y0 + 52 and back at Y0 + 40, where
        // DrawLinks picks up the two lane pipes.
        const int lane = GetLaneX(m_plant, m_extent, wl, false);
        DrawPipe(p, X0 - 20, Y0 + 52, lane, Y0 + 52);
        DrawPipe(p, lane - 12, Y0 + 40, xu, Y0 + 40);
    }
}

void CPlantDrawing::DrawSuppliers(IDiagramPainter& p, CWaterLoop* wl) {
    const int X0 = this->X0(wl), Y0 = this->Y0(wl);
    const bool t9 = wl->m_type == 9;
    for (const SupplierGroup& g : wl->m_supplierGroups)
        for (size_t i = 0; i < g.size(); ++i) {
            const CSupplier* s = g[i].get();
            // s->x is the icon's right edge for most types but its left edge for type 9; adding 32
            // makes sx the right edge in both cases.
            const int sx = X0 + s->x + (t9 ? 32 : 0);
            const int sy = Y0 + s->y;
            // A supplier taken from a secondary loop shows the icon for that loop's type, not for
            // wl's.
            const int loopType = s->m_loop ? s->m_loop->m_loopType : wl->m_type;
            p.Icon(sx - 32, sy, ImageIdFor(s->m_item->m_command, s->m_item->m_type, loopType, true));
            DrawLabel(p, Name(s->m_item->m_command, s->m_item->m_reference), sx - 16, sy + 47, 76, nullptr);
            CHotSpot spot;
            spot.type = 0;
            spot.rect = QRect(QPoint(sx - 34, sy - 2), QPoint(sx + 2, sy + 34));
            spot.loop = wl;
            spot.supplier = s;
            spot.command = s->m_item->m_command;
            spot.reference = s->m_item->m_reference;
            m_hotSpots.push_back(spot);
            // The first member joins the loop's pipes directly; the later ones are fed past their
            // neighbour.
            if (i == 0) {
                if (!t9) {
                    DrawPipe(p, sx + 50, sy + 10, sx + 3, sy + 10);
                    DrawPipe(p, sx + 3, sy + 21, sx + 50, sy + 21);
                } else {
                    DrawPipe(p, sx - 35, sy + 21, X0 - 20, sy + 21);
                    DrawPipe(p, X0 - 20, sy + 10, sx - 35, sy + 10);
                }
                continue;
            }
            if (!t9) {
                // f is this member's junction and q that of the previous one, 82 further right (37
                // + 82 = 119). The pipes between them pass 12 above and 44 below the icons' top,
                // around the previous icon.
                const int f = sx + 37, q = sx + 119;
                DrawPipe(p, f, sy + 10, sx + 3, sy + 10);
                DrawPipe(p, sx + 3, sy + 21, f, sy + 21);
                DrawPipe(p, q, sy - 12, f, sy - 12);
                DrawPipe(p, f, sy - 12, f, sy + 10);
                DrawPipe(p, f, sy + 44, q, sy + 44);
                DrawPipe(p, f, sy + 21, f, sy + 44);
                // The first member draws no vertical pieces at its junction, so the second adds
                // them at q. From the third on, q is the previous member's f, where they already
                // exist.
                if (i == 1) {
                    DrawPipe(p, q, sy + 10, q, sy - 12);
                    DrawPipe(p, q, sy + 44, q, sy + 21);
                }
            } else {
                // The mirror image for type 9: the previous member is 82 to the left, so its
                // junction is at -69 - 82 = -151.
                const int f = sx - 69, q = sx - 151;
                DrawPipe(p, sx - 35, sy + 21, f, sy + 21);
                DrawPipe(p, f, sy + 10, sx - 35, sy + 10);
                DrawPipe(p, f, sy + 45, q, sy + 45);
                DrawPipe(p, f, sy + 21, f, sy + 45);
                DrawPipe(p, q, sy - 14, f, sy - 14);
                DrawPipe(p, f, sy - 14, f, sy + 10);
                if (i == 1) {
                    DrawPipe(p, q, sy + 45, q, sy + 21);
                    DrawPipe(p, q, sy + 10, q, sy - 14);
                }
            }
        }
}

void CPlantDrawing::DrawDemanders(IDiagramPainter& p, CWaterLoop* wl) {
    const int X0 = this->X0(wl), Y0 = this->Y0(wl);
    const int cx = m_extent.W / 2, cy = m_extent.H / 2;
    const int groups = static_cast<int>(wl->m_demanderGroups.size());
    if (groups == 0) return;
    // Groups step outwards, so the last index is the farthest; the outgoing pipe of a main loop
    // runs to it.
    const int lx = cx + GetDemanderGroupPos(wl, groups - 1).x;
    for (int k = 0; k < groups; ++k) {
        const DemanderGroup& g = wl->m_demanderGroups[k];
        const Offset o = GetDemanderGroupPos(wl, k);
        const int gx = cx + o.x, gy = cy + o.y;
        int ix, iy;
        // Each main group hangs on two columns, the return at gx and the feed at gx + 12, with the
        // icon to their right. Type 9 mirrors this, with the icon at gx and the columns at gx + 78
        // and gx + 66.
        if (wl->m_type != 9) {
            DrawPipe(p, gx, Y0 + 40, X0, Y0 + 40);
            DrawPipe(p, X0 - 20, Y0 + 52, lx + 12, Y0 + 52);
            DrawPipe(p, gx + 43, gy - 6, gx, gy - 6);
            DrawPipe(p, gx + 12, gy + 6, gx + 43, gy + 6);
            DrawPipe(p, gx, gy - 6, gx, Y0 + 40);
            DrawPipe(p, gx + 12, Y0 + 52, gx + 12, gy + 6);
            ix = gx + 46;
            iy = gy;
        } else {
            DrawPipe(p, gx + 78, Y0 + 40, X0 - 40, Y0 + 40);
            DrawPipe(p, X0 - 20, Y0 + 52, gx + 66, Y0 + 52);
            DrawPipe(p, gx + 35, gy - 6, gx + 78, gy - 6);
            DrawPipe(p, gx + 66, gy + 6, gx + 35, gy + 6);
            DrawPipe(p, gx + 78, gy - 6, gx + 78, Y0 + 40);
            DrawPipe(p, gx + 66, Y0 + 52, gx + 66, gy + 6);
            ix = gx;
            iy = gy;
        }
        // A group without items keeps its pipes but gets no icon, label or hot spot.
        if (g.empty()) continue;
        const CDemander& first = g.front();
        const int loopType = first.m_loop ? first.m_loop->m_loopType : wl->m_type;
        p.Icon(ix, iy - 16, ImageIdFor(first.m_item->m_command, first.m_item->m_type, loopType, true));
        CHotSpot spot;
        spot.type = 1;
        spot.rect = QRect(QPoint(ix - 2, iy - 18), QPoint(ix + 34, iy + 18));
        spot.loop = wl;
        spot.group = k;
        spot.command = first.m_item->m_command;
        spot.reference = first.m_item->m_reference;
        m_hotSpots.push_back(spot);
        // Two or more items share one icon and hot spot. Both stand for the first item, so the
        // others cannot be picked from this spot.
        const std::string label =
            g.size() >= 2 ? std::string("Multiple Coils") : Name(first.m_item->m_command, first.m_item->m_reference);
        DrawLabel(p, label, ix + 16, iy + 19, 82, nullptr);
        // Groups after the first are labelled with the loop their first item came from, which sets
        // the secondary loops apart.
        if (k >= 1 && first.m_loop)
            DrawLabel(p, Name(64, first.m_loop->m_reference), wl->m_type == 9 ? gx + 62 : gx, Y0 + 52, -1, nullptr);
    }
}

void CPlantDrawing::DrawLinks(IDiagramPainter& p, CWaterLoop* L) {
    const int YL = Y0(L);
    const int TL = YL + L->m_nextSupplierY;
    // The links of the members of S's group before S, and S itself.
    auto place = [&](const CSupplier* S, bool supply, CWaterLoop** owner) {
        // Numbers the link's level within the supplier's group: if the members before S carry two
        // links, n is 3. Without this, the horizontal pipes of neighbours would lie on top of each
        // other.
        int n = 1;
        m_plant.FindSupplier(S->m_item, owner);
        for (const SupplierGroup& g : (*owner)->m_supplierGroups) {
            bool inGroup = std::any_of(g.begin(), g.end(), [&](const auto& m) { return m.get() == S; });
            if (!inGroup) continue;
            for (const auto& m : g) {
                if (m.get() == S) break;
                n += supply ? m->SupplyLinks() : m->DemandLinks();
            }
        }
        return n;
    };
    for (const CDemander& e : L->m_secondaryDemand) {
        CWaterLoop* F = nullptr;
        const CSupplier* S = m_plant.FindSupplier(e.m_item, &F);
        // Only links that still hold one of the supplier's two slots are drawn; an item passed
        // over by LinkCrossConnections, or pushed out by a later link, is skipped here.
        if (!S || (S->m_secondaryDemand[0] != L && S->m_secondaryDemand[1] != L)) continue;
        const int n = place(S, false, &F);
        const int h = GetLaneX(m_plant, m_extent, L, false);
        const int XF = X0(F), YF = Y0(F);
        // The link in slot 0 sits 16 to the left of the one in slot 1, so two loops linked to one
        // supplier get separate columns.
        int d = XF + S->x - 8 - (S->m_secondaryDemand[0] == L ? 16 : 0);
        const int eY = YF + S->y + 35;
        // Below the icon: level 1 runs 80 under the supplier's top and level 2 runs 104 under it.
        // MakeRoomForLink lifted the supplier's own group for this.
        const int m = YF + S->y + 56 + 24 * n;
        int t = d - 12;
        // For type 9, S->x is the icon's left edge, so d moves 32 right, and the second column
        // goes to its right instead of its left.
        if (F->m_type == 9) {
            t = d + 44;
            d = d + 32;
        }
        DrawPipe(p, t, eY, t, m);
        DrawPipe(p, t, m, h - 12, m);
        DrawPipe(p, d, m + 12, d, eY);
        DrawPipe(p, h, m + 12, d, m + 12);
        DrawPipe(p, h, YL + 52, h, m + 12);
        DrawPipe(p, h - 12, m, h - 12, YL + 40);
    }
    for (const CDemander& e : L->m_secondarySupply) {
        CWaterLoop* F = nullptr;
        const CSupplier* S = m_plant.FindSupplier(e.m_item, &F);
        if (!S || (S->m_secondarySupply[0] != L && S->m_secondarySupply[1] != L)) continue;
        const int n = place(S, true, &F);
        const int h = GetLaneX(m_plant, m_extent, L, true);
        const int XF = X0(F), YF = Y0(F);
        const int d = XF + S->x - 8 - (S->m_secondarySupply[0] == L ? 16 : 0);
        const int eY = YF + S->y - 3;
        // Above the icon, 36 over the supplier's top at level 1 and 48 at level 2, in the space
        // gained by lifting the groups above.
        const int q = YF + S->y - 12 * n - 24;
        DrawPipe(p, d, eY, d, q);
        DrawPipe(p, d, q, h - 12, q);
        DrawPipe(p, d - 12, q + 12, d - 12, eY);
        DrawPipe(p, h, q + 12, d - 12, q + 12);
        // The lane lines end at the loop's top, in the CW column as well.
        DrawPipe(p, h - 12, q, h - 12, TL + 12);
        DrawPipe(p, h, TL, h, q + 12);
    }
}

}  // namespace diagrams
