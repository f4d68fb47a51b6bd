// The whole of XMLQKNDataSource: a calculation's reads and writes over MeF input XML.

#include "Src/QKN/CalcEngine/src/XMLQKNDataSource.h"

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/CalcTracer.h"
#include "Src/QKN/CalcEngine/src/ControlBits.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/QKNConstants.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"
#include "System/XML/src/XmlDepth.h"

#include <iostream>
#include <sstream>

namespace qkn {

namespace {

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // compare cuts the length to what the text has, so a text shorter than the prefix is just
    // unequal and nothing is thrown.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Gives a null node when nothing matches. A malformed path is an error of its own, so callers can
// take null to mean that the input lacks the node.
pugi::xml_node SelectFirst(const pugi::xml_node& context, const std::string& path)
{
    try {
        return context.select_node(path.c_str()).node();
    } catch (const pugi::xpath_exception&) {
        throw InvalidXPathException("The xpath is incorrectly formatted: " + path);
    }
}

pugi::xpath_node_set SelectAll(const pugi::xml_node& context, const std::string& path)
{
    try {
        pugi::xpath_node_set hits = context.select_nodes(path.c_str());
        // Document order matters to the callers: they keep the first copy of a repeated key.
        hits.sort();
        return hits;
    } catch (const pugi::xpath_exception&) {
        throw InvalidXPathException("The xpath is incorrectly formatted: " + path);
    }
}

// An element without text and a null node both give the empty string.
std::string FirstText(const pugi::xml_node& node)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            return child.value();
    return std::string();
}

// Built from the inside out for error messages; the climb stops at the document node, which is no
// element. A Line in a Form in a Return gives "/Return/Form/Line".
std::string ElementPath(pugi::xml_node element)
{
    std::string path;
    for (; element && element.type() == pugi::node_element; element = element.parent())
        path = "/" + std::string(element.name()) + path;
    return path;
}

// The overridden, estimated, default and drop marks of a node, from its control bits.
void SetFlags(Value& value, const std::string& path, const pugi::xml_node& context)
{
    value.SetOverridden(GetControlBit(path, CONTROL_BIT_OVERRIDDEN, context));
    value.SetEstimated(GetControlBit(path, CONTROL_BIT_ESTIMATED, context));
    value.SetDefaultAssigned(GetControlBit(path, CONTROL_BIT_DEFAULT_ASSIGNED, context));
    value.SetDropAssigned(GetControlBit(path, CONTROL_BIT_DROP_ASSIGNED, context));
}

std::string Trim(const std::string& text)
{
    const size_t b = text.find_first_not_of(" \t\r\n");
    // Without this return, an all-blank text would pass npos as the start to substr, which throws.
    if (b == std::string::npos)
        return std::string();
    return text.substr(b, text.find_last_not_of(" \t\r\n") - b + 1);
}

// Nested groups deeper than this are no input but an attack on the stack.
constexpr size_t kMaxStructDepth = 64;

} // namespace

// "/F/G(A|B(C|D)|E)" gives the base "/F/G" and the fields "A", "B(C|D)" and "E". An inner group
// stays one field, which ReadStructCopy splits by calling this again. An id without a parenthesis
// returns false and leaves both outputs untouched.
bool SplitStructNodeId(const std::string& nodeId, std::string& base, std::vector<std::string>& fields)
{
    const size_t open = nodeId.find('(');
    if (open == std::string::npos)
        return false;
    base = nodeId.substr(0, open);
    // "/F/G/(A|B)" and "/F/G(A|B)" thus give the same base.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    fields.clear();
    // The last closing parenthesis is the partner of the first opening one, so inner groups stay
    // whole. If it is missing, the rest of the id is taken.
    const size_t close = nodeId.rfind(')');
    const std::string inner = nodeId.substr(open + 1, close == std::string::npos || close < open ? std::string::npos
                                                                                              : close - open - 1);
    int depth = 0;
    std::string field;
    for (const char c : inner) {
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        // A bar inside an inner group belongs to that group's own list and is kept as text.
        if (c == '|' && depth == 0) {
            // Blank fields are dropped, so "A||B" gives two fields.
            if (!Trim(field).empty())
                fields.push_back(Trim(field));
            field.clear();
        } else {
            field += c;
        }
    }
    // No bar follows the last field, so it is added here.
    if (!Trim(field).empty())
        fields.push_back(Trim(field));
    return true;
}

