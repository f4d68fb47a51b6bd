// The explanation-statement link reads its field ids as ids: upper-cased and blank-padded.
#include <gtest/gtest.h>

#include <cstring>

#include "Src/Low/CT/CoreAttr/ctFldLim.h"

TEST(ExplanationStatementInfo, FieldIdsAreSetAsText)
{
    uint8_t data[28] = {};
    std::memcpy(data + 4, "W2      ", 8);
    // The field id is given in lower case and padded with zero bytes, yet it must come out as BOX1
    // and compare equal to an id built from that text; a plain copy of the eight bytes would fail.
    std::memcpy(data + 12, "box1\0\0\0\0", 8);
    std::memcpy(data + 20, "Stmt2a  ", 8);
    zAttExplanationStatementInfo info;
    info.SetData(data, sizeof data);
    zctFormID form, field1, field2;
    info.GetIDs(form, field1, field2);
    char text[9];
    field1.GetText(text);
    EXPECT_STREQ(text, "BOX1");
    field2.GetText(text);
    EXPECT_STREQ(text, "STMT2A");
    EXPECT_EQ(field1, zctFormID("BOX1"));
    form.GetText(text);
    EXPECT_STREQ(text, "W2");
}
