// Bulleted lists and their entries, plain lists of fragments, the questions
// that asked for an input, and the lists of inputs a pertinent datum names.
#pragma once

#include "Src/QKN/CalcEngine/src/Explanation/InputFragments.h"

#include <pugixml.hpp>
#include <string>

namespace qkn::explanation {

// A fragment holding others: written in order under its own element (also
// when empty), linking what they link.
class FragmentListFragment : public ExplanationFragment {
public:
    FragmentListFragment(const std::string& id, FragmentList fragments)
        : ExplanationFragment(id), mFragments(std::move(fragments))
    {
    }
    void WriteContent(pugi::xml_node& element) const override { WriteFragmentsXML(mFragments, element); }
    std::set<std::string> GetLinkedInputIDs() const override { return CollectLinkedInputIDs(mFragments); }
    const FragmentList& GetFragments() const noexcept { return mFragments; }

private:
    FragmentList mFragments;
};

class BulletedListFragment : public FragmentListFragment {
public:
    using FragmentListFragment::FragmentListFragment;
    const char* GetElementName() const override { return "BulletedList"; }
};

class BulletedListEntryFragment : public FragmentListFragment {
public:
    using FragmentListFragment::FragmentListFragment;
    const char* GetElementName() const override { return "ListEntry"; }
};

class ListOfExplanationFragmentsFragment : public FragmentListFragment {
public:
    using FragmentListFragment::FragmentListFragment;
    const char* GetElementName() const override { return "ListOfExplanationFragments"; }
    void ProcessText(const TextProcessor& processor) override { ProcessFirstFragment(processor, GetFragments()); }
};

// Each template's plain fragment, in order.
FragmentList GenerateAll(const FragmentTemplateList& templates, const NodeExplanation& explanation,
                         ExplanationGenerationContext& context);

class BulletedListFragmentTemplate : public SimpleTextFragmentTemplate {
public:
    explicit BulletedListFragmentTemplate(const pugi::xml_node& element);
    ~BulletedListFragmentTemplate() override;
    // Blank unless at least one entry came out as a "ListEntry".
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

private:
    FragmentTemplateList mEntryTemplates;
};

class BulletedListEntryFragmentTemplate : public ListEntryFragmentTemplate {
public:
    explicit BulletedListEntryFragmentTemplate(const pugi::xml_node& element);
    ~BulletedListEntryFragmentTemplate() override;
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

private:
    FragmentTemplateList mChildTemplates;
};

// Every input of the role, by id, as a link showing its name and value.
class InputNameAndValueListAsLinksFragmentTemplate : public InputFragmentTemplate {
public:
    explicit InputNameAndValueListAsLinksFragmentTemplate(const pugi::xml_node& element);
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

private:
    ValueProcessor mProcessor;
};

// The question that asked for an input, as a link; blank where there is none.
class ExplanationQuestionFragmentTemplate : public TextAndLinkFragmentTemplate {
public:
    explicit ExplanationQuestionFragmentTemplate(const pugi::xml_node& element);
    FragmentPtr GenerateFragment(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                                 const std::string& instanceKey) const override;
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    // For the copy under the key when the input's value holds one.
    bool BuildQuestionLink(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                           const std::string& instanceKey, FragmentPtr& link) const;

private:
    std::string mRole;
    std::string mPertinentDataNodeID;
};

class ExplanationQuestionEntryFragmentTemplate : public ListEntryFragmentTemplate {
public:
    explicit ExplanationQuestionEntryFragmentTemplate(const pugi::xml_node& element);
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

private:
    ExplanationQuestionFragmentTemplate mQuestion;
};

// A pertinent-data text cut at every ", "; a last empty piece is dropped.
std::vector<std::string> SplitIdList(const std::string& text);

// The inputs a pertinent datum names, one bulleted entry each.
class PertinentDataInputNodeNameListFragmentTemplate : public ExplanationFragmentTemplate {
public:
    explicit PertinentDataInputNodeNameListFragmentTemplate(const pugi::xml_node& element);
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

protected:
    // Appends at most one entry; false when the input has no friendly wording.
    virtual bool CreateEntry(ExplanationGenerationContext& context, const std::string& inputId,
                             FragmentList& entries) const;
    const TextProcessor& Processor() const noexcept { return mProcessor; }

private:
    std::string mKey;
    TextProcessor mProcessor;
    int32_t mNameType;
};

// Lists the questions; an input without one is left out.
class PertinentDataInputNodeNameQuestionListFragmentTemplate : public PertinentDataInputNodeNameListFragmentTemplate {
public:
    using PertinentDataInputNodeNameListFragmentTemplate::PertinentDataInputNodeNameListFragmentTemplate;

protected:
    bool CreateEntry(ExplanationGenerationContext& context, const std::string& inputId,
                     FragmentList& entries) const override;
};

// The inputs a pertinent datum names, in one sentence.
class PertinentDataInputNodeNameListInlineFragmentTemplate : public SimpleTextFragmentTemplate {
public:
    explicit PertinentDataInputNodeNameListInlineFragmentTemplate(const pugi::xml_node& element);
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

protected:
    virtual bool UsesLinks() const { return false; }

private:
    std::string mKey;
    TextProcessor mProcessor;
    int32_t mNameType;
};

class PertinentDataInputNodeNameListInlineAsLinksFragmentTemplate
    : public PertinentDataInputNodeNameListInlineFragmentTemplate {
public:
    using PertinentDataInputNodeNameListInlineFragmentTemplate::PertinentDataInputNodeNameListInlineFragmentTemplate;

protected:
    bool UsesLinks() const override { return true; }
};

// The friendly words of the input a pertinent datum names.
class PertinentDataInputNodeNameFragmentTemplate : public SimpleTextFragmentTemplate {
public:
    explicit PertinentDataInputNodeNameFragmentTemplate(const pugi::xml_node& element);
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

private:
    std::string mKey;
    TextProcessor mProcessor;
    int32_t mNameType;
};

// The value of the input a pertinent datum names; for one copy under a key it holds.
class PertinentDataInputNodeValueFragmentTemplate : public SimpleTextFragmentTemplate {
public:
    explicit PertinentDataInputNodeValueFragmentTemplate(const pugi::xml_node& element);
    FragmentPtr GenerateFragment(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                                 const std::string& instanceKey) const override;
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;

private:
    std::string mKey;
    ValueProcessor mProcessor;
};

// The inputs a pertinent datum names, as linked entries with name and value.
class PertinentDataInputNodeNameAndValueListFragmentTemplate : public ExplanationFragmentTemplate {
public:
    explicit PertinentDataInputNodeNameAndValueListFragmentTemplate(const pugi::xml_node& element);
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

private:
    std::string mKey;
    ValueProcessor mProcessor;
    int32_t mNameType;
};

} // namespace qkn::explanation