XMLQKNDataSource::XMLQKNDataSource(const std::string& inputXml, const OutputElementTypes* types,
                                   const ExtraDataForFiling& extra,
                                   std::shared_ptr<UUIDGenerator::GenerateUUUID> generator)
    : mTypes(types), mExtra(extra),
      mGenerator(generator ? std::move(generator) : std::make_shared<UUIDGenerator::GenerateUUUID>())
{
    // The element types may be missing until the node set is set up; only storing and writing need them.
    std::istringstream in(inputXml);
    // Text is trimmed at parsing, so values with line breaks or indentation around them are read
    // without those blanks.
    const pugi::xml_parse_result parsed = mInput.load(in, pugi::parse_default | pugi::parse_trim_pcdata);
    if (!parsed) {
        const std::string message = "Cannot parse MeF Input XML\nError description: " +
                                    std::string(parsed.description()) + "\nError offset: " +
                                    std::to_string(parsed.offset) + "\n";
        std::cerr << message;
        throw InvalidInputNodeXMLException(message);
    }
    // Checked once here, so the reading methods meet only documents that passed this depth check.
    if (XmlNestsTooDeep(mInput)) {
        mInput.reset();
        throw InvalidInputNodeXMLException(std::string("Cannot parse MeF Input XML\nError description: ") +
                                           kXmlTooDeepText + "\n");
    }
}

// Common to calculated and restored values. The key combines the node's sequence in the output
// element types with its id, so the types must be set before the first value that is really kept.
void XMLQKNDataSource::Store(StoredValues& values, const std::string& nodeId, ValuePtr value)
{
    // Temporary and error nodes are dropped silently. This comes before the check for the types,
    // so storing such a node works without them.
    if (StartsWith(nodeId, TEMPORARY_PATH_PREFIX) || StartsWith(nodeId, ERROR_PATH_PREFIX))
        return;
    if (mTypes == nullptr)
        throw ElementTypesNodeIDNotFoundException("Could not find the node id \"" + nodeId +
                                                  "\" in the output Element Types.");
    values.emplace(StoredValueKey(mTypes->GetSequence(nodeId), nodeId), std::make_pair(nodeId, std::move(value)));
}

void XMLQKNDataSource::SetValueToRestore(const std::string& nodeId, ValuePtr value)
{
    Store(mValuesToRestore, nodeId, std::move(value));
}

void XMLQKNDataSource::SetCalculatedValue(const std::string& nodeId, ValuePtr value)
{
    Store(mCalculatedValues, nodeId, std::move(value));
}

// Errors are filed under the node id without a sequence, so unlike Store this needs no element
// types.
void XMLQKNDataSource::SetErrors(const std::string& nodeId, const FieldErrorList& errors)
{
    mErrors.emplace(nodeId, errors);
}

// A node counts as input when its overridden bit is set; its mere presence in the document is not
// enough.
bool XMLQKNDataSource::IsInput(const std::string& nodeId)
{
    return GetControlBit(nodeId, CONTROL_BIT_OVERRIDDEN, mInput);
}

// Reads one value relative to the context: the whole document for GetValue, the innermost copy for
// ReadLevels. The result is never null, which the flag setting at the end relies on.
ValuePtr XMLQKNDataSource::ReadSingle(const std::string& path, int32_t valueType, PostProcessing& postProcessing,
                                      const pugi::xml_node& context) const
{
    ValuePtr value;
    // A path with the covered marker asks about the node's control bit, not its text, so the
    // result is a boolean whatever valueType says.
    if (HasCoveredMarker(path)) {
        value = std::make_shared<BooleanValue>(GetControlBit(StripCoveredMarker(path), CONTROL_BIT_COVERED, context));
    } else {
        // An empty path means that the context is itself the node to read, as when a copy holds
        // the value directly.
        const pugi::xml_node node = path.empty() ? context : SelectFirst(context, path);
        // A missing boolean whose covered bit is set reads as a real false; otherwise a missing
        // node gives a new value of the type without text.
        if (!node)
            value = valueType == BOOLEAN_TYPE && GetControlBit(path, CONTROL_BIT_COVERED, context)
                        ? std::make_shared<BooleanValue>(false)
                        : CreateValue(valueType);
        else
            value = CreateValue(valueType, FirstText(node), postProcessing);
    }
    // Looked up by the path as given, also when no node was found, since the marks come from
    // control bits and not from the node's text.
    SetFlags(*value, path, context);
    return value;
}

