// The data-version and conversion-done records.
#include "Src/High/SS/ConvCalc/cvSaved.h"

#include <cstring>
#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/High/SS/ConvCalc/cvPElem.h"
#include "Src/High/SS/ConvCalc/cvPOrder.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pExcept.h"

static const char kThisFile[] = "Src/High/SS/ConvCalc/cvSaved";

namespace {

zccPersistentClassRecord gVersionRecord =
    zccClassRecord<zcvUpdateDataVersion, zccPersistentClassRecord::kFormSet>("zcvUpdateDataVersion");
zccPersistentClassRecord gSavedRecord = zccClassRecord<zcvSaved, zccPersistentClassRecord::kEntity>("zcvSaved");

}  // namespace

void zcvWriteIdBlock(zosStream& out, const zpString& text)
{
    char block[15] = {};
    size_t n = std::min<size_t>(text.GetLength(), sizeof block);
    std::memcpy(block, text.GetText(), n);
    zosRawBlock raw;
    raw.length = sizeof block;
    raw.data = block;
    out << raw;
}

void zcvReadIdBlock(zosStream& in, zpString& text)
{
    char block[15] = {};
    zosRawBlock raw;
    raw.length = sizeof block;
    raw.data = block;
    in >> raw;
    if (in.GetStatus().IsError())
        return;
    size_t n = 0;
    while (n < sizeof block && block[n] != 0)
        ++n;
    text.Assign(block, n);
}

void zcvWriteTableID(zosStream& out, const zctFormID& id)
{
    zosRawBlock raw;
    raw.length = 8;
    raw.data = const_cast<char*>(id.GetChars());
    out << raw;
}

void zcvReadTableID(zosStream& in, zctFormID& id)
{
    char chars[9] = {};
    zosRawBlock raw;
    raw.length = 8;
    raw.data = chars;
    in >> raw;
    if (in.GetStatus().IsOK())
        id.SetText(chars);
}

zpError zcvLoadRecordHead(zccPersistentBase& object, zosStream& in, uint16_t& keep, uint8_t want, const char* file,
                 uint32_t line)
{
    keep = 1;
    zpError error = object.zccPersistentBase::Load(in, keep);
    if (error.IsError())
        return error;
    uint8_t marker = 0;
    in >> marker;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    if (marker != want)
        return zpError(zpExceptionBase(523, file, line, true));
    return 0;
}

// ------------------------------------------------------------- data version

zcvUpdateDataVersion::zcvUpdateDataVersion(zpError& rError, zccFormSetBase* formSet) : zccPersistentBase(rError, formSet) {}
zcvUpdateDataVersion::~zcvUpdateDataVersion() = default;

const zccPersistentClassRecord* zcvUpdateDataVersion::GetClassRecord() const { return &gVersionRecord; }

zpError zcvUpdateDataVersion::Store(zosStream& out)
{
    zpError error = zccPersistentBase::Store(out);
    if (error.IsError())
        return error;
    out << mVersion << uint16_t(mConversion | kLongForm) << mExtra << mOverrideOff;
    if (out.GetStatus().IsError())
        return out.GetStatus();
    // The destination is being stored: its conversion-done records say so.
    zccFormSetBase* set = GetFormSet();
    zccEntity* entity = set ? set->GetEntity() : nullptr;
    if (entity) {
        zpMoveableArrayList& objects = entity->GetPersistentObjectList();
        for (uint16_t i = 0; i < objects.GetCount(); ++i) {
            auto* saved = dynamic_cast<zcvSaved*>(static_cast<zpBase*>(objects.GetAt(i)));
            if (saved && saved->GetDestinationID() == set->GetFormSetID())
                saved->SetStoredFlag(1);
        }
    }
    return out.GetStatus();
}

zpError zcvUpdateDataVersion::Load(zosStream& in, uint16_t& keep)
{
    if (GetFormSet() && GetFormSet()->IsVersionMismatch()) {
        keep = 0;
        return 0;
    }
    zpError error = zccPersistentBase::Load(in, keep);
    if (error.IsError())
        return error;
    uint16_t word = 0;
    in >> mVersion >> word;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    mConversion = uint16_t(word & 0x7FFF);
    if (word & kLongForm)
        in >> mExtra >> mOverrideOff;
    return in.GetStatus();
}

// ---------------------------------------------------------- conversion done

zcvSaved::zcvSaved(zpError& rError, zccEntity* entity) : zccPersistentBase(rError, entity) {}
zcvSaved::~zcvSaved() = default;

const zccPersistentClassRecord* zcvSaved::GetClassRecord() const { return &gSavedRecord; }

zpError zcvSaved::Store(zosStream& out)
{
    zpError error = zccPersistentBase::Store(out);
    if (error.IsError())
        return error;
    out << kMarker;
    zcvWriteIdBlock(out, mSource);
    zcvWriteIdBlock(out, mDestination);
    out << uint8_t(mStored);
    return out.GetStatus();
}

zpError zcvSaved::Load(zosStream& in, uint16_t& keep)
{
    keep = 1;
    zpError error = zccPersistentBase::Load(in, keep);
    if (error.IsError())
        return error;
    uint8_t marker = 0;
    in >> marker;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    if (marker != kMarker)
        return zpError(zpExceptionBase(523, kThisFile, __LINE__, true));
    zcvReadIdBlock(in, mSource);
    zcvReadIdBlock(in, mDestination);
    uint8_t stored = 0;
    in >> stored;
    mStored = stored;
    return in.GetStatus();
}

void zcvRegisterConversionRecordClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    zccPersistentBase::RegisterClassRecord(gVersionRecord);
    zccPersistentBase::RegisterClassRecord(gSavedRecord);
    zcvRegisterRecordOrderClasses();
}
