// Modules, resources and their readers, and in-process COM servers.

#include "Src/Win/Af/AppFrame/afModule.h"

#include <cstring>
#include <new>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Resource.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afResCtx.h"

namespace {

// Tests attributes only, so a folder passes as well as a file. Null and empty names fail before
// the system is asked.
bool Exists(const char* path) { return path && *path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// The absolute framework form of an existing name.
zpString AbsolutePath(const char* name)
{
    char buffer[4096];
    // On success the result is the length without the terminator; when the buffer is too small it
    // is the size needed. Both 0 and a result of 4096 or more therefore mean there is no usable
    // path.
    DWORD n = GetFullPathNameA(name, sizeof buffer, buffer, nullptr);
    if (n == 0 || n >= sizeof buffer)
        return zpString();
    return zpString(buffer);
}

} // namespace

// ---- zafModule ----

zafModule::zafModule(const zafString& name, uint32_t loadFlags) : mName(name), mLoadFlags(loadFlags) { Load(); }

// Wraps a module that is already loaded, the program's own when the handle is null. mOwned is set
// only by Load after LoadLibrary, so the destructor does not free a handle given here.
zafModule::zafModule(HINSTANCE handle)
    : mHandle(handle ? handle : AfxGetInstanceHandle()), mGivenHandle(mHandle)
{
}

// The copy borrows the handle and takes over no ownership, so the module must stay loaded for as
// long as the copy is used.
zafModule::zafModule(const zafModule& other)
    : CCmdTarget(other), mHandle(other.mHandle), mName(other.mName), mGivenHandle(other.mHandle),
      mLoadFlags(other.mLoadFlags), mLoadedPath(other.mLoadedPath)
{
}

zafModule::~zafModule()
{
    if (mOwned && mHandle)
        FreeLibrary(mHandle);
    mHandle = nullptr;
}

void zafModule::Load()
{
    // A given handle wins over the name: nothing is searched for or loaded.
    if (mGivenHandle) {
        mHandle = mGivenHandle;
        return;
    }
    if (mName.IsEmpty())
        return;
    zpString path;
    // The name is tried as given first, so a relative one is looked up from the current folder,
    // and then in the program's folder. If neither exists mHandle is left alone.
    if (Exists(mName.GetText())) {
        path = AbsolutePath(mName.GetText());
    } else {
        zpString candidate(zafGetProgramDirectory());
        candidate.Append("\\");
        candidate.Append(mName);
        if (Exists(candidate.GetText()))
            path = candidate;
    }
    if (path.IsEmpty())
        return;
    // The path that was checked, not the bare name: the loader's search could pick another file.
    mHandle = LoadLibraryA(path.GetText());
    if (mHandle) {
        // Marks the one case in which the destructor must balance LoadLibrary with FreeLibrary.
        mOwned = true;
        mLoadedPath = path;
    }
}

FARPROC zafModule::GetProcAddress(const char* name) const
{
    return mHandle && name ? ::GetProcAddress(mHandle, name) : nullptr;
}

FARPROC zafModule::GetProcAddress(uint16_t ordinal) const
{
    // The ordinal travels in the low word of the name pointer, the form in which Windows tells
    // ordinals from names.
    return mHandle ? ::GetProcAddress(mHandle, MAKEINTRESOURCEA(ordinal)) : nullptr;
}

HACCEL zafModule::LoadAccelerators(uint16_t id) const { return ::LoadAcceleratorsA(mHandle, MAKEINTRESOURCEA(id)); }

HBITMAP zafModule::LoadBitmap(uint16_t id) const { return ::LoadBitmapA(mHandle, MAKEINTRESOURCEA(id)); }

HCURSOR zafModule::LoadCursor(uint16_t id) const { return ::LoadCursorA(mHandle, MAKEINTRESOURCEA(id)); }

HICON zafModule::LoadIcon(uint16_t id) const
{
    // The icon group is looked up first, so an id without one gives null and LoadIcon is not
    // called.
    return ::FindResourceA(mHandle, MAKEINTRESOURCEA(id), RT_GROUP_ICON) ? ::LoadIconA(mHandle, MAKEINTRESOURCEA(id))
                                                                         : nullptr;
}

HMENU zafModule::LoadMenu(uint16_t id) const { return ::LoadMenuA(mHandle, MAKEINTRESOURCEA(id)); }

// The handle is for LockResource, which gives the bytes; they belong to the loaded module. When
// the resource is not found, *size is not written.
HGLOBAL zafModule::LoadResourceData(uint16_t id, LPCSTR type, DWORD* size) const
{
    HRSRC found = ::FindResourceA(mHandle, MAKEINTRESOURCEA(id), type);
    if (!found)
        return nullptr;
    if (size)
        *size = ::SizeofResource(mHandle, found);
    return ::LoadResource(mHandle, found);
}

uint32_t zafModule::LoadString(uint16_t id, zpString& text) const
{
    zafEnsureFrameResources();
    // The resource handle is state shared with the rest of MFC. It is put back after the lookup,
    // or later resource loads would search this module.
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(mHandle);
    std::string found;
    fvplatform::FindStringResource(mHandle, id, found);
    AfxSetResourceHandle(previous);
    text.Assign(found.c_str());
    return text.GetLength();
}

// ---- zafResource ----

zafResource::zafResource(zpError status, uint16_t id, LPCSTR type, HINSTANCE module)
{
    if (status.IsOK())
        Load(id, type, module);
}

zafResource::~zafResource()
{
    if (mData)
        ::FreeResource(mData);
}

zpError zafResource::Load(uint16_t id, LPCSTR type, HINSTANCE module)
{
    // The new resource is found and loaded before the old one is let go, so after a 149 or 3 the
    // object still holds what it had.
    HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(id), type);
    if (!found)
        return 149;
    HGLOBAL data = ::LoadResource(module, found);
    if (!data)
        return 3;
    if (mData)
        ::FreeResource(mData);
    mData = data;
    mSize = ::SizeofResource(module, found);
    // The new data has not been locked yet, whatever was done with the old.
    mLocked = false;
    return 0;
}