ValuePtr XMLQKNDataSource::GetValue(const std::string& nodeId, int32_t valueType, PostProcessing& postProcessing)
{
    return ReadSingle(nodeId, valueType, postProcessing, mInput);
}

// Each level selects the copies under the context and recurses into each, giving one multi-copy
// value per level with single values innermost. For "/R/F/G/L" and the levels "R/F" and "G", the
// rest is "/G/L", then "/L", which is read as "./L" in the inner copy.
ValuePtr XMLQKNDataSource::ReadLevels(const std::string& path, int32_t valueType, PostProcessing& postProcessing,
                                      const std::vector<std::string>& levels, size_t level,
                                      const pugi::xml_node& context) const
{
    if (level == levels.size())
        return ReadSingle(path.empty() ? path : "." + path, valueType, postProcessing, context);
    const std::string& copies = levels[level];
    // The one extra character is the leading slash that the path has and the level lacks. A path
    // with nothing after the level gives an empty rest, so the copy itself is read.
    const std::string rest = path.size() > copies.size() + 1 ? path.substr(copies.size() + 1) : std::string();
    // Copies use their own post-processing where there is one, else that of the whole value.
    const std::shared_ptr<PostProcessing> copyPost = postProcessing.GetCopyPostProcessing();
    MultiCopyValue::Copies read;
    for (const pugi::xpath_node& hit : SelectAll(context, copies)) {
        const pugi::xml_node copy = hit.node();
        const pugi::xml_attribute logicalKey = copy.attribute("logicalKey");
        const pugi::xml_attribute uuid = copy.attribute("uuid");
        if (!logicalKey && !uuid)
            throw InvalidInputNodeXMLException("Node [" + ElementPath(copy) + "] is missing required uuid in input XML");
        // logicalKey wins when a copy has both attributes; the uuid serves when it is absent.
        const std::string key = logicalKey ? logicalKey.value() : uuid.value();
        // The first copy of a key counts. Testing before emplace also saves reading the whole
        // subtree of a later one.
        if (read.count(key) == 0)
            read.emplace(key, ReadLevels(rest, valueType, copyPost ? *copyPost : postProcessing, levels, level + 1, copy));
    }
    return std::make_shared<MultiCopyValue>(read);
}

ValuePtr XMLQKNDataSource::GetMultiCopyValue(const std::string& nodeId, int32_t valueType,
                                             PostProcessing& postProcessing, const std::vector<std::string>& levels)
{
    return ReadLevels(nodeId, valueType, postProcessing, levels, 0, mInput);
}

