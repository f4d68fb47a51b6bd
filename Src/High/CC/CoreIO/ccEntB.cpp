#include "Src/High/CC/CoreIO/ccEntB.h"

#include <new>

#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/Low/P/OSFS/osStream.h"

static const char kThisFile[] = "Src/High/CC/CoreIO/ccEntB";

zccEntityBase::zccEntityBase() : mFormSets(4, 4) {}

zccEntityBase::~zccEntityBase()
{
    mClosing = 1;
    mFormSets.DeleteAll();
    delete mOwnedCopyStream;
    mOwnedCopyStream = nullptr;
}

uint32_t zccEntityBase::GetTemplateListChecksum() const
{
    return 0;
}

uint32_t zccEntityBase::GetTemplateChecksum(const zpString&) const
{
    return 0;
}

zpError zccEntityBase::AddFormSet(zccFormSetBase* formSet)
{
    return mFormSets.Append(formSet);
}

void zccEntityBase::RemoveFormSet(zccFormSetBase* formSet)
{
    mFormSets.RemoveItem(formSet);
}

void zccEntityBase::AttachStream(zpError& rError, zosStream* stream)
{
    if (rError.IsError())
        return;
    if (mStream != nullptr) {
        rError = zpError(kccErrStreamAttached);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "the entity has an open stream already"));
        return;
    }
    mStream = stream;
}

zosStream* zccEntityBase::DetachStream()
{
    zosStream* stream = mStream;
    mStream = nullptr;
    if (stream != nullptr && stream == mOwnedCopyStream) {
        delete mOwnedCopyStream;
        mOwnedCopyStream = nullptr;
        return nullptr;
    }
    return stream;
}

void zccEntityBase::SetOwnedCopyStream(zosStream* stream)
{
    if (mOwnedCopyStream != stream)
        delete mOwnedCopyStream;
    mOwnedCopyStream = stream;
}

void zccEntityBase::AddDeletedFormSet(zpError& rError, const zccFormSetInfo& info)
{
    if (rError.IsError())
        return;
    zccFormSetInfo* record = new (std::nothrow) zccFormSetInfo();
    if (record == nullptr) {
        rError = zpError(3);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "no memory for a deleted form set"));
        return;
    }
    record->SetName(info.GetName());
    mDeletedFormSets.Add(rError, record);
    if (rError.IsError())
        delete record;
}
