// The whole of zwPrintDeviceContext and the printers' enumeration and info.

#include "Src/Low/ET/WinPntr/iwPrnDC.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Platform/Print/Win32Print.h"
#include "Platform/Win32/Win32Profile.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {
// Module name handed to zpRaisedError, next to a line number, by the failing paths here.
const char kThisFile[] = "iwprndc";

// Entry order must follow the Setting enum, since the same index picks the key, the default and
// the slot in mSettings. The texts are the keys looked up in the INI file, so changing one orphans
// values already saved under it.
const char* const kKeys[zwPrintDeviceContext::kSettingCount] = {
    "Page Orientation",     "Use Banding Support",     "Use Pattern Rectangle Support",
    "Force Low Resolution", "Force Medium Resolution", "Condensation",
    "Draw Bitmaps",         "Preserve Bitmap Background"};
// In enum order: page orientation, banding, pattern rectangles and both bitmap settings start at
// 1; the two forced resolutions and condensation start at 0.
const int16_t kDefaults[zwPrintDeviceContext::kSettingCount] = {1, 1, 1, 0, 0, 0, 1, 1};

// Returns a new movable block that the caller must free, or null when allocation or locking fails.
// The block comes back unlocked, so a reader has to lock it again.
HGLOBAL CopyBlock(const void* data, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return nullptr;
    void* p = GlobalLock(block);
    if (!p) {
        // Without a lock there is no address to copy to, so the new block is freed here and not
        // leaked.
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(p, data, size);
    GlobalUnlock(block);
    return block;
}

// A device mode block is at least the fixed record; what the driver adds follows.
size_t DevModeSize(const DEVMODEA* dm, size_t blockSize)
{
    // The result is dmSize plus dmDriverExtra, raised to the fixed record and then cut to the
    // block. With dmSize 156 and 100 extra bytes it is 256; in a block of 200 bytes it is 200, so
    // the copy never reads past the source.
    size_t want = size_t(dm->dmSize) + dm->dmDriverExtra;
    if (want < sizeof(DEVMODEA))
        want = sizeof(DEVMODEA);
    return want < blockSize ? want : blockSize;
}

// The zero-terminated name at offset in a names block, or null when it lies outside.
const char* NameAt(const uint8_t* base, size_t size, WORD offset)
{
    // The offset is tested first, so size - offset cannot wrap below zero. With size 40 and offset
    // 12 the zero is searched for in the last 28 bytes; a name that runs to the end of the block
    // without one counts as outside.
    if (offset >= size || !std::memchr(base + offset, 0, size - offset))
        return nullptr;
    return reinterpret_cast<const char*>(base + offset);
}
}  // namespace

zwPrintDeviceContext::zwPrintDeviceContext()
{
    // CDC's own flag for a printing context.
    m_bPrinting = TRUE;
    // LoadSettings uses the values already in mSettings as fallbacks, so they must be filled
    // before the first load.
    std::memcpy(mSettings, kDefaults, sizeof mSettings);
}

zwPrintDeviceContext::~zwPrintDeviceContext() { FreeDevMode(); }

// Clearing the handle lets the method run again, as it does when CreateForNames is followed by the
// destructor, without freeing a block twice.
void zwPrintDeviceContext::FreeDevMode()
{
    if (mDevMode)
        GlobalFree(mDevMode);
    mDevMode = nullptr;
}

const char* zwPrintDeviceContext::GetSettingKey(uint16_t index) { return index < kSettingCount ? kKeys[index] : nullptr; }

// An index at or beyond kSettingCount reads as 0, which looks the same as a setting that is
// switched off.
int16_t zwPrintDeviceContext::GetSetting(uint16_t index) const { return index < kSettingCount ? mSettings[index] : 0; }

void zwPrintDeviceContext::SetSetting(uint16_t index, int16_t value)
{
    if (index < kSettingCount)
        mSettings[index] = value;
}

