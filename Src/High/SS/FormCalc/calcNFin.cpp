// Not-final marks of code sections.
#include "Src/High/SS/FormCalc/calcNFin.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/High/SS/FormCalc/calcStrt.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pExcept.h"

// Keeps, for a form, the numbers of its code sections marked not final, in an object looked up on
// the form by class id. Mark adds or takes out a number, IsFinal tells whether none is left, and
// Store and Load carry the numbers through a stream. There the base's data come first, then a
// format byte, a 16-bit count and that many 16-bit section numbers, so Store and Load must change
// together.
static const char kThisFile[] = "calcFormNotFinalPersist";

namespace {

constexpr unsigned char kFormat = 2;

// High byte first whatever the machine's byte order: 300 goes out as 1, then 44. Get16 reverses
// this.
void Put16(zosStream& out, uint16_t n)
{
    out << static_cast<unsigned char>(n >> 8) << static_cast<unsigned char>(n & 0xFF);
}

uint16_t Get16(zosStream& in)
{
    // 0 is also a valid number, so callers tell a failed read by the stream's status, not by the
    // result.
    unsigned char high = 0, low = 0;
    in >> high >> low;
    return uint16_t((high << 8) | low);
}

}  // namespace

zCalcFormNotFinalPersist::zCalcFormNotFinalPersist(zpError& rError, zccFormBase* form)
    : zccPersistentBase(rError, form)
{
}

zCalcFormNotFinalPersist::~zCalcFormNotFinalPersist() = default;

const zccPersistentClassRecord* zCalcFormNotFinalPersist::GetClassRecord() const
{
    return zCalcFindPersistentClass(kClassID);
}

zccPersistentBase* zCalcFormNotFinalPersist::MakeEmpty() { return new (std::nothrow) zCalcFormNotFinalPersist(); }

zccPersistentBase* zCalcFormNotFinalPersist::MakeAtForm(zpError& rError, zccFormBase* form)
{
    // A failed allocation gives null and error 3; an error from the constructor comes back in
    // rError with a non-null object.
    auto* made = new (std::nothrow) zCalcFormNotFinalPersist(rError, form);
    if (made == nullptr)
        rError = zpError(zpExceptionBase(3, kThisFile, __LINE__, false));
    return made;
}

void zCalcFormNotFinalPersist::Insert(zpError& rError, uint16_t section)
{
    if (rError.IsOK())
        mSections.insert(section);
}

void zCalcFormNotFinalPersist::Erase(zpError& rError, uint16_t section)
{
    if (rError.IsOK())
        mSections.erase(section);
}

zpError zCalcFormNotFinalPersist::Store(zosStream& out)
{
    // With no marks nothing is written, not even the base's data.
    if (mSections.empty())
        return out.GetStatus();
    zpError result = zccPersistentBase::Store(out);
    if (result.IsError())
        return result;
    out << kFormat;
    Put16(out, uint16_t(mSections.size()));
    for (uint16_t section : mSections)
        Put16(out, section);
    return out.GetStatus();
}

zpError zCalcFormNotFinalPersist::Load(zosStream& in, uint16_t& keep)
{
    zccFormSetBase* formSet = GetFormSet();
    // Tested before anything is read, so a dropped record leaves the stream where it was and still
    // returns success.
    if (formSet != nullptr && formSet->IsVersionMismatch() && !mLoadDespiteVersion) {
        keep = 0;  // the sections may have moved: the marks are dropped
        return 0;
    }
    keep = 1;
    zpError result = zccPersistentBase::Load(in, keep);
    if (result.IsError())
        return result;
    unsigned char format = 0;
    in >> format;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    if (format != kFormat)
        return zpError(zpExceptionBase(523, kThisFile, __LINE__, false));
    uint16_t count = Get16(in);
    if (in.GetStatus().IsError())
        return in.GetStatus();
    if (count == 0) {
        keep = 0;
        return 0;
    }
    // Insert does nothing once its error is set, so it gets a status of its own; stream errors end
    // the loop through its condition.
    zpError ignored(0);
    for (uint16_t i = 0; i < count && in.GetStatus().IsOK(); ++i)
        Insert(ignored, Get16(in));
    return in.GetStatus();
}

zCalcFormNotFinalPersist* zCalcFormNotFinalPersist::Find(zccForm* form)
{
    return form ? dynamic_cast<zCalcFormNotFinalPersist*>(form->FindPersistentObject(kClassID)) : nullptr;
}

bool zCalcFormNotFinalPersist::IsFinal(zccForm* form)
{
    zCalcFormNotFinalPersist* marks = Find(form);
    // A form that never had a mark and one whose marks were all erased both count as final, as
    // does a null form.
    return marks == nullptr || marks->mSections.empty();
}

zpError zCalcFormNotFinalPersist::Mark(zccForm* form, uint16_t section, bool notFinal)
{
    zpError result(0);
    zCalcFormNotFinalPersist* marks = Find(form);
    // Clearing a mark never creates the object: without one there is nothing to erase, and the
    // result is success.
    if (!notFinal) {
        if (marks)
            marks->Erase(result, section);
        return result;
    }
    if (marks == nullptr) {
        marks = new (std::nothrow) zCalcFormNotFinalPersist(result, form);
        if (marks == nullptr)
            return zpError(3);
        if (result.IsError()) {
            delete marks;
            return result;
        }
    }
    marks->Insert(result, section);
    return result;
}
