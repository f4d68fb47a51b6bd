// Letter insert codes: value arrays, letter texts, code records, and the cache built from templates.
#include <functional>
#include <string>
#include <vector>

#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/SS/FormDisp/fdFSList.h"
#include "Src/High/SS/Letter/clPInsCC.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"

namespace lettertest {
namespace {

using fvtest::ErrorText;

// Runs a writer against a binary memory stream and returns what it wrote. The writer gets an error
// object of its own, checked here, so a failed write is reported even when the test never looks.
// Writers that return their error instead of taking one must assign it to the parameter, as the
// cache tests do.
Bytes Encoded(const std::function<void(zpError&, zosStream&)>& write)
{
    zpError err(0);
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    write(err, out);
    EXPECT_TRUE(err.IsOK()) << ErrorText(err);
    return BytesOf(out);
}

TEST(ValueArray, StoresOnlyFilledCellsInSlotOrder)
{
    zclValueArray array;
    zpError err(0);
    array.SetDimensions(err, 2, 3);
    // Cell (2, 3) is set before (1, 1) on purpose: the stored bytes then show that order comes
    // from the slot and not from insertion.
    array.SetValue(new zclValue(2, 3, zpString("b"), 10, 1));
    array.SetValue(new zclValue(1, 1, zpString("a"), 11, 2));
    // Column 3 doesn't exist in an array of 2 columns, so this value is dropped: the count stays 2
    // and the highest column stays 2.
    array.SetValue(new zclValue(3, 1, zpString("outside"), 10, 0));
    EXPECT_EQ(array.GetCount(), 2);
    EXPECT_EQ(array.GetHighestColumn(), 2u);
    EXPECT_EQ(array.GetHighestRow(), 3u);
    const Bytes bytes = Encoded([&](zpError& e, zosStream& s) { array.Store(e, s); });
    // Big-endian layout: columns 2, rows 3, a two-byte count of filled cells 2, then the first
    // cell as column 1, row 1, text length 1, 'a', and the value's last two arguments 11 and 2.
    // Empty cells leave no trace in the record.
    const Bytes head{0, 0, 0, 2, 0, 0, 0, 3, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 'a', 11, 2};
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + long(head.size())), head) << "(1, 1) first";

    InStream in(bytes);
    zclValueArray back;
    back.Load(err, in.stream);
    ASSERT_TRUE(err.IsOK());
    ASSERT_NE(back.GetValue(2, 3), nullptr);
    EXPECT_EQ(std::string(back.GetValue(2, 3)->GetText().GetText()), "b");
    EXPECT_EQ(back.GetValue(1, 2), nullptr);

    uint32_t column = 0, row = 0;
    // Slots count from 0 and cells from 1, so slot 5, the last of 2 x 3 = 6, is column 2, row 3.
    array.CellOf(5, column, row);
    EXPECT_EQ(column, 2u);
    EXPECT_EQ(row, 3u);
    zclValueArray empty;
    // column and row still hold 2 and 3 from the call above, so the zeros expected next prove that
    // an array without cells writes both outputs.
    empty.CellOf(5, column, row);
    EXPECT_EQ(column, 0u);
    EXPECT_EQ(row, 0u);
}

