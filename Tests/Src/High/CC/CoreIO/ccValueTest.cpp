// Field values: copying, releasing, conversions to and from numbers and dates, packing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/P/OSFS/osMStream.h"

namespace {

class Value : public ::testing::Test {
protected:
    void SetUp() override
    {
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        ASSERT_TRUE(registered.IsOK());
    }
    zccValueStringTable& Default() { return zccValue::GetDefaultTable(); }
};

std::string Stored(const zccValue& v)
{
    zpError e(0);
    zpString out;
    v.GetHandleText(e, out);
    return out.GetText();
}

// The kinds whose data word is a text handle, over every code a byte can hold.
TEST(ValueKinds, HandleTypesAreTheTextKinds)
{
    for (int code = 0; code < 256; ++code) {
        const bool text = (code >= 4 && code <= 9) || code == 21 || code == 24;
        EXPECT_EQ(zccValue::IsHandleTypeCode(static_cast<uint8_t>(code)), text) << code;
    }
}

TEST_F(Value, CopiesTakeTheirOwnSlot)
{
    const uint32_t before = Default().GetLiveCount();
    {
        zpError e(0);
        zccValue a(e, zccValue::kText, "alpha", 0);
        zccValue b(a);
        EXPECT_NE(a.GetSlot(), b.GetSlot());
        EXPECT_EQ(Stored(b), "alpha");
        EXPECT_EQ(Default().GetLiveCount(), before + 2);
        a.Release();
        EXPECT_EQ(Stored(b), "alpha");
        EXPECT_EQ(a.GetData(), zccValue::kNoText);
        EXPECT_EQ(Default().GetLiveCount(), before + 1);
        a = b;
        EXPECT_EQ(Stored(a), "alpha");
        zccValue& same = a;
        a = same; // self-assignment does nothing
        EXPECT_EQ(Stored(a), "alpha");
    }
    EXPECT_EQ(Default().GetLiveCount(), before);
}

TEST_F(Value, CopyIntoAnUnregisteredTable)
{
    zpError e(0);
    zccValue a(e, zccValue::kText, "alpha", 0);
    zccValue b;
    const uint32_t before = Default().GetLiveCount();
    b.Assign(e, &a, 4321);
    EXPECT_EQ(e.GetCode(), 519);
    EXPECT_EQ(b.GetType(), 0) << "the record keeps its own type";
    EXPECT_EQ(Default().GetLiveCount(), before);
}

TEST_F(Value, RawHandleValuesHoldNoText)
{
    zpError e(0);
    zccValue raw(e, zccValue::kText, 1234u, 32 | 16);
    EXPECT_EQ(raw.GetData(), zccValue::kNoText);
    EXPECT_EQ(raw.GetFlags(), 16) << "bit 5 is never taken over";
    EXPECT_EQ(Stored(raw), "");
    const uint32_t before = Default().GetLiveCount();
    zccValue copy(raw);
    EXPECT_EQ(Default().GetLiveCount(), before);
    EXPECT_EQ(copy.GetSlot(), zccValueStringTable::kNoSlot);
}

// A slot of 65535 is no text and empties the output, whatever the table half;
// a table that is not registered leaves the output as it was.
TEST_F(Value, ReadingTheTextIntoAFilledOutput)
{
    zpError e(0);
    zccValue held(e, zccValue::kText, "held", 0);
    const uint16_t table = zccValue::GetDefaultTableNumber();
    const struct {
        const char* name;
        uint32_t data;
        const char* expected;
    } cases[] = {
        {"released", zccValue::kNoText, ""},
        {"no slot in a registered table", zccValue::MakeHandle(table, 65535), ""},
        {"no slot in a table not registered", zccValue::MakeHandle(4321, 65535), ""},
        {"a slot of a table not registered", zccValue::MakeHandle(4321, 3), "before"},
        {"a slot under no table number", zccValue::MakeHandle(65535, 3), "before"},
        {"a slot holding a text", held.GetData(), "held"},
    };
    for (const auto& c : cases) {
        zccValue v;
        v.SetType(zccValue::kText);
        v.SetRawData(c.data);
        zpString out("before");
        zpError read(0);
        v.GetString(read, out);
        EXPECT_TRUE(read.IsOK()) << c.name;
        EXPECT_STREQ(out.GetText(), c.expected) << c.name;
        v.SetHandle(65535, 65535);  // the slot is held's
    }
}

TEST_F(Value, FlagMasks)
{
    zccValue v;
    v.SetFlags(32);
    EXPECT_EQ(v.GetFlags(), 0);
    v.SetFlags(96);
    EXPECT_EQ(v.GetFlags(), 32);
    v.SetFlags(16 | 128);
    EXPECT_EQ(v.GetFlags(), 32 | 16 | 128);
    v.ClearFlags(32 | 16);
    EXPECT_EQ(v.GetFlags(), 32 | 128);
    v.ClearFlags(96);
    EXPECT_EQ(v.GetFlags(), 128);
}

TEST_F(Value, FromFixedPointNumbers)
{
    struct Case {
        uint8_t type;
        int32_t value;
        uint16_t places;
        Error_t_t code;
        uint32_t data;
        const char* text;
    } cases[] = {
        {3, 0, 0, 0, 0, nullptr},
        {3, 5, 0, 0, 1, nullptr},
        {1, 1234, 2, 0, 1234, nullptr},  // places are not applied to choices
        {11, 12345, 3, 0, 1235, nullptr},
        {11, -12345, 3, 0, static_cast<uint32_t>(-1235), nullptr},
        {14, 7, 0, 0, 700, nullptr},
        {10, 2000000000, 0, 0, 2000000000, nullptr},
        {11, 2000000000, 0, 9, 0, nullptr},
        {7, 123, 0, 0, 0, "123."},
        {7, 123456, 2, 0, 0, "1,234.56"},
        {8, 123456789, 0, 0, 0, "123-45-6789"},
        {21, 12345, 0, 0, 0, "12345"},
        {21, 12345, 1, 510, 0, nullptr},
    };
    for (const auto& c : cases) {
        zpError e(0);
        zccValue v;
        v.SetType(c.type == 3 ? 3 : 0);
        v.Set(e, c.type, zpFixPoint(c.value, c.places), 0);
        EXPECT_EQ(e.GetCode(), c.code) << int(c.type) << " " << c.value;
        if (c.code != 0)
            continue;
        if (c.text != nullptr)
            EXPECT_EQ(Stored(v), c.text);
        else
            EXPECT_EQ(v.GetData(), c.data) << int(c.type) << " " << c.value;
    }
    // Boolean back to 0 after 1.
    zpError e(0);
    zccValue b(e, 3, zpFixPoint(1, 0), 0);
    b.Set(e, 3, zpFixPoint(0, 0), 0);
    EXPECT_EQ(b.GetData(), 0u);
}

TEST_F(Value, DatesAndDayNumbers)
{
    zpError e(0);
    zpDate day(e, 3, 7, 2024);
    zccValue date(e, zccValue::kDate, day, 0);
    EXPECT_EQ(Stored(date), "03/07/2024");
    zccValue month(e, zccValue::kMonth, day, 0);
    EXPECT_EQ(Stored(month), "03/2024");
    zccValue number(e, zccValue::kNumber, day, 0);
    EXPECT_EQ(number.GetData(), day.GetJulianDay());
    zpDate back;
    date.GetDate(e, back);
    EXPECT_EQ(back.GetJulianDay(), day.GetJulianDay());
    ASSERT_TRUE(e.IsOK());

    zccValue money(e, zccValue::kMoney, 123456u, 0);
    money.GetDate(e, back);
    EXPECT_EQ(back.GetJulianDay(), 1234u);

    zccValue choice(e, zccValue::kBoolean, 1u, 0);
    choice.GetDate(e, back);
    EXPECT_EQ(e.GetCode(), 1);

    zpError e2(0);
    zccValue bad;
    bad.Set(e2, zccValue::kBoolean, day, 0, zccValue::kDefaultTable);
    EXPECT_EQ(e2.GetCode(), 526);
    EXPECT_EQ(bad.GetData(), 0u);
}

TEST_F(Value, FixedPointOfTexts)
{
    zpError e(0);
    zpFixPoint n;
    zccValue text(e, zccValue::kText, "12.6 est", 0);
    text.GetFixPoint(e, n);
    EXPECT_EQ(n.GetValue(), 13);
    EXPECT_EQ(n.GetPlaces(), 0);
    zccValue ssn(e, zccValue::kSSN, "123-45-6789", 0);
    ssn.GetFixPoint(e, n);
    EXPECT_EQ(n.GetValue(), 123456789);
    zccValue money(e, zccValue::kMoney, 1250u, 0);
    money.GetFixPoint(e, n);
    EXPECT_EQ(n.GetValue(), 1250);
    EXPECT_EQ(n.GetPlaces(), 2);
    EXPECT_TRUE(e.IsOK());
}

TEST_F(Value, EqualityByTypeAndText)
{
    zpError e(0);
    zccValue a(e, zccValue::kText, "Single", 0);
    zccValue b(e, zccValue::kText, "SINGLE", 0);
    EXPECT_FALSE(a.Equals(b, 0));
    EXPECT_TRUE(a.Equals(b, 1));
    zccValue c(e, zccValue::kDate, "3/7/2022", 0);
    zccValue d(e, zccValue::kDate, "030722", 0);
    EXPECT_TRUE(c.Equals(d, 0));
    zccValue m1(e, 11, 100u, 0), m2(e, 12, 100u, 0);
    EXPECT_FALSE(m1.Equals(m2, 0));
}

TEST_F(Value, PackingKeepsTheSixBytes)
{
    zpError e(0);
    zccValue text(e, zccValue::kText, "packed", 16);
    uint8_t bytes[6];
    uint8_t* out = bytes;
    text.WritePacked(out);
    EXPECT_EQ(out - bytes, 6);
    zccValue copy;
    const uint8_t* in = bytes;
    copy.ReadPacked(in);
    EXPECT_EQ(copy.GetType(), zccValue::kText);
    EXPECT_EQ(copy.GetFlags(), 16);
    EXPECT_EQ(copy.GetData(), text.GetData());
    EXPECT_EQ(Stored(copy), "packed");
    copy.SetHandle(0xFFFF, 0xFFFF);  // the packed copy does not own the slot
    EXPECT_EQ(Stored(text), "packed");

    zccCommonIOValue record(e, 11, 5u, 0);
    record.SetPlace(7, 2, 3);
    record.SetStateWord(0x1001);
    uint8_t rec[14];
    uint8_t* w = rec;
    record.Write(w);
    zccCommonIOValue back;
    const uint8_t* r = rec;
    back.Read(r);
    EXPECT_EQ(back.GetFieldNumber(), 7);
    EXPECT_EQ(back.GetElementIndex(), 2);
    EXPECT_EQ(back.GetFormatCode(), 3);
    EXPECT_EQ(back.GetStateFlags(), 0x1001);
    EXPECT_EQ(back.GetMarker(), 204);
    EXPECT_EQ(back.GetData(), 5u);
}

TEST_F(Value, ReplacingATextGivesTheOldSlotBack)
{
    zpError e(0);
    zccValue v(e, zccValue::kText, "first", 0);
    const uint32_t live = Default().GetLiveCount();
    v.SetFromTextKeepType(e, "second");
    v.SetFromTextKeepType(e, "third~e");
    EXPECT_EQ(Default().GetLiveCount(), live);
    EXPECT_EQ(Stored(v), "third");
    EXPECT_EQ(v.GetFlags(), 16);
    // A failed conversion keeps the word and takes no slot.
    zccValue n(e, zccValue::kMoney, 500u, 0);
    n.SetFromText(e, zccValue::kMoney, "12.3.4", 0, 0, zccValue::kDefaultTable);
    EXPECT_EQ(e.GetCode(), 510);
    EXPECT_EQ(n.GetData(), 500u);
    EXPECT_EQ(Default().GetLiveCount(), live);
}

TEST_F(Value, AWordOfZeroIsNoText)
{
    zpError e(0);
    zccValue keep(e, zccValue::kText, "slot owner", 0);
    zccValue zero;
    zero.SetType(zccValue::kText);  // data 0: table 0, slot 0
    const uint32_t live = Default().GetLiveCount();
    zero.Release();
    EXPECT_EQ(Default().GetLiveCount(), live);
    EXPECT_EQ(zero.GetData(), zccValue::kNoText);
    EXPECT_EQ(Stored(keep), "slot owner");
}

TEST_F(Value, StoringIntoAMissingTable)
{
    zpError e(0);
    zccValue v;
    v.Set(e, zccValue::kText, "lost", 0, 4321);
    EXPECT_EQ(e.GetCode(), 4);
    EXPECT_EQ(v.GetData(), zccValue::kNoText);
}

TEST_F(Value, HeapValuesComeFromThePool)
{
    zpError e(0);
    zccValue* v = new zccValue(e, zccValue::kText, "pooled", 0);
    EXPECT_EQ(Stored(*v), "pooled");
    delete v;
    zccCommonIOValue* r = new zccCommonIOValue(e, 10, 1u, 0);
    EXPECT_EQ(r->GetMarker(), 204);
    delete r;
}

// A facade's reset between runs gives the value pool's memory back only when no
// value is out: a value a caller still holds stays its own, and the blocks
// handed out after the reset are not its block.
TEST_F(Value, AValueHeldAcrossAResetKeepsItsBlock)
{
    zpError e(0);
    zccValue* held = new zccValue(e, zccValue::kNumber, 1234u, 0);
    zccValue::ResetGlobals();
    std::vector<std::unique_ptr<zccValue>> later;
    for (uint32_t i = 0; i < 600; ++i) // more than a chunk's blocks
        later.push_back(std::make_unique<zccValue>(e, zccValue::kNumber, i, 0));
    for (const auto& v : later)
        EXPECT_NE(v.get(), held);
    EXPECT_EQ(held->GetData(), 1234u);
    delete held;
    later.clear();
    zccValue::ResetGlobals();
    zpError registered(0);
    zccValue::RegisterDefaultTable(registered);
    EXPECT_TRUE(registered.IsOK());
}

// The default table is registered once; the error of the registration reaches
// the caller, and an error already set stops it.
TEST_F(Value, RegisteringTheDefaultTable)
{
    zpError again(0);
    const uint16_t number = zccValue::GetDefaultTableNumber();
    zccValue::RegisterDefaultTable(again);
    EXPECT_TRUE(again.IsOK());
    EXPECT_EQ(zccValue::GetDefaultTableNumber(), number);
    EXPECT_EQ(zccValue::FindStringTable(number), &Default());

    zpError cleared(0);
    zccValueStringTable::ClearBuffers(cleared, zccValueStringTable::kNoNumber);
    zpError earlier(7);
    zccValue::RegisterDefaultTable(earlier);
    EXPECT_EQ(earlier.GetCode(), 7);
    EXPECT_EQ(zccValueStringTable::GetBufferCount(), 0);

    zccValueStringTable other;
    for (uint32_t n = 0; n < zccValueStringTable::kDirectoryMax; ++n)
        ASSERT_NE(zccValueStringTable::RegisterBuffer(cleared, &other, zccValueStringTable::kNoNumber), 65535);
    zpError full(0);
    zccValue::RegisterDefaultTable(full);
    EXPECT_EQ(full.GetCode(), 2);

    zccValueStringTable::ClearBuffers(cleared, zccValueStringTable::kNoNumber);
    zpError fresh(0);
    zccValue::RegisterDefaultTable(fresh);
    ASSERT_TRUE(fresh.IsOK());
    EXPECT_EQ(zccValue::FindStringTable(zccValue::GetDefaultTableNumber()), &Default());
}

// The accessor hands out the one directory of the process each time, the one
// the tables' own registration uses; a table registered through it holds the
// texts of values of its number.
TEST_F(Value, TheStringTableDirectoryIsTheProcessOne)
{
    zccValueStringTableDirectory& directory = zccValue::GetStringTable();
    EXPECT_EQ(&zccValue::GetStringTable(), &directory);
    EXPECT_EQ(&directory, &zccValueStringTableDirectory::Process());
    EXPECT_EQ(directory.Find(zccValue::GetDefaultTableNumber()), &Default());

    zccValueStringTable own;
    zpError e(0);
    const uint16_t count = zccValueStringTable::GetBufferCount();
    const uint16_t number = directory.Register(e, &own, zccValueStringTableDirectory::kNoNumber);
    ASSERT_TRUE(e.IsOK());
    EXPECT_EQ(zccValueStringTable::GetBufferCount(), count + 1);
    EXPECT_EQ(zccValue::FindStringTable(number), &own);
    zccValue v;
    v.Set(e, zccValue::kText, "in its own table", 0, number);
    ASSERT_TRUE(e.IsOK());
    EXPECT_EQ(v.GetTableNumber(), number);
    EXPECT_EQ(v.GetValueStringTable(), &own);
    EXPECT_EQ(Stored(v), "in its own table");
    EXPECT_EQ(own.GetLiveCount(), 1u);
    v.Release();
    EXPECT_EQ(own.GetLiveCount(), 0u);
    EXPECT_EQ(directory.Remove(number), &own);
    EXPECT_EQ(zccValue::FindStringTable(number), nullptr);
    EXPECT_EQ(zccValueStringTable::GetBufferCount(), count);
}

// At the ends of the range: 0 and 65534 hold tables; 65535 is no number: a
// value's table of 65535 is the default one, a registration with it takes the
// next free number, and no table is found under it.
TEST_F(Value, TheEndsOfTheDirectoryRange)
{
    zccValueStringTableDirectory& directory = zccValue::GetStringTable();
    zccValueStringTable low, high, automatic;
    zpError e(0);
    EXPECT_EQ(directory.Register(e, &low, 0), 0);
    EXPECT_EQ(directory.Register(e, &high, 65534), 65534);
    ASSERT_TRUE(e.IsOK());
    EXPECT_EQ(directory.Find(0), &low);
    EXPECT_EQ(directory.Find(65534), &high);
    EXPECT_EQ(directory.Find(65535), nullptr);
    EXPECT_EQ(directory.IndexOf(65535), 65535);

    zccValue top;
    top.Set(e, zccValue::kText, "top", 0, 65534);
    EXPECT_EQ(top.GetTableNumber(), 65534);
    EXPECT_EQ(Stored(top), "top");
    zccValue none;
    none.Set(e, zccValue::kText, "default", 0, 65535);
    EXPECT_EQ(none.GetTableNumber(), zccValue::GetDefaultTableNumber());
    EXPECT_EQ(Stored(none), "default");

    // Nothing is left above 65534: the lowest free number from 1 comes next.
    uint16_t lowest = 1;
    while (directory.Find(lowest) != nullptr)
        ++lowest;
    EXPECT_EQ(directory.Register(e, &automatic, 65535), lowest);
    ASSERT_TRUE(e.IsOK());
    top.Release();
    EXPECT_EQ(directory.Remove(65534), &high);
    EXPECT_EQ(directory.Remove(0), &low);
    EXPECT_EQ(directory.Remove(lowest), &automatic);
    EXPECT_EQ(directory.Remove(65535), nullptr);
    // With the top gone, numbering goes on above the largest again.
    uint16_t largest = 0;
    for (uint32_t n = 1; n < 65535; ++n)
        if (directory.Find(static_cast<uint16_t>(n)) != nullptr)
            largest = static_cast<uint16_t>(n);
    EXPECT_LT(largest, 65534);
    EXPECT_EQ(directory.NextNumber(), largest + 1u);
}

} // namespace

