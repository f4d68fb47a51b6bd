// Metadata paths, LAST attributes, the entity's metadata store, its stored record and its load-time fixup.
#include "Src/High/QKN/MetaData/qknMetaDataStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/QKN/Mapping/qknMappingMgr.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/High/QKN/MetaData/qknAttributes.h"
#include "Src/High/SS/XMLConv/zssUtil.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osMovBuf.h"
#include "Src/QKN/MetaData/src/MetaData.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/FE/FormEng/feEngineFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string>;
using qkn::MetaDataKeyValuePersistentObject;
using qkn::data::InstanceValue;

// Ends in a slash so that a test can append the leaf it needs. The step after QKNMetaData is the
// field and the next one the handler id, so these entries belong to the data path
// /Return/ReturnData/IRS1040/WagesAmt.
const std::string kWages = "/Return/ReturnData/IRS1040/QKNMetaData/WagesAmt/LastValue/";

InstanceValue Value(const std::string& path, const std::string& text)
{
    InstanceValue v(path);
    v.SetValue(text);
    return v;
}

// Flattens each value to path=value, so one comparison checks the number, the order, the paths and
// the texts together.
Texts Paths(const std::vector<InstanceValue>& values)
{
    Texts out;
    for (const auto& v : values)
        out.push_back(v.GetXPath() + "=" + v.GetValue());
    return out;
}

// ------------------------------------------------------------------ paths

TEST(MetaDataPaths, PredicatesConversionsAndKeys)
{
    // The test is on how the text begins, not on whole steps: /ErrorList passes as well, while an
    // Error step further down does not.
    EXPECT_TRUE(qkn::IsErrorPath("/Error"));
    EXPECT_TRUE(qkn::IsErrorPath("/ErrorList"));
    EXPECT_FALSE(qkn::IsErrorPath("/Return/Error"));
    EXPECT_TRUE(qkn::IsLastValuePath(kWages + "Value"));
    // Both steps are present here but in the wrong order: LastValue has to come after QKNMetaData.
    EXPECT_FALSE(qkn::IsLastValuePath("/LastValue/A/QKNMetaData/B"));
    EXPECT_TRUE(qkn::IsSingleStepPath("Line1"));
    EXPECT_TRUE(qkn::IsSingleStepPath("/Line1"));
    EXPECT_FALSE(qkn::IsSingleStepPath("/A/Line1"));
    // Two steps disappear, the MefInputValue marker and the closing Value, and Line1 between them
    // stays.
    EXPECT_EQ(qkn::ToDataXPath("/Return/ReturnData/IRS1040/MefInputValue/Line1/Value"), "/Return/ReturnData/IRS1040/Line1");
    // The marker is taken out and everything behind the field is cut, here LastValue/Value.
    EXPECT_EQ(qkn::ToDataXPath(kWages + "Value"), "/Return/ReturnData/IRS1040/WagesAmt");
    // A path without a marker comes back unchanged, so converting a data path again does no harm.
    EXPECT_EQ(qkn::ToDataXPath("/Return/ReturnData/IRS1040/Line1"), "/Return/ReturnData/IRS1040/Line1");
    // The leaf is the last step: it is not copied.
    EXPECT_EQ(qkn::MetaDataPathToDataPath("QKNMetaData", "/Return/ReturnData/IRS1040/QKNMetaData/Line1"),
              "/Return/ReturnData/IRS1040");
    EXPECT_EQ(qkn::FormatKeyValuePairs({{"a", "1"}, {"b", "2"}}), "a=1; b=2");
    // A pair whose key and value are both empty gives no text, not even the equals sign, but it
    // still takes its place in front of the separator.
    EXPECT_EQ(qkn::FormatKeyValuePairs({{"", ""}, {"b", "2"}}), "; b=2");
    EXPECT_EQ(qkn::GetMetaDataKeys("ImportData"), (Texts{"ImportData", "ImportSource", "IsPureTransferred"}));
    // KeyValue leads the answer although ValueSource was named first, so the position of a key
    // does not tell which handler it came from.
    EXPECT_EQ(qkn::GetMetaDataKeysForHandlers({"ValueSource", "KeyValue"}), (Texts{"KeyValue", "Attributes"}));
    // A plain try block instead of EXPECT_THROW, because the message and the source file are
    // checked too. FAIL leaves the test at once when nothing is thrown.
    try {
        (void)qkn::GetMetaDataKeys("PIIMaskType");
        FAIL() << "no exception";
    } catch (const qkn::QknException& e) {
        EXPECT_STREQ(e.what(), "Unable to find the MetaDataHandlerID PIIMaskType");
        EXPECT_EQ(e.GetSourceFile(), "Src/QKN/MetaData/src/MetaData");
    }
    // The handler may be followed by further steps. The second argument can name the field, as
    // here, or the marker step, as in the next check, where the field A still stands between the
    // two.
    EXPECT_TRUE(qkn::IsHandlerPath("/R/QKNMetaData/A/ValueSource/Attributes/Computed", "A", "ValueSource"));
    EXPECT_TRUE(qkn::IsHandlerPath("/R/QKNMetaData/A/KeyValue", "QKNMetaData", "KeyValue"));
    EXPECT_FALSE(qkn::IsHandlerPath("/R/QKNMetaData/A", "QKNMetaData", "KeyValue"));
}

