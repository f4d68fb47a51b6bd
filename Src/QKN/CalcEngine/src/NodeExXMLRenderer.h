// Writes one node explanation as a "NodeExplanation" element: the header
// (id, skipped-to id, value, gist, scenario, title), optionally the generated
// phrase, question and explanation text, then pertinent data, inputs,
// children and sub-explanations. Made for one rendering and discarded.
#pragma once

#include "Src/QKN/CalcEngine/src/CalcException.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>

namespace qkn {

class CalcTracer;
class NodeExplanation;

namespace explanation {
class ExplanationGenerationContext;
class ExplanationText;
} // namespace explanation

class ErrorGeneratingExplanationXMLException : public CalcException {
public:
    using CalcException::CalcException;
};

class NodeExRenderer {
public:
    virtual ~NodeExRenderer();
    // The argument is for renderers that need one; the XML renderer ignores it.
    virtual std::string Render(int32_t options) = 0;
};

class NodeExXMLRenderer : public NodeExRenderer {
public:
    NodeExXMLRenderer(const NodeExplanation* explanation, explanation::ExplanationGenerationContext* context,
                      const CalcTracer* tracer);

    // The element with texts, tab-indented, without declaration.
    std::string Render(int32_t options = 0) override;
    // Appends the element; the generated explanation text, null without texts.
    std::shared_ptr<explanation::ExplanationText> BuildNodeExplanationElement(pugi::xml_node& parent, bool withTexts);

    static pugi::xml_node AddElement(pugi::xml_node& parent, const std::string& name,
                                     const std::optional<std::string>& text = std::nullopt);
    static std::string NodeTypeName(int64_t kind);

private:
    void WritePhraseOrQuestion(pugi::xml_node& parent, const std::string& name, bool phrase);
    void WriteText(pugi::xml_node& parent, const std::string& name, const explanation::ExplanationText& text);
    void TraceFailure(const std::string& name, const std::exception& failure) const;

    const NodeExplanation* mExplanation;
    explanation::ExplanationGenerationContext* mContext;
    const CalcTracer* mTracer;
};

} // namespace qkn
