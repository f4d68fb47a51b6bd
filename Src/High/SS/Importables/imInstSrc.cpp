// Importable instances: where their data came from and where it already is.
#include <new>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/Import/giGenImp.h"
#include "Src/High/SS/Importables/imEval.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imMapTgt.h"
#include "Src/High/SS/Importables/imSrcAcct.h"
#include "Src/High/SS/Importables/imSrcBnd.h"
#include "Src/High/SS/Importables/imUTag.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Ties an instance to its source and finds the places in a form set where its data may already be.
// The account supplies the identification texts for the source binding, and the binding supplies
// the tag that marks imported data. Look-ups of places go through the mapping entry for the
// instance's name and then an evaluator, so the form set has to be set beforehand. Both halves
// meet in the same-source test, which puts an import over a candidate and compares the tags found
// there with the instance's own.
static const char kThisFile[] = "imInstSrc.cpp";

// Recurses through the child instances so that the whole subtree shares one pointer. Values are
// passed over, and the IsValue test is what makes the static cast valid.
void zimImportableInstance::SetFormSetOnly(zccFormSet* formSet)
{
    mFormSet = formSet;
    for (auto& child : mChildren)
        if (!child->IsValue())
            static_cast<zimImportableInstance*>(child.get())->SetFormSetOnly(formSet);
}

void zimImportableInstance::SetSourceAccount(zimSourceAccount* account)
{
    mAccount = account;
    // The flag is looked up by name, so the name must be set by now. A null account gives 0, and
    // any flag set earlier through SetReplaceFlag is overwritten.
    mReplace = account != nullptr ? account->GetSupportedFlag(mName.GetText()) : 0;
}

zimSourceBinding* zimImportableInstance::GetSourceBinding(zpError& rError, bool fresh)
{
    if (rError.IsError() || mAccount == nullptr)
        return nullptr;
    // The held binding stays owned by the instance; a fresh one is a clone that the caller must
    // delete.
    if (mBinding != nullptr)
        return fresh ? mBinding->Clone(rError) : mBinding.get();
    auto keys = std::unique_ptr<zimKeyValueList>(new (std::nothrow) zimKeyValueList);
    if (keys == nullptr) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the binding's keys");
        return nullptr;
    }
    for (uint16_t i = 0; i < mAccount->GetIdentificationCount(); ++i) {
        // Identifications that are not keys are left out, and the order is kept: with three, of
        // which 0 and 2 are keys, the list holds the texts of 0 and 2.
        if (!mAccount->IsKeyIdentification(i))
            continue;
        auto key = std::unique_ptr<zpString>(new (std::nothrow) zpString);
        if (key == nullptr) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a binding key");
            return nullptr;
        }
        rError = key->Assign(mAccount->GetIdentificationText(i));
        // The list takes the raw pointer, but the local owner lets go of it only after Append
        // succeeds, so an error return still frees the key.
        if (rError.IsOK())
            rError = keys->Append(key.get());
        if (rError.IsError())
            return nullptr;
        key.release();
    }
    std::unique_ptr<zimUniqueInstanceTag> tag;
    // The binding gets its own copy, since the instance keeps owning mTag. An untagged instance
    // passes null.
    if (mTag != nullptr) {
        tag.reset(mTag->Clone(rError));
        if (rError.IsError())
            return nullptr;
    }
    // Keys and tag go in as raw pointers and are released only once the binding exists. If the
    // allocation fails, the constructor has not run and the local owners free both.
    auto binding = std::unique_ptr<zimSourceBinding>(
        new (std::nothrow) zimSourceBinding(mAccount->GetSourceName(), keys.get(), mName, tag.get()));
    if (binding == nullptr) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a source binding");
        return nullptr;
    }
    keys.release();
    tag.release();
    // A fresh binding is not kept, so a later call with fresh false still builds the held one.
    if (fresh)
        return binding.release();
    mBinding = std::move(binding);
    return mBinding.get();
}

