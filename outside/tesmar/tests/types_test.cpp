// The shared engine-support types: the error record, the setters, PDF objects.
#include <gtest/gtest.h>

#include "tesmar/tesmar.h"

namespace {

// Pins down what the support types hold after construction and after their setters. The first test
// reads an error record back through its getters and fills a fresh CKelvoBaseClass, including its
// language through the pointer it hands out. The second builds each PDF object and checks stored
// arguments and the values the constructors set themselves.
TEST(TesmarTypes, ErrorRecordAndSettings) {
    CKelvoBaseError e(KELVO_MODULE_NONE, 8012000, KELVO_OBJECT_NONE, 3, KELVO_SEVERITY_ERROR, KELVO_ERROR_NONE, "x");
    EXPECT_EQ(e.GetDBID(), 8012000);
    EXPECT_EQ(e.GetObjectIdx(), 3);
    EXPECT_EQ(e.GetSeverity(), KELVO_SEVERITY_ERROR);
    CKelvoBaseClass k;
    k.SetRuleSetID("T24");
    k.AddCodeVersionLabel("2019");
    k.AddCodeVersionLabel("2022");
    k.AddCodeVersionValue(65535);
    k.AddCodeVersionDisplayFlag(1);
    *k.GetLanguagePtr() = 2;
    EXPECT_EQ(k.m_ruleSetID, "T24");
    EXPECT_EQ(k.m_codeVersionLabels.size(), 2u);
    EXPECT_EQ(k.m_codeVersionValues[0], 65535);
    EXPECT_EQ(k.m_language, 2);
    EXPECT_EQ(k.GetKelvoUserLibIndex(), 0);
}

TEST(TesmarTypes, PdfObjects) {
    EXPECT_EQ(CPDFData(2, 4.5).GetNumericData(), 4.5);
    // The number is handed out only for data type 2; with type 1 the same 4.5 is answered with -1.
    EXPECT_EQ(CPDFData(1, 4.5).GetNumericData(), -1);
    EXPECT_EQ(CPDFData().GetDataType(), 0);
    PDFPosition p;
    EXPECT_EQ(p.x, 0);
    p = PDFPosition(1, 2);
    EXPECT_EQ(p.y, 2);
    PDFRect r;
    CPDFEditBox edit(nullptr, r, p, 40);
    EXPECT_EQ(edit.m_value, 40);
    EXPECT_EQ(edit.m_fifteen, 15);
    CPDFCheckBox check(&edit, r, p, 3);
    EXPECT_EQ(check.m_first + check.m_second, 2);
    // The check box keeps the address of its parent, not a copy, so the parent must outlive any
    // use through m_parent.
    EXPECT_EQ(check.m_parent, &edit);
    CPDFTable table(nullptr, r, p, 1);
    EXPECT_EQ(table.m_one, 1);
    EXPECT_EQ(table.m_rows, 0);
    CPDFImage image(nullptr, r, p, "logo.png", 0.5f);
    EXPECT_EQ(image.m_fileName, "logo.png");
    CPDFSection section(nullptr);
    EXPECT_EQ(section.m_first + section.m_second, 0);
    section.SetFillColors(1, 0.5f, 0);
    EXPECT_EQ(section.m_fill[1], 0.5f);
}

}  // namespace
