// Base64 codec and Base64EncodedData: encoding, lenient decoding, the
// chunked forms, and the encoded IData's pending bytes on write and read.
#include "System/src/Base64EncodedData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "System/src/ComponentFrameworkException.h"
#include "System/src/DataVector.h"

namespace {

using namespace Velanor::Osk::Vmo;

// A data vector that logs the stream calls it receives.
class Recorder : public DataVector {
public:
    void WriteString(const std::string& text) override
    {
        // Logged before the base call, so the log holds exactly the text handed over, while the
        // base still stores it for AsString and Size to read.
        log.push_back("WriteString:" + text);
        DataVector::WriteString(text);
    }
    void WriteVector(const std::vector<uint8_t>& bytes) override
    {
        log.push_back("WriteVector:" + std::string(bytes.begin(), bytes.end()));
        DataVector::WriteVector(bytes);
    }
    // Logs only and does not call the base Close, so the log is the one trace of a close.
    void Close() override { log.push_back("Close"); }
    std::vector<std::string> log;
};

// Yields its text in chunks of a fixed, odd length.
class Trickle : public DataVector {
public:
    explicit Trickle(size_t chunk) : fChunk(chunk) {}
    // Returns false at the end without touching output. The position moves by the length actually
    // taken, so a shorter last chunk is handled too: 16 characters in chunks of 5 come out as 5,
    // 5, 5 and 1.
    bool ReadString(std::string& output) override
    {
        if (fAt >= AsString().size())
            return false;
        output = AsString().substr(fAt, fChunk);
        fAt += output.size();
        return true;
    }
    // Reads through ReadString, so both read forms share one position and may be mixed.
    bool ReadVector(std::vector<uint8_t>& output) override
    {
        std::string text;
        if (!ReadString(text))
            return false;
        output.assign(text.begin(), text.end());
        return true;
    }

private:
    size_t fChunk;
    size_t fAt = 0;
};

// Counts what passes through the factory and leaves the real work to the base, so tests can tell
// which objects were created or destroyed there.
class CountingDataFactory : public DataVectorFactory {
public:
    IData* Create() override
    {
        ++created;
        return DataVectorFactory::Create();
    }
    void Destroy(IData* object) override
    {
        ++destroyed;
        DataVectorFactory::Destroy(object);
    }
    int created = 0;
    int destroyed = 0;
};

class Base64EncodedDataTest : public ::testing::Test {
protected:
    // The bus is given a pointer to a member of the fixture, so the registration must be removed
    // in TearDown, before the fixture is destroyed.
    void SetUp() override { ApiBus::Register<IApiFactory<IData>>(&factory); }
    void TearDown() override { ApiBus::Unregister<IApiFactory<IData>>(); }
    CountingDataFactory factory;
};

std::string AllBytes()
{
    std::string bytes;
    // The counter is an int because a char cannot hold 256, and the loop would then never end.
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

TEST(Base64Codec, EncodesInGroupsWithPadding)
{
    // The cases cover all three remainders: "foo" fills a group, "fooba" leaves two bytes and gets
    // one "=", "foob" leaves one byte and gets two. The explicit length 3 keeps the zero byte,
    // which would otherwise end the literal.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\xfe\x00", 3), "//4A"},
        {std::string("\xfb\xff", 2), "+/8="},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64Encode(plain), encoded);
        EXPECT_EQ(Base64Decode(encoded), plain) << encoded;
    }
}

