// Credentials block: layout, modes, password checks, cuts and damaged blocks.
#include "Src/Low/P/OSFS/zosEncryptionCredentials.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Random.h"
#include "Src/Low/P/OSFS/osBlowfish.h"
#include "Tests/Src/Low/P/OSFS/zosEncryptedOldFile.h"

namespace {

using Block = std::vector<uint8_t>;

// Writes credentials blocks, parses them back, and compares raw bytes, modes and recovered keys. A
// reader goes through ParseHeader, then a password setter, then PrepareKeys or
// PrepareKeysWithSecondary; a key stored in clear is available right after parsing. DataKeyOf
// shows the state, since it gives an empty text while no key is unlocked. Unwrap deciphers fields
// with the cipher alone, so an error shared by the class's own writing and reading would still
// show. Blocks in older shapes are put together with the oldfile helpers.
Block NewBlock()
{
    return Block(zosEncryptionCredentials::GetHeaderSize(), 0xEE);
}

// Deciphers a wrapped 56-byte field the way the format says, independently of
// the credentials' own unwrapping.
std::string Unwrap(const Block& block, size_t offset, const std::string& keyText)
{
    zpCipherKey key(keyText.data(), keyText.size());
    uint8_t chain[8];
    // Each field is chained afresh from the vector at offset 6, not from the field before it, so a
    // field can be deciphered on its own and in any order.
    std::memcpy(chain, block.data() + 6, 8);
    uint8_t plain[56];
    zpCipherKey::DecryptCBC(key, block.data() + offset, plain, 56, chain);
    // A text of 56 characters fills the field and has no terminator, hence the bounded length; a
    // shorter one ends at its first zero byte.
    return std::string(reinterpret_cast<const char*>(plain), strnlen(reinterpret_cast<const char*>(plain), 56));
}

std::string Text(const zpString& s)
{
    // The length is taken from the string object and not from a terminator.
    return std::string(s.GetText(), s.GetLength());
}

std::string DataKeyOf(const zosEncryptionCredentials& c)
{
    zpString key;
    c.GetDataKey(key);
    return Text(key);
}

// Gives a finished block for the passwords. With the default empty secondary text the id of 7 has
// no effect, because a secondary password needs both a text and an id.
Block Written(const char* primary, const char* secondary = "", uint8_t id = 7)
{
    zosEncryptionCredentials writer;
    writer.SetPrimaryPassword(zpString(primary));
    writer.SetSecondaryPassword(id, zpString(secondary));
    Block block = NewBlock();
    EXPECT_EQ(writer.WriteHeader(block.data()).GetCode(), 0);
    return block;
}

// The offsets follow from fields of 57 bytes: the kind at 14, the key under the primary password
// at 15 to 71, the marker at 72, the key under the secondary at 73 to 129, the id at 130, the
// primary password at 131 to 187 and the secondary at 188 to 244.
TEST(zosEncryptionCredentialsTest, PasswordBlockLayout)
{
    zosEncryptionCredentials writer;
    writer.SetPrimaryPassword(zpString("first secret"));
    writer.SetSecondaryPassword(42, zpString("second"));
    Block block = NewBlock();
    ASSERT_EQ(writer.WriteHeader(block.data()).GetCode(), 0);
    // The key must be read after WriteHeader, because writing is what draws it.
    const std::string dataKey = DataKeyOf(writer);

    EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "XJFN");
    EXPECT_EQ(block[4], 1);
    EXPECT_EQ(block[5], 1);
    uint8_t iv[8];
    writer.GetInitVector(iv);
    EXPECT_EQ(std::memcmp(block.data() + 6, iv, 8), 0);
    EXPECT_EQ(block[14], 'P');
    EXPECT_EQ(block[72], 'A');
    EXPECT_EQ(block[130], 42);
    // The data key is stored twice, once under each password, and both passwords are stored under
    // the data key. That is how either password can lead to the other.
    EXPECT_EQ(Unwrap(block, 15, "first secret"), dataKey);
    EXPECT_EQ(Unwrap(block, 73, "second"), dataKey);
    EXPECT_EQ(Unwrap(block, 131, dataKey), "first secret");
    EXPECT_EQ(Unwrap(block, 188, dataKey), "second");
    // The 57th byte of a field is not enciphered.
    EXPECT_EQ(block[15 + 56], 0);
    EXPECT_EQ(block[73 + 56], 0);
}

