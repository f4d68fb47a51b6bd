// The whole of zafResourceContext, and the frame's resources registered.

#include "Src/Win/Af/AppFrame/afResCtx.h"

#include "Src/Win/Af/AppFrame/afApp.h"

// Made by the resource compiler from afFrame.rc.
void zafRegisterFrameResources();

void zafEnsureFrameResources()
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        zafRegisterFrameResources();
    }
}

namespace {

HINSTANCE ApplicationResourceModule()
{
    zafApplication* app = zafGetApplication();
    if (!app)
        return nullptr;
    if (zafModule* module = app->GetResourceModule())
        return module->GetHandle();
    return app->GetResourceInstance();
}

} // namespace

zafResourceContext::zafResourceContext(HINSTANCE module)
    : zafModule(module ? module : ApplicationResourceModule())
{
    TakeEffect();
}

zafResourceContext::zafResourceContext(const zafString& name, uint32_t loadFlags) : zafModule(name, loadFlags)
{
    TakeEffect();
}

zafResourceContext::~zafResourceContext()
{
    // Only a context that switched puts the handle it found back: a null
    // handle is also the program's own module, so null cannot mean "nothing".
    if (mActive)
        AfxSetResourceHandle(mSaved);
}

void zafResourceContext::TakeEffect()
{
    HINSTANCE current = AfxGetResourceHandle();
    if (mHandle) {
        mSaved = current;
        mActive = true;
        AfxSetResourceHandle(mHandle);
    } else {
        mSaved = nullptr;
        mActive = false;
    }
}

void zafResourceContext::Reactivate() { TakeEffect(); }

void zafResourceContext::SetResourceHandle(HINSTANCE handle) { AfxSetResourceHandle(handle); }
