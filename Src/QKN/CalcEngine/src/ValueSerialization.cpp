// The binary value form of the library boundary, read and written.

#include "Src/QKN/CalcEngine/src/ValueSerialization.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/DateValue.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/SerializerReader.h"
#include "Src/QKN/CalcEngine/src/SerializerWriter.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"

#include <map>

namespace qkn {

namespace {

// Codes 0 to 4 and 6 have a reader here. Code 5 lies between them and is refused, so such a value
// is its code and nothing more.
bool IsSerializedKind(int32_t type)
{
    return (type >= DATE_TYPE && type <= MULTICOPY_TYPE) || type == BLANK_VALUE_FOR_OPTIONAL_ITERATION_TYPE;
}

// The blank byte and the control bits, over the new value's own.
void ReadHeader(SerializerReader& reader, Value& value)
{
    // The value's own state is the fallback for both reads, so a new value keeps its blank byte
    // and bits when the buffer ends here.
    const bool blank = ReadByte(reader, value.IsBlank() ? 1 : 0) != 0;
    const uint32_t bits = ReadWord(reader, uint32_t(value.GetControlBits().to_ulong()));
    value.RestoreBlankAndControlBits(blank, bits);
}

// Same order and widths as ReadHeader: one byte, then one 32-bit word. A change to one needs the
// same change in the other.
void WriteHeader(ISerializerWriter& writer, const Value& value)
{
    WriteByte(writer, value.IsBlank() ? 1 : 0);
    WriteControlBits(writer, value);
}

// A copy is at least an empty key and a type code.
constexpr uint32_t kSmallestCopy = 8;

// Shared by ReadValue, which starts at depth 0, and ReadValueMap, which passes its own depth plus
// one. The depth matters just for the multi-copy case, the one that recurses.
void ReadValueAt(SerializerReader& reader, ValuePtr& value, int32_t defaultType, int depth)
{
    int32_t type = defaultType;
    reader.Read(&type, sizeof(type));
    // Leaves before the pointer is touched, so the caller's value survives an unknown code.
    if (!IsSerializedKind(type))
        return;
    // The new value replaces the old one before its fields are read. A read that fails midway
    // therefore leaves a partly filled new value, not the former one.
    value = CreateValue(type);
    switch (type) {
    case DATE_TYPE: ReadDateValue(reader, *value); break;
    case STRING_TYPE: ReadStringValue(reader, *value); break;
    case NUMERIC_TYPE: ReadNumericValue(reader, *value); break;
    case BOOLEAN_TYPE: ReadBooleanValue(reader, *value); break;
    case MULTICOPY_TYPE: ReadMultiCopyValue(reader, *value, depth); break;
    default: break;
    }
}

} // namespace

void WriteByte(ISerializerWriter& writer, uint8_t byte) { writer.Write(&byte, sizeof(byte)); }

void WriteWord(ISerializerWriter& writer, uint32_t word) { writer.Write(&word, sizeof(word)); }

void WriteControlBits(ISerializerWriter& writer, const Value& value)
{
    WriteWord(writer, uint32_t(value.GetControlBits().to_ulong()));
}

// The parameter is both fallback and destination: a read that fails leaves it as passed in, and
// that is returned.
uint8_t ReadByte(SerializerReader& reader, uint8_t fallback)
{
    reader.Read(&fallback, sizeof(fallback));
    return fallback;
}

uint32_t ReadWord(SerializerReader& reader, uint32_t fallback)
{
    reader.Read(&fallback, sizeof(fallback));
    return fallback;
}

void WriteCount(ISerializerWriter& writer, size_t count)
{
    // Checked before the cast, which would turn 4294967296 into a count of 0.
    if (count > UINT32_MAX)
        throw CalcException("Too many entries for the value image: " + std::to_string(count));
    WriteWord(writer, uint32_t(count));
}

// smallestEntry is a divisor and must not be 0. With 20 bytes left and entries of at least 8, two
// fit: a count of 2 stays 2, a count of 1000 becomes 3.
uint32_t ReadCount(SerializerReader& reader, uint32_t smallestEntry)
{
    const uint32_t count = ReadWord(reader, 0);
    if (reader.HasFailed())
        return 0;
    // A count the bytes left cannot hold is a damaged image, not a reason to
    // loop: the entries the bytes can hold are read, and one more, whose read
    // runs out and fails the reader.
    const uint32_t fits = uint32_t(reader.GetRemaining()) / smallestEntry;
    return count > fits ? fits + 1 : count;
}

// The caller's type decides the layout, not the value's own type. Codes 5 and 6 return before the
// null check, so a null pointer is accepted with them.
void WriteValue(ISerializerWriter& writer, const ValuePtr& value, int32_t type)
{
    WriteWord(writer, uint32_t(type));
    if (!IsSerializedKind(type) || type == BLANK_VALUE_FOR_OPTIONAL_ITERATION_TYPE)
        return;
    // The type code is already in the writer when this throws, so the output is incomplete and
    // must be dropped.
    if (!value)
        throw CalcException("No value to write for type " + std::to_string(type));
    switch (type) {
    case DATE_TYPE: WriteDateValue(writer, *value); break;
    case STRING_TYPE: WriteStringValue(writer, *value); break;
    case NUMERIC_TYPE: WriteNumericValue(writer, *value); break;
    case BOOLEAN_TYPE: WriteBooleanValue(writer, *value); break;
    case MULTICOPY_TYPE: WriteMultiCopyValue(writer, *value); break;
    default: break;
    }
}

void ReadValue(SerializerReader& reader, ValuePtr& value, int32_t defaultType)
{
    ReadValueAt(reader, value, defaultType, 0);
}

void WriteDateValue(ISerializerWriter& writer, const Value& value)
{
    const DateValue& date = value.AsDate();
    WriteHeader(writer, date);
    writer.WriteString(date.ToString());
}

void WriteStringValue(ISerializerWriter& writer, const Value& value)
{
    const StringValue& text = value.AsString();
    WriteHeader(writer, text);
    writer.WriteString(text.GetText());
}

// After the type code a numeric value takes 1 + 4 + 8 + 2 + 1 + 4 + 4 = 24 bytes.
void WriteNumericValue(ISerializerWriter& writer, const Value& value)
{
    const NumericValue& number = value.AsNumeric();
    WriteHeader(writer, number);
    // The types of these locals fix the field widths through sizeof. Another type here changes the
    // binary form and must be matched in ReadNumericValue.
    const int64_t scaled = number.GetValue().GetScaledValue();
    const uint16_t places = number.GetValue().GetDecimalPlaces();
    const uint32_t precision = number.GetPrecision();
    const uint32_t units = number.GetUnits();
    writer.Write(&scaled, sizeof(scaled));
    writer.Write(&places, sizeof(places));
    WriteByte(writer, number.IsOverflow() ? 1 : 0);
    WriteWord(writer, precision);
    WriteWord(writer, units);
}

void WriteBooleanValue(ISerializerWriter& writer, const Value& value)
{
    const BooleanValue& flag = value.AsBoolean();
    WriteHeader(writer, flag);
    WriteByte(writer, flag.GetValue() ? 1 : 0);
}

void WriteMultiCopyValue(ISerializerWriter& writer, const Value& value)
{
    const MultiCopyValue& copies = value.AsMultiCopy();
    // WriteValueMap would write a null copy as code 5, which the reader drops. Looking through the
    // copies first refuses it before the header or count goes out.
    for (const auto& [key, copy] : copies.GetCopies())
        if (!copy)
            throw CalcException("No value to write under the copy key " + key);
    WriteHeader(writer, copies);
    WriteValueMap(writer, copies.GetCopies());
}

// The map is walked in key order, so equal maps are written in the same order. Each entry carries
// its own type code, so one map can mix kinds and nest multi-copy values.
void WriteValueMap(ISerializerWriter& writer, const std::map<std::string, ValuePtr>& values)
{
    WriteCount(writer, values.size());
    for (const auto& [key, value] : values) {
        writer.WriteKey(key);
        WriteValue(writer, value, value ? value->GetType() : UNKNOWN_TYPE);
    }
}

void ReadDateValue(SerializerReader& reader, Value& value)
{
    DateValue& date = value.AsDate();
    ReadHeader(reader, date);
    std::string text;
    reader.ReadString(text);
    // The text decides the blank state again: blank for "" or what is no date.
    date = text;
}

// The header fields are held in locals and restored after the text is assigned, so the blank state
// and bits from the buffer have the last word over whatever the assignment sets.
void ReadStringValue(SerializerReader& reader, Value& value)
{
    StringValue& text = value.AsString();
    std::string read = text.GetText();
    const bool blank = ReadByte(reader, text.IsBlank() ? 1 : 0) != 0;
    const uint32_t bits = ReadWord(reader, uint32_t(text.GetControlBits().to_ulong()));
    reader.ReadString(read);
    text = read;
    text.RestoreBlankAndControlBits(blank, bits);
}

void ReadNumericValue(SerializerReader& reader, Value& value)
{
    NumericValue& number = value.AsNumeric();
    ReadHeader(reader, number);
    // Each local starts with the new value's own field, so those not reached before a failure are
    // passed back unchanged in the single restoring call.
    int64_t scaled = number.GetValue().GetScaledValue();
    uint16_t places = number.GetValue().GetDecimalPlaces();
    reader.Read(&scaled, sizeof(scaled));
    reader.Read(&places, sizeof(places));
    const bool overflow = ReadByte(reader, number.IsOverflow() ? 1 : 0) != 0;
    const uint32_t precision = ReadWord(reader, number.GetPrecision());
    const uint32_t units = ReadWord(reader, number.GetUnits());
    number.RestoreSerialized(scaled, places, overflow, precision, units);
}

void ReadBooleanValue(SerializerReader& reader, Value& value)
{
    BooleanValue& flag = value.AsBoolean();
    const bool blank = ReadByte(reader, flag.IsBlank() ? 1 : 0) != 0;
    const uint32_t bits = ReadWord(reader, uint32_t(flag.GetControlBits().to_ulong()));
    const bool on = ReadByte(reader, flag.GetValue() ? 1 : 0) != 0;
    // Assigned before the restore for the same reason as in ReadStringValue: a blank flag must
    // stay blank after its stored false is set.
    flag = on;
    flag.RestoreBlankAndControlBits(blank, bits);
}

// Passes its own depth on unchanged; ReadValueMap adds the one for the values inside.
void ReadMultiCopyValue(SerializerReader& reader, Value& value, int depth)
{
    MultiCopyValue& copies = value.AsMultiCopy();
    ReadHeader(reader, copies);
    std::map<std::string, ValuePtr> read;
    ReadValueMap(reader, read, depth);
    for (const auto& [key, copy] : read)
        if (copy)
            copies.Insert(key, copy);
}

void ReadValueMap(SerializerReader& reader, std::map<std::string, ValuePtr>& values, int depth)
{
    // The data decides how deep this recursion goes, so it is bounded: depths 0 to 31 are read,
    // and a map at depth 32 fails the reader before its count is read. The loops further out then
    // stop on the same flag.
    if (depth >= kMaxSerializedNesting) {
        reader.MarkFailed();
        return;
    }
    const uint32_t count = ReadCount(reader, kSmallestCopy);
    for (uint32_t i = 0; i < count && !reader.HasFailed(); ++i) {
        std::string key;
        reader.ReadString(key);
        // A copy cut short by the buffer's end is kept with the fields that were complete;
        // the failed reader then ends the walk.
        ValuePtr entry;
        // With code 5 as the default, a type code that cannot be read leaves the entry null and
        // nothing is added for it.
        ReadValueAt(reader, entry, UNKNOWN_TYPE, depth + 1);
        // emplace keeps the first value of a repeated key. The bytes of the later one have still
        // been consumed, so the walk stays in step.
        if (entry)
            values.emplace(key, entry);
    }
}

} // namespace qkn
