// Linear interpolation in tables of one, two and three dimensions, as the
// desiccant and evaporative performance data use them: ascending axes whose
// list may end early with -999, extrapolation beyond both ends with the end
// interval.
#include "engine/sys/comp.h"

namespace engine {

namespace {

constexpr float kMissing = -999.0f;

// Number of valid entries of an axis of up to n values.
int validCount(int n, const float* x) {
    int k = 0;
    while (k < n && x[k] != kMissing) ++k;
    return k;
}

}  // namespace

int INDX(int n, const float* x, float v) {
    const int m = validCount(n, x);
    if (m < 2) return 1;
    if (v >= x[m - 1]) return m - 1;
    if (v < x[0]) return 1;
    int k = 1;
    while (k < m - 1 && !(v < x[k])) ++k;
    return k;  // x[k - 1] <= v < x[k]
}

float FINTRP(float x, float x1, float x2, float y1, float y2) {
    if (x2 == x1) return y1;  // one point: the line is flat
    return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

float TABLE1(int n, const float* x, const float* y, float v) {
    if (validCount(n, x) < 2) return y[0];
    const int k = INDX(n, x, v);
    return FINTRP(v, x[k - 1], x[k], y[k - 1], y[k]);
}

float TABLE2(int n1, int n2, const float* x1, const float* x2, const float* y, float v1, float v2) {
    if (validCount(n2, x2) < 2) return TABLE1(n1, x1, y, v1);
    const int k = INDX(n2, x2, v2);
    const float a = TABLE1(n1, x1 + (k - 1) * n1, y + (k - 1) * n1, v1);
    const float b = TABLE1(n1, x1 + k * n1, y + k * n1, v1);
    return FINTRP(v2, x2[k - 1], x2[k], a, b);
}

float TABLE3(int n1, int n2, int n3, const float* x1, const float* x2, const float* x3, const float* y, float v1,
             float v2, float v3) {
    const int slab = n1 * n2;
    if (validCount(n3, x3) < 2) return TABLE2(n1, n2, x1, x2, y, v1, v2);
    const int k = INDX(n3, x3, v3);
    const float a = TABLE2(n1, n2, x1 + (k - 1) * slab, x2 + (k - 1) * n2, y + (k - 1) * slab, v1, v2);
    const float b = TABLE2(n1, n2, x1 + k * slab, x2 + k * n2, y + k * slab, v1, v2);
    return FINTRP(v3, x3[k - 1], x3[k], a, b);
}

}  // namespace engine
