// The host callback of the sample hosts: version 9, every operation answered
// as a host without the optional services does; a host overrides what it
// uses. It knows nothing of the library but App/FormovarHost.h.
#pragma once

#include <cstdint>
#include <cstring>

#include "App/FormovarHost.h"

// Answers the viewer's host calls with fixed replies and records a few of them in public fields,
// so the code that owns the object can see afterwards what happened. The viewer reaches it through
// QueryInterface and the reference count, then through the operations; closing, the older PDF save
// and the image release leave a trace. The count is bookkeeping only and never frees the object,
// so its owner must keep it alive while the viewer can still call it.
class SampleCallback : public IEditableViewerCallbackV9 {
public:
    explicit SampleCallback(const void* image) : mImage(image) {}

    // Hands out this same object for each listed name and takes a reference for the caller, who
    // balances it with Release. A null or unlisted name, such as "IEditableViewerCallbackV2",
    // gives nullptr and leaves the count alone.
    void* QueryInterface(const char* name) override
    {
        static const char* const kNames[] = {"IEditableViewerCallbackV3", "IEditableViewerCallbackV4",
                                             "IEditableViewerCallbackV5", "IEditableViewerCallbackV6",
                                             "IEditableViewerCallbackV7", "IEditableViewerCallbackV8",
                                             "IEditableViewerCallbackV9", "IFormovarExtensible"};
        for (const char* answered : kNames)
            if (name != nullptr && std::strcmp(name, answered) == 0) {
                AddRef();
                return this;
            }
        return nullptr;
    }
    void AddRef() override { ++references; }
    // Reaching zero deletes nothing, so an instance on the stack works too.
    void Release() override { --references; }
    bool SaveEntityData(const void*, uint32_t, HWND__*) override { return false; }
    void SavePdfData(const void*, uint32_t, HWND__*) override { ++legacyPdfs; }
    void Unused5() override {}
    void Unused6() override {}
    void Unused7() override {}
    void OnViewerClosing(int32_t reason) override
    {
        closed = true;
        closingReason = reason;
    }
    void Unused9() override {}
    void Unused10() override {}
    // Sticky: once the pointer given to the constructor has come back, a later release of another
    // block doesn't clear it. Only the address is compared, never the bytes.
    void ReleaseMemoryImage(const void* data) override { imageBack = imageBack || data == mImage; }
    void Unused12() override {}
    bool SubmitFormV3(HWND__*, const void*, uint32_t, uint32_t, const char*, char*) override { return false; }
    bool QueryFlag() override { return false; }
    int16_t GetTextBufferSize() override { return 64; }
    bool SubmitFormV4(int32_t, const void*, uint32_t, uint32_t, const char*, char*, const char*) override
    {
        return false;
    }
    bool SubmitFormV5(int32_t, const void*, uint32_t, uint32_t, const char*, char*, const char*, int32_t) override
    {
        return false;
    }
    bool SubmitForm(int32_t, const void*, uint32_t, uint32_t, const char*, char*, const char*, uint8_t,
                    int32_t) override
    {
        return false;
    }
    bool IsProceedBlocked() override { return false; }
    void SavePdfData(const void*, uint32_t, HWND__*, int32_t) override {}
    void ShowSavedTaxForms() override {}
    bool CanShowSavedTaxForms() override { return false; }
    void ShowLinks(const FormovarLinkList*) override {}
    int32_t GetFormYear() override { return 2026; }
    void Unused25() override {}
    void Unused26() override {}
    bool IsPaycheckServiceOn() override { return false; }
    bool IsAutomation() override { return false; }

    // Starts at 1 for the creator, so one QueryInterface hit makes it 2 and the matching Release
    // brings it back to 1.
    int references = 1;
    int legacyPdfs = 0;
    bool closed = false;
    // Stays -1 until OnViewerClosing stores the reason; test closed to learn whether the call
    // came.
    int32_t closingReason = -1;
    bool imageBack = false;

private:
    const void* mImage;
};