TEST(ValueArray, DimensionsBeyondTheCellListAreRefusedWithoutOverflow)
{
    struct Case {
        uint32_t columns, rows;
        Error_t_t code;
    };
    // The limit is on the number of cells: 65535 passes, 65536 gives error 120. 0xFFFFFFFF squared
    // would wrap to 1 in 32 bits and look like a tiny array, so the product can't be tested after
    // a 32-bit multiplication. A zero dimension means no cells and is accepted.
    for (const Case& c : {Case{65535, 1, 0}, Case{65536, 1, 120}, Case{0x10000, 0x10000, 120},
                          Case{0xFFFFFFFF, 0xFFFFFFFF, 120}, Case{0, 5, 0}}) {
        zclValueArray array;
        zpError err(0);
        array.SetDimensions(err, c.columns, c.rows);
        EXPECT_EQ(err.GetCode(), c.code) << c.columns << " x " << c.rows;
    }
    // The same from a stored record: 65536 x 65536 would wrap to 0 in 32 bits.
    InStream in(Bytes{0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    zclValueArray array;
    zpError err(0);
    // The record's cell count is 0, so the error can come only from the dimensions, not from a
    // missing cell.
    array.Load(err, in.stream);
    EXPECT_EQ(err.GetCode(), 120);
}

TEST(LetterText, ReadsInBlocksAndRefusesAShortText)
{
    // A text is split into blocks of 2048 with the remainder last: 2048 + 2048 + 904 = 5000.
    EXPECT_EQ(zclLetterTextBlocks(5000), (std::vector<uint32_t>{2048, 2048, 904}));
    const zpString text(std::string(5000, 'L').c_str());
    const Bytes bytes = Encoded([&](zpError& e, zosStream& s) { WriteLetterText(e, s, text); });
    // A four-byte length precedes the 5000 characters.
    EXPECT_EQ(bytes.size(), 5004u);
    {
        InStream in(bytes);
        zpString back;
        zpError err(0);
        ReadLetterText(err, in.stream, back);
        EXPECT_TRUE(err.IsOK()) << "the end right after the last byte is no error";
        EXPECT_EQ(back.GetLength(), 5000u);
    }
    // The first record promises 5000 characters but has 3000 - 4 = 2996, so it breaks off inside
    // the second block, after one block was read in full. The second claims the largest 32-bit
    // length with one character behind it. In both cases the caller must get an empty string, not
    // the part already read.
    for (const Bytes& damaged : {Bytes(bytes.begin(), bytes.begin() + 3000), Bytes{0xFF, 0xFF, 0xFF, 0xFF, 'a'}}) {
        InStream in(damaged);
        zpString back;
        zpError err(0);
        ReadLetterText(err, in.stream, back);
        EXPECT_EQ(err.GetCode(), kclErrShortText);
        EXPECT_TRUE(back.IsEmpty());
    }
}

TEST(InsertCode, RecordsRoundTripAndACodeWithoutValueReadsBackWithout)
{
    zclInsertCode plain;
    plain.SetName(zpString("Name"));
    const Bytes bytes = Encoded([&](zpError& e, zosStream& s) { plain.Store(e, s); });
    // Two zero bytes, the name's length 4 and its letters, then eight zero bytes for a code that
    // has no value.
    EXPECT_EQ(bytes, (Bytes{0, 0, 0, 0, 0, 4, 'N', 'a', 'm', 'e', 0, 0, 0, 0, 0, 0, 0, 0}));
    zclInsertCode back;
    zpError err(0);
    {
        InStream in(bytes);
        back.Load(err, in.stream);
    }
    EXPECT_FALSE(back.HasValue());
    zpString value;
    back.GetValueText(err, value);
    // Asking for the text of a code without a value is an error in this overload, not an empty
    // string. That is why ValueOf below tests HasValue before it asks.
    EXPECT_EQ(err.GetCode(), kclErrNoSingleValue);

    zclInsertCode array;
    array.SetName(zpString("T"));
    array.SetArrayFlag(true);
    // A fresh error object is needed because err now holds kclErrNoSingleValue and would spoil the
    // check after loading.
    zpError ok(0);
    array.GetValueArray().SetDimensions(ok, 2, 2);
    array.GetValueArray().SetValue(new zclValue(2, 2, zpString("z"), 10, 0));
    const Bytes arrayBytes = Encoded([&](zpError& e, zosStream& s) { array.Store(e, s); });
    InStream in(arrayBytes);
    zclInsertCode arrayBack;
    arrayBack.Load(ok, in.stream);
    ASSERT_TRUE(ok.IsOK());
    // The array flag travels in the record along with the cells, so the loaded code knows its form
    // without being told.
    EXPECT_TRUE(arrayBack.IsArray());
    ASSERT_NE(arrayBack.GetValueArray().GetValue(2, 2), nullptr);
}

// ---------------------------------------------------------------- the cache over templates

// Form F: NUM (10), MON (14), TXT (7), DOT (12), the table T1 over ARR (10), ARR2 (11) and ARR3 (12),
// 3 rows.
const char kFields[] = R"(<fields id="1900">
  <field id="NUM" kind="10"/><field id="MON" kind="14"/><field id="TXT" kind="7"/><field id="DOT" kind="12"/>
  <field id="ARR" kind="10" flags="0x40"/><field id="ARR2" kind="11" flags="0x40"/>
  <field id="ARR3" kind="12" flags="0x40"/></fields>
  <tables id="2000"><table id="T1" first="5" last="7" rows="3" label="1"/></tables>)";

// Joins the entries into one insertCodes element in the order given. Nothing is sorted or merged
// here, so sorted names and single codes seen in the tests are the cache's own work.
std::string Codes(const std::vector<std::string>& entries)
{
    std::string xml = "<insertCodes id=\"4315\">";
    for (const std::string& e : entries)
        xml += e;
    return xml + "</insertCodes>";
}

// Supplies two templates, V and W, each with its own form F built from kFields. Their codes cover
// the cases the tests need: XX is declared in both with different case and aux text, Gone names a
// form G that neither has, and Rows names one column of the table. Changing an entry shifts the
// expected name list and counts below.
class InsertCodeCacheTest : public fvtest::ValueWorld {
protected:
    // The template files are written before V is opened. Only V is opened, yet W's code Other must
    // also turn up in the cache, because codes are collected from the template list and not from
    // the open form sets.
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        Write("v.tpl", fvtest::Template(
                           fvtest::HeaderHome(1, "V", 1,
                                              Codes({R"(<insertCode name="XX" aux="first" form="F" field="TXT"/>)",
                                                     R"(<insertCode name="Num" form="F" field="NUM" flags="3"/>)",
                                                     R"(<insertCode name="money" form="F" field="MON"/>)",
                                                     R"(<insertCode name="Text" form="F" field="TXT"/>)",
                                                     R"(<insertCode name="Dot" form="F" field="DOT"/>)",
                                                     R"(<insertCode name="Rows" form="F" field="ARR2"/>)",
                                                     R"(<insertCode name="Gone" form="G" field="NUM"/>)"})) +
                           fvtest::FormHome(2, "F", "V", 1, 1, kFields, "copyType=\"1\"")));
        Write("w.tpl", fvtest::Template(
                           fvtest::HeaderHome(1, "W", 2,
                                              Codes({R"(<insertCode name="xx" aux="second" form="F" field="NUM"/>)",
                                                     R"(<insertCode name="Other" form="F" field="NUM"/>)"})) +
                           fvtest::FormHome(2, "F", "W", 1, 2, kFields, "copyType=\"1\"")));
        Open("V");
    }
    // Gets the entity's cache, building it if there is none. Codes exist afterwards but have no
    // values until one of the Evaluate calls, or the helper's Store, has run.
    zclPersistentInsertCodeCache* Ensure()
    {
        zpError err(0);
        zclPersistentInsertCodeCache* cache = EnsureInsertCodeCache(err, mEntity.get());
        EXPECT_TRUE(err.IsOK()) << ErrorText(err);
        return cache;
    }
    // Keeps three outcomes apart: no such code, a code without a single value, and the value's
    // text. An array code such as Rows falls under "<no value>" even when its cells are filled.
    static std::string ValueOf(const zclPersistentInsertCodeCache& cache, const char* name)
    {
        const zclInsertCode* code = cache.FindCode(name);
        if (code == nullptr)
            return "<none>";
        return code->HasValue() ? code->GetValueText().GetText() : "<no value>";
    }
    // Fields are numbered from 1 in the order of kFields: NUM 1, MON 2, TXT 3, DOT 4, ARR 5, ARR2
    // 6, ARR3 7. Row 0 is used for the single fields and rows 1 to 3 for the table.
    static void Set(zccValueForm* form, uint16_t field, uint16_t row, zccValue* value)
    {
        zpError err(0);
        form->SetValue(err, field, row, value, 0, nullptr, 0, 0xFFFF, 0xFF);
        EXPECT_TRUE(err.IsOK()) << ErrorText(err);
    }
};

