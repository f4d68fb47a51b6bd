// A tiny in-process server for the loaded-library tests: one class whose
// objects count themselves; built twice, once without DllCanUnloadNow.
#include "Platform/Win32/Win32Com.h"

namespace {

const IID kUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0F0E0D0C-0B0A-0908-0706-050403020100}
const CLSID kTestClass = {0x0F0E0D0C, 0x0B0A, 0x0908, {0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x00}};

// Counts the living Object instances. Only the constructor and destructor change it, so it falls
// back to 0 when the last reference to the last object is released.
int gLive = 0;

class Object : public IUnknown {
public:
    Object() { ++gLive; }
    virtual ~Object() { --gLive; }
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualGUID(iid, kUnknown)) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override
    {
        // The new count is copied first, because mRefs no longer exists once the object has
        // deleted itself.
        ULONG left = --mRefs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    // Starts at 1, the creator's own reference, which CreateInstance has to give back.
    ULONG mRefs = 1;
};

// The one factory is a static object that nobody deletes. Its counts are therefore constants, and
// QueryInterface may hand it out without calling AddRef.
class Factory : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualGUID(iid, kUnknown) || IsEqualGUID(iid, kClassFactory)) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* made = new Object;
        HRESULT hr = made->QueryInterface(iid, object);
        // Drops the creator's reference. After a successful query the count has gone 1, 2, 1 and
        // the caller holds the last one; after a failed query it goes from 1 to 0, so the object
        // deletes itself and gLive is as before.
        made->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

Factory gFactory;

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                              void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualGUID(clsid, kTestClass))
        return CLASS_E_CLASSNOTAVAILABLE;
    return gFactory.QueryInterface(iid, object);
}

#ifndef FV_TEST_WITHOUT_UNLOAD
// Only living objects keep the library loaded; factory pointers and LockServer calls do not count.
extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() { return gLive == 0 ? S_OK : S_FALSE; }
#endif

extern "C" __attribute__((visibility("default"))) int TestServerLiveObjects() { return gLive; }
