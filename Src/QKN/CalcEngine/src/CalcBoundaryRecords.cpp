// The boundary records of output elements, inputs and explanation contexts, read and written.

#include "Src/QKN/CalcEngine/src/CalcBoundaryRecords.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/InputNodeData.h"
#include "Src/QKN/CalcEngine/src/SerializerReader.h"
#include "Src/QKN/CalcEngine/src/SerializerWriter.h"
#include "Src/QKN/CalcEngine/src/ValueSerialization.h"

namespace qkn {

namespace {

// The fewest bytes an entry can take: two empty texts; a kind byte, an
// empty name and a count or value code.
constexpr uint32_t kSmallestPair = 8;
// One kind byte, four bytes for the empty name and four for the count or code: 1 + 4 + 4 = 9.
constexpr uint32_t kSmallestElement = 9;

void ReadPairsInto(SerializerReader& reader, BoundaryPairList& pairs)
{
    // Data that runs out leaves the rest of the entries empty; the reader's
    // fail flag tells the caller.
    const uint32_t count = ReadCount(reader, kSmallestPair);
    for (uint32_t i = 0; i < count; ++i) {
        std::string first;
        std::string second;
        reader.ReadString(first);
        reader.ReadString(second);
        pairs.emplace_back(std::move(first), std::move(second));
    }
}

void ReadTextsInto(SerializerReader& reader, BoundaryTextMap& texts)
{
    // For a key that comes twice, emplace keeps the first text and drops the second, but both are
    // read so that the reader stays in step.
    const uint32_t count = ReadCount(reader, kSmallestPair);
    for (uint32_t i = 0; i < count; ++i) {
        std::string key;
        std::string text;
        reader.ReadString(key);
        reader.ReadString(text);
        texts.emplace(std::move(key), std::move(text));
    }
}

ValuePtr ReadValueInto(SerializerReader& reader)
{
    ValuePtr value;
    // The value starts as null and stays so when the reader has failed or the code has no value
    // kind.
    ReadValue(reader, value, UNKNOWN_TYPE);
    return value;
}

// The fields of an input record after its kind word, in their order.
struct InputFields {
    std::string id;
    ValuePtr value;
    std::string role;
    uint32_t nodeKind = 0;
    bool subExplanations = false;
    InputNodeData::MultiCopyKeys keys;
};

InputFields ReadInputFields(SerializerReader& reader)
{
    // Reading moves the reader on, so each field has its own statement, in the order in which
    // WriteInputRecord and MultiCopyInputNodeData::Write put them. A change to one of the three
    // has to be made in all of them. The kind word must have been read already.
    InputFields read;
    reader.ReadString(read.id);
    read.value = ReadValueInto(reader);
    reader.ReadString(read.role);
    read.nodeKind = ReadWord(reader, 0);
    read.subExplanations = ReadByte(reader, 0) != 0;
    ReadPairsInto(reader, read.keys);
    return read;
}

// Declared ahead because the two readers call each other: a structure reads its children through
// the list, and the list reads each entry through ReadElementAt.
void ReadElementsInto(SerializerReader& reader, std::vector<ElementPtr>& elements, int depth);

ElementPtr ReadElementAt(SerializerReader& reader, int depth)
{
    // The default is 1, so once the data has run out an element reads as a scalar without a value.
    // A default of 0 would open a structure instead and go on to its list.
    const bool scalar = ReadByte(reader, 1) != 0;
    std::string name;
    reader.ReadString(name);
    // The name was read in a statement of its own, so the unspecified order in which arguments are
    // evaluated cannot put the value's read before it.
    if (scalar)
        return std::make_shared<ScalarElement>(std::move(name), ReadValueInto(reader));
    // The outermost element has depth 0 and its children 1. A structure found at depth
    // kMaxSerializedNesting fails the reader and is returned without children, which bounds the
    // recursion whatever the data says.
    std::vector<ElementPtr> children;
    // Structures nest no deeper than multi-copy values do.
    if (depth >= kMaxSerializedNesting)
        reader.MarkFailed();
    else
        ReadElementsInto(reader, children, depth + 1);
    return std::make_shared<StructElement>(std::move(name), std::move(children));
}

void ReadElementsInto(SerializerReader& reader, std::vector<ElementPtr>& elements, int depth)
{
    const uint32_t count = ReadCount(reader, kSmallestElement);
    // Siblings share one depth; it grows only where ReadElementAt goes into a structure.
    for (uint32_t i = 0; i < count; ++i)
        elements.push_back(ReadElementAt(reader, depth));
}

void WriteElementAt(ISerializerWriter& writer, const Element& element)
{
    // The kind byte decides how ReadElementAt takes what follows the name, so it has to come from
    // the same IsScalar answer as the branch below.
    WriteByte(writer, element.IsScalar() ? 1 : 0);
    writer.WriteString(element.GetName());
    if (element.IsScalar()) {
        WriteValueRecord(writer, element.AsScalar().GetValue());
        return;
    }
    WriteElementList(writer, element.AsStruct().GetElements());
}

} // namespace

void WriteValueRecord(ISerializerWriter& writer, const ValuePtr& value)
{
    // A null pointer has no GetType to ask, so its code is given here.
    WriteValue(writer, value, value ? value->GetType() : UNKNOWN_TYPE);
}

void WriteElementRecord(ISerializerWriter& writer, const Element& element) { WriteElementAt(writer, element); }

void WriteElementList(ISerializerWriter& writer, const std::vector<ElementPtr>& elements)
{
    WriteCount(writer, elements.size());
    for (const ElementPtr& element : elements) {
        // A null element has no kind byte or name to write. By the time this throws, the count and
        // the elements before it have gone to the writer, so the output is an incomplete list.
        if (!element)
            throw CalcException("No element to write in an element list");
        WriteElementAt(writer, *element);
    }
}

void WriteInputRecord(ISerializerWriter& writer, const InputNodeData& input)
{
    WriteWord(writer, uint32_t(input.GetDataKind()));
    // The branch goes by the object's class, while the reader chooses by the kind word just
    // written. A MultiCopyInputNodeData therefore has to report kind 2 and the other inputs kind
    // 1, or the record reads back as the wrong class.
    if (const auto* copy = dynamic_cast<const MultiCopyInputNodeData*>(&input)) {
        copy->Write(writer);
        return;
    }
    writer.WriteString(input.GetID());
    WriteValueRecord(writer, input.GetValue());
    writer.WriteString(input.GetRole());
    WriteWord(writer, input.GetNodeKind());
    WriteByte(writer, input.HasSubExplanations() ? 1 : 0);
    WritePairList(writer, input.GetMultiCopyKeysRef());
}

void WriteContextRecord(ISerializerWriter& writer, const NodeExplanationDLLContext& context)
{
    const int32_t type = context.GetContextType();
    WriteWord(writer, uint32_t(type));
    // Only a recording context has fields; the record of any other type ends with its type word,
    // and ReadContextRecord expects nothing more.
    if (type != NodeExplanationDLLContext::EXPLANATION_CONTEXT)
        return;
    writer.WriteString(context.GetScenario());
    WriteTextMap(writer, context.GetAllPertinentData());
}

void WriteContextRecord(ISerializerWriter& writer, const NodeExplanationDLLContextPtr& context)
{
    if (context)
        WriteContextRecord(writer, *context);
    else
        WriteWord(writer, 0);
}

void WritePairList(ISerializerWriter& writer, const BoundaryPairList& pairs)
{
    WriteCount(writer, pairs.size());
    for (const auto& [first, second] : pairs) {
        writer.WriteString(first);
        writer.WriteString(second);
    }
}

void WriteTextMap(ISerializerWriter& writer, const BoundaryTextMap& texts)
{
    WriteCount(writer, texts.size());
    // A std::map is walked in key order, so equal maps give equal records. ReadTextsInto takes the
    // key back with ReadString, so WriteKey has to lay it out as a text.
    for (const auto& [key, text] : texts) {
        writer.WriteKey(key);
        writer.WriteString(text);
    }
}

ValuePtr ReadValueRecord(SerializerReader& reader) { return ReadValueInto(reader); }

ElementPtr ReadElementRecord(SerializerReader& reader) { return ReadElementAt(reader, 0); }

InputNodeDataPtr ReadInputRecord(SerializerReader& reader)
{
    const int32_t kind = int32_t(ReadWord(reader, 0));
    // A reader without data gives kind 0 and ends here too, so a null result may mean an unknown
    // kind or a failed read; the reader's fail flag tells them apart.
    if (kind != 1 && kind != 2)
        return nullptr;
    if (kind == 2) {
        auto copy = std::make_shared<MultiCopyInputNodeData>();
        // The kind word is already consumed, and Read begins at the id.
        copy->Read(reader);
        return copy;
    }
    InputFields read = ReadInputFields(reader);
    return std::make_shared<InputNodeDataImpl>(std::move(read.id), std::move(read.role), std::move(read.value),
                                               read.nodeKind, std::move(read.keys), read.subExplanations);
}

void MultiCopyInputNodeData::Write(ISerializerWriter& writer) const
{
    // The kind word is left to WriteInputRecord. The id and the value are this copy's own; the
    // other fields are those that Read puts in the shared part.
    writer.WriteString(mCopyId);
    WriteValueRecord(writer, mValue);
    writer.WriteString(GetRole());
    WriteWord(writer, GetNodeKind());
    WriteByte(writer, HasSubExplanations() ? 1 : 0);
    WritePairList(writer, GetMultiCopyKeysRef());
}

void MultiCopyInputNodeData::Read(SerializerReader& reader)
{
    InputFields read = ReadInputFields(reader);
    // When mShared is empty or holds another class, a new InputNodeDataImpl takes its place. The
    // raw pointer stays valid after the move because mShared then owns the object. When one is
    // already there it is changed in place, so every other holder of that object sees the new
    // fields.
    auto* shared = dynamic_cast<InputNodeDataImpl*>(mShared.get());
    if (shared == nullptr) {
        auto made = std::make_shared<InputNodeDataImpl>();
        shared = made.get();
        mShared = std::move(made);
    }
    shared->SetSharedFields(std::move(read.role), read.nodeKind, read.subExplanations, std::move(read.keys));
    mCopyId = std::move(read.id);
    mValue = std::move(read.value);
}

NodeExplanationDLLContextPtr ReadContextRecord(SerializerReader& reader)
{
    // The word defaults to 0 when the data has run out, which the switch turns into no context.
    const int32_t type = int32_t(ReadWord(reader, 0));
    switch (type) {
    case NodeExplanationDLLContext::NO_EXPLANATION_CONTEXT: return std::make_shared<NoExplanationDLLContext>();
    case NodeExplanationDLLContext::EXPLANATION_CONTEXT: break;
    default:
        // Any other type is no context, with nothing after it, as for values and inputs.
        return nullptr;
    }
    std::string scenario;
    reader.ReadString(scenario);
    BoundaryTextMap pertinent;
    ReadTextsInto(reader, pertinent);
    auto context = std::make_shared<NodeExplanationContextDllImpl>();
    context->SetScenario(scenario);
    for (const auto& [key, text] : pertinent)
        context->AddPertinentData(key, text);
    return context;
}

void ReadElementList(SerializerReader& reader, std::vector<ElementPtr>& elements)
{
    // The entries are gathered in a list of their own, starting at depth 0, so an exception during
    // the read leaves the caller's list as it was.
    std::vector<ElementPtr> read;
    ReadElementsInto(reader, read, 0);
    elements.insert(elements.end(), read.begin(), read.end());
}

void ReadPairList(SerializerReader& reader, BoundaryPairList& pairs)
{
    BoundaryPairList read;
    ReadPairsInto(reader, read);
    pairs.insert(pairs.end(), read.begin(), read.end());
}

void ReadTextMap(SerializerReader& reader, BoundaryTextMap& texts)
{
    BoundaryTextMap read;
    ReadTextsInto(reader, read);
    // Insert leaves existing keys alone: with a=1 held and a=2, b=3 read, the map ends as a=1,
    // b=3.
    texts.insert(read.begin(), read.end());
}

void ReadValueMapRecord(SerializerReader& reader, BoundaryValueMap& values)
{
    BoundaryValueMap read;
    ReadValueMap(reader, read);
    values.insert(read.begin(), read.end());
}

} // namespace qkn
