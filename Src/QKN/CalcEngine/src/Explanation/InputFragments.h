// Fragments and templates that name an input of the explained node in its
// friendly words, show its value, and link to the input's own explanation.
#pragma once

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationFragment.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <pugixml.hpp>
#include <string>

namespace qkn::explanation {

class TableLookupContext;

// The value an explanation shows: mapped through a string lookup table
// ("mapping"), a text in place of a blank ("blankText"), then capitalised.
class ValueProcessor : public TextProcessor {
public:
    ValueProcessor() = default;
    explicit ValueProcessor(const pugi::xml_node& element);

    // The value passed in is never changed; every replacement is a new value.
    ValuePtr ProcessValue(ValuePtr value, TableLookupContext& context) const;

private:
    std::string mMapping;
    std::string mBlankText;
};

// Every string value becomes a new string with its text processed; other
// values pass as the same object.
ValuePtr ProcessStringValue(const TextProcessor& processor, ValuePtr value);

// "nameType": exactly "baseName" asks for the base name, anything else the phrase.
int32_t ReadNameType(const pugi::xml_node& element);

// Holds the friendly words of one input.
class InputFragment : public SimpleTextFragment {
public:
    InputFragment(const std::string& id, FragmentList phrase) : SimpleTextFragment(id), mPhrase(std::move(phrase)) {}
    const FragmentList& GetPhrase() const noexcept { return mPhrase; }

private:
    FragmentList mPhrase;
};

class InputNameFragment : public InputFragment {
public:
    using InputFragment::InputFragment;
    const char* GetElementName() const override { return "InputName"; }
    void WriteContent(pugi::xml_node& element) const override;
    void ProcessText(const TextProcessor& processor) override;
};

class InputNameAndValueFragment : public InputFragment {
public:
    InputNameAndValueFragment(const std::string& id, FragmentList phrase, ValuePtr value)
        : InputFragment(id, std::move(phrase)), mValue(std::move(value))
    {
    }
    const char* GetElementName() const override { return "InputNameAndValue"; }
    void WriteContent(pugi::xml_node& element) const override;

private:
    ValuePtr mValue;
};

class InputValueFragment : public SimpleTextFragment {
public:
    InputValueFragment(const std::string& id, ValuePtr value) : SimpleTextFragment(id), mValue(std::move(value)) {}
    const char* GetElementName() const override { return "InputValue"; }
    void WriteContent(pugi::xml_node& element) const override;
    void ProcessText(const TextProcessor& processor) override { mValue = ProcessStringValue(processor, mValue); }
    const ValuePtr& GetValue() const noexcept { return mValue; }

private:
    ValuePtr mValue;
};

// Written as a link only when the context finds the input explainable, which
// it asks once, on construction; otherwise the link text stands inline.
class InputLinkFragment : public TextAndLinkFragment {
public:
    InputLinkFragment(const std::string& id, const std::string& ref, FragmentList linkText,
                      ExplanationGenerationContext& context);
    const char* GetElementName() const override { return "InputLink"; }
    void WriteXML(pugi::xml_node& parent) const override;
    void WriteContent(pugi::xml_node& element) const override;
    std::set<std::string> GetLinkedInputIDs() const override;
    void ProcessText(const TextProcessor& processor) override { ProcessFirstFragment(processor, mLinkText); }
    const std::string& GetRef() const noexcept { return mRef; }
    bool IsLinkable() const noexcept { return mLinkable; }

private:
    std::string mRef;
    bool mLinkable;
    FragmentList mLinkText;
};

// The first "Role" and "PertinentDataNodeID" children's texts (empty when absent)
// and whether each was there.
struct InputSource {
    std::string role;
    std::string pertinentDataNodeID;
    bool hasRole = false;
    bool hasPertinentData = false;
};
InputSource ReadInputSource(const pugi::xml_node& element);

class InputLinkFragmentTemplate : public TextAndLinkFragmentTemplate {
public:
    explicit InputLinkFragmentTemplate(const pugi::xml_node& element);
    ~InputLinkFragmentTemplate() override;
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

private:
    std::string mRole;
    std::string mPertinentDataNodeID;
    FragmentTemplateList mLinkTextTemplates;
};

class InputNameFragmentTemplate : public InputFragmentTemplate {
public:
    explicit InputNameFragmentTemplate(const pugi::xml_node& element);
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

protected:
    // The input's id and its processed friendly words; raises with the prefix when there are none.
    FragmentList NameOf(const std::string& inputId, ExplanationGenerationContext& context,
                        const char* failure) const;

private:
    TextProcessor mProcessor;
    int32_t mNameType;
};

class InputNameAsLinkFragmentTemplate : public InputNameFragmentTemplate {
public:
    using InputNameFragmentTemplate::InputNameFragmentTemplate;
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;
};

class InputNameAndValueFragmentTemplate : public InputFragmentTemplate {
public:
    explicit InputNameAndValueFragmentTemplate(const pugi::xml_node& element);
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

protected:
    std::shared_ptr<InputNameAndValueFragment> Build(const NodeExplanation& explanation,
                                                     ExplanationGenerationContext& context, const std::string& id,
                                                     std::string& inputId) const;

private:
    ValueProcessor mProcessor;
};

class InputNameAndValueAsLinkFragmentTemplate : public InputNameAndValueFragmentTemplate {
public:
    using InputNameAndValueFragmentTemplate::InputNameAndValueFragmentTemplate;
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;
};

// The names of every input of the role, joined into one sentence.
class InputNameListInlineFragmentTemplate : public SimpleTextFragmentTemplate {
public:
    explicit InputNameListInlineFragmentTemplate(const pugi::xml_node& element);
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

private:
    std::string mRole;
    TextProcessor mProcessor;
    int32_t mNameType;
};

// One linked question per input of the role; an input without one is left out.
class InputNameQuestionListFragmentTemplate : public ExplanationFragmentTemplate {
public:
    explicit InputNameQuestionListFragmentTemplate(const pugi::xml_node& element);
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

private:
    std::string mRole;
    TextProcessor mProcessor;
};

// The processed value of the one input of the role; for one copy when the
// key names a copy the value holds.
class InputValueFragmentTemplate : public InputFragmentTemplate {
public:
    explicit InputValueFragmentTemplate(const pugi::xml_node& element);
    FragmentPtr GenerateFragment(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                                 const std::string& instanceKey) const override;
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;

protected:
    // The shown value, and the id of the input or of its copy.
    ValuePtr Shown(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                   const std::string& instanceKey, std::string& inputId) const;

private:
    ValueProcessor mProcessor;
};

class InputValueAsLinkFragmentTemplate : public InputValueFragmentTemplate {
public:
    using InputValueFragmentTemplate::InputValueFragmentTemplate;
    FragmentPtr GenerateFragment(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                                 const std::string& instanceKey) const override;
    using InputValueFragmentTemplate::GenerateFragment;
};

// The copy under the key when a multi-copy value holds one; else the value itself.
ValuePtr CopyUnderKey(const ValuePtr& value, const std::string& instanceKey);

// The friendly name and shown value of one input, as lists and entries use them.
struct InputNameAndValueEntry {
    FragmentList name;
    ValuePtr value;
};
InputNameAndValueEntry MakeNameAndValue(const ValueProcessor& processor, const std::string& inputId, ValuePtr value,
                                        ExplanationGenerationContext& context);

} // namespace qkn::explanation
