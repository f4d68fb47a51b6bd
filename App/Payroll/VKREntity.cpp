/*
 * Lets a host store and load one payroll entity and reach its form sets through a
 * reference-counted wrapper. Save and Load do the work and raise errors, while SaveToMemory and
 * LoadFromMemory run them inside zQsfGuard with the host's rError. GetFormSet and AddFormSet hand
 * out VKRFormSet wrappers around form sets of the same entity. All of these need mEntity and raise
 * error 103 when it is null, which is so after a failed construction or once ObjectGone has run.
 * The destructor deletes the entity only if this wrapper created it.
 */
#include "App/Payroll/VKREntity.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfGuard.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "App/Payroll/VKRFormSet.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pErrCtx.h"

namespace {

const char kThisFile[] = "App/Payroll/VKREntity";

void Raise(const zpError& error)
{
    if (error.IsError())
        error.Throw();
}

}  // namespace

// A constructor cannot return a failure, so the caller must check rError. On failure mEntity stays
// null and mOwnsEntity false, which leaves the destructor nothing to delete.
VKREntity::VKREntity(zpError& rError) : VKRLive(nullptr, nullptr, nullptr)
{
    zQsfApp* app = zQsfGetApp();
    zccEntityList* list = app != nullptr ? app->GetEntityList() : nullptr;
    if (list == nullptr) {
        rError = zpError(kQsfErrMissingObject);
        return;
    }
    zpError made(0);
    auto* entity = new zccEntity(made, list, nullptr);
    if (made.IsError()) {
        delete entity;
        rError = made;
        return;
    }
    mEntity = entity;
    mOwnsEntity = true;
}

VKREntity::VKREntity(zccEntity* entity) : VKRLive(nullptr, nullptr, nullptr), mEntity(entity) {}

VKREntity::~VKREntity()
{
    if (mOwnsEntity && mEntity != nullptr) {
        // The wrappers of its form sets and forms must not outlive them.
        VKRLive::EntityGone(mEntity);
        delete mEntity;
    }
}

void* VKREntity::QueryInterface(const char* name)
{
    if (name != nullptr && (std::strcmp(name, "IVKREntity") == 0 || std::strcmp(name, "IFormovarExtensible") == 0)) {
        AddRef();
        // The cast to the interface matters because the result travels as void*: the host must get
        // the address of the IVKREntity part. The reference added above belongs to the caller, who
        // gives it back with Release.
        return static_cast<IVKREntity*>(this);
    }
    return nullptr;
}

void VKREntity::AddRef() { ++mReferences; }

// The count starts at 0, not 1, so a new wrapper needs an AddRef before its first Release. A
// Release at 0 does nothing, and the one that takes the count from 1 to 0 destroys the object.
void VKREntity::Release()
{
    if (mReferences == 0)
        return;
    if (--mReferences == 0)
        delete this;
}

// The entity is first stored into a plain stream, which is then reread and compressed into a
// second buffer whose block goes to the caller. data is set last, so it stays null whenever a step
// raises.
void VKREntity::Save(void*& data, uint32_t& size)
{
    data = nullptr;
    size = 0;
    if (mEntity == nullptr)
        zpError(kQsfErrMissingObject).Throw();
    zpError error(0);
    // The image goes out in the data files' compressed container: its records carry a check of
    // the bytes they hold, so an image changed on its way back is refused, not loaded as other
    // values (issue #233). Plain entity streams, as images were written before, still load.
    zosOMStream plain(error, kQsfEntityBufferBlock, zosStream::kBinary | zosStream::kOutput);
    Raise(error);
    mEntity->Store(error, plain, nullptr, 0, 0, nullptr, nullptr, 0);
    Raise(error);
    // Flushing comes before the status check so that an error in writing the last bytes is noticed
    // before the stream is reread.
    plain.Flush();
    Raise(plain.GetStatus());
    std::unique_ptr<zosIMStream> written(plain.CreateInputStream());
    if (written == nullptr)
        zpError(kQsfErrNoMemory).Throw();
    auto* buffer = new zosExpandableBuffer(error, kQsfEntityBufferBlock, 0);
    zosOMStream out(error, buffer, zosStream::kBinary | zosStream::kOutput, true);
    Raise(error);
    Raise(zosCompressStreamToBuffer(*written, out));
    out.Flush();
    Raise(out.GetStatus());
    // The length is read after the flush, when the output is complete, and before Detach takes the
    // block out of the buffer.
    const uint32_t length = buffer->GetLength();
    size = length;
    // The block is malloc'ed, so the host frees it with free.
    uint8_t* block = buffer->Detach(error);
    Raise(error);
    data = block;
}

