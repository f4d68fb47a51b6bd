// UUID objects: canonical texts, stored form, replacement of a bad text, the
// entity's own carrier and the record-UUID predicates.
#include "Src/High/CC/CoreCopy/ccPUUID.h"

#include <memory>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Tests/Src/High/CC/CoreCopy/ccPersisFixture.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"

namespace {

// Builds the stored form of a text: one length byte, then the characters without a terminator.
// "abc" gives 3, 'a', 'b', 'c', and an empty text gives the single byte 0. One byte limits the
// length to 255.
Bytes Stored(const std::string& text)
{
    Bytes bytes(text.size() + 1);
    bytes[0] = static_cast<uint8_t>(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        bytes[i + 1] = static_cast<uint8_t>(text[i]);
    return bytes;
}

TEST(UUIDTextTest, NormalisingTexts)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Capitals, braces and missing dashes are three spellings of one UUID, and all must give the
    // same lower-case text with dashes.
    const Case cases[] = {
        {"0E4A5C6B-1D2F-4A3B-9C8D-7E6F5A4B3C2D", "0e4a5c6b-1d2f-4a3b-9c8d-7e6f5a4b3c2d"},
        {"{0e4a5c6b-1d2f-4a3b-9c8d-7e6f5a4b3c2d}", "0e4a5c6b-1d2f-4a3b-9c8d-7e6f5a4b3c2d"},
        {"0e4a5c6b1d2f4a3b9c8d7e6f5a4b3c2d", "0e4a5c6b-1d2f-4a3b-9c8d-7e6f5a4b3c2d"},
    };
    for (const Case& c : cases) {
        zpError err(0);
        EXPECT_EQ(NormalizeUUIDText(err, c.in), c.out);
        EXPECT_TRUE(err.IsOK());
    }
    zpError err(0);
    // An empty text is a request for a new UUID, not an error.
    const std::string fresh = NormalizeUUIDText(err, "");
    EXPECT_EQ(fresh.size(), 36u);
    // Index 14 is the first character of the third group (8 digits, a dash, 4 digits, a dash),
    // where the version digit stands.
    EXPECT_EQ(fresh[14], '4');
    EXPECT_EQ(NormalizeUUIDText(err, "not a uuid"), "");
    // This error is left set on purpose: the next call needs it to show that the text "keep", no
    // UUID at all, comes back unchanged.
    EXPECT_EQ(err.GetCode(), 606);
    // An error already set passes the text through.
    EXPECT_EQ(NormalizeUUIDText(err, "keep"), "keep");
    EXPECT_NE(MakeRandomUUIDText(), MakeRandomUUIDText());
    // Fresh texts are in the parser's own form, version 4 and the standard variant.
    for (int i = 0; i < 64; ++i) {
        const std::string text = MakeRandomUUIDText();
        std::string parsed;
        std::string message;
        // The parser serves as the yardstick: a fresh text must parse, and parsing must not alter
        // it.
        ASSERT_TRUE(zccEntity::NormaliseUUIDText(text, parsed, message)) << text;
        EXPECT_EQ(parsed, text);
        EXPECT_EQ(text[14], '4') << text;
        // Index 19 opens the fourth group. The standard variant fixes its two top bits to 10,
        // which leaves the digits 8, 9, a and b.
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
    }
}

// A text already in the parser's own form is taken as it is; every text gives
// what the parse gives, or fails where the parse fails.
TEST(UUIDTextTest, CanonicalTextsNeedNoParse)
{
    // The first three are canonical and the rest are each one step away from it. A shortcut that
    // checked only the length or only the dashes would let some of them through wrongly.
    const char* texts[] = {
        "0e4a5c6b-1d2f-4a3b-9c8d-7e6f5a4b3c2d",
        "00000000-0000-0000-0000-000000000000",
        "ffffffff-ffff-ffff-ffff-ffffffffffff",
        "0e4a5c6b-1d2f-4a3b-9c8d-7e6f5a4b3c2D",   // one capital
        "0e4a5c6b-1d2f-4a3b-9c8d-7e6f5a4b3c2g",   // not a digit
        "0e4a5c6b-1d2f-4a3b-9c8d-7e6f5a4b3c2",    // one short
        "0e4a5c6b-1d2f-4a3b-9c8d-7e6f5a4b3c2d0",  // one long
        "0e4a5c6b1-d2f-4a3b-9c8d-7e6f5a4b3c2d",   // a dash moved
        "0e4a5c6b-1d2f-4a3b-9c8d-7e6f5a4b-c2d",   // a dash for a digit
        "0e4a5c6b-1d2f+4a3b-9c8d-7e6f5a4b3c2d",   // another separator
    };
    for (const char* text : texts) {
        std::string parsed;
        std::string message;
        // No outcome is written in the table. Whatever the full parse does with a text is what
        // NormalizeUUIDText must do, including an empty result where the parse fails.
        const bool parses = zccEntity::NormaliseUUIDText(text, parsed, message);
        zpError err(0);
        const std::string normal = NormalizeUUIDText(err, text);
        EXPECT_EQ(err.IsOK(), parses) << text;
        EXPECT_EQ(normal, parses ? parsed : std::string()) << text;
    }
}

TEST(UUIDObjectTest, StoreAndLoadBack)
{
    zccPersistentFormUUID object;
    object.SetText("0e4a5c6b-1d2f-4a3b-9c8d-7e6f5a4b3c2d");
    zpError err(0);
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    ASSERT_TRUE(object.Store(out).IsOK());
    const Bytes bytes = BytesOf(out);
    // The stored form is 37 bytes: the length 36 and the text.
    EXPECT_EQ(bytes, Stored("0e4a5c6b-1d2f-4a3b-9c8d-7e6f5a4b3c2d"));
    InStream in(bytes);
    zccPersistentFormUUID back;
    // Starting from 0 shows that Load itself sets the flag to 1.
    uint16_t keep = 0;
    EXPECT_TRUE(back.Load(in.stream, keep).IsOK());
    EXPECT_EQ(keep, 1);
    EXPECT_EQ(back.GetText(), object.GetText());
}

TEST(UUIDObjectTest, LoadingAnEmptyOrBadText)
{
    {
        // A stored length of 0 is accepted and the object gets a fresh text of 36 characters, so
        // it does not end up without a UUID.
        InStream in(Stored(""));
        zccPersistentEntityUUID object;
        uint16_t keep = 0;
        EXPECT_TRUE(object.Load(in.stream, keep).IsOK());
        EXPECT_EQ(keep, 1);
        EXPECT_EQ(object.GetText().size(), 36u);
    }
    {
        InStream in(Stored("garbage"));
        zccPersistentEntityUUID object;
        // The flag starts at 1 here, so reading 0 afterwards shows that the failed load cleared
        // it.
        uint16_t keep = 1;
        EXPECT_EQ(object.Load(in.stream, keep).GetCode(), 606);
        EXPECT_EQ(keep, 0);
    }
    {
        // The length byte promises 36 characters but only two follow. The test asks for some
        // error, without fixing the code.
        InStream in(Bytes{36, 'a', 'b'});
        zccPersistentEntityUUID object;
        uint16_t keep = 1;
        EXPECT_TRUE(object.Load(in.stream, keep).IsError());
        EXPECT_EQ(keep, 0);
    }
}

// A form's object holds the fresh text it was made with when its stored one is
// read: the stored text replaces it, canonical as it is or parsed, and a text
// that fails leaves the held one.
TEST(UUIDObjectTest, LoadingOverAHeldText)
{
    const std::string held = "11111111-2222-4333-8444-555555555555";
    struct Case {
        const char* name;
        Bytes stored;
        bool ok;
        // An empty value cannot name the expected text, because a fresh one is random. The loop
        // then checks only the length and that the held text is gone.
        std::string text;  // empty: any fresh text
    };
    const Case cases[] = {
        {"canonical", Stored("0e4a5c6b-1d2f-4a3b-9c8d-7e6f5a4b3c2d"), true, "0e4a5c6b-1d2f-4a3b-9c8d-7e6f5a4b3c2d"},
        {"capitals", Stored("0E4A5C6B-1D2F-4A3B-9C8D-7E6F5A4B3C2D"), true, "0e4a5c6b-1d2f-4a3b-9c8d-7e6f5a4b3c2d"},
        {"braces", Stored("{0e4a5c6b-1d2f-4a3b-9c8d-7e6f5a4b3c2d}"), true, "0e4a5c6b-1d2f-4a3b-9c8d-7e6f5a4b3c2d"},
        {"empty", Stored(""), true, ""},
        {"garbage", Stored("garbage"), false, held},
        {"cut short", Bytes{36, 'a', 'b'}, false, held},
    };
    for (const Case& c : cases) {
        zccPersistentFormUUID object;
        object.SetText(held);
        InStream in(c.stored);
        // 7 is neither of the two results, so both a success (1) and a failure (0) show that Load
        // wrote the flag.
        uint16_t keep = 7;
        EXPECT_EQ(object.Load(in.stream, keep).IsOK(), c.ok) << c.name;
        EXPECT_EQ(keep, c.ok ? 1 : 0) << c.name;
        if (c.text.empty()) {
            EXPECT_EQ(object.GetText().size(), 36u) << c.name;
            EXPECT_NE(object.GetText(), held) << c.name;
        } else {
            EXPECT_EQ(object.GetText(), c.text) << c.name;
        }
    }
}

TEST(UUIDObjectTest, AlternateFormsAreRefused)
{
    zpError err(0);
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    zccPersistentFormSetUUID object;
    // The alternate form is refused with 181 in both directions, by the UUID objects and, for
    // storing, by the entity's carrier.
    EXPECT_EQ(object.StoreAlt(out).GetCode(), 181);
    EXPECT_EQ(object.LoadAlt(out).GetCode(), 181);
    zccPersisUUID carrier;
    EXPECT_EQ(carrier.StoreAlt(out).GetCode(), 181);
    EXPECT_FALSE(object.QueryFlag11());
    EXPECT_FALSE(carrier.QueryFlag11());
}

TEST(UUIDObjectTest, TheEntityCarrierStoresTheEntitysText)
{
    // The hooks come first, so they are installed before the entity and its objects are made and
    // are removed after these are gone.
    PersistHooks hooks;
    zpError err(0);
    zccEntityList list(err, nullptr, nullptr);
    const std::string text = "0e4a5c6b-1d2f-4a3b-9c8d-7e6f5a4b3c2d";
    std::unique_ptr<zccEntity> entity(new zccEntity(err, &list, &text));
    // 326 is the class ID of zccPersisUUID. The test attaches no carrier, so the one found is made
    // by the entity itself.
    auto* carrier = static_cast<zccPersisUUID*>(entity->FindPersistentObject(326));
    ASSERT_NE(carrier, nullptr);
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    ASSERT_TRUE(carrier->Store(out).IsOK());
    // The carrier was given no text here; the bytes it writes are those of the UUID the entity was
    // constructed with.
    EXPECT_EQ(BytesOf(out), Stored(text));
    // The stored UUID wins.
    InStream in(Stored("11111111-2222-4333-8444-555555555555"));
    uint16_t keep = 0;
    EXPECT_TRUE(carrier->Load(in.stream, keep).IsOK());
    EXPECT_EQ(keep, 1);
    EXPECT_EQ(entity->GetUUIDText(), "11111111-2222-4333-8444-555555555555");
    InStream bad(Stored("nonsense"));
    EXPECT_EQ(carrier->Load(bad.stream, keep).GetCode(), 606);
    EXPECT_EQ(keep, 0);
    // Unlike a form's UUID object, which keeps its held text after a failed load, the entity is
    // left with an empty text.
    EXPECT_EQ(entity->GetUUIDText(), "");
}

TEST(UUIDObjectTest, RecordUUIDsAndTheirPredicates)
{
    PersistHooks hooks;
    zpError err(0);
    zccEntityList list(err, nullptr, nullptr);
    std::unique_ptr<zccEntity> entity(new zccEntity(err, &list, nullptr));
    auto* formSet = new ListFormSet(err, entity.get(), "FS1");
    auto* form = new ListForm(formSet);
    // The form gets its number from the set before it is added to it.
    form->SetFormNumber(formSet->NewFormNumber());
    formSet->AddForm(err, form);
    auto* record = new zccPersistentRecordUUID(err, form, 2, 5);
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(record->GetText().size(), 36u);
    // The key stands for table 2, row 5 and class 330, the record UUID. The search runs in
    // lists[1], where record attachments are kept.
    zccPersistentBase::RecordMatcher key(2, 5, 330);
    EXPECT_EQ(form->lists[1].Find(static_cast<const zpBase*>(&key)), record);
    EXPECT_TRUE(MatchesUUID(record, record->GetText()));
    EXPECT_TRUE(MatchesUUIDAndTable(record, {record->GetText(), 2}));
    EXPECT_FALSE(MatchesUUIDAndTable(record, {record->GetText(), 3}));
    zccPersistentFormUUID other;
    other.SetText(record->GetText());
    // The text is the same, but this object is a form UUID. The predicate must check the class as
    // well as the text, or a form could pass for a record.
    EXPECT_FALSE(MatchesUUID(&other, record->GetText()));
    zccPersistentBase* given = zccPersistentRecordUUID::CreateWithText(err, form, 3, 1, "abc");
    ASSERT_NE(given, nullptr);
    // CreateWithText takes the text as it is: "abc" is no UUID and is neither refused nor
    // replaced.
    EXPECT_EQ(static_cast<zccPersistentRecordUUID*>(given)->GetText(), "abc");
    EXPECT_EQ(form->lists[1].GetCount(), 2);
}

} // namespace
