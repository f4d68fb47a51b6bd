// qkn::CalcContext: what a gist may do during one calculation of a node
// besides reading its inputs: learn the node's id, hand over extra values for
// filing (rounded by the rounder the node names for each), read them back
// and ask for fresh UUIDs. qkn::CalcContextImpl also carries what the node
// and its iterators need: the manipulated nodes, the post-processing and the
// node-iterates flag.
#pragma once

#include "Src/QKN/CalcEngine/src/CalcTracer.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qkn {

class CalcInputData;
class CalculatedNode;
struct GistCallFailure;
class DataModel;
class Node;
class PostProcessing;
class Rounder;

class CalcContext {
public:
    virtual ~CalcContext();
    virtual void AddExtraValuesForFiling(const std::map<std::string, ValuePtr>& values) = 0;
    virtual void AddExtraValueForFiling(const std::string& id, ValuePtr value) = 0;
    virtual std::map<std::string, ValuePtr> GetExtraValuesForFiling() const = 0;
    // A new random version-4 UUID, 36 lower-case characters.
    virtual std::string GenerateUUID() = 0;
    virtual std::string GetNodeID() const = 0;
    // Where a failed status of the gist library is held instead of thrown; none: it is thrown.
    virtual GistCallFailure* HeldGistFailure() const { return nullptr; }
};

class CalcContextImpl : public CalcContext {
public:
    // Every manipulated node must be one; another kind throws InvalidNodeType.
    CalcContextImpl(DataModel& model, CalculatedNode& node, const std::vector<Node*>& manipulatedNodes,
                    const std::map<std::string, Rounder*>& rounders);

    void AddExtraValuesForFiling(const std::map<std::string, ValuePtr>& values) override;
    void AddExtraValueForFiling(const std::string& id, ValuePtr value) override;
    std::map<std::string, ValuePtr> GetExtraValuesForFiling() const override;
    std::string GenerateUUID() override;
    std::string GetNodeID() const override;

    GistCallFailure* HeldGistFailure() const override { return mHeldFailure; }
    // The node's evaluation clears a gist's failed status on the spot, so it is held, not thrown.
    void HoldGistFailuresIn(GistCallFailure* failure) noexcept { mHeldFailure = failure; }
    void SetNodeIterates(bool on) noexcept { mNodeIterates = on; }
    bool NodeIterates() const noexcept { return mNodeIterates; }
    PostProcessing* GetPostProcessing() const noexcept { return mPostProcessing; }
    // The stored one, else a new empty input data each call.
    std::shared_ptr<CalcInputData> GetManipulatedInputData() const;
    // Puts the values in the model in place of the manipulated nodes' own and
    // gathers the inputs they impact.
    std::shared_ptr<CalcInputData> SetManipulatedValues(const std::map<std::string, ValuePtr>& values);
    CalcTraceEntry CreateTraceEntry(int32_t level) const;
    CalcTracer GetTracer() const;

private:
    DataModel* mModel;
    CalculatedNode* mNode;
    std::vector<Node*> mManipulatedNodes;
    std::shared_ptr<CalcInputData> mManipulatedInputData;
    std::map<std::string, Rounder*> mRounders;
    PostProcessing* mPostProcessing;
    bool mNodeIterates = false;
    GistCallFailure* mHeldFailure = nullptr;
};

} // namespace qkn
