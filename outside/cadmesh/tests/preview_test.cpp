// Previews copy their pictures.
#include <gtest/gtest.h>

#include "cadmesh/cadmesh.h"

namespace {

TEST(CadmeshPreview, CopiesOwnTheirPictures) {
    CPreviewACAD a;
    a.m_kind = 2;
    a.m_fileName = "plan.dxf";
    DIBInfoHeader h;
    h.width = 4;
    h.height = 2;
    h.bitCount = 24;
    ASSERT_EQ(a.m_dib.Create(h), 1);
    a.m_dib.row(0)[0] = 7;
    CPreviewACAD b(a);
    EXPECT_EQ(b.m_fileName, "plan.dxf");
    EXPECT_EQ(b.m_dib.row(0)[0], 7);
    EXPECT_NE(b.m_dib.bits(), a.m_dib.bits());
    // Shared pixels would turn the original's 7 into 9 here.
    b.m_dib.row(0)[0] = 9;
    EXPECT_EQ(a.m_dib.row(0)[0], 7);
    CPreviewDIB c, d;
    c.m_dib.CopyFrom(a.m_dib);
    d = c;
    EXPECT_NE(d.m_dib.bits(), c.m_dib.bits());
    // Four pixels of 3 bytes make 12, already a multiple of the four bytes to which DIB rows are
    // padded.
    EXPECT_EQ(d.m_dib.stride(), 12);
}

}  // namespace
