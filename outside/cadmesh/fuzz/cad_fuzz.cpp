// The drawing reader's fuzz entry (FuzzCadDrawing of fuzz/include/fuzz/targets.h):
// bytes through the pair scan and dxflib from memory, then every layer,
// entity and point walked through the mappings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cadmesh/cadmesh.h"

namespace fuzz {

int FuzzCadDrawing(const std::uint8_t* data, std::size_t size) {
    CAutoCadData d;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!d.ReadBuffer(bytes, "fuzz.dxf", "Fuzz")) {
        if (d.GetNumLayers() != 0 || d.Error().empty()) __builtin_trap();  // a refusal keeps nothing and says why
        return 0;
    }
    d.SetScaleFactor(304.8);
    d.SetOriginX(10);
    d.SetDiagXToWndFunction([](double x) { return 4 * x; });
    d.SetDiagYToWndFunction([](double y) { return 600 - 4 * y; });
    d.SetWndXToDiagFunction([](double x) { return x / 4; });
    d.SetWndYToDiagFunction([](double y) { return (600 - y) / 4; });
    double sum = 0;
    for (int i = 0; i < d.GetNumLayers(); ++i) {
        const CAutoCadLayer* l = d.GetLayer(i);
        if (d.FindLayer(l->GetName()) > i) __builtin_trap();
        for (int j = 0; j < l->GetNumEntities(); ++j) {
            const CAutoCadEntity* e = l->GetEntity(j);
            for (int k = 0; k < e->GetNumPoints(); ++k) {
                const Zq3DPoint* p = e->GetPoint(k);
                sum += d.AcadXToWnd(p->x) + d.AcadYToWnd(p->y) + d.WndXToAcad(sum) * 0;
                d.VertexWithinRange(*p, 100, 100, 3);
            }
            if (e->GetPoint(e->GetNumPoints()) != nullptr) __builtin_trap();
        }
    }
    if (d.TotalPoints() > 5000000) __builtin_trap();
    return sum == 12345.678 ? 1 : 0;
}

}  // namespace fuzz
