// Data vectors: chunked reads, open modes, the growth rule, swapping and the factory.
#include "System/src/DataVector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "System/src/ComponentFrameworkException.h"

namespace {

using namespace Velanor::Osk::Vmo;

// Reads from the current read position until ReadString returns false, so it drains the object and
// a second call without reopening would find nothing. An empty source gives an empty list, not one
// zero length.
std::vector<size_t> ChunkLengths(IData& data)
{
    std::vector<size_t> lengths;
    std::string chunk;
    while (data.ReadString(chunk))
        lengths.push_back(chunk.size());
    return lengths;
}

// An IData of another class, over a plain text.
class TextData : public IData {
public:
    explicit TextData(std::string text) : fText(std::move(text)) {}
    uint32_t Size() const override { return static_cast<uint32_t>(fText.size()); }
    void Assign(const std::vector<uint8_t>& bytes) override { fText.assign(bytes.begin(), bytes.end()); }
    void Assign(std::string text) override { fText = std::move(text); }
    std::string AsString() const override { return fText; }
    void CopyTo(std::vector<uint8_t>& output) const override { output.assign(fText.begin(), fText.end()); }

private:
    std::string fText;
};

// The strings are written, reopened for reading and drained. A chunk is 4096 bytes except for the
// last, which holds the remainder, and a size that is an exact multiple must not produce a
// trailing empty chunk.
TEST(DataVector, ReadsInChunksOf4096)
{
    struct Case {
        size_t size;
        std::vector<size_t> chunks;
    };
    // For 10000 bytes two full chunks take 8192 and leave 1808. For 4096 the single chunk is also
    // the last, and the next read returns false.
    const Case cases[] = {
        {0, {}},
        {1, {1}},
        {4096, {4096}},
        {4097, {4096, 1}},
        {10000, {4096, 4096, 1808}},
    };
    for (const Case& c : cases) {
        DataVector data;
        data.WriteString(std::string(c.size, 'x'));
        data.Open(IData::kOpenRead);
        EXPECT_EQ(ChunkLengths(data), c.chunks) << c.size;
    }
}

TEST(DataVector, ChunksCarryTheBytesInOrder)
{
    std::string text;
    // The pattern repeats every 251 bytes, which does not divide 4096, so the second chunk of 904
    // bytes starts at another point of the pattern than the first. A chunk that was repeated or
    // misplaced would show up in the comparison.
    for (int i = 0; i < 5000; ++i)
        text += static_cast<char>(i % 251);
    DataVector data;
    data.Assign(text);
    std::vector<uint8_t> chunk, all;
    while (data.ReadVector(chunk))
        all.insert(all.end(), chunk.begin(), chunk.end());
    EXPECT_EQ(std::string(all.begin(), all.end()), text);
}

TEST(DataVector, ReadAtTheEndLeavesTheOutputAlone)
{
    DataVector data;
    std::string output = "kept";
    // With nothing left to read, false is the whole answer: the caller's string is not cleared, so
    // a loop may keep using its last chunk.
    EXPECT_FALSE(data.ReadString(output));
    EXPECT_EQ(output, "kept");
}

TEST(DataVector, OpenForWritingEmptiesButKeepsTheReadPosition)
{
    DataVector data;
    data.WriteString("abcdef");
    std::string chunk;
    ASSERT_TRUE(data.ReadString(chunk));
    // The position stays at 6 while the contents drop to zero bytes. The three bytes written next
    // lie before it, so a read finds nothing until the data is opened for reading, which moves the
    // position back to 0.
    data.Open(IData::kOpenWrite);
    EXPECT_EQ(data.Size(), 0u);
    data.WriteString("xyz");
    // Still positioned after the six bytes read before.
    EXPECT_FALSE(data.ReadString(chunk));
    data.Open(IData::kOpenRead);
    ASSERT_TRUE(data.ReadString(chunk));
    EXPECT_EQ(chunk, "xyz");
    // Other modes do nothing.
    data.Open(7);
    // Neither the contents nor their size change when the mode is one that Open does not know.
    EXPECT_EQ(data.AsString(), "xyz");
}

TEST(DataVector, KeepsZeroBytes)
{
    DataVector data;
    // The length is given because a string built from the bare literal would stop at the first
    // zero byte and hold just "a".
    const std::string text("a\0b\0", 4);
    data.Assign(text);
    EXPECT_EQ(data.Size(), 4u);
    EXPECT_EQ(data.AsString(), text);
    // The two nines must be gone afterwards: CopyTo replaces what the output held and does not
    // append to it.
    std::vector<uint8_t> bytes{9, 9};
    data.CopyTo(bytes);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 0, 'b', 0}));
}

TEST(DataVector, WritesAppendWhateverTheReadPosition)
{
    DataVector data;
    data.Assign(std::vector<uint8_t>{1, 2});
    std::string chunk;
    // Moves the read position past both bytes, so that the writes below start from an object that
    // has already been read.
    data.ReadString(chunk);
    data.WriteVector({3});
    data.WriteString("\x04");
    EXPECT_EQ(data.AsString(), std::string("\x01\x02\x03\x04"));
}