// Here the path selects the value nodes themselves, and each is keyed by the nearest uuid on
// itself or an ancestor. No levels are needed, and the result is one flat multi-copy value.
ValuePtr XMLQKNDataSource::GetMultiCopyPrimitiveValue(const std::string& nodeId, int32_t valueType,
                                                      PostProcessing& postProcessing, CalcTracer* tracer)
{
    const std::shared_ptr<PostProcessing> copyPost = postProcessing.GetCopyPostProcessing();
    PostProcessing& post = copyPost ? *copyPost : postProcessing;
    MultiCopyValue::Copies read;
    for (const pugi::xpath_node& hit : SelectAll(mInput, nodeId)) {
        const pugi::xml_node node = hit.node();
        pugi::xml_node keyed = node;
        // Climbs until an element has a uuid. Without one it ends at the document node, which the
        // next check recognises by its type.
        while (keyed && keyed.type() == pugi::node_element && !keyed.attribute("uuid"))
            keyed = keyed.parent();
        if (!keyed || keyed.type() != pugi::node_element) {
            // The trace is optional and is written before the throw, as it names the node and its
            // parent while the message does not.
            if (tracer != nullptr && tracer->IsEnabled(ERROR_LEVEL)) {
                CalcTraceEntry entry = tracer->CreateEntry(ERROR_LEVEL);
                entry.AddQuotedField("Message", "No-UUID-Found-In-Input-XML");
                entry.AddQuotedField("NodeName", node.name());
                entry.AddQuotedField("ParentNodeName", node.parent().name());
                entry.Write();
            }
            throw InvalidInputNodeXMLException("No UUID specified in inputXML");
        }
        const std::string key = keyed.attribute("uuid").value();
        // Two nodes under the same keyed ancestor share its key, and the first is kept: values 1
        // and 2 under uuid "a" give 1.
        if (read.count(key) == 0)
            read.emplace(key, CreateValue(valueType, FirstText(node), post));
    }
    return std::make_shared<MultiCopyValue>(read);
}

namespace {

// Turns one copy into a multi-copy value whose keys are field names. basePath is the full id used
// to look up types, while nodes are selected relative to the copy; both must advance together when
// a group is entered.
ValuePtr ReadStructCopy(const pugi::xml_node& copy, const std::string& basePath, const std::vector<std::string>& fields,
                        const std::map<std::string, int32_t>& memberTypes, StructRounder* rounder, size_t depth)
{
    // The nesting of the node id drives the recursion, one call per inner group. The outer copy is
    // depth 0, so depth 64 is still read and 65 throws.
    if (depth > kMaxStructDepth)
        throw InvalidInputNodeXMLException("Structure nested too deeply: " + basePath);
    MultiCopyValue::Copies members;
    for (const std::string& field : fields) {
        std::string base;
        std::vector<std::string> inner;
        if (SplitStructNodeId(field, base, inner)) {
            // An inner structure is read as the outer one: every copy under this one, keyed by its uuid.
            const std::string groupId = basePath + "/" + base;
            // Just the presence of the group's id is checked; its type is not used, as a group is
            // read as a multi-copy value.
            if (memberTypes.find(groupId) == memberTypes.end())
                throw InvalidInputNodeXMLException("Could not find ValueType for node: " + groupId);
            MultiCopyValue::Copies groups;
            for (const pugi::xpath_node& hit : SelectAll(copy, "./" + base)) {
                const std::string key = hit.node().attribute("uuid").value();
                if (groups.count(key) == 0)
                    groups.emplace(key, ReadStructCopy(hit.node(), groupId, inner, memberTypes, rounder, depth + 1));
            }
            // Added even when no group was found, so the member is there as an empty multi-copy
            // value.
            members.emplace(base, std::make_shared<MultiCopyValue>(groups));
            continue;
        }
        const std::string fieldId = basePath + "/" + field;
        const auto type = memberTypes.find(fieldId);
        // Checked before the node is looked for, so a field without a type fails even when the
        // input lacks it.
        if (type == memberTypes.end())
            throw InvalidInputNodeXMLException("Could not find ValueType for node: " + fieldId);
        const pugi::xml_node node = SelectFirst(copy, "./" + field);
        // An absent field still becomes a member, a new value of its type, and skips rounding.
        if (!node) {
            members.emplace(field, CreateValue(type->second));
            continue;
        }
        Rounder* fieldRounder = rounder->GetFieldRounder(field);
        NodePostProcessing fieldPost;
        // The post-processing is given a rounder in either case; the no-op one stands in for a
        // field without its own.
        fieldPost.SetRounder(fieldRounder != nullptr ? fieldRounder : RounderFactory::GetInstance().GetNoOpRounder());
        ValuePtr value = CreateValue(type->second, FirstText(node), fieldPost);
        // What Round returns is what gets stored, so the rounded value is the member, not the one
        // read.
        members.emplace(field, fieldRounder != nullptr ? fieldRounder->Round(value) : value);
    }
    return std::make_shared<MultiCopyValue>(members);
}

} // namespace

