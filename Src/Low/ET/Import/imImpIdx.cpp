// The importable index.
#include "Src/Low/ET/Import/imImpIdx.h"

#include <algorithm>
#include <new>

#include "Src/Low/P/Primary/pExcept.h"

// Keeps a sorted name index of importables and resolves names to declarations inside a loaded
// list. The constructor reads the lists one after another and unloads each; a lookup then finds
// the entry by binary search and loads the list it names into mCached. Results are bound to bytes
// inside that list's block, and the resolution map remembers those places along with facts and
// children read from them. Everything in the map depends on the block, so it is dropped before the
// list is replaced. Callers get copies of facts and shared child vectors, which spare them another
// binding.
static const char kThisFile[] = "Src/Low/ET/Import/imImpIdx";

namespace {

// Callers pass their own __LINE__, so the error shows where it arose. Without a name, text itself
// serves as the format string and must hold no percent signs; a null name is therefore accepted.
zpError Failure(Error_t_t code, uint32_t line, const char* text, const char* name = nullptr)
{
    zpError error(zpExceptionBase(code, kThisFile, line, false));
    if (name)
        error.AddContext(zpCStringContext(kThisFile, line, "%s%s", text, name));
    else
        error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

// Compares a stored pointer with a plain entry, so lower_bound can search with a key that is not
// on the heap.
bool Less(const std::unique_ptr<zimImportableIndexEntry>& a, const zimImportableIndexEntry& key)
{
    return a->Compare(key) < 0;
}

}  // namespace

int zimImportableIndexEntry::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zimImportableIndexEntry*>(&other);
    return o ? mName.Compare(o->mName) : zpBase::Compare(other);
}

zimImportableIndex::zimImportableIndex(zpError& rError, zctFormSetList* list) : mList(list)
{
    mEntries.reserve(4);
    BuildIndex(rError);
}

zimImportableIndex::~zimImportableIndex()
{
    // The resolutions point into the loaded block, so they go before it does.
    Forget();
    if (mCached && mCached->IsLoaded())
        mCached->Unload();
}

bool zimImportableIndex::Insert(std::unique_ptr<zimImportableIndexEntry> entry)
{
    // lower_bound gives the first entry not less than the new one, which is either its duplicate
    // or the place that keeps the order FindEntry searches by. A duplicate is destroyed on return
    // and the earlier entry stays.
    auto at = std::lower_bound(mEntries.begin(), mEntries.end(), *entry, Less);
    if (at != mEntries.end() && (*at)->Compare(*entry) == 0)
        return false;
    mEntries.insert(at, std::move(entry));
    return true;
}

void zimImportableIndex::BuildIndex(zpError& rError)
{
    if (rError.IsError())
        return;
    if (!mList) {
        rError = Failure(3, __LINE__, "BuildIndex-NULL Formset List");
        return;
    }
    if (mCached) {
        rError = Failure(3, __LINE__, "BuildIndex-Non-Null Importable list");
        return;
    }
    uint16_t read = 0;
    // The counter is wider than the list number, so the cast loses nothing and the loop ends after
    // number 0xFFFE at the latest.
    for (uint32_t number = 0; number < 0xFFFF; ++number) {
        zimAttImportableList attribute(mList, uint16_t(number));
        zpError error = attribute.Load();
        // Code 202 marks the end of the lists: it is an error for the caller only when not one
        // list was read.
        if (error.GetCode() == 202) {
            if (read == 0)
                rError = error;
            return;
        }
        if (error.IsError()) {
            attribute.Unload();
            rError = error;
            return;
        }
        zctAttVarListPartBase& entries = attribute.GetIndexList();
        zimAttImportableIndexEntry stored;
        for (uint16_t i = 0; i < entries.GetCount(); ++i) {
            error = entries.GetAt(i, stored);
            zpString name, topLevel;
            if (error.IsOK()) {
                stored.GetName(name);
                stored.GetTopLevelName(topLevel);
            }
            std::unique_ptr<zimImportableIndexEntry> entry;
            if (error.IsOK()) {
                entry.reset(new (std::nothrow) zimImportableIndexEntry(name, topLevel, uint16_t(number)));
                if (!entry)
                    error = 3;
            }
            // Reading and allocation failures meet here, so the list is unloaded on one path
            // before the build stops. Entries inserted earlier stay in the index.
            if (error.IsError()) {
                attribute.Unload();
                rError = error;
                return;
            }
            Insert(std::move(entry));
        }
        error = attribute.Unload();
        if (error.IsError()) {
            rError = error;
            return;
        }
        ++read;
    }
}

