// The nodes without inputs: input nodes (values of the tax data, read from
// the data model), constants (fixed by the element types) and manipulated
// nodes (values a calculated node writes as a side effect).
#pragma once

#include "Src/QKN/CalcEngine/src/Node.h"

#include <map>
#include <string>
#include <vector>

namespace qkn {

// Refuses "Inputs" and "Operation" in its element.
class LeafNode : public Node {
public:
    using Node::Node;
    void ReadXML(const GistDefinitionRegistry& gists, const pugi::xml_node& element) override;
};

class InputNode : public LeafNode {
public:
    // An id holding "[@covered]" is boolean from the start.
    explicit InputNode(std::string id);

    void ResolveType(NodeSet& nodeSet, ElementTypesDocument& types) override;
    void CheckDefinedInSchema(NodeSet& nodeSet) override;
    void Calculate(ValuePtr& result, DataModel& model) override;
    int32_t GetNodeKind() const override { return INPUT_NODE; }
    void Accept(NodeVisitor& visitor) override;

    int32_t GetValueType() const noexcept { return mValueType; }

protected:
    // Takes a type reported for the path; a different one than known throws.
    static void MergeType(int32_t& known, int32_t reported, const std::string& message);

    int32_t mValueType = UNKNOWN_TYPE;
};

class MultiCopyInputNode : public InputNode {
public:
    using InputNode::InputNode;
    // Its levels from the id cut before "[@covered]"; no repeating ancestor throws.
    void ResolveType(NodeSet& nodeSet, ElementTypesDocument& types) override;
    void Calculate(ValuePtr& result, DataModel& model) override;
    void Accept(NodeVisitor& visitor) override;
};

// Invalid input data reads as a value without copies.
class MultiCopyPrimitiveInputNode : public InputNode {
public:
    using InputNode::InputNode;
    void Calculate(ValuePtr& result, DataModel& model) override;
    void Accept(NodeVisitor& visitor) override;
};

// The copies of a structure whose members the id lists: "S(A | B(C | D))".
class MultiCopyStructInputNode : public InputNode {
public:
    explicit MultiCopyStructInputNode(std::string id);

    void ResolveType(NodeSet& nodeSet, ElementTypesDocument& types) override;
    // Every member must be typed; the node then holds a multi-copy value.
    void CheckDefinedInSchema(NodeSet& nodeSet) override;
    void Calculate(ValuePtr& result, DataModel& model) override;
    void Accept(NodeVisitor& visitor) override;

    const std::map<std::string, int32_t>& GetMembers() const noexcept { return mMembers; }

    // The text before the first "(", without a trailing "/"; an id starting
    // with "(" throws std::out_of_range.
    static std::string GetPrefix(const std::string& text);
    // The top-level members of the list, spaces outside parentheses dropped.
    static std::vector<std::string> SplitMembers(const std::string& text);
    // The leaf member paths, in member order.
    static std::vector<std::string> ExpandMemberPaths(const std::string& text);
    static bool HasMemberList(const std::string& text) { return text.find('(') != std::string::npos; }

private:
    void BuildMembers(const std::string& text, int depth);

    std::map<std::string, int32_t> mMembers;
};

class ConstantNode : public LeafNode {
public:
    using LeafNode::LeafNode;

    // Takes the first non-empty definition; a second one throws.
    void ResolveType(NodeSet& nodeSet, ElementTypesDocument& types) override;
    void CheckDefinedInSchema(NodeSet& nodeSet) override;
    // A copy of the value of its own for every calculation.
    void Calculate(ValuePtr& result, DataModel& model) override;
    int32_t GetNodeKind() const override { return CONSTANT_NODE; }
    void Accept(NodeVisitor& visitor) override;

    ValuePtr GetValue() const { return mValue; }

private:
    ValuePtr mValue;
};

class ManipulatedNode : public LeafNode {
public:
    using LeafNode::LeafNode;

    void ReadXML(const GistDefinitionRegistry& gists, const pugi::xml_node& element) override;
    // The manipulator must be a calculated node.
    void CheckDefinedInSchema(NodeSet& nodeSet) override;
    void Calculate(ValuePtr& result, DataModel& model) override;
    int32_t GetNodeKind() const override { return MANIPULATED_NODE; }
    void Accept(NodeVisitor& visitor) override;

    const std::string& GetManipulatorName() const noexcept { return mManipulatorName; }
    Node* GetManipulator() const noexcept { return mManipulator; }

private:
    std::string mManipulatorName;
    Node* mManipulator = nullptr;
};

} // namespace qkn
