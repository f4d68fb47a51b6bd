// The importable mapping index.
#include "Src/High/SS/Importables/imMapIdx.h"

#include <new>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Importables/imEval.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/Low/AT/Import/imAtImp.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Loads the importable mapping index of a form set, hands out mappings by importable name and puts
// a list of instances into the order the index prescribes. Init has to succeed before lookups can
// find anything; without a loaded index, finding an importable yields false and asking for a
// mapping yields an error. When keeping is on, a mapping is held together with the statements,
// expressions and addresses already decoded from it, so that later instances can reuse them. These
// decoded nodes are found again by the address of their bytes. Sorting draws instances one at a
// time through FindNextInstance, once for each ordering in turn.
static const char kThisFile[] = "imMapIdx.cpp";

zimImportableMappingIndex::~zimImportableMappingIndex() { Drop(); }

void zimImportableMappingIndex::Drop()
{
    // Kept mappings go first, so every zimKeptMapping pointer handed out earlier is dead after
    // this call.
    mKept.clear();
    if (mIndex && mIndex->IsLoaded())
        mIndex->Unload();
    mIndex.reset();
}

// An error already in rError leaves the present index untouched. Otherwise the old index is
// dropped before the new one is made, so a failure ends with no index rather than the previous
// one.
void zimImportableMappingIndex::Init(zpError& rError, zctFormSet* formSetTemplate)
{
    if (rError.IsError())
        return;
    Drop();
    mTemplate = formSetTemplate;
    mIndex.reset(new (std::nothrow) zimAttImportableMappingIndex(formSetTemplate));
    if (!mIndex) {
        mTemplate = nullptr;
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an importable mapping index");
        return;
    }
    rError = mIndex->Load();
    // A half-loaded index is not retained: the null mIndex is what the other methods test.
    if (rError.IsError())
        mIndex.reset();
}

bool zimImportableMappingIndex::FindImportable(zpError& rError, const zpString& name,
                                               zimAttImportableMappingIndexImportableEntry& entry) const
{
    if (rError.IsError() || !mIndex)
        return false;
    uint16_t position = 0;
    return mIndex->FindEntry(rError, name, entry, position);
}

// The caller owns the result; nothing is kept here, even when keeping is on.
std::unique_ptr<zimAttImportableMapping> zimImportableMappingIndex::GetMapping(zpError& rError,
                                                                               const zpString& name) const
{
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zimAttImportableMapping> mapping;
    if (mIndex)
        mapping = mIndex->GetMapping(rError, name);
    // Only a lookup that failed without an error of its own gets this code, so a load error
    // reaches the caller unchanged.
    if (!mapping && rError.IsOK())
        rError = zpCodedError(kimErrNoImportable, kThisFile, __LINE__, "the form set maps no such importable");
    return mapping;
}

// Turning keeping off frees the kept mappings at once. Turning it on loads nothing; the map fills
// as GetKeptMapping is called.
void zimImportableMappingIndex::SetKeepMappings(bool on)
{
    mKeep = on;
    if (!on)
        mKept.clear();
}

// Null with rError still clear means that keeping is off, and the caller then has to load a
// mapping of its own. The result belongs to the index and must not be deleted.
zimKeptMapping* zimImportableMappingIndex::GetKeptMapping(zpError& rError, const zpString& name)
{
    if (rError.IsError() || !mKeep)
        return nullptr;
    // The key compares byte for byte, so spellings that differ only in case get separate entries.
    const std::string key(name.GetText() != nullptr ? name.GetText() : "", name.GetLength());
    if (const auto at = mKept.find(key); at != mKept.end())
        return &at->second;
    std::unique_ptr<zimAttImportableMapping> mapping = GetMapping(rError, name);
    if (mapping == nullptr)
        return nullptr;
    try {
        zimKeptMapping& kept = mKept[key];
        kept.mapping = std::move(mapping);
        return &kept;
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a kept mapping");
        return nullptr;
    }
}