const zimImportableIndexEntry* zimImportableIndex::FindEntry(const char* name) const
{
    zpString text;
    if (text.Assign(name ? name : "").IsError())
        return nullptr;
    // The key has no top-level name or list number; Compare looks at the name alone.
    const zimImportableIndexEntry key(text);
    auto at = std::lower_bound(mEntries.begin(), mEntries.end(), key, Less);
    return at != mEntries.end() && (*at)->Compare(key) == 0 ? at->get() : nullptr;
}

void zimImportableIndex::Forget()
{
    // With mResolvedBlock null as well, the next call of Resolutions takes any loaded block as
    // new.
    mResolved.clear();
    mResolvedBlock = nullptr;
}

std::map<std::string, zimImportableIndex::Resolved, std::less<>>* zimImportableIndex::Resolutions()
{
    // The map is usable only while the loaded block is the one it was filled from. The address
    // cannot tell apart two lists loaded one after the other at the same place, which is why
    // GetImportable also calls Forget before it changes lists.
    const uint8_t* block = mCached && mCached->IsLoaded() ? mCached->GetData() : nullptr;
    if (block == nullptr || block != mResolvedBlock) {
        Forget();
        if (block == nullptr)
            return nullptr;
        mResolvedBlock = block;
    }
    return &mResolved;
}

// Tries the resolved map first, then the index entry, then the list that holds the declaration.
// The bytes out is bound to belong to mCached, so a later lookup that needs another list
// invalidates them.
void zimImportableIndex::GetImportable(zpError& rError, const char* name, zimAttImportable& out, uint16_t* position)
{
    if (rError.IsError())
        return;
    // A string_view must not be made from null, and the map needs a real key.
    if (!name)
        name = "";
    if (!mList) {
        rError = Failure(3, __LINE__, "NULL Formset List passed when getting importable: ", name);
        return;
    }
    if (position)
        *position = 0;
    if (auto* resolved = Resolutions()) {
        auto at = resolved->find(std::string_view(name));
        if (at != resolved->end() && at->second.found) {
            out.SetData(at->second.importable.data, at->second.importable.avail);
            if (position)
                *position = at->second.importable.position;
            return;
        }
    }
    const zimImportableIndexEntry* entry = FindEntry(name);
    if (!entry) {
        rError = Failure(kimErrNoImportable, __LINE__, "Cannot find importable: ", name);
        return;
    }
    uint16_t cachedNumber = 0;
    // The held list is used again only if it is still loaded and has the entry's number; otherwise
    // it is replaced.
    if (!mCached || !mCached->GetIndex(cachedNumber) || cachedNumber != entry->GetListNumber() ||
        !mCached->IsLoaded()) {
        Forget();
        if (mCached && mCached->IsLoaded())
            mCached->Unload();
        mCached.reset(new (std::nothrow) zimAttImportableList(mList, entry->GetListNumber()));
        if (!mCached) {
            rError = Failure(3, __LINE__, "Cannot create new Importable-List from importable: ", name);
            return;
        }
        ++mListLoads;
        zpError error = mCached->Load();
        if (error.IsError()) {
            // A list that failed to load is not kept, so the next lookup tries afresh.
            mCached.reset();
            rError = error;
            return;
        }
    }
    const char* topLevel = entry->GetTopLevelName().GetText();
    // The index names the top-level importable under which each name lies. For an entry B with
    // top-level name A, A is bound to top first and B is then sought inside it; for A itself, out
    // is bound at once and place stays 0.
    const bool nested = entry->GetName().Compare(entry->GetTopLevelName()) != 0;
    zimAttImportable top;
    if (!mCached->FindImportable(rError, topLevel, nested ? top : out)) {
        if (rError.IsOK())
            rError = Failure(kimErrNoImportable, __LINE__, "Cannot find importable: ", name);
        return;
    }
    uint16_t place = 0;
    if (nested && !top.FindChildImportable(rError, name, out, place, true)) {
        if (rError.IsOK())
            rError = Failure(kimErrNoImportable, __LINE__, "Cannot find importable: ", name);
        return;
    }
    if (position)
        *position = place;
    // Remembered under the requested name, so the next request binds out without searching the
    // list.
    if (auto* resolved = Resolutions()) {
        Resolved& found = (*resolved)[name];
        found.found = true;
        found.importable = {out.GetBoundData(), out.GetBoundAvail(), place, false, {}};
    }
}

