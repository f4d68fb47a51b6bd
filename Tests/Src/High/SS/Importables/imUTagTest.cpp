// Unique-instance tags: order, clones and the stream form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/Importables/imUTag.h"
#include "Src/Low/P/OSFS/osMStream.h"

namespace {

std::unique_ptr<zimUniqueInstanceTag> Tag(const std::vector<uint8_t>& bytes)
{
    auto tag = std::make_unique<zimUniqueInstanceTag>();
    EXPECT_TRUE(tag->CopyBytes(uint16_t(bytes.size()), bytes.data()).IsOK());
    return tag;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(UniqueInstanceTag, OrdersByUnsignedBytesShorterFirst)
{
    EXPECT_LT(Tag(Bytes("AB"))->Compare(*Tag(Bytes("ABC"))), 0);
    EXPECT_GT(Tag(Bytes("ABC"))->Compare(*Tag(Bytes("AB"))), 0);
    EXPECT_GT(Tag(Bytes("AB"))->Compare(*Tag(Bytes("AA"))), 0);
    EXPECT_GT(Tag({0x41, 0x80})->Compare(*Tag({0x41, 0x7F})), 0);
    EXPECT_TRUE(Tag(Bytes("W2#1"))->IsEqual(*Tag(Bytes("W2#1"))));
    EXPECT_EQ(zimUniqueInstanceTag().Compare(zimUniqueInstanceTag()), 0);
    EXPECT_LT(zimUniqueInstanceTag().Compare(*Tag({0})), 0);
}

TEST(UniqueInstanceTag, CloneOwnsItsBytes)
{
    auto tag = Tag(Bytes("OCC17"));
    zpError e(0);
    std::unique_ptr<zimUniqueInstanceTag> clone(tag->Clone(e));
    ASSERT_TRUE(clone && e.IsOK());
    EXPECT_TRUE(clone->IsEqual(*tag));
    EXPECT_NE(clone->GetBytes(), tag->GetBytes());
    tag.reset();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(clone->GetBytes()), clone->GetLength()), "OCC17");
}

TEST(UniqueInstanceTag, StoresAndLoads)
{
    zpError e(0);
    zosOMStream out(e, 64, zosStream::kBinary | zosStream::kOutput);
    zimUniqueInstanceTag empty;
    auto tag = Tag({'X', 0x00, 0xFF});
    EXPECT_TRUE(tag->Store(e, out).IsOK());
    EXPECT_TRUE(empty.Store(e, out).IsOK());
    out.Flush();
    zosExpandableBuffer* buffer = out.GetTarget();
    std::vector<uint8_t> bytes(buffer->GetData(), buffer->GetData() + buffer->GetLength());
    // The empty tag is two zero bytes, last in the stream.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 3, 'X', 0x00, 0xFF, 0, 0}));

    zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zimUniqueInstanceTag first, second;
    uint16_t loaded = 0;
    EXPECT_TRUE(first.Load(e, in, loaded).IsOK());
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(first.IsEqual(*tag));
    EXPECT_TRUE(second.Load(e, in, loaded).IsOK());
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(second.GetLength(), 0);
    // At the very end: nothing left reads as an empty tag.
    zimUniqueInstanceTag third;
    EXPECT_TRUE(third.Load(e, in, loaded).IsOK());
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(third.GetLength(), 0);
}

TEST(UniqueInstanceTag, TruncatedTagIsNotLoaded)
{
    for (std::vector<uint8_t> bytes : {std::vector<uint8_t>{0, 4, 'a', 'b'}, std::vector<uint8_t>{0}}) {
        zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
        zimUniqueInstanceTag tag;
        zpError e(0);
        uint16_t loaded = 9;
        EXPECT_TRUE(tag.Load(e, in, loaded).IsError());
        EXPECT_EQ(loaded, 0);
        EXPECT_EQ(tag.GetLength(), 0);
    }
    // Nothing is written to a stream that already failed.
    zpError e(0);
    zosOMStream out(e, 64, zosStream::kBinary | zosStream::kInput);
    zpError earlier(7);
    EXPECT_EQ(Tag(Bytes("A"))->Store(earlier, out).GetCode(), 7);
}

// Short tags keep their bytes in the tag, long ones on the heap: every length
// round the switch reads, compares, clones, replaces and reloads the same.
TEST(UniqueInstanceTag, ShortAndLongTagsBehaveAlike)
{
    for (size_t length : {size_t(1), size_t(13), size_t(14), size_t(15), size_t(40)}) {
        SCOPED_TRACE(length);
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text.push_back(char('a' + i % 26));
        auto tag = Tag(Bytes(text));
        ASSERT_EQ(tag->GetLength(), length);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(tag->GetBytes()), length), text);
        // One byte more or less orders the same on either side of the switch.
        EXPECT_LT(Tag(Bytes(text.substr(0, length - 1)))->Compare(*tag), 0);
        EXPECT_GT(Tag(Bytes(text + "a"))->Compare(*tag), 0);
        zpError e(0);
        std::unique_ptr<zimUniqueInstanceTag> clone(tag->Clone(e));
        ASSERT_TRUE(clone);
        EXPECT_TRUE(clone->IsEqual(*tag));

        zosOMStream out(e, 64, zosStream::kBinary | zosStream::kOutput);
        EXPECT_TRUE(tag->Store(e, out).IsOK());
        out.Flush();
        zosExpandableBuffer* buffer = out.GetTarget();
        std::vector<uint8_t> bytes(buffer->GetData(), buffer->GetData() + buffer->GetLength());
        zosIMStream in(bytes.data(), uint32_t(bytes.size()), zosStream::kBinary | zosStream::kInput);
        // Loading over a tag of the other kind replaces it whole.
        auto loaded = Tag(Bytes(length > 14 ? "x" : std::string(30, 'x')));
        uint16_t done = 0;
        EXPECT_TRUE(loaded->Load(e, in, done).IsOK());
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(loaded->IsEqual(*tag));

        // A tag copied from its own bytes, and replaced by the other kind.
        EXPECT_TRUE(tag->CopyBytes(tag->GetLength(), tag->GetBytes()).IsOK());
        EXPECT_TRUE(tag->IsEqual(*clone));
        const std::string other = length > 14 ? "z" : std::string(20, 'z');
        EXPECT_TRUE(tag->CopyBytes(uint16_t(other.size()), reinterpret_cast<const uint8_t*>(other.data())).IsOK());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(tag->GetBytes()), tag->GetLength()), other);
        tag->SetBytes(0, nullptr);
        EXPECT_EQ(tag->GetLength(), 0);
        EXPECT_EQ(tag->GetBytes(), nullptr);
    }
}

}  // namespace