// The section name is the device name, so mDevice must be assigned first. A key absent from the
// file leaves the setting at its current value, because that value is passed as the default.
void zwPrintDeviceContext::LoadSettings()
{
    const char* section = mDevice.GetText();
    for (uint16_t i = 0; i < kSettingCount; ++i)
        mSettings[i] = int16_t(GetPrivateProfileIntA(section, kKeys[i], mSettings[i], kPrinterSettingsFile));
}

// Writes to the section LoadSettings reads. It stops at the first key that cannot be written; keys
// before it stay written.
zpError zwPrintDeviceContext::SaveSettings()
{
    const char* section = mDevice.GetText();
    for (uint16_t i = 0; i < kSettingCount; ++i) {
        char value[24];
        std::snprintf(value, sizeof value, "%ld", long(mSettings[i]));
        if (!WritePrivateProfileStringA(section, kKeys[i], value, kPrinterSettingsFile))
            return zpRaisedError(10250, kThisFile, __LINE__, false);
    }
    return zpError(kNoError);
}

void zwPrintDeviceContext::GetDriverName(zpString& out) const
{
    zpError status(kNoError);
    // The requested name goes before the device name; with both empty no printer is asked.
    const char* name = mRequested.GetLength() ? mRequested.GetText() : mDevice.GetLength() ? mDevice.GetText() : nullptr;
    if (name) {
        zwGetPrinterInfo(status, name, &out, nullptr, nullptr, nullptr);
        if (status.IsOK())
            return;
    }
    // Reached when there is no name or the query failed: the driver text stored by CreateForNames
    // is the fallback.
    out.Assign(mDriver);
}

// Null means no device mode or a failed lock. Each successful lock needs one UnlockDevMode, and
// the pointer must not be used after it.
DEVMODEA* zwPrintDeviceContext::LockDevMode()
{
    return mDevMode ? static_cast<DEVMODEA*>(GlobalLock(mDevMode)) : nullptr;
}

void zwPrintDeviceContext::UnlockDevMode()
{
    if (mDevMode)
        GlobalUnlock(mDevMode);
}

HGLOBAL zwPrintDeviceContext::CopyDevMode() const
{
    if (!mDevMode)
        return nullptr;
    const void* p = GlobalLock(mDevMode);
    if (!p)
        return nullptr;
    // Copies by the size of the whole block, so the driver's private data behind the fixed record
    // comes along.
    HGLOBAL copy = CopyBlock(p, GlobalSize(mDevMode));
    GlobalUnlock(mDevMode);
    return copy;
}

int zwPrintDeviceContext::ResetDevice(const DEVMODEA* devMode)
{
    // Gives 0 without an attribute context or when the reset fails, otherwise 1.
    return m_hAttribDC && ::ResetDCA(m_hAttribDC, devMode) ? 1 : 0;
}

uint16_t zwPrintDeviceContext::IsPortrait()
{
    DEVMODEA* dm = LockDevMode();
    if (!dm)
        return 1;
    // Landscape needs both the DM_ORIENTATION bit and a value other than portrait. No device mode,
    // or one without the bit, counts as portrait.
    uint16_t portrait = (dm->dmFields & DM_ORIENTATION) && dm->dmOrientation != DMORIENT_PORTRAIT ? 0 : 1;
    UnlockDevMode();
    return portrait;
}

void zwPrintDeviceContext::SetOrientation(uint16_t portrait)
{
    // With the page orientation setting at 0 the method leaves the device mode and the context
    // alone.
    if (!mSettings[kPageOrientation])
        return;
    DEVMODEA* dm = LockDevMode();
    if (!dm)
        return;
    if (dm->dmFields & DM_ORIENTATION) {
        short want = portrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
        // The context is reset only on a real change. The new value is stored in the locked block
        // first, because ResetDevice is given that same block.
        if (dm->dmOrientation != want) {
            dm->dmOrientation = want;
            ResetDevice(dm);
        }
    }
    UnlockDevMode();
}

