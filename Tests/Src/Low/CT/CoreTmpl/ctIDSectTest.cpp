/*
 * Checks how a section of counted strings is read from a moveable buffer: a two-byte count, low
 * byte first, then strings that each start with a length byte. Each test fills a buffer, opens a
 * section over it under some id and looks at the error handed to the constructor before asking for
 * strings. The id decides whether the section counts as a form or a form-set section and whether
 * leading bytes are skipped. Broken buffers fail at two stages, either on opening or when the
 * damaged string is asked for.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Src/Low/CT/CoreTmpl/ctIDSect.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {

// An ASSERT here ends only Fill, not the calling test, which then goes on with whatever the buffer
// holds.
void Fill(zosMoveableBuffer& buffer, const std::vector<uint8_t>& bytes)
{
    zpError e(0);
    ASSERT_TRUE(buffer.SetData(e, uint32_t(bytes.size()), bytes.data()).IsOK());
}

// count 2: "S2026US941", "Payroll"
const std::vector<uint8_t> kList = {2, 0, 10, 'S', '2', '0', '2', '6', 'U', 'S', '9', '4', '1',
                                    7, 'P', 'a', 'y', 'r', 'o', 'l', 'l'};

TEST(IDSection, FormSetSectionRange)
{
    zosMoveableBuffer buffer;
    Fill(buffer, kList);
    for (uint16_t id : {18500, 18750, 18999}) {
        // Starts as an error, so the check below passes only if the constructor resets it.
        zpError e(11);
        zctIDSection section(e, buffer, id);
        ASSERT_TRUE(e.IsOK());
        EXPECT_FALSE(section.IsFormSection()) << id;
        EXPECT_EQ(section.GetCount(), 2);
        zpString text;
        ASSERT_TRUE(section.GetString(1, text).IsOK());
        EXPECT_EQ(text, "Payroll");
        // The count is 2, so index 2 is the first one out of range.
        zpError range = section.GetString(2, text);
        ASSERT_EQ(range.GetCode(), 5);
        EXPECT_STREQ(range.GetException()->GetFile(), "Src/Low/CT/CoreTmpl/ctFSetID");
    }
    EXPECT_FALSE(buffer.IsLocked());  // each reader unlocked it again
    zpError e(0);
    zctIDSection forms(e, buffer, 18000);
    EXPECT_TRUE(forms.IsFormSection());
    zpString text;
    EXPECT_STREQ(forms.GetString(2, text).GetException()->GetFile(), "Src/Low/CT/CoreTmpl/ctFormID");
}

TEST(IDSection, ElevenThousandsSkipFourBytes)
{
    // Four filler bytes: were they not skipped, 0xDE and 0xAD would be read as the count.
    std::vector<uint8_t> bytes = {0xDE, 0xAD, 0xBE, 0xEF};
    bytes.insert(bytes.end(), kList.begin(), kList.end());
    zosMoveableBuffer buffer;
    Fill(buffer, bytes);
    zpError e(0);
    zctIDSection section(e, buffer, 11000);
    ASSERT_TRUE(e.IsOK());
    EXPECT_TRUE(section.IsFormSection());
    zpString text;
    ASSERT_TRUE(section.GetString(0, text).IsOK());
    EXPECT_EQ(text, "S2026US941");
    uint16_t count = 0;
    ASSERT_TRUE(zctCountSectionStrings(buffer, 11999, count).IsOK());
    EXPECT_EQ(count, 2);
    ASSERT_TRUE(zctGetSectionString(buffer, 11000, 1, text).IsOK());
    EXPECT_EQ(text, "Payroll");
}

TEST(IDSection, TooSmallOrEmptyBuffers)
{
    zosMoveableBuffer two;
    // These two bytes are a complete count of 1, yet the section is refused with 207.
    Fill(two, {1, 0});
    zpError e(0);
    {
        zctIDSection section(e, two, 18000);
        ASSERT_EQ(e.GetCode(), 207);
        EXPECT_EQ(e.GetException()->GetLine(), 77u);
    }
    // The inner block has ended the section's life by now, so a failed open must leave no lock
    // behind either.
    EXPECT_FALSE(two.IsLocked());
    zosMoveableBuffer shortEleven;
    Fill(shortEleven, {1, 2, 3, 4, 5});  // 4 skipped bytes and half a count
    zctIDSection cut(e, shortEleven, 11000);
    EXPECT_EQ(e.GetCode(), 207);
    zosMoveableBuffer none;
    zctIDSection empty(e, none, 18000);
    ASSERT_EQ(e.GetCode(), 118);
    EXPECT_EQ(e.GetException()->GetLine(), 67u);
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(IDSection, DamagedStringGives120)
{
    zosMoveableBuffer buffer;
    // Opening succeeds because lengths are not checked there; the bad length shows only when
    // string 0 is read.
    Fill(buffer, {1, 0, 30, 'A'});  // the string claims 30 bytes
    zpError e(0);
    zctIDSection section(e, buffer, 18000);
    ASSERT_TRUE(e.IsOK());
    zpString text;
    EXPECT_EQ(section.GetString(0, text).GetCode(), 120);
}

}  // namespace