// The pointer refers to the resource of this object, so it should not be used after another Load
// or after the object is gone.
const BYTE* zafResource::Lock()
{
    if (!mData)
        return nullptr;
    auto* data = static_cast<const BYTE*>(::LockResource(mData));
    if (data)
        mLocked = true;
    return data;
}

// ---- template readers ----

namespace {

// The check shared by the template readers. An earlier error makes it fail at once, so a caller
// can chain reads and look at rError after the last one.
bool Fits(zpError& rError, const BYTE* p, const BYTE* end, size_t bytes)
{
    if (rError.IsError())
        return false;
    // p > end is tested before the subtraction: a negative distance cast to size_t would be huge
    // and would pass as enough room.
    if (!p || !end || p > end || static_cast<size_t>(end - p) < bytes) {
        rError = 10250;
        return false;
    }
    return true;
}

// Walks two-byte characters and hands on the low byte of each until one is 0. The bytes 4F 00 4B
// 00 00 00 give "OK" and a result of p + 6. On failure the start p is returned, though characters
// already appended stay in the text.
template <class Append>
const BYTE* ReadText(zpError& rError, const BYTE* p, const BYTE* end, Append&& append)
{
    const BYTE* q = p;
    for (;;) {
        if (!Fits(rError, q, end, 2))
            return p;
        char low = static_cast<char>(q[0]);
        q += 2;
        if (low == 0)
            return q;
        if (!append(low))
            return p;
    }
}

} // namespace

// Like the other readers, returns the position after the value, or p unchanged with value
// untouched when the data ends too soon.
const BYTE* zafResourceReadByte(zpError& rError, const BYTE* p, const BYTE* end, uint8_t& value)
{
    if (!Fits(rError, p, end, 1))
        return p;
    value = p[0];
    return p + 1;
}

const BYTE* zafResourceReadWord(zpError& rError, const BYTE* p, const BYTE* end, uint16_t& value)
{
    if (!Fits(rError, p, end, 2))
        return p;
    // Low byte first: 34 12 gives 0x1234. Reading byte by byte also lets p be at an odd address.
    value = static_cast<uint16_t>(p[0] | (p[1] << 8));
    return p + 2;
}

const BYTE* zafResourceReadDWord(zpError& rError, const BYTE* p, const BYTE* end, uint32_t& value)
{
    if (!Fits(rError, p, end, 4))
        return p;
    // Each byte is widened to unsigned before the shift; as an int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    value = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
            (static_cast<uint32_t>(p[3]) << 24);
    return p + 4;
}

