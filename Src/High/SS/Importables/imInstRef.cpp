// Importable instance references.
#include "Src/High/SS/Importables/imInstRef.h"

#include <cstring>
#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/Import/giGenImp.h"
#include "Src/High/SS/Importables/imEval.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imMapIdx.h"
#include "Src/High/SS/Importables/imMapTgt.h"
#include "Src/High/SS/Importables/imSrcBnd.h"
#include "Src/High/SS/Importables/imUtil.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps a record of one imported block of data so that it can be found again later. The form set
// is held as an entity pointer plus an id, so each use looks it up anew and may find it gone.
// Removal and the check for targets follow the same path: form set, its template's mapping index,
// the entry for the binding's importable name, then an evaluator that lists the existing targets.
// Removal reports a missing form set or index as an error, while the check keeps its errors to
// itself and answers true.
static const char kThisFile[] = "imInstRef.cpp";

zimImportableInstanceRef::zimImportableInstanceRef(zccFormSet* formSet, const zpString& description,
                                                   zimSourceBinding* binding)
    : mBinding(binding)
{
    // Without a form set the entity stays null and the id empty, so a later FindFormSet ends in
    // error 539.
    if (formSet != nullptr) {
        mEntity = formSet->GetEntity();
        mFormSetID.Assign(formSet->GetFormSetID());
    }
    mDescription.Assign(description);
}

zimImportableInstanceRef::~zimImportableInstanceRef() = default;

const zpString& zimImportableInstanceRef::GetImportableName() const
{
    // The caller gets a reference, so the empty name must outlive the call; the static gives it
    // that lifetime.
    static const zpString kNone;
    return mBinding ? mBinding->GetImportableName() : kNone;
}

int zimImportableInstanceRef::Compare(const zpBase& other) const
{
    const auto* that = dynamic_cast<const zimImportableInstanceRef*>(&other);
    if (that == nullptr)
        return zpBase::Compare(other);
    const int c = std::strcmp(mDescription.GetText(), that->mDescription.GetText());
    if (c != 0)
        return c < 0 ? -1 : 1;
    // With equal descriptions, a reference without a binding sorts before one that has it (-1),
    // and two without are equal (0). This also keeps the last line from dereferencing null.
    if (mBinding == nullptr || that->mBinding == nullptr)
        return mBinding == that->mBinding ? 0 : (mBinding == nullptr ? -1 : 1);
    return mBinding->Compare(*that->mBinding);
}

void zimImportableInstanceRef::Store(zpError& rError, zosStream& out) const
{
    if (rError.IsError())
        return;
    rError = zimWriteString(out, mFormSetID);
    if (rError.IsOK())
        rError = zimWriteString(out, mDescription);
    // Load reads a binding whenever both texts were read, so a reference without one writes a
    // default-constructed binding to keep the stream layout the same. After a reload it holds a
    // binding object instead of null.
    if (rError.IsOK() && mBinding != nullptr)
        mBinding->Store(rError, out);
    else if (rError.IsOK())
        zimSourceBinding().Store(rError, out);
}

void zimImportableInstanceRef::Load(zpError& rError, zosStreamProcessor& in, zccEntity* entity, uint16_t& loaded)
{
    // Set before the first return, so a failure in either text or in the allocation leaves the
    // caller with 0.
    loaded = 0;
    if (rError.IsError())
        return;
    // The old description and binding go before anything is read, so a load that stops halfway
    // cannot pair the previous binding with a new id.
    mDescription.Clear();
    mBinding.reset();
    mEntity = entity;
    if (!zimReadText(rError, in, mFormSetID) || !zimReadText(rError, in, mDescription))
        return;
    mBinding.reset(new (std::nothrow) zimSourceBinding);
    if (mBinding == nullptr) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the binding of an instance reference");
        return;
    }
    mBinding->Load(rError, in, loaded);
}