TEST(MetaDataAttributes, ValueSourceFlagsFromTheAttributeWords)
{
    struct Case {
        uint16_t word;
        uint8_t byte;
        uint32_t flags;
        bool present;
    };
    // The bits are judged in combination, not translated one by one: word 0x0001 alone gives no
    // flag, but 0x0003 gives flag 1. The byte can add flags without the word, as 0x0000 with 0x90
    // gives 18.
    const Case cases[] = {{0x0003, 0, 1, true},    {0x0002, 0x80, 2, false},  {0x0001, 0, 0, false},
                          {0x1049, 0, 76, true},   {0x0025, 0x10, 176, true}, {0x0000, 0x90, 18, true}};
    for (const Case& c : cases) {
        const qkn::data::ValueAttributes got = qkn::ToValueSourceFlags(c.word, c.byte);
        EXPECT_EQ(got.GetBits(), c.flags) << c.word << "/" << int(c.byte);
        // IsSet follows the resulting flags, so an input that yields 0, such as word 0x0001 with
        // byte 0, counts as not set even though a bit was given.
        EXPECT_EQ(got.IsSet(), c.flags != 0) << c.word << "/" << int(c.byte);
    }
}

TEST(MetaDataAttributes, TheLastAttributesText)
{
    // Both start at 7, a value none of the texts contain, so that an output left untouched can be
    // told from one that was written.
    uint16_t word = 7;
    uint8_t byte = 7;
    qkn::LastAttributesToVkrBits(Value("/P", "2,128"), word, byte);
    EXPECT_EQ(word, 2);
    EXPECT_EQ(byte, 128);
    // An empty text is accepted and leaves the outputs alone: the word keeps the 2 of the call
    // before.
    qkn::LastAttributesToVkrBits(Value("/P", ""), word, byte);
    EXPECT_EQ(word, 2);
    try {
        // A single number without the comma is a format error with an exception type of its own,
        // whose message quotes the path and the text.
        qkn::LastAttributesToVkrBits(Value("/P", "2"), word, byte);
        FAIL() << "no exception";
    } catch (const qkn::LastAttributesToVkrBitsTranslationException& e) {
        EXPECT_STREQ(e.what(), "Invalid format of value for /P=2. Expected format is "
                               "\"FormValueAttribute_t,ValueAttribute_t\" .\n");
        EXPECT_EQ(e.GetSourceFile(), "Src/High/QKN/MetaData/QKNAttributes");
    }
    try {
        // The shape is right but the second part is no number. This arrives as a
        // MetaDataException, and only the beginning of its message is compared.
        qkn::LastAttributesToVkrBits(Value("/P", "2,x"), word, byte);
        FAIL() << "no exception";
    } catch (const qkn::MetaDataException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Error converting to QKN bits from /P (2,x).", 0), 0u) << e.what();
    }
    EXPECT_EQ(qkn::FormatLastAttributes(2, 0), "2,0");
    // The largest values of both types. The byte has to be printed as a number, not as a
    // character.
    EXPECT_EQ(qkn::FormatLastAttributes(65535, 255), "65535,255");
}

TEST(MetaDataAttributes, ValueAttributePaths)
{
    using qkn::ValueAttributePath;
    const qkn::data::Instance computed("/Return/ReturnData/IRS1040/QKNMetaData/WagesAmt/ValueSource/Attributes/Computed");
    EXPECT_TRUE(ValueAttributePath::IsAttributePath(computed));
    EXPECT_EQ(ValueAttributePath::GetOwnerXPath(computed), "/Return/ReturnData/IRS1040/WagesAmt");
    EXPECT_EQ(ValueAttributePath::GetAttributeName(computed), "Computed");
    // Steps between the field and Attributes are skipped: X and Y appear neither in the owner nor
    // in the name.
    const qkn::data::Instance skipped("/R/QKNMetaData/Leaf/X/Y/Attributes/Name");
    EXPECT_EQ(ValueAttributePath::GetOwnerXPath(skipped), "/R/Leaf");
    EXPECT_EQ(ValueAttributePath::GetAttributeName(skipped), "Name");
    // A path ending right after the slash of Attributes still counts as an attribute path, with an
    // empty name. Callers therefore cannot use an empty name as the sign of a path of another
    // kind.
    const qkn::data::Instance empty("/R/QKNMetaData/Leaf/Attributes/");
    EXPECT_TRUE(ValueAttributePath::IsAttributePath(empty));
    EXPECT_EQ(ValueAttributePath::GetAttributeName(empty), "");
    // The first two lack the Attributes step and the third lacks the marker. Asking for the owner
    // of such a path gives an empty text and does not throw.
    for (const char* no : {"/R/QKNMetaData/Leaf", "/R/QKNMetaData/Leaf/Value", "/R/Leaf/Attributes/A"}) {
        EXPECT_FALSE(ValueAttributePath::IsAttributePath(qkn::data::Instance(no))) << no;
        EXPECT_EQ(ValueAttributePath::GetOwnerXPath(qkn::data::Instance(no)), "") << no;
    }
}

// ------------------------------------------------------------------ store

