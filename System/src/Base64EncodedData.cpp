/*
 * Codes bytes to Base64 text and back, and lays that codec over another IData. A write joins the
 * bytes left in fPendingWrite with the new ones, encodes the whole groups and hands the text to
 * the inner object; a read does the reverse with fPendingRead. Assign, CopyTo, Size and AsString
 * go straight to the inner object and leave both pending strings alone, so bytes still pending do
 * not show in them. A run of writes has to end with Close, or with a null Proxy, for its last one
 * or two bytes to reach the inner object.
 */
#include "System/src/Base64EncodedData.h"

#include "System/src/ComponentFrameworkException.h"
#include "System/src/DataVector.h"

namespace Velanor { namespace Osk { namespace Vmo {

// Static storage matters here: an exception keeps this pointer and does not copy the text.
static const char kThisFile[] = "System/src/Base64EncodedData";

namespace {

// A constant array, ready before any static constructor runs.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The character's place in the alphabet, or -1.
int Position(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

std::string Base64Encode(const std::string& input)
{
    std::string output;
    // The exact final length, rounded up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8
    // characters.
    output.reserve((input.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= input.size(); i += 3) {
        // Without the cast a byte from 0x80 up could be negative where char is signed, and would
        // index far outside the alphabet.
        unsigned b0 = static_cast<unsigned char>(input[i]);
        unsigned b1 = static_cast<unsigned char>(input[i + 1]);
        unsigned b2 = static_cast<unsigned char>(input[i + 2]);
        // Three bytes are cut into four 6-bit places: "Man" is 77, 97, 110, which gives 19, 22, 5,
        // 46 and so "TWFu".
        output += kAlphabet[b0 >> 2];
        output += kAlphabet[((b0 & 3) << 4) + (b1 >> 4)];
        output += kAlphabet[((b1 & 15) << 2) + (b2 >> 6)];
        output += kAlphabet[b2 & 63];
    }
    size_t left = input.size() - i;
    if (left > 0) {
        unsigned b0 = static_cast<unsigned char>(input[i]);
        // A missing second byte counts as zero bits: "M" alone gives "TQ==", while "Ma" gives
        // "TWE=".
        unsigned b1 = left > 1 ? static_cast<unsigned char>(input[i + 1]) : 0;
        output += kAlphabet[b0 >> 2];
        output += kAlphabet[((b0 & 3) << 4) + (b1 >> 4)];
        output += left > 1 ? kAlphabet[(b1 & 15) << 2] : '=';
        output += '=';
    }
    return output;
}

std::string Base64Decode(const std::string& input)
{
    std::string output;
    // Three bytes for each whole group, plus at most two from an unfinished last one.
    output.reserve(input.size() / 4 * 3 + 2);
    int group[4];
    int count = 0;
    for (char c : input) {
        int value = Position(static_cast<unsigned char>(c));
        if (value < 0)
            break;
        group[count++] = value;
        if (count == 4) {
            // Puts the 6-bit places back together: 19 and 22 give 76 + 1 = 77, the "M" of "TWFu".
            // The masks keep each sum within one byte.
            output += static_cast<char>((group[0] << 2) + ((group[1] & 48) >> 4));
            output += static_cast<char>(((group[1] & 15) << 4) + ((group[2] & 60) >> 2));
            output += static_cast<char>(((group[2] & 3) << 6) + group[3]);
            count = 0;
        }
    }
    // Two or three characters left give one or two bytes; a single one gives nothing.
    if (count >= 2)
        output += static_cast<char>((group[0] << 2) + ((group[1] & 48) >> 4));
    if (count == 3)
        output += static_cast<char>(((group[1] & 15) << 4) + ((group[2] & 60) >> 2));
    return output;
}

void Base64EncodeChunk(std::string& output, std::string& remainder, const std::string& input)
{
    // The input must be a different string from output and remainder, since both are emptied
    // before it is read.
    output.clear();
    remainder.clear();
    // Integer division rounds down to whole groups: of 7 bytes, 6 are encoded without padding and
    // 1 is left.
    size_t whole = input.size() / 3 * 3;
    output = Base64Encode(input.substr(0, whole));
    remainder = input.substr(whole);
}

void Base64DecodeChunk(std::string& output, std::string& remainder, const std::string& input)
{
    output.clear();
    remainder.clear();
    size_t whole = input.size() / 4 * 4;
    output = Base64Decode(input.substr(0, whole));
    remainder = input.substr(whole);
}

Base64EncodedData::Base64EncodedData()
{
    // fInner came from the registered factory and goes straight back to it.
    fInner = ApiPtr<IData>(new DataVector);
}

Base64EncodedData::Base64EncodedData(ApiPtr<IData> inner)
{
    fInner = inner;
}

Base64EncodedData::~Base64EncodedData() = default;

IData& Base64EncodedData::Inner() const
{
    if (!fInner)
        throw NullPointerException("Base64EncodedData has no inner data object", kThisFile, __LINE__);
    return *fInner;
}

uint32_t Base64EncodedData::Size() const
{
    return Inner().Size();
}

void Base64EncodedData::Assign(const std::vector<uint8_t>& bytes)
{
    // The string serves as a plain byte container here, so zero bytes are encoded like any others.
    Inner().Assign(Base64Encode(std::string(bytes.begin(), bytes.end())));
}

void Base64EncodedData::Assign(std::string text)
{
    Inner().Assign(Base64Encode(text));
}

std::string Base64EncodedData::AsString() const
{
    return Inner().AsString();
}

void Base64EncodedData::CopyTo(std::vector<uint8_t>& output) const
{
    std::string decoded = Base64Decode(Inner().AsString());
    output.assign(decoded.begin(), decoded.end());
}

void Base64EncodedData::FlushPendingWrite()
{
    // Fetched before the pending bytes are cleared, so that a missing inner object throws while
    // they are still held.
    IData& inner = Inner();
    std::string text = Base64Encode(fPendingWrite);
    fPendingWrite.clear();
    inner.WriteString(text);
}

void Base64EncodedData::Proxy(ApiPtr<IData> target)
{
    // With a target the pending bytes stay, for its next write or Close.
    if (!target && !fPendingWrite.empty())
        FlushPendingWrite();
    // The flush above must come first, while fInner is still the old object. After a null target,
    // calls that need the inner object throw until Proxy supplies another.
    fInner = target;
}

void Base64EncodedData::Swap(ApiPtr<IData> other)
{
    Inner().Swap(other);
}

void Base64EncodedData::Open(uint32_t mode)
{
    Inner().Open(mode);
}

bool Base64EncodedData::ReadString(std::string& output)
{
    std::string chunk;
    if (!Inner().ReadString(chunk) || chunk.empty())
        return false;
    // With "TW" pending and a chunk "FuTQ", the joined "TWFuTQ" yields "Man" and leaves "TQ"
    // pending. The join is a separate string, so fPendingRead can be passed as the remainder.
    std::string input = fPendingRead + chunk;
    Base64DecodeChunk(output, fPendingRead, input);
    return true;
}

bool Base64EncodedData::ReadVector(std::vector<uint8_t>& output)
{
    std::vector<uint8_t> chunk;
    if (!Inner().ReadVector(chunk) || chunk.empty())
        return false;
    std::string input = fPendingRead + std::string(chunk.begin(), chunk.end());
    std::string decoded;
    Base64DecodeChunk(decoded, fPendingRead, input);
    output.assign(decoded.begin(), decoded.end());
    return true;
}

void Base64EncodedData::WriteString(const std::string& bytes)
{
    // Looked up first: if it throws, fPendingWrite is unchanged.
    IData& inner = Inner();
    std::string input = fPendingWrite + bytes;
    std::string encoded;
    Base64EncodeChunk(encoded, fPendingWrite, input);
    // The text may be empty: writing 2 bytes twice sends an empty string first, then 4 characters,
    // with 1 byte left pending.
    inner.WriteString(encoded);
}

void Base64EncodedData::WriteVector(const std::vector<uint8_t>& bytes)
{
    IData& inner = Inner();
    std::string input = fPendingWrite + std::string(bytes.begin(), bytes.end());
    std::string encoded;
    Base64EncodeChunk(encoded, fPendingWrite, input);
    inner.WriteVector(std::vector<uint8_t>(encoded.begin(), encoded.end()));
}

void Base64EncodedData::Close()
{
    // Padding belongs at the very end, because Base64Decode stops at the first "=". The flush
    // therefore waits for Close and comes before the inner object is closed.
    if (!fPendingWrite.empty())
        FlushPendingWrite();
    Inner().Close();
}

}}} // namespace Velanor::Osk::Vmo
