/*
 * Gives a host access to one form: setting and clearing values, locking its template, drawing,
 * measuring, printing and deleting. Apart from Delete, these calls run inside zQsfGuard with the
 * host's rError and check the form through Held, which raises when it is gone. DrawOnDC and
 * GetDrawSize share Draw, while PrintOnDC builds the printer context and leaves the job to
 * PrintOnPrinter. The wrapper does not own the form: Delete clears mForm, and the wrapper itself
 * lives on until its last Release.
 */
#include "App/Payroll/VKRForm.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <memory>

#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfGuard.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "App/Payroll/VKREntity.h"
#include "Platform/Mfc/AfxWin.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/SS/Image/ifWinImg.h"
#include "Src/High/SS/Image/ipFrmJob.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/ET/WinPntr/iWinPntr.h"
#include "Src/Low/ET/WinPntr/iwPrnDC.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pMovALst.h"

namespace {

const char kThisFile[] = "App/Payroll/VKRForm";

void Raise(const zpError& error)
{
    if (error.IsError())
        error.Throw();
}

}  // namespace

// The base class receives the form with its form set and entity, each looked up only if the one
// before it exists. Without a form engine or a form, rError is set and mForm is cleared, so later
// calls meet a null form rather than a half-usable one.
VKRForm::VKRForm(zpError& rError, zccForm* form)
    : VKRLive(form != nullptr && form->GetFormSet() != nullptr ? form->GetFormSet()->GetEntity() : nullptr,
              form != nullptr ? form->GetFormSet() : nullptr, form),
      mForm(form)
{
    if (gFormEngine == nullptr || form == nullptr) {
        rError = zpError(kQsfErrMissingObject);
        mForm = nullptr;
    }
}

VKRForm::~VKRForm() = default;

void* VKRForm::QueryInterface(const char* name)
{
    if (name != nullptr && (std::strcmp(name, "IVKRForm") == 0 || std::strcmp(name, "IFormovarExtensible") == 0)) {
        AddRef();
        return static_cast<IVKRForm*>(this);
    }
    return nullptr;
}

void VKRForm::AddRef() { ++mReferences; }

// As the count starts at 0, a Release without an earlier AddRef is ignored instead of deleting the
// object.
void VKRForm::Release()
{
    if (mReferences == 0)
        return;
    if (--mReferences == 0)
        delete this;
}

// Raises error 103 instead of returning null, so callers can use the result directly. It throws,
// so it belongs inside a guarded call.
zccForm* VKRForm::Held() const
{
    if (mForm == nullptr)
        zpError(kQsfErrMissingObject).Throw();
    return mForm;
}

// The text is converted to the type of the target field before it is stored, so the field number
// is looked up first, then its type, then the value is parsed. A null value is parsed as empty
// text, and a failure at any of these steps leaves the form's value untouched.
void VKRForm::SetFieldValue(uint32_t* rError, const char* fieldId, const char* value, int32_t index)
{
    zQsfWaitCursor wait;
    zQsfGuard(rError, [&] {
        zccForm* form = Held();
        // An index that does not fit the element index must not fold onto another row.
        if (index < 0 || index > 0xFFFF)
            zpError(zpExceptionBase(kccErrElementIndexRange, kThisFile, __LINE__, true)).Throw();
        zpError error(0);
        const uint16_t field = form->GetFieldNumber(error, zctFormID(fieldId != nullptr ? fieldId : ""));
        Raise(error);
        const uint8_t type = form->GetFieldType(error, field);
        Raise(error);
        auto parsed = std::make_unique<zccValue>(error, type, value != nullptr ? value : "", 0);
        Raise(error);
        // The range check above makes the cast exact; without it, index 65536 would become 0 and
        // overwrite that row. release() hands the parsed value over, so it is not freed here even
        // if SetValue reports an error.
        form->SetValue(error, field, static_cast<uint16_t>(index), parsed.release(), 1, nullptr, 0, 0xFFFF, 0xFF);
        Raise(error);
    });
}

