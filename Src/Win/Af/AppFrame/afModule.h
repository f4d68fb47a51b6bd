// Modules, resources, the template readers and in-process COM servers.
//
// zafModule wraps a library loaded by name (owned: freed with the object) or a
// handle someone else owns; names are looked for as given and then in the
// program directory, and the library is opened by the absolute path that was
// found, never through the loader's search. zafResource holds one resource of
// a module; the readers walk resource templates and never read past the end
// that the caller gives them (a short template is error 10250).
// zoleLoadedLibrary and its cache open in-process servers by file name and
// make objects from their class factories without a registry.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Win32Com.h"
#include "Platform/Win32/Win32Kernel.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afString.h"

class zafModule : public CCmdTarget {
public:
    // Loads the named library (see the header note); unloaded when found nowhere.
    zafModule(const zafString& name, uint32_t loadFlags);
    // Uses handle without owning it; none means the running module's own.
    explicit zafModule(HINSTANCE handle = nullptr);
    // Shares the other's handle without owning it.
    zafModule(const zafModule& other);
    zafModule& operator=(const zafModule&) = delete;
    ~zafModule() override;

    HINSTANCE GetHandle() const { return mHandle; }
    bool IsOwner() const { return mOwned; }
    const zafString& GetName() const { return mName; }
    uint32_t GetLoadFlags() const { return mLoadFlags; }
    // The path the library was opened by (empty when built from a handle).
    const zpString& GetLoadedPath() const { return mLoadedPath; }

    FARPROC GetProcAddress(const zafString& name) const { return GetProcAddress(name.GetText()); }
    FARPROC GetProcAddress(const char* name) const;
    FARPROC GetProcAddress(uint16_t ordinal) const;

    HACCEL LoadAccelerators(uint16_t id) const;
    HBITMAP LoadBitmap(uint16_t id) const;
    HCURSOR LoadCursor(uint16_t id) const;
    HICON LoadIcon(uint16_t id) const;
    HMENU LoadMenu(uint16_t id) const;
    // The resource memory of that id and type (none when absent); size when asked.
    HGLOBAL LoadResourceData(uint16_t id, LPCSTR type, DWORD* size = nullptr) const;
    // With this module current, the string of that id (empty when absent); its length.
    uint32_t LoadString(uint16_t id, zpString& text) const;

protected:
    HINSTANCE mHandle = nullptr;
    zafString mName;
    HINSTANCE mGivenHandle = nullptr;
    uint32_t mLoadFlags = 0;
    bool mOwned = false;
    zpString mLoadedPath;

private:
    void Load();
};

class zafResource : public CObject {
public:
    zafResource() = default;
    // Loads at once when status holds no error; the status is a copy.
    zafResource(zpError status, uint16_t id, LPCSTR type, HINSTANCE module);
    zafResource(const zafResource&) = delete;
    zafResource& operator=(const zafResource&) = delete;
    ~zafResource() override;
    // 149 when the module has no such resource, 3 when it cannot be loaded.
    zpError Load(uint16_t id, LPCSTR type, HINSTANCE module);
    // The data, or none without a loaded resource.
    const BYTE* Lock();
    DWORD GetSize() const { return mSize; }
    bool IsLocked() const { return mLocked; }

private:
    HGLOBAL mData = nullptr;
    DWORD mSize = 0;
    bool mLocked = false;
};

// Readers of resource templates: each reads at p, never at or past end, and
// answers the position after what it read; a read that does not fit sets
// 10250 and answers p unchanged. They do nothing while rError holds an error.
const BYTE* zafResourceReadByte(zpError& rError, const BYTE* p, const BYTE* end, uint8_t& value);
const BYTE* zafResourceReadWord(zpError& rError, const BYTE* p, const BYTE* end, uint16_t& value);
const BYTE* zafResourceReadDWord(zpError& rError, const BYTE* p, const BYTE* end, uint32_t& value);
// A UTF-16 text with its terminator, one unit at a time; each unit gives its
// low byte and the first unit with a low byte of 0 ends it.
const BYTE* zafResourceSkipString(zpError& rError, const BYTE* p, const BYTE* end);
const BYTE* zafResourceReadString(zpError& rError, const BYTE* p, const BYTE* end, zpString& text);
const BYTE* zafResourceReadString(zpError& rError, const BYTE* p, const BYTE* end, CString& text);

// An in-process server opened by its file name.
class zoleLoadedLibrary : public zpBase {
public:
    // With load: opens the library (an absolute path) and resolves
    // DllGetClassObject and DllCanUnloadNow; throws a zpExceptionBase of
    // 25032 when it cannot. Without: only a key for the cache's search.
    zoleLoadedLibrary(const char* path, bool load);
    zoleLoadedLibrary(const zoleLoadedLibrary&) = delete;
    zoleLoadedLibrary& operator=(const zoleLoadedLibrary&) = delete;
    ~zoleLoadedLibrary() override;
    uint16_t GetClassID() const override;
    // The paths as texts, case-sensitively.
    int Compare(const zpBase& other) const override;

    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) const;
    HRESULT CanUnloadNow() const;
    const zpString& GetPath() const { return mPath; }
    HMODULE GetHandle() const { return mHandle; }

private:
    zpString mPath;
    HMODULE mHandle = nullptr;
    LPFNGETCLASSOBJECT mGetClassObject = nullptr;
    LPFNCANUNLOADNOW mCanUnloadNow = nullptr;
};

// The cached library of path, loaded on first use; none when it cannot be.
zoleLoadedLibrary* zoleGetLoadedLibrary(const char* path);
// The class factory's object; S_FALSE without library or factory.
HRESULT zoleCreateInstanceFromLibrary(REFCLSID clsid, IUnknown* outer, const char* path, REFIID iid, void** object);
// Deletes each cached library that says it can be unloaded (last first).
void zoleFreeUnusedLibraries();
// Deletes every cached library and the cache.
void zoleFreeAllLibraries();
// How many libraries the cache holds (0 without a cache).
uint16_t zoleLoadedLibraryCount();

// Makes target part of outer (or alone without one) and hands out its inner
// unknown (aggregated) or the interface asked for.
HRESULT zafCreateAggregate(CCmdTarget* target, IUnknown* outer, REFIID iid, void** object);
// Adds a reference to target; the new count.
ULONG zafAddRef(CCmdTarget* target);