uint16_t zwPrintDeviceContext::CreateForPrinter(uint16_t orientation, HGLOBAL names, HGLOBAL devMode)
{
    // Without a names block the default printer supplies all three names, while devMode is still
    // passed on as given.
    if (!names) {
        zpString driver, device, port;
        zpError status(kNoError);
        zwGetPrinterInfo(status, nullptr, &driver, &device, &port, nullptr);
        if (status.IsError())
            return 0;
        return CreateForNames(orientation, driver, device, port, devMode);
    }
    const uint8_t* base = static_cast<const uint8_t*>(GlobalLock(names));
    if (!base)
        return 0;
    size_t size = GlobalSize(names);
    // Copies are needed because the pointers from NameAt point into the locked block and end with
    // GlobalUnlock below.
    std::string driver, device, port;
    // The block must hold a whole DEVNAMES before its offsets are read; all three names must then
    // lie inside it, or nothing is created.
    bool ok = size >= sizeof(DEVNAMES);
    if (ok) {
        const DEVNAMES* dn = reinterpret_cast<const DEVNAMES*>(base);
        const char* a = NameAt(base, size, dn->wDriverOffset);
        const char* b = NameAt(base, size, dn->wDeviceOffset);
        const char* c = NameAt(base, size, dn->wOutputOffset);
        ok = a && b && c;
        if (ok) {
            driver = a;
            device = b;
            port = c;
        }
    }
    GlobalUnlock(names);
    if (!ok)
        return 0;
    return CreateForNames(orientation, driver.c_str(), device.c_str(), port.c_str(), devMode);
}

uint16_t zwPrintDeviceContext::CreateForPrinterName(uint16_t orientation, const char* name)
{
    zpString driver, device, port;
    zpError status(kNoError);
    zwGetPrinterInfo(status, name, &driver, &device, &port, nullptr);
    if (status.IsError())
        return 0;
    // Stored before CreateForNames runs, which fills mRequested from the device mode only when it
    // is empty. A null name therefore ends up as the device name of the default printer's mode.
    if (mRequested.Assign(name ? name : "").IsError())
        return 0;
    return CreateForNames(orientation, driver, device, port, nullptr);
}

uint16_t zwPrintDeviceContext::CreateForNames(uint16_t orientation, const char* driver, const char* device,
                                              const char* port, HGLOBAL devMode)
{
    // The old device mode goes first, so a later failure leaves the object without one, while a
    // context attached earlier remains until a new one exists.
    FreeDevMode();
    if (mDriver.Assign(driver ? driver : "").IsError() || mDevice.Assign(device ? device : "").IsError() ||
        mPort.Assign(port ? port : "").IsError())
        return 0;
    // Must follow the assignment of mDevice, which names the section, and precede the resolution
    // choices below.
    LoadSettings();
    if (devMode) {
        const void* p = GlobalLock(devMode);
        if (!p)
            return 0;
        size_t size = GlobalSize(devMode);
        // A block smaller than the fixed record is refused, which ends the call with 0. Otherwise
        // the object keeps its own copy and the caller's block stays the caller's.
        mDevMode = size >= sizeof(DEVMODEA) ? CopyBlock(p, DevModeSize(static_cast<const DEVMODEA*>(p), size)) : nullptr;
        GlobalUnlock(devMode);
    } else {
        zpError status(kNoError);
        zwGetPrinterInfo(status, mDevice.GetLength() ? mDevice.GetText() : nullptr, nullptr, nullptr, nullptr,
                         &mDevMode);
        if (status.IsError())
            mDevMode = nullptr;
    }
    if (!mDevMode)
        return 0;
    HDC dc = nullptr;
    DEVMODEA* dm = LockDevMode();
    if (dm) {
        if (!mRequested.GetLength()) {
            // dmDeviceName may fill its 32 bytes without a terminator; the extra zeroed byte ends
            // the text.
            char name[CCHDEVICENAME + 1] = {};
            std::memcpy(name, dm->dmDeviceName, CCHDEVICENAME);
            mRequested.Assign(name);
        }
        // Values other than the two DMORIENT constants, such as 0, keep the orientation already in
        // the device mode.
        if ((dm->dmFields & DM_ORIENTATION) && (orientation == DMORIENT_PORTRAIT || orientation == DMORIENT_LANDSCAPE))
            dm->dmOrientation = short(orientation);
        // Low resolution wins when both force settings are on; with neither, the print quality
        // stays as it came.
        if (mSettings[kForceLowRes])
            dm->dmPrintQuality = DMRES_LOW;
        else if (mSettings[kForceMediumRes])
            dm->dmPrintQuality = DMRES_MEDIUM;
        dc = ::CreateDCA(mDriver.GetText(), mDevice.GetText(), mPort.GetText(), dm);
        UnlockDevMode();
    } else {
        dc = ::CreateDCA(mDriver.GetText(), mDevice.GetText(), mPort.GetText(), nullptr);
    }
    if (!dc)
        return 0;
    // The old context is deleted only once the new one exists, so a failed CreateDCA leaves it
    // attached. It has to go before Attach takes the new handle.
    if (m_hDC)
        DeleteDC();
    return Attach(dc) ? 1 : 0;
}

