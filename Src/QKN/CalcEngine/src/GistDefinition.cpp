#include "Src/QKN/CalcEngine/src/GistDefinition.h"

#include <pugixml.hpp>

namespace qkn {

namespace {

std::string FirstChildValue(const pugi::xml_node& node)
{
    return node.first_child().value();
}

Cardinality::Type ReadStructCardinality(const pugi::xml_node& element, const std::string& gistName,
                                        const std::string& name)
{
    std::string text = element.child("Cardinality").child_value();
    if (text.empty())
        throw InvalidGistDefinitionException(gistName + " missing cardinality for " + name);
    if (text == "One")
        return Cardinality::One;
    if (text == "ZeroOrOne")
        return Cardinality::ZeroOrOne;
    if (text == "OneToMany")
        return Cardinality::OneToMany;
    if (text == "ZeroToMany")
        return Cardinality::ZeroToMany;
    throw UnknownTypeException("Cardinality unknown [" + text + "] in Gist [" + gistName + "]");
}

} // namespace

uint32_t ParseGistConfigurationType(const pugi::xml_node& item, const char* typeChild, const std::string& context)
{
    pugi::xml_node type = item.child(typeChild);
    if (pugi::xml_node scalar = type.child("ScalarType")) {
        std::string text = FirstChildValue(scalar);
        if (text == "Numeric")
            return GistConfiguration::Numeric;
        if (text == "String")
            return GistConfiguration::String;
        if (text == "Boolean")
            return GistConfiguration::Boolean;
        if (text == "Date")
            return GistConfiguration::Date;
        throw UnknownTypeException("Unrecognized scalar output type [" + text + "] in Gist [" + context + "]");
    }
    std::string name = type.first_child().name();
    if (name == "Struct")
        return GistConfiguration::Struct;
    if (name == "NodeID")
        return GistConfiguration::NodeID;
    throw UnknownTypeException("Unrecognized output type [" + name + "] in Gist [" + context + "]");
}

int32_t GistBaseTypeFromName(const std::string& name)
{
    if (name == "xsd:string")
        return 1;
    if (name == "xsd:date")
        return 0;
    if (name == "xsd:boolean")
        return 3;
    if (name == "xsd:integer")
        return 2;
    if (name == "xsd:complexType")
        return 4;
    return 6;
}

void GistConfiguration::ReadStructElements(const pugi::xml_node& item, const std::string& gistName)
{
    pugi::xml_node structNode = item.child("Type").child("Struct");
    for (pugi::xml_node element = structNode.child("Element"); element; element = element.next_sibling("Element")) {
        std::string name = element.child("Name").child_value();
        uint32_t type = ParseGistConfigurationType(element, "Type", name);
        GistConfiguration record(name, type, ReadStructCardinality(element, gistName, name));
        if (type == Struct)
            record.ReadStructElements(element, gistName);
        mElements.emplace(name, std::move(record));
    }
}

GistConfiguration GistConfiguration::FindStructElement(const std::string& name, const std::string& gistName) const
{
    auto found = mElements.find(name);
    if (found == mElements.end())
        throw GistDefinitionException("Unknown configuration within Gist (" + gistName + ") for (" + name +
                                      "), within Struct type Configuration (" + mName + ")");
    return found->second;
}

void GistDefinition::AddVariablePertinentData(const GistPertinentData& data, const std::string& configuration)
{
    mVariablePertinentData.emplace(data.GetName(), std::make_pair(data.GetOutputType(), configuration));
}

void GistDefinition::AddScenario(const std::string& id, const std::string& templateXml)
{
    if (!mScenarios.emplace(id, templateXml).second)
        throw InvalidGistDefinitionException("Duplication scenario (" + id + ") in gist " + mName);
}

void GistDefinition::AddVariableScenario(const std::string& prefix, const std::string& configuration)
{
    mVariableScenarios.emplace(prefix, configuration);
}

const GistInputRole& GistDefinition::FindInputRole(const std::string& name) const
{
    for (const GistInputRole& role : mRoles)
        if (role.GetName() == name)
            return role;
    throw InvalidGistDefinitionException("No input role exists with name " + name + " in gist " + mName);
}

const GistConfiguration& GistDefinition::FindConfiguration(const std::string& name) const
{
    for (const GistConfiguration& configuration : mConfigurations)
        if (configuration.GetName() == name)
            return configuration;
    throw InvalidGistDefinitionException("No configuration exists with name " + name + " in gist " + mName);
}

bool GistDefinition::FindPertinentData(const std::string& name, GistPertinentData& out) const
{
    for (const GistPertinentData& data : mPertinentData) {
        if (data.GetName() == name) {
            out = data;
            return true;
        }
    }
    return false;
}

bool GistDefinition::IsRequiredConfiguration(const std::string& name) const
{
    for (const GistConfiguration& configuration : mConfigurations)
        if (configuration.GetName() == name)
            return configuration.IsRequired();
    return false;
}

} // namespace qkn