void VKRForm::LockTemplate(uint32_t* rError)
{
    zQsfGuard(rError, [&] {
        zpError error(0);
        Held()->LockTemplate(error);
        Raise(error);
    });
}

void VKRForm::UnlockTemplate(uint32_t* rError)
{
    zQsfGuard(rError, [&] { Held()->UnlockTemplate(); });
}

void VKRForm::ClearValues(uint32_t* rError)
{
    zQsfWaitCursor wait;
    zQsfGuard(rError, [&] {
        zpError error(0);
        Held()->ClearAllValues(error);
        Raise(error);
    });
}

// One routine for drawing (region given) and measuring (sizes wanted).
void VKRForm::Draw(const FormovarDrawRegion* region, HDC__* dc, int32_t zoom, int32_t* width, int32_t* height,
                   int32_t imageFlag)
{
    // A null region selects measuring, and then width and height must both be given because they
    // are written without a check. With a region they may be null. Errors are raised, so callers
    // wrap this in zQsfGuard.
    zQsfWaitCursor wait;
    if (width != nullptr)
        *width = 100;
    if (height != nullptr)
        *height = 100;
    if (dc == nullptr)
        zpError(kQsfErrMissingObject).Throw();
    auto* valueForm = zccValueForm::DynamicCast(Held());
    if (valueForm == nullptr)
        zpError(kQsfErrMissingObject).Throw();
    zpError error(0);
    zFormWindowImage image(error, valueForm, static_cast<uint16_t>(imageFlag));
    Raise(error);
    zwPainter painter(1);
    CDC device;
    // A CDC deletes the handle it still holds when it is destroyed. The steps from here to Detach
    // therefore collect their failure in error, and it is raised only after the handle has been
    // let go.
    device.Attach(reinterpret_cast<HDC>(dc));
    painter.AttachDC(&device);
    image.AttachPainter(error, &painter);
    painter.SetZoom(error, static_cast<uint16_t>(zoom));
    // The record's resolution is the one drawn at; the painter refuses a zero (10250).
    if (region != nullptr)
        painter.SetDeviceResolution(error, static_cast<uint16_t>(region->horizontalResolution & 0xFFFF),
                                    static_cast<uint16_t>(region->verticalResolution & 0xFFFF));
    // An earlier failure skips the painting or measuring but not the cleanup below.
    if (error.IsOK()) {
        if (region != nullptr) {
            image.PaintRegion(error, 0, 0, static_cast<int16_t>(region->width & 0xFFFF),
                              static_cast<int16_t>(region->height & 0xFFFF), 0, 0);
        } else {
            int16_t w = 0;
            int16_t h = 0;
            image.GetImageExtent(error, w, h);
            if (error.IsOK()) {
                *width = w;
                *height = h;
            }
        }
    }
    // Cleanup gets its own error object so that it runs with a fresh state and leaves the drawing
    // error in place for the Raise at the end.
    zpError released(0);
    image.AttachPainter(released, nullptr);
    painter.AttachDC(nullptr);
    // The host's device context stays the host's.
    device.Detach();
    Raise(error);
}

void VKRForm::DrawOnDC(uint32_t* rError, HDC__* dc, int32_t zoom, const FormovarDrawRegion* region, int32_t imageFlag)
{
    // The region is checked here because Draw would take null as a request to measure and write
    // through the null sizes passed below.
    zQsfGuard(rError, [&] {
        if (region == nullptr)
            zpError(kQsfErrMissingObject).Throw();
        Draw(region, dc, zoom, nullptr, nullptr, imageFlag);
    });
}

void VKRForm::GetDrawSize(uint32_t* rError, HDC__* dc, int32_t zoom, int32_t* width, int32_t* height,
                          int32_t imageFlag)
{
    // Measuring goes into locals, so the host may leave out either size. If it fails, 100 by 100
    // is reported together with the error.
    int32_t w = 100;
    int32_t h = 100;
    zQsfGuard(rError, [&] { Draw(nullptr, dc, zoom, &w, &h, imageFlag); });
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
}