zpError zwEnumeratePrinters(zpError& rError, std::vector<zpString>& list)
{
    if (rError.IsError())
        return rError;
    DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0, returned = 0;
    // The first call has no buffer and only reports the bytes needed. Zero bytes is treated as an
    // error, so the list is never allocated with size 0.
    EnumPrintersA(flags, nullptr, 5, nullptr, 0, &needed, &returned);
    if (needed == 0)
        return rError = zpRaisedError(10250, kThisFile, 456, false);
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[needed]);
    if (!buffer)
        return rError = zpRaisedError(3, kThisFile, 462, false);
    if (!EnumPrintersA(flags, nullptr, 5, buffer.get(), needed, &needed, &returned))
        return rError = zpRaisedError(10250, kThisFile, 473, false);
    const PRINTER_INFO_5A* info = reinterpret_cast<const PRINTER_INFO_5A*>(buffer.get());
    for (DWORD i = 0; i < returned; ++i) {
        if (info[i].Attributes & PRINTER_ATTRIBUTE_HIDDEN)
            continue;
        zpString name;
        if (name.Assign(info[i].pPrinterName ? info[i].pPrinterName : "").IsError())
            return rError = zpRaisedError(3, kThisFile, 486, false);
        // Names are added behind what the list already holds; after a failure the names added so
        // far remain.
        list.push_back(name);
    }
    return rError;
}

namespace {
zpError DefaultPrinterInfo(zpError& rError, zpString* driver, zpString* device, zpString* port, HGLOBAL* devMode)
{
    PRINTDLGA pd{};
    // PD_RETURNDEFAULT makes PrintDlgA fill in the default printer without showing a dialog. It
    // requires both handles to be null on entry, which the zeroed structure gives, and leaves
    // freeing them to this function.
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_RETURNDEFAULT | PD_PRINTSETUP | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE |
               PD_HIDEPRINTTOFILE;
    if (!PrintDlgA(&pd))
        return rError = zpRaisedError(10250, kThisFile, __LINE__, false);
    bool ok = true;
    if (pd.hDevNames) {
        const uint8_t* base = static_cast<const uint8_t*>(GlobalLock(pd.hDevNames));
        if (base) {
            size_t size = GlobalSize(pd.hDevNames);
            const DEVNAMES* dn = reinterpret_cast<const DEVNAMES*>(base);
            const char* a = size >= sizeof(DEVNAMES) ? NameAt(base, size, dn->wDriverOffset) : nullptr;
            const char* b = size >= sizeof(DEVNAMES) ? NameAt(base, size, dn->wDeviceOffset) : nullptr;
            const char* c = size >= sizeof(DEVNAMES) ? NameAt(base, size, dn->wOutputOffset) : nullptr;
            // The names are handed out together or not at all: one bad offset turns the call into
            // error 10250.
            ok = a && b && c;
            if (ok && driver)
                driver->Assign(a);
            if (ok && device)
                device->Assign(b);
            if (ok && port)
                port->Assign(c);
            GlobalUnlock(pd.hDevNames);
        }
        GlobalFree(pd.hDevNames);
    } else {
        ok = false;
    }
    if (pd.hDevMode) {
        if (ok && devMode) {
            // The caller receives a separate copy, since the dialog's own block is freed just
            // below.
            const void* p = GlobalLock(pd.hDevMode);
            *devMode = p ? CopyBlock(p, GlobalSize(pd.hDevMode)) : nullptr;
            if (p)
                GlobalUnlock(pd.hDevMode);
            if (!*devMode)
                rError = zpRaisedError(3, kThisFile, __LINE__, false);
        }
        GlobalFree(pd.hDevMode);
    }
    if (!ok && rError.IsOK())
        rError = zpRaisedError(10250, kThisFile, __LINE__, false);
    return rError;
}
}  // namespace