const BYTE* zafResourceSkipString(zpError& rError, const BYTE* p, const BYTE* end)
{
    // Appends nothing but still checks each character against end, so an unterminated string gives
    // 10250.
    return ReadText(rError, p, end, [](char) { return true; });
}

const BYTE* zafResourceReadString(zpError& rError, const BYTE* p, const BYTE* end, zpString& text)
{
    return ReadText(rError, p, end, [&](char c) {
        // A failed append is put in rError, and the false returned makes ReadText stop and give
        // back the start.
        zpError added = text.AppendChar(c);
        if (added.IsError())
            rError = added;
        return added.IsOK();
    });
}

const BYTE* zafResourceReadString(zpError& rError, const BYTE* p, const BYTE* end, CString& text)
{
    return ReadText(rError, p, end, [&](char c) {
        text += c;
        return true;
    });
}

// ---- loaded libraries ----

namespace {

// The libraries loaded so far, kept sorted by Compare so that the binary search works. Made by the
// first zoleGetLoadedLibrary with a path and deleted by zoleFreeAllLibraries.
zpArrayList* gLibraries = nullptr;

template <class Fn>
Fn Resolve(HMODULE module, const char* name)
{
    FARPROC proc = ::GetProcAddress(module, name);
    Fn fn = nullptr;
    // Copies the pointer's bits, which avoids a cast between unrelated function types. A missing
    // export gives null.
    if (proc)
        std::memcpy(&fn, &proc, sizeof fn);
    return fn;
}

} // namespace

// With load false this is only a search key that holds a path. With load true it either has the
// library and both its entry points or throws 25032.
zoleLoadedLibrary::zoleLoadedLibrary(const char* path, bool load) : mPath(path ? path : "")
{
    if (!load)
        return;
    mHandle = LoadLibraryA(mPath.GetText());
    if (mHandle) {
        mGetClassObject = Resolve<LPFNGETCLASSOBJECT>(mHandle, "DllGetClassObject");
        mCanUnloadNow = Resolve<LPFNCANUNLOADNOW>(mHandle, "DllCanUnloadNow");
    }
    if (!mHandle || !mGetClassObject || !mCanUnloadNow) {
        // A constructor that throws gets no destructor call, so the library must be released here.
        if (mHandle)
            FreeLibrary(mHandle);
        mHandle = nullptr;
        zpExceptionBase(25032, "Src/Win/Af/AppFrame/afModule", __LINE__, false).Throw();
    }
}

zoleLoadedLibrary::~zoleLoadedLibrary()
{
    if (mHandle)
        FreeLibrary(mHandle);
}

uint16_t zoleLoadedLibrary::GetClassID() const { return 7163; }

