/*
 * Checks the byte image of a value in both directions, and the reader that decodes it. A typical
 * case turns a value into bytes with Write, compares them with an image built by hand and passes
 * them to Read to see what comes back; damaged images are built or cut by hand. An image starts
 * with a 4-byte type code, which for code 6 and for unknown codes is also its end; otherwise a
 * blank byte, 4 bytes of control bits and the fields of the kind follow. The reader's failure flag
 * sticks, so an image that ends early gives a partly filled value or none.
 */
#include "Src/QKN/CalcEngine/src/ValueSerialization.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/DateValue.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/SerializerReader.h"
#include "Src/QKN/CalcEngine/src/SerializerWriter.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"
#include "Tests/Fixtures/Qkn/BoundaryImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace qkn;

// The type is passed apart from the value because it selects the layout that is written. A case
// can so ask for a code that does not fit the value, or hand over a null value.
std::string Write(const ValuePtr& value, int32_t type)
{
    SerializerWriter writer;
    WriteValue(writer, value, type);
    return writer.GetBytes();
}

// Asks the value for its type, so it must not be null here; a null value has to go through the
// form with two arguments.
std::string Write(const ValuePtr& value) { return Write(value, value->GetType()); }

// Reads one value with the callers' default 5; the reader's failure flag comes back too.
ValuePtr Read(const std::string& bytes, bool* failed = nullptr)
{
    SerializerReader reader(bytes.data(), int32_t(bytes.size()));
    // Starts null, so that a null result means ReadValue set no value at all, which differs from a
    // value with only some of its fields read.
    ValuePtr value;
    ReadValue(reader, value, UNKNOWN_TYPE);
    if (failed != nullptr)
        *failed = reader.HasFailed();
    return value;
}

using Image = qkn::test::BoundaryImage;

