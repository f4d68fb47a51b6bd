// The reject table's columns, by element.
#include "Src/Low/AT/EFiling/zefAttFilingRejectStatus.h"

#include <gtest/gtest.h>

#include "Tests/Src/High/SS/EFConv/efWorld.h"

namespace {

class RejectColumns : public eftest::EFileWorld {};

TEST_F(RejectColumns, EachAccessorReadsItsColumn)
{
    // Ten addresses, one for each column, with the column number in the field id. The form text is
    // column 0, the field occurrence column 5 and the solution column 9.
    std::string addresses;
    for (int i = 0; i < 10; ++i)
        addresses += "<address form=\"STAT\" field=\"COL" + std::to_string(i) + "\"/>";
    Build("<addressList id=\"4241\">" + addresses + "</addressList>");
    zefAttFilingRejectStatus att(mTemplates);
    ASSERT_TRUE(att.Load().IsOK());
    EXPECT_EQ(att.GetColumnCount(), 10);
    zpError err(0);
    zctFormID form, field;
    att.GetFormTextColumn(err, form, field);
    EXPECT_EQ(eftest::Text(form) + "/" + eftest::Text(field), "STAT/COL0");
    att.GetFieldOccurrenceColumn(err, form, field);
    EXPECT_EQ(eftest::Text(field), "COL5");
    att.GetSolutionColumn(err, form, field);
    EXPECT_EQ(eftest::Text(field), "COL9");
    ASSERT_TRUE(err.IsOK());

    // Column 10 is one past the last. The known value shows that a refused column reports code 5
    // and leaves the caller's ids alone.
    field = zctFormID("KEEP");
    att.GetColumnAddress(err, 10, form, field);
    EXPECT_EQ(err.GetCode(), 5);
    EXPECT_EQ(eftest::Text(field), "KEEP");
    att.Unload();
}

TEST_F(RejectColumns, MissingAttributeIsTheLoadError)
{
    // With no 4241 block in the templates, Load itself reports that the attribute is absent.
    Build("");
    zefAttFilingRejectStatus att(mTemplates);
    EXPECT_EQ(att.Load().GetCode(), 202);
}

} // namespace
