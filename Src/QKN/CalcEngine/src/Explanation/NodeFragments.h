// Fragments about the explained node itself: its friendly name, its value and
// a pertinent-data text recorded for it.
#pragma once

#include "Src/QKN/CalcEngine/src/Explanation/InputFragments.h"

#include <pugixml.hpp>
#include <string>

namespace qkn::explanation {

// Pairs each fragment, which holds generated data and writes it under its own element name, with a
// template that makes such fragments from a NodeExplanation. Templates are built from a
// configuration element and generate through const methods, so one template can serve many
// explanations. Fragments own what they were given, and may still be changed through ProcessText
// before being written.
class NodeNameFragment : public SimpleTextFragment {
public:
    NodeNameFragment(const std::string& id, FragmentList phrase) : SimpleTextFragment(id), mPhrase(std::move(phrase)) {}
    const char* GetElementName() const override { return "NodeName"; }
    void WriteContent(pugi::xml_node& element) const override { WriteFragmentsXML(mPhrase, element); }

private:
    FragmentList mPhrase;
};

// Holds the value itself rather than its text, so that WriteValueXML can still write it as a
// value.
class NodeValueFragment : public SimpleTextFragment {
public:
    NodeValueFragment(const std::string& id, ValuePtr value) : SimpleTextFragment(id), mValue(std::move(value)) {}
    const char* GetElementName() const override { return "NodeValue"; }
    void WriteContent(pugi::xml_node& element) const override;
    // Replaces the pointer held here with the processed result. The other two fragments don't
    // override ProcessText and keep the inherited behaviour.
    void ProcessText(const TextProcessor& processor) override { mValue = ProcessStringValue(processor, mValue); }

private:
    ValuePtr mValue;
};

// Written as a "String" value, also when the text is empty.
class PertinentDataFragment : public SimpleTextFragment {
public:
    PertinentDataFragment(const std::string& id, const std::string& text) : SimpleTextFragment(id), mText(text) {}
    const char* GetElementName() const override { return "PertinentData"; }
    void WriteContent(pugi::xml_node& element) const override;

private:
    std::string mText;
};

class NodeNameFragmentTemplate : public SimpleTextFragmentTemplate {
public:
    explicit NodeNameFragmentTemplate(const pugi::xml_node& element);
    // Declaring this override hides any inherited overloads of the same name; the using line below
    // makes them callable again.
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

private:
    TextProcessor mProcessor;
    int32_t mNameType;
};

class NodeValueFragmentTemplate : public SimpleTextFragmentTemplate {
public:
    explicit NodeValueFragmentTemplate(const pugi::xml_node& element)
        : SimpleTextFragmentTemplate(element), mProcessor(element)
    {
    }
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

private:
    // Given the context along with the value at generation time, unlike the TextProcessor of
    // NodeNameFragmentTemplate, which works on the phrase alone.
    ValueProcessor mProcessor;
};

class PertinentDataFragmentTemplate : public SimpleTextFragmentTemplate {
public:
    explicit PertinentDataFragmentTemplate(const pugi::xml_node& element)
        : SimpleTextFragmentTemplate(element), mKey(ElementText(element))
    {
    }
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

private:
    // The element's own text, passed as the key to GetPertinentData.
    std::string mKey;
};

} // namespace qkn::explanation