namespace {

// The mapping entry of the importable in the form set's template; false when none maps it.
bool FindMappingEntry(zpError& rError, zimImportableFactory* factory, zccFormSet* formSet, const zpString& name,
                      zimAttImportableMappingIndexImportableEntry& entry)
{
    // False comes without an error when there is no form set or no index for its template, so
    // callers that must tell "not mapped" from a failure have to look at rError.
    if (rError.IsError() || formSet == nullptr)
        return false;
    zimImportableMappingIndex* index = factory->FindMappingIndex(formSet->GetFormSetTemplate());
    return index != nullptr && index->FindImportable(rError, name, entry);
}

}  // namespace

void zimImportableInstance::FindExistingTargets(zpError& rError,
                                                std::vector<std::unique_ptr<zimImportableMappingTarget>>& candidates,
                                                bool lastOnly)
{
    WalkExistingTargets(rError, candidates, lastOnly, false, nullptr);
}

void zimImportableInstance::FindExistingTargetsBelow(
    zpError& rError, std::vector<std::unique_ptr<zimImportableMappingTarget>>& candidates, const zccFormBase* anchor)
{
    WalkExistingTargets(rError, candidates, false, true, anchor);
}

void zimImportableInstance::WalkExistingTargets(zpError& rError,
                                                std::vector<std::unique_ptr<zimImportableMappingTarget>>& candidates,
                                                bool lastOnly, bool anchored, const zccFormBase* anchor)
{
    zimAttImportableMappingIndexImportableEntry entry;
    if (!FindMappingEntry(rError, mFactory, mFormSet, mName, entry))
        return;
    zimExpressionEvaluator evaluator(mFactory);
    evaluator.SetFormSet(mFormSet);
    evaluator.SetInstance(this);
    // The flag decides, not a null test, so a null anchor is also handed to the evaluator.
    if (anchored)
        evaluator.SetAnchor(anchor);
    evaluator.GetExistingTargets(rError, entry.GetTarget(), candidates, lastOnly);
}

bool zimImportableInstance::GetFirstTargetFormID(zpError& rError, zctFormID& out)
{
    zimAttImportableMappingIndexImportableEntry entry;
    if (!FindMappingEntry(rError, mFactory, mFormSet, mName, entry))
        return false;
    // Neither form set nor instance is given to this evaluator: the id is taken from the target
    // expression of the entry.
    zimExpressionEvaluator evaluator(mFactory);
    return evaluator.GetFirstFormID(rError, entry.GetTarget(), out);
}

std::unique_ptr<zgiGeneralImport> zimImportableInstance::NewGeneralImport(zpError& rError,
                                                                          const zimImportableMappingTarget& target)
{
    if (rError.IsError())
        return nullptr;
    auto import = std::unique_ptr<zgiGeneralImport>(new (std::nothrow) zgiGeneralImport(mFormSet));
    if (import == nullptr) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a general import");
        return nullptr;
    }
    target.SetImportContext(rError, *import);
    // An error from setting the context makes this return null, so no tag is set and the import is
    // dropped below. Without an account it is null with no error, and the import is returned
    // untagged.
    zimSourceBinding* binding = GetSourceBinding(rError, false);
    if (rError.IsOK() && binding != nullptr)
        import->SetSourceTag(binding->GetSourceTag(rError, true));
    if (rError.IsError())
        return nullptr;
    return import;
}

bool zimImportableInstance::IsSameSourceData(zpError& rError, const zimImportableMappingTarget& candidate)
{
    std::unique_ptr<zgiGeneralImport> import = NewGeneralImport(rError, candidate);
    // An instance without an account has no tag to compare, so it matches no candidate.
    if (rError.IsError() || import == nullptr || import->GetSourceTag() == nullptr)
        return false;
    std::unique_ptr<zgiSourceTagList> tags(import->GetContextSourceTags(rError));
    if (rError.IsError() || tags == nullptr)
        return false;
    // One equal tag is enough, even if other sources have also put data in this place; the
    // comparison is by IsEqual, not by pointer.
    for (uint16_t i = 0; i < tags->GetCount(); ++i)
        if (const zgiSourceTag* tag = tags->GetAt(i); tag != nullptr && tag->IsEqual(*import->GetSourceTag()))
            return true;
    return false;
}
