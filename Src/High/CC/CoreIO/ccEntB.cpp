// The whole of zccEntityBase: checksums, form sets and the attached stream.

#include "Src/High/CC/CoreIO/ccEntB.h"

#include <new>

#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osMStream.h"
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
    if (stream == nullptr) {
        rError = zpError(6);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "no stream to attach"));
        return;
    }
    rError = stream->GetStatus();
    if (rError.IsError())
        return;
    if (mStream != nullptr) {
        rError = zpError(kccErrStreamAttached);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "the entity has an open stream already"));
        return;
    }
    // The first two bytes tell a compressed container from a plain entity stream.
    const uint32_t remembered = stream->GetPosition();
    uint8_t first = 0;
    uint8_t second = 0;
    *stream >> first >> second;
    rError = stream->GetStatus();
    if (rError.IsOK())
        rError = stream->SetPosition(remembered);
    if (rError.IsError()) {
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "the stream is too short for entity data"));
        return;
    }
    if (!zccIsCompressedStreamStart(first, second)) {
        mStream = stream;
        return;
    }
    zosOMStream expanded(rError, 65536, zosStream::kBinary | zosStream::kOutput);
    if (rError.IsOK())
        rError = zosDecompressStream(*stream, expanded);
    zosIMStream* copy = nullptr;
    if (rError.IsOK()) {
        expanded.Flush();
        rError = expanded.GetStatus();
    }
    if (rError.IsOK()) {
        copy = expanded.CreateInputStream();
        if (copy == nullptr) {
            rError = zpError(146);
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, "the compressed stream holds no data"));
        }
    }
    if (rError.IsError()) {
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "expanding the compressed entity stream"));
        return;
    }
    SetOwnedCopyStream(copy);
    mStream = copy;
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

zosStream* zccEntityBase::DetachStream(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    mDeletedFormSets.DeleteAll();
    if (mStream == nullptr) {
        rError = zpError(kccErrNoOpenStream);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "the entity has no open stream"));
        return nullptr;
    }
    return DetachStream();
}

void zccEntityBase::RewindStream(zpError& rError, zosStream* stream)
{
    if (rError.IsError())
        return;
    if (stream == nullptr)
        stream = mStream;
    if (stream == nullptr) {
        rError = zpError(kccErrNoOpenStream);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "the entity has no open stream"));
        return;
    }
    rError = stream->SetPosition(0);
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
