// qkn::CalcInputData: everything a gist reads about one run, apart from its
// context: the node's inputs by role or id (generic or typed), the extra
// values and the gist's configuration. Read-only for the gist.
#pragma once

#include "Src/QKN/CalcEngine/src/BooleanValue.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/DateValue.h"
#include "Src/QKN/CalcEngine/src/GistElement.h"
#include "Src/QKN/CalcEngine/src/InputNodeData.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/RelatedMultiCopy.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Defines the read-only view a gist gets of one run, and the class that implements it over stored
// data. The host builds the implementation from the input nodes, adds extra values and a
// configuration table through the two setters, and can then pass it on as the abstract type, which
// has no setters. Inputs are found by role, which several may share, or by ID; configuration is
// found by name and is either a scalar or a struct. References handed out depend on the stored
// inputs, while configuration results are returned as values or pointers of their own.
struct GistConfigEntry;

namespace qkn {

// An input, extra value or input id the gist asked for is not there.
class UnknownInputException : public CalcException {
public:
    using CalcException::CalcException;
};

// A role holding more inputs than the operation takes.
class WrongCardinalityException : public CalcException {
public:
    using CalcException::CalcException;
};

// Lookups come in pairs of styles. A plain getter treats absence as an error and throws, while a
// Try getter returns false and leaves its out argument alone. Single-input getters want exactly
// one input in the role; the plural ones accept none, one or many.
class CalcInputData {
public:
    using InputPairs = std::vector<std::pair<std::string, ValuePtr>>;
    // A vector cannot hold plain references, hence the wrapper; read the value with get() or by
    // conversion. The pairs own nothing and must not outlive the inputs they refer to.
    template <typename T>
    using TypedPairs = std::vector<std::pair<std::string, std::reference_wrapper<const T>>>;
    using IdList = std::vector<std::string>;
    using MultiCopyKeys = InputNodeData::MultiCopyKeys;

