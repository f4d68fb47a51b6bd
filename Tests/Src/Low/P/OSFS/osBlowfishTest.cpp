// Blowfish: published vectors, the stored key schedule for high key bytes, CBC.
#include "Src/Low/P/OSFS/osBlowfish.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks zpCipherKey against known answers, with keys and blocks written as hex text. EncryptEcb
// and DecryptEcb turn the text into bytes, load one block into two 32-bit halves, run the cipher
// on them and store the halves back. A key can be built with the stored schedule, which is the
// default, or with the published one. The two can differ only for keys with bytes of 0x80 and
// above, so the tests treat those keys separately. The rest covers the CBC chain, which the caller
// keeps between calls, and the handling of partial blocks, padding and byte order.
std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> out;
    // Takes whole pairs only, so an odd last digit is dropped: "ABC" gives the single byte 0xAB.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Upper case matters, because the results are compared as text with the vectors.
std::string ToHex(const uint8_t* bytes, size_t length)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

// Handles exactly one block: plainHex needs at least 16 digits, and anything after the first eight
// bytes is ignored.
std::string EncryptEcb(const zpCipherKey& key, const std::string& plainHex)
{
    std::vector<uint8_t> block = FromHex(plainHex);
    uint32_t left;
    uint32_t right;
    zpCipherKey::LoadBlock(block.data(), left, right);
    // The halves are changed in place, so they are stored back into the block afterwards.
    key.EncryptBlock(left, right);
    zpCipherKey::StoreBlock(left, right, block.data());
    return ToHex(block.data(), 8);
}

// The mirror of EncryptEcb; running both on each vector shows that encryption and decryption undo
// each other.
std::string DecryptEcb(const zpCipherKey& key, const std::string& cipherHex)
{
    std::vector<uint8_t> block = FromHex(cipherHex);
    uint32_t left;
    uint32_t right;
    zpCipherKey::LoadBlock(block.data(), left, right);
    key.DecryptBlock(left, right);
    zpCipherKey::StoreBlock(left, right, block.data());
    return ToHex(block.data(), 8);
}

// From 0x80 on a byte is negative when read as a signed char, and only then can the stored
// schedule depart from the published one.
bool HasHighByte(const std::vector<uint8_t>& key)
{
    for (uint8_t b : key)
        if (b >= 0x80)
            return true;
    return false;
}

