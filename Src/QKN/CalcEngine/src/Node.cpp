// The whole of Node: read, typed, linked and its dependencies.

#include "Src/QKN/CalcEngine/src/Node.h"

#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/QKNConstants.h"

#include <set>

namespace qkn {

bool IsTemporaryNodeId(const std::string& id)
{
    return id.compare(0, TEMPORARY_PATH_PREFIX.size(), TEMPORARY_PATH_PREFIX) == 0;
}

bool IsErrorNodeId(const std::string& id)
{
    return id.compare(0, ERROR_PATH_PREFIX.size(), ERROR_PATH_PREFIX) == 0;
}

Node::Node(std::string id) : mId(std::move(id)) {}

Node::~Node() = default;

void Node::ReadXML(const GistDefinitionRegistry&, const pugi::xml_node&) {}
void Node::ResolveType(NodeSet&, ElementTypesDocument&) {}
void Node::CheckDefinedInSchema(NodeSet&) {}
void Node::ClearLinks() {}
void Node::FinishSetup() {}
bool Node::DependsOn(const std::string&) const { return false; }

void Node::SetPostProcessing(std::unique_ptr<PostProcessing> postProcessing)
{
    mPostProcessing = std::move(postProcessing);
}

void Node::InvalidateValue(DataModel& model, const std::string& originId)
{
    // Forgetting is idempotent, so each node downstream is met once; the
    // explicit stack keeps long chains off the thread's stack.
    std::vector<Node*> pending{this};
    std::set<Node*> seen{this};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        if (node->mId != originId)
            model.ForgetValue(node->mId);
        for (auto it = node->mDependents.rbegin(); it != node->mDependents.rend(); ++it)
            if (*it != nullptr && seen.insert(*it).second)
                pending.push_back(*it);
    }
}

} // namespace qkn
