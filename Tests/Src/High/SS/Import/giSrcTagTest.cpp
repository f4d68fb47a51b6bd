// Source tags and their stored classes: comparison, stored layouts, damaged
// stored data, the registry, and an entity with tags and marks stored and
// loaded back.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/SS/Import/giSrcTag.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Src/High/SS/Import/GeneralImportFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using gitest::GeneralImportTest;
using gitest::IDs;
using gitest::Sources;
using gitest::Tag;
using gitest::Text;
using gitest::TextOf;

Bytes BytesOf(zosOMStream& out)
{
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    return Bytes(buffer->GetData(), buffer->GetData() + buffer->GetLength());
}

Bytes Stored(zccPersistentBase& object)
{
    zpError err(0);
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    EXPECT_EQ(object.Store(out).GetCode(), 0);
    return BytesOf(out);
}

zpError Loaded(zccPersistentBase& object, Bytes bytes)
{
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    uint16_t keep = 0;
    return object.Load(in, keep);
}

// Two bytes, most significant first.
void Word(Bytes& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

TEST(SourceTag, EqualityNeedsTheSameLengthAndBytes)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    for (const Case& c : {Case{"", "", true}, Case{"abc", "abc", true}, Case{"abc", "abd", false},
                          Case{"ab", "abc", false}, Case{"", "a", false}}) {
        std::unique_ptr<zgiSourceTag> a(Tag(c.a));
        std::unique_ptr<zgiSourceTag> b(Tag(c.b));
        EXPECT_EQ(a->IsEqual(*b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(b->IsEqual(*a), c.equal) << c.b << " / " << c.a;
    }
    zgiSourceTag empty;
    std::unique_ptr<zgiSourceTag> none(Tag(""));
    EXPECT_TRUE(empty.IsEqual(*none));
}

TEST(SourceTag, CloneAndStandAloneFormRoundTrip)
{
    std::unique_ptr<zgiSourceTag> tag(Tag("payroll"));
    zpError err(0);
    std::unique_ptr<zgiSourceTag> copy(tag->Clone(err));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsEqual(*tag));
    EXPECT_NE(copy->GetData(), tag->GetData());

    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    tag->Store(err, out);
    Bytes bytes = BytesOf(out);
    ASSERT_EQ(bytes.size(), 2u + 7u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 7);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zosStreamByteSwapper reader(err, in, false);
    zgiSourceTag loaded;
    loaded.Load(err, reader);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_TRUE(loaded.IsEqual(*tag));
}

TEST(SourceTag, LengthBeyondTheDataKeepsTheOldContent)
{
    Bytes bytes;
    Word(bytes, 60000);
    bytes.push_back('x');
    zpError err(0);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zosStreamByteSwapper reader(err, in, false);
    std::unique_ptr<zgiSourceTag> tag(Tag("old"));
    tag->Load(err, reader);
    EXPECT_EQ(err.GetCode(), kgiErrEndOfData);
    EXPECT_EQ(TextOf(tag.get()), "old");
}

TEST(SourceTagClasses, ContextTagWithoutSourceStoresLengthZero)
{
    zgiFormSourceTag tag;
    tag.SetTagNumber(5);
    EXPECT_EQ(Stored(tag), (Bytes{0, 0, 0, 5}));
    zgiFormSourceTag loaded;
    ASSERT_EQ(Loaded(loaded, {0, 0, 0, 5}).GetCode(), 0);
    EXPECT_EQ(loaded.GetSourceTag(), nullptr);
    EXPECT_EQ(loaded.GetTagNumber(), 5);
}

TEST(SourceTagClasses, RecordTagStoresItsSourceAndNumber)
{
    zpError err(0);
    std::unique_ptr<zgiSourceTag> source(Tag("bank"));
    zgiRecordSourceTag tag;
    tag.SetSourceTag(err, source.get());
    tag.SetTagNumber(3);
    const Bytes bytes = Stored(tag);
    EXPECT_EQ(bytes, (Bytes{0, 4, 'b', 'a', 'n', 'k', 0, 3}));
    zgiRecordSourceTag loaded;
    ASSERT_EQ(Loaded(loaded, bytes).GetCode(), 0);
    EXPECT_EQ(TextOf(loaded.GetSourceTag()), "bank");
    EXPECT_EQ(loaded.GetTagNumber(), 3);
}

TEST(SourceTagClasses, ArrayedFieldsTagStoresEightByteIds)
{
    zpError err(0);
    std::unique_ptr<zgiSourceTag> source(Tag("b"));
    std::unique_ptr<zgiFieldIDList> ids(IDs({"wages", "TAXWITHH"}));
    zgiArrayedFieldsSourceTag tag(err, source.get(), 2, ids.get(), 7, nullptr);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    Bytes expected{0, 1, 'b', 0, 2, 0, 2};
    for (const char* id : {"WAGES   ", "TAXWITHH"})
        expected.insert(expected.end(), id, id + 8);
    Word(expected, 7);
    EXPECT_EQ(Stored(tag), expected);

    // Ids written short and in lower case come back padded and upper case.
    Bytes shortIds{0, 0, 0, 1, 0, 1, 'a', 'b', 0, 0, 0, 0, 0, 0, 0, 4};
    zgiArrayedFieldsSourceTag loaded;
    ASSERT_EQ(Loaded(loaded, shortIds).GetCode(), 0);
    ASSERT_NE(loaded.GetFieldIDs(), nullptr);
    ASSERT_EQ(loaded.GetFieldIDs()->GetCount(), 1);
    EXPECT_EQ(std::string(loaded.GetFieldIDs()->GetAt(0)->GetChars(), 8), "AB      ");
    EXPECT_EQ(loaded.GetIndex(), 4);
}

TEST(SourceTagClasses, IdsCutShortReplaceTheOldListWithThoseRead)
{
    zpError err(0);
    std::unique_ptr<zgiFieldIDList> ids(IDs({"OLD1", "OLD2", "OLD3"}));
    zgiArrayedFieldsSourceTag loaded(err, nullptr, 1, ids.get(), 2, nullptr);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    // Two ids announced, one and a half stored.
    Bytes cut{0, 0, 0, 1, 0, 2};
    for (const char* id : {"NEW1    ", "NEW"})
        cut.insert(cut.end(), id, id + std::strlen(id));
    EXPECT_NE(Loaded(loaded, cut).GetCode(), 0);
    ASSERT_NE(loaded.GetFieldIDs(), nullptr);
    ASSERT_EQ(loaded.GetFieldIDs()->GetCount(), 1);
    EXPECT_EQ(std::string(loaded.GetFieldIDs()->GetAt(0)->GetChars(), 8), "NEW1    ");
    EXPECT_EQ(loaded.GetIndex(), 2) << "the index is read only after every id";
}

TEST(SourceTagClasses, EmptyIdListStoresCountZeroAndLoadsAsNone)
{
    zgiArrayedFieldsSourceTag tag;
    EXPECT_EQ(Stored(tag), (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
    zgiArrayedFieldsSourceTag loaded;
    ASSERT_EQ(Loaded(loaded, {0, 0, 0, 1, 0, 0, 0, 3}).GetCode(), 0);
    EXPECT_EQ(loaded.GetFieldIDs(), nullptr);
    EXPECT_EQ(loaded.GetIndex(), 3);
}

TEST(SourceTagClasses, TagRefStoresThreeWordsAndAnswersTheImportStatus)
{
    zpError err(0);
    zgiTagRef ref(err, zgiTagRef::kKindRecordTag, 1, 9, nullptr, 0, 0);
    EXPECT_EQ(Stored(ref), (Bytes{0, 2, 0, 1, 0, 9}));
    zgiTagRef loaded;
    ASSERT_EQ(Loaded(loaded, {0, 3, 0, 2, 1, 0}).GetCode(), 0);
    EXPECT_EQ(loaded.GetKind(), 3);
    EXPECT_EQ(loaded.GetLevels(), 2);
    EXPECT_EQ(loaded.GetTagNumber(), 256);
    EXPECT_TRUE(loaded.TestFlagByte(64));
    EXPECT_TRUE(loaded.TestFlagByte(64 | 1));
    EXPECT_FALSE(loaded.TestFlagByte(1 | 2 | 128));
}

// Every prefix of a stored object fails to load, inside the bytes it was given.
TEST(SourceTagClasses, EveryPrefixOfAStoredTagFails)
{
    zpError err(0);
    std::unique_ptr<zgiSourceTag> source(Tag("source"));
    std::unique_ptr<zgiFieldIDList> ids(IDs({"X", "Y"}));
    zgiRecordSourceTag record(err, source.get(), 4, nullptr, 1, 2);
    zgiArrayedFieldsSourceTag arrayed(err, source.get(), 1, ids.get(), 1, nullptr);
    zgiTagRef ref(err, 1, 0, 1, nullptr, 0, 0);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    struct Case {
        const char* name;
        zccPersistentBase* stored;
        std::unique_ptr<zccPersistentBase> (*make)();
    };
    const Case cases[] = {
        {"record", &record, [] { return std::unique_ptr<zccPersistentBase>(new zgiRecordSourceTag); }},
        {"arrayed", &arrayed, [] { return std::unique_ptr<zccPersistentBase>(new zgiArrayedFieldsSourceTag); }},
        {"reference", &ref, [] { return std::unique_ptr<zccPersistentBase>(new zgiTagRef); }},
    };
    for (const Case& c : cases) {
        const Bytes whole = Stored(*c.stored);
        ASSERT_EQ(Loaded(*c.make(), whole).GetCode(), 0) << c.name;
        for (size_t n = 0; n < whole.size(); ++n) {
            Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
            auto object = c.make();
            EXPECT_NE(Loaded(*object, prefix).GetCode(), 0) << c.name << " cut at " << n;
        }
    }
}

TEST(SourceTagClasses, RegisteredWithTheirLevels)
{
    zccRegisterPersistentClasses();
    struct Case {
        uint16_t id;
        const char* name;
        uint32_t level;
    };
    for (const Case& c : {Case{1706, "zgiFormSourceTag", zccPersistentClassRecord::kForm},
                          Case{1707, "zgiRecordSourceTag", zccPersistentClassRecord::kRecord},
                          Case{1708, "zgiArrayedFieldsSourceTag", zccPersistentClassRecord::kForm},
                          Case{1709, "zgiTagRef", zccPersistentClassRecord::kField}}) {
        const zccPersistentClassRecord* record = FindClassRecordByID(c.id);
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->GetName(), c.name);
        EXPECT_EQ(record->level, c.level);
        zpError err(0);
        std::unique_ptr<zccPersistentBase> made(
            CreatePersistentObject(err, c.name, nullptr, nullptr, nullptr, 0, 0, 0, 0));
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(made->GetClassID(), c.id);
        EXPECT_EQ(made->GetClassRecord(), record);
    }
}

class SourceTagStoreTest : public GeneralImportTest {
protected:
    void SetUp() override
    {
        GeneralImportTest::SetUp();
        mFactory = zccEntity::SetFormSetFactory(&zccValueFormSet::CreateForReading);
    }
    void TearDown() override
    {
        zccEntity::SetFormSetFactory(mFactory);
        GeneralImportTest::TearDown();
    }
    // "FORM.FIELD[row]=source" for every marked value of every form, in form order.
    static std::string Marks(zccEntity& entity)
    {
        std::string out;
        zgiSourceTagManager manager;
        for (uint16_t s = 0; s < entity.GetFormSetCount(); ++s) {
            zccFormSetBase* set = entity.GetFormSetAt(s);
            for (uint16_t f = 0; f < set->GetFormCount(); ++f)
                Walk(manager, dynamic_cast<zccForm*>(set->GetFormAt(f)), out);
        }
        return out;
    }
    static void Walk(zgiSourceTagManager& manager, zccForm* form, std::string& out)
    {
        if (form == nullptr)
            return;
        zpMoveableArrayList& refs = form->GetFieldAttachmentList();
        for (uint16_t i = 0; i < refs.GetCount(); ++i) {
            auto* ref = dynamic_cast<zgiTagRef*>(refs.GetAt(i));
            if (ref == nullptr)
                continue;
            zpError err(0);
            char id[9];
            form->GetFormID().GetText(id);
            out += std::string(id) + "." + std::to_string(ref->GetFieldNumber()) + "[" +
                   std::to_string(ref->GetFieldIndex()) + "]=" + TextOf(manager.ResolveTagRef(err, *ref)) + " ";
        }
        // Itemizations are children of their forms, not of the form set.
        for (uint16_t i = 0; i < form->GetChildCount(); ++i)
            Walk(manager, dynamic_cast<zccForm*>(form->GetChildAt(i)), out);
    }

    zccEntity::FormSetFactory mFactory = nullptr;
};

TEST_F(SourceTagStoreTest, TagsAndMarksComeBackFromTheEntityStore)
{
    zpError err(0);
    zccValueForm* plain = Top("PLAIN");
    zccValueForm* table = Top("TBLF");
    zccValueForm* items = Top("ITEMF");
    zccValueForm* arrays = Top("ARR");
    auto onPlain = FormImport(plain, "plain source");
    onPlain->ImportValue(err, Words("a"), nullptr, zctFormID("A"), 0);
    auto onItems = FormImport(items, "item source");
    onItems->ImportItemizedAmount(err, Money(12), Words("line"), nullptr, zctFormID("MONEY"), 0, false);
    zgiGeneralImport onRow(mSet.get());
    onRow.SetRecordContext(err, Address(table), new zctFormID("ROWS"), 3);
    onRow.SetSourceTag(Tag("row source"));
    onRow.ImportValue(err, Money(7), nullptr, zctFormID("AMT"), 3);
    zgiGeneralImport onArrays(mSet.get());
    onArrays.SetArrayedFieldsContext(err, Address(arrays), IDs({"X", "Y"}), 2);
    onArrays.SetSourceTag(Tag("array source"));
    onArrays.ImportValue(err, Money(8), nullptr, zctFormID("Y"), 2);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    const std::string expected = Marks(*mEntity);
    for (const char* source : {"plain source", "item source", "row source", "array source"})
        ASSERT_NE(expected.find(source), std::string::npos) << expected;

    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    mEntity->Store(err, out, nullptr, 1, 0, nullptr, nullptr, 0);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    Bytes bytes = BytesOf(out);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zccEntity loaded(err, mEntities.get(), nullptr);
    loaded.AttachStream(err, &in);
    loaded.LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
    loaded.LoadPersistentObjects(err, nullptr);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(Marks(loaded), expected);
    fvtest::DeleteFormSets(&loaded);
}

}  // namespace