const zimAttImportableMappingStatement* zimKeptMapping::FindStatement(
    const zimAttImportableMappingStatementWrapper& wrapper) const
{
    // The address of the body is the key, but size and kind must match too. If 40 bytes were kept
    // at an address, a wrapper with 12 bytes at the same address gets null and not the wrong node.
    const auto at = wrapper.GetBody() != nullptr ? mStatements.find(wrapper.GetBody()) : mStatements.end();
    if (at == mStatements.end() || at->second.size != wrapper.GetBodySize() || at->second.kind != wrapper.GetKind())
        return nullptr;
    return at->second.node.get();
}

const zimAttExpression* zimKeptMapping::FindExpression(const zimAttExpressionWrapper& wrapper) const
{
    const auto at = wrapper.GetBody() != nullptr ? mExpressions.find(wrapper.GetBody()) : mExpressions.end();
    if (at == mExpressions.end() || at->second.size != wrapper.GetSize() || at->second.kind != wrapper.GetKind())
        return nullptr;
    return at->second.node.get();
}

namespace {

// Takes node over only on success. On null the caller's node is still its own and can be used for
// this run, which is why running out of memory here is no error.
template <class Map, class Node>
const Node* KeepDecoded(Map& map, const uint8_t* body, uint32_t size, uint8_t kind, std::unique_ptr<Node>& node)
{
    if (body == nullptr || node == nullptr)
        return nullptr;
    try {
        // This lookup is the only step that can throw, and it comes before node is moved, so the
        // catch leaves the caller's node whole.
        auto& kept = map[body];
        if (kept.node != nullptr)
            return nullptr;  // the same place with other bytes: left to the plain road
        kept.size = size;
        kept.kind = kind;
        kept.node = std::move(node);
        return kept.node.get();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

const zimAttImportableMappingStatement* zimKeptMapping::KeepStatement(
    const zimAttImportableMappingStatementWrapper& wrapper, std::unique_ptr<zimAttImportableMappingStatement>& statement)
{
    return KeepDecoded(mStatements, wrapper.GetBody(), wrapper.GetBodySize(), wrapper.GetKind(), statement);
}

const zimAttExpression* zimKeptMapping::KeepExpression(const zimAttExpressionWrapper& wrapper,
                                                       std::unique_ptr<zimAttExpression>& expression)
{
    return KeepDecoded(mExpressions, wrapper.GetBody(), wrapper.GetSize(), wrapper.GetKind(), expression);
}

zimKeptMapping::Lists::List* zimKeptMapping::ListOf(const zimAttImportableMappingStatementList& list)
{
    return mLists.Of(list.GetStatements());
}

const zimFieldAddress* zimKeptMapping::FindAddress(const zimAttFieldAddress& attribute) const
{
    const uint8_t* at = attribute.GetLevels().GetDataAddress();
    const auto kept = at != nullptr ? mAddresses.find(at) : mAddresses.end();
    // The levels' size is cut to 8 bits just as KeepAddress cuts it; uncut, a size of 300 would be
    // compared with a stored 44 and never match.
    if (kept == mAddresses.end() || kept->second.size != attribute.GetSize() ||
        kept->second.kind != uint8_t(attribute.GetLevels().GetDataSize()))
        return nullptr;
    return kept->second.node.get();
}

const zimFieldAddress* zimKeptMapping::KeepAddress(const zimAttFieldAddress& attribute,
                                                   std::unique_ptr<zimFieldAddress>& address)
{
    // The levels' size stands in for a kind: an address is told apart by its size and theirs.
    return KeepDecoded(mAddresses, attribute.GetLevels().GetDataAddress(), attribute.GetSize(),
                       uint8_t(attribute.GetLevels().GetDataSize()), address);
}

// Returns an index into instances, or kNone when this ordering has nothing more to pick. It
// removes nothing itself: the caller must take the picked instance out, or the same one may come
// back.
uint16_t zimImportableMappingIndex::FindNextInstance(zpError& rError, const zimAttImportableOrdering& ordering,
                                                     const std::vector<zimImportableInstance*>& instances,
                                                     uint16_t& cursor) const
{
    if (rError.IsError() || instances.empty())
        return kNone;
    auto firstOf = [&](const zpString& name) -> uint16_t {
        for (size_t i = 0; i < instances.size(); ++i)
            if (instances[i]->GetName().EqualsNoCase(name))
                return uint16_t(i);
        return kNone;
    };
    const uint16_t names = ordering.GetNameCount();
    zpString name;
    switch (ordering.GetKind()) {
    case 1:
        if (names == 0)
            return kNone;
        // Only the first name counts for this kind; repeated calls draw its instances in list
        // order.
        ordering.GetNameAt(rError, 0, name);
        return rError.IsOK() ? firstOf(name) : kNone;
    case 2:
        // Takes the names in rotation. With names A, B, C and instances B1, A1, A2, C1, the draws
        // give A1, B1, C1, A2. The cursor stays on the name that hit, and the caller steps it on.
        // One full round without a hit ends the ordering, and with no names the loop never reaches
        // the modulo.
        for (uint16_t k = 0; k < names; ++k, ++cursor) {
            ordering.GetNameAt(rError, uint16_t(cursor % names), name);
            if (rError.IsError())
                return kNone;
            const uint16_t at = firstOf(name);
            if (at != kNone)
                return at;
        }
        return kNone;
    case 3: {
        uint16_t best = kNone, bestName = 0;
        std::unique_ptr<zccValue> bestValue;
        zimExpressionEvaluator evaluator(instances.front()->GetFactory());
        for (size_t i = 0; i < instances.size(); ++i) {
            uint16_t position = 0;
            // Instances whose name is not in the ordering do not compete and are left for later
            // orderings.
            if (!ordering.FindName(rError, instances[i]->GetName().GetText(), position))
                continue;
            zimAttValueRefExpression expression;
            if (!ordering.GetExpressionAt(rError, position, expression))
                continue;
            evaluator.SetInstance(instances[i]);
            std::unique_ptr<zccValue> value(evaluator.Evaluate(rError, expression));
            if (rError.IsError())
                return kNone;
            bool better = best == kNone;
            if (!better) {
                // When comparison 5 decides, the name listed earlier wins: position 0 replaces a
                // best at position 1. Between instances of the same name the one met first stays,
                // since position is not below bestName.
                better = zcpEvaluator::OperatorCompare(rError, 2, value.get(), bestValue.get()) ||
                         (zcpEvaluator::OperatorCompare(rError, 5, value.get(), bestValue.get()) &&
                          position < bestName);
                if (rError.IsError())
                    return kNone;
            }
            if (better) {
                best = uint16_t(i);
                bestName = position;
                bestValue = std::move(value);
            }
        }
        return best;
    }
    default: return kNone;
    }
}

void zimImportableMappingIndex::SortInstances(zpError& rError, std::vector<zimImportableInstance*>& instances) const
{
    if (rError.IsError() || !mIndex || mIndex->GetOrderings().GetCount() == 0)
        return;
    std::vector<zimImportableInstance*> sorted;
    try {
        // Reserving for all instances up front means that the later insertions need no allocation,
        // so no instance can be lost halfway through the move.
        sorted.reserve(instances.size());
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the instance order");
        return;
    }
    // An error ends the ordering early; the list is put back together whatever happened.
    zpError ordering(0);
    const zctAttVarListPartBase& orderings = mIndex->GetOrderings();
    zimAttImportableOrdering entry;
    for (uint16_t o = 0; ordering.IsOK() && o < orderings.GetCount(); ++o) {
        ordering = orderings.GetAt(o, entry);
        // The cursor starts afresh for each ordering and moves past the name that was just used.
        for (uint16_t cursor = 0; ordering.IsOK(); ++cursor) {
            const uint16_t at = FindNextInstance(ordering, entry, instances, cursor);
            if (at == kNone || at >= instances.size())
                break;
            sorted.push_back(instances[at]);
            // Erasing keeps the rest in their order and makes sure that no instance is placed
            // twice.
            instances.erase(instances.begin() + at);
        }
    }
    // Instances that no ordering picked follow in their original order. This also runs after an
    // ordering error, which stays in the local variable and is not passed to rError.
    sorted.insert(sorted.end(), instances.begin(), instances.end());
    instances.swap(sorted);
}
