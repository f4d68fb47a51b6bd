// One entry of the friendly-name document: a node's definition
// ("NameDefinition") or a shared set of wordings ("NameTemplate"). It holds
// the phrases and questions that name the node, possibly per value (blank or
// filled; true or false; zero, one or many), whether the node is explained,
// and per gist scenario the input its explanation skips to.
#pragma once

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationFragment.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace qkn {
class NodeExplanation;
class NodeSet;
} // namespace qkn

namespace qkn::explanation {

enum SkipToKind : int32_t {
    Role = 0,
    PertinentDataNodeID = 1,
};

struct SkipToScenario {
    std::string scenario;
    SkipToKind kind = Role;
    std::string target;
};

class FriendlyNameDefinition {
public:
    // Throws ExplanationInvalidConfigurationException for a bad entry.
    explicit FriendlyNameDefinition(const pugi::xml_node& element);
    FriendlyNameDefinition(const FriendlyNameDefinition&) = delete;
    FriendlyNameDefinition& operator=(const FriendlyNameDefinition&) = delete;
    ~FriendlyNameDefinition();

    std::string GetId() const { return mId; }
    const std::string& GetName() const noexcept { return mName; }
    const std::string& GetTemplateName() const noexcept { return mTemplateName; }
    bool IsNameTemplate() const noexcept { return mIsNameTemplate; }
    bool DoNotExplain() const noexcept { return mDoNotExplain; }
    bool UsesNameTemplate() const noexcept { return !mIsNameTemplate && !mTemplateName.empty(); }
    const std::vector<SkipToScenario>& GetSkipToScenarios() const noexcept { return mSkipTo; }

    // The wording of the form (questions for Question, phrases otherwise) for
    // the value; false, leaving out alone, when that wording is empty. The
    // templates stay the definition's.
    bool SelectPhrases(int32_t form, const ValuePtr& value, FragmentTemplateList& out) const;
    // The input the explanation's scenario skips to; the look-up errors propagate.
    bool FindSkipToTarget(const NodeExplanation& explanation, std::string& target) const;
    // Checks scenarios, roles and pertinent data against the gist of the node named.
    void ValidateSkipToScenarios(const NodeSet& nodeSet) const;

private:
    using TemplateList = std::vector<std::unique_ptr<ExplanationFragmentTemplate>>;
    // True, False, Blank, Zero, One, Many, Standard.
    struct Family {
        TemplateList lists[7];
    };
    enum ListIndex { TrueList, FalseList, BlankList, ZeroList, OneList, ManyList, StandardList };

    void ReadDefinition(const pugi::xml_node& element);
    void ReadFamily(const pugi::xml_node& element, bool phrases);
    void ReadSkipTo(const pugi::xml_node& element);
    [[noreturn]] void Fail(const std::string& rest) const;

    std::string mId;
    std::string mName;
    bool mIsNameTemplate = false;
    std::string mTemplateName;
    bool mDoNotExplain = false;
    std::vector<SkipToScenario> mSkipTo;
    Family mQuestions;
    Family mPhrases;
};

} // namespace qkn::explanation