TEST_F(InsertCodeCacheTest, TheListCountsTheTemplatesInstancesOfItsAttribute)
{
    zctFormSet* withCodes = mEntities->GetFormSetTemplateList()->FindFormSet("V");
    ASSERT_NE(withCodes, nullptr);
    // V's seven codes sit in one insertCodes element, so the count is 1: it counts lists, not
    // codes. A null form set counts as 0.
    EXPECT_EQ(zclAttInsertCodeList(withCodes).InstanceCount(), 1);
    EXPECT_EQ(zclAttInsertCodeList(nullptr).InstanceCount(), 0);
}

TEST_F(InsertCodeCacheTest, BuildsOneSortedListAndOnePrefixFromEveryTemplate)
{
    zclPersistentInsertCodeCache* cache = Ensure();
    ASSERT_NE(cache, nullptr);
    std::vector<std::string> names;
    for (uint16_t i = 0; i < cache->GetCodeCount(); ++i)
        names.push_back(cache->GetCodeAt(i)->GetName().GetText());
    // V gives seven names and W two, of which xx merges with XX, leaving eight. The order ignores
    // case: by byte value "money" would come after "XX" instead of between "Gone" and "Num".
    EXPECT_EQ(names, (std::vector<std::string>{"Dot", "Gone", "money", "Num", "Other", "Rows", "Text", "XX"}))
        << "two templates declaring XX give one code";
    ASSERT_NE(cache->GetPrefixCode(), nullptr);
    // The aux text shows which duplicate won: V's "first", not W's "second".
    EXPECT_EQ(std::string(cache->GetPrefixCode()->GetAuxText().GetText()), "first");
    zpError err(0);
    EXPECT_EQ(EnsureInsertCodeCache(err, mEntity.get()), cache) << "one cache per entity";
}

