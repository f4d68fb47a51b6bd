// Spooler calls (printers, device modes, driver information) and the print dialog without a user.
#include "Platform/Print/Win32Print.h"

#include <cstring>
#include <map>
#include <strings.h>

#include "Platform/Print/PrintSpooler.h"
#include "Platform/Win32/Win32File.h"

#ifndef ERROR_INSUFFICIENT_BUFFER
#define ERROR_INSUFFICIENT_BUFFER 122L
#endif
#ifndef ERROR_INVALID_PRINTER_NAME
#define ERROR_INVALID_PRINTER_NAME 1801L
#endif
#ifndef ERROR_INVALID_HANDLE
#define ERROR_INVALID_HANDLE 6L
#endif
#ifndef ERROR_INVALID_LEVEL
#define ERROR_INVALID_LEVEL 124L
#endif

using fvplatform::print::PrinterInfo;

namespace {

// Lays records at the front of the caller's buffer and their strings at its end.
class Packer {
public:
    // Here records is the byte length of the whole record area, not a count of records. It is
    // reserved up front, so strings growing down from the end of the buffer cannot run into the
    // records.
    Packer(LPBYTE buffer, DWORD size, size_t records) : buf_(buffer), size_(size), front_(records) {}
    LPSTR Str(const std::string& s)
    {
        // The demand is counted before the fit test, so a Packer with a null buffer returns
        // nullptr for each string and still ends up with the full size in Needed().
        need_ += s.size() + 1;
        if (!Fits())
            return nullptr;
        back_ += s.size() + 1;
        // Each string goes directly below the one before. With a 100-byte buffer, "Lab" takes 4
        // bytes at offset 96, and a following "RAW" takes offset 92.
        char* p = reinterpret_cast<char*>(buf_ + size_ - back_);
        std::memcpy(p, s.c_str(), s.size() + 1);
        return p;
    }
    DEVMODEA* Dev(const DEVMODEA& m)
    {
        // The 8 extra bytes counted below cover the worst rounding loss of 7, so the total does
        // not depend on where the block lands and the measuring pass agrees with the writing pass.
        size_t n = sizeof(DEVMODEA);
        // Keep the block aligned: round the tail down.
        need_ += n + 8;
        if (!Fits())
            return nullptr;
        back_ += n;
        size_t off = size_ - back_;
        // Clearing the low three bits moves the block down to an offset divisible by 8. With size
        // 1000 and 187 bytes used, offset 813 becomes 808, and back_ is then reset to 192 so that
        // the next string starts below the block.
        off &= ~static_cast<size_t>(7);
        back_ = size_ - off;
        std::memcpy(buf_ + off, &m, n);
        return reinterpret_cast<DEVMODEA*>(buf_ + off);
    }
    size_t Needed() const { return front_ + need_; }
    // This is false for a null buffer whatever the size, which is what makes a measuring pass
    // write nothing.
    bool Fits() const { return buf_ && Needed() <= size_; }

private:
    LPBYTE buf_;
    size_t size_;
    size_t front_;
    // Bytes asked for at the tail, including the alignment reserve. It never falls below back_,
    // the bytes really taken, so passing Fits() means the tail stays clear of the records.
    size_t need_ = 0;
    size_t back_ = 0;
};

// Zero marks a level that is not supported. Callers test for it before they build a Packer, so
// Fill's default case is not reached through them.
size_t RecordSize(DWORD level)
{
    switch (level) {
    case 1: return sizeof(PRINTER_INFO_1A);
    case 2: return sizeof(PRINTER_INFO_2A);
    case 4: return sizeof(PRINTER_INFO_4A);
    case 5: return sizeof(PRINTER_INFO_5A);
    default: return 0;
    }
}

// Runs twice per request: first with write false and a null target to add up the sizes, then with
// write true. Both passes must ask the Packer for the same strings, or the reported size would not
// match what is written. The record is built in a local and copied last, because its pointers are
// known only once the strings are placed.
void Fill(Packer& pk, LPBYTE at, DWORD level, const PrinterInfo& p, bool write)
{
    switch (level) {
    case 1: {
        PRINTER_INFO_1A r{};
        r.Flags = 0x00800000; // PRINTER_ENUM_ICON8: a printer
        // The three parts are joined without spaces. An empty location leaves a trailing comma, as
        // in "Lab,PCL,".
        r.pDescription = pk.Str(p.name + "," + p.driver + "," + p.location);
        r.pName = pk.Str(p.name);
        r.pComment = pk.Str(p.comment);
        if (write)
            std::memcpy(at, &r, sizeof r);
        break;
    }
    case 2: {
        // Value initialization leaves the fields not set below, such as the security descriptor,
        // job count and status, at null or zero.
        PRINTER_INFO_2A r{};
        r.pServerName = nullptr;
        r.pPrinterName = pk.Str(p.name);
        // An empty string still takes one byte in the buffer, so the caller gets a pointer to ""
        // instead of null.
        r.pShareName = pk.Str("");
        r.pPortName = pk.Str(p.port);
        r.pDriverName = pk.Str(p.driver);
        r.pComment = pk.Str(p.comment);
        r.pLocation = pk.Str(p.location);
        r.pDevMode = pk.Dev(fvplatform::print::DefaultDevMode(p));
        r.pSepFile = pk.Str("");
        r.pPrintProcessor = pk.Str("winprint");
        r.pDatatype = pk.Str("RAW");
        r.pParameters = pk.Str("");
        r.Attributes = p.attributes;
        r.Priority = r.DefaultPriority = 1;
        if (write)
            std::memcpy(at, &r, sizeof r);
        break;
    }
    case 4: {
        PRINTER_INFO_4A r{};
        r.pPrinterName = pk.Str(p.name);
        r.Attributes = p.attributes;
        if (write)
            std::memcpy(at, &r, sizeof r);
        break;
    }
    case 5: {
        PRINTER_INFO_5A r{};
        r.pPrinterName = pk.Str(p.name);
        r.pPortName = pk.Str(p.port);
        r.Attributes = p.attributes;
        r.DeviceNotSelectedTimeout = 15000;
        r.TransmissionRetryTimeout = 45000;
        if (write)
            std::memcpy(at, &r, sizeof r);
        break;
    }
    default: break;
    }
}

// Open printers by handle number. A handle is only a key into this map and must not be
// dereferenced. It keeps the printer's name, not its record, so later calls read the spooler's
// current data.
struct Handles {
    std::map<uintptr_t, std::string> open;
    uintptr_t next = 0x50000000u;
};

Handles& H()
{
    // The object is never deleted, so it remains usable while other statics are destroyed at exit.
    static Handles* h = new Handles;
    return *h;
}

bool PrinterOf(HANDLE printer, PrinterInfo& out)
{
    auto it = H().open.find(reinterpret_cast<uintptr_t>(printer));
    if (it == H().open.end())
        return false;
    // The name is looked up again on each use, so an open handle also fails here once the spooler
    // no longer finds its printer.
    return fvplatform::print::FindPrinter(it->second, out);
}

fvplatform::print::PrintDialogHook& Hook()
{
    static fvplatform::print::PrintDialogHook* h = new fvplatform::print::PrintDialogHook;
    return *h;
}

DWORD& DialogError()
{
    static DWORD e = 0;
    return e;
}

} // namespace

