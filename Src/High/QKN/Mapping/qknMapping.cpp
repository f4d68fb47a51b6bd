// The mapping objects and their constraints, and the VKR address and fixed-index helpers.

#include "Src/High/QKN/Mapping/qknMapping.h"

#include <algorithm>

namespace qkn {

// Either marker anywhere inside the text makes the index variable, so a marker with other
// characters around it still counts.
bool IsFixedIndex(const std::string& bracketText)
{
    return bracketText.find(MULTI_COPY_ID_MARKER) == std::string::npos &&
           bracketText.find(INDEX_ID_MARKER) == std::string::npos;
}

// The order and the step number of each kept entry stay as they were, so a position in the result
// still names a step of the address and not a place in this shorter list.
BracketIndexes SelectFixedIndexes(IndexList indexes)
{
    BracketIndexes fixed;
    for (const auto& entry : indexes)
        if (IsFixedIndex(entry.second))
            fixed.push_back(entry);
    return fixed;
}

namespace {

// An empty list gives -1, which lies below step 0, so with nothing given even an index on the
// first step counts as deeper.
int DeepestOf(IndexList list)
{
    int deepest = -1;
    for (const auto& entry : list)
        deepest = std::max(deepest, entry.first);
    return deepest;
}

} // namespace

// Only the positions matter here, not the index texts. With a deepest given position of 1 and
// known positions 1, 3, 4 the result is 3; with nothing given it is 1, the first known one. It is
// -1 when no known index lies deeper than the given ones.
int GetNextIndexPosition(IndexList given, IndexList known)
{
    const int g = DeepestOf(given);
    if (known.empty())
        return -1;
    if (g >= DeepestOf(known))
        return -1;
    // This takes the first deeper entry in list order, which is the nearest one only while known
    // runs by ascending position, as BracketsInto fills it.
    for (const auto& entry : known)
        if (entry.first > g)
            return entry.first;
    return -1;
}

namespace {

// The parts' length with one separator after each: what a join needs at most, in one allocation.
size_t JoinedSize(PartList parts)
{
    size_t size = 0;
    for (const std::string& part : parts)
        size += part.size() + 1;
    return size;
}

} // namespace

// Puts "$" after the first part, "." before the last and ":" between the others: A, B, C, D become
// "A$B:C.D". The "$" wins where places coincide, so two parts give "A$B" and a single part gives
// "A$". No parts give an empty text.
std::string JoinVkrAddress(PartList parts)
{
    std::string out;
    out.reserve(JoinedSize(parts));
    const size_t n = parts.size();
    for (size_t i = 0; i < n; ++i) {
        out += parts[i];
        if (i == 0)
            out += "$";
        else if (i + 2 == n) {
            // A last part with "!" brings its own separator, as ToFormUuidParts writes it: A, B,
            // !C become "A$B!C".
            if (parts[n - 1].find('!') == std::string::npos)
                out += ".";
        } else if (i + 1 < n)
            out += ":";
    }
    return out;
}

// Differs from JoinVkrAddress in that the last part is joined with ":" like the others: A, B, C
// become "A$B:C".
std::string JoinVkrFormAddress(PartList parts)
{
    std::string out;
    out.reserve(JoinedSize(parts));
    for (size_t i = 0; i < parts.size(); ++i) {
        out += parts[i];
        if (i == 0)
            out += "$";
        else if (i + 1 < parts.size())
            out += ":";
    }
    return out;
}

// Works on its own copy of the list. Each call adds one more "!", so it is meant for parts that do
// not carry the mark yet.
std::vector<std::string> ToFormUuidParts(std::vector<std::string> parts)
{
    if (!parts.empty())
        parts.back() = "!" + parts.back();
    return parts;
}

// Whether q starts v and stops at a whole step. With "/" as boundary, "a/b" matches "a/b/c" but
// not "a/bc"; "a/" matches "a/bc" because q itself ends on the boundary. An empty q matches every
// v, and a q longer than v matches none.
bool IsBoundaryPrefix(std::string_view q, std::string_view v, std::string_view boundaries)
{
    if (v.compare(0, q.size(), q) != 0)
        return false;
    // Past this point q has a last character and v has one after the prefix, which both look-ups
    // below rely on.
    if (q.empty() || v.size() <= q.size())
        return true;
    return boundaries.find(v[q.size()]) != std::string::npos || boundaries.find(q.back()) != std::string::npos;
}

// Compares only positions found in both lists; a position missing from either side never
// disagrees. The texts are compared as characters, so "01" and "1" differ. With zeroMatchesAll a
// given "0" fits any fixed index, but a fixed "0" still fits only a given "0".
bool FixedIndexesAgree(IndexList fixed, IndexList given, bool zeroMatchesAll)
{
    for (const auto& [i, t] : fixed)
        for (const auto& [j, s] : given) {
            if (j != i || (zeroMatchesAll && s == "0"))
                continue;
            if (t != s)
                return false;
        }
    return true;
}

// ------------------------------------------------------------ common base

namespace {

// One per thread, so a scope opened on one thread does not change where another thread allocates.
// Null stands for the ordinary heap.
thread_local std::pmr::memory_resource* tRecordMemory = nullptr;

// SplitAtAnyOf and ExtractBracketIndexes for the records: the lists at their exact sizes, without
// intermediate lists, so that a record keeps few and small blocks.
template <class Parts>
void PiecesInto(Parts& pieces, std::string_view text, std::string_view separators)
{
    pieces.clear();
    pieces.reserve(CountPieces(text, separators));
    ForEachPiece(text, separators, [&](std::string_view piece) { pieces.emplace_back(piece); });
}

template <class Indexes>
void FixedInto(Indexes& fixed, IndexList indexes)
{
    // The target is emptied before indexes is read, so indexes must not refer to the same list.
    fixed.clear();
    for (const auto& entry : indexes)
        if (IsFixedIndex(entry.second))
            fixed.push_back(entry);
}

// Enters each piece after a step's first one with the number of its step: steps A and B[2] give
// (1, "2"). The steps are walked in order, so positions ascend, and several indexes of one step
// share a position.
template <class Indexes>
void BracketsInto(Indexes& indexes, PartList steps)
{
    // One walk serves both the count and the fill, so the reserved size cannot drift from the
    // number of entries.
    const auto each = [&](auto take) {
        for (size_t i = 0; i < steps.size(); ++i) {
            // Reset for each step, since the first piece is the step's name and not an index.
            bool first = true;
            ForEachPiece(steps[i], data::BRACKET_CHARACTERS, [&](std::string_view piece) {
                if (!first)
                    take(static_cast<int>(i), piece);
                first = false;
            });
        }
    };
    size_t count = 0;
    each([&](int, std::string_view) { ++count; });
    indexes.clear();
    indexes.reserve(count);
    each([&](int step, std::string_view piece) { indexes.emplace_back(step, std::string(piece)); });
}

} // namespace

// Never null: without an open scope the memory is the new/delete resource.
std::pmr::memory_resource* RecordMemory()
{
    return tRecordMemory != nullptr ? tRecordMemory : std::pmr::new_delete_resource();
}

// Keeps the resource in force before it, so scopes can nest. They have to end in reverse order on
// the thread that opened them, and the memory has to outlive what is allocated from it.
RecordMemoryScope::RecordMemoryScope(std::pmr::memory_resource* memory) : previous(tRecordMemory)
{
    tRecordMemory = memory;
}

RecordMemoryScope::~RecordMemoryScope() { tRecordMemory = previous; }

// The texts are copied onto the ordinary heap whatever memory other uses, so a copy may outlive
// the record memory its source was built in.
MappingCommonBase::MappingCommonBase(const MappingCommonBase& other)
    : group(other.GetGroup(), std::pmr::new_delete_resource()), mef(other.GetMef(), std::pmr::new_delete_resource()),
      vkr(other.GetVkr(), std::pmr::new_delete_resource()),
      mefWithoutPredicates(other.GetMefWithoutPredicates(), std::pmr::new_delete_resource()),
      vkrWithoutPredicates(other.GetVkrWithoutPredicates(), std::pmr::new_delete_resource())
{
}

MappingCommonBase::~MappingCommonBase() = default;

void MappingCommonBase::SetMef(const std::string& text)
{
    // Stripped before either field is assigned, so a throw from the stripping leaves the old pair
    // of texts matching.
    const std::string stripped = data::RemovePredicates(text);
    mef = text;
    mefWithoutPredicates = stripped;
}

void MappingCommonBase::SetVkr(const std::string& text)
{
    const std::string stripped = data::RemovePredicates(text);
    vkr = text;
    vkrWithoutPredicates = stripped;
}

MappingConstraint::Exists::~Exists() = default;
MappingConstraint::MatchValues::~MatchValues() = default;
MappingConstraint::~MappingConstraint() = default;
ValueTransform::~ValueTransform() = default;

namespace {

// Serves both condition types, which need to share only a default constructor and these five
// setters.
template <class Condition>
Condition MakeCondition(const std::string& mefPath, const std::string& vkrAddress, const std::string& value,
                        bool negate, const std::string& logic)
{
    Condition condition;
    condition.SetMef(mefPath);
    condition.SetVkr(vkrAddress);
    condition.SetValue(value);
    condition.SetNegate(negate);
    condition.SetLogic(logic);
    return condition;
}

} // namespace

void MappingConstraint::AddExists(const std::string& mefPath, const std::string& vkrAddress, const std::string& value,
                                  bool negate, const std::string& logic)
{
    existsConditions.push_back(MakeCondition<Exists>(mefPath, vkrAddress, value, negate, logic));
}

void MappingConstraint::AddMatchValues(const std::string& mefPath, const std::string& vkrAddress,
                                       const std::string& value, bool negate, const std::string& logic)
{
    matchValuesConditions.push_back(MakeCondition<MatchValues>(mefPath, vkrAddress, value, negate, logic));
}

// ------------------------------------------------------------ mapping base

MappingBase::MappingBase(const MappingBase& other)
    : MappingCommonBase(other), readConstraints(other.readConstraints), constraints(other.constraints),
      mefIndexes(other.mefIndexes), fixedVkrIndexes(other.fixedVkrIndexes), vkrIndexes(other.vkrIndexes),
      transform(other.GetTransform(), std::pmr::new_delete_resource()), mefParts(other.mefParts),
      vkrParts(other.vkrParts),
      valueTransforms(other.valueTransforms)
{
}

MappingBase::~MappingBase() = default;

// Each list is cut from the one before: the parts from the stored text, the indexes from the
// parts. A position in mefIndexes is therefore a place in mefParts.
void MappingBase::SetMef(const std::string& text)
{
    MappingCommonBase::SetMef(text);
    PiecesInto(mefParts, mef, MEF_SEPARATORS);
    BracketsInto(mefIndexes, mefParts);
}

// The order matters, as every line reads what the line above has just filled; moved up, a line
// would work on the previous address.
void MappingBase::SetVkr(const std::string& text)
{
    MappingCommonBase::SetVkr(text);
    PiecesInto(vkrParts, vkr, VKR_SEPARATORS);
    BracketsInto(vkrIndexes, vkrParts);
    FixedInto(fixedVkrIndexes, vkrIndexes);
}

// Null is ignored. The pointer itself is kept, and copies of the mapping share it, so the
// constraint must stay alive as long as any of them uses it.
void MappingBase::AddReadConstraint(const MappingConstraint* constraint)
{
    if (constraint != nullptr)
        readConstraints.push_back(constraint);
}

void MappingBase::AddConstraint(const MappingConstraint* constraint)
{
    if (constraint != nullptr)
        constraints.push_back(constraint);
}

// The address is split at the same separators as the mapping's own, so equal positions mean equal
// steps. A "0" gets no special treatment here, and an address without an index at a fixed position
// still matches.
bool MappingBase::MatchesFixedIndexes(const std::string& address) const
{
    return FixedIndexesAgree(fixedVkrIndexes, ExtractBracketIndexes(address, VKR_SEPARATORS), false);
}

// The path is the prefix and the mapping's text the longer side: a mapping at "a/b/c" covers
// "a/b", but one at "a/b" does not cover "a/b/c". Predicates are removed from both, so differing
// indexes do not matter.
bool MappingBase::CoversMefPath(const std::string& path) const
{
    return IsBoundaryPrefix(data::RemovePredicates(path), GetMefWithoutPredicates(), "/");
}

// The same direction as CoversMefPath, with the separators of a VKR address as boundaries: "A$B"
// is covered by a mapping at "A$B:C.D".
bool MappingBase::CoversVkrAddress(const std::string& address) const
{
    return IsBoundaryPrefix(data::RemovePredicates(address), GetVkrWithoutPredicates(), "$:.");
}

int MappingBase::GetNextVkrIndexPosition(const BracketIndexes& indexes) const
{
    return GetNextIndexPosition(indexes, vkrIndexes);
}

// A plain mapping is its own single alternative; MultiCopyToSingleCopyMapping answers with one per
// item instead.
std::vector<std::string> MappingBase::GetAlternativeGroupPaths() const
{
    return {GetGroup()};
}

std::vector<std::vector<std::string>> MappingBase::GetAlternativeVkrParts() const
{
    const PartList parts = GetVkrParts();
    return {std::vector<std::string>(parts.begin(), parts.end())};
}

std::vector<std::string> MappingBase::GetAlternativeVkrWithoutPredicates() const
{
    return {GetVkrWithoutPredicates()};
}

ConcreteMappingBase::~ConcreteMappingBase() = default;
Mapping::~Mapping() = default;
FormMapping::~FormMapping() = default;
UUIDMapping::~UUIDMapping() = default;
ValueMapping::~ValueMapping() = default;
IndirectKeyValueMapping::~IndirectKeyValueMapping() = default;
MultiCopyToSingleCopyMapping::~MultiCopyToSingleCopyMapping() = default;

// The text p is compared as it stands, so it must already be without predicates. The first
// matching item wins and its address is returned with predicates; no match gives an empty text.
std::string UUIDMapping::FindVkrAddress(const std::string& p) const
{
    for (const UUIDMappingItem& item : items)
        if (item.GetVkrWithoutPredicates() == p)
            return std::string(item.GetVkr());
    return std::string();
}

// The first item speaks for the mapping, and its last part starts with "!"; the mapping's own
// parts count only while there are no items.
PartList UUIDMapping::GetVkrParts() const
{
    return items.empty() ? PartList(vkrParts) : PartList(items.front().GetVkrParts());
}

// Besides the mapping's own path, the key path of any item is enough, by the same prefix rule.
bool IndirectKeyValueMapping::CoversMefPath(const std::string& path) const
{
    if (MappingBase::CoversMefPath(path))
        return true;
    const std::string q = data::RemovePredicates(path);
    for (const IndirectKeyValueMappingItem& item : items)
        if (IsBoundaryPrefix(q, item.GetKeyWithoutPredicates(), "/"))
            return true;
    return false;
}

// This and the next two methods walk items in the same order, so the same place in each list
// belongs to the same item. Without items the lists are empty.
std::vector<std::string> MultiCopyToSingleCopyMapping::GetAlternativeGroupPaths() const
{
    std::vector<std::string> paths;
    for (const auto& item : items)
        paths.emplace_back(item.GetGroup());
    return paths;
}

std::vector<std::vector<std::string>> MultiCopyToSingleCopyMapping::GetAlternativeVkrParts() const
{
    std::vector<std::vector<std::string>> parts;
    for (const auto& item : items)
        parts.emplace_back(item.GetVkrParts().begin(), item.GetVkrParts().end());
    return parts;
}

std::vector<std::string> MultiCopyToSingleCopyMapping::GetAlternativeVkrWithoutPredicates() const
{
    std::vector<std::string> addresses;
    for (const auto& item : items)
        addresses.emplace_back(item.GetVkrWithoutPredicates());
    return addresses;
}

// ------------------------------------------------------------------ items

void MappingItemIndexes::SetAddress(const std::string& address, bool formUuid)
{
    vkrWithoutPredicates = data::RemovePredicates(address);
    vkr = address;
    PiecesInto(vkrParts, address, VKR_SEPARATORS);
    // Only the part gets the mark; vkr keeps the address as given. The "!" goes in front of the
    // step's name, so positions and index texts come out the same with or without it.
    if (formUuid && !vkrParts.empty())
        vkrParts.back() = "!" + vkrParts.back();
    BracketsInto(vkrIndexes, vkrParts);
    FixedInto(fixedVkrIndexes, vkrIndexes);
}

FormMappingItem::FormMappingItem(const std::string& address) { SetAddress(address, false); }

UUIDMappingItem::UUIDMappingItem(const std::string& address) { SetAddress(address, true); }

// The texts are assigned, not initialised from a std::string, so that they stay in the record memory.
ValueMappingItem::ValueMappingItem(const std::string& address, const std::string& valueText,
                                   const std::string& groupText)
{
    group = groupText;
    value = valueText;
    SetAddress(address, false);
}

IndirectKeyValueMappingItem::IndirectKeyValueMappingItem(const std::string& address, const std::string& keyText,
                                                         const std::string& valueText, const std::string& groupText)
{
    group = groupText;
    key = keyText;
    // Kept ready because CoversMefPath compares it with a path that has lost its predicates.
    keyWithoutPredicates = data::RemovePredicates(keyText);
    value = valueText;
    SetAddress(address, false);
}

MultiCopyToSingleCopyMappingItem::MultiCopyToSingleCopyMappingItem(const std::string& address,
                                                                   const std::string& groupText)
{
    group = groupText;
    SetAddress(address, false);
}

} // namespace qkn