TEST_F(InsertCodeCacheTest, FieldsWithoutValuesGiveZerosOnlyForNumbers)
{
    zclPersistentInsertCodeCache* cache = Ensure();
    zccValueForm* form = Top("F");
    zpError err(0);
    cache->EvaluateCodesOfFormSet(err, mSet.get());
    ASSERT_TRUE(err.IsOK()) << ErrorText(err);
    // The field's kind decides what an empty field yields: kind 10 gives "0", kind 14 gives "0.00"
    // and the text kind 7 gives no value.
    EXPECT_EQ(ValueOf(*cache, "Num"), "0");
    // No insertCode entry mentions a kind; the 10 is taken over from field NUM during evaluation.
    EXPECT_EQ(cache->FindCode("Num")->GetKind(), 10);
    EXPECT_EQ(ValueOf(*cache, "money"), "0.00");
    EXPECT_EQ(ValueOf(*cache, "Text"), "<no value>");
    EXPECT_EQ(ValueOf(*cache, "Gone"), "<no value>") << "no form G: cleared";
    (void)form;
}

TEST_F(InsertCodeCacheTest, ValuesAndTableCellsComeFromTheForm)
{
    zclPersistentInsertCodeCache* cache = Ensure();
    zccValueForm* form = Top("F");
    Set(form, 1, 0, Number(42));
    zpError err(0);
    // Field 6 is ARR2, the table's second column (6 - 5 + 1 = 2). Row 2 is left empty, so two
    // filled cells are expected later.
    Set(form, 6, 1, new zccValue(err, 11, uint32_t(700), 0));
    Set(form, 6, 3, new zccValue(err, 11, uint32_t(900), 0));
    cache->EvaluateCodesOfForm(err, form);
    ASSERT_TRUE(err.IsOK()) << ErrorText(err);
    EXPECT_NE(ValueOf(*cache, "Num"), "0");
    const zclInsertCode* rows = cache->FindCode("Rows");
    // The code names only ARR2, but a field inside a table brings in the whole table: 3 columns by
    // 3 rows. The 900 set in row 3 is therefore found at (2, 3).
    ASSERT_TRUE(rows->IsArray());
    EXPECT_FALSE(rows->HasValue());
    EXPECT_EQ(rows->GetValueArray().GetColumns(), 3u);
    EXPECT_EQ(rows->GetValueArray().GetRows(), 3u);
    EXPECT_EQ(rows->GetValueArray().GetCount(), 2);
    ASSERT_NE(rows->GetValueArray().GetValue(2, 3), nullptr);
    EXPECT_EQ(rows->GetValueArray().GetValue(2, 3)->GetType(), 11);
}