TEST(zosEncryptionCredentialsTest, KeyInClearBlockLayout)
{
    // No password is set, which selects the kind 'K' with the key in readable form.
    zosEncryptionCredentials writer;
    Block block = NewBlock();
    ASSERT_EQ(writer.WriteHeader(block.data()).GetCode(), 0);
    const std::string dataKey = DataKeyOf(writer);
    // One short of the field: the terminator marks a file with an integrity check.
    ASSERT_EQ(dataKey.size(), 55u);
    // A zero byte would end the key early. Where char is signed, a byte above 127 turns negative
    // and fails the lower bound instead of the upper one.
    for (char c : dataKey) {
        EXPECT_GE(static_cast<int>(c), 1);
        EXPECT_LE(static_cast<int>(c), 127);
    }
    EXPECT_EQ(block[14], 'K');
    // The 55 characters take up 15 to 69, which leaves two zero bytes, 70 and 71, of the 57-byte
    // field.
    EXPECT_EQ(std::string(block.begin() + 15, block.begin() + 70), dataKey);
    EXPECT_EQ(block[70], 0);
    EXPECT_EQ(block[71], 0);
    EXPECT_EQ(writer.GetCipherMode(), zosEncryptionCredentials::kModeKeyInClear);
}

TEST(zosEncryptionCredentialsTest, ModesAfterParsing)
{
    zosEncryptionCredentials fresh;
    EXPECT_EQ(fresh.GetCipherMode(), 0);
    EXPECT_EQ(fresh.GetSecondaryId(), 255);

    // The mode depends on what was really stored: 1 without passwords, 2 with a primary one, 6
    // when a secondary text comes with an id other than 255.
    struct Case {
        const char* primary;
        const char* secondary;
        uint8_t id;
        uint16_t mode;
    } const kCases[] = {
        {"", "", 255, 1},
        {"pw", "", 255, 2},
        {"pw", "other", 255, 2}, // an id of 255 means no secondary password
        {"pw", "other", 3, 6},
    };
    for (const Case& c : kCases) {
        Block block = Written(c.primary, c.secondary, c.id);
        zosEncryptionCredentials reader;
        // No password is given to the reader, so the mode must come from the block alone.
        ASSERT_EQ(reader.ParseHeader(block.data()).GetCode(), 0);
        EXPECT_EQ(reader.GetCipherMode(), c.mode) << c.primary << "/" << c.secondary;
    }
}

TEST(zosEncryptionCredentialsTest, KeyInClearNeedsNoPassword)
{
    zosEncryptionCredentials writer;
    Block block = NewBlock();
    ASSERT_EQ(writer.WriteHeader(block.data()).GetCode(), 0);
    zosEncryptionCredentials reader;
    ASSERT_EQ(reader.ParseHeader(block.data()).GetCode(), 0);
    EXPECT_EQ(DataKeyOf(reader), DataKeyOf(writer));
}

TEST(zosEncryptionCredentialsTest, RightPasswordOpensWrongOneDoesNot)
{
    zosEncryptionCredentials writer;
    writer.SetPrimaryPassword(zpString("Open Sesame"));
    Block block = NewBlock();
    ASSERT_EQ(writer.WriteHeader(block.data()).GetCode(), 0);

    zosEncryptionCredentials reader;
    ASSERT_EQ(reader.ParseHeader(block.data()).GetCode(), 0);
    EXPECT_EQ(DataKeyOf(reader), "");
    // The wrong passwords differ by case, by one added space, by one missing character, or are
    // empty, so the comparison has to be exact. One reader serves for all attempts: a failed one
    // must leave the parsed block usable, as the right password opens it at the end.
    for (const char* wrong : {"open sesame", "Open Sesame ", "Open Sesam", ""}) {
        reader.SetPrimaryPassword(zpString(wrong));
        EXPECT_FALSE(reader.PrepareKeys()) << wrong;
        // A wrong password still deciphers to some bytes; these must not be left behind as a data
        // key.
        EXPECT_EQ(DataKeyOf(reader), "") << wrong;
    }
    // Without a secondary password in the block the secondary route is shut.
    reader.SetSecondaryPassword(1, zpString("Open Sesame"));
    EXPECT_FALSE(reader.PrepareKeysWithSecondary());

    reader.SetPrimaryPassword(zpString("Open Sesame"));
    EXPECT_TRUE(reader.PrepareKeys());
    EXPECT_EQ(DataKeyOf(reader), DataKeyOf(writer));
}