TEST(Base64Codec, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet)
{
    // What was collected before the stop still counts: in "Zm-9" the two characters ahead of "-"
    // give the one byte "f". The length 9 is needed to carry the zero byte and the text after it
    // into the string.
    const std::pair<std::string, std::string> cases[] = {
        {"Zm9v\nYmFy", "foo"},                // a line break ends it
        {"Zm9v YmFy", "foo"},                 // so does a space
        {"Zg==Zm9v", "f"},                    // and the padding
        {"Zg", "f"},                          // two characters give one byte
        {"Zm8", "fo"},                        // three give two
        {"Zm9vY", "foo"},                     // a single last character gives nothing
        {"Z", ""},
        {"=Zm9v", ""},
        {std::string("Zm9v\0YmFy", 9), "foo"}, // a zero byte
        {"Zm9v\xc3YmFy", "foo"},              // a byte above 127
        {"Zm-9", "f"},
    };
    for (const auto& [encoded, plain] : cases)
        EXPECT_EQ(Base64Decode(encoded), plain) << encoded;
}

TEST(Base64Codec, RoundTripsEveryByteAtEveryLength)
{
    std::string bytes = AllBytes() + AllBytes();
    // Dropping 0 to 12 leading bytes gives lengths 512 down to 500, which covers each remainder
    // modulo 3 and shifts every byte value through the positions in a group.
    for (size_t n = 0; n <= 12; ++n)
        EXPECT_EQ(Base64Decode(Base64Encode(bytes.substr(n))), bytes.substr(n)) << n;
    // Each started group of three takes four characters: 512 bytes give (512 + 2) / 3 = 171
    // groups, so 684 characters.
    EXPECT_EQ(Base64Encode(bytes).size(), (bytes.size() + 2) / 3 * 4);
}

TEST(Base64Codec, ChunkedFormsSplitOffIncompleteGroups)
{
    struct Case {
        bool encode;
        std::string input, output, remainder;
    };
    // The chunk forms never finish a group themselves. "YWJjZA" gives "abc" and returns "ZA",
    // although Base64Decode would turn those two characters into a byte, because the rest of the
    // group may still come. "YQ==" counts as a complete group.
    const Case cases[] = {
        {true, "abcde", "YWJj", "de"},
        {true, "abcdef", "YWJjZGVm", ""},
        {true, "ab", "", "ab"},
        {true, "", "", ""},
        {false, "YWJjZA", "abc", "ZA"},
        {false, "YWJjZGVm", "abcdef", ""},
        {false, "YWJ", "", "YWJ"},
        {false, "YQ==", "a", ""},
    };
    for (const Case& c : cases) {
        // Both strings start out filled, so a chunk function that left one alone instead of
        // emptying it would fail the cases that expect "".
        std::string output = "stale", remainder = "stale";
        if (c.encode)
            Base64EncodeChunk(output, remainder, c.input);
        else
            Base64DecodeChunk(output, remainder, c.input);
        EXPECT_EQ(output, c.output) << c.input;
        EXPECT_EQ(remainder, c.remainder) << c.input;
    }
}

TEST_F(Base64EncodedDataTest, WritesWholeGroupsAndPadsOnClose)
{
    // The ApiPtr takes the object over. The raw pointer only serves to look at the log and must
    // not be deleted here.
    auto* inner = new Recorder;
    Base64EncodedData data{ApiPtr<IData>(inner)};
    data.Open(IData::kOpenWrite);
    data.WriteString("hello");
    // "hel" is a whole group and goes out as "aGVs"; "lo" stays pending until Close writes it with
    // padding.
    EXPECT_EQ(inner->log, (std::vector<std::string>{"WriteString:aGVs"}));
    data.Close();
    EXPECT_EQ(inner->log, (std::vector<std::string>{"WriteString:aGVs", "WriteString:bG8=", "Close"}));
    EXPECT_EQ(data.AsString(), "aGVsbG8=");
    // Size counts encoded characters, 8 here and not the 5 plain bytes, whereas CopyTo decodes.
    EXPECT_EQ(data.Size(), 8u);
    std::vector<uint8_t> decoded;
    data.CopyTo(decoded);
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), "hello");
}