// The outer keys are the copies' uuids and the inner keys their field names. For "/F/G(A|B)", the
// member A of the copy "u1" is found under "u1", then "A".
ValuePtr XMLQKNDataSource::GetMultiCopyStructValue(const std::string& nodeId,
                                                   const std::map<std::string, int32_t>& memberTypes,
                                                   PostProcessing& postProcessing)
{
    std::string base;
    std::vector<std::string> fields;
    // An id without a field list is taken whole as the base. The fields are then empty, and so is
    // each copy's value.
    if (!SplitStructNodeId(nodeId, base, fields))
        base = nodeId;
    Rounder* rounder = postProcessing.GetRounder();
    // Checked before the input is searched, so a wrong rounder fails even when there are no
    // copies. The cast to a struct rounder below depends on it.
    if (rounder == nullptr || !rounder->IsStructRounder())
        throw InvalidStateException("Inner rounder for MultiCopy struct value is not a StructRounder [" + base + "]");
    MultiCopyValue::Copies copies;
    for (const pugi::xpath_node& hit : SelectAll(mInput, base)) {
        const pugi::xml_node copy = hit.node();
        // An absent uuid reads as the empty key here, not as an error as in ReadLevels.
        const std::string key = copy.attribute("uuid").value();
        if (copies.count(key) == 0)
            copies.emplace(key, ReadStructCopy(copy, base, fields, memberTypes, rounder->GetStructRounder(), 0));
    }
    return std::make_shared<MultiCopyValue>(copies);
}

// Shared end of both output methods, which differ in how the writer is built. The returned
// reference is the caller's own outputXml.
std::string& XMLQKNDataSource::WriteOutputsWith(CalcXMLWriter& writer, std::string& outputXml) const
{
    std::map<std::string, ValuePtr> sortValues;
    if (mSortIndex != nullptr) {
        // The calculated values go in first and emplace keeps the first entry, so a calculated
        // value wins over a restored one of the same node id.
        for (const StoredValues* stored : {&mCalculatedValues, &mValuesToRestore})
            for (const auto& [sequence, entry] : *stored)
                sortValues.emplace(entry.first, entry.second);
        // The writer is handed the address of a local map, which has to stay alive while values
        // and errors are written.
        writer.SetSortIndex(mSortIndex, &sortValues);
    }
    WriteStoredValues(mCalculatedValues, writer);
    WriteStoredValues(mValuesToRestore, writer);
    WriteStoredErrors(mErrors, writer);
    // The writer belongs to the caller and outlives sortValues, so the pointer to the map is taken
    // back before this method returns.
    writer.SetSortIndex(nullptr, nullptr);
    outputXml = writer.ToString();
    return outputXml;
}

std::string& XMLQKNDataSource::WriteOutputsToNewDocument(std::string& outputXml) const
{
    // The writer's root and namespace come from the types, which the constructor allows to be
    // null.
    if (mTypes == nullptr)
        throw InvalidStateException("The output writer needs the output element types");
    CalcXMLWriter writer(mGenerator, mTypes->GetOutputRoot(), mTypes, mTypes->GetNamespaceDeclaration());
    return WriteOutputsWith(writer, outputXml);
}

std::string& XMLQKNDataSource::WriteOutputs(std::string& outputXml, const std::string& inputXml) const
{
    // Without input there is no document to extend, so a new one is written; the types are checked
    // there.
    if (inputXml.empty())
        return WriteOutputsToNewDocument(outputXml);
    if (mTypes == nullptr)
        throw InvalidStateException("The output writer needs the output element types");
    // The input document keeps its own namespace declaration.
    std::istringstream in(inputXml);
    CalcXMLWriter writer(mGenerator, in, mTypes->GetOutputRoot(), mTypes);
    // The writer loads the document while it is constructed and reports failure through this
    // result, so it must be checked before a value is written.
    if (!writer.GetLoadResult())
        throw InvalidInputNodeXMLException("Cannot parse MeF Input XML\nError description: " +
                                           std::string(writer.GetLoadFailureText()) + "\n");
    return WriteOutputsWith(writer, outputXml);
}

} // namespace qkn
