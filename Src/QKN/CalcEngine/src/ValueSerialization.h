// The binary form in which values cross the calc shared-library boundary.
//
// A value is its 32-bit type code and the fields of its kind, each kind with
// a blank byte and its control bits as a 32-bit word first:
//   0 date        the date's text ("" when blank)
//   1 string      the text
//   2 numeric     scaled value (8), places (2), overflow (1), precision (4), units (4)
//   3 boolean     the flag (1)
//   4 multi-copy  the number of copies (4), then per copy its key and a whole value
//   6 blank for optional iteration: nothing
// Codes 5 and outside 0..6 are only their code. Texts are a 32-bit length and bytes.
#pragma once

#include "Src/QKN/CalcEngine/src/Value.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace qkn {

class ISerializerWriter;
class SerializerReader;

// Multi-copy values nested deeper than this fail the read.
inline constexpr int kMaxSerializedNesting = 32;

// Writes the code, then the kind's fields of the value, which must be of that
// kind for codes 0 to 4 (else WrongValueTypeException; a null value throws CalcException).
void WriteValue(ISerializerWriter& writer, const ValuePtr& value, int32_t type);
// Reads a code over the default; for a known kind stores a new value of it in
// the pointer and reads its fields, which stay those of a new blank value
// from the first read that fails on. Other codes leave the pointer as it was.
// Check the reader's failure flag after reading.
void ReadValue(SerializerReader& reader, ValuePtr& value, int32_t defaultType);

// The small pieces and the per-kind readers and writers.
void WriteByte(ISerializerWriter& writer, uint8_t byte);
void WriteWord(ISerializerWriter& writer, uint32_t word);
void WriteControlBits(ISerializerWriter& writer, const Value& value);
uint8_t ReadByte(SerializerReader& reader, uint8_t fallback);
uint32_t ReadWord(SerializerReader& reader, uint32_t fallback);
// A container's count: CalcException for one above 32 bits.
void WriteCount(ISerializerWriter& writer, size_t count);
// A container's count; 0 when the read fails. A count of more entries of at
// least smallestEntry bytes than the bytes left can hold is cut to one entry
// more than they can, whose read then fails the reader.
uint32_t ReadCount(SerializerReader& reader, uint32_t smallestEntry);

void WriteDateValue(ISerializerWriter& writer, const Value& value);
void WriteStringValue(ISerializerWriter& writer, const Value& value);
void WriteNumericValue(ISerializerWriter& writer, const Value& value);
void WriteBooleanValue(ISerializerWriter& writer, const Value& value);
void WriteMultiCopyValue(ISerializerWriter& writer, const Value& value);

void ReadDateValue(SerializerReader& reader, Value& value);
void ReadStringValue(SerializerReader& reader, Value& value);
void ReadNumericValue(SerializerReader& reader, Value& value);
void ReadBooleanValue(SerializerReader& reader, Value& value);
// depth counts the multi-copy values around this one.
void ReadMultiCopyValue(SerializerReader& reader, Value& value, int depth = 0);

// A value map, as a multi-copy value holds its copies: the count, then per
// entry its key and a whole value (a null value is written as code 5). On
// reading a key already held keeps its value, and a count the bytes left
// cannot hold fails the reader before anything is read.
void WriteValueMap(ISerializerWriter& writer, const std::map<std::string, ValuePtr>& values);
void ReadValueMap(SerializerReader& reader, std::map<std::string, ValuePtr>& values, int depth = 0);

} // namespace qkn
