// Import utilities: stored texts, the ancestor copy number and the last copy of an address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/Importables/imUtil.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pString.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace {

// The bytes written by fill into a memory stream.
template <class Fill>
std::vector<uint8_t> Written(Fill fill)
{
    zpError e(0);
    zosOMStream out(e, 64, zosStream::kBinary | zosStream::kOutput);
    fill(out);
    out.Flush();
    std::vector<uint8_t> bytes;
    if (zosExpandableBuffer* buffer = out.GetTarget())
        bytes.assign(buffer->GetData(), buffer->GetData() + buffer->GetLength());
    return bytes;
}

TEST(ImportStoredText, RoundTripsAndEmptyTextAtTheEnd)
{
    zpString text;
    text.Assign("W2:STATE");
    const std::vector<uint8_t> bytes = Written([&](zosStream& s) { EXPECT_TRUE(zimWriteString(s, text).IsOK()); });
    ASSERT_EQ(bytes.size(), 2u + 8);
    EXPECT_EQ(bytes[0], 0);  // the stream's own order: most significant first
    EXPECT_EQ(bytes[1], 8);
    std::vector<uint8_t> copy = bytes;
    zosIMStream in(copy.data(), uint32_t(copy.size()), zosStream::kBinary | zosStream::kInput);
    zpString back;
    EXPECT_TRUE(zimReadString(in, back).IsOK());
    EXPECT_STREQ(back.GetText(), "W2:STATE");

    zpString empty;
    std::vector<uint8_t> none = Written([&](zosStream& s) { EXPECT_TRUE(zimWriteString(s, empty).IsOK()); });
    ASSERT_EQ(none, (std::vector<uint8_t>{0, 0}));
    zosIMStream atEnd(none.data(), uint32_t(none.size()), zosStream::kBinary | zosStream::kInput);
    back.Assign("old");
    EXPECT_TRUE(zimReadString(atEnd, back).IsOK());
    EXPECT_TRUE(back.IsEmpty());
    // Nothing left at all reads as the empty text too.
    EXPECT_TRUE(zimReadString(atEnd, back).IsOK());
    EXPECT_TRUE(back.IsEmpty());
}

TEST(ImportStoredText, ShortTextFails)
{
    std::vector<uint8_t> bytes = {0, 5, 'a', 'b'};
    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zpString back;
    EXPECT_TRUE(zimReadString(in, back).IsError());
    EXPECT_TRUE(back.IsEmpty());
    std::vector<uint8_t> half = {0};
    zosIMStream cut(half.data(), 1, zosStream::kBinary | zosStream::kInput);
    EXPECT_TRUE(zimReadString(cut, back).IsError());
}

TEST(ImportCopies, IncrementLastCopy)
{
    zpError e(0);
    zccFormAddress address(e, nullptr, "W2[2]:STATE[1]", 1, 1);
    ASSERT_TRUE(e.IsOK());
    EXPECT_TRUE(zimIncrementLastCopy(address).IsOK());
    EXPECT_STREQ(address.GetText().GetText(), "W2[2]:STATE[2]");
    zccFormAddress inner(e, nullptr, "W2[2]:STATE", 1, 1);
    EXPECT_TRUE(zimIncrementLastCopy(inner).IsOK());
    EXPECT_STREQ(inner.GetText().GetText(), "W2[3]:STATE");
    zccFormAddress plain(e, nullptr, "W3:SCHED", 1, 1);
    EXPECT_EQ(zimIncrementLastCopy(plain).GetCode(), 532);
    zccFormAddress empty;
    EXPECT_EQ(zimIncrementLastCopy(empty).GetCode(), 532);
}

class AncestorCopy : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        const std::string field = R"(<fields id="1900"><field id="A" kind="10"/></fields>)";
        Write("a.tpl", fvtest::Template(
                           fvtest::HeaderHome(1, "A", 1) +
                           fvtest::FormHome(2, "W2", "A", 1, 1, field, "copyType=\"2\" maxCopies=\"6\"") +
                           fvtest::FormHome(3, "STATE", "A", 2, 1, field,
                                            "copyType=\"4\" string11=\"W2\" string14=\"W2\"") +
                           fvtest::FormHome(4, "LOCAL", "A", 3, 1, field, "copyType=\"4\" string11=\"STATE\"")));
        Open("A");
    }
};

TEST_F(AncestorCopy, FirstFormOnTheWayUpThatNamesTheTemplate)
{
    zccValueForm* w2 = Top("W2", 2);
    ASSERT_NE(w2, nullptr);
    zccValueForm* state = Child(w2, "STATE", 3);
    ASSERT_NE(state, nullptr);
    zccValueForm* local = Child(state, "LOCAL", 1);
    ASSERT_NE(local, nullptr);
    zpError e(0);
    EXPECT_EQ(zimGetAncestorCopyNumber(e, w2, local), state->GetCopyNumber());
    EXPECT_EQ(zimGetAncestorCopyNumber(e, w2, state), state->GetCopyNumber());
    EXPECT_EQ(zimGetAncestorCopyNumber(e, state, local), 0);
    EXPECT_EQ(zimGetAncestorCopyNumber(e, w2, w2), 0);
    EXPECT_TRUE(e.IsOK());
    EXPECT_EQ(zimGetAncestorCopyNumber(e, w2, nullptr), 0);
}

}  // namespace