// Reports through rError and the return value instead of raising, and does nothing if rError
// already holds an error. The device context stays the caller's, which must keep it alive during
// the call and delete it afterwards.
zpError VKRForm::PrintOnPrinter(zpError& rError, zwPrintDeviceContext& dc, int16_t copies, uint16_t painterKind)
{
    if (rError.IsError())
        return rError;
    zccForm* form = mForm;
    if (form == nullptr)
        return rError = zpCodedError(kQsfErrMissingObject, kThisFile, __LINE__, "the form is gone");
    if (dc.GetSafeHdc() == nullptr)
        return rError = zpCodedError(kPainterNoDevice, kThisFile, __LINE__, "no printer context");
    zpMoveableArrayList forms;
    if (forms.Add(form).IsError())
        return rError = zpCodedError(3, kThisFile, __LINE__, nullptr);
    // The spooler shows the job under the form's id.
    char name[9] = {};
    // The array holds eight characters and a terminator. Trailing blanks are cut from the end, so
    // "ABC     " becomes "ABC", while a blank between characters stays.
    form->GetFormID().GetText(name);
    for (int end = 7; end >= 0 && name[end] == ' '; --end)
        name[end] = 0;
    zwPainter painter(painterKind);
    painter.SetPrintDeviceContext(&dc);
    zFormsPrintJob job(&forms);
    job.zipPrintFormJob(rError, &painter, 1, 1, 1, copies, name, 0, 0, 0, 1, 0, nullptr, 1, nullptr, 0);
    // The painter lets go of the context before both go their separate ways, as dc belongs to the
    // caller.
    painter.AttachDC(nullptr);
    forms.RemoveAll();
    return rError;
}

// The print job's name place wants a text, which a 32-bit value cannot carry
// on every host: the job takes the form's id instead of job value A.
void VKRForm::PrintOnDC(uint32_t* rError, int32_t, int32_t jobValueB, HGLOBAL__* deviceNames, HGLOBAL__* deviceMode,
                        int32_t painterKind)
{
    zQsfWaitCursor wait;
    zQsfGuard(rError, [&] {
        // Called only for its check: a form that is gone is reported before a printer context is
        // created.
        Held();
        // The host's settings as they are: no orientation forced.
        zwPrintDeviceContext dc;
        if (!dc.CreateForPrinter(0, reinterpret_cast<HGLOBAL>(deviceNames), reinterpret_cast<HGLOBAL>(deviceMode)))
            zpCodedError(kPainterNoDevice, kThisFile, __LINE__, "no printer context").Throw();
        // The copy count is 16-bit in the print job: out-of-range counts are held at its ends, never wrapped.
        const auto copies = static_cast<int16_t>(std::clamp<int32_t>(jobValueB, std::numeric_limits<int16_t>::min(),
                                                                     std::numeric_limits<int16_t>::max()));
        // jobValueB is the copy count. A request for 40000 copies arrives here as 32767, where a
        // bare 16-bit cast would have made it -25536.
        zpError error(0);
        PrintOnPrinter(error, dc, copies, static_cast<uint16_t>(painterKind));
        // The context is deleted before the error is raised, so a failed job takes the same
        // cleanup path as a good one.
        dc.DeleteDC();
        Raise(error);
    });
}

// Deleting a form that is already gone counts as done and returns without touching rError. rError
// is written only on failure, so the host should set it to 0 before the call.
void VKRForm::Delete(uint32_t* rError)
{
    zccForm* form = mForm;
    if (form == nullptr)
        return;
    // The form set must be fetched now, since the form cannot be asked for it after Delete, and
    // FormsGone needs it.
    zccFormSetBase* formSet = form->GetFormSet();
    zpError error(0);
    form->Delete(error);
    // The form is gone whatever Delete reported.
    mForm = nullptr;
    VKRLive::FormsGone(formSet);
    if (error.IsError() && rError != nullptr)
        *rError = error.GetCode();
}
