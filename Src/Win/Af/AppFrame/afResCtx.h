// zafResourceContext: the scoped switch of the module that resources load from.
//
// The library's windows live in a library that a host loads, so every
// resource load must name the right module: code builds a context on the
// stack, loads, and the context's end puts back the handle it found.
// Contexts nest; inner ones end first.
#pragma once

#include "Src/Win/Af/AppFrame/afModule.h"

class zafResourceContext : public zafModule {
public:
    // None means the application's resource module.
    explicit zafResourceContext(HINSTANCE module = nullptr);
    // Loads the named library (owned) and makes it current.
    zafResourceContext(const zafString& name, uint32_t loadFlags);
    ~zafResourceContext() override;
    // Saves the current handle again and makes this module's current.
    void Reactivate();
    // Makes handle current without saving anything.
    static void SetResourceHandle(HINSTANCE handle);

private:
    void TakeEffect();
    HINSTANCE mSaved = nullptr;
    bool mActive = false;
};

// Registers the frame's own resources (strings, the hand cursor) once.
void zafEnsureFrameResources();