// All three are hex text; plain and cipher are one block, 16 digits each.
struct Vector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// Eric Young's ECB set for 8-byte keys.
const Vector kEcbVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
    {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
    {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
    {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
    {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
    {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
    {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
    {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
    {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
    {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
    {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
    {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
    {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
    {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
    {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
    {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
    {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
    {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
    {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
    {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
    {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
    {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
    {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
    {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
};

TEST(zpCipherKeyTest, PublishedVectorsHoldForKeysBelow0x80)
{
    // Counts the vectors used, since a loop that skipped them all would pass without testing
    // anything.
    int checked = 0;
    for (const Vector& v : kEcbVectors) {
        std::vector<uint8_t> keyBytes = FromHex(v.key);
        // The key 0123456789ABCDEF is skipped for its byte 0x89, for instance, while
        // 1111111111111111 is used.
        if (HasHighByte(keyBytes))
            continue;
        zpCipherKey key(keyBytes.data(), keyBytes.size());
        EXPECT_EQ(EncryptEcb(key, v.plain), v.cipher) << "key " << v.key;
        EXPECT_EQ(DecryptEcb(key, v.cipher), v.plain) << "key " << v.key;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(zpCipherKeyTest, PublishedScheduleMatchesEveryVector)
{
    for (const Vector& v : kEcbVectors) {
        std::vector<uint8_t> keyBytes = FromHex(v.key);
        // The published schedule has to be asked for by name. With it no vector is skipped, high
        // bytes or not.
        zpCipherKey key(keyBytes.data(), keyBytes.size(), zpCipherKey::KeySchedule::Published);
        EXPECT_EQ(EncryptEcb(key, v.plain), v.cipher) << "key " << v.key;
        EXPECT_EQ(DecryptEcb(key, v.cipher), v.plain) << "key " << v.key;
    }
}

// The stored schedule widens key bytes as signed. Expected values were worked
// out independently of this code from the published tables.
TEST(zpCipherKeyTest, HighKeyBytesGiveTheStoredScheduleAndRoundTrip)
{
    // The first entry shows the difference: the same key and plain text give 61F9C3802281B096 in
    // the published table and 90D550168D9725AC here.
    const Vector kStored[] = {
        {"0123456789ABCDEF", "1111111111111111", "90D550168D9725AC"},
        {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "B47FC0733DA30C7F"},
        // "p\xe4ssw\xf6rd": a Windows-1252 password with two accented letters.
        {"70E4737377F67264", "0123456789ABCDEF", "07768DF5976087EB"},
        // All bytes 0xFF: sign extension sets only bits that are set anyway.
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    };
    for (const Vector& v : kStored) {
        std::vector<uint8_t> keyBytes = FromHex(v.key);
        zpCipherKey stored(keyBytes.data(), keyBytes.size());
        EXPECT_EQ(EncryptEcb(stored, v.plain), v.cipher) << "key " << v.key;
        EXPECT_EQ(DecryptEcb(stored, v.cipher), v.plain) << "key " << v.key;
    }

    std::vector<uint8_t> keyBytes = FromHex("0123456789ABCDEF");
    zpCipherKey stored(keyBytes.data(), keyBytes.size());
    zpCipherKey published(keyBytes.data(), keyBytes.size(), zpCipherKey::KeySchedule::Published);
    // Compares the schedules themselves, 18 words or 72 bytes, so the difference does not rest on
    // one cipher text.
    EXPECT_NE(std::memcmp(stored.GetPArray(), published.GetPArray(), 18 * sizeof(uint32_t)), 0);
}

// Looks at the P-array alone; the S-boxes are not compared.
bool SamePArray(const zpCipherKey& a, const zpCipherKey& b)
{
    return std::memcmp(a.GetPArray(), b.GetPArray(), 18 * sizeof(uint32_t)) == 0;
}

// Under the stored schedule "J\xE9r\xF4me12" and "aaa\xF4me12" are one key:
// the sign of 0xF4 wipes the three bytes before it. The published schedule
// tells them apart, and SchedulesAgree finds every key where the two differ.
TEST(zpCipherKeyTest, HighBytesThatWipeOthersAreFound)
{
    // Both keys are eight bytes long, so groups of four stay aligned as the key repeats. As a
    // signed value 0xF4 widens to FFFFFFF4, which becomes the first group of either key, and the
    // second group is "me12" in both.
    const std::string jerome = "J\xE9r\xF4me12";
    const std::string other = "aaa\xF4me12";
    const auto stored = zpCipherKey::KeySchedule::Stored;
    const auto published = zpCipherKey::KeySchedule::Published;
    EXPECT_TRUE(SamePArray(zpCipherKey(jerome.data(), jerome.size(), stored),
                           zpCipherKey(other.data(), other.size(), stored)));
    EXPECT_FALSE(SamePArray(zpCipherKey(jerome.data(), jerome.size(), published),
                            zpCipherKey(other.data(), other.size(), published)));

    // The last key has 56 bytes, as many as GetMaxKeyLength reports. Its 0x80 ends a group, so
    // 78787880 in the published schedule becomes FFFFFF80 in the stored one.
    const struct {
        std::string key;
        bool agree;
    } kCases[] = {
        {"", true},
        {"plain ascii 123", true},
        {jerome, false},
        {other, false},
        {"abc\xE9", false},
        {"\xE9", false},        // alone, it is every byte of each group
        {"\xE9\xE9", false},     // the second one does not
        {"\xE9" "abc", true},    // leads its group, and the key is four long
        {"\xE9" "ab", false},    // three long: it moves through the group as the key cycles
        {"\xFF\xFF\xFF\xFF", true}, // the sign sets only bits that are set anyway
        {std::string(55, 'x') + "\x80", false},
    };
    for (const auto& c : kCases) {
        // The prediction and the two real schedules are each held against the same expected value,
        // so SchedulesAgree cannot drift away from what the constructor does.
        EXPECT_EQ(zpCipherKey::SchedulesAgree(c.key.data(), c.key.size()), c.agree) << ToHex(
            reinterpret_cast<const uint8_t*>(c.key.data()), c.key.size());
        EXPECT_EQ(SamePArray(zpCipherKey(c.key.data(), c.key.size(), stored),
                             zpCipherKey(c.key.data(), c.key.size(), published)),
                  c.agree);
    }
}

TEST(zpCipherKeyTest, KeyCyclesAndEmptyKeyIsZeroBytes)
{
    // A key is repeated to fill the 72 schedule bytes, so "ab" and "abab" agree.
    zpCipherKey ab("ab", 2);
    zpCipherKey abab("abab", 4);
    EXPECT_EQ(std::memcmp(ab.GetPArray(), abab.GetPArray(), 18 * sizeof(uint32_t)), 0);
    // The S-boxes are compared too, 4 * 256 words, as encryption depends on them as well as on the
    // P-array.
    EXPECT_EQ(std::memcmp(ab.GetSBoxes(), abab.GetSBoxes(), 4 * 256 * sizeof(uint32_t)), 0);

    // A null pointer is accepted with length 0 and gives the schedule of a single zero byte.
    zpCipherKey empty(nullptr, 0);
    uint8_t zero = 0;
    zpCipherKey oneZero(&zero, 1);
    EXPECT_EQ(std::memcmp(empty.GetPArray(), oneZero.GetPArray(), 18 * sizeof(uint32_t)), 0);
}

TEST(zpCipherKeyTest, DefaultKeyIsEmptyUntilAssigned)
{
    zpCipherKey key;
    // All zeros means that no schedule has been computed, which differs from the schedule of an
    // empty key.
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(key.GetPArray()[i], 0u);
    // The temporary vector lives until the end of this statement, so its data is still there while
    // the key is built.
    key = zpCipherKey(FromHex("0000000000000000").data(), 8);
    // The first published vector. A right answer needs the assignment to bring over the S-boxes
    // along with the P-array.
    EXPECT_EQ(EncryptEcb(key, "0000000000000000"), "4EF997456198DD78");
}

// Eric Young's CBC vector: its key has high bytes, so it is checked with the
// published schedule; the chaining itself is the same under either schedule.
TEST(zpCipherKeyTest, CbcChainingVector)
{
    std::vector<uint8_t> keyBytes = FromHex("0123456789ABCDEFF0E1D2C3B4A59687");
    zpCipherKey key(keyBytes.data(), keyBytes.size(), zpCipherKey::KeySchedule::Published);
    // The text takes 28 characters and its zero, 29 bytes; the three zeros left over fill the
    // fourth block.
    uint8_t data[32] = {};
    std::memcpy(data, "7654321 Now is the time for ", 29); // with its terminating zero
    std::vector<uint8_t> iv = FromHex("FEDCBA9876543210");

    // The calls overwrite the chain, so each run starts from a fresh copy of iv.
    uint8_t chain[8];
    std::memcpy(chain, iv.data(), 8);
    uint8_t out[32];
    zpCipherKey::EncryptCBC(key, data, out, sizeof data, chain);
    EXPECT_EQ(ToHex(out, 32), "6B77B4D63006DEE605B156E27403979358DEB9E7154616D959F1652BD5FF92CC");
    // After encrypting, the chain holds the last cipher block, which is the end of the output
    // above.
    EXPECT_EQ(ToHex(chain, 8), "59F1652BD5FF92CC");

    // In place, and in two calls that continue one chain.
    std::memcpy(chain, iv.data(), 8);
    // Decrypting in place has to keep each cipher block before overwriting it, as the next block
    // needs it. This call leaves 05B156E274039793 in the chain, where the next one picks up.
    zpCipherKey::DecryptCBC(key, out, out, 16, chain);
    zpCipherKey::DecryptCBC(key, out + 16, out + 16, 16, chain);
    EXPECT_EQ(std::memcmp(out, data, 32), 0);
    EXPECT_EQ(ToHex(chain, 8), "59F1652BD5FF92CC");
}

TEST(zpCipherKeyTest, CbcLeavesPartialBlocksAlone)
{
    zpCipherKey key("secret", 6);
    const uint8_t iv[8] = {1, 2, 3, 4, 5, 6, 7, 8};

    // Less than one block: neither the data nor the chain may change.
    uint8_t seven[7] = {9, 9, 9, 9, 9, 9, 9};
    uint8_t chain[8];
    std::memcpy(chain, iv, 8);
    zpCipherKey::EncryptCBC(key, seven, seven, 7, chain);
    for (uint8_t b : seven)
        EXPECT_EQ(b, 9);
    EXPECT_EQ(std::memcmp(chain, iv, 8), 0);

    // One whole block and seven bytes over: bytes 0 to 7 are encrypted, 8 to 14 stay as they are.
    uint8_t fifteen[15];
    std::memset(fifteen, 0x5A, sizeof fifteen);
    std::memcpy(chain, iv, 8);
    zpCipherKey::EncryptCBC(key, fifteen, fifteen, 15, chain);
    EXPECT_NE(std::memcmp(fifteen, "\x5A\x5A\x5A\x5A\x5A\x5A\x5A\x5A", 8), 0);
    for (int i = 8; i < 15; ++i)
        EXPECT_EQ(fifteen[i], 0x5A);
    // The chain moves on by the whole block only.
    EXPECT_EQ(std::memcmp(chain, fifteen, 8), 0);
    std::memcpy(chain, iv, 8);
    zpCipherKey::DecryptCBC(key, fifteen, fifteen, 15, chain);
    for (uint8_t b : fifteen)
        EXPECT_EQ(b, 0x5A);
}

TEST(zpCipherKeyTest, PaddedLength)
{
    // Rounds up to a multiple of eight, but 0 gives 8, which plain rounding would leave at 0.
    const size_t kCases[][2] = {{0, 8}, {1, 8}, {7, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 24}};
    for (const auto& c : kCases)
        EXPECT_EQ(zpCipherKey::PaddedLength(c[0]), c[1]) << c[0];
}

TEST(zpCipherKeyTest, StoreBlockIsBigEndian)
{
    uint8_t out[8];
    // The result points just past the block written, so calls can be strung together to fill a
    // buffer.
    EXPECT_EQ(zpCipherKey::StoreBlock(0x01020304u, 0xA0B0C0D0u, out), out + 8);
    EXPECT_EQ(ToHex(out, 8), "01020304A0B0C0D0");
    EXPECT_EQ(zpCipherKey::GetMaxKeyLength(), 56u);
}

} // namespace