TEST(zosEncryptionCredentialsTest, SecondaryPasswordOpensAndYieldsThePrimary)
{
    Block block = Written("primary pw", "helpdesk", 9);
    zosEncryptionCredentials reader;
    ASSERT_EQ(reader.ParseHeader(block.data()).GetCode(), 0);
    EXPECT_EQ(reader.GetSecondaryId(), 9);

    reader.SetSecondaryPassword(reader.GetSecondaryId(), zpString("helpdesk?"));
    EXPECT_FALSE(reader.PrepareKeysWithSecondary());

    reader.SetSecondaryPassword(reader.GetSecondaryId(), zpString("helpdesk"));
    // The secondary password unlocks the data key from the field at 73, and the data key then
    // deciphers the primary password from the field at 131.
    EXPECT_TRUE(reader.PrepareKeysWithSecondary());
    zpString primary;
    reader.GetPrimaryPassword(primary);
    EXPECT_EQ(Text(primary), "primary pw");
    EXPECT_EQ(DataKeyOf(reader).size(), 55u);

    // And the primary password learns the secondary one.
    zosEncryptionCredentials other;
    ASSERT_EQ(other.ParseHeader(block.data()).GetCode(), 0);
    other.SetPrimaryPassword(zpString("primary pw"));
    // The other direction: the primary password unlocks the key from 15, and the key deciphers the
    // secondary password from 188.
    EXPECT_TRUE(other.PrepareKeys());
    zpString secondary;
    other.GetSecondaryPassword(secondary);
    EXPECT_EQ(Text(secondary), "helpdesk");
    EXPECT_EQ(DataKeyOf(other), DataKeyOf(reader));
}

TEST(zosEncryptionCredentialsTest, LongPasswordsAreCutTo56)
{
    const std::string sixty = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";
    ASSERT_EQ(sixty.size(), 60u);
    // The 56 characters run from '0' to 'T'; the last four, "UVWX", are dropped. 56 bytes is also
    // the longest key that Blowfish takes.
    const std::string first56 = sixty.substr(0, 56);

    zosEncryptionCredentials writer;
    writer.SetPrimaryPassword(zpString(sixty));
    zpString kept;
    writer.GetPrimaryPassword(kept);
    EXPECT_EQ(Text(kept), first56);
    Block block = NewBlock();
    ASSERT_EQ(writer.WriteHeader(block.data()).GetCode(), 0);
    // The block was keyed with the first 56 characters.
    EXPECT_EQ(Unwrap(block, 15, first56), DataKeyOf(writer));
    EXPECT_EQ(Unwrap(block, 131, DataKeyOf(writer)), first56);

    // All three texts share their first 56 characters, so after the cut they are the same
    // password.
    for (const std::string& given : {sixty, first56, sixty + "more"}) {
        zosEncryptionCredentials reader;
        ASSERT_EQ(reader.ParseHeader(block.data()).GetCode(), 0);
        reader.SetPrimaryPassword(zpString(given));
        EXPECT_TRUE(reader.PrepareKeys()) << given;
    }
    zosEncryptionCredentials reader;
    ASSERT_EQ(reader.ParseHeader(block.data()).GetCode(), 0);
    // With 55 characters, ending at 'S', nothing is cut and the key differs from the stored one.
    reader.SetPrimaryPassword(zpString(sixty.substr(0, 55)));
    EXPECT_FALSE(reader.PrepareKeys());
}

// Prints the error with its contexts into one string, so that a test can search the whole message.
std::string ErrorText(const zpError& error)
{
    std::ostringstream out;
    error.Print(out, " | ");
    return out.str();
}