class MetaDataStore : public ::testing::Test {
protected:
    // The id has to name the handler that the path contains. It defaults to LastValue, so tests
    // with KeyValue or IsRelevant entries pass it explicitly.
    void Put(const std::string& path, const std::string& text, const std::string& id = "LastValue")
    {
        EXPECT_TRUE(store.SetValue(Value(path, text), "QKNMetaData", id)) << path;
    }
    Texts Get(const std::string& path, const std::string& id = "LastValue")
    {
        // Fresh options for each call matter: options remember which values they have already
        // delivered, and reusing them would hide those values from the next look-up.
        qkn::data::MetaDataRequestOptions options;
        return Paths(store.GetValues(path, "QKNMetaData", id, options));
    }
    Texts NodePaths()
    {
        Texts out;
        for (const auto& i : store.GetPaths())
            out.push_back(i.GetXPath());
        return out;
    }
    MetaDataKeyValuePersistentObject store;
};

TEST_F(MetaDataStore, LookUpsInheritGatherAndRememberWhatTheyReturned)
{
    // With the marker in front of the last step, the first entry belongs to IRS1040 itself. The
    // second belongs to its child WagesAmt.
    Put("/Return/ReturnData/QKNMetaData/IRS1040/KeyValue", "parent", "KeyValue");
    Put("/Return/ReturnData/IRS1040/QKNMetaData/WagesAmt/KeyValue", "child", "KeyValue");
    // Nothing at the path itself: the ancestors' values come.
    EXPECT_EQ(Get("/Return/ReturnData/IRS1040/Other", "KeyValue"),
              (Texts{"/Return/ReturnData/QKNMetaData/IRS1040/KeyValue=parent"}));
    // An ancestor gathers its descendants.
    EXPECT_EQ(Get("/Return/ReturnData", "KeyValue"), (Texts{"/Return/ReturnData/QKNMetaData/IRS1040/KeyValue=parent",
                                                            "/Return/ReturnData/IRS1040/QKNMetaData/WagesAmt/KeyValue=child"}));
    // One options object serves both calls. The first delivers the inherited and the child value,
    // and the second finds both already delivered and returns nothing. The same look-up with new
    // options would deliver them again.
    qkn::data::MetaDataRequestOptions options;
    EXPECT_EQ(store.GetValues("/Return/ReturnData/IRS1040", "QKNMetaData", "KeyValue", options).size(), 2u);
    EXPECT_TRUE(store.GetValues("/Return/ReturnData/IRS1040", "QKNMetaData", "KeyValue", options).empty());
}

TEST_F(MetaDataStore, CopiesAreFoundThroughTheirGroupAndAloneThroughTheirIndex)
{
    Put("/Return/ReturnData/IRSW2[1]/QKNMetaData/Box1/LastValue/Value", "1");
    Put("/Return/ReturnData/IRSW2[2]/QKNMetaData/Box1/LastValue/Value", "2");
    // A step without an index stands for all its copies, so both values come. With [2] only that
    // copy answers.
    EXPECT_EQ(Get("/Return/ReturnData/IRSW2/Box1").size(), 2u);
    EXPECT_EQ(Get("/Return/ReturnData/IRSW2[2]/Box1"), (Texts{"/Return/ReturnData/IRSW2[2]/QKNMetaData/Box1/LastValue/Value=2"}));
    std::vector<std::string> expanded;
    qkn::data::MetaDataRequestOptions options;
    // The store writes the concrete paths into the caller's vector, one for each copy that the
    // step without an index stood for. The vector has to outlive the call.
    options.expandedPaths = &expanded;
    (void)store.GetValues("/Return/ReturnData/IRSW2/Box1", "QKNMetaData", "LastValue", options);
    EXPECT_EQ(expanded.size(), 2u);

    // Deleting follows the same rule as looking up: an index removes one copy, and the path
    // without an index, used further down, removes all of them.
    store.DeleteValues("/Return/ReturnData/IRSW2[2]/Box1", "LastValue");
    EXPECT_EQ(Get("/Return/ReturnData/IRSW2/Box1"), (Texts{"/Return/ReturnData/IRSW2[1]/QKNMetaData/Box1/LastValue/Value=1"}));
    Put("/Return/ReturnData/IRSW2[2]/QKNMetaData/Box1/LastValue/Value", "2");
    store.DeleteValues("/Return/ReturnData/IRSW2/Box1", "LastValue");
    EXPECT_TRUE(Get("/Return/ReturnData/IRSW2/Box1").empty());
    EXPECT_TRUE(store.GetAllValues().empty());
}

TEST_F(MetaDataStore, AMetadataPathTakesItsOwnValueOnlyAndAStoredPathIsReplaced)
{
    Put(kWages + "Value", "100");
    Put(kWages + "Attributes", "2,0");
    // The same path again replaces the text instead of adding an entry, so the total stays at 2.
    Put(kWages + "Value", "200");
    // A look-up by the full metadata path is exact. It gives neither the sibling Attributes entry
    // nor anything inherited or gathered.
    EXPECT_EQ(Get(kWages + "Value"), (Texts{kWages + "Value=200"}));
    EXPECT_EQ(store.GetAllValues().size(), 2u);
    // Nodes are kept by data path. The marker, the handler and the leaf make no nodes of their
    // own, and each ancestor up to the root gets one.
    EXPECT_EQ(NodePaths(), (Texts{"/", "/Return", "/Return/ReturnData", "/Return/ReturnData/IRS1040",
                                  "/Return/ReturnData/IRS1040/WagesAmt"}));
}