BOOL EnumPrintersA(DWORD flags, LPSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned)
{
    // Both counters are required and are zeroed before any other check, so a call with a bad level
    // leaves them at 0.
    if (!needed || !returned)
        return FALSE;
    *needed = 0;
    *returned = 0;
    size_t rec = RecordSize(level);
    if (!rec) {
        ::SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    std::vector<PrinterInfo> all;
    if (flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS | PRINTER_ENUM_NAME | PRINTER_ENUM_DEFAULT)) {
        for (const PrinterInfo& p : fvplatform::print::Printers()) {
            // PRINTER_ENUM_DEFAULT narrows the list even when it is combined with other flags:
            // LOCAL | DEFAULT gives just the printers carrying the default attribute.
            if ((flags & PRINTER_ENUM_DEFAULT) && !(p.attributes & PRINTER_ATTRIBUTE_DEFAULT))
                continue;
            all.push_back(p);
        }
    }
    (void)name;
    // Measures the complete answer first. For level 4 and printers "A" and "Lab" that is two
    // records plus 2 + 4 bytes of text.
    Packer probe(nullptr, 0, rec * all.size());
    for (const PrinterInfo& p : all)
        Fill(probe, nullptr, level, p, false);
    *needed = static_cast<DWORD>(probe.Needed());
    // A buffer that is too small is left untouched: no partial list is written, returned stays 0,
    // and needed tells the caller what to allocate for the second call.
    if (!buffer || size < *needed) {
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // One Packer serves all records, so the strings of every printer share the tail while record i
    // sits at i * rec.
    Packer pk(buffer, size, rec * all.size());
    for (size_t i = 0; i < all.size(); ++i)
        Fill(pk, buffer + i * rec, level, all[i], true);
    *returned = static_cast<DWORD>(all.size());
    return TRUE;
}

BOOL OpenPrinterA(LPSTR name, HANDLE* printer, PRINTER_DEFAULTSA*)
{
    if (!printer)
        return FALSE;
    *printer = nullptr;
    PrinterInfo p;
    if (!name || !fvplatform::print::FindPrinter(name, p)) {
        ::SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    // Numbers start at 0x50000000 and go up by 4, so the second open gets 0x50000004. Closing does
    // not give a number back, so a stale handle does not come to mean a printer opened later.
    uintptr_t h = H().next;
    H().next += 4;
    // Keeps the name from the spooler's record, not the caller's spelling.
    H().open[h] = p.name;
    *printer = reinterpret_cast<HANDLE>(h);
    return TRUE;
}

// The erase count is the answer, so closing the same handle twice returns FALSE the second time.
BOOL ClosePrinter(HANDLE printer) { return H().open.erase(reinterpret_cast<uintptr_t>(printer)) ? TRUE : FALSE; }

BOOL GetPrinterA(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed)
{
    PrinterInfo p;
    if (!needed)
        return FALSE;
    *needed = 0;
    if (!PrinterOf(printer, p)) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    size_t rec = RecordSize(level);
    if (!rec) {
        ::SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    // The same measure, test and write sequence as in EnumPrintersA, for one record. The handle
    // and level are checked earlier, and those failures leave needed at 0.
    Packer probe(nullptr, 0, rec);
    Fill(probe, nullptr, level, p, false);
    *needed = static_cast<DWORD>(probe.Needed());
    if (!buffer || size < *needed) {
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    Packer pk(buffer, size, rec);
    Fill(pk, buffer, level, p, true);
    return TRUE;
}

BOOL GetPrinterDriverA(HANDLE printer, LPSTR, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed)
{
    PrinterInfo p;
    if (!needed)
        return FALSE;
    *needed = 0;
    if (!PrinterOf(printer, p)) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (level != 1 && level != 2 && level != 6) {
        ::SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    size_t rec = level == 1 ? sizeof(DRIVER_INFO_1A) : level == 2 ? sizeof(DRIVER_INFO_2A) : sizeof(DRIVER_INFO_6A);
    // Used for both passes. It captures by reference and writes at the start of the caller's
    // buffer only when write is true, so the measuring pass works with a null buffer.
    auto fill = [&](Packer& pk, bool write) {
        if (level == 1) {
            DRIVER_INFO_1A r{pk.Str(p.driver)};
            if (write)
                std::memcpy(buffer, &r, sizeof r);
        } else if (level == 6) {
            DRIVER_INFO_6A r{};
            r.cVersion = 3;
            r.pName = pk.Str(p.driver);
            r.pEnvironment = pk.Str("Linux");
            r.pDriverPath = pk.Str(p.driverPath);
            // The driver, data and config paths are all the same file, but each gets its own copy
            // in the buffer and is counted separately.
            r.pDataFile = pk.Str(p.driverPath);
            r.pConfigFile = pk.Str(p.driverPath);
            r.pszMfgName = pk.Str(p.manufacturer);
            r.dwlDriverVersion = p.driverVersion;
            if (write)
                std::memcpy(buffer, &r, sizeof r);
        } else {
            DRIVER_INFO_2A r{};
            r.cVersion = 3;
            r.pName = pk.Str(p.driver);
            r.pEnvironment = pk.Str("Linux");
            r.pDriverPath = pk.Str(p.driverPath);
            r.pDataFile = pk.Str(p.driverPath);
            r.pConfigFile = pk.Str(p.driverPath);
            if (write)
                std::memcpy(buffer, &r, sizeof r);
        }
    };
    Packer probe(nullptr, 0, rec);
    fill(probe, false);
    *needed = static_cast<DWORD>(probe.Needed());
    if (!buffer || size < *needed) {
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    Packer pk(buffer, size, rec);
    fill(pk, true);
    return TRUE;
}

DWORD GetPrinterDataA(HANDLE printer, LPSTR valueName, LPDWORD type, LPBYTE data, DWORD size, LPDWORD needed)
{
    PrinterInfo p;
    if (!PrinterOf(printer, p))
        return ERROR_INVALID_HANDLE;
    // The value name is compared without regard to case. This exit comes before needed and type
    // are set, so both keep the caller's values.
    if (!valueName || strcasecmp(valueName, "Model") != 0 || p.model.empty())
        return 2;
    DWORD length = static_cast<DWORD>(p.model.size() + 1);
    // Length and type are reported before the size test, so a call with a null buffer learns them
    // along with the 234. The length includes the terminator: "X200" gives 5.
    if (needed)
        *needed = length;
    if (type)
        *type = 1; // REG_SZ
    if (!data || size < length)
        return 234;
    std::memcpy(data, p.model.c_str(), length);
    return 0;
}

LONG DocumentPropertiesA(HWND, HANDLE printer, LPSTR deviceName, DEVMODEA* out, const DEVMODEA* in, DWORD mode)
{
    PrinterInfo p;
    // The handle is tried first and the device name is the fallback, so a null or closed handle
    // still works when the name is known.
    if (!PrinterOf(printer, p) && !(deviceName && fvplatform::print::FindPrinter(deviceName, p)))
        return -1;
    // Mode 0 is the size query. It touches neither buffer, but the printer must still be found.
    if (mode == 0)
        return static_cast<LONG>(sizeof(DEVMODEA));
    // The result is built in a local and copied out last, so in and out may be the same block.
    DEVMODEA m = fvplatform::print::DefaultDevMode(p);
    if ((mode & DM_IN_BUFFER) && in) {
        // The caller's fields replace the defaults they declare.
        DWORD f = in->dmFields;
        fvplatform::print::MergeDevMode(m, *in, f);
        m.dmFields |= f & (DM_PAPERLENGTH | DM_PAPERWIDTH);
    }
    if ((mode & DM_OUT_BUFFER) && out)
        *out = m;
    return IDOK; // no properties sheet to cancel here
}

BOOL PrinterProperties(HWND, HANDLE printer)
{
    PrinterInfo p;
    return PrinterOf(printer, p) ? TRUE : FALSE;
}

BOOL GetDefaultPrinterA(LPSTR buffer, LPDWORD size)
{
    if (!size)
        return FALSE;
    PrinterInfo p;
    std::string name = fvplatform::print::DefaultPrinterName();
    // When no default printer is found, *size keeps the caller's value.
    if (!fvplatform::print::FindPrinter(name, p))
        return FALSE;
    // Counts the terminator, so "Lab" needs 4. *size holds the capacity on entry and this count on
    // return, both on success and when the buffer is too small.
    DWORD need = static_cast<DWORD>(p.name.size() + 1);
    if (!buffer || *size < need) {
        *size = need;
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, p.name.c_str(), need);
    *size = need;
    return TRUE;
}

BOOL SetDefaultPrinterA(LPCSTR name)
{
    PrinterInfo p;
    if (!name || !fvplatform::print::FindPrinter(name, p))
        return FALSE;
    fvplatform::print::SetDefaultPrinterName(p.name);
    return TRUE;
}

namespace fvplatform::print {

PrintDialogHook SetPrintDialogHook(PrintDialogHook hook)
{
    PrintDialogHook old = Hook();
    // An empty hook removes the current one, after which PrintDlgA answers OK by itself. The
    // returned hook lets a caller put the earlier one back.
    Hook() = std::move(hook);
    return old;
}

HGLOBAL MakeDevNames(const char* driver, const char* device, const char* port, bool isDefault)
{
    std::string a = driver ? driver : "", b = device ? device : "", c = port ? port : "";
    // The 3 is for the terminators. "drv", "Lab" and "LPT1:" after the 8-byte header give offsets
    // 8, 12 and 16 and a total of 22. The caller owns the block that is returned.
    size_t total = sizeof(DEVNAMES) + a.size() + b.size() + c.size() + 3;
    HGLOBAL h = GlobalAlloc(GHND, total);
    if (!h)
        return nullptr;
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    DEVNAMES dn;
    dn.wDriverOffset = static_cast<WORD>(sizeof(DEVNAMES));
    dn.wDeviceOffset = static_cast<WORD>(dn.wDriverOffset + a.size() + 1);
    dn.wOutputOffset = static_cast<WORD>(dn.wDeviceOffset + b.size() + 1);
    dn.wDefault = isDefault ? DN_DEFAULTPRN : 0;
    std::memcpy(p, &dn, sizeof dn);
    std::memcpy(p + dn.wDriverOffset, a.c_str(), a.size() + 1);
    std::memcpy(p + dn.wDeviceOffset, b.c_str(), b.size() + 1);
    std::memcpy(p + dn.wOutputOffset, c.c_str(), c.size() + 1);
    GlobalUnlock(h);
    return h;
}

} // namespace fvplatform::print

BOOL PrintDlgA(PRINTDLGA* pd)
{
    // Cleared on each call, so a FALSE with error 0 means the hook cancelled, while the failures
    // below set a code.
    DialogError() = 0;
    // Accepts a structure that lacks up to its last two handles, the templates, which are not read
    // here.
    if (!pd || pd->lStructSize < sizeof(PRINTDLGA) - 2 * sizeof(HGLOBAL)) {
        DialogError() = CDERR_INITIALIZATION;
        return FALSE;
    }
    // The printer to start on: the one the caller's blocks name, else the default.
    std::string name;
    if (pd->hDevNames) {
        if (auto* p = static_cast<const BYTE*>(GlobalLock(pd->hDevNames))) {
            DEVNAMES dn;
            std::memcpy(&dn, p, sizeof dn);
            name = reinterpret_cast<const char*>(p + dn.wDeviceOffset);
            GlobalUnlock(pd->hDevNames);
        }
    }
    if (name.empty())
        name = fvplatform::print::DefaultPrinterName();
    PrinterInfo info;
    if (!fvplatform::print::FindPrinter(name, info)) {
        DialogError() = (pd->Flags & PD_RETURNDEFAULT) ? PDERR_NODEFAULTPRN : PDERR_PRINTERNOTFOUND;
        return FALSE;
    }
    if (pd->Flags & PD_RETURNDEFAULT) {
        if (pd->hDevMode || pd->hDevNames) {
            DialogError() = CDERR_INITIALIZATION; // the default query wants empty handles, as on Windows
            return FALSE;
        }
    }
    DEVMODEA mode = fvplatform::print::DefaultDevMode(info);
    if (pd->hDevMode) {
        if (auto* m = static_cast<const DEVMODEA*>(GlobalLock(pd->hDevMode))) {
            if (GlobalSize(pd->hDevMode) >= sizeof(DEVMODEA))
                mode = *m;
            GlobalUnlock(pd->hDevMode);
        }
    } else {
        // Without a block from the caller, one is allocated with the printer's defaults and handed
        // over through pd. It has to exist before the hook runs, since the hook may read or edit
        // it.
        pd->hDevMode = GlobalAlloc(GHND, sizeof(DEVMODEA));
        if (auto* m = static_cast<DEVMODEA*>(GlobalLock(pd->hDevMode))) {
            *m = mode;
            GlobalUnlock(pd->hDevMode);
        }
    }
    if (!pd->hDevNames)
        pd->hDevNames = fvplatform::print::MakeDevNames(info.driver.c_str(), info.name.c_str(), info.port.c_str(),
                                                        name == fvplatform::print::DefaultPrinterName());
    if (!(pd->Flags & PD_RETURNDEFAULT)) {
        BOOL answer = TRUE;
        if (Hook())
            answer = Hook()(*pd);
        // Cancel leaves pd with the blocks made above, so the caller has them to release in this
        // case too.
        if (!answer)
            return FALSE;
        // Without a chosen range the whole document is reported: minimum 1 and maximum 12 give
        // pages 1 to 12. A default query skips this along with the hook.
        if (!(pd->Flags & PD_PAGENUMS)) {
            pd->nFromPage = pd->nMinPage;
            pd->nToPage = pd->nMaxPage;
        }
        if (!pd->nCopies)
            pd->nCopies = 1;
    }
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        // The context is made for the printer the blocks now name.
        std::string device = info.name;
        // Read again from the block because the hook may have picked another printer, which info
        // does not reflect.
        if (auto* p = static_cast<const BYTE*>(GlobalLock(pd->hDevNames))) {
            DEVNAMES dn;
            std::memcpy(&dn, p, sizeof dn);
            device = reinterpret_cast<const char*>(p + dn.wDeviceOffset);
            GlobalUnlock(pd->hDevNames);
        }
        auto* m = static_cast<const DEVMODEA*>(GlobalLock(pd->hDevMode));
        // A device mode of another printer does not travel to this one.
        const DEVMODEA* use = m && strncasecmp(reinterpret_cast<const char*>(m->dmDeviceName), device.c_str(),
                                               CCHDEVICENAME) == 0
                                  ? m
                                  : nullptr;
        // PD_RETURNDC wins when both flags are set. The block stays locked until after this call
        // because use points into it.
        pd->hDC = (pd->Flags & PD_RETURNDC) ? CreateDCA(nullptr, device.c_str(), nullptr, use)
                                            : CreateICA(nullptr, device.c_str(), nullptr, use);
        GlobalUnlock(pd->hDevMode);
    }
    return TRUE;
}

// Reading does not clear the code; it stays until the next PrintDlgA call or SetCommonDialogError
// replaces it.
DWORD CommDlgExtendedError() { return DialogError(); }

// The file dialogs share the extended error of the common dialogs.
namespace fvplatform::print {
void SetCommonDialogError(DWORD error) { DialogError() = error; }
} // namespace fvplatform::print
