// The billing clock of a form set.
#include "Src/High/SS/FormCalc/calcBClk.h"

#include "Src/High/SS/FormCalc/calcStrt.h"

#include <ctime>
#include <new>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/AT/MisAttrb/atBllClk.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pFixPoint.h"

static const char kThisFile[] = "calcBClk";

namespace {

constexpr uint8_t kFormat = 1;

zpError Raise(Error_t_t code, uint32_t line)
{
    return zpError(zpExceptionBase(code, kThisFile, line, false));
}

uint32_t Monotonic()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(now.tv_sec);
}

zCalcBillingClock::Source gSource = nullptr;

uint32_t Now() { return gSource ? gSource() : Monotonic(); }

}  // namespace

zccPersistentBase* zCalcBillingClock::MakeEmpty() { return new (std::nothrow) zCalcBillingClock(); }

zccPersistentBase* zCalcBillingClock::MakeAtFormSet(zpError& rError, zccFormSetBase* formSet)
{
    auto* clock = new (std::nothrow) zCalcBillingClock(rError, formSet);
    if (clock == nullptr)
        rError = Raise(3, __LINE__);
    return clock;
}

zCalcBillingClock::zCalcBillingClock(zpError& rError, zccFormSetBase* formSet) : zccPersistentBase(rError, formSet)
{
}

zCalcBillingClock::~zCalcBillingClock() = default;

const zccPersistentClassRecord* zCalcBillingClock::GetClassRecord() const
{
    return zCalcFindPersistentClass(kClassID);
}

zCalcBillingClock::Source zCalcBillingClock::SetSource(Source source)
{
    Source previous = gSource;
    gSource = source;
    return previous;
}

zCalcBillingClock* zCalcBillingClock::FindOrCreate(zpError& rError, zccFormSet* formSet)
{
    if (formSet == nullptr)
        return nullptr;
    if (auto* found = dynamic_cast<zCalcBillingClock*>(formSet->FindPersistentObject(kClassID)))
        return found;
    zpError made(0);
    auto* clock = new (std::nothrow) zCalcBillingClock(made, formSet);
    if (clock == nullptr || made.IsError()) {
        delete clock;
        rError = made.IsError() ? made : Raise(3, __LINE__);
        return nullptr;
    }
    return clock;
}

void zCalcBillingClock::BringUpToDate()
{
    if (!mRunning)
        return;
    uint32_t now = Now();
    if (now > mStarted)
        mElapsed += now - mStarted;
    mStarted = now;
}

uint32_t zCalcBillingClock::GetElapsedSeconds()
{
    BringUpToDate();
    return mElapsed;
}

void zCalcBillingClock::GetElapsed(uint16_t& hours, uint16_t& minutes) { Split(GetElapsedSeconds(), hours, minutes); }

uint32_t zCalcBillingClock::ToSeconds(uint16_t hours, uint16_t minutes)
{
    return (uint32_t(hours) * 60u + minutes) * 60u;
}

void zCalcBillingClock::Split(uint32_t seconds, uint16_t& hours, uint16_t& minutes)
{
    hours = uint16_t(seconds / 3600);
    minutes = uint16_t((seconds - 3600u * (seconds / 3600)) / 60);
}

void zCalcBillingClock::Start()
{
    if (!mRunning) {
        mRunning = 1;
        mStarted = Now();
    }
    SetFormSetModified();
}

void zCalcBillingClock::Stop()
{
    if (!mRunning)
        return;
    BringUpToDate();
    mRunning = 0;
    mStarted = 0;
}

void zCalcBillingClock::Reset() { SetSeconds(0); }

void zCalcBillingClock::Set(uint16_t hours, uint16_t minutes) { SetSeconds(ToSeconds(hours, minutes)); }

void zCalcBillingClock::SetSeconds(uint32_t seconds)
{
    mElapsed = seconds;
    mStarted = mRunning ? Now() : 0;
    SetFormSetModified();
}

zpError zCalcBillingClock::Store(zosStream& out)
{
    zpError result = zccPersistentBase::Store(out);
    if (result.IsError())
        return result;
    BringUpToDate();
    // Most significant byte first, whatever the stream's mode.
    unsigned char bytes[5] = {kFormat, uint8_t(mElapsed >> 24), uint8_t(mElapsed >> 16), uint8_t(mElapsed >> 8),
                              uint8_t(mElapsed)};
    for (unsigned char b : bytes)
        out << b;
    return out.GetStatus().IsError() ? out.GetStatus() : result;
}

zpError zCalcBillingClock::Load(zosStream& in, uint16_t& keep)
{
    keep = 1;
    zpError result = zccPersistentBase::Load(in, keep);
    if (result.IsError())
        return result;
    unsigned char format = 0;
    in >> format;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    if (format != kFormat)
        return Raise(523, __LINE__);
    uint32_t elapsed = 0;
    for (int i = 0; i < 4; ++i) {
        unsigned char b = 0;
        in >> b;
        elapsed = (elapsed << 8) | b;
    }
    if (in.GetStatus().IsError())
        return in.GetStatus();
    mElapsed = elapsed;
    mRunning = 0;
    mStarted = 0;
    return result;
}

void zCalcBillingClock::MarkUsed(zpError& rError)
{
    auto* formSet = dynamic_cast<zccFormSet*>(GetFormSet());
    zctFormSet* setTemplate = formSet ? formSet->GetFormSetTemplate() : nullptr;
    if (rError.IsError() || setTemplate == nullptr)
        return;
    zattBillingClockIDs ids(setTemplate);
    zctFormID formID("JUNK"), fieldID;
    zpError loaded = ids.Load();
    if (loaded.IsError()) {
        rError = loaded;
        return;
    }
    ids.GetIDs(formID, fieldID);
    ids.Unload();
    auto* form = static_cast<zccForm*>(formSet->FindForm(formID.GetChars(), 0));
    if (form == nullptr) {
        zpError made(0);
        form = formSet->CreateForm(made, formID, 0, 0, setTemplate->FindForm(formID));
        if (made.IsError())
            form = nullptr;
    }
    if (form == nullptr) {
        rError = Raise(501, __LINE__);
        return;
    }
    zpError looked(0);
    uint16_t field = form->GetFieldNumber(looked, fieldID);
    if (field == 0) {
        rError = Raise(213, __LINE__);
        return;
    }
    uint8_t type = form->GetFieldType(looked, field);
    zpError made(0);
    zccValue* value = nullptr;
    try {
        value = new zccValue(made, type, zpFixPoint(1, 0), 0);
    } catch (const std::bad_alloc&) {
        value = nullptr;  // no memory is the listed error, not an exception
    }
    if (value == nullptr) {
        rError = Raise(3, __LINE__);
        return;
    }
    form->SetValue(rError, field, 0, value, 0, nullptr, 0, 0xFFFF, 0xFF);
}