// The stored schedule lets a byte >= 0x80 wipe the bytes before it in its
// group of four: "J\xE9r\xF4me12" and "aaa\xF4me12" (Windows-1252) wrap the
// data key alike, and the block holds the password under the data key. Such a
// password is refused when a block is written; where the schedules agree, a
// high byte is fine.
TEST(zosEncryptionCredentialsTest, PasswordsTheStoredScheduleWeakensAreRefusedOnSaving)
{
    // In "caf\xE9" the high byte is last of its group and wipes "caf"; in "\xE9t\xE9s" the second
    // one is third and wipes the two before it. In the accepted text the high bytes stand at 0 and
    // 4, and its length of 8 keeps them there when the key repeats. Its literal is split because
    // the hex escape would otherwise take in "abc" as further digits.
    const struct {
        const char* primary;
        const char* secondary;
        Error_t_t code;
        const char* which;
    } kCases[] = {
        {"J\xE9r\xF4me12", "", 87, "primary"},
        {"aaa\xF4me12", "", 87, "primary"},
        {"p\xE4ssw\xF6rd \x80\xFF", "", 87, "primary"},
        {"good one", "caf\xE9", 87, "secondary"},
        {"\xE9t\xE9s", "", 87, "primary"},
        // Each high byte leads its group of four, every time the key cycles.
        {"\xE9tes\xC0" "abc", "", 0, nullptr},
        {"plain letters 123!", "also plain", 0, nullptr},
    };
    for (const auto& c : kCases) {
        zosEncryptionCredentials writer;
        writer.SetPrimaryPassword(zpString(c.primary));
        writer.SetSecondaryPassword(3, zpString(c.secondary));
        Block block = NewBlock();
        zpError error = writer.WriteHeader(block.data());
        EXPECT_EQ(error.GetCode(), c.code) << c.primary;
        if (c.code == 0) {
            EXPECT_EQ(zosEncryptionCredentials::CheckPasswordForSaving(zpString(c.primary)).GetCode(), 0);
            continue;
        }
        // In the secondary case the primary password is acceptable, so the message has to name the
        // one that was really refused.
        const bool secondary = std::string(c.which) == "secondary";
        EXPECT_EQ(zosEncryptionCredentials::CheckPasswordForSaving(zpString(secondary ? c.secondary : c.primary))
                      .GetCode(),
                  87);
        // Nothing drawn, nothing written.
        EXPECT_EQ(block, NewBlock());
        EXPECT_EQ(DataKeyOf(writer), "");
        const std::string text = ErrorText(error);
        EXPECT_NE(text.find("above 127"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("checking the ") + c.which + " password"), std::string::npos) << text;
        // The message never quotes a password.
        for (const char* password : {c.primary, c.secondary}) {
            // An empty text is found at position 0 of any string and would look like a quoted
            // password.
            if (*password != 0) {
                EXPECT_EQ(text.find(password), std::string::npos) << text;
            }
        }
    }
}

// Reading keeps the stored schedule: a block written with such a password
// before still opens with it.
TEST(zosEncryptionCredentialsTest, OldBlocksWithHighBytePasswordsStillOpen)
{
    for (const char* password : {"J\xE9r\xF4me12", "p\xE4ssw\xF6rd \x80\xFF"}) {
        // The content is empty because only the leading block is parsed here.
        oldfile::Bytes file = oldfile::Write(password, {});
        zosEncryptionCredentials reader;
        ASSERT_EQ(reader.ParseHeader(file.data()).GetCode(), 0);
        reader.SetPrimaryPassword(zpString(password));
        EXPECT_TRUE(reader.PrepareKeys()) << password;
        // The old key has 56 characters and fills its field without a terminator, so it must come
        // back at full length, not cut to the 55 of newer keys.
        EXPECT_EQ(DataKeyOf(reader), oldfile::kDataKey);
    }
}

TEST(zosEncryptionCredentialsTest, NotACredentialsBlockIs507AndResets)
{
    Block good = Written("pw", "two", 1);
    // Each entry changes a single byte of a valid block, so the 507 can be put down to that byte.
    struct Damage {
        const char* what;
        size_t offset;
        uint8_t value;
    } const kDamage[] = {
        {"tag", 0, 'x'}, {"last tag byte", 3, 'M'}, {"first version", 4, 2},
        {"second version", 5, 0}, {"kind", 14, 'Q'},
    };
    for (const Damage& d : kDamage) {
        Block bad = good;
        bad[d.offset] = d.value;
        zosEncryptionCredentials reader;
        // The password is set before parsing so that the reset has something to clear; the check
        // for an empty password below depends on it.
        reader.SetPrimaryPassword(zpString("pw"));
        zpError error = reader.ParseHeader(bad.data());
        EXPECT_EQ(error.GetCode(), 507) << d.what;
        EXPECT_EQ(reader.GetCipherMode(), 0) << d.what;
        zpString password;
        reader.GetPrimaryPassword(password);
        EXPECT_TRUE(password.IsEmpty()) << d.what;
    }
    zosEncryptionCredentials reader;
    // A null block gets the same code as a damaged one and is not read.
    EXPECT_EQ(reader.ParseHeader(nullptr).GetCode(), 507);
}

