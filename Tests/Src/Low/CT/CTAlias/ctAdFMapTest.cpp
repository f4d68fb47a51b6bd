#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/Low/CT/CTAlias/ctAdFMap.h"
#include "Src/Low/CT/CTAlias/ctAlFMap.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// n field records F1 .. Fn (text kind) as a 1900 block.
std::string Fields(int n)
{
    std::string out = R"(<fixed id="1900">)";
    for (int i = 1; i <= n; ++i) {
        char rec[64];
        std::snprintf(rec, sizeof rec, "<rec>46 %02x 20 20 20 20 20 20 07 00 00 00 00 00</rec>", 0x30 + i);
        out += rec;
    }
    return out + "</fixed>";
}

Bytes Written(zctAliasedFieldMap& map, zpError& status)
{
    zpError e(0);
    zosOMStream out(e, 256, zosStream::kBinary);
    status = map.Write(out);
    out.Flush();
    Bytes bytes;
    if (zosExpandableBuffer* target = out.GetTarget())
        bytes.assign(target->GetData(), target->GetData() + target->GetLength());
    return bytes;
}

class AliasedFieldMap : public fvtest::TemplateFiles {
protected:
    void SetUp() override
    {
        fvtest::TemplateFiles::SetUp();
        // W2 (target) has 5 fields; W2C (source) has 6, fields 5 and 6 in a table of 4 rows.
        // W2C's aliases: field 1 -> W2.2, 2 -> W2.4, 3 -> W2.2 (bit 0), 4 -> none,
        // 5 -> W3.1 (another form), 6 -> W2.2 through a second form alias of W2.
        mFile = Write("a.tpl", "<template><home group=\"1\">" + Fields(5) +
                                   "</home><home group=\"2\">" + Fields(6) +
                                   R"(<fixed id="2000"><rec>54 31 20 20 20 20 20 20 05 00 06 00 04 00 31 00</rec></fixed>
              <aliasMap id="1500">
                <form id="W2" flags="6"/><form id="W3"/><form id="W2" flags="1"/>
                <field form="0" field="2" flags="2"/>
                <field form="0" field="4"/>
                <field form="0" field="2" flags="1"/>
                <field form="none" field="0"/>
                <field form="1" field="1"/>
                <field form="2" field="2" flags="4"/>
              </aliasMap>
            </home><home group="3">)" + Fields(3) + R"(<aliasMap id="1500"><form id="W2"/><field form="none" field="0"/></aliasMap>
            </home><home group="4"><aliasMap id="1500"><form id="W9"/></aliasMap></home></template>)");
        mTarget = Form(mFile, {1}, "W2");
        mSource = Form(mFile, {2}, "W2C");
    }

    std::string mFile;
    std::unique_ptr<zctForm> mTarget;
    std::unique_ptr<zctForm> mSource;
};

TEST_F(AliasedFieldMap, BuildWritesTheIndexTable)
{
    zpError e(0);
    zctAliasedFieldMap map(e, mTarget.get());
    ASSERT_TRUE(e.IsOK());
    zctFieldAliasMap aliases(mSource.get());
    ASSERT_TRUE(map.Build(*mSource, aliases).IsOK());
    EXPECT_EQ(mSource->GetFieldLockCount(), 0);
    EXPECT_EQ(aliases.GetLoadCount(), 0);
    EXPECT_EQ(map.GetFieldList().GetCount(), 4);

    zpError status(0);
    Bytes bytes = Written(map, status);
    ASSERT_TRUE(status.IsOK());
    const Bytes expected = {
        0x01, 0x00,                                                  // F
        'W', '2', 'C', ' ', ' ', ' ', ' ', ' ', 0x00, 0x00, 0x06,    // source form, alias 0, flags
        0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x03, 0x00, 0x04, 0x00,  // N, index table
        0x04, 0x00,                                                  // M
        0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00,        // target 2, bit 0 first: source 3
        0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00,        // target 2: source 1
        0x02, 0x00, 0x00, 0x00, 0x06, 0x00, 0x04, 0x04, 0x00,        // target 2: source 6, 4 rows
        0x04, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00,        // target 4: source 2
    };
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(map.GetWriteSize(), expected.size());
}