TEST_F(Base64EncodedDataTest, WriteVectorHandsOnAVectorEvenWhenNothingIsComplete)
{
    auto* inner = new Recorder;
    Base64EncodedData data{ApiPtr<IData>(inner)};
    // One byte completes no group, so an empty vector is passed on and "h" stays pending. With
    // "ell" it makes four bytes: "hel" goes out and the last "l" waits for Close, which writes it
    // as a string even after vector writes.
    data.WriteVector({'h'});
    data.WriteVector({'e', 'l', 'l'});
    data.Close();
    EXPECT_EQ(inner->log, (std::vector<std::string>{"WriteVector:", "WriteVector:aGVs", "WriteString:bA==", "Close"}));
    // Without pending bytes Close only closes the inner object.
    data.Close();
    EXPECT_EQ(inner->log.back(), "Close");
    EXPECT_EQ(inner->log.size(), 5u);
}

TEST_F(Base64EncodedDataTest, PiecewiseWritesEncodeLikeOneWrite)
{
    std::string bytes = AllBytes() + AllBytes() + AllBytes();
    Base64EncodedData data;
    data.Open(IData::kOpenWrite);
    // Piece lengths run from 1 to 7 and start again. Even ones go through WriteString and odd ones
    // through WriteVector, so pending bytes left by one form must be picked up by the other.
    size_t at = 0, piece = 1;
    while (at < bytes.size()) {
        std::string part = bytes.substr(at, piece);
        if (piece % 2 == 0)
            data.WriteString(part);
        else
            data.WriteVector(std::vector<uint8_t>(part.begin(), part.end()));
        at += part.size();
        piece = piece % 7 + 1;
    }
    data.Close();
    EXPECT_EQ(data.AsString(), Base64Encode(bytes));
}

TEST_F(Base64EncodedDataTest, ReadsDecodedChunks)
{
    std::string bytes;
    // 7 and 256 share no factor, so the pattern runs through all 256 byte values before it
    // repeats.
    for (int i = 0; i < 10000; ++i)
        bytes += static_cast<char>((i * 7) % 256);
    Base64EncodedData data;
    data.Assign(bytes);
    EXPECT_EQ(data.AsString(), Base64Encode(bytes));

    data.Open(IData::kOpenRead);
    std::string text, all;
    while (data.ReadString(text))
        all += text;
    EXPECT_EQ(all, bytes);

    // Opening for reading again starts from the beginning; without it the vector loop would find
    // the data already read to its end.
    data.Open(IData::kOpenRead);
    std::vector<uint8_t> chunk, vectorAll;
    while (data.ReadVector(chunk))
        vectorAll.insert(vectorAll.end(), chunk.begin(), chunk.end());
    EXPECT_EQ(std::string(vectorAll.begin(), vectorAll.end()), bytes);
}

TEST_F(Base64EncodedDataTest, LeftoverCharactersWaitForTheNextChunk)
{
    auto* inner = new Trickle(5);
    // The 16 characters arrive as "aGVsb", "G8gd2", "9ybGQ" and "=". The first leaves "b", the
    // second completes "bG8g" and leaves "d2", the third completes "d29y" and leaves "bGQ", and
    // the final "=" completes the last group.
    inner->Assign(std::string("aGVsbG8gd29ybGQ="));
    Base64EncodedData data{ApiPtr<IData>(inner)};
    std::vector<std::string> pieces;
    std::string text;
    while (data.ReadString(text))
        pieces.push_back(text);
    // Each chunk of five decodes its whole groups; the characters left over join the next chunk.
    EXPECT_EQ(pieces, (std::vector<std::string>{"hel", "lo ", "wor", "ld"}));
}

TEST_F(Base64EncodedDataTest, ReadAtTheEndIsFalseAndLeavesTheOutput)
{
    Base64EncodedData data;
    std::vector<uint8_t> output{1, 2};
    EXPECT_FALSE(data.ReadVector(output));
    EXPECT_EQ(output, (std::vector<uint8_t>{1, 2}));
    std::string text = "kept";
    EXPECT_FALSE(data.ReadString(text));
    EXPECT_EQ(text, "kept");
}