// A password block without the 'A' marker keeps the primary password under
// the key right behind the key field, at 72.
TEST(zosEncryptionCredentialsTest, PasswordBlockWithoutSecondaryMarker)
{
    Block block = NewBlock();
    uint8_t* p = block.data();
    // WriteTag moves the pointer it is given past the six bytes it writes.
    zosEncryptionCredentials::WriteTag(p);
    EXPECT_EQ(p, block.data() + 6);
    const uint8_t iv[8] = {8, 7, 6, 5, 4, 3, 2, 1};
    // The vector has to be in place before the Wrap calls, which read it from offset 6 of the
    // block.
    std::memcpy(block.data() + 6, iv, 8);
    block[14] = 'P';
    const std::string dataKey(56, 'k');
    oldfile::Wrap(block, 15, dataKey, "legacy");
    // Here 72 holds the first enciphered byte of the password field instead of a marker. Key,
    // vector and text are fixed, so that byte is the same on every run.
    oldfile::Wrap(block, 72, "legacy", dataKey);

    zosEncryptionCredentials reader;
    ASSERT_EQ(reader.ParseHeader(block.data()).GetCode(), 0);
    EXPECT_EQ(reader.GetCipherMode(), 2);
    reader.SetPrimaryPassword(zpString("legacy"));
    EXPECT_TRUE(reader.PrepareKeys());
    EXPECT_EQ(DataKeyOf(reader), dataKey);
}

// The pointer moves past matching bytes only: six for the good tag, with 0xAA left unread, and two
// for the bad one, where 'G' stands in place of 'F'.
TEST(zosEncryptionCredentialsTest, CheckTagStopsAtFirstMismatch)
{
    const uint8_t good[] = {'X', 'J', 'F', 'N', 1, 1, 0xAA};
    const uint8_t* p = good;
    EXPECT_TRUE(zosEncryptionCredentials::CheckTag(p));
    EXPECT_EQ(p, good + 6);
    const uint8_t bad[] = {'X', 'J', 'G', 'N', 1, 1};
    p = bad;
    EXPECT_FALSE(zosEncryptionCredentials::CheckTag(p));
    EXPECT_EQ(p, bad + 2);
}

TEST(zosEncryptionCredentialsTest, EveryWriteDrawsNewKeyAndVector)
{
    zosEncryptionCredentials writer;
    writer.SetPrimaryPassword(zpString("same"));
    Block a = NewBlock();
    Block b = NewBlock();
    ASSERT_EQ(writer.WriteHeader(a.data()).GetCode(), 0);
    // The key is copied out before the second write, which replaces it in the same object.
    const std::string firstKey = DataKeyOf(writer);
    ASSERT_EQ(writer.WriteHeader(b.data()).GetCode(), 0);
    EXPECT_NE(DataKeyOf(writer), firstKey);
    EXPECT_NE(std::memcmp(a.data() + 6, b.data() + 6, 8), 0);
    // The last field ends at 188 + 57 = 245, and 139 bytes remain up to 384. This tail must differ
    // between two writes as well.
    EXPECT_NE(std::memcmp(a.data() + 245, b.data() + 245, 139), 0);
}

TEST(zosEncryptionCredentialsTest, FailingRandomSourceIsAnError)
{
    auto previous = fvplatform::SetStrongRandomSource([](void*, size_t) { return false; });
    zosEncryptionCredentials writer;
    Block block = NewBlock();
    zpError error = writer.WriteHeader(block.data());
    // The random source is shared by the whole process, so the previous one goes back before any
    // check, and later tests draw real random bytes again.
    fvplatform::SetStrongRandomSource(previous);
    EXPECT_EQ(error.GetCode(), 3);
    // A failed write leaves the mode at 0, as in a fresh object.
    EXPECT_EQ(writer.GetCipherMode(), 0);
}

TEST(zosEncryptionCredentialsTest, SecondaryPasswordNeedsTextAndId)
{
    zosEncryptionCredentials c;
    c.SetSecondaryPassword(4, zpString("x"));
    EXPECT_EQ(c.GetSecondaryId(), 4);
    // The id 255 stands for no secondary password, so this call also drops the text "x" set just
    // before.
    c.SetSecondaryPassword(255, zpString("x"));
    EXPECT_EQ(c.GetSecondaryId(), 255);
    zpString text;
    c.GetSecondaryPassword(text);
    EXPECT_TRUE(text.IsEmpty());
    // The reverse case: an id without a text is not kept, and the id falls back to 255.
    c.SetSecondaryPassword(4, zpString(""));
    EXPECT_EQ(c.GetSecondaryId(), 255);
}

TEST(zosEncryptionCredentialsTest, GettersHandOutPrivateCopies)
{
    zosEncryptionCredentials c;
    c.SetPrimaryPassword(zpString("secret"));
    zpString copy;
    c.GetPrimaryPassword(copy);
    c.Reset(); // wipes the credentials' text; the copy is the caller's own
    EXPECT_EQ(Text(copy), "secret");
    // Reading again after the reset overwrites the caller's copy with the now empty password.
    c.GetPrimaryPassword(copy);
    EXPECT_TRUE(copy.IsEmpty());
}

} // namespace
