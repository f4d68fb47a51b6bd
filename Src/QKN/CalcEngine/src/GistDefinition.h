// qkn::GistDefinition: the static description of one gist (its roles,
// configuration items, pertinent data, scenarios and, for a derived gist, its
// mapping onto the base gist), with the records it is made of.
#pragma once

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/DerivedGistMapping.h"
#include "Src/QKN/CalcEngine/src/GistElement.h"
#include "Src/QKN/CalcEngine/src/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pugi {
class xml_node;
}

namespace qkn {

class PostProcessing;

class GistDefinitionException : public CalcException {
public:
    using CalcException::CalcException;
};
class InvalidGistDefinitionException : public CalcException {
public:
    using CalcException::CalcException;
};

namespace Cardinality {
enum Type : uint32_t { One = 0, ZeroOrOne = 1, OneToMany = 2, ZeroToMany = 3 };
}

// "One", "ZeroOrOne", "OneToMany" or "ZeroToMany"; any other text throws UnknownTypeException
// naming the gist.
Cardinality::Type ParseCardinality(const std::string& text, const std::string& gistName);

class GistInputRole {
public:
    GistInputRole(std::string name, Cardinality::Type cardinality, uint32_t valueType)
        : mName(std::move(name)), mCardinality(cardinality), mValueType(valueType)
    {
    }
    const std::string& GetName() const { return mName; }
    Cardinality::Type GetCardinality() const { return mCardinality; }
    uint32_t GetValueType() const { return mValueType; }

private:
    std::string mName;
    Cardinality::Type mCardinality;
    uint32_t mValueType;
};

class GistConfiguration {
public:
    enum Kind : uint32_t { Date = 0, String = 1, Numeric = 2, Boolean = 3, Struct = 4, NodeID = 5 };

    GistConfiguration(std::string name, uint32_t type, Cardinality::Type cardinality)
        : mName(std::move(name)), mType(type), mCardinality(cardinality)
    {
    }
    const std::string& GetName() const { return mName; }
    uint32_t GetType() const { return mType; }
    Cardinality::Type GetCardinality() const { return mCardinality; }
    const std::map<std::string, GistConfiguration>& GetStructElements() const { return mElements; }
    bool IsRequired() const { return mCardinality == Cardinality::One || mCardinality == Cardinality::OneToMany; }

    // From Type/Struct/Element of the item; the first definition of a name stays.
    void ReadStructElements(const pugi::xml_node& item, const std::string& gistName);
    GistConfiguration FindStructElement(const std::string& name, const std::string& gistName) const;
    // One value of this Struct configuration: its child nodes in document
    // order, each checked against its element definition, then the counts
    // against the cardinalities.
    void ReadItems(std::vector<ElementPtr>& items, const pugi::xml_node& value, const std::string& gistName) const;

private:
    std::string mName;
    uint32_t mType;
    Cardinality::Type mCardinality;
    std::map<std::string, GistConfiguration> mElements;
};

class GistPertinentData {
public:
    GistPertinentData(std::string name, uint32_t outputType) : mName(std::move(name)), mOutputType(outputType) {}
    const std::string& GetName() const { return mName; }
    uint32_t GetOutputType() const { return mOutputType; }

private:
    std::string mName;
    uint32_t mOutputType;
};

// A constant or configuration item read from its text; a number without a
// rounder, or under the no-op rounder, keeps every place it is written with
// (a rate of 0.062 stays one).
ValuePtr CreateGistConstantValue(int32_t type, const std::string& text, PostProcessing& postProcessing);

class GistDefinition {
public:
    GistDefinition() = default;
    GistDefinition& operator=(const GistDefinition&) = delete;
    // A copy that shares nothing with this one (its constants' values cloned).
    std::unique_ptr<GistDefinition> Clone() const;

    void SetName(const std::string& name) { mName = name; }
    const std::string& GetName() const { return mName; }
    void SetOutputType(uint32_t type) { mOutputType = type; }
    uint32_t GetOutputType() const { return mOutputType; }
    void SetHasSubExplanations(bool on) { mHasSubExplanations = on; }
    bool HasSubExplanations() const { return mHasSubExplanations; }

    void AddInputRole(const GistInputRole& role) { mRoles.push_back(role); }
    void AddConfiguration(const GistConfiguration& configuration) { mConfigurations.push_back(configuration); }
    void AddPertinentData(const GistPertinentData& data) { mPertinentData.push_back(data); }
    void AddVariablePertinentData(const GistPertinentData& data, const std::string& configuration);
    // The template is the scenario's Template element, kept as its XML text.
    void AddScenario(const std::string& id, const std::string& templateXml);
    void AddVariableScenario(const std::string& prefix, const std::string& configuration);
    void SetDerivedGistMapping(const DerivedGistMapping& mapping) { mMapping = mapping; }
    const DerivedGistMapping& GetDerivedGistMapping() const { return mMapping; }
    bool IsDerived() const { return !mMapping.baseGist.empty(); }

    const std::vector<GistInputRole>& GetInputRoles() const { return mRoles; }
    const std::vector<GistConfiguration>& GetConfigurations() const { return mConfigurations; }
    const std::vector<GistPertinentData>& GetPertinentData() const { return mPertinentData; }
    const std::map<std::string, std::pair<uint32_t, std::string>>& GetVariablePertinentData() const
    {
        return mVariablePertinentData;
    }
    const std::map<std::string, std::string>& GetScenarios() const { return mScenarios; }
    const std::map<std::string, std::string>& GetVariableScenarios() const { return mVariableScenarios; }

    const GistInputRole& FindInputRole(const std::string& name) const;
    const GistConfiguration& FindConfiguration(const std::string& name) const;
    bool FindPertinentData(const std::string& name, GistPertinentData& out) const;
    bool IsRequiredConfiguration(const std::string& name) const;
    bool HasScenario(const std::string& id) const { return mScenarios.count(id) != 0; }

    // The base gist's variable pertinent data entry a name of this derived
    // gist belongs to: out gets the prefix and the entry's output type.
    bool ResolveVariablePertinentData(const std::string& name, const GistDefinition& base,
                                      GistPertinentData& out) const;
    // Checks this derived definition against its base (and the base chain);
    // a base gist passes at once. Throws at the first broken rule.
    void ValidateDerivedGist(const std::map<std::string, std::unique_ptr<GistDefinition>>& definitions) const;

private:
    GistDefinition(const GistDefinition&) = default;

    std::string mName;
    std::vector<GistInputRole> mRoles;
    std::vector<GistConfiguration> mConfigurations;
    std::vector<GistPertinentData> mPertinentData;
    std::map<std::string, std::pair<uint32_t, std::string>> mVariablePertinentData;
    uint32_t mOutputType = 0;
    std::map<std::string, std::string> mScenarios;
    std::map<std::string, std::string> mVariableScenarios;
    bool mHasSubExplanations = false;
    DerivedGistMapping mMapping;
};

// "Type" child of an item: ScalarType Numeric/String/Boolean/Date, or Struct, NodeID.
uint32_t ParseGistConfigurationType(const pugi::xml_node& item, const char* typeChild, const std::string& context);
// "xsd:string" 1, "xsd:date" 0, "xsd:boolean" 3, "xsd:integer" 2, "xsd:complexType" 4, else 6.
int32_t GistBaseTypeFromName(const std::string& name);

} // namespace qkn