TEST_F(MetaDataStore, TheLastAttributesBecomeTheValuesSourceFlags)
{
    Put(kWages + "Value", "100");
    // The text 3,0 is word 0x0003 with byte 0, which translates to flag 1, the computed flag
    // checked below.
    Put(kWages + "Attributes", "3,0");
    qkn::data::MetaDataRequestOptions options;
    options.applyLastAttributes = true;
    const auto values = store.GetValues("/Return/ReturnData/IRS1040/WagesAmt", "QKNMetaData", "LastValue", options);
    // An assertion, because the lines below index the vector. The Value entry comes first, as it
    // was put first, and it receives the flags. The Attributes entry is returned too, without
    // flags of its own.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_TRUE(values[0].GetValueAttributes().IsSet());
    EXPECT_TRUE(values[0].GetValueAttributes().IsComputed());
    EXPECT_FALSE(values[1].GetValueAttributes().IsSet());
}

TEST_F(MetaDataStore, DeletingEverythingPrunesUpToWhatStillHoldsSomething)
{
    Put("/Return/ReturnData/IRS1040/QKNMetaData/A/KeyValue", "keep", "KeyValue");
    Put("/Return/ReturnData/IRS1040/B/QKNMetaData/C/LastValue/Value", "1");
    Put("/Return/ReturnData/IRS1040/B/QKNMetaData/D/IsRelevant", "true", "IsRelevant");
    // ALL_METADATA removes the entries of every handler at B and below it, here LastValue of C and
    // IsRelevant of D. The emptied nodes B, C and D go, and IRS1040 stays because A still holds a
    // value.
    store.DeleteValues("/Return/ReturnData/IRS1040/B", "ALL_METADATA");
    EXPECT_EQ(NodePaths(), (Texts{"/", "/Return", "/Return/ReturnData", "/Return/ReturnData/IRS1040",
                                  "/Return/ReturnData/IRS1040/A"}));
    store.DeleteValues("/Return", "ALL_METADATA");
    // Once the last value is gone, pruning does not stop at the path given: the root node
    // disappears as well.
    EXPECT_TRUE(NodePaths().empty());
}

TEST_F(MetaDataStore, SeparatorsThatTheStoredTextCannotHoldAreRefused)
{
    // The stored record writes each entry as path, tab, value and line feed, and is split at the
    // first tab. A tab in a path or a line feed in a value would therefore be read back wrongly,
    // while a tab in a value is harmless.
    EXPECT_FALSE(store.SetValue(Value(kWages + "Va\tlue", "1"), "QKNMetaData", "LastValue"));
    EXPECT_FALSE(store.SetValue(Value(kWages + "Value", "1\n2"), "QKNMetaData", "LastValue"));
    EXPECT_TRUE(store.SetValue(Value(kWages + "Value", "1\t2"), "QKNMetaData", "LastValue"));
    // The index of a copy is checked too: an unclosed bracket is refused, and so is an index with
    // a dot in it.
    EXPECT_FALSE(store.SetValue(Value("/Return/W2[1/QKNMetaData/A/LastValue/Value", "1"), "QKNMetaData", "LastValue"));
    EXPECT_FALSE(store.SetValue(Value("/Return/W2[a.b]/QKNMetaData/A/LastValue/Value", "1"), "QKNMetaData", "LastValue"));
    // A refused call leaves nothing behind; the single entry is the one accepted above.
    EXPECT_EQ(store.GetAllValues().size(), 1u);
}

// ---------------------------------------------------------- stored record

Bytes Stored(MetaDataKeyValuePersistentObject& store)
{
    zpError e(0);
    zosOMStream out(e, 256, zosStream::kBinary | zosStream::kOutput);
    EXPECT_EQ(store.Store(out).GetCode(), 0);
    // Flushed before the target is looked at, so that the copy below contains all that was
    // written. The bytes are copied because the buffer is reached through the local stream.
    out.Flush();
    const zosExpandableBuffer* target = out.GetTarget();
    return Bytes(target->GetData(), target->GetData() + target->GetLength());
}

// The bytes are taken by value because the stream reads from their memory, which has to stay valid
// until Load returns. The last argument is an output: Load sets it to 1 for a version it knows and
// to 0 for another.
zpError LoadFrom(MetaDataKeyValuePersistentObject& store, Bytes bytes, uint16_t& keep)
{
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    return store.Load(in, keep);
}