TEST_F(AliasedFieldMap, IndexTableWithTwoFieldsAliased)
{
    // Records for target fields 2, 2 and 4 of a 5-field form.
    zpError e(0);
    zctAliasedFieldMap map(e, mTarget.get());
    uint16_t index = 9;
    ASSERT_TRUE(map.AddSourceForm(zctFormID("S"), index, 0, 0).IsOK());
    EXPECT_EQ(index, 0);
    ASSERT_TRUE(map.AddSourceForm(zctFormID("S"), index, 3, 3).IsOK());  // the same form again
    EXPECT_EQ(index, 0);
    zctAliasedFieldList& list = const_cast<zctAliasedFieldList&>(map.GetFieldList());
    ASSERT_TRUE(list.Add(new zctAliasedField(4, 0, 3, 0, 0)).IsOK());
    ASSERT_TRUE(list.Add(new zctAliasedField(2, 0, 1, 0, 0)).IsOK());
    ASSERT_TRUE(list.Add(new zctAliasedField(2, 0, 2, 0, 0)).IsOK());
    ASSERT_TRUE(list.Add(new zctAliasedField(2, 0, 2, 0, 7)).IsOK());  // equal: replaces, count stays
    EXPECT_EQ(list.GetCount(), 3);

    zpError status(0);
    Bytes bytes = Written(map, status);
    ASSERT_TRUE(status.IsOK());
    ASSERT_GE(bytes.size(), 2u + 11 + 12);
    std::vector<uint16_t> table;
    for (int i = 0; i < 6; ++i)
        table.push_back(uint16_t(bytes[13 + 2 * i] | bytes[14 + 2 * i] << 8));
    EXPECT_EQ(table, (std::vector<uint16_t>{5, 0, 0, 2, 2, 3}));

    zctAliasedFieldMap loaded;
    ASSERT_TRUE(loaded.SetData(e, uint32_t(bytes.size()), bytes.data()).IsOK());
    ASSERT_TRUE(loaded.Load().IsOK());
    EXPECT_EQ(loaded.GetFieldCount(), 5);
    EXPECT_EQ(loaded.GetSourceFormCount(), 1);
    EXPECT_EQ(loaded.GetCount(), 3);
    const uint16_t counts[] = {0, 2, 0, 1, 0};
    for (uint16_t f = 1; f <= 5; ++f)
        EXPECT_EQ(loaded.GetEntryCount(f), counts[f - 1]) << "field " << f;
    zctAliasedField field;
    zctAliasedForm form;
    ASSERT_TRUE(loaded.GetEntry(uint16_t(loaded.GetFirstEntry(2) + 1), field, form).IsOK());
    EXPECT_EQ(field.GetSourceField(), 2);
    EXPECT_EQ(field.GetSourceRows(), 7);  // the replacing entry
    EXPECT_EQ(form.GetFormID(), zctFormID("S"));
    EXPECT_EQ(loaded.GetEntry(3, field, form).GetCode(), 5);
    loaded.Unload();
    EXPECT_FALSE(loaded.IsLoaded());
}

TEST_F(AliasedFieldMap, WriteAndLoadRoundTrip)
{
    zpError e(0);
    zctAliasedFieldMap map(e, mTarget.get());
    zctFieldAliasMap aliases(mSource.get());
    ASSERT_TRUE(map.Build(*mSource, aliases).IsOK());
    zpError status(0);
    Bytes bytes = Written(map, status);

    zctAliasedFieldMap loaded;
    ASSERT_TRUE(loaded.SetData(e, uint32_t(bytes.size()), bytes.data()).IsOK());
    ASSERT_TRUE(loaded.Load().IsOK());
    ASSERT_TRUE(loaded.Load().IsOK());  // nests with the buffer's lock
    loaded.Unload();
    ASSERT_TRUE(loaded.IsLoaded());
    EXPECT_EQ(loaded.GetEntryCount(2), 3);
    for (uint16_t n = loaded.GetFirstEntry(2); n < loaded.GetFirstEntry(2) + 3; ++n) {
        zctAliasedField field;
        zctAliasedForm form;
        ASSERT_TRUE(loaded.GetEntry(n, field, form).IsOK());
        EXPECT_EQ(field.GetTargetField(), 2);
        EXPECT_EQ(form.GetFormID(), zctFormID("W2C"));
        EXPECT_EQ(form.GetFlags(), 6);
    }
    zctAliasedField field;
    zctAliasedForm form;
    ASSERT_TRUE(loaded.GetEntry(loaded.GetFirstEntry(4), field, form).IsOK());
    EXPECT_EQ(field.GetSourceField(), 2);
    loaded.Unload();
    EXPECT_FALSE(loaded.IsLoaded());
    EXPECT_EQ(loaded.GetLockCount(), 0);
}

