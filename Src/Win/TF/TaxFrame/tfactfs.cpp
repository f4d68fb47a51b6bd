// ztfActiveFormSet's stored form and registration, and the whole of ztfRemoveForm.

#include "Src/Win/TF/TaxFrame/tfactfs.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afString.h"

static const char kThisFile[] = "tfactfs";

namespace {

// Must stay above kRegistered: objects of one file are initialised in order, and that registration
// hands this record over.
zccPersistentClassRecord gRecord =
    zccClassRecord<ztfActiveFormSet, zccPersistentClassRecord::kEntity>("ztfActiveFormSet");

zpError EndOfStream(uint32_t line, const char* text)
{
    zpError error(ktfErrEndOfStream);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

}  // namespace

void ztfRegisterActiveFormSetClass()
{
    zccPersistentBase::RegisterClassRecord(gRecord);
}

// Registered when the library loads, and again by the document (harmless).
static const bool kRegistered = (ztfRegisterActiveFormSetClass(), true);

ztfActiveFormSet::ztfActiveFormSet(zpError& rError, zccEntity* entity)
    : zccPersistentBase(rError, entity), mVersion(kVersion)
{
}

ztfActiveFormSet::~ztfActiveFormSet() = default;

const zccPersistentClassRecord* ztfActiveFormSet::GetClassRecord() const
{
    (void)kRegistered;
    return &gRecord;
}

// Writes nothing and reports success; LoadAlt reads nothing, so the pair agrees.
zpError ztfActiveFormSet::StoreAlt(zosStream&)
{
    return 0;
}

zpError ztfActiveFormSet::LoadAlt(zosStream&)
{
    return 0;
}

// Load reads the parts in this same order, so a change here needs the matching change there.
zpError ztfActiveFormSet::Store(zosStream& out)
{
    zpError error = zccPersistentBase::Store(out);
    if (error.IsError())
        return error;
    // The member has 32 bits but the stored field 16; without the cast the stream would get the
    // wider value.
    out << static_cast<uint16_t>(mVersion);
    if (out.GetStatus().IsError())
        return out.GetStatus();
    return zafString(mId).WriteToStream(out);
}

// Whatever the cause of a failure, the caller gets error 146; the context text tells which part
// was being read.
zpError ztfActiveFormSet::Load(zosStream& in, uint16_t& keep)
{
    zpError error = zccPersistentBase::Load(in, keep);
    if (error.IsError())
        return EndOfStream(__LINE__, "reading the active form-set record");
    uint16_t version = 0;
    in >> version;
    if (in.GetStatus().IsError())
        return EndOfStream(__LINE__, "reading the active form-set version");
    // The text goes into a local and reaches mId only after the last check, which is how a failed
    // load leaves the old identifier alone.
    zafString text;
    zpError status(0);
    text.ReadFromStream(status, in);
    if (status.IsError())
        return EndOfStream(__LINE__, "reading the active form-set identifier");
    mId.Assign(text);
    return 0;
}

ztfActiveFormSet* ztfActiveFormSet::FindOrCreate(zccEntity* entity)
{
    if (entity == nullptr)
        return nullptr;
    // An object found under this class id but of another type counts as not found, and a new
    // record is made.
    if (auto* found = dynamic_cast<ztfActiveFormSet*>(entity->FindPersistentObject(kClassID)))
        return found;
    zpError error(0);
    auto* record = new (std::nothrow) ztfActiveFormSet(error, entity);
    // The constructor reports failure through error, not by a null pointer, so the failed record
    // has to be deleted here.
    if (record != nullptr && error.IsError()) {
        delete record;
        return nullptr;
    }
    return record;
}

void ztfActiveFormSet::Record(zccEntity* entity, zccFormSetBase* formSet)
{
    if (ztfActiveFormSet* record = FindOrCreate(entity))
        record->SetFormSet(formSet);
}

// Not a pure read: an entity without a record gains one, and id becomes empty. With a null entity
// id is left as it was.
void ztfActiveFormSet::GetRecordedId(zccEntity* entity, zpString& id)
{
    if (ztfActiveFormSet* record = FindOrCreate(entity))
        record->GetId(id);
}

void ztfActiveFormSet::SetFormSet(zccFormSetBase* formSet)
{
    if (formSet == nullptr) {
        mId.Assign("");
        return;
    }
    // The template's identifier is preferred; a form set of another class, or one without a
    // template, gives its own identifier instead.
    auto* bound = dynamic_cast<zccFormSet*>(formSet);
    if (bound != nullptr && bound->GetFormSetTemplate() != nullptr)
        bound->GetFormSetTemplate()->GetIDString(mId);
    else
        mId.Assign(formSet->GetFormSetID());
}

ztfRemoveForm::ztfRemoveForm(zccEntity* entity) : mEntity(entity)
{
    if (mEntity == nullptr)
        return;
    zpError error(0);
    mEntity->AddEventReceiver(error, kccEventDeleteForm, this);
    // A null entity or a failed registration leaves this 0, and the destructor then never touches
    // mEntity. Once registered, the entity must outlive this object.
    mRegistered = error.IsOK() ? 1 : 0;
}

ztfRemoveForm::~ztfRemoveForm()
{
    if (mRegistered != 0) {
        zpError error(0);
        mEntity->RemoveEventReceiver(error, kccEventDeleteForm, this);
    }
}

zpError ztfRemoveForm::HandleEvent(zccEvent& event)
{
    if (event.GetType() == kccEventDeleteForm) {
        // Without an application object there is nobody to tell, and the event still succeeds. The
        // form travels as a bare pointer in the LPARAM.
        if (zafApplication* application = zafGetApplication())
            application->BroadcastMessage(ktfFormRemoved, 0,
                                          reinterpret_cast<LPARAM>(event.GetContext().GetForm()), false);
    }
    return 0;
}