TEST(DataVector, CapacityDoublesBelowTheThreshold)
{
    DataVector data;
    data.WriteString(std::string(1000, 'a'));
    size_t capacity = data.Capacity();
    ASSERT_GE(capacity, 1000u);
    // One byte more than the free room, the smallest write that forces growth. With a capacity of
    // 1000 and 1000 bytes held, it writes a single byte and the capacity becomes 2000.
    data.WriteString(std::string(capacity - data.Size() + 1, 'b'));
    EXPECT_EQ(data.Capacity(), 2 * capacity);
}

TEST(DataVector, CapacityGrowsInStepsFromTheThreshold)
{
    DataVector data;
    // Begins at the threshold itself, so the growth below adds steps instead of doubling.
    data.Assign(std::string(DataVector::kGrowthThreshold, 'a'));
    size_t capacity = data.Capacity();
    ASSERT_GE(capacity, DataVector::kGrowthThreshold);
    // Passing the capacity by a little more than one step takes two steps.
    data.WriteString(std::string(capacity - data.Size() + DataVector::kGrowthStep + 1, 'b'));
    // The new size is capacity + kGrowthStep + 1. One step would leave it a single byte short, so
    // the capacity is raised by whole steps until the data fits.
    EXPECT_EQ(data.Capacity(), capacity + 2 * DataVector::kGrowthStep);
}

TEST(DataVector, SwapWithADataVectorExchangesContentsInPlace)
{
    DataVector a;
    // The plain pointer keeps the DataVector methods, such as Capacity, within reach, while holder
    // presents the same object to Swap as an IData.
    auto* b = new DataVector;
    ApiPtr<IData> holder(b);
    a.Assign(std::string("first"));
    b->Assign(std::string(100, 's'));
    size_t capacityOfB = b->Capacity();
    std::string chunk;
    // Moves the read position of a to 5 before the swap, which the checks on the remaining chunks
    // rely on.
    ASSERT_TRUE(a.ReadString(chunk));
    a.Swap(holder);
    EXPECT_EQ(a.AsString(), std::string(100, 's'));
    EXPECT_EQ(b->AsString(), "first");
    // The arrays themselves changed hands.
    EXPECT_EQ(a.Capacity(), capacityOfB);
    // Read positions stay with their objects: a goes on after its first five bytes.
    ASSERT_TRUE(a.ReadString(chunk));
    // 100 bytes now belong to a and its position is still 5, which leaves 95.
    EXPECT_EQ(chunk.size(), 95u);
    ASSERT_TRUE(b->ReadString(chunk));
    EXPECT_EQ(chunk, "first");
}

// TextData keeps a std::string, so there is no array to exchange and the contents have to cross
// through the IData methods. Both sides must still end up with the other's bytes.
TEST(DataVector, SwapWithAnotherClassCopies)
{
    DataVector a;
    a.Assign(std::string("mine"));
    auto* text = new TextData("theirs");
    ApiPtr<IData> other(text);
    a.Swap(other);
    EXPECT_EQ(a.AsString(), "theirs");
    EXPECT_EQ(text->AsString(), "mine");
}

// Swapping an object with itself must not lose its contents, which a careless clear and refill
// would do. A null pointer is refused by an exception, and the contents are the same afterwards.
TEST(DataVector, SwapWithItselfOrNothing)
{
    DataVector* a = new DataVector;
    ApiPtr<IData> self(a);
    a->Assign(std::string("same"));
    a->Swap(self);
    EXPECT_EQ(a->AsString(), "same");
    EXPECT_THROW(a->Swap(ApiPtr<IData>(nullptr)), NullPointerException);
    EXPECT_EQ(a->AsString(), "same");
}

TEST(DataVector, ProxyIsNotSupported)
{
    DataVector data;
    EXPECT_THROW(data.Proxy(ApiPtr<IData>(nullptr)), InvalidOperationException);
}

// Destroy accepts what Create made and refuses an IData of another class, as well as null, with
// one and the same message.
TEST(DataVectorFactory, DestroysOnlyDataVectors)
{
    DataVectorFactory factory;
    IData* made = factory.Create();
    ASSERT_NE(dynamic_cast<DataVector*>(made), nullptr);
    EXPECT_EQ(made->Size(), 0u);
    factory.Destroy(made);

    TextData other("x");
    // The first object lives on the stack, so deleting it would be undefined behaviour. The
    // factory has to find out the class before it destroys anything.
    for (IData* object : {static_cast<IData*>(&other), static_cast<IData*>(nullptr)}) {
        try {
            factory.Destroy(object);
            ADD_FAILURE() << "no exception";
        } catch (const InvalidOperationException& e) {
            EXPECT_EQ(e.GetMessage(),
                      "DataVectorFactory::Destroy() called to destroy an object that is not a DataVector type");
            EXPECT_STREQ(e.GetSourceFile(), "System/src/DataVector");
        }
    }
    // The refused object is still alive and unchanged.
    EXPECT_EQ(other.AsString(), "x");
}

} // namespace
