// zccFileIOValue: the value text with its state letters, written and read back.
#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccFIOVal.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pDate.h"

namespace {

std::string Written(const zccFileIOValue& record)
{
    zpError err(0);
    zosOMStream stream(err, 256, zosStream::kBinary | zosStream::kOutput);
    record.WriteValueText(err, stream);
    EXPECT_EQ(err.GetCode(), 0);
    // The flush comes before the buffer is read, or text still held by the stream could be
    // missing. The length is passed along, so no terminating zero is needed.
    stream.Flush();
    const zosExpandableBuffer* buffer = stream.GetTarget();
    return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength());
}

}  // namespace

class FileIOValue : public ::testing::Test {
protected:
    void SetUp() override
    {
        zpError registered(0);
        // The default table is registered before any test formats or parses a value.
        zccValue::RegisterDefaultTable(registered);
        ASSERT_TRUE(registered.IsOK());
    }
};

TEST_F(FileIOValue, StartsEmptyWithABlankFieldID)
{
    zccFileIOValue record;
    EXPECT_EQ(record.GetFieldID(), zctFormID("        "));
    EXPECT_EQ(record.GetStateFlags(), 0);
    EXPECT_EQ(record.GetValue().GetType(), 0);
    EXPECT_FALSE(record.HasValue());
}

TEST_F(FileIOValue, WritesValueTextAndStateLetters)
{
    zccFileIOValue empty;
    // Without a value nothing stands before the tilde; states 2 and 8 give the letters c and o.
    empty.SetStateFlags(2 | 8);
    EXPECT_EQ(Written(empty), "~co");

    zpError err(0);
    zccFileIOValue money;
    // Data 123456 is written as 1,234. with the cents cut off, not rounded up to 1,235. The e
    // comes from value flag 16 and the d from state 4096; state 1 has no letter.
    money.SetValue(zccValue(err, 11, 123456, 16));
    money.SetStateFlags(1 | 4096);
    EXPECT_EQ(Written(money), "1,234.~ed");

    zccFileIOValue all;
    // The letters have a fixed order that does not follow the bit values: a, for 32, comes before
    // o, for 8.
    all.SetStateFlags(2 | 4 | 32 | 8 | 16 | 64 | 4096);
    EXPECT_EQ(Written(all), "~cCaoigd");
}

TEST_F(FileIOValue, DatesAreWrittenWithTheFourDigitYear)
{
    zpError err(0);
    zpDate date(err, 3, 1, 2017);
    zccFileIOValue record;
    record.SetValue(zccValue(err, 4, date, 0));
    record.SetStateFlags(1);
    EXPECT_EQ(Written(record), "03/01/2017~");  // mode 0 always ends in the flag suffix
}

TEST_F(FileIOValue, ReadsTheTextBack)
{
    zpError err(0);
    zccFileIOValue record;
    record.SetValueText(err, "1,234.56~ed", 11);
    ASSERT_EQ(err.GetCode(), 0);
    // State 1 has no letter in the text. It is set here because a value was read, and is missing
    // below, where the text starts with the tilde.
    EXPECT_EQ(record.GetStateFlags(), 1 | 4096);
    EXPECT_EQ(record.GetValue().GetData(), 123456u);
    EXPECT_EQ(record.GetValue().GetFlags() & 16, 16);

    zccFileIOValue empty;
    empty.SetValueText(err, "~co", 10);
    EXPECT_EQ(empty.GetStateFlags(), 2 | 8);
    EXPECT_FALSE(empty.HasValue());
    // The requested type is kept even though there is no value.
    EXPECT_EQ(empty.GetValue().GetType(), 10);
}

TEST_F(FileIOValue, StateLetters)
{
    EXPECT_EQ(zccFileIOValue::StateBitOfLetter('g'), 64);
    EXPECT_EQ(zccFileIOValue::StateBitOfLetter('x'), 0);
    zpString text("12ci");
    // The letters at the end of the text are added up, here c for 2 and i for 16. The flag decides
    // whether they are also cut off, leaving 12.
    EXPECT_EQ(zccFileIOValue::ParseStateLetters(text, false), 2 | 16);
    EXPECT_STREQ(text.GetText(), "12ci");
    EXPECT_EQ(zccFileIOValue::ParseStateLetters(text, true), 2 | 16);
    EXPECT_STREQ(text.GetText(), "12");
    // True needs c as the only state letter: a second letter or none at all gives false.
    EXPECT_TRUE(zccFileIOValue::IsCheckedOnly("1c"));
    EXPECT_FALSE(zccFileIOValue::IsCheckedOnly("1co"));
    EXPECT_FALSE(zccFileIOValue::IsCheckedOnly("1"));
}
