// The records in which a gist's output elements, the calculation inputs and
// the node-explanation contexts cross the calc shared-library boundary, on
// top of the binary value form (ValueSerialization.h). Every record is its
// fields one after the other, little-endian, no gaps:
//   element   kind byte (1 scalar, 0 structure), name text, then the scalar's
//             value or the structure's element list
//   input     kind int (1 whole input, 2 one copy; other kinds: nothing follows),
//             id text, value, role text, node kind int, multi-copy byte, copy-key pair list
//   context   type int (1 recording, 2 no explanation, 0 none), for type 1 the
//             scenario text and the pertinent-data text map
// Containers are a 32-bit count and their entries; a pair list is two texts
// an entry, a text map a key and a value text.
//
// Each reader reads one record or container to its end. Data that runs out
// fails the reader (its fail flag), and every later read leaves its target as
// it was: a count reads as 0, a value as none, a context as none, an element
// as a scalar without a value. The entries read before stay. Unknown value,
// input and context codes read as none.
#pragma once

#include "Src/QKN/CalcEngine/src/GistElement.h"
#include "Src/QKN/CalcEngine/src/InputNodeData.h"
#include "Src/QKN/CalcEngine/src/NodeExplanationDLLContext.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qkn {

class ISerializerWriter;
class SerializerReader;

using BoundaryPairList = std::vector<std::pair<std::string, std::string>>;
using BoundaryTextMap = std::map<std::string, std::string>;
using BoundaryValueMap = std::map<std::string, ValuePtr>;

// A null value is written as code 5 and reads back as null.
void WriteValueRecord(ISerializerWriter& writer, const ValuePtr& value);
void WriteElementRecord(ISerializerWriter& writer, const Element& element);
void WriteElementList(ISerializerWriter& writer, const std::vector<ElementPtr>& elements);
void WriteInputRecord(ISerializerWriter& writer, const InputNodeData& input);
void WriteContextRecord(ISerializerWriter& writer, const NodeExplanationDLLContext& context);
// No context: type 0.
void WriteContextRecord(ISerializerWriter& writer, const NodeExplanationDLLContextPtr& context);
void WritePairList(ISerializerWriter& writer, const BoundaryPairList& pairs);
void WriteTextMap(ISerializerWriter& writer, const BoundaryTextMap& texts);

// Null for codes without a value kind (5 among them).
ValuePtr ReadValueRecord(SerializerReader& reader);
ElementPtr ReadElementRecord(SerializerReader& reader);
// Null for kinds other than 1 and 2.
InputNodeDataPtr ReadInputRecord(SerializerReader& reader);
// Null for type 0.
NodeExplanationDLLContextPtr ReadContextRecord(SerializerReader& reader);
// Lists append; maps insert, a key held or read before keeping its first value.
void ReadElementList(SerializerReader& reader, std::vector<ElementPtr>& elements);
void ReadPairList(SerializerReader& reader, BoundaryPairList& pairs);
void ReadTextMap(SerializerReader& reader, BoundaryTextMap& texts);
void ReadValueMapRecord(SerializerReader& reader, BoundaryValueMap& values);

} // namespace qkn