zimImportableIndex::Bound* zimImportableIndex::FindResolvedValue(const char* importable, const char* name)
{
    // Null names are turned away before a string_view is made from them.
    if (name == nullptr || importable == nullptr)
        return nullptr;
    auto* resolved = Resolutions();
    if (resolved == nullptr)
        return nullptr;
    auto at = resolved->find(std::string_view(importable));
    if (at == resolved->end())
        return nullptr;
    auto value = at->second.values.find(std::string_view(name));
    // Map nodes do not move, so the pointer stays good while other values are added, until Forget
    // clears the map.
    return value != at->second.values.end() ? &value->second : nullptr;
}

bool zimImportableIndex::GetValue(zpError& rError, const char* importable, const char* name,
                                  zimAttImportableValue& out, uint16_t& position)
{
    if (rError.IsError())
        return false;
    if (const Bound* known = FindResolvedValue(importable, name)) {
        out.SetData(known->data, known->avail);
        position = known->position;
        return true;
    }
    // Also makes the list holding importable the loaded one and records the importable, so the
    // value found can be stored under it below.
    zimAttImportable owner;
    GetImportable(rError, importable, owner);
    // When the value is not found, false is returned and no error is added here, so callers must
    // look at the result as well as rError.
    if (rError.IsError() || owner.FindValue(rError, name, out, position) == 0)
        return false;
    if (importable != nullptr) {
        if (auto* resolved = Resolutions()) {
            auto at = resolved->find(std::string_view(importable));
            // Facts are marked absent; GetValueFacts fills them in when first asked.
            if (at != resolved->end())
                at->second.values[name] = {out.GetBoundData(), out.GetBoundAvail(), position, false, {}};
        }
    }
    return true;
}

void zimImportableIndex::GetImportableFacts(zpError& rError, const char* name, ImportableFacts& out)
{
    if (rError.IsError())
        return;
    // Every instance asks this; the declaration is bound only the first time.
    if (name != nullptr) {
        if (auto* resolved = Resolutions()) {
            auto at = resolved->find(std::string_view(name));
            if (at != resolved->end() && at->second.found && at->second.hasFacts) {
                out = at->second.facts;
                return;
            }
        }
    }
    zimAttImportable declaration;
    uint16_t position = 0;
    GetImportable(rError, name, declaration, &position);
    if (rError.IsError())
        return;
    zpError kept = out.parentName.Assign(declaration.GetParentName().GetText(), declaration.GetParentName().GetLength());
    if (kept.IsOK())
        kept = out.name.Assign(name);
    if (kept.IsError()) {
        rError = Failure(3, __LINE__, "Cannot keep the parent of importable: ", name);
        return;
    }
    out.secondValue = declaration.GetSecondValue();
    out.repeating = declaration.GetRepeating();
    out.scopeMode = declaration.GetScopeMode();
    out.maxTextLength = declaration.GetMaxTextLength();
    out.position = position;
    if (name != nullptr) {
        if (auto* resolved = Resolutions()) {
            auto at = resolved->find(std::string_view(name));
            // The facts are stored only if the recorded resolution points at the very element they
            // were read from.
            if (at != resolved->end() && at->second.found && at->second.importable.data == declaration.GetBoundData()) {
                try {
                    // Copying the strings may run out of memory; out is already complete, so the
                    // caller still succeeds and only the shortcut is lost.
                    at->second.facts = out;
                    at->second.hasFacts = true;
                } catch (const std::bad_alloc&) {
                    at->second.hasFacts = false;  // asked again next time
                }
            }
        }
    }
}