// High byte first, as in the record: 3 becomes the bytes 0 and 3.
void PutU16(Bytes& out, uint16_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void PutU32(Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

// Builds a record by hand: two bytes of version, four of count, four of block size, then the
// packed text. The count is a parameter of its own, so a test can make it disagree with the number
// of lines.
Bytes Version3(uint32_t count, const std::string& text)
{
    Bytes block;
    zssSaveMapToStream(static_cast<uint32_t>(text.size()), text.data(), block);
    Bytes out;
    PutU16(out, 3);
    PutU32(out, count);
    // The size of the packed block, not of the plain text: a loader needs it to know how many
    // bytes to unpack.
    PutU32(out, static_cast<uint32_t>(block.size()));
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

std::string Text(const Bytes& record)
{
    // The header takes 2 + 4 + 4 = 10 bytes, and the packed text begins behind it. The record must
    // be at least that long.
    Bytes block(record.begin() + 10, record.end());
    Bytes text;
    zssLoadMapFromStream(static_cast<uint32_t>(block.size()), block.data(), text);
    return std::string(text.begin(), text.end());
}

TEST(MetaDataStoreRecord, AnEmptyStoreAndTwoValuesRoundTrip)
{
    MetaDataKeyValuePersistentObject empty;
    // Version 3, count 0 and block size 0. An empty store writes no block at all, not a packed
    // empty text.
    EXPECT_EQ(Stored(empty), (Bytes{0, 3, 0, 0, 0, 0, 0, 0, 0, 0}));
    MetaDataKeyValuePersistentObject back;
    uint16_t keep = 0;
    EXPECT_EQ(LoadFrom(back, Stored(empty), keep).GetCode(), 0);
    EXPECT_EQ(keep, 1);
    EXPECT_TRUE(back.GetAllValues().empty());

    MetaDataKeyValuePersistentObject two;
    // The tab inside the value goes into the record as it is. Loading must split at the first tab
    // only, or the value would come back as 100.
    ASSERT_TRUE(two.SetValue(Value(kWages + "Value", "100\t5"), "QKNMetaData", "LastValue"));
    ASSERT_TRUE(two.SetValue(Value(kWages + "Attributes", "2,0"), "QKNMetaData", "LastValue"));
    const Bytes record = Stored(two);
    EXPECT_EQ(Text(record), kWages + "Value\t100\t5\n" + kWages + "Attributes\t2,0\n");
    MetaDataKeyValuePersistentObject loaded;
    EXPECT_EQ(LoadFrom(loaded, record, keep).GetCode(), 0);
    qkn::data::MetaDataRequestOptions options;
    EXPECT_EQ(Paths(loaded.GetValues("/Return/ReturnData/IRS1040/WagesAmt", "QKNMetaData", "LastValue", options)),
              (Texts{kWages + "Value=100\t5", kWages + "Attributes=2,0"}));
}

TEST(MetaDataStoreRecord, DamagedAndOlderRecords)
{
    uint16_t keep = 0;
    MetaDataKeyValuePersistentObject more;
    // The count promises three entries, but the middle line has no tab. Loading reports code 5 and
    // still keeps the good lines before and after the bad one.
    EXPECT_EQ(LoadFrom(more, Version3(3, kWages + "Value\t1\nno tab here\n" + kWages + "Attributes\t2,0\n"), keep)
                  .GetCode(),
              5);
    EXPECT_EQ(more.GetAllValues().size(), 2u);

    // The nearest numbers outside versions 1 to 3. The count announces one value and none follows,
    // yet the code is 0: an unknown version is reported through keep, not as an error.
    for (uint16_t version : {0, 4}) {
        MetaDataKeyValuePersistentObject other;
        Bytes record;
        PutU16(record, version);
        PutU32(record, 1);
        EXPECT_EQ(LoadFrom(other, record, keep).GetCode(), 0);
        EXPECT_EQ(keep, 0) << version;
    }

    // Version 2: length-prefixed texts, a NUL ending a block early.
    Bytes old;
    PutU16(old, 2);
    PutU32(old, 1);
    const std::string path = kWages + "Value";
    // The length counts the NUL pushed after the path. That NUL must not become part of the loaded
    // path, or the comparison below would fail. The value has no NUL, and its length is just its 2
    // characters.
    PutU16(old, static_cast<uint16_t>(path.size() + 1));
    old.insert(old.end(), path.begin(), path.end());
    old.push_back(0);
    PutU16(old, 2);
    old.push_back('4');
    old.push_back('2');
    MetaDataKeyValuePersistentObject two;
    EXPECT_EQ(LoadFrom(two, old, keep).GetCode(), 0);
    EXPECT_EQ(keep, 1);
    EXPECT_EQ(Paths(two.GetAllValues()), (Texts{path + "=42"}));

    // Only a line feed in an old value could not be stored back; a tab can.
    Bytes separators;
    // Version 1 is given the same layout of length-prefixed texts as version 2 above.
    PutU16(separators, 1);
    PutU32(separators, 2);
    const std::string attributes = kWages + "Attributes";
    for (const auto& [key, value] : {std::pair{path, std::string("4\t2")}, std::pair{attributes, std::string("2\n0")}}) {
        PutU16(separators, static_cast<uint16_t>(key.size()));
        separators.insert(separators.end(), key.begin(), key.end());
        PutU16(separators, static_cast<uint16_t>(value.size()));
        separators.insert(separators.end(), value.begin(), value.end());
    }
    MetaDataKeyValuePersistentObject one;
    // The entry that cannot be kept is dropped silently: the code stays 0 and the other entry is
    // loaded.
    EXPECT_EQ(LoadFrom(one, separators, keep).GetCode(), 0);
    EXPECT_EQ(Paths(one.GetAllValues()), (Texts{path + "=4\t2"}));

    // Cut short anywhere: a coded error, never a crash.
    const Bytes whole = Version3(1, path + "\t1\n");
    // Starts at one byte and ends one short of the whole, so the cut falls in turn inside the
    // version, the count, the block size and the packed block.
    for (size_t cut = 1; cut < whole.size(); ++cut) {
        MetaDataKeyValuePersistentObject part;
        EXPECT_NE(LoadFrom(part, Bytes(whole.begin(), whole.begin() + long(cut)), keep).GetCode(), 0) << cut;
    }
}

TEST(MetaDataStoreRecord, TheClassIsRegistered)
{
    zccRegisterPersistentClasses();
    MetaDataKeyValuePersistentObject store;
    // Asserted, because the next line reads the name through this pointer.
    ASSERT_NE(store.GetClassRecord(), nullptr);
    EXPECT_STREQ(store.GetClassRecord()->name, "MetaDataKeyValuePersistentObject");
    EXPECT_EQ(store.GetClassID(), 331);
}

// ----------------------------------------------------------------- fixup

const char* const kTypes =
    R"(<Return><ReturnData structure="group"><IRSW2 structure="form"><Box1 structure="field"/><Box2 structure="field"/></IRSW2>)"
    R"(<IRSW2Extra structure="form"/></ReturnData></Return>)";

// Eighteen fillers, s0 to s17, put the code at index 18 counted from zero. The position matters:
// adding or removing a filler would move the code. The code W2SET is also what addresses such as
// W2SET$W2 begin with.
std::string Strings(const std::string& code)
{
    std::string out = "<strings id=\"7000\">";
    for (int i = 0; i < 18; ++i)
        out += "<s>s" + std::to_string(i) + "</s>";
    return out + "<s>" + code + "</s></strings>";
}

// Sets up an engine with two form set templates, SA with element types and SB without, and an
// entity for the store. A test adds the form set it wants, fills the store and looks at what the
// cleaning leaves.
class MetaDataFixup : public fvtest::EngineFolders {
protected:
    void SetUp() override
    {
        EngineFolders::SetUp();
        // Both templates are written before the engine is initialized. They differ in what the
        // cleaning depends on: only this one carries mefElementTypes.
        Write("a.1PT", fvtest::Template(fvtest::HeaderHome(1, "SA", 1,
                                                           Strings("W2MCT") + "<mefElementTypes>" +
                                                               std::string(kTypes) + "</mefElementTypes>") +
                                        fvtest::FormHome(2, "W2", "SA", 1, 1)));
        Write("b.1PT", fvtest::Template(fvtest::HeaderHome(1, "SB", 1, Strings("BARE")) +
                                        fvtest::FormHome(2, "W2", "SB", 1, 1)));
        engine = std::make_unique<zfeFormEngine>();
        engine->SetProgramOptions(QuietOptions());
        ASSERT_EQ(engine->Initialize(nullptr, 1, nullptr, nullptr, nullptr).GetCode(), 0);
        zpError err(0);
        entity = new zccEntity(err, engine->GetEntityList(), nullptr);
        ASSERT_EQ(err.GetCode(), 0);
    }
    void TearDown() override
    {
        // The engine is null when SetUp failed before creating it, and TearDown runs even then.
        if (engine) {
            EXPECT_EQ(engine->Terminate().GetCode(), 0);
        }
        // The engine is destroyed before the base class clears its folders. The entity pointer
        // must not be used after this.
        engine.reset();
        EngineFolders::TearDown();
    }
    // Finds the template by the id in its header, such as SA, not by the code in its strings, and
    // creates a form set of it in the entity.
    zccValueFormSet* Add(const char* id)
    {
        zpError err(0);
        zctFormSet* set = engine->GetEntityList()->GetFormSetTemplateList()->FindFormSet(id);
        EXPECT_NE(set, nullptr);
        auto* formSet = new zccValueFormSet(err, entity, set);
        EXPECT_EQ(err.GetCode(), 0);
        return formSet;
    }
    MetaDataKeyValuePersistentObject* Store()
    {
        MetaDataKeyValuePersistentObject* store = MetaDataKeyValuePersistentObject::FindOrCreate(entity);
        EXPECT_NE(store, nullptr);
        // An entity has one store: asking again returns the same object, not a second one.
        EXPECT_EQ(MetaDataKeyValuePersistentObject::FindOrCreate(entity), store);
        // Measured against kTypes, Box1 is known, Box9 and X are not, and the last path is
        // IRSW2Extra itself, which is known.
        for (const char* path : {"/Return/ReturnData/IRSW2/QKNMetaData/Box1/KeyValue",
                                 "/Return/ReturnData/IRSW2/QKNMetaData/Box9/KeyValue",
                                 "/Return/ReturnData/IRSW2Extra/QKNMetaData/X/KeyValue",
                                 "/Return/ReturnData/QKNMetaData/IRSW2Extra/KeyValue"})
            EXPECT_TRUE(store->SetValue(Value(path, "v"), "QKNMetaData", "KeyValue"));
        return store;
    }
    static Texts Kept(MetaDataKeyValuePersistentObject* store)
    {
        Texts out;
        for (const auto& v : store->GetAllValues())
            out.push_back(v.GetXPath());
        return out;
    }
    std::unique_ptr<zfeFormEngine> engine;
    zccEntity* entity = nullptr; // the entity list owns it
};

TEST_F(MetaDataFixup, PathsTheFormSetsTypesKnowStayAndTheOthersGo)
{
    Add("SA");
    MetaDataKeyValuePersistentObject* store = Store();
    store->CleanUpUnknownMetaData();
    // Box9 and IRSW2Extra/X are no elements: their metadata goes, their known siblings keep theirs.
    EXPECT_EQ(Kept(store), (Texts{"/Return/ReturnData/IRSW2/QKNMetaData/Box1/KeyValue",
                                  "/Return/ReturnData/QKNMetaData/IRSW2Extra/KeyValue"}));
}

TEST_F(MetaDataFixup, APathThatACleanedPathBeginsIsSkipped)
{
    MetaDataKeyValuePersistentObject* store = Store();
    // Cleaning IRSW2 takes Box1 and Box9 below it. The entries of IRSW2Extra stay, since deletion
    // goes by whole steps.
    store->CleanUpPaths({"/Return/ReturnData/IRSW2", "/Return/ReturnData/IRSW2/Box1"});
    EXPECT_EQ(Kept(store), (Texts{"/Return/ReturnData/QKNMetaData/IRSW2Extra/KeyValue",
                                  "/Return/ReturnData/IRSW2Extra/QKNMetaData/X/KeyValue"}));
    // The text IRSW2 begins IRSW2Extra, so the second path counts as cleaned already.
    store->CleanUpPaths({"/Return/ReturnData/IRSW2", "/Return/ReturnData/IRSW2Extra"});
    EXPECT_EQ(Kept(store), (Texts{"/Return/ReturnData/QKNMetaData/IRSW2Extra/KeyValue",
                                  "/Return/ReturnData/IRSW2Extra/QKNMetaData/X/KeyValue"}));
    store->CleanUpPaths({"/Return/ReturnData/IRSW2Extra"});
    EXPECT_TRUE(Kept(store).empty());
}

TEST_F(MetaDataFixup, WithoutTheFormSetOrItsTypesEverythingGoes)
{
    // SB has no element types, so no path can be recognized, not even those that SA would know.
    Add("SB");
    MetaDataKeyValuePersistentObject* store = Store();
    store->CleanUpUnknownMetaData();
    EXPECT_TRUE(Kept(store).empty());
}

// -------------------------------------------------------------- relevancy

class RelevancyFixup : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        zccRegisterPersistentClasses();
        // The caches outlive a single test, so they are emptied before and after each one.
        // Otherwise a template cached by another test could answer here.
        qkn::EntityVkrContext::ClearTemplateCaches();
        const std::string w2 = R"(<fields id="1900"><field id="WAGES" kind="11"/><field id="TIPS" kind="11"/>)"
                               R"(<field id="OTHER" kind="11"/></fields>)";
        // The list names WAGES and TIPS but leaves out OTHER, and the tests below rely on that
        // difference.
        const std::string relevancy = R"(<compressed id="5023"><![CDATA[<Relevancy><DataRelevancyControlledFields>
            <Entry><Form>W2</Form><Field>WAGES</Field></Entry><Entry><Form>W2</Form><Field>TIPS</Field></Entry>
            </DataRelevancyControlledFields></Relevancy>]]></compressed>)";
        Write("qs.tpl", fvtest::Template(fvtest::HeaderHome(1, "QS", 1, Strings("W2SET") + relevancy) +
                                         fvtest::FormHome(2, "W2", "QS", 1, 1, w2, "copyType=\"2\" maxCopies=\"9\"")));
        Open("QS");
        zpError err(0);
        mSet->GetFormSetTemplate()->LoadSideData(err);
        ASSERT_EQ(err.GetCode(), 0);
        form = Top("W2", 1);
        ASSERT_NE(form, nullptr);
        // Only WAGES gets a value; TIPS and OTHER stay empty. The amount is in hundredths: 123456
        // is saved later as 1234.56.
        form->SetValue(err, 1, 0, new zccValue(err, 11, 123456u, 0), 0, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_EQ(err.GetCode(), 0);
        uuid = form->GetUUIDText();
        // Each mapping ties a data path to a field address, with the same placeholder for the copy
        // on both sides. GONE has a mapping but is no field of the form, which gives the case of
        // an address that does not resolve.
        manager = qkn::MappingMgr::FromArtifact(R"(<A><MappingDefinitions>
            <Mapping mef="/Return/ReturnData/IRSW2[uuid_w]/WagesAmt" vkr="W2SET$W2[uuid_w].WAGES"/>
            <Mapping mef="/Return/ReturnData/IRSW2[uuid_w]/TipsAmt" vkr="W2SET$W2[uuid_w].TIPS"/>
            <Mapping mef="/Return/ReturnData/IRSW2[uuid_w]/OtherAmt" vkr="W2SET$W2[uuid_w].OTHER"/>
            <Mapping mef="/Return/ReturnData/IRSW2[uuid_w]/GoneAmt" vkr="W2SET$W2[uuid_w].GONE"/>
            </MappingDefinitions></A>)");
        MetaDataKeyValuePersistentObject::SetMappingLookup(
            [this](zccEntity*, const std::string& id) {
                // Answers for the form set's own code and, while fdiMaps is on, for FDI. Other ids
                // get null. The pointer is only lent, as the fixture owns the manager.
                return id == "W2SET" || (id == "FDI" && fdiMaps) ? manager.get() : nullptr;
            });
        store = MetaDataKeyValuePersistentObject::FindOrCreate(mEntity.get());
        ASSERT_NE(store, nullptr);
    }
    void TearDown() override
    {
        // The lookup is a static setting that captured this fixture, so it has to be cleared
        // before the fixture is destroyed, or a later call would reach a dead object.
        MetaDataKeyValuePersistentObject::SetMappingLookup(nullptr);
        qkn::EntityVkrContext::ClearTemplateCaches();
        fvtest::ValueWorld::TearDown();
    }
    std::string Meta(const std::string& field, const std::string& rest) const
    {
        return "/Return/ReturnData/IRSW2[" + uuid + "]/QKNMetaData/" + field + "/" + rest;
    }
    void Relevant(const std::string& field)
    {
        EXPECT_TRUE(store->SetValue(Value(Meta(field, "LastValue/Value"), "1"), "QKNMetaData", "LastValue"));
        EXPECT_TRUE(store->SetValue(Value(Meta(field, "IsRelevant"), "true"), "QKNMetaData", "IsRelevant"));
    }
    Texts Kept() const
    {
        Texts out;
        for (const auto& v : store->GetAllValues())
            out.push_back(v.GetXPath().substr(v.GetXPath().find("QKNMetaData/") + 12) + "=" + v.GetValue());
        return out;
    }
    zccValueForm* form = nullptr;
    std::string uuid;
    std::unique_ptr<qkn::MappingMgr> manager;
    MetaDataKeyValuePersistentObject* store = nullptr;
    bool fdiMaps = true;
};