TEST(SerializerReader, ATextOfLengthZeroIsEmpty)
{
    // The length word accounts for the 4 bytes of the final position, and the 7 behind it must
    // stay unread. The old text has to be replaced, because text left in place is what a failed
    // read looks like.
    const std::string bytes = Image().Word(0).Word(7).Get();
    SerializerReader reader(bytes.data(), int32_t(bytes.size()));
    std::string text = "old";
    reader.ReadString(text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(reader.GetPosition(), 4);
    EXPECT_FALSE(reader.HasFailed());
}

TEST(SerializerReader, ReadingPastTheEndFailsForGood)
{
    // The image has 4 + 1 + (4 + 2) = 11 bytes, since a text is a 4-byte length followed by its
    // characters. Peek leaves the position at 0, and the three reads move it to 4, 5 and 11.
    const std::string bytes = Image().Word(0x01020304).Byte(9).Text("ab").Get();
    SerializerReader reader(bytes.data(), int32_t(bytes.size()));
    uint32_t peeked = 0, word = 0;
    reader.Peek(&peeked, 4);
    EXPECT_EQ(reader.GetPosition(), 0);
    reader.Read(&word, 4);
    EXPECT_EQ(peeked, 0x01020304u);
    EXPECT_EQ(word, peeked);
    EXPECT_EQ(reader.GetPosition(), 4);
    uint8_t byte = 0;
    reader.Read(&byte, 1);
    std::string text;
    reader.ReadString(text);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(reader.GetPosition(), int32_t(bytes.size()));
    EXPECT_FALSE(reader.HasFailed());

    // At position 11 of 11 even a single byte is too many, and the failed read must not move the
    // position.
    reader.Read(&byte, 1);
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_EQ(reader.GetPosition(), int32_t(bytes.size()));
}

TEST(SerializerReader, AfterAFailureNothingIsCopied)
{
    const std::string bytes = Image().Word(5).Text("abc").Get();
    // The reader is told of 2 bytes only, so the 4-byte read fails as a whole: it neither copies
    // the two bytes that exist nor steps over them.
    SerializerReader reader(bytes.data(), 2);
    uint32_t word = 77;
    reader.Read(&word, 4);
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_EQ(word, 77u);
    uint8_t byte = 1;
    // One byte would fit in the 2 that are left, so it is the failure flag alone that stops these
    // calls.
    reader.Read(&byte, 1);
    reader.Peek(&byte, 1);
    reader.Read(&byte, 0);
    std::string text = "kept";
    reader.ReadString(text);
    EXPECT_EQ(byte, 1);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(reader.GetPosition(), 0);
}

TEST(SerializerReader, ANegativeSizeFailsEvenAnEmptyRead)
{
    const std::string bytes = Image().Word(5).Get();
    // With a size of -1 the position 0 already lies past the end, so even 0 bytes are an overrun,
    // yet the remaining count is reported as 0 and not as a huge unsigned number. A size of 0,
    // tried below, is the border case that still passes.
    SerializerReader reader(bytes.data(), -1);
    uint8_t byte = 1;
    reader.Read(&byte, 0);
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_EQ(reader.GetRemaining(), 0u);
    EXPECT_EQ(reader.GetPosition(), 0);
    SerializerReader empty(bytes.data(), 0);
    empty.Read(&byte, 0);
    EXPECT_FALSE(empty.HasFailed()) << "0 bytes of 0 is no overrun";
}

TEST(SerializerReader, ALengthPastTheEndKeepsTheText)
{
    // Only 3 bytes follow the length word. A length of 4 is one too many, 0x7FFFFFFF added to the
    // position 4 would overflow an int32_t, and 0xFFFFFFFF is -1 when taken as signed; each must
    // fail before the text is touched.
    for (uint32_t length : {4u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        const std::string bytes = Image().Word(length).Bytes("abc").Get();
        SerializerReader reader(bytes.data(), int32_t(bytes.size()));
        std::string text = "kept";
        reader.ReadString(text);
        EXPECT_TRUE(reader.HasFailed()) << length;
        EXPECT_EQ(text, "kept") << length;
    }
    // The bounds check has to come before any access to the buffer, since there is none behind
    // this pointer.
    SerializerReader none(nullptr, -5);
    uint8_t byte = 0;
    none.Read(&byte, 1);
    EXPECT_TRUE(none.HasFailed());
}

TEST(ValueSerialization, ABlankStringCarriesItsControlBits)
{
    auto text = std::make_shared<StringValue>();
    text->SetOverridden(true);
    text->SetError(true);
    const std::string bytes = Write(text);
    // The control word is 5 because overridden is bit 0 and error is bit 2: 1 + 4. A blank string
    // still writes its text, as a length of 0.
    EXPECT_EQ(bytes, Image().Word(1).Byte(1).Word(5).Word(0).Get());
    const ValuePtr back = Read(bytes);
    // An ASSERT is used where the next lines dereference the result: it ends the test instead of
    // letting a null pointer crash the whole run.
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsString());
    EXPECT_TRUE(back->IsBlank());
    EXPECT_TRUE(back->IsOverridden());
    EXPECT_TRUE(back->HasError());
    EXPECT_FALSE(back->IsCalculated());
    EXPECT_EQ(back->ToString(), "");
}

TEST(ValueSerialization, DatesTravelAsTheirText)
{
    auto date = std::make_shared<DateValue>(2017, 11, 13);
    date->SetCalculated(true);
    const std::string bytes = Write(date);
    // Calculated is bit 3, hence the control word 8.
    EXPECT_EQ(bytes, Image().Word(0).Byte(0).Word(8).Text("2017-11-13").Get());
    const ValuePtr back = Read(bytes);
    ASSERT_TRUE(back && back->IsDate());
    EXPECT_FALSE(back->IsBlank());
    EXPECT_TRUE(*back == *date);
    EXPECT_TRUE(back->IsCalculated());

    const std::string blank = Write(std::make_shared<DateValue>());
    EXPECT_EQ(blank, Image().Word(0).Byte(1).Word(0).Word(0).Get());
    EXPECT_TRUE(Read(blank)->IsBlank());
    // The text decides: a date read as not blank but holding no date is blank.
    EXPECT_TRUE(Read(Image().Word(0).Byte(0).Word(0).Text("13/11/2017").Get())->IsBlank());
}

TEST(ValueSerialization, NumbersKeepPrecisionUnitsAndOverflowFlag)
{
    auto number = std::make_shared<NumericValue>("-1234.567", 3);
    number->SetUnits(100);
    number->SetEstimated(true);
    const std::string bytes = Write(number);
    // In order: type code, blank byte, control bits, scaled value, decimal places, overflow byte,
    // precision and units, 28 bytes in all. The truncation case further down counts its cut in the
    // same fields.
    ASSERT_EQ(bytes.size(), 4u + 1 + 4 + 8 + 2 + 1 + 4 + 4);
    const ValuePtr back = Read(bytes);
    ASSERT_TRUE(back && back->IsNumeric());
    const NumericValue& read = back->AsNumeric();
    // The number travels as an integer with its count of decimal places: -1234567 with 3 places is
    // -1234.567.
    EXPECT_EQ(read.GetValue().GetScaledValue(), -1234567);
    EXPECT_EQ(read.GetValue().GetDecimalPlaces(), 3);
    EXPECT_EQ(read.GetPrecision(), 3u);
    EXPECT_EQ(read.GetUnits(), 100u);
    EXPECT_FALSE(read.IsOverflow());
    EXPECT_TRUE(read.IsEstimated());
    EXPECT_EQ(read.ToString(), "-1234.567");

    // The overflow flag is taken as written, also when the number says otherwise.
    const std::string flagged = Image().Word(2).Byte(0).Word(0).Bytes(std::string("\x05\0\0\0\0\0\0\0", 8))
                                    .Bytes(std::string("\x01\0", 2)).Byte(1).Word(7).Word(3).Get();
    // The image holds 5 with one decimal place, so 0.5, then the overflow byte 1, precision 7 and
    // units 3. The text shows seven places because the precision, not the number's own places,
    // sets its length.
    const ValuePtr oddValue = Read(flagged);
    const NumericValue& odd = oddValue->AsNumeric();
    EXPECT_TRUE(odd.IsOverflow());
    EXPECT_EQ(odd.ToString(), "0.5000000");
    EXPECT_EQ(odd.GetUnits(), 3u);
}

TEST(ValueSerialization, ANumberNoDecimalHoldsBecomesAMarker)
{
    // Ten places, and the smallest 64-bit value, are no number: both are overflow markers.
    const int64_t smallest = INT64_MIN;
    // The length 8 is given explicitly because a string built from the bare literal would stop at
    // its first zero byte. The overflow byte is 0 in both images, so the marker can only come from
    // the check on the number itself.
    const std::string tenPlaces = Image().Word(2).Byte(0).Word(0).Bytes(std::string("\x05\0\0\0\0\0\0\0", 8))
                                      .Bytes(std::string("\x0a\0", 2)).Byte(0).Word(2).Word(0).Get();
    const std::string lowest = Image().Word(2).Byte(0).Word(0).Bytes(std::string(reinterpret_cast<const char*>(&smallest), 8))
                                   .Bytes(std::string("\0\0", 2)).Byte(0).Word(2).Word(0).Get();
    for (const std::string& bytes : {tenPlaces, lowest}) {
        const ValuePtr value = Read(bytes);
        const NumericValue& read = value->AsNumeric();
        EXPECT_TRUE(read.GetValue().IsOverflow());
        // The ten places of the first image must not survive in the marker.
        EXPECT_EQ(read.GetValue().GetDecimalPlaces(), 0);
    }
}

TEST(ValueSerialization, BooleansAndTheIterationBlank)
{
    auto flag = std::make_shared<BooleanValue>(true);
    flag->SetDropAssigned(true);
    const std::string bytes = Write(flag);
    // Drop-assigned is bit 7 of the control word; the last byte is the flag's own value.
    EXPECT_EQ(bytes, Image().Word(3).Byte(0).Word(1u << 7).Byte(1).Get());
    const ValuePtr back = Read(bytes);
    ASSERT_TRUE(back && back->IsBoolean());
    EXPECT_TRUE(back->AsBoolean().GetValue());
    EXPECT_TRUE(back->IsDropAssigned());
    EXPECT_FALSE(back->IsBlank());

    const std::string blank = Write(std::make_shared<BlankValueForOptionalIteration>());
    // This kind has neither a blank byte nor control bits, so a reader must not look for them
    // after code 6.
    EXPECT_EQ(blank, Image().Word(6).Get());
    const ValuePtr read = Read(blank);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetType(), BLANK_VALUE_FOR_OPTIONAL_ITERATION_TYPE);
}