TEST_F(AliasedFieldMap, TargetNamedButNoFieldReachesIt)
{
    auto source = Form(mFile, {3}, "W2D");
    zpError e(0);
    zctAliasedFieldMap map(e, mTarget.get());
    zctFieldAliasMap aliases(source.get());
    ASSERT_TRUE(map.Build(*source, aliases).IsOK());
    zpError status(0);
    Bytes bytes = Written(map, status);
    const Bytes expected = {0x01, 0x00, 'W', '2', 'D', ' ', ' ', ' ', ' ', ' ', 0x00, 0x00, 0x00,
                            0x05, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00};
    EXPECT_EQ(bytes, expected);
}

TEST_F(AliasedFieldMap, SourceThatDoesNotNameTheTarget)
{
    auto source = Form(mFile, {4}, "W9C");
    zpError e(0);
    zctAliasedFieldMap map(e, mTarget.get());
    zctFieldAliasMap aliases(source.get());
    zpError error = map.Build(*source, aliases);
    ASSERT_EQ(error.GetCode(), 226);
    EXPECT_EQ(error.GetException()->GetLine(), 245u);
    EXPECT_EQ(source->GetFieldLockCount(), 0);

    auto noAliases = Form(mFile, {1}, "W7");  // no alias attribute at all
    zctFieldAliasMap none(noAliases.get());
    EXPECT_EQ(map.Build(*noAliases, none).GetCode(), 202);
    EXPECT_EQ(none.GetLoadCount(), 0);
    EXPECT_EQ(noAliases->GetFieldLockCount(), 0);
}

TEST(AliasedFieldMapLoad, DamagedBuffers)
{
    struct Case {
        const char* what;
        Bytes bytes;
        Error_t_t code;
    } cases[] = {
        {"empty", {}, 118},
        {"one byte", {0x01}, 120},
        {"source forms past the end", {0x02, 0x00, 'W', '2'}, 120},
        {"no field count", {0x00, 0x00}, 120},
        {"index table past the end", {0x00, 0x00, 0x05, 0x00, 0x00, 0x00}, 120},
        {"records past the end", {0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 1, 0, 0, 0, 1, 0, 0, 0, 0}, 120},
    };
    for (const Case& c : cases) {
        zpError e(0);
        zctAliasedFieldMap map;
        if (!c.bytes.empty())
            map.SetData(e, uint32_t(c.bytes.size()), c.bytes.data());
        EXPECT_EQ(map.Load().GetCode(), c.code) << c.what;
        EXPECT_EQ(map.GetLockCount(), 0) << c.what;
        EXPECT_EQ(map.GetFieldCount(), 0) << c.what;
    }
}

TEST(AliasedFieldOrder, BitZeroFirstThenFormThenSource)
{
    const zctAliasedField a(3, 1, 5, 1, 0), b(3, 0, 9, 0, 0), c(3, 0, 2, 0, 0), d(2, 9, 9, 0, 0);
    EXPECT_LT(a.Compare(b), 0);  // bit 0 set sorts before clear, whatever the form index
    EXPECT_LT(c.Compare(b), 0);
    EXPECT_LT(d.Compare(a), 0);
    EXPECT_EQ(zctAliasedField(3, 0, 2, 0, 0).Compare(zctAliasedField(3, 0, 2, 6, 9)), 0);  // bits 1, 2 and rows ignored
}

}  // namespace