    // Virtual so that an implementation can be deleted through a pointer to this interface.
    virtual ~CalcInputData();
    // True for one or more inputs in the role, even if their values are empty.
    virtual bool HasInputForRole(const std::string& role) const = 0;
    virtual int32_t GetInputCountForRole(const std::string& role) const = 0;
    // Throws UnknownInputException when the role has no input or its one input has no value, and
    // WrongCardinalityException when several inputs share the role.
    virtual ValuePtr GetInputValueForRole(const std::string& role) const = 0;
    // Follows the same rules as GetInputValueForRole, including the demand for a value.
    virtual std::string GetInputIDForRole(const std::string& role) const = 0;
    // Throws UnknownInputException for an ID that is not in the map; use the Try form when the
    // value is optional.
    virtual std::string GetExtraValue(const std::string& id) const = 0;
    // Refers to the live map, so a later SetExtraValues changes what the caller sees.
    virtual const std::map<std::string, std::string>& GetExtraValues() const = 0;
    virtual bool TryGetExtraValue(const std::string& id, std::string& out) const = 0;
    // Pairs each input's ID with its value, in the order the inputs were given. Values may be
    // empty here, as this list does not filter them out.
    virtual InputPairs GetInputsForRole(const std::string& role) const = 0;
    // Has the exactly-one rule of GetInputValueForRole; the other typed single getters share it.
    // Keep the reference only as long as the input data.
    virtual const NumericValue& GetNumericInputForRole(const std::string& role) const = 0;
    virtual TypedPairs<NumericValue> GetNumericInputsForRole(const std::string& role) const = 0;
    // Takes any number of inputs; a role with none gives a default NumericValue instead of an
    // exception.
    virtual NumericValue SumNumericInputsForRole(const std::string& role) const = 0;
    virtual const StringValue& GetStringInputForRole(const std::string& role) const = 0;
    virtual TypedPairs<StringValue> GetStringInputsForRole(const std::string& role) const = 0;
    virtual const BooleanValue& GetBooleanInputForRole(const std::string& role) const = 0;
    virtual TypedPairs<BooleanValue> GetBooleanInputsForRole(const std::string& role) const = 0;
    // The true list and the false-or-blank list below split a role's inputs between them: each ID
    // is in exactly one of the two.
    virtual IdList GetTrueInputIDsForRole(const std::string& role) const = 0;
    virtual IdList GetFalseOrBlankInputIDsForRole(const std::string& role) const = 0;
    // Leaves blanks out, so together with the true and blank lists it also covers each input of
    // the role once.
    virtual IdList GetFalseInputIDsForRole(const std::string& role) const = 0;
    virtual IdList GetBlankInputIDsForRole(const std::string& role) const = 0;
    virtual const MultiCopyValue& GetMultiCopyInputForRole(const std::string& role) const = 0;
    virtual TypedPairs<MultiCopyValue> GetMultiCopyInputsForRole(const std::string& role) const = 0;
    virtual const DateValue& GetDateInputForRole(const std::string& role) const = 0;
    virtual TypedPairs<DateValue> GetDateInputsForRole(const std::string& role) const = 0;
    // All inputs in their given order, whatever their role. Equals reads the other side through
    // this, so it can compare any implementation.
    virtual const std::vector<InputNodeDataPtr>& GetInputNodeData() const = 0;
    // Needs exactly one input in the role but, unlike GetInputValueForRole, returns it even when
    // its value is empty.
    virtual InputNodeDataPtr GetInputNodeDataForRole(const std::string& role) const = 0;
    // Throws for an unknown ID only; an empty value of a known input is passed on, so test the
    // pointer before use.
    virtual ValuePtr GetInputValueByID(const std::string& id) const = 0;
    virtual InputNodeDataPtr GetInputNodeDataByID(const std::string& id) const = 0;
    // Looks at the inputs alone: two objects with equal inputs but different configuration compare
    // as equal.
    virtual bool Equals(const CalcInputData& other) const = 0;
    virtual MultiCopyKeys GetInputMultiCopyKeysByID(const std::string& id) const = 0;
    // Gives one column per role, in the order of the list; each role must hold exactly one
    // multi-copy input.
    virtual RelatedMultiCopyDataList GetRelatedMultiCopyData(const std::vector<std::string>& roles) const = 0;
    // The overloads with two to five roles spare callers from building a vector and behave just
    // like the list form.
    virtual RelatedMultiCopyDataList GetRelatedMultiCopyData(const std::string& role1, const std::string& role2,
                                                             const std::string& role3, const std::string& role4,
                                                             const std::string& role5) const = 0;
    virtual RelatedMultiCopyDataList GetRelatedMultiCopyData(const std::string& role1, const std::string& role2,
                                                             const std::string& role3,
                                                             const std::string& role4) const = 0;
    virtual RelatedMultiCopyDataList GetRelatedMultiCopyData(const std::string& role1, const std::string& role2,
                                                             const std::string& role3) const = 0;
    virtual RelatedMultiCopyDataList GetRelatedMultiCopyData(const std::string& role1,
                                                             const std::string& role2) const = 0;
    // The count as it was handed over, or 0 before that; names and kinds of the entries are not
    // looked at.
    virtual int32_t GetConfigurationCount() const = 0;
    // Reads each child of the named struct as one row, in order. The plain forms throw if the
    // entry is absent; a caller that can do without it should use the Try forms below.
    virtual std::vector<StructElement> GetStructConfigurationStructs(const std::string& name) const = 0;
    virtual std::vector<BooleanValue> GetStructConfigurationBooleans(const std::string& name) const = 0;
    virtual std::vector<DateValue> GetStructConfigurationDates(const std::string& name) const = 0;
    virtual std::vector<NumericValue> GetStructConfigurationNumerics(const std::string& name) const = 0;
    virtual std::vector<StringValue> GetStructConfigurationStrings(const std::string& name) const = 0;
    // False means only that the entry is absent. An entry that is scalar throws
    // WrongValueTypeException, so a Try call is not free of exceptions.
    virtual bool TryGetStructConfigurationStructs(const std::string& name, std::vector<StructElement>& out) const = 0;
    virtual bool TryGetStructConfigurationBooleans(const std::string& name, std::vector<BooleanValue>& out) const = 0;
    virtual bool TryGetStructConfigurationDates(const std::string& name, std::vector<DateValue>& out) const = 0;
    virtual bool TryGetStructConfigurationNumerics(const std::string& name, std::vector<NumericValue>& out) const = 0;
    virtual bool TryGetStructConfigurationStrings(const std::string& name, std::vector<StringValue>& out) const = 0;
    // Returns the value before any choice of kind; the typed scalar getters all go through it. A
    // struct entry of that name throws.
    virtual bool TryGetScalarConfiguration(const std::string& name, ValuePtr& out) const = 0;
    virtual bool TryGetStructConfiguration(const std::string& name, StructElement& out) const = 0;
    // Throws UnknownGistConfigurationException when the name is absent and WrongValueTypeException
    // when it names a struct.
    virtual ValuePtr GetScalarConfiguration(const std::string& name) const = 0;
    virtual StructElement GetStructConfiguration(const std::string& name) const = 0;
    virtual NumericValue GetNumericConfiguration(const std::string& name) const = 0;
    virtual BooleanValue GetBooleanConfiguration(const std::string& name) const = 0;
    // Requires the entry to exist. Choose IsOptionalConfigurationTrue where a missing switch
    // should simply mean off.
    virtual bool IsConfigurationTrue(const std::string& name) const = 0;
    virtual StringValue GetStringConfiguration(const std::string& name) const = 0;
    virtual DateValue GetDateConfiguration(const std::string& name) const = 0;
    virtual bool TryGetNumericConfiguration(const std::string& name, NumericValue& out) const = 0;
    virtual bool TryGetBooleanConfiguration(const std::string& name, BooleanValue& out) const = 0;
    // False covers both an absent entry and a false one; use TryGetBooleanConfiguration to tell
    // them apart. A struct entry of that name still throws.
    virtual bool IsOptionalConfigurationTrue(const std::string& name) const = 0;
    virtual bool TryGetStringConfiguration(const std::string& name, StringValue& out) const = 0;
    virtual bool TryGetDateConfiguration(const std::string& name, DateValue& out) const = 0;
};

// Holds the inputs and extra values itself but only borrows the configuration table. Each lookup
// searches afresh and nothing is cached, so a setter call takes effect on the next read.
class CalcInputDataImpl : public CalcInputData {
public:
    // Explicit, so a vector of inputs does not turn into input data by accident. Extra values and
    // configuration start out empty.
    explicit CalcInputDataImpl(std::vector<InputNodeDataPtr> inputs);