TEST_F(InsertCodeCacheTest, OnlySingleValuesOfType12GetTheirCentsAfterAFinalPoint)
{
    zclPersistentInsertCodeCache* cache = Ensure();
    zccValueForm* form = Top("F");
    zpError err(0);
    // The same value 5 of type 12 goes into the single field DOT and into ARR3, row 2. ARR3 is
    // field 7, hence column 7 - 5 + 1 = 3 in the lookup below, and any difference in text comes
    // from the kind of code alone.
    Set(form, 4, 0, new zccValue(err, 12, uint32_t(5), 0));
    Set(form, 7, 2, new zccValue(err, 12, uint32_t(5), 0));
    cache->EvaluateCodesOfForm(err, form);
    ASSERT_TRUE(err.IsOK()) << ErrorText(err);
    const std::string single = ValueOf(*cache, "Dot");
    const zclValue* cell = cache->FindCode("Rows")->GetValueArray().GetValue(3, 2);
    ASSERT_NE(cell, nullptr);
    const std::string inTable = cell->GetText().GetText();
    ASSERT_FALSE(inTable.empty());
    // The form shows "5." for both: the single value gets "00", the cell stays as shown.
    EXPECT_EQ(inTable.back(), '.') << inTable;
    EXPECT_EQ(single, inTable + "00");
}

TEST_F(InsertCodeCacheTest, RebuildKeepsValuesBySurvivingName)
{
    zclPersistentInsertCodeCache* cache = Ensure();
    Top("F");
    zpError err(0);
    cache->EvaluateCodesOfFormSet(err, mSet.get());
    const uint32_t stamp = cache->GetStamp();
    // The stamp identifies the template list a cache was built from. An equal stamp makes Rebuild
    // leave the codes and their values as they are.
    cache->Rebuild(err, mEntities->GetFormSetTemplateList(), stamp);
    EXPECT_EQ(ValueOf(*cache, "Num"), "0") << "same stamp: nothing rebuilt";

    // Another template list: W alone, declaring xx and Other.
    const std::string only = Sub("only");
    // This W declares Num, which the cache already knows with a value, and New, which it doesn't.
    // It has no XX, so the prefix code must go as well.
    Write("only/w.tpl", fvtest::Template(fvtest::HeaderHome(
                                              1, "W", 2, Codes({R"(<insertCode name="Num" form="F" field="NUM"/>)",
                                                                R"(<insertCode name="New" form="F" field="NUM"/>)"})) +
                                          fvtest::FormHome(2, "F", "W", 1, 2, kFields, "copyType=\"1\"")));
    zctFormSetList* other = Start(err, {only});
    ASSERT_NE(other, nullptr) << ErrorText(err);
    cache->Rebuild(err, other, stamp + 1);
    ASSERT_TRUE(err.IsOK()) << ErrorText(err);
    // Nothing is evaluated after the rebuild, so this "0" can only have been carried over from the
    // old list by name.
    EXPECT_EQ(ValueOf(*cache, "Num"), "0") << "a surviving name keeps its value";
    EXPECT_EQ(ValueOf(*cache, "New"), "<no value>");
    EXPECT_EQ(cache->FindCode("money"), nullptr) << "no template declares it any more";
    EXPECT_EQ(cache->GetPrefixCode(), nullptr);
    EXPECT_TRUE(cache->IsBuiltFrom(stamp + 1));
}

