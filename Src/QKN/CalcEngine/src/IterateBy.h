// qkn::IterateBy: how a calculated node runs its gist. qkn::NoOpIterator runs
// it once; qkn::AlignByIDs lines up the copies of its iterated inputs by copy
// id and hands each copy's single-copy view to its sub-iterator, so that a
// chain of them covers nested repeating levels. Iterators keep no state of a
// calculation: one serves every run of its node.
#pragma once

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/InputNodeData.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qkn {

// Declarations are enough here, because this header uses these types only through references and
// pointers, or through a reference to a std::unique_ptr. Code that creates or destroys the
// std::unique_ptr<ValueCondition> itself needs the full definition.
class AssignStatement;
class CalcContextImpl;
class CalcInputData;
class IGistProxy;
class NodeExplanationContext;
class PostProcessing;
class ValueCondition;

// Derives from CalcException, so a handler for that base catches it as well.
class InvalidIteratorStateException : public CalcException {
public:
    using CalcException::CalcException;
};

// The node's value before the run and its assign statement, for the statement.
struct AssignmentInputs {
    // Shares ownership of the earlier value, so the value lives at least as long as this struct.
    ValuePtr priorValue;
    // Borrowed, and null when nobody sets it. The statement must outlive the Iterate call that
    // receives this struct.
    const AssignStatement* assignStatement = nullptr;
};

// Declared ahead of its definition because GetSubIterator below names it in a std::shared_ptr,
// which accepts an incomplete type.
class IterateBy;

// What an iterator loads from: the inside of a node's IterateBy element.
class IterateByLoadFromContext {
public:
    virtual ~IterateByLoadFromContext();
    virtual std::vector<std::string> GetInputsToIterate() const = 0;
    virtual std::vector<std::string> GetInputsToOptionallyIterate() const = 0;
    virtual void GetSubIterator(std::shared_ptr<IterateBy>& out) const = 0;
};

// Load, AddSubIterator and AddInputToIterate change the iterator and belong to the set-up of a
// node. The other methods are const, which lets runs share one object, so set-up must be finished
// before the first run and must not overlap one.
class IterateBy {
public:
    virtual ~IterateBy();
    // The condition comes as a reference to the caller's std::unique_ptr: ownership stays with the
    // caller, and the pointer can be empty. The iterator itself is const here, so whatever changes
    // during a run goes through the gist, postProcessing, context and explanation.
    virtual ValuePtr Iterate(IGistProxy& gist, const std::unique_ptr<ValueCondition>& condition,
                             const AssignmentInputs& assignment, PostProcessing& postProcessing,
                             const CalcInputData& inputs, CalcContextImpl& context,
                             NodeExplanationContext& explanation) const = 0;
    virtual void Load(const IterateByLoadFromContext& context) = 0;
    virtual ValuePtr GetValueForMissingCopy(const IGistProxy& gist, const std::string& inputId,
                                            const std::string& role) const = 0;
    virtual void AddSubIterator(std::shared_ptr<IterateBy> subIterator) = 0;
    virtual void AddInputToIterate(const std::string& inputId) = 0;
    virtual bool HasSubExplanations(const IGistProxy& gist) const = 0;
    virtual bool HasInputsToIterate() const = 0;
    virtual int32_t GetResultType(const IGistProxy& gist) const = 0;
    virtual int32_t GetIterationKind() const = 0;
    virtual bool IsInputIterated(const std::string& inputId) const = 0;
};

class NoOpIterator : public IterateBy {
public:
    ValuePtr Iterate(IGistProxy& gist, const std::unique_ptr<ValueCondition>& condition,
                     const AssignmentInputs& assignment, PostProcessing& postProcessing, const CalcInputData& inputs,
                     CalcContextImpl& context, NodeExplanationContext& explanation) const override;
    // Does nothing, so the lists and the sub-iterator offered by the context are ignored.
    void Load(const IterateByLoadFromContext&) override {}
    ValuePtr GetValueForMissingCopy(const IGistProxy& gist, const std::string& inputId,
                                    const std::string& role) const override;
    void AddSubIterator(std::shared_ptr<IterateBy> subIterator) override;
    void AddInputToIterate(const std::string& inputId) override;
    bool HasSubExplanations(const IGistProxy& gist) const override;
    bool HasInputsToIterate() const override { return false; }
    int32_t GetResultType(const IGistProxy& gist) const override;
    // Tells the two kinds apart without a cast: 0 here, 1 for AlignByIDs.
    int32_t GetIterationKind() const override { return 0; }
    bool IsInputIterated(const std::string&) const override { return false; }
};

class AlignByIDs : public IterateBy {
public:
    ValuePtr Iterate(IGistProxy& gist, const std::unique_ptr<ValueCondition>& condition,
                     const AssignmentInputs& assignment, PostProcessing& postProcessing, const CalcInputData& inputs,
                     CalcContextImpl& context, NodeExplanationContext& explanation) const override;
    void Load(const IterateByLoadFromContext& context) override;
    ValuePtr GetValueForMissingCopy(const IGistProxy& gist, const std::string& inputId,
                                    const std::string& role) const override;
    // Replaces the sub-iterator held before, if there was one. Each object holds a single
    // sub-iterator, so further repeating levels are reached by chaining: for two nested levels an
    // outer AlignByIDs holds an inner one, which holds the iterator for a single copy.
    void AddSubIterator(std::shared_ptr<IterateBy> subIterator) override { mSubIterator = std::move(subIterator); }
    // Appends without looking for duplicates, so an id added twice is listed twice, in the order
    // of the calls. The optional list has no such method.
    void AddInputToIterate(const std::string& inputId) override { mIdsToIterate.push_back(inputId); }
    bool HasSubExplanations(const IGistProxy&) const override { return true; }
    // Looks at the required list alone: with no required id and two optional ones the answer is
    // still false.
    bool HasInputsToIterate() const override { return !mIdsToIterate.empty(); }
    // Does not depend on the gist: whatever type the gist gives for one copy, the node as a whole
    // holds a multi-copy value.
    int32_t GetResultType(const IGistProxy&) const override { return MULTICOPY_TYPE; }
    int32_t GetIterationKind() const override { return 1; }
    bool IsInputIterated(const std::string& inputId) const override;

    // One copy's view of the inputs, for the gist or for the explanation.
    std::vector<InputNodeDataPtr> BuildCopyInputs(const std::string& copyId, const IGistProxy& gist,
                                                  const CalcInputData& inputs, NodeExplanationContext& explanation,
                                                  bool forExplanation) const;
    // This getter and the two below return references to the members themselves. They are valid
    // only while the iterator lives, and a later AddInputToIterate can invalidate references to
    // the elements of this list.
    const std::vector<std::string>& GetIdsToIterate() const noexcept { return mIdsToIterate; }
    const std::vector<std::string>& GetIdsToOptionallyIterate() const noexcept { return mIdsToOptionallyIterate; }
    const std::shared_ptr<IterateBy>& GetSubIterator() const noexcept { return mSubIterator; }

private:
    bool IsIterated(const std::string& inputId) const;
    bool IsOptionallyIterated(const std::string& inputId) const;

    std::vector<std::string> mIdsToIterate;
    std::vector<std::string> mIdsToOptionallyIterate;
    std::shared_ptr<IterateBy> mSubIterator;
};

class IterateByFactory {
public:
    static IterateByFactory& GetInstance();
    // "AlignByIDs" or "NoOpIterator"; any other name throws InvalidCalcNodeXMLException.
    std::shared_ptr<IterateBy> Create(const std::string& name) const;
};

// Reads the IterateBy element of a calculated node, resolving role names
// through the gist's InputRoles.
class IterateByLoadFromContextImpl : public IterateByLoadFromContext {
public:
    IterateByLoadFromContextImpl(std::string calcNodeId, pugi::xml_node calcNodeElement,
                                 pugi::xml_node iterateByElement);
    // Both lists are read by ReadInputIDs and differ only in the name of the child element looked
    // for.
    std::vector<std::string> GetInputsToIterate() const override { return ReadInputIDs("InputToIterate"); }
    std::vector<std::string> GetInputsToOptionallyIterate() const override
    {
        return ReadInputIDs("InputToOptionallyIterate");
    }
    void GetSubIterator(std::shared_ptr<IterateBy>& out) const override;

private:
    std::vector<std::string> ReadInputIDs(const char* entryName) const;

    // pugi nodes are light handles that do not own the XML, so the document they came from must
    // outlive this object.
    pugi::xml_node mCalcNodeElement;
    pugi::xml_node mIterateByElement;
    std::string mCalcNodeId;
};

} // namespace qkn
