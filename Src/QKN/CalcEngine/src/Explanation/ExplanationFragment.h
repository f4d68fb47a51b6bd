// Explanation fragments and the fragment templates that generate them.
//
// A fragment template is read once from one element of an explanation
// template and owned by plain pointer by whatever read it; applied to a node
// explanation and a generation context it yields a fragment, held only by
// shared pointers, which writes itself as one XML element.
#pragma once

#include <memory>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

namespace qkn {
class NodeExplanation;
}

namespace qkn::explanation {

class ExplanationGenerationContext;
class ExplanationFragment;
class ExplanationFragmentTemplate;

using FragmentPtr = std::shared_ptr<ExplanationFragment>;
using FragmentList = std::vector<FragmentPtr>;
using FragmentTemplateList = std::vector<ExplanationFragmentTemplate*>;

// Capitalises the first byte of a text when the element asked for it.
class TextProcessor {
public:
    TextProcessor() = default;
    explicit TextProcessor(const pugi::xml_node& element);
    virtual ~TextProcessor();

    std::string Process(const std::string& text) const;
    bool Capitalizes() const noexcept { return mCapitalize; }

private:
    bool mCapitalize = false;
};

class ExplanationFragment {
public:
    explicit ExplanationFragment(const std::string& id) : mId(id) {}
    ExplanationFragment(const ExplanationFragment&) = delete;
    ExplanationFragment& operator=(const ExplanationFragment&) = delete;
    virtual ~ExplanationFragment();

    virtual const char* GetElementName() const = 0;
    // Appends the own element (with "id" when there is one), then the content.
    virtual void WriteXML(pugi::xml_node& parent) const;
    virtual void WriteContent(pugi::xml_node& element) const;
    virtual std::set<std::string> GetLinkedInputIDs() const { return {}; }
    virtual bool IsBlank() const { return false; }
    virtual void ProcessText(const TextProcessor& processor);

    const std::string& GetID() const noexcept { return mId; }

private:
    std::string mId;
};

class TextAndLinkFragment : public ExplanationFragment {
public:
    using ExplanationFragment::ExplanationFragment;
};

class SimpleTextFragment : public TextAndLinkFragment {
public:
    using TextAndLinkFragment::TextAndLinkFragment;
};

// One text, written as the element's character data.
class TextFragment : public SimpleTextFragment {
public:
    TextFragment(const std::string& id, const std::string& text) : SimpleTextFragment(id), mText(text) {}
    const char* GetElementName() const override { return "Text"; }
    void WriteContent(pugi::xml_node& element) const override;
    void ProcessText(const TextProcessor& processor) override { mText = processor.Process(mText); }
    const std::string& GetText() const noexcept { return mText; }

private:
    std::string mText;
};

class NewLineFragment : public SimpleTextFragment {
public:
    using SimpleTextFragment::SimpleTextFragment;
    const char* GetElementName() const override { return "NewLine"; }
};

// Stands for a template with nothing to say: writes nothing at all.
class BlankExplanationFragment : public SimpleTextFragment {
public:
    BlankExplanationFragment() : SimpleTextFragment(std::string()) {}
    const char* GetElementName() const override { return "Blank"; }
    void WriteXML(pugi::xml_node&) const override {}
    bool IsBlank() const override { return true; }
};

// List helpers shared by every fragment that holds others.
void WriteFragmentsXML(const FragmentList& fragments, pugi::xml_node& parent);
std::set<std::string> CollectLinkedInputIDs(const FragmentList& fragments);
void ProcessFirstFragment(const TextProcessor& processor, const FragmentList& fragments);
void DeleteTemplates(FragmentTemplateList& templates);

class ExplanationFragmentTemplate {
public:
    // Reads "id"; an empty attribute counts as none.
    explicit ExplanationFragmentTemplate(const pugi::xml_node& element);
    ExplanationFragmentTemplate(const ExplanationFragmentTemplate&) = delete;
    ExplanationFragmentTemplate& operator=(const ExplanationFragmentTemplate&) = delete;
    virtual ~ExplanationFragmentTemplate();

    // The key of the copy being explained; ignored unless a template needs it.
    virtual FragmentPtr GenerateFragment(const NodeExplanation& explanation, ExplanationGenerationContext& context,
                                         const std::string& instanceKey) const;
    virtual FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                         ExplanationGenerationContext& context) const = 0;

    std::string GetID() const { return mId; }
    std::string MakeChildID(const std::string& part) const;
    std::string MakeChildID(const std::string& first, const std::string& second) const;

private:
    std::string mId;
};

class TextAndLinkFragmentTemplate : public ExplanationFragmentTemplate {
public:
    using ExplanationFragmentTemplate::ExplanationFragmentTemplate;
};

class SimpleTextFragmentTemplate : public TextAndLinkFragmentTemplate {
public:
    using TextAndLinkFragmentTemplate::TextAndLinkFragmentTemplate;
};

class ListEntryFragmentTemplate : public ExplanationFragmentTemplate {
public:
    using ExplanationFragmentTemplate::ExplanationFragmentTemplate;
};

// Names the input it describes by the role in the element's text.
class InputFragmentTemplate : public SimpleTextFragmentTemplate {
public:
    explicit InputFragmentTemplate(const pugi::xml_node& element);
    const std::string& GetRole() const noexcept { return mRole; }

private:
    std::string mRole;
};

// The element's first text or character-data child; empty without one.
std::string ElementText(const pugi::xml_node& element);

class TextFragmentTemplate : public SimpleTextFragmentTemplate {
public:
    explicit TextFragmentTemplate(const pugi::xml_node& element);
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;

private:
    std::string mText;
};

class NewLineFragmentTemplate : public SimpleTextFragmentTemplate {
public:
    using SimpleTextFragmentTemplate::SimpleTextFragmentTemplate;
    FragmentPtr GenerateFragment(const NodeExplanation& explanation,
                                 ExplanationGenerationContext& context) const override;
    using ExplanationFragmentTemplate::GenerateFragment;
};

} // namespace qkn::explanation