// A plain text that cannot be stored leaves the value with the text it held.
TEST_F(Value, AFailedPlainTextKeepsTheTextBefore)
{
    zpError e(0);
    zccValue v(e, zccValue::kText, "kept", 0);
    const uint32_t live = Default().GetLiveCount();
    v.SetFromText(e, zccValue::kText, "lost", 0, 0, 4321);
    EXPECT_EQ(e.GetCode(), 4);
    EXPECT_EQ(Stored(v), "kept");
    EXPECT_EQ(Default().GetLiveCount(), live);
    zpError again(0);
    v.SetFromText(again, zccValue::kText, "replaced", 0, 0, zccValue::kDefaultTable);
    EXPECT_TRUE(again.IsOK());
    EXPECT_EQ(Stored(v), "replaced");
    EXPECT_EQ(Default().GetLiveCount(), live);
}

namespace {

// The bytes a table stores.
std::vector<uint8_t> TableBytes(zccValueStringTable& t)
{
    zpError e(0);
    zosOMStream out(e, 256, zosStream::kBinary | zosStream::kOutput);
    t.Store(e, out, false);
    out.Flush();
    std::unique_ptr<zosIMStream> in(out.CreateInputStream());
    std::vector<uint8_t> bytes;
    uint8_t b;
    while (in) {
        *in >> b;
        if (in->GetStatus().IsError())
            break;
        bytes.push_back(b);
    }
    return bytes;
}

// What a value and the tables hold after one road.
struct Outcome {
    uint8_t type = 0, flags = 0;
    uint32_t data = 0;
    std::string text;
    int code = 0;
    std::vector<uint8_t> defaultBytes, otherBytes;
    bool operator==(const Outcome&) const = default;
};

}  // namespace

