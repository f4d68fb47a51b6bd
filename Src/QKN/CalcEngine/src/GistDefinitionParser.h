// Reading gist definition XML texts, and the registry that keeps every
// definition an engine has read, keyed by gist name.
#pragma once

#include "Src/QKN/CalcEngine/src/GistDefinition.h"

#include <map>
#include <memory>
#include <string>

namespace pugi {
class xml_node;
}

namespace qkn {

class GistDefinitionParser {
public:
    static GistDefinitionParser& GetInstance();

    // InvalidGistDefinitionException, UnknownTypeException, or a plain
    // runtime error for a text that is not XML.
    std::unique_ptr<GistDefinition> Parse(const std::string& text) const;

    uint32_t ReadOutputType(const pugi::xml_node& element, const char* child, const std::string& context) const;
    Cardinality::Type ReadCardinality(const std::string& gistName, const pugi::xml_node& element,
                                      const std::string& itemName) const;
    std::string GetRequiredChildText(const pugi::xml_node& element, const char* child, const std::string& message) const;
    std::string GetRequiredAttribute(const pugi::xml_node& element, const char* name, const std::string& message) const;
};

class GistDefinitionRegistry {
public:
    void AddBaseDefinition(const std::string& name, std::unique_ptr<GistDefinition>& definition);
    void AddDerivedDefinition(const std::string& name, std::unique_ptr<GistDefinition>& definition);
    const GistDefinition& GetDefinition(const std::string& name) const;
    const GistDefinition& GetBaseDefinition(const std::string& derivedName, const std::string& baseName) const;
    // Every derived gist against its base; the first failure stops.
    void ValidateAll() const;
    size_t Size() const { return mDefinitions.size(); }

private:
    void Add(const std::string& name, std::unique_ptr<GistDefinition>& definition);
    std::map<std::string, std::unique_ptr<GistDefinition>> mDefinitions;
};

void LoadBaseGistDefinition(const std::string& text, const GistDefinitionParser& parser, GistDefinitionRegistry& registry);
void LoadDerivedGistDefinition(const std::string& text, const GistDefinitionParser& parser,
                               GistDefinitionRegistry& registry);

} // namespace qkn
