// What a fragment template sees while it turns a node explanation into text:
// the lookup tables, friendly names and texts, whether a node can be shown as
// a link, the run's explanations, family-member names and pronouns read from
// the explanation's data source, and child contexts for other nodes' wording.
#pragma once

#include "Src/QKN/CalcEngine/src/CalcTracer.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationFragment.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace qkn {
class NodeExplanation;
}

namespace qkn::explanation {

class ExplanationGenerator;

enum FriendlyTextForm : int32_t {
    Question = 0,
    Phrase = 1,
    BaseName = 2,
};

enum FamilyMemberTextPart : int32_t {
    FirstName = 0,
    LastName = 1,
    HeShe = 2,
    HimHer = 3,
    HisHer = 4,
    HisHers = 5,
};

// node id -> (node id after skip processing, node kind)
using SkipMap = std::map<std::string, std::pair<std::string, int32_t>>;
using ExplanationMap = std::map<std::string, std::shared_ptr<NodeExplanation>>;

class TableLookupContext {
public:
    virtual ~TableLookupContext();
    virtual std::string LookupString(const std::string& table, const std::string& key) = 0;
    // The templates stay the generator's.
    virtual FragmentTemplateList LookupText(const std::string& table, const std::string& key) = 0;
};

class ExplanationGenerationContext : public TableLookupContext {
public:
    virtual FragmentList GetFriendlyNameFragments(const std::string& nodeId, ValuePtr value) = 0;
    virtual std::string GetFriendlyName(const std::string& nodeId) = 0;
    virtual bool IsExplainable(const std::string& nodeId) = 0;
    virtual std::string GetIDAfterSkipProcessing(const std::string& nodeId) = 0;
    virtual bool GetFriendlyTextFragments(const std::string& nodeId, int32_t form, FragmentList& fragments) = 0;
    virtual std::string GetSpouseText(int32_t part) = 0;
    virtual std::string GetDependentText(int32_t part, const std::string& dependent, bool unnamed) = 0;
    virtual std::string LookupTaxpayerPronoun(int32_t part) = 0;
    virtual bool FindExplanation(const std::string& nodeId, std::shared_ptr<NodeExplanation>& explanation) = 0;
    virtual std::shared_ptr<ExplanationGenerationContext> CreateChildContext(const NodeExplanation& explanation,
                                                                             int32_t level) = 0;
    virtual int32_t GetLevel() = 0;
    virtual std::string GetRootNodeID() = 0;
    // The id the explanation was reached from; empty while requests carry none.
    virtual std::string GetReferrerID() { return std::string(); }
    // Which value fragment a friendly name's "Value" gives: 1 the node's, 2 an input's.
    virtual int32_t GetValueFragmentKind() { return 1; }
};

class ExplanationGenerationContextImpl : public ExplanationGenerationContext {
public:
    // The maps are the run's and must outlive the context.
    ExplanationGenerationContextImpl(ExplanationGenerator* generator, const NodeExplanation* explanation,
                                     const SkipMap* skipMap, const ExplanationMap* explanations,
                                     std::string rootNodeId, const CalcTracer& tracer);

    std::string LookupString(const std::string& table, const std::string& key) override;
    FragmentTemplateList LookupText(const std::string& table, const std::string& key) override;
    FragmentList GetFriendlyNameFragments(const std::string& nodeId, ValuePtr value) override;
    std::string GetFriendlyName(const std::string& nodeId) override;
    // Kind 0 or 4, not marked do-not-explain, and passing the link test.
    bool IsExplainable(const std::string& nodeId) override;
    std::string GetIDAfterSkipProcessing(const std::string& nodeId) override;
    bool GetFriendlyTextFragments(const std::string& nodeId, int32_t form, FragmentList& fragments) override;
    std::string GetSpouseText(int32_t part) override;
    std::string GetDependentText(int32_t part, const std::string& dependent, bool unnamed) override;
    std::string LookupTaxpayerPronoun(int32_t part) override;
    bool FindExplanation(const std::string& nodeId, std::shared_ptr<NodeExplanation>& explanation) override;
    std::shared_ptr<ExplanationGenerationContext> CreateChildContext(const NodeExplanation& explanation,
                                                                     int32_t level) override;
    int32_t GetLevel() override { return mLevel; }
    std::string GetRootNodeID() override { return mRootNodeId; }
    // A friendly text's child context is made at level 1 for the node itself and
    // 2 for an input: the level is the value fragment its "Value" gives.
    int32_t GetValueFragmentKind() override { return mLevel; }
    // A string read from the form data through the explanation's data source.
    virtual ValuePtr ReadFormValue(const std::string& xpath);

private:
    ExplanationGenerationContextImpl(const ExplanationGenerationContextImpl& parent, const NodeExplanation* explanation,
                                     int32_t level);
    bool PassesLinkTest(const std::string& linkId);
    ValuePtr ReadFamilyMemberDatum(const std::string& xpathKey, const std::string& uuid, const std::string& suffixKey);
    ValuePtr ReadDependentDatum(const std::string& dependent, const std::string& detailSuffix,
                                const std::string& worksheetSuffix);
    std::string RelationshipText(const std::string& relationship, int32_t part, bool unnamed);
    std::string GenderedFallback(const std::string& relationship, const std::string& key);
    std::string DependentFallback(const std::string& key, bool unnamed);

    ExplanationGenerator* mGenerator;
    const NodeExplanation* mExplanation;
    const SkipMap* mSkipMap;
    const ExplanationMap* mExplanations;
    int32_t mLevel = 0;
    std::string mRootNodeId;
    CalcTracer mTracer;
};

} // namespace qkn::explanation