// A value made a plain text in one step ends as releasing it and setting the text
// into the default table leave it and the tables: a text that is the newest record,
// one that is not, other text kinds, numbers, words without text, a text of another
// table, flags, an empty text.
TEST_F(Value, ReplacingWithATextMatchesReleasingAndSetting)
{
    zccValueStringTable other(64, 64, 8, 8);
    zpError registered(0);
    const uint16_t otherNumber = zccValueStringTable::RegisterBuffer(registered, &other, zccValueStringTable::kNoNumber);
    ASSERT_TRUE(registered.IsOK());
    struct Case {
        const char* name;
        std::function<void(zpError&, zccValue&, std::vector<std::unique_ptr<zccValue>>&)> make;
        std::string text;
    };
    auto text = [](const char* t) {
        return [t](zpError& e, zccValue& v, std::vector<std::unique_ptr<zccValue>>&) { v.Set(e, zccValue::kText, t, 0, zccValue::kDefaultTable); };
    };
    const Case cases[] = {
        {"the newest record, shorter", text("alphabet"), "alp"},
        {"the newest record, longer", text("alpha"), "alpha beta gamma delta"},
        {"the newest record, emptied", text("alpha"), ""},
        {"the newest record, past the buffer's room", text("alpha"), std::string(600, 'x')},
        {"a record before others",
         [](zpError& e, zccValue& v, std::vector<std::unique_ptr<zccValue>>& keep) {
             v.Set(e, zccValue::kText, "first", 0, zccValue::kDefaultTable);
             keep.push_back(std::make_unique<zccValue>(e, zccValue::kText, "second", 0));
         },
         "third"},
        {"an identification number",
         [](zpError& e, zccValue& v, std::vector<std::unique_ptr<zccValue>>&) {
             v.Set(e, zccValue::kSSN, "123-45-6789", 0, zccValue::kDefaultTable);
         },
         "123456789"},
        {"flags",
         [](zpError& e, zccValue& v, std::vector<std::unique_ptr<zccValue>>&) {
             v.Set(e, zccValue::kText, "marked", 16, zccValue::kDefaultTable);
             v.SetFlags(128);
         },
         "plain"},
        {"a number",
         [](zpError& e, zccValue& v, std::vector<std::unique_ptr<zccValue>>&) { v.Set(e, zccValue::kMoney, zpFixPoint(1234, 2), 16); },
         "12.34"},
        {"a word of zero",
         [](zpError&, zccValue& v, std::vector<std::unique_ptr<zccValue>>&) { v.SetType(zccValue::kText); },
         "zero"},
        {"no text", [](zpError&, zccValue& v, std::vector<std::unique_ptr<zccValue>>&) {
             v.SetType(zccValue::kText);
             v.SetRawData(zccValue::kNoText);
         },
         "none"},
        {"a text of another table",
         [otherNumber](zpError& e, zccValue& v, std::vector<std::unique_ptr<zccValue>>&) {
             v.Set(e, zccValue::kText, "elsewhere", 0, otherNumber);
         },
         "here"},
    };
    for (const Case& c : cases) {
        Outcome outcomes[2];
        for (int road = 0; road < 2; ++road) {
            Default().Clear();
            other.Clear();
            zpError e(0);
            std::vector<std::unique_ptr<zccValue>> keep;
            {
                zccValue v;
                c.make(e, v, keep);
                ASSERT_TRUE(e.IsOK()) << c.name;
                if (road == 0) {
                    v.ReplaceWithText(e, c.text.data(), uint32_t(c.text.size()));
                } else {
                    v.Release();
                    v.SetFlagByte(0);
                    v.SetType(zccValue::kText);
                    v.SetString(e, c.text.data(), uint32_t(c.text.size()), zccValue::GetDefaultTableNumber());
                }
                Outcome& o = outcomes[road];
                o.type = v.GetType();
                o.flags = v.GetFlags();
                o.data = v.GetData();
                o.text = Stored(v);
                o.code = int(e.GetCode());
                o.defaultBytes = TableBytes(Default());
                o.otherBytes = TableBytes(other);
            }
        }
        EXPECT_TRUE(outcomes[0] == outcomes[1]) << c.name;
        EXPECT_EQ(outcomes[0].text, c.text) << c.name;
        EXPECT_EQ(outcomes[0].type, zccValue::kText) << c.name;
    }
    // An error already set leaves the value as it was.
    zpError made(0);
    zccValue v(made, zccValue::kText, "kept", 0);
    ASSERT_TRUE(made.IsOK());
    zpError e(9);
    v.ReplaceWithText(e, "gone", 4);
    EXPECT_EQ(Stored(v), "kept");
    v.Release();
    zccValueStringTable::RemoveBuffer(otherNumber);
    Default().Clear();
}