TEST_F(InsertCodeCacheTest, PrefixExpansion)
{
    zclPersistentInsertCodeCache* cache = Ensure();
    zccValueForm* form = Top("F");
    zpError err(0);
    zpString text("XXrest");
    cache->ExpandPrefix(err, text);
    EXPECT_EQ(std::string(text.GetText()), "XXrest") << "the prefix code has no value";
    // Field 3 is TXT, the field behind code XX. The text reaches the code only with the evaluation
    // that follows.
    Set(form, 3, 0, new zccValue(err, 7, "Acme", 0));
    cache->EvaluateCodesOfFormSet(err, mSet.get());
    ASSERT_EQ(ValueOf(*cache, "XX"), "Acme");
    text = zpString("XX Payroll");
    cache->ExpandPrefix(err, text);
    // Just the two prefix letters are replaced; the blank and the rest of the text stay.
    EXPECT_EQ(std::string(text.GetText()), "Acme Payroll");
    zpString alone("XX");
    cache->ExpandPrefix(err, alone);
    // A text that is nothing but the prefix stays unchanged, although the code has a value by now.
    EXPECT_EQ(std::string(alone.GetText()), "XX");
}

TEST_F(InsertCodeCacheTest, CacheRecordRoundTripsAndAnOldVersionLoadsAsNotLoaded)
{
    zclPersistentInsertCodeCache* cache = Ensure();
    Top("F");
    zpError err(0);
    cache->EvaluateCodesOfFormSet(err, mSet.get());
    const Bytes bytes = Encoded([&](zpError& e, zosStream& s) { e = cache->Store(s); });
    {
        InStream in(bytes);
        zclPersistentInsertCodeCache back;
        // keep starts at the opposite of the expected result here and in the later load, so a Load
        // that never set it would be noticed.
        uint16_t keep = 0;
        ASSERT_TRUE(back.Load(in.stream, keep).IsOK());
        EXPECT_EQ(keep, 1);
        EXPECT_EQ(back.GetCodeCount(), cache->GetCodeCount());
        EXPECT_EQ(ValueOf(back, "money"), "0.00");
        EXPECT_NE(back.GetPrefixCode(), nullptr);
    }
    Bytes old = bytes;
    // The record opens with a two-byte version, so this turns 2 into 1. An older version isn't an
    // error: Load succeeds with no codes and clears keep, which tells the caller to drop the
    // object.
    old[1] = 1;
    InStream in(old);
    zclPersistentInsertCodeCache back;
    uint16_t keep = 1;
    EXPECT_TRUE(back.Load(in.stream, keep).IsOK());
    EXPECT_EQ(keep, 0) << "version 1 is not loaded";
    EXPECT_EQ(back.GetCodeCount(), 0);

    // Dropped on loading, the cache is built again on the next activation.
    delete cache;
    // Deleting the cache also takes it off the entity. Otherwise Find, and with it Ensure, would
    // hand out a dangling pointer. The variable cache must not be used from here on.
    EXPECT_EQ(zclPersistentInsertCodeCache::Find(mEntity.get()), nullptr);
    zclPersistentInsertCodeCache* rebuilt = Ensure();
    EXPECT_EQ(rebuilt->GetCodeCount(), 8);
}