TEST(ValueSerialization, MultiCopyValuesNestInKeyOrder)
{
    MultiCopyValue::Copies inner{{"JANUARY", std::make_shared<NumericValue>(5LL)},
                                 {"FEBRUARY", std::make_shared<StringValue>("two")}};
    // The keys are given out of order on purpose, so that the order seen in the bytes and in
    // GetKeys cannot be just the order of insertion.
    MultiCopyValue::Copies outer{{"b", std::make_shared<MultiCopyValue>(inner)},
                                 {"a", std::make_shared<BooleanValue>(false)}};
    auto value = std::make_shared<MultiCopyValue>(outer);
    const std::string bytes = Write(value);
    // Starts as the opposite of the expected result, so the check below shows that Read really set
    // it.
    bool failed = true;
    const ValuePtr back = Read(bytes, &failed);
    EXPECT_FALSE(failed);
    ASSERT_TRUE(back && back->IsMultiCopy());
    EXPECT_TRUE(*back == *value);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(back->AsMultiCopy().GetKeys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(back->ToString(), value->ToString());
    // The first copy written is the smallest key's.
    EXPECT_EQ(bytes.substr(0, 18), Image().Word(4).Byte(0).Word(0).Word(2).Text("a").Get());
}

TEST(ValueSerialization, ADuplicateKeyKeepsTheFirstCopy)
{
    // The count is 2 and both copies are well formed. The second must be read to its end although
    // it is then dropped, or the bytes of a value following it would be taken from the wrong
    // place.
    const std::string bytes = Image()
                                  .Word(4).Byte(0).Word(0).Word(2)
                                  .Text("k").Word(1).Byte(0).Word(0).Text("first")
                                  .Text("k").Word(1).Byte(0).Word(0).Text("second")
                                  .Get();
    bool failed = true;
    const ValuePtr back = Read(bytes, &failed);
    EXPECT_FALSE(failed);
    ASSERT_TRUE(back && back->IsMultiCopy());
    ASSERT_EQ(back->AsMultiCopy().GetCopies().size(), 1u);
    EXPECT_EQ(back->AsMultiCopy().GetValue("k")->ToString(), "first");
}

TEST(ValueSerialization, TruncatedImagesGivePartValuesAndAFailedReader)
{
    auto number = std::make_shared<NumericValue>("12.5", 1);
    number->SetUnits(9);
    const std::string whole = Write(number);
    // Cut inside the precision: the precision and units stay those of a new value.
    bool failed = false;
    // The cut keeps 22 of the 28 bytes and leaves half of the precision word. The 125 with one
    // place is already complete and is kept.
    const ValuePtr part = Read(whole.substr(0, 4 + 1 + 4 + 8 + 2 + 1 + 2), &failed);
    EXPECT_TRUE(failed);
    ASSERT_TRUE(part && part->IsNumeric());
    EXPECT_EQ(part->AsNumeric().GetPrecision(), 2u);
    EXPECT_EQ(part->AsNumeric().GetUnits(), 0u);
    EXPECT_EQ(part->AsNumeric().GetValue().GetScaledValue(), 125);

    // Cut before the type code: no value at all.
    failed = false;
    EXPECT_FALSE(Read(whole.substr(0, 3), &failed));
    EXPECT_TRUE(failed);
    ValuePtr kept = std::make_shared<StringValue>("kept");
    // With no bytes for a type code and the unknown type as default, ReadValue must leave the
    // caller's value as it was.
    SerializerReader empty(whole.data(), 0);
    ReadValue(empty, kept, UNKNOWN_TYPE);
    EXPECT_EQ(kept->ToString(), "kept");
}

// A copy that the buffer's end cuts short is still inserted, with the fields that were complete.
TEST(ValueSerialization, ACopyCutShortIsKeptWithItsCompleteFields)
{
    MultiCopyValue::Copies copies{{"a", std::make_shared<StringValue>("first")},
                                  {"b", std::make_shared<NumericValue>("12.5", 1)}};
    const std::string whole = Write(std::make_shared<MultiCopyValue>(copies));
    bool failed = false;
    // Copy "b" is written last and ends with its 4-byte units, so dropping 3 bytes cuts only that
    // field.
    const ValuePtr back = Read(whole.substr(0, whole.size() - 3), &failed);
    EXPECT_TRUE(failed);
    ASSERT_TRUE(back && back->IsMultiCopy());
    EXPECT_EQ(back->AsMultiCopy().GetKeys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(back->AsMultiCopy().GetValue("a")->ToString(), "first");
    ASSERT_TRUE(back->AsMultiCopy().GetValue("b")->IsNumeric());
}

TEST(ValueSerialization, UnknownCodesAreOnlyTheirCode)
{
    for (const int32_t code : {5, 7, -1}) {
        // The value is a filled string, yet nothing of it is written, since the code passed in
        // decides.
        EXPECT_EQ(Write(std::make_shared<StringValue>("x"), code), Image().Word(uint32_t(code)).Get());
        ValuePtr kept = std::make_shared<StringValue>("kept");
        const std::string bytes = Image().Word(uint32_t(code)).Byte(0).Get();
        SerializerReader reader(bytes.data(), int32_t(bytes.size()));
        ReadValue(reader, kept, UNKNOWN_TYPE);
        EXPECT_EQ(kept->ToString(), "kept");
        // The byte behind the code stays unread: without a known kind the reader cannot tell how
        // much belongs to the value.
        EXPECT_EQ(reader.GetPosition(), 4);
    }
    // For a known code the value has to be of that kind, and a null value is refused with an
    // exception too.
    EXPECT_THROW(Write(std::make_shared<StringValue>("x"), NUMERIC_TYPE), WrongValueTypeException);
    EXPECT_THROW(Write(nullptr, STRING_TYPE), CalcException);
}

TEST(ValueSerialization, DamagedMultiCopyImagesStopReading)
{
    // A count no remaining bytes could hold: the copies the bytes hold are
    // read, and the reader fails on the next one.
    bool failed = false;
    // The single copy under "k" is complete, as code 6 is its whole image. The failure comes when
    // the second key is looked for, and no entry is added for it.
    ValuePtr back = Read(Image().Word(4).Byte(0).Word(0).Word(0xFFFFFFFF).Text("k").Word(6).Get(), &failed);
    EXPECT_TRUE(failed);
    ASSERT_TRUE(back && back->IsMultiCopy());
    EXPECT_EQ(back->AsMultiCopy().GetCopies().size(), 1u);

    // Nesting past the limit fails instead of recursing on.
    Image deep;
    // Counting from 0 up to and including the limit plus 1 gives two levels more than the limit.
    for (int level = 0; level <= kMaxSerializedNesting + 1; ++level)
        deep.Word(4).Byte(0).Word(0).Word(1).Text("k");
    deep.Word(6);
    failed = false;
    back = Read(deep.Get(), &failed);
    EXPECT_TRUE(failed);
    // The outermost value is still returned, so callers have to look at the failure flag to learn
    // that the content was cut off.
    ASSERT_TRUE(back && back->IsMultiCopy());

    // Exactly at the limit still reads.
    Image limit;
    for (int level = 0; level < kMaxSerializedNesting; ++level)
        limit.Word(4).Byte(0).Word(0).Word(1).Text("k");
    // The innermost copy is the short iteration blank, which adds no further multi-copy level.
    limit.Word(6);
    failed = true;
    back = Read(limit.Get(), &failed);
    EXPECT_FALSE(failed);
}

TEST(ValueSerialization, TheFuzzSeedsAreTheWritersOwnImages)
{
    // Fuzz/corpus/QknValueImageFuzz holds WriteValue's image of one value per kind.
    auto string = std::make_shared<StringValue>();
    // The seeds are compared byte for byte, so a change to these values or to the written layout
    // needs the stored files written anew.
    string->SetOverridden(true);
    string->SetError(true);
    auto number = std::make_shared<NumericValue>("-1234.567", 3);
    number->SetUnits(100);
    const std::pair<const char*, ValuePtr> seeds[] = {
        {"date", std::make_shared<DateValue>(2017, 11, 13)},
        {"string", string},
        {"numeric", number},
        {"boolean", std::make_shared<BooleanValue>(true)},
        {"multicopy", std::make_shared<MultiCopyValue>(MultiCopyValue::Copies{
                          {"a", std::make_shared<NumericValue>(5LL)},
                          {"b", std::make_shared<MultiCopyValue>(MultiCopyValue::Copies{
                                    {"JANUARY", std::make_shared<StringValue>("x")}})}})},
        {"iteration-blank", std::make_shared<BlankValueForOptionalIteration>()},
    };
    for (const auto& [name, value] : seeds) {
        const std::string path = std::string(FV_FIXTURES_DIR) + "/../../Fuzz/corpus/QknValueImageFuzz/" + name;
        // Binary mode on both streams keeps line-end translation away from the bytes. A file that
        // cannot be opened gives an empty string, which fails the comparison below because each
        // image has at least its type code.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream stored;
        stored << in.rdbuf();
        // With this variable set the run replaces the seed files and compares nothing, so a pass
        // in that mode says nothing about them.
        if (std::getenv("FV_WRITE_FUZZ_SEEDS") != nullptr) {
            std::ofstream(path, std::ios::binary) << Write(value);
            continue;
        }
        EXPECT_EQ(stored.str(), Write(value)) << name;
    }
}

} // namespace