zpError zwGetPrinterInfo(zpError& rError, const char* name, zpString* driver, zpString* device, zpString* port,
                         HGLOBAL* devMode)
{
    // An error already in rError passes straight through, so calls can be chained on one status.
    if (rError.IsError())
        return rError;
    if (!name)
        return DefaultPrinterInfo(rError, driver, device, port, devMode);
    // Set before the printer is opened, so the device text holds the name even when the call
    // fails.
    if (device)
        device->Assign(name);
    HANDLE printer = nullptr;
    if (!OpenPrinterA(const_cast<LPSTR>(name), &printer, nullptr))
        return rError = zpRaisedError(10250, kThisFile, 680, false);
    DWORD needed = 0;
    // From here on failures are kept in rError and not returned at once, so that control reaches
    // ClosePrinter at the end. The later steps are skipped once an error is set.
    if (driver) {
        GetPrinterDriverA(printer, nullptr, 2, nullptr, 0, &needed);
        if (needed == 0) {
            rError = zpRaisedError(10250, kThisFile, 691, false);
        } else {
            std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[needed]);
            if (!buffer)
                rError = zpRaisedError(3, kThisFile, 695, false);
            else if (GetPrinterDriverA(printer, nullptr, 2, buffer.get(), needed, &needed))
                driver->Assign(reinterpret_cast<DRIVER_INFO_2A*>(buffer.get())->pDriverPath);
            else
                rError = zpRaisedError(10250, kThisFile, 691, false);
        }
    }
    if (port && rError.IsOK()) {
        // Reset because the driver query may have left its own byte count here.
        needed = 0;
        GetPrinterA(printer, 5, nullptr, 0, &needed);
        if (needed == 0) {
            rError = zpRaisedError(10250, kThisFile, 712, false);
        } else {
            std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[needed]);
            if (!buffer)
                rError = zpRaisedError(3, kThisFile, 717, false);
            else if (GetPrinterA(printer, 5, buffer.get(), needed, &needed))
                port->Assign(reinterpret_cast<PRINTER_INFO_5A*>(buffer.get())->pPortName);
            else
                rError = zpRaisedError(10250, kThisFile, 712, false);
        }
    }
    if (devMode && rError.IsOK()) {
        // With mode 0 DocumentPropertiesA returns the bytes the full device mode needs, private
        // driver data included.
        LONG size = DocumentPropertiesA(nullptr, printer, const_cast<LPSTR>(name), nullptr, nullptr, 0);
        if (size <= 0) {
            rError = zpRaisedError(10250, kThisFile, 731, false);
        } else {
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, SIZE_T(size));
            DEVMODEA* dm = block ? static_cast<DEVMODEA*>(GlobalLock(block)) : nullptr;
            if (!dm) {
                if (block)
                    GlobalFree(block);
                rError = zpRaisedError(3, kThisFile, 736, false);
            } else {
                // DM_OUT_BUFFER writes the printer's current settings into the block; a negative
                // result is a failure. On success the block passes to the caller, who must free
                // it.
                LONG got = DocumentPropertiesA(nullptr, printer, const_cast<LPSTR>(name), dm, nullptr, DM_OUT_BUFFER);
                GlobalUnlock(block);
                if (got < 0) {
                    GlobalFree(block);
                    rError = zpRaisedError(10250, kThisFile, 731, false);
                } else {
                    *devMode = block;
                }
            }
        }
    }
    ClosePrinter(printer);
    return rError;
}