TEST_F(RelevancyFixup, FieldsTakenOutOfTheListLoseTheirLastValueAndRelevance)
{
    Relevant("WagesAmt");
    Relevant("OtherAmt");
    Relevant("GoneAmt");
    store->RunDataRelevancyFixup();
    // OTHER is not in the list; GONE does not resolve and keeps its metadata.
    EXPECT_EQ(Kept(), (Texts{"GoneAmt/IsRelevant=true", "GoneAmt/LastValue/Value=1", "WagesAmt/IsRelevant=true",
                             "WagesAmt/LastValue/Value=1"}));
}

// Only the engine's own form set judges relevancy: what another form set alone maps stays.
TEST_F(RelevancyFixup, MetadataThatOnlyAnotherFormSetMapsIsKept)
{
    // The lookup now finds the mapping under W2SET only, so OtherAmt keeps the metadata it lost in
    // the test before.
    fdiMaps = false;
    Relevant("OtherAmt");
    store->RunDataRelevancyFixup();
    EXPECT_EQ(Kept(), (Texts{"OtherAmt/IsRelevant=true", "OtherAmt/LastValue/Value=1"}));
}

TEST_F(RelevancyFixup, QueuedAddressesSaveTheirFirstLastValueAndTheQueueEmpties)
{
    mEntity->AddDataRelevancyFixup("W2SET$W2[" + uuid + "].WAGES");
    mEntity->AddDataRelevancyFixup("W2SET$W2[" + uuid + "].TIPS");
    store->RunDataRelevancyFixup();
    const Texts saved = Kept();
    // Two addresses were queued, but TIPS has no value and saves nothing. Both entries are of
    // WAGES, its value and its attributes.
    ASSERT_EQ(saved.size(), 2u) << ::testing::PrintToString(saved);
    EXPECT_EQ(saved[0], "WagesAmt/LastValue/Value=1234.56");
    // Only the path is compared, not the attribute numbers behind it.
    EXPECT_EQ(saved[1].rfind("WagesAmt/LastValue/Attributes=", 0), 0u) << saved[1];
    EXPECT_EQ(mEntity->GetDataRelevancyFixupsBegin(), mEntity->GetDataRelevancyFixupsEnd());

    // A later value does not replace the first one saved.
    zpError err(0);
    // The form now holds 0.01, but the store still has 1234.56 for the field.
    form->SetValue(err, 1, 0, new zccValue(err, 11, 1u, 0), 0, nullptr, 0, 0xFFFF, 0xFF);
    mEntity->AddDataRelevancyFixup("W2SET$W2[" + uuid + "].WAGES");
    store->RunDataRelevancyFixup();
    EXPECT_EQ(Kept(), saved);
}

TEST_F(RelevancyFixup, AnAddressWithoutAFieldIsIncomplete)
{
    InstanceValue working("W2SET$W2");
    EXPECT_FALSE(store->GetValueFor(mEntity.get(), working));
    EXPECT_EQ(working.GetErrorMessage(),
              "Incomplete address in GetValueFor(), need a formset, form, and field: W2SET$W2\n");
    InstanceValue field("W2SET$W2[1].WAGES");
    EXPECT_TRUE(store->GetValueFor(mEntity.get(), field)) << field.GetErrorMessage();
    // The address is complete and the field exists but is empty. The result is false without an
    // error, so a caller has to ask HasError to tell an empty field from a bad address.
    InstanceValue other("W2SET$W2[1].OTHER");
    EXPECT_FALSE(store->GetValueFor(mEntity.get(), other));
    EXPECT_FALSE(other.HasError());
    // A repeating form is found by its copy: without one the address names no form.
    InstanceValue absentCopy("W2SET$W2[7].WAGES");
    EXPECT_FALSE(store->GetValueFor(mEntity.get(), absentCopy));
    EXPECT_TRUE(absentCopy.HasError());
}

} // namespace