    // Copies the map, so the caller's own may change or go away afterwards. Earlier extra values
    // are dropped.
    void SetExtraValues(const std::map<std::string, std::string>& values);
    // The table stays the caller's and must outlive this object.
    void SetGistConfiguration(int32_t count, const GistConfigEntry* entries);

    bool HasInputForRole(const std::string& role) const override;
    int32_t GetInputCountForRole(const std::string& role) const override;
    ValuePtr GetInputValueForRole(const std::string& role) const override;
    std::string GetInputIDForRole(const std::string& role) const override;
    std::string GetExtraValue(const std::string& id) const override;
    const std::map<std::string, std::string>& GetExtraValues() const override { return mExtraValues; }
    bool TryGetExtraValue(const std::string& id, std::string& out) const override;
    InputPairs GetInputsForRole(const std::string& role) const override;
    const NumericValue& GetNumericInputForRole(const std::string& role) const override;
    TypedPairs<NumericValue> GetNumericInputsForRole(const std::string& role) const override;
    NumericValue SumNumericInputsForRole(const std::string& role) const override;
    const StringValue& GetStringInputForRole(const std::string& role) const override;
    TypedPairs<StringValue> GetStringInputsForRole(const std::string& role) const override;
    const BooleanValue& GetBooleanInputForRole(const std::string& role) const override;
    TypedPairs<BooleanValue> GetBooleanInputsForRole(const std::string& role) const override;
    // The number picks the filter in BooleanIDs; these four calls and the tests there must change
    // together.
    IdList GetTrueInputIDsForRole(const std::string& role) const override { return BooleanIDs(role, 0); }
    IdList GetFalseOrBlankInputIDsForRole(const std::string& role) const override { return BooleanIDs(role, 1); }
    IdList GetFalseInputIDsForRole(const std::string& role) const override { return BooleanIDs(role, 2); }
    IdList GetBlankInputIDsForRole(const std::string& role) const override { return BooleanIDs(role, 3); }
    const MultiCopyValue& GetMultiCopyInputForRole(const std::string& role) const override;
    TypedPairs<MultiCopyValue> GetMultiCopyInputsForRole(const std::string& role) const override;
    const DateValue& GetDateInputForRole(const std::string& role) const override;
    TypedPairs<DateValue> GetDateInputsForRole(const std::string& role) const override;
    const std::vector<InputNodeDataPtr>& GetInputNodeData() const override { return mInputs; }
    InputNodeDataPtr GetInputNodeDataForRole(const std::string& role) const override;
    ValuePtr GetInputValueByID(const std::string& id) const override;
    InputNodeDataPtr GetInputNodeDataByID(const std::string& id) const override;
    bool Equals(const CalcInputData& other) const override;
    MultiCopyKeys GetInputMultiCopyKeysByID(const std::string& id) const override;
    RelatedMultiCopyDataList GetRelatedMultiCopyData(const std::vector<std::string>& roles) const override;
    RelatedMultiCopyDataList GetRelatedMultiCopyData(const std::string& role1, const std::string& role2,
                                                     const std::string& role3, const std::string& role4,
                                                     const std::string& role5) const override;
    RelatedMultiCopyDataList GetRelatedMultiCopyData(const std::string& role1, const std::string& role2,
                                                     const std::string& role3, const std::string& role4) const override;
    RelatedMultiCopyDataList GetRelatedMultiCopyData(const std::string& role1, const std::string& role2,
                                                     const std::string& role3) const override;
    RelatedMultiCopyDataList GetRelatedMultiCopyData(const std::string& role1, const std::string& role2) const override;
    int32_t GetConfigurationCount() const override { return mConfigurationCount; }
    std::vector<StructElement> GetStructConfigurationStructs(const std::string& name) const override;
    std::vector<BooleanValue> GetStructConfigurationBooleans(const std::string& name) const override;
    std::vector<DateValue> GetStructConfigurationDates(const std::string& name) const override;
    std::vector<NumericValue> GetStructConfigurationNumerics(const std::string& name) const override;
    std::vector<StringValue> GetStructConfigurationStrings(const std::string& name) const override;
    bool TryGetStructConfigurationStructs(const std::string& name, std::vector<StructElement>& out) const override;
    bool TryGetStructConfigurationBooleans(const std::string& name, std::vector<BooleanValue>& out) const override;
    bool TryGetStructConfigurationDates(const std::string& name, std::vector<DateValue>& out) const override;
    bool TryGetStructConfigurationNumerics(const std::string& name, std::vector<NumericValue>& out) const override;
    bool TryGetStructConfigurationStrings(const std::string& name, std::vector<StringValue>& out) const override;
    bool TryGetScalarConfiguration(const std::string& name, ValuePtr& out) const override;
    bool TryGetStructConfiguration(const std::string& name, StructElement& out) const override;
    ValuePtr GetScalarConfiguration(const std::string& name) const override;
    StructElement GetStructConfiguration(const std::string& name) const override;
    NumericValue GetNumericConfiguration(const std::string& name) const override;
    BooleanValue GetBooleanConfiguration(const std::string& name) const override;
    bool IsConfigurationTrue(const std::string& name) const override;
    StringValue GetStringConfiguration(const std::string& name) const override;
    DateValue GetDateConfiguration(const std::string& name) const override;
    bool TryGetNumericConfiguration(const std::string& name, NumericValue& out) const override;
    bool TryGetBooleanConfiguration(const std::string& name, BooleanValue& out) const override;
    bool IsOptionalConfigurationTrue(const std::string& name) const override;
    bool TryGetStringConfiguration(const std::string& name, StringValue& out) const override;
    bool TryGetDateConfiguration(const std::string& name, DateValue& out) const override;

private:
    // Base of the single getters. The value in the returned pair is never empty, which is why they
    // use it unchecked.
    std::pair<std::string, ValuePtr> GetSingleInputForRole(const std::string& role) const;
    IdList BooleanIDs(const std::string& role, int state) const;
    // Null means there is no such entry. The pointer leads into the borrowed table, so it is not
    // to be freed or kept.
    const GistConfigEntry* FindConfiguration(const std::string& name) const;
    // Separates absence, returned as false, from a wrong kind, which throws; both the plain and
    // the Try struct getter rest on it.
    bool FindStructConfiguration(const std::string& name, std::shared_ptr<StructElement>& out) const;
    // The rows of a struct item, each converted; false when there is no such item.
    template <typename T, typename Convert>
    bool StructRows(const std::string& name, bool required, std::vector<T>& out, Convert convert) const;

    std::map<std::string, std::string> mExtraValues;
    // Filled by the constructor and not changed afterwards, which keeps references to its contents
    // steady. The scans call through each pointer untested, so the list must hold no null nodes.
    std::vector<InputNodeDataPtr> mInputs;
    // Set together with the pointer below and describes its length; changing one alone would let
    // the scan run past the table.
    int32_t mConfigurationCount = 0;
    // Not owned and never freed here. Null means no configuration, which FindConfiguration tests
    // before it looks at the count.
    const GistConfigEntry* mConfiguration = nullptr;
};

} // namespace qkn