zimImportableIndex::ChildDeclarations zimImportableIndex::GetChildDeclarations(zpError& rError, const char* name)
{
    if (rError.IsError())
        return nullptr;
    if (name != nullptr) {
        if (auto* resolved = Resolutions()) {
            auto at = resolved->find(std::string_view(name));
            // Shared ownership keeps the vector alive for its holders even after Forget drops the
            // map.
            if (at != resolved->end() && at->second.found && at->second.children)
                return at->second.children;
        }
    }
    zimAttImportable declaration;
    GetImportable(rError, name, declaration);
    if (rError.IsError())
        return nullptr;
    return GetChildDeclarations(rError, name, declaration);
}

bool zimImportableIndex::GetValueFacts(zpError& rError, const char* importable, const char* name, ValueFacts& out)
{
    if (rError.IsError())
        return false;
    // Every value of every instance asks this; the declaration is bound only the first time.
    if (const Bound* known = FindResolvedValue(importable, name); known != nullptr && known->hasFacts) {
        out = known->facts;
        return true;
    }
    zimAttImportableValue declaration;
    uint16_t position = 0;
    if (!GetValue(rError, importable, name, declaration, position))
        return false;
    if (out.name.Assign(name).IsError()) {
        rError = Failure(3, __LINE__, "Cannot keep the name of value: ", name);
        return false;
    }
    out.flags = declaration.GetFlags();
    out.repeating = declaration.GetRepeating();
    out.scopeMode = declaration.GetScopeMode();
    out.identifying = declaration.GetIdentifying();
    out.position = position;
    out.described = declaration.GetDescription().HasCondition() || declaration.GetDescription().GetParts().GetCount() > 0;
    // GetValue has just recorded the value, so it is found here and can take the facts. With a
    // null importable nothing was recorded, and the facts go to the caller alone.
    if (Bound* known = FindResolvedValue(importable, name)) {
        known->facts = out;
        known->hasFacts = true;
    }
    return true;
}

zimImportableIndex::ChildDeclarations zimImportableIndex::GetChildDeclarations(zpError& rError, const char* name,
                                                                               const zimAttImportable& declaration)
{
    if (rError.IsError())
        return nullptr;
    // Stays null when the declaration is not the one recorded under name; the children are then
    // read and returned but not kept.
    Resolved* known = nullptr;
    if (name != nullptr && declaration.GetBoundData() != nullptr) {
        if (auto* resolved = Resolutions()) {
            auto at = resolved->find(std::string_view(name));
            if (at != resolved->end() && at->second.found && at->second.importable.data == declaration.GetBoundData())
                known = &at->second;
        }
    }
    if (known && known->children)
        return known->children;
    std::shared_ptr<std::vector<ChildDeclaration>> children(new (std::nothrow) std::vector<ChildDeclaration>);
    if (!children) {
        rError = Failure(3, __LINE__, "Cannot keep the children of importable: ", name);
        return nullptr;
    }
    const zctAttVarListPartBase& list = declaration.GetChildren();
    zimAttImportableOrValueWrapper wrapper;
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        // One unreadable child fails the whole call, and no partial vector is stored.
        rError = list.GetAt(i, wrapper);
        if (rError.IsError())
            return nullptr;
        ChildDeclaration child;
        child.kind = wrapper.GetKind();
        bool bound = false;
        zpError kept;
        if (wrapper.GetKind() == zimAttImportableOrValueWrapper::kValue) {
            zimAttImportableValue value;
            bound = wrapper.BindValue(value);
            if (bound) {
                kept = child.name.Assign(value.GetName().GetText(), value.GetName().GetLength());
                child.repeating = value.GetRepeating();
                child.required = value.GetRequired() != 0;
            }
        } else {
            zimAttImportable importable;
            bound = wrapper.BindImportable(importable);
            if (bound) {
                kept = child.name.Assign(importable.GetName().GetText(), importable.GetName().GetLength());
                child.repeating = importable.GetRepeating();
            }
        }
        if (kept.IsError()) {
            rError = Failure(3, __LINE__, "Cannot keep the children of importable: ", name);
            return nullptr;
        }
        // Skipped children leave no gap, so a vector index is not a place in the list: if the
        // second of three cannot be bound, the third has index 1.
        if (bound)
            children->push_back(std::move(child));
    }
    if (known)
        known->children = children;
    return children;
}