TEST_F(Base64EncodedDataTest, AssignStoresTheEncoding)
{
    Base64EncodedData data;
    // Four bytes make one full group, "AAEC", and one padded group, "Aw==". The next Assign
    // replaces this content and does not append to it.
    data.Assign(std::vector<uint8_t>{0, 1, 2, 3});
    EXPECT_EQ(data.AsString(), "AAECAw==");
    data.Assign(std::string("a\0b", 3));
    EXPECT_EQ(data.AsString(), "YQBi");
    std::vector<uint8_t> decoded;
    data.CopyTo(decoded);
    EXPECT_EQ(decoded, (std::vector<uint8_t>{'a', 0, 'b'}));
}

TEST_F(Base64EncodedDataTest, ConstructorsGoThroughTheFactoryFirst)
{
    {
        Base64EncodedData data;
        EXPECT_EQ(factory.created, 1);
        // The factory's vector went straight back; the data keeps one of its own.
        EXPECT_EQ(factory.destroyed, 1);
        // The factory is used even when the caller supplies the inner object.
        Base64EncodedData other{ApiPtr<IData>(new DataVector)};
        EXPECT_EQ(factory.created, 2);
        EXPECT_EQ(factory.destroyed, 2);
    }
    // Still 2 after both objects are gone: the vectors they held are not given back through the
    // factory.
    EXPECT_EQ(factory.destroyed, 2);

    ApiBus::Unregister<IApiFactory<IData>>();
    EXPECT_THROW(Base64EncodedData(), InvalidOperationException);
    EXPECT_THROW(Base64EncodedData{ApiPtr<IData>(new DataVector)}, InvalidOperationException);
    // Registered again so that TearDown finds the same state as after the other tests.
    ApiBus::Register<IApiFactory<IData>>(&factory);
}

TEST_F(Base64EncodedDataTest, InnerObjectIsSharedWithItsHolders)
{
    // A default-constructed ApiPtr<IData> already refers to a usable object, unlike one made from
    // nullptr. It is held here as well, so the content can be read after data is gone.
    ApiPtr<IData> inner;
    {
        Base64EncodedData data(inner);
        data.Assign(std::string("abc"));
    }
    EXPECT_EQ(inner->AsString(), "YWJj");
}

TEST_F(Base64EncodedDataTest, ProxyToNothingFlushesAndLetsGo)
{
    ApiPtr<IData> first;
    Base64EncodedData data(first);
    // "abc" is written at once and "d" stays pending. Since there is no new object to take it,
    // Proxy writes it to the old one as "ZA==".
    data.WriteString("abcd");
    data.Proxy(ApiPtr<IData>(nullptr));
    EXPECT_EQ(first->AsString(), "YWJjZA==");
    EXPECT_THROW(data.Size(), NullPointerException);
    EXPECT_THROW(data.WriteString("x"), NullPointerException);
    EXPECT_THROW(data.Close(), NullPointerException);
}

TEST_F(Base64EncodedDataTest, ProxyToAnObjectCarriesThePendingBytesOver)
{
    ApiPtr<IData> first, second;
    Base64EncodedData data(first);
    // Here the pending "d" is not flushed: the first object ends without padding, and Close writes
    // the byte to the second.
    data.WriteString("abcd");
    data.Proxy(second);
    EXPECT_EQ(first->AsString(), "YWJj");
    data.Close();
    EXPECT_EQ(second->AsString(), "ZA==");
}

TEST_F(Base64EncodedDataTest, SwapExchangesTheEncodedContent)
{
    ApiPtr<IData> other;
    other->Assign(std::string("plain"));
    Base64EncodedData data;
    data.Assign(std::string("abc"));
    // Swap moves the stored text as it is, neither encoding nor decoding it, so data now holds
    // "plain", which was never encoded.
    data.Swap(other);
    EXPECT_EQ(other->AsString(), "YWJj");
    EXPECT_EQ(data.AsString(), "plain");
}

} // namespace
