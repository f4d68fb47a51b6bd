/*
 * Checks the operators that collected lines turn into. Lines are given in tenths of a point and
 * gathered by a manager, whose WriteLines sorts them and writes a pen setting only where it
 * changes. Expected texts are compared whole, so an extra operator fails too.
 */
#include "Src/High/SS/PDF/zpdfCLibLine.h"

#include <gtest/gtest.h>

#include "Tests/Src/High/SS/PDF/Support/PdfTestSupport.h"

using namespace fvtest;

namespace {
const char kBox[] = "-24 -24 588 768";

std::string Written(const std::vector<zpdfCLibLine>& lines)
{
    PdfSession s;
    cpdf_pageInit(1, 0, kBox, kBox);
    zpdfClibLineManager m;
    zpError e(kNoError);
    for (const auto& l : lines)
        m.AddLine(e, new zpdfCLibLine(l));
    m.WriteLines(e);
    EXPECT_TRUE(e.IsOK());
    return PageContent(1);
}
}  // namespace

// The second dashed line needs only its path, as dash, width and grey still hold. For the box, the
// second pair of numbers is width and height: 20 and 30 become 2 and 3.
TEST(PdfLines, BoxFirstThenSolidThenDashed)
{
    std::string out = Written({
        zpdfCLibLine(0, 0, 100, 0, 2, 3, 0, 1, 100),
        zpdfCLibLine(0, 50, 100, 50, 2, 2, 0, 1, 100),
        zpdfCLibLine(10, 10, 20, 30, 1, 0, 0, 0, 30),
        zpdfCLibLine(0, 80, 100, 80, 2, 3, 0, 1, 100),
    });
    EXPECT_EQ(out,
              "0 J 0 j 0 g 0.5 w 1 1 2 3 re f\n"
              "[] 0 d 1 w 0 G 0 5 m 10 5 l S\n"
              "[5 3] 0 d 0 0 m 10 0 l S\n"
              "0 8 m 10 8 l S\n");
}

// The black line goes before the grey one of equal width although it was added later, and the
// wider line comes last.
TEST(PdfLines, GreyAndWidthChangesOnly)
{
    std::string out = Written({
        zpdfCLibLine(0, 0, 10, 0, 0, 2, 1, 1, 10),
        zpdfCLibLine(0, 5, 10, 5, 0, 2, 0, 1, 10),
        zpdfCLibLine(0, 15, 10, 15, 3, 2, 0, 1, 10),
    });
    EXPECT_EQ(out, "0 J 0 j 0 g [] 0 d 0.2 w 0 G 0 0.5 m 1 0.5 l S\n"
                   "0.7 G 0 0 m 1 0 l S\n2 w 0 G 0 1.5 m 1 1.5 l S\n");
}

// With no length there is no shaft to stroke. The filled head runs from x 13 to its tip at 18,
// centred on y 12.
TEST(PdfLines, ZeroLengthArrowWritesOnlyTheHead)
{
    std::string out = Written({zpdfCLibLine(100, 100, 100, 100, 2, 5, 0, 1, 0)});
    EXPECT_EQ(out, "0 J 0 j 0 g 18 12 m 13 14 l 13 10 l h f\n");
}

TEST(PdfLines, RefusedLines)
{
    zpdfClibLineManager m;
    zpError e(kNoError);
    m.AddLine(e, new zpdfCLibLine(0, 0, 1, 1, 0, 7, 0, 0, 10));
    EXPECT_EQ(e.GetCode(), 6);
    zpError n(kNoError);
    m.AddLine(n, nullptr);
    EXPECT_EQ(n.GetCode(), 3);
    zpError z(kNoError);
    m.AddLine(z, new zpdfCLibLine(0, 0, 1, 1, 0, 4, 0, 0, 0));  // zero-length dotted: dropped
    EXPECT_TRUE(z.IsOK());
    EXPECT_EQ(m.Count(), 0u);
}
