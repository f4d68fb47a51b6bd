// The spouse's and a dependant's name or pronoun, and the family members an
// input or pertinent datum names, taxpayer first and spouse second, in one
// sentence. The words come from the generation context.
#pragma once

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationFragment.h"

#include <pugixml.hpp>
#include <string>

namespace qkn::explanation {

// "type": firstName (also when absent), lastName, he-she, him-her, his-her, his-hers.
class FamilyMemberNameFragmentTemplate : public SimpleTextFragmentTemplate {
public:
    explicit FamilyMemberNameFragmentTemplate(const pugi::xml_node& element);
    int32_t GetNameType() const noexcept { return mType; }

protected:
    TextProcessor mProcessor;

private:
    int32_t mType = 0;
};

class SpouseNameFragmentTemplate : public FamilyMemberNameFragmentTemplate {
public:
    using FamilyMemberNameFragmentTemplate::FamilyMemberNameFragmentTemplate;
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;
};

// The dependant of the copy key; without one, of the node's display id.
class DependentNameFragmentTemplate : public FamilyMemberNameFragmentTemplate {
public:
    using FamilyMemberNameFragmentTemplate::FamilyMemberNameFragmentTemplate;
    FragmentPtr GenerateFragment(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                                 const std::string& instanceKey) const override;
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
};

// Person ids from a multi-copy input's copy keys (by role or pertinent-data
// node id) or from a pertinent datum holding a CSV line; only firstName,
// his-her and his-hers.
class FamilyMemberNameListFragmentTemplate : public SimpleTextFragmentTemplate {
public:
    explicit FamilyMemberNameListFragmentTemplate(const pugi::xml_node& element);
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

private:
    std::string mRole;
    std::string mPertinentDataNodeID;
    std::string mPertinentData;
    int32_t mType = 0;
    TextProcessor mProcessor;
};

// A short link text and the text revealed behind it.
class ProgressiveRevealFragment : public ExplanationFragment {
public:
    ProgressiveRevealFragment(const std::string& id, FragmentList linkText, FragmentList revealedText)
        : ExplanationFragment(id), mLinkText(std::move(linkText)), mRevealedText(std::move(revealedText))
    {
    }
    const char* GetElementName() const override { return "ProgressiveReveal"; }
    void WriteContent(pugi::xml_node& element) const override;
    // Only the revealed text's links count.
    std::set<std::string> GetLinkedInputIDs() const override { return CollectLinkedInputIDs(mRevealedText); }

private:
    FragmentList mLinkText;
    FragmentList mRevealedText;
};

class ProgressiveRevealFragmentTemplate : public ExplanationFragmentTemplate {
public:
    explicit ProgressiveRevealFragmentTemplate(const pugi::xml_node& element);
    ~ProgressiveRevealFragmentTemplate() override;
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

private:
    FragmentTemplateList mLinkTextTemplates;
    FragmentTemplateList mRevealedTextTemplates;
};

} // namespace qkn::explanation