// A null pointer is refused only together with a nonzero size; null with size 0 goes on to the
// opening step below.
void VKREntity::Load(const void* data, uint32_t size)
{
    if (mEntity == nullptr)
        zpError(kQsfErrMissingObject).Throw();
    if (size != 0 && data == nullptr)
        zpError(kQsfErrMissingObject).Throw();
    // The entity keeps the stream for form sets it reads later, so it gets its
    // own copy of the host's bytes; no temporary file ever holds them.
    zpError error(0);
    std::unique_ptr<zosIMStream> in(zccOpenEntityImage(error, data, size));
    if (error.IsError()) {
        error.AddContext(zpCStringContext(kThisFile, __LINE__, "the entity image fails its check"));
        error.Throw();
    }
    {
        zccFormSetInfoList directory;
        // The directory has to be read before the form sets are loaded. The local list is dropped
        // at the end of this block.
        mEntity->ReadFormSetInfoListFromStream(error, *in, directory);
        Raise(error);
    }
    in->Flush();
    // Ownership of the stream passes to the entity here, so the unique_ptr must not free it any
    // more. LoadFormSets comes after this step because the entity then has its stream to read
    // from.
    mEntity->AttachOwnedStream(error, in.release());
    Raise(error);
    mEntity->LoadFormSets(error, nullptr, nullptr, 0, 0, 0);
    Raise(error);
    mEntity->LoadPersistentObjects(error, nullptr);
    Raise(error);
}

void VKREntity::SaveToMemory(uint32_t* rError, void** data, uint32_t* size)
{
    if (data != nullptr)
        *data = nullptr;
    if (size != nullptr)
        *size = 0;
    zQsfGuard(rError, [&] {
        if (data == nullptr || size == nullptr)
            zpError(kQsfErrMissingObject).Throw();
        void* block = nullptr;
        uint32_t length = 0;
        // Save fills locals, and the host's places are written only after it has succeeded. On
        // failure they keep the null and 0 set at the start.
        Save(block, length);
        *size = length;
        *data = block;
    });
}

void VKREntity::LoadFromMemory(uint32_t* rError, const void* data, uint32_t size)
{
    zQsfGuard(rError, [&] { Load(data, size); });
}

IVKRFormSet* VKREntity::GetFormSet(uint32_t* rError, const char* formSetId)
{
    IVKRFormSet* result = nullptr;
    zQsfGuard(rError, [&] {
        if (mEntity == nullptr)
            zpError(kQsfErrMissingObject).Throw();
        zpString id(formSetId != nullptr ? formSetId : "");
        auto* formSet = dynamic_cast<zccFormSet*>(mEntity->FindFormSetByID(id));
        // An unknown id is not an error: the host gets null and no error is raised, so it must
        // check the pointer as well as rError.
        if (formSet == nullptr)
            return;
        zpError made(0);
        auto wrapper = std::make_unique<VKRFormSet>(made, formSet);
        Raise(made);
        // The reference is taken on the host's behalf, and the host ends it with Release. Until
        // release() below, the unique_ptr frees the wrapper if Raise throws.
        wrapper->AddRef();
        result = wrapper.release();
    });
    return result;
}

IVKRFormSet* VKREntity::AddFormSet(uint32_t* rError, const char* formSetId)
{
    IVKRFormSet* result = nullptr;
    zQsfGuard(rError, [&] {
        if (mEntity == nullptr)
            zpError(kQsfErrMissingObject).Throw();
        zpString id(formSetId != nullptr ? formSetId : "");
        zpError made(0);
        // Bound to its template when one is installed, so that its forms know their fields.
        zctFormSetList* templates = mEntity->GetFormSetTemplateList();
        zctFormSet* formSetTemplate = templates != nullptr ? templates->FindFormSet(id.GetText()) : nullptr;
        auto* formSet = formSetTemplate != nullptr ? new zccValueFormSet(made, mEntity, formSetTemplate)
                                                   : new zccValueFormSet(made, mEntity, id, std::string());
        // The form set is deleted here only when its own construction failed. Past this point the
        // method no longer frees it, even if making the wrapper fails.
        if (made.IsError()) {
            delete formSet;
            made.Throw();
        }
        auto wrapper = std::make_unique<VKRFormSet>(made, formSet);
        Raise(made);
        wrapper->AddRef();
        result = wrapper.release();
    });
    return result;
}