TEST_F(InsertCodeCacheTest, StoringAFormSetRefreshesItsCodesThroughTheHelper)
{
    zclPersistentInsertCodeCache* cache = Ensure();
    zpError err(0);
    EnsureCacheHelper(err, mSet.get());
    // The repeated call checks that asking for a helper which already exists succeeds.
    EnsureCacheHelper(err, mSet.get());
    ASSERT_TRUE(err.IsOK());
    // The cast isn't checked at run time; it relies on the lookup by the helper's own class ID.
    auto* helper = static_cast<zclPersistentCacheHelper*>(mSet->FindPersistentObject(zclPersistentCacheHelper::kClassID));
    ASSERT_NE(helper, nullptr);
    Top("F");
    EXPECT_EQ(ValueOf(*cache, "Num"), "<no value>");
    // Storing the helper is what triggers the evaluation: Num has no value before this line and
    // "0" after it. The record itself is only the version, 1, in two bytes.
    const Bytes bytes = Encoded([&](zpError& e, zosStream& s) { e = helper->Store(s); });
    EXPECT_EQ(bytes, (Bytes{0, 1}));
    EXPECT_EQ(ValueOf(*cache, "Num"), "0");

    // A version the helper doesn't know loads without error but clears keep, the same rule as for
    // the cache.
    InStream in(Bytes{0, 2});
    zclPersistentCacheHelper back;
    uint16_t keep = 1;
    EXPECT_TRUE(back.Load(in.stream, keep).IsOK());
    EXPECT_EQ(keep, 0);
}

// What a form-set activation asks for while the engine's insert-code switch is on.
TEST_F(InsertCodeCacheTest, ActivationMakesTheEntitysCacheAndTheFormSetsHelper)
{
    // Clearing the engine's services first means that a non-null result below must come from the
    // install call. The earlier pointer is kept because this setting is global to the engine.
    zfeFormDisplayServices* previous = zfeFormEngine::SetFormDisplayServices(nullptr);
    zfdInstallFormDisplayServices();
    zfeFormDisplayServices* services = zfeFormEngine::GetFormDisplayServices();
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(zclPersistentInsertCodeCache::Find(mEntity.get()), nullptr);
    zpError err(0);
    services->UpdateEntityInsertCodes(err, mEntity.get());
    services->UpdateFormSetInsertCodes(err, mSet.get());
    // Put back ahead of the assertions that follow, since a failing ASSERT returns at once and
    // would leave other tests with these services.
    zfeFormEngine::SetFormDisplayServices(previous);
    ASSERT_TRUE(err.IsOK()) << ErrorText(err);
    const zclPersistentInsertCodeCache* cache = zclPersistentInsertCodeCache::Find(mEntity.get());
    ASSERT_NE(cache, nullptr);
    EXPECT_NE(cache->FindCode("Num"), nullptr);
    // Other is declared only in W, so activating V's form set still gathers codes from every
    // template.
    EXPECT_NE(cache->FindCode("Other"), nullptr);
    EXPECT_NE(mSet->FindPersistentObject(zclPersistentCacheHelper::kClassID), nullptr);
}

TEST_F(InsertCodeCacheTest, DamagedCacheRecordsAreCodedErrors)
{
    // All three begin with the current version 2, so they get past the version check and fail on
    // content. The first stops after four bytes, and the last gives a length of 9 followed by a
    // single letter. Unlike an old version, a damaged record is an error, and no partly read codes
    // may remain.
    for (const Bytes& bytes : {Bytes{0, 2, 0, 0}, Bytes{0, 2, 0, 0, 0, 0, 0, 3, 0, 0}, Bytes{0, 2, 0, 0, 0, 0, 0, 1, 2, 10, 0, 0, 0, 9, 'a'}}) {
        InStream in(bytes);
        zclPersistentInsertCodeCache back;
        uint16_t keep = 1;
        EXPECT_TRUE(back.Load(in.stream, keep).IsError());
        EXPECT_EQ(back.GetCodeCount(), 0);
    }
}

} // namespace
} // namespace lettertest
