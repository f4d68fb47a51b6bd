// Templates that repeat part of an explanation once per copy of multi-copy
// inputs, that word a sentence by a count, and the two templates of
// friendly-name definitions; with the shared copy-key iteration and the
// plain text of fragments.
#pragma once

#include "Src/QKN/CalcEngine/src/Explanation/InputFragments.h"

#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace qkn::explanation {

enum class ListSourceKind : int32_t { Role = 0, PertinentDataNodeID = 1 };

struct ListSource {
    std::string text;
    ListSourceKind kind = ListSourceKind::Role;
};

// The copy keys shared by every named input, in key order; appends each input's id.
std::vector<std::string> CollectIterationKeys(const NodeExplanation& explanation, const std::vector<ListSource>& lists,
                                              std::vector<std::string>& inputIds);
std::vector<std::string> CollectIterationKeys(const NodeExplanation& explanation, const std::vector<ListSource>& lists);

// The texts of the fragments run together (the first text of every element); amounts
// have their thousands grouped by commas.
std::string GetExplanationPlainText(const FragmentList& fragments);

// The lists and inner templates both multi-copy list templates share.
class MultiCopyListFragmentTemplate {
public:
    explicit MultiCopyListFragmentTemplate(const pugi::xml_node& element);
    MultiCopyListFragmentTemplate(const MultiCopyListFragmentTemplate&) = delete;
    MultiCopyListFragmentTemplate& operator=(const MultiCopyListFragmentTemplate&) = delete;
    virtual ~MultiCopyListFragmentTemplate();

protected:
    // One fragment list per copy, copies with nothing but blanks dropped.
    std::vector<FragmentList> GenerateCopies(const NodeExplanation& explanation,
                                             ExplanationGenerationContext& context) const;

private:
    std::vector<ListSource> mLists;
    FragmentTemplateList mTemplates;
};

class MultiCopyBulletedListFragmentTemplate : public MultiCopyListFragmentTemplate, public ExplanationFragmentTemplate {
public:
    explicit MultiCopyBulletedListFragmentTemplate(const pugi::xml_node& element)
        : MultiCopyListFragmentTemplate(element), ExplanationFragmentTemplate(element)
    {
    }
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;
};

class MultiCopyListInlineFragmentTemplate : public MultiCopyListFragmentTemplate, public TextAndLinkFragmentTemplate {
public:
    explicit MultiCopyListInlineFragmentTemplate(const pugi::xml_node& element)
        : MultiCopyListFragmentTemplate(element), TextAndLinkFragmentTemplate(element), mProcessor(element)
    {
    }
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

private:
    TextProcessor mProcessor;
};

// Wording chosen by a count: zero, one, many, or blank.
class VariableTextFragmentTemplate : public TextAndLinkFragmentTemplate {
public:
    enum ValueSource : int32_t { RoleSource = 0, PertinentDataNodeIDSource = 1, NodeValueSource = 2, ListSizeSource = 3 };
    enum TextCategory : int32_t { Zero = 0, One = 1, Many = 2, Blank = 3 };

    explicit VariableTextFragmentTemplate(const pugi::xml_node& element);
    ~VariableTextFragmentTemplate() override;
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

private:
    ValueSource mSource = RoleSource;
    std::string mReference;
    std::string mListKey;
    std::map<int32_t, FragmentTemplateList> mAlternatives;
};

// The friendly name text of the node the explanation is named by; without one, the
// last step of its id.
class FriendlyNameNameFragmentTemplate : public SimpleTextFragmentTemplate {
public:
    explicit FriendlyNameNameFragmentTemplate(const pugi::xml_node& element)
        : SimpleTextFragmentTemplate(element), mProcessor(element)
    {
    }
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

private:
    TextProcessor mProcessor;
};

// The node's value, as the node's own (kind 1) or as an input's (kind 2).
class FriendlyNameValueFragmentTemplate : public SimpleTextFragmentTemplate {
public:
    explicit FriendlyNameValueFragmentTemplate(const pugi::xml_node& element)
        : SimpleTextFragmentTemplate(element), mProcessor(element)
    {
    }
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

private:
    ValueProcessor mProcessor;
};

} // namespace qkn::explanation
