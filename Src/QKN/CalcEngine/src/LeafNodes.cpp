// The whole of the leaf nodes: input, multi-copy input, constant and manipulated nodes.

#include "Src/QKN/CalcEngine/src/LeafNodes.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/CalculatedNode.h"
#include "Src/QKN/CalcEngine/src/ControlBits.h"
#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/ElementTypesDocument.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NodeExceptions.h"
#include "Src/QKN/CalcEngine/src/NodeSet.h"
#include "Src/QKN/CalcEngine/src/NodeVisitor.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/CalcEngine/src/QKNDataSource.h"

#include <stdexcept>

namespace qkn {

namespace {

// Struct member lists nest; deeper ones are refused rather than recursed into.
constexpr int MAX_MEMBER_DEPTH = 64;

} // namespace

void LeafNode::ReadXML(const GistDefinitionRegistry&, const pugi::xml_node& element)
{
    // child() gives a null node, which tests false, when there is no such element. An element that
    // is present but empty is therefore refused too.
    if (element.child("Inputs"))
        throw InvalidCalcNodeXMLException("Node [" + ID() +
                                          "] has <Inputs> defined, but that is not allowed for this type of node.");
    if (element.child("Operation"))
        throw InvalidCalcNodeXMLException("Node [" + ID() +
                                          "] has an <Operation> defined, but that is not allowed for this type of node.");
}

InputNode::InputNode(std::string id) : LeafNode(std::move(id))
{
    // Asks ID() because the parameter was moved into the base and no longer holds the text. The
    // type set here counts as already known, so a document that reports a different one makes
    // MergeType throw.
    if (ID().find(COVERED_MARKER) != std::string::npos)
        mValueType = BOOLEAN_TYPE;
}

// Changes known in place, so the caller's field or map entry carries the type from one document to
// the next. The first report is taken, an equal one changes nothing, and a different one throws
// with known left as it was.
void InputNode::MergeType(int32_t& known, int32_t reported, const std::string& message)
{
    if (known == UNKNOWN_TYPE)
        known = reported;
    else if (reported != known)
        throw MismatchTypeException(message);
}

void InputNode::ResolveType(NodeSet&, ElementTypesDocument& types)
{
    // A document that does not know the node leaves the levels and the type alone. One that does
    // replaces the levels, while the type is merged.
    if (types.HasNode(ID()))
        mMultiCopyLevels = types.GetMultiCopyPathParts(ID());
    int32_t reported = UNKNOWN_TYPE;
    if (types.GetNodeValueType(ID(), reported))
        MergeType(mValueType, reported,
                  "The input type for " + ID() + " was reported differently by two different Element Types files.");
}

void InputNode::CheckDefinedInSchema(NodeSet&)
{
    // Meaningful only after ResolveType has run for every document, since any of them may supply
    // the type.
    if (mValueType == UNKNOWN_TYPE)
        throw UnknownTypeException("The type for " + ID() + " was not found in any of the Element Types");
}

void InputNode::Calculate(ValuePtr& result, DataModel& model)
{
    result = model.GetValue(ID(), mValueType, *GetPostProcessing());
    // Only the post-processing is inside the try block, so errors from the data model pass
    // unchanged. The rethrow keeps the exception type and adds the id of the input.
    try {
        result = GetPostProcessing()->Apply(result);
    } catch (const WrongValueTypeException& e) {
        throw WrongValueTypeException(std::string(e.what()) + " when rounding input " + ID());
    }
}

void InputNode::Accept(NodeVisitor& visitor) { visitor.VisitInputNode(*this); }

void MultiCopyInputNode::ResolveType(NodeSet& nodeSet, ElementTypesDocument& types)
{
    InputNode::ResolveType(nodeSet, types);
    // Without the marker, find gives npos and substr keeps the whole id. With it, "F/L[@covered]"
    // becomes "F/L", the element whose ancestors determine the levels.
    const std::string path = ID().substr(0, ID().find(COVERED_MARKER));
    // Another document may describe the path, so its absence here is no error.
    if (!types.HasNode(path))
        return;
    // Overwrites the levels the base method may have set for the full id. Calculate hands them to
    // the data model.
    mMultiCopyLevels = types.GetMultiCopyPathParts(path);
    if (mMultiCopyLevels.empty())
        throw InvalidMultiCopyValueException(
            "Node [" + path + "] was specified as a multicopy input, but it has no multicopy ancestors in the Element Types.");
}

void MultiCopyInputNode::Calculate(ValuePtr& result, DataModel& model)
{
    result = model.GetMultiCopyValue(ID(), mValueType, *GetPostProcessing(), mMultiCopyLevels);
    result = GetPostProcessing()->Apply(result);
}

void MultiCopyInputNode::Accept(NodeVisitor& visitor) { visitor.VisitMultiCopyInputNode(*this); }

void MultiCopyPrimitiveInputNode::Calculate(ValuePtr& result, DataModel& model)
{
    try {
        result = model.GetMultiCopyPrimitiveValue(ID(), mValueType, *GetPostProcessing());
    } catch (const InvalidInputNodeXMLException&) {
        // Leaves the caller an empty multi-copy value instead of a null pointer. Exceptions
        // unrelated to the caught type still reach the caller.
        result = std::make_shared<MultiCopyValue>();
    }
}

void MultiCopyPrimitiveInputNode::Accept(NodeVisitor& visitor) { visitor.VisitMultiCopyPrimitiveInputNode(*this); }

MultiCopyStructInputNode::MultiCopyStructInputNode(std::string id) : InputNode(std::move(id))
{
    // The id is parsed once, here. From then on the keys of mMembers are fixed and only their
    // types change.
    BuildMembers(ID(), 0);
}

std::string MultiCopyStructInputNode::GetPrefix(const std::string& text)
{
    // Text without a parenthesis is kept whole, as find gives npos. Both "S(A)" and "S/(A)" give
    // "S", so callers can add their own "/" without doubling it.
    std::string prefix = text.substr(0, text.find('('));
    if (prefix.empty())
        throw std::out_of_range("struct input id without a prefix: " + text);
    if (prefix.back() == '/')
        prefix.pop_back();
    return prefix;
}

// Scans one character behind: c is the character being judged and s[i] the next one to read. "S(A
// | B(C | D))" gives "A" and "B(C | D)"; the nested list stays in one piece for the caller to
// split again. "S()" gives a single empty member.
std::vector<std::string> MultiCopyStructInputNode::SplitMembers(const std::string& text)
{
    const size_t open = text.find('(');
    const std::string s = open == std::string::npos ? text : text.substr(open + 1);
    std::vector<std::string> members;
    size_t i = 0;
    while (i < s.size()) {
        std::string member;
        char c = ' ';
        int depth = 0;
        for (;;) {
            // A bar ends a member only outside nested parentheses; the one between C and D is
            // ordinary text at depth 1.
            if (c == '|' && depth == 0)
                break;
            // The last character is never read, since it closes the list itself. In "A | B(C |
            // D))" that is index 12, so the second member ends with its own parenthesis and not
            // with the outer one.
            if (i == s.size() - 1) {
                if (c != '|' && c != ' ')
                    member += c;
                break;
            }
            if (c == '(')
                ++depth;
            else if (c == ')')
                --depth;
            if (!(depth == 0 && (c == '|' || c == ' ')))
                member += c;
            c = s[i];
            ++i;
        }
        members.push_back(member);
        // After a bar, i already points at the space that follows it in "A | B", and this step
        // moves past it to the next member.
        ++i;
    }
    return members;
}

// "S(A | B(C | D))" gives "S/A", "S/B/C" and "S/B/D". The structures "S" and "S/B" are not listed,
// unlike in BuildMembers.
std::vector<std::string> MultiCopyStructInputNode::ExpandMemberPaths(const std::string& text)
{
    // Explicit stack of (prefix, members, next) so nesting costs no recursion.
    struct Level {
        std::string prefix;
        std::vector<std::string> members;
        size_t next = 0;
    };
    std::vector<std::string> paths;
    std::vector<Level> stack;
    stack.push_back({GetPrefix(text), SplitMembers(text)});
    while (!stack.empty()) {
        // Fetched anew on each pass, because the push_back below may move the levels and leave
        // older references dangling.
        Level& level = stack.back();
        if (level.next == level.members.size()) {
            stack.pop_back();
            continue;
        }
        // The index advances before a nested level is pushed, so that the outer level goes on with
        // the following member once the nested one is popped.
        const std::string& member = level.members[level.next++];
        if (HasMemberList(member)) {
            if (stack.size() >= MAX_MEMBER_DEPTH)
                throw InvalidCalcNodeXMLException("Node [" + text + "] nests its members too deeply.");
            const std::string base = level.prefix + "/";
            stack.push_back({base + GetPrefix(member), SplitMembers(member)});
        } else {
            paths.push_back(level.prefix + "/" + member);
        }
    }
    return paths;
}

// Records the structures as well as their leaves: "S(A | B(C | D))" yields the keys "S", "S/A",
// "S/B", "S/B/C" and "S/B/D". Each nested call gets the full path so far, such as "S/B(C | D)",
// and GetPrefix cuts it to "S/B". Depths 0 to 63 are accepted.
void MultiCopyStructInputNode::BuildMembers(const std::string& text, int depth)
{
    if (depth >= MAX_MEMBER_DEPTH)
        throw InvalidCalcNodeXMLException("Node [" + ID() + "] nests its members too deeply.");
    // An id with nothing before its "(" fails in GetPrefix with std::out_of_range.
    const std::string prefix = GetPrefix(text);
    mMembers.emplace(prefix, UNKNOWN_TYPE);
    for (const std::string& member : SplitMembers(text)) {
        if (HasMemberList(member))
            BuildMembers(prefix + "/" + member, depth + 1);
        else
            mMembers.emplace(prefix + "/" + member, UNKNOWN_TYPE);
    }
}

void MultiCopyStructInputNode::ResolveType(NodeSet&, ElementTypesDocument& types)
{
    // The types are merged for each path separately. The node's own type is left alone until
    // CheckDefinedInSchema.
    for (auto& [path, type] : mMembers) {
        int32_t reported = UNKNOWN_TYPE;
        if (types.GetNodeValueType(path, reported))
            MergeType(type, reported,
                      "The input type for " + ID() + " was reported differently by two different Element Types file.");
    }
}

void MultiCopyStructInputNode::CheckDefinedInSchema(NodeSet& nodeSet)
{
    for (const auto& [path, type] : mMembers)
        if (type == UNKNOWN_TYPE)
            throw UnknownTypeException("The type for " + path + " was not found in Element Types.");
    // Must come before the base check, which throws while the node's type is unknown.
    mValueType = MULTICOPY_TYPE;
    InputNode::CheckDefinedInSchema(nodeSet);
}

void MultiCopyStructInputNode::Calculate(ValuePtr& result, DataModel& model)
{
    // The member types go to the data model along with the id, so they must have been resolved
    // before this call.
    result = model.GetMultiCopyStructValue(ID(), mMembers, *GetPostProcessing());
}

void MultiCopyStructInputNode::Accept(NodeVisitor& visitor) { visitor.VisitMultiCopyStructInputNode(*this); }

void ConstantNode::ResolveType(NodeSet&, ElementTypesDocument& types)
{
    ValuePtr value;
    if (!types.GetDefaultValue(ID(), value, *GetPostProcessing()))
        return;
    // An element without a value defines nothing; a later document may.
    const bool empty = !value || value->IsBlank();
    // A second non-empty value throws even if it equals the first, as the two are not compared.
    if (mValue) {
        if (!empty)
            throw ConstantDefinedMultipleTimesException("The constant " + ID() +
                                                        " was defined in multiple Element Types file.");
        return;
    }
    if (empty)
        return;
    // Post-processing is done once, when the value is taken, so Calculate only has to copy. If it
    // throws, mValue stays null and the constant remains undefined.
    try {
        mValue = GetPostProcessing()->Apply(value);
    } catch (const WrongValueTypeException& e) {
        throw WrongValueTypeException(std::string(e.what()) + " when rounding constant " + ID());
    }
}

void ConstantNode::CheckDefinedInSchema(NodeSet&)
{
    if (!mValue)
        throw ConstantNotDefinedException("The constant " + ID() + " was not defined.");
}

void ConstantNode::Calculate(ValuePtr& result, DataModel&)
{
    // Guards the dereference below in case a calculation starts without CheckDefinedInSchema.
    if (!mValue)
        throw ConstantNotDefinedException("The constant " + ID() + " was not defined.");
    // mValue serves every calculation; handing out the pointer itself would let a change to one
    // result reach the others.
    result = mValue->Clone();
}

void ConstantNode::Accept(NodeVisitor& visitor) { visitor.VisitConstantNode(*this); }

void ManipulatedNode::ReadXML(const GistDefinitionRegistry&, const pugi::xml_node& element)
{
    const pugi::xml_node manipulator = element.child("Manipulator");
    if (!manipulator)
        throw InvalidCalcNodeXMLException("ManipulatedNode [" + ID() + "] does not have an <Manipulator> child");
    mManipulatorName = FirstChildText(manipulator);
    if (mManipulatorName.empty())
        throw InvalidCalcNodeXMLException("ManipulatedNode [" + ID() + "] has a blank <Manipulator> entry");
}

void ManipulatedNode::CheckDefinedInSchema(NodeSet& nodeSet)
{
    Node* found = nullptr;
    // The lookup error is replaced by one that names both this node and the manipulator it asks
    // for.
    try {
        found = &nodeSet.GetNodeByName(mManipulatorName);
    } catch (const InvalidCalcNodeXMLException&) {
        throw InvalidCalcNodeXMLException("ManipulatedNode [" + ID() + "] cannot find Node [" + mManipulatorName +
                                          "] to manipulate.");
    }
    // Calculate casts the manipulator to CalculatedNode with an unchecked static_cast, so any
    // other kind has to be stopped here.
    if (found->GetNodeKind() != CALCULATED_NODE) {
        const int32_t kind = found->GetNodeKind();
        const char* name = kind == CONSTANT_NODE      ? "CONSTANT_NODE"
                           : kind == INPUT_NODE       ? "INPUT_NODE"
                           : kind == MANIPULATED_NODE ? "MANIPULATED_NODE"
                                                      : "UNDEFINED";
        throw InvalidCalcNodeXMLException("ManipulatedNode [" + ID() + "] on NodeType [" + name + "] is not allowed.");
    }
    // Set only after both checks have passed. The pointer is borrowed from the node set, which
    // must keep the node alive as long as this one is calculated.
    mManipulator = found;
}

// Looks for the value under this node's own id first. If there is none, it runs the manipulator,
// which may store one as a side effect, and looks again.
void ManipulatedNode::Calculate(ValuePtr& result, DataModel& model)
{
    ValuePtr value;
    if (!model.TryGetValue(ID(), value)) {
        if (mManipulator == nullptr)
            throw InvalidStateException("ManipulatedNode [" + ID() + "] is not linked to its manipulator.");
        ValuePtr scratch;
        // The manipulator's own result goes to scratch and is dropped; only what it wrote to the
        // model under this node's id matters.
        mManipulator->Calculate(scratch, model);
        if (!model.TryGetValue(ID(), value)) {
            // The manipulator ran without writing a value for this node. Its gist's blank value is
            // returned as it is, without this node's post-processing.
            result = static_cast<CalculatedNode*>(mManipulator)->CreateGistBlankValue();
            return;
        }
        // Reached only when this call ran the manipulator and found a value afterwards, not when
        // the value was already in the model or a blank was returned.
        InvalidateValue(model, mManipulatorName);
    }
    // Applied on every read that finds a value, whether it was stored before or has just been
    // written.
    result = GetPostProcessing()->Apply(value);
}

void ManipulatedNode::Accept(NodeVisitor& visitor) { visitor.VisitManipulatedNode(*this); }

} // namespace qkn
