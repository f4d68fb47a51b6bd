// The whole of CalcInputDataImpl: inputs by role or id, typed views, extra values and configuration.

#include "Src/QKN/CalcEngine/src/CalcInputData.h"

#include "Src/QKN/CalcEngine/src/GistRecords.h"
#include "Src/QKN/CalcEngine/src/GistValueRecords.h"

#include <cstring>

namespace qkn {

namespace {

// Answers a gist's questions about one run from three stores: the input nodes, the extra values
// and a borrowed configuration table. Role lookups scan the inputs in order; single getters demand
// exactly one match, while list getters take however many there are. Configuration lookups find an
// entry by name, check whether it is scalar or struct, convert it to an element and hand on its
// content. A plain getter throws when the item is absent and its Try form returns false, but an
// entry of the wrong kind throws from both. Until SetGistConfiguration has been called, every
// configuration lookup finds nothing.
[[noreturn]] void NoInputForRole(const std::string& role)
{
    throw UnknownInputException("Cannot find an input with the role: " + role);
}

// Shared by GetSingleInputForRole and GetInputNodeDataForRole, so both report a crowded role with
// the same type and text.
[[noreturn]] void TooManyForRole(const std::string& role)
{
    throw WrongCardinalityException("There is more than 1 input for the role: " + role + ", but only 1 was expected.");
}

// Turns generic pairs into typed ones, keeping IDs and order. The results refer to the values
// themselves, not to copies, so they are usable only while those values live.
template <typename T, typename View>
CalcInputData::TypedPairs<T> Typed(const CalcInputData::InputPairs& pairs, View view)
{
    CalcInputData::TypedPairs<T> typed;
    typed.reserve(pairs.size());
    for (const auto& [id, value] : pairs)
        typed.emplace_back(id, std::cref(view(*value)));
    return typed;
}

// Named functions, so that a kind can be handed to Typed as an argument. Each must return a
// reference, because std::cref refuses temporaries.
const NumericValue& ViewNumeric(const Value& v) { return v.AsNumeric(); }
const StringValue& ViewString(const Value& v) { return v.AsString(); }
const BooleanValue& ViewBoolean(const Value& v) { return v.AsBoolean(); }
const DateValue& ViewDate(const Value& v) { return v.AsDate(); }
const MultiCopyValue& ViewMultiCopy(const Value& v) { return v.AsMultiCopy(); }

} // namespace

// The interface's one virtual member that is not pure. It needs a body, since the destructor of a
// derived class calls it.
CalcInputData::~CalcInputData() = default;

// Taken by value and moved, so a caller passing a temporary copies no list. The order given is
// kept: it sets the order of role lists, which input wins for a repeated ID, and how Equals pairs
// inputs up.
CalcInputDataImpl::CalcInputDataImpl(std::vector<InputNodeDataPtr> inputs) : mInputs(std::move(inputs)) {}

void CalcInputDataImpl::SetExtraValues(const std::map<std::string, std::string>& values)
{
    // Replaces the whole map rather than merging into it. A caller may pass back the reference
    // from GetExtraValues, which is this same map, and then there is nothing to copy.
    if (&values != &mExtraValues)
        mExtraValues = values;
}

// Stores the pointer and the count without reading or copying an entry. A null table finds nothing
// whatever the count; any other must hold at least count entries, because FindConfiguration may
// read that many.
void CalcInputDataImpl::SetGistConfiguration(int32_t count, const GistConfigEntry* entries)
{
    mConfigurationCount = count;
    mConfiguration = entries;
}

// The scan that the other role lookups build on, apart from GetInputNodeDataForRole. Role names
// are compared exactly, including case. An unknown role gives an empty list, and an input whose
// value is empty is still listed.
CalcInputData::InputPairs CalcInputDataImpl::GetInputsForRole(const std::string& role) const
{
    InputPairs pairs;
    for (const InputNodeDataPtr& input : mInputs)
        if (input->GetRole() == role)
            pairs.emplace_back(input->GetID(), input->GetValue());
    return pairs;
}

// Tells only that some input holds the role. GetInputValueForRole can still throw after a true
// answer, as it also needs that input to be alone and to have a value.
bool CalcInputDataImpl::HasInputForRole(const std::string& role) const { return !GetInputsForRole(role).empty(); }

int32_t CalcInputDataImpl::GetInputCountForRole(const std::string& role) const
{
    return static_cast<int32_t>(GetInputsForRole(role).size());
}

// Enforces the exactly-one rule for the single getters. No match gives UnknownInputException, two
// matches give WrongCardinalityException, and one match is returned if it has a value.
std::pair<std::string, ValuePtr> CalcInputDataImpl::GetSingleInputForRole(const std::string& role) const
{
    InputPairs pairs = GetInputsForRole(role);
    // Must come before the calls to front(), which are undefined on an empty vector.
    if (pairs.empty())
        NoInputForRole(role);
    if (pairs.size() > 1)
        TooManyForRole(role);
    // A lone input with an empty value is reported as missing, so the typed getters can use the
    // pointer without a test of their own.
    if (!pairs.front().second)
        NoInputForRole(role);
    return pairs.front();
}

ValuePtr CalcInputDataImpl::GetInputValueForRole(const std::string& role) const
{
    return GetSingleInputForRole(role).second;
}

// Throws also when the input has no value, though only its ID is wanted, because the shared lookup
// checks both.
std::string CalcInputDataImpl::GetInputIDForRole(const std::string& role) const
{
    return GetSingleInputForRole(role).first;
}

bool CalcInputDataImpl::TryGetExtraValue(const std::string& id, std::string& out) const
{
    // Uses find because operator[] would insert the missing key and so cannot be called on a const
    // map.
    const auto found = mExtraValues.find(id);
    if (found == mExtraValues.end())
        return false;
    // Written only on a hit; after a miss the caller's earlier text is still there. A stored empty
    // text counts as found.
    out = found->second;
    return true;
}

std::string CalcInputDataImpl::GetExtraValue(const std::string& id) const
{
    std::string value;
    if (!TryGetExtraValue(id, value))
        throw UnknownInputException("There is no extra value input with the ID of [" + id + "]");
    return value;
}

// The pair from the lookup is gone on return, so the reference relies on the value living on in
// its input node.
const NumericValue& CalcInputDataImpl::GetNumericInputForRole(const std::string& role) const
{
    return GetSingleInputForRole(role).second->AsNumeric();
}

CalcInputData::TypedPairs<NumericValue> CalcInputDataImpl::GetNumericInputsForRole(const std::string& role) const
{
    return Typed<NumericValue>(GetInputsForRole(role), ViewNumeric);
}

NumericValue CalcInputDataImpl::SumNumericInputsForRole(const std::string& role) const
{
    // The sum starts from a default NumericValue, which is also the result when no input holds the
    // role.
    NumericValue sum;
    for (const auto& [id, value] : GetNumericInputsForRole(role))
        sum = sum + value.get();
    return sum;
}

const StringValue& CalcInputDataImpl::GetStringInputForRole(const std::string& role) const
{
    return GetSingleInputForRole(role).second->AsString();
}

CalcInputData::TypedPairs<StringValue> CalcInputDataImpl::GetStringInputsForRole(const std::string& role) const
{
    return Typed<StringValue>(GetInputsForRole(role), ViewString);
}

const BooleanValue& CalcInputDataImpl::GetBooleanInputForRole(const std::string& role) const
{
    return GetSingleInputForRole(role).second->AsBoolean();
}

CalcInputData::TypedPairs<BooleanValue> CalcInputDataImpl::GetBooleanInputsForRole(const std::string& role) const
{
    return Typed<BooleanValue>(GetInputsForRole(role), ViewBoolean);
}

// One filter behind the four public ID lists. State 0 keeps true, 1 false or blank, 2 false but
// not blank, and any other number blank; the header passes 0 to 3.
CalcInputData::IdList CalcInputDataImpl::BooleanIDs(const std::string& role, int state) const
{
    IdList ids;
    for (const auto& [id, value] : GetBooleanInputsForRole(role)) {
        const bool blank = value.get().IsBlank();
        const bool truth = value.get().GetBool();
        // With a true, b false and c blank, state 0 gives a, 1 gives b and c, 2 gives b, and 3
        // gives c. Blank is tested separately from the truth value so that state 2 can tell a real
        // false from a blank.
        const bool keep = state == 0   ? !blank && truth
                          : state == 1 ? blank || !truth
                          : state == 2 ? !blank && !truth
                                       : blank;
        if (keep)
            ids.push_back(id);
    }
    return ids;
}

const MultiCopyValue& CalcInputDataImpl::GetMultiCopyInputForRole(const std::string& role) const
{
    return GetSingleInputForRole(role).second->AsMultiCopy();
}

CalcInputData::TypedPairs<MultiCopyValue> CalcInputDataImpl::GetMultiCopyInputsForRole(const std::string& role) const
{
    return Typed<MultiCopyValue>(GetInputsForRole(role), ViewMultiCopy);
}

const DateValue& CalcInputDataImpl::GetDateInputForRole(const std::string& role) const
{
    return GetSingleInputForRole(role).second->AsDate();
}

CalcInputData::TypedPairs<DateValue> CalcInputDataImpl::GetDateInputsForRole(const std::string& role) const
{
    return Typed<DateValue>(GetInputsForRole(role), ViewDate);
}

// Has its own loop because it returns the whole node rather than an ID and value. Unlike
// GetSingleInputForRole it does not look at the value, so a node with an empty value is returned.
InputNodeDataPtr CalcInputDataImpl::GetInputNodeDataForRole(const std::string& role) const
{
    InputNodeDataPtr found;
    for (const InputNodeDataPtr& input : mInputs)
        if (input->GetRole() == role) {
            // The scan goes on after the first match so that a second one is noticed here.
            if (found)
                TooManyForRole(role);
            found = input;
        }
    if (!found)
        NoInputForRole(role);
    return found;
}

// The first input with the ID wins and the search stops there; unlike with roles, a repeated ID is
// not reported.
InputNodeDataPtr CalcInputDataImpl::GetInputNodeDataByID(const std::string& id) const
{
    for (const InputNodeDataPtr& input : mInputs)
        if (input->GetID() == id)
            return input;
    throw UnknownInputException("There is no input value associated with the ID of [" + id + "]");
}

ValuePtr CalcInputDataImpl::GetInputValueByID(const std::string& id) const { return GetInputNodeDataByID(id)->GetValue(); }

// Compares the inputs position by position, so order matters. Extra values and configuration take
// no part.
bool CalcInputDataImpl::Equals(const CalcInputData& other) const
{
    const std::vector<InputNodeDataPtr>& theirs = other.GetInputNodeData();
    if (theirs.size() != mInputs.size())
        return false;
    // Indexing both lists with i relies on the size check above.
    for (size_t i = 0; i < mInputs.size(); ++i)
        if (mInputs[i]->NotEquals(*theirs[i]))
            return false;
    return true;
}

// Same first-match search as GetInputNodeDataByID, but with its own message text for an unknown
// ID.
CalcInputData::MultiCopyKeys CalcInputDataImpl::GetInputMultiCopyKeysByID(const std::string& id) const
{
    for (const InputNodeDataPtr& input : mInputs)
        if (input->GetID() == id)
            return input->GetMultiCopyKeys();
    throw UnknownInputException("Input by id : " + id + " not found.");
}

// Collects one multi-copy column per role and has them joined. Each role must hold exactly one
// input, so a missing or crowded role throws before anything is built.
RelatedMultiCopyDataList CalcInputDataImpl::GetRelatedMultiCopyData(const std::vector<std::string>& roles) const
{
    std::vector<MultiCopyValue> columns;
    columns.reserve(roles.size());
    for (const std::string& role : roles)
        columns.push_back(GetMultiCopyInputForRole(role));
    // Columns and roles run in parallel: the column at index i came from the role at index i, so
    // neither may be reordered alone.
    return BuildRelatedMultiCopyDataList(columns, roles);
}

// This and the shorter forms below only pack their roles, in argument order, into a vector for the
// general form.
RelatedMultiCopyDataList CalcInputDataImpl::GetRelatedMultiCopyData(const std::string& role1, const std::string& role2,
                                                                    const std::string& role3, const std::string& role4,
                                                                    const std::string& role5) const
{
    return GetRelatedMultiCopyData(std::vector<std::string>{role1, role2, role3, role4, role5});
}

RelatedMultiCopyDataList CalcInputDataImpl::GetRelatedMultiCopyData(const std::string& role1, const std::string& role2,
                                                                    const std::string& role3,
                                                                    const std::string& role4) const
{
    return GetRelatedMultiCopyData(std::vector<std::string>{role1, role2, role3, role4});
}

RelatedMultiCopyDataList CalcInputDataImpl::GetRelatedMultiCopyData(const std::string& role1, const std::string& role2,
                                                                    const std::string& role3) const
{
    return GetRelatedMultiCopyData(std::vector<std::string>{role1, role2, role3});
}

RelatedMultiCopyDataList CalcInputDataImpl::GetRelatedMultiCopyData(const std::string& role1,
                                                                    const std::string& role2) const
{
    return GetRelatedMultiCopyData(std::vector<std::string>{role1, role2});
}

// Linear search by exact name; the first match wins. The result points into the caller's table and
// is null when nothing matches.
const GistConfigEntry* CalcInputDataImpl::FindConfiguration(const std::string& name) const
{
    if (mConfiguration == nullptr)
        return nullptr;
    for (int32_t i = 0; i < mConfigurationCount; ++i) {
        const char* entryName = GistRecordFirstField(&mConfiguration[i]);
        // Entries without a name are skipped; comparing a std::string with a null pointer would be
        // undefined.
        if (entryName != nullptr && name == entryName)
            return &mConfiguration[i];
    }
    return nullptr;
}

bool CalcInputDataImpl::TryGetScalarConfiguration(const std::string& name, ValuePtr& out) const
{
    const GistConfigEntry* entry = FindConfiguration(name);
    if (entry == nullptr)
        return false;
    // The third field tells the kinds apart: 0 is taken as scalar here, and
    // FindStructConfiguration takes only 1 as struct. An entry with 2 would be refused by both.
    if (GistRecordThirdField(entry) != 0)
        throw WrongValueTypeException("Requested Scalar Configuration [" + name + "] but it is of type Struct");
    ElementPtr element;
    GistEntryToElement(*entry, element);
    out = element->AsScalar().GetValue();
    return true;
}

// False means no such entry; an entry of another kind throws. The shared pointer lets callers hold
// a place for the result before one exists.
bool CalcInputDataImpl::FindStructConfiguration(const std::string& name, std::shared_ptr<StructElement>& out) const
{
    const GistConfigEntry* entry = FindConfiguration(name);
    if (entry == nullptr)
        return false;
    if (GistRecordThirdField(entry) != 1)
        throw WrongValueTypeException("Requested StructConfiguration [" + name + "] but it is of type Scalar");
    ElementPtr element;
    GistEntryToElement(*entry, element);
    const StructElement& found = element->AsStruct();
    // A new struct is built from the name and elements, because found refers into the local
    // element, which ends with this method.
    out = std::make_shared<StructElement>(found.GetName(), found.GetElements());
    return true;
}

bool CalcInputDataImpl::TryGetStructConfiguration(const std::string& name, StructElement& out) const
{
    std::shared_ptr<StructElement> found;
    if (!FindStructConfiguration(name, found))
        return false;
    out = *found;
    return true;
}

StructElement CalcInputDataImpl::GetStructConfiguration(const std::string& name) const
{
    std::shared_ptr<StructElement> found;
    if (!FindStructConfiguration(name, found))
        throw UnknownGistConfigurationException("Requested unknown gist Struct configuration [" + name + "]");
    return *found;
}

ValuePtr CalcInputDataImpl::GetScalarConfiguration(const std::string& name) const
{
    ValuePtr value;
    if (!TryGetScalarConfiguration(name, value))
        throw UnknownGistConfigurationException("Requested unknown gist configuration [" + name + "]");
    return value;
}

// Common body of the ten list getters for struct entries. With required set a missing entry
// throws, otherwise it returns false; an entry that is not a struct throws either way.
template <typename T, typename Convert>
bool CalcInputDataImpl::StructRows(const std::string& name, bool required, std::vector<T>& out, Convert convert) const
{
    StructElement item;
    if (required)
        item = GetStructConfiguration(name);
    else if (!TryGetStructConfiguration(name, item))
        return false;
    // Rows gather in a local list and move to out at the end, so if a conversion throws halfway,
    // out keeps its old content.
    std::vector<T> rows;
    for (const ElementPtr& child : item.GetElements())
        rows.push_back(convert(*child));
    out = std::move(rows);
    return true;
}

namespace {

// The row converters return by value, so the rows do not refer to the struct that StructRows holds
// only while it runs.
StructElement RowStruct(const Element& e)
{
    const StructElement& s = e.AsStruct();
    return StructElement(s.GetName(), s.GetElements());
}
BooleanValue RowBoolean(const Element& e) { return e.AsScalar().GetValue()->AsBoolean(); }
DateValue RowDate(const Element& e) { return e.AsScalar().GetValue()->AsDate(); }
NumericValue RowNumeric(const Element& e) { return e.AsScalar().GetValue()->AsNumeric(); }
StringValue RowString(const Element& e) { return e.AsScalar().GetValue()->AsString(); }

} // namespace

// The plain list getters pass true, so absence throws and the returned flag can be ignored.
std::vector<StructElement> CalcInputDataImpl::GetStructConfigurationStructs(const std::string& name) const
{
    std::vector<StructElement> rows;
    StructRows(name, true, rows, RowStruct);
    return rows;
}

std::vector<BooleanValue> CalcInputDataImpl::GetStructConfigurationBooleans(const std::string& name) const
{
    std::vector<BooleanValue> rows;
    StructRows(name, true, rows, RowBoolean);
    return rows;
}

std::vector<DateValue> CalcInputDataImpl::GetStructConfigurationDates(const std::string& name) const
{
    std::vector<DateValue> rows;
    StructRows(name, true, rows, RowDate);
    return rows;
}

std::vector<NumericValue> CalcInputDataImpl::GetStructConfigurationNumerics(const std::string& name) const
{
    std::vector<NumericValue> rows;
    StructRows(name, true, rows, RowNumeric);
    return rows;
}

std::vector<StringValue> CalcInputDataImpl::GetStructConfigurationStrings(const std::string& name) const
{
    std::vector<StringValue> rows;
    StructRows(name, true, rows, RowString);
    return rows;
}

// The Try list getters pass false, so absence comes back as false with out untouched. An existing
// struct with no children gives true and an empty list.
bool CalcInputDataImpl::TryGetStructConfigurationStructs(const std::string& name, std::vector<StructElement>& out) const
{
    return StructRows(name, false, out, RowStruct);
}

bool CalcInputDataImpl::TryGetStructConfigurationBooleans(const std::string& name, std::vector<BooleanValue>& out) const
{
    return StructRows(name, false, out, RowBoolean);
}

bool CalcInputDataImpl::TryGetStructConfigurationDates(const std::string& name, std::vector<DateValue>& out) const
{
    return StructRows(name, false, out, RowDate);
}

bool CalcInputDataImpl::TryGetStructConfigurationNumerics(const std::string& name, std::vector<NumericValue>& out) const
{
    return StructRows(name, false, out, RowNumeric);
}

bool CalcInputDataImpl::TryGetStructConfigurationStrings(const std::string& name, std::vector<StringValue>& out) const
{
    return StructRows(name, false, out, RowString);
}

NumericValue CalcInputDataImpl::GetNumericConfiguration(const std::string& name) const
{
    // The pointer is a temporary that ends with this statement, so the value is copied out here
    // instead of being returned by reference as the input getters do.
    return NumericValue(GetScalarConfiguration(name)->AsNumeric());
}

BooleanValue CalcInputDataImpl::GetBooleanConfiguration(const std::string& name) const
{
    return BooleanValue(GetScalarConfiguration(name)->AsBoolean());
}

bool CalcInputDataImpl::IsConfigurationTrue(const std::string& name) const
{
    return GetBooleanConfiguration(name).GetBool();
}

StringValue CalcInputDataImpl::GetStringConfiguration(const std::string& name) const
{
    return StringValue(GetScalarConfiguration(name)->AsString());
}

DateValue CalcInputDataImpl::GetDateConfiguration(const std::string& name) const
{
    return DateValue(GetScalarConfiguration(name)->AsDate());
}

bool CalcInputDataImpl::TryGetNumericConfiguration(const std::string& name, NumericValue& out) const
{
    ValuePtr value;
    if (!TryGetScalarConfiguration(name, value))
        return false;
    // Reached only for an existing scalar entry, so a false return leaves out as the caller had
    // it. The other typed Try getters work alike.
    out = value->AsNumeric();
    return true;
}

bool CalcInputDataImpl::TryGetBooleanConfiguration(const std::string& name, BooleanValue& out) const
{
    ValuePtr value;
    if (!TryGetScalarConfiguration(name, value))
        return false;
    out = value->AsBoolean();
    return true;
}

bool CalcInputDataImpl::IsOptionalConfigurationTrue(const std::string& name) const
{
    BooleanValue value;
    // The && reads the value only when the entry was found, so an absent entry counts as false.
    // IsConfigurationTrue throws in that case.
    return TryGetBooleanConfiguration(name, value) && value.GetBool();
}

bool CalcInputDataImpl::TryGetStringConfiguration(const std::string& name, StringValue& out) const
{
    ValuePtr value;
    if (!TryGetScalarConfiguration(name, value))
        return false;
    out = value->AsString();
    return true;
}

bool CalcInputDataImpl::TryGetDateConfiguration(const std::string& name, DateValue& out) const
{
    ValuePtr value;
    if (!TryGetScalarConfiguration(name, value))
        return false;
    out = value->AsDate();
    return true;
}

} // namespace qkn