zccFormSet* zimImportableInstanceRef::FindFormSet(zpError& rError) const
{
    // No entity, a look-up that gives null and an object that is not a zccFormSet all end in the
    // same error, with the id as context.
    zccFormSet* formSet = mEntity != nullptr ? dynamic_cast<zccFormSet*>(mEntity->FindFormSetByID(mFormSetID))
                                             : nullptr;
    if (formSet == nullptr) {
        rError = zpCodedError(kimErrNoFormSet, kThisFile, __LINE__, "the form set of an import is missing");
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, mFormSetID.GetText()));
    }
    return formSet;
}

void zimImportableInstanceRef::RemoveImportedData(zpError& rError, zimImportableFactory& factory)
{
    if (rError.IsError() || mBinding == nullptr)
        return;
    zccFormSet* formSet = FindFormSet(rError);
    if (rError.IsError())
        return;
    zimImportableMappingIndex* index = factory.FindMappingIndex(formSet->GetFormSetTemplate());
    if (index == nullptr) {
        rError = zpCodedError(kimErrNoFormSet, kThisFile, __LINE__, "the form set maps no importables");
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, mFormSetID.GetText()));
        return;
    }
    zimAttImportableMappingIndexImportableEntry entry;
    // No error is added here: when the template has no entry for the name, nothing is removed and
    // rError stays as the look-up left it.
    if (!index->FindImportable(rError, mBinding->GetImportableName(), entry))
        return;
    zimExpressionEvaluator evaluator(&factory);
    evaluator.SetFormSet(formSet);
    zimExpressionEvaluator::TargetList targets;
    evaluator.GetExistingTargets(rError, entry.GetTarget(), targets);
    if (rError.IsError())
        return;
    for (const auto& target : targets) {
        // A new import for each target, because its context is that target. It needs the binding's
        // tag before the test below, which compares the context with the tag the import carries.
        zgiGeneralImport import(formSet);
        import.SetSourceTag(mBinding->GetSourceTag(rError, true));
        target->SetImportContext(rError, import);
        if (rError.IsOK() && import.IsContextTaggedWith(rError, import.GetSourceTag()))
            import.RemoveImport(rError, false, 0);
        // Targets handled before an error stay cleared; the rest are not touched.
        if (rError.IsError())
            return;
    }
}

bool zimImportableInstanceRef::HasTargets(zimImportableFactory& factory)
{
    zpError e(0);
    zccFormSet* formSet = FindFormSet(e);
    zimImportableMappingIndex* index = formSet != nullptr ? factory.FindMappingIndex(formSet->GetFormSetTemplate())
                                                          : nullptr;
    zimAttImportableMappingIndexImportableEntry entry;
    // True also stands for "cannot tell". A form set that is gone gives a null index and so true,
    // which keeps a caller from taking a failed look-up as proof that the data has gone.
    if (index == nullptr || mBinding == nullptr || !index->FindImportable(e, mBinding->GetImportableName(), entry))
        return true;
    zimExpressionEvaluator evaluator(&factory);
    evaluator.SetFormSet(formSet);
    zimExpressionEvaluator::TargetList targets;
    evaluator.GetExistingTargets(e, entry.GetTarget(), targets);
    return e.IsError() || !targets.empty();
}

void zimCollectBindingNames(zpError& rError, const std::vector<const zgiSourceTag*>& tags,
                            std::vector<zpString>& names)
{
    for (const zgiSourceTag* tag : tags) {
        // A null tag ends the collection without an error. Names are appended and kept on a stop:
        // tags A, null, B add the text of A alone.
        if (rError.IsError() || tag == nullptr)
            return;
        zimSourceBinding binding;
        binding.LoadFromSourceTag(rError, *tag);
        if (rError.IsError())
            return;
        zpString name;
        rError = name.Assign(binding.GetSourceText());
        if (rError.IsError())
            return;
        names.push_back(name);
    }
}