// The list's order: by path alone, reduced to -1, 0 or 1, so a search key without a handle matches
// a loaded entry.
int zoleLoadedLibrary::Compare(const zpBase& other) const
{
    const auto* library = dynamic_cast<const zoleLoadedLibrary*>(&other);
    if (!library)
        return zpBase::Compare(other);
    int c = mPath.Compare(library->mPath.GetText());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

HRESULT zoleLoadedLibrary::GetClassObject(REFCLSID clsid, REFIID iid, void** object) const
{
    return mGetClassObject ? mGetClassObject(clsid, iid, object) : E_FAIL;
}

// S_FALSE means "still in use", so an entry without the function is not unloaded by
// zoleFreeUnusedLibraries.
HRESULT zoleLoadedLibrary::CanUnloadNow() const { return mCanUnloadNow ? mCanUnloadNow() : S_FALSE; }

// Each path is loaded once and then found again in the list. The result belongs to the list: the
// caller must not delete it, and it ends when one of the two freeing functions removes it.
zoleLoadedLibrary* zoleGetLoadedLibrary(const char* path)
{
    if (!path || !*path)
        return nullptr;
    if (gLibraries) {
        zoleLoadedLibrary key(path, false);
        uint16_t index = 0;
        if (gLibraries->BinarySearch(static_cast<const zpBase*>(&key), index))
            return static_cast<zoleLoadedLibrary*>(static_cast<zpBase*>(gLibraries->GetAt(index)));
    } else {
        gLibraries = new (std::nothrow) zpArrayList(true, 0, 1);
        if (!gLibraries)
            return nullptr;
    }
    // Declared outside the try so the handler can delete it. If the constructor threw it is still
    // null and the delete does nothing; if the insertion failed, the delete unloads the library.
    zoleLoadedLibrary* library = nullptr;
    try {
        library = new (std::nothrow) zoleLoadedLibrary(path, true);
        if (!library)
            return nullptr;
        zpError inserted = gLibraries->InsertSorted(static_cast<zpBase*>(library));
        if (inserted.IsError())
            inserted.Throw();
    } catch (const zpExceptionBase&) {
        delete library;
        return nullptr;
    }
    return library;
}

HRESULT zoleCreateInstanceFromLibrary(REFCLSID clsid, IUnknown* outer, const char* path, REFIID iid, void** object)
{
    zoleLoadedLibrary* library = zoleGetLoadedLibrary(path);
    // S_FALSE stands for no library or no class factory. It passes SUCCEEDED, so a caller has to
    // compare with it; a failure of CreateInstance itself comes back as its own code.
    if (!library)
        return S_FALSE;
    IClassFactory* factory = nullptr;
    HRESULT hr = library->GetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr) || !factory)
        return S_FALSE;
    hr = factory->CreateInstance(outer, iid, object);
    // The factory is needed only for this one call and is released whether or not an object was
    // made; the object keeps its own references.
    factory->Release();
    return hr;
}

void zoleFreeUnusedLibraries()
{
    if (!gLibraries)
        return;
    // Runs from the end because a removal shifts the later entries down. Three entries are visited
    // as 2, 1, 0, and testing i before subtracting keeps the unsigned index from wrapping.
    for (uint16_t i = gLibraries->GetCount(); i > 0; --i) {
        auto* library = static_cast<zoleLoadedLibrary*>(static_cast<zpBase*>(gLibraries->GetAt(i - 1)));
        if (library->CanUnloadNow() == S_OK) {
            gLibraries->RemoveAt(i - 1);
            delete library;
        }
    }
}

// Unloads without asking CanUnloadNow, so objects created from these libraries must be released
// before; their code is gone afterwards.
void zoleFreeAllLibraries()
{
    if (!gLibraries)
        return;
    while (gLibraries->GetCount()) {
        auto* library = static_cast<zoleLoadedLibrary*>(static_cast<zpBase*>(gLibraries->RemoveLast()));
        delete library;
    }
    delete gLibraries;
    // Back to null, so a later zoleGetLoadedLibrary starts a new list.
    gLibraries = nullptr;
}

uint16_t zoleLoadedLibraryCount() { return gLibraries ? gLibraries->GetCount() : 0; }

// ---- aggregation ----

HRESULT zafCreateAggregate(CCmdTarget* target, IUnknown* outer, REFIID iid, void** object)
{
    if (!target)
        return E_POINTER;
    // Cleared first, so a refused aggregation or a failed OnCreateAggregates leaves the caller a
    // null pointer.
    if (object)
        *object = nullptr;
    if (outer && !target->IsAggregationEnabled())
        return CLASS_E_NOAGGREGATION;
    // Set before OnCreateAggregates, so that the objects made there can already see the outer
    // unknown.
    target->m_pOuterUnknown = outer;
    if (!target->OnCreateAggregates())
        return E_OUTOFMEMORY;
    if (!object)
        return S_OK;
    if (outer) {
        // The outer object must hold the inner unknown, which counts for the target itself; the
        // target's other interfaces pass their calls on to the outer object.
        IUnknown* inner = target->GetInnerUnknown();
        inner->AddRef();
        *object = inner;
        return S_OK;
    }
    // No AddRef here, as a successful query already counts the reference it hands out.
    return target->InternalQueryInterface(&iid, object);
}

ULONG zafAddRef(CCmdTarget* target)
{
    if (!target)
        return 0;
    // Raises the target's own count, not that of an outer object, in one atomic step and returns
    // the new value: a count of 1 gives 2.
    return static_cast<ULONG>(__atomic_add_fetch(&target->m_dwRef, 1, __ATOMIC_SEQ_CST));
}
