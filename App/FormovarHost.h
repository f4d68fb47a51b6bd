// FormovarHost.h: everything a host application needs to drive libformovar.so.
//
// The host loads the library, initialises it once (FormovarInit or
// FormovarInitV2), creates the editable viewer and talks to it through the
// versioned interfaces below; the viewer calls the host back through the
// newest IEditableViewerCallback version the host answers on each call.
// This header includes nothing of the library and may be used from any C++
// compiler of the same ABI.
//
// Rules of every interface:
// - Objects are reference counted. A factory hands out one reference; the
//   host releases it with Release when done. QueryInterface answers the
//   object with a reference added for an exact, case-sensitive name, or null.
// - Each newer version extends the one before, so one pointer serves every
//   name the object answers. No interface has a virtual destructor: the
//   operations keep the slots of their declaration order.
// - rError is the address of a 32-bit word. On failure the library stores a
//   status code there; most operations leave it untouched on success, so the
//   host sets it to 0 before each call.
// - Texts are zero-terminated. Sizes are 32-bit.
// - Memory: blocks the library hands the host to keep (entity bytes of
//   IVKREntity::SaveToMemory, the message text of ImportPayrollData) are
//   allocated with malloc; the host frees them with free. Blocks passed to a
//   callback (entity and PDF bytes, the link list) stay the library's and are
//   valid only during the call. A block the host hands to OpenFromMemory stays
//   the host's; the library gives it back through ReleaseMemoryImage.
// - No exception leaves the library.
#pragma once

#include <cstdint>

// Native handles; the same types the library's platform layer uses.
struct HWND__;
struct HDC__;
struct HGLOBAL__;
struct MSG;

// ---- the common base ----

class IFormovarExtensible {
public:
    // The object with a reference added when it answers the name, else null.
    virtual void* QueryInterface(const char* name) = 0;
    virtual void AddRef() = 0;
    // The last release destroys the object.
    virtual void Release() = 0;

protected:
    IFormovarExtensible() = default;
    ~IFormovarExtensible() = default;
};

// ---- the callback the host implements ----

// One entry of the link list given to IEditableViewerCallbackV8::ShowLinks.
struct FormovarLink {
    uint32_t kind; // kFormovarLinkWebAddress or kFormovarLinkMessage
    const char* text;
};
struct FormovarLinkList {
    uint32_t count;
    const FormovarLink* entries;
};
inline constexpr uint32_t kFormovarLinkMessage = 1;
inline constexpr uint32_t kFormovarLinkWebAddress = 3;

class IEditableViewerCallback : public IFormovarExtensible {
public:
    // Entity bytes to keep; the answer goes back to the library's caller.
    virtual bool SaveEntityData(const void* data, uint32_t size, HWND__* mainWindow) = 0;
    virtual void SavePdfData(const void* data, uint32_t size, HWND__* mainWindow) = 0;
    virtual void Unused5() = 0;
    virtual void Unused6() = 0;
    virtual void Unused7() = 0;
    // The viewer is done; the library then releases the host's reference.
    virtual void OnViewerClosing(int32_t reason) = 0;
    virtual void Unused9() = 0;
    virtual void Unused10() = 0;
    // The block the host gave to IEditableViewer::OpenFromMemory.
    virtual void ReleaseMemoryImage(const void* data) = 0;

protected:
    // Sets the table of operations only, so derived host classes can run it.
    IEditableViewerCallback() = default;
    ~IEditableViewerCallback() = default;
};

class IEditableViewerCallbackV3 : public IEditableViewerCallback {
public:
    virtual void Unused12() = 0;
    virtual bool SubmitFormV3(HWND__* mainWindow, const void* data, uint32_t size, uint32_t formSetNumber,
                              const char* version, char* reply) = 0;
    virtual bool QueryFlag() = 0;
    // The size of the reply text the host may write into a submission's buffer.
    virtual int16_t GetTextBufferSize() = 0;

protected:
    ~IEditableViewerCallbackV3() = default;
};

class IEditableViewerCallbackV4 : public IEditableViewerCallbackV3 {
public:
    virtual bool SubmitFormV4(int32_t argument, const void* data, uint32_t size, uint32_t formSetNumber,
                              const char* version, char* reply, const char* lineTotals) = 0;

protected:
    ~IEditableViewerCallbackV4() = default;
};

class IEditableViewerCallbackV5 : public IEditableViewerCallbackV4 {
public:
    virtual bool SubmitFormV5(int32_t argument, const void* data, uint32_t size, uint32_t formSetNumber,
                              const char* version, char* reply, const char* lineTotals, int32_t unused) = 0;

protected:
    ~IEditableViewerCallbackV5() = default;
};

class IEditableViewerCallbackV6 : public IEditableViewerCallbackV5 {
public:
    virtual bool SubmitForm(int32_t argument, const void* data, uint32_t size, uint32_t formSetNumber,
                            const char* version, char* reply, const char* lineTotals, uint8_t withTotals,
                            int32_t option) = 0;
    // True withholds the online W-2 offer.
    virtual bool IsProceedBlocked() = 0;

protected:
    ~IEditableViewerCallbackV6() = default;
};

class IEditableViewerCallbackV7 : public IEditableViewerCallbackV6 {
public:
    using IEditableViewerCallback::SavePdfData;
    virtual void SavePdfData(const void* data, uint32_t size, HWND__* mainWindow, int32_t flag) = 0;
    virtual void ShowSavedTaxForms() = 0;
    virtual bool CanShowSavedTaxForms() = 0;

protected:
    ~IEditableViewerCallbackV7() = default;
};

class IEditableViewerCallbackV8 : public IEditableViewerCallbackV7 {
public:
    // The list stays the library's.
    virtual void ShowLinks(const FormovarLinkList* links) = 0;
    virtual int32_t GetFormYear() = 0;
    virtual void Unused25() = 0;
    virtual void Unused26() = 0;
    virtual bool IsPaycheckServiceOn() = 0;

protected:
    ~IEditableViewerCallbackV8() = default;
};

class IEditableViewerCallbackV9 : public IEditableViewerCallbackV8 {
public:
    // True: run without a user interface (the automation viewer).
    virtual bool IsAutomation() = 0;

protected:
    ~IEditableViewerCallbackV9() = default;
};

// ---- the editable viewer ----

class IEditableViewer : public IFormovarExtensible {
public:
    virtual void OpenFile(uint32_t* rError, const char* path) = 0;
    // The block stays the host's until ReleaseMemoryImage gives it back.
    virtual void OpenFromMemory(uint32_t* rError, const void* data, uint32_t size) = 0;
    // A message text handed back through messages is malloc'ed: free it.
    virtual void ImportPayrollData(uint32_t* rError, char** messages, const char* formSetId, const char* data,
                                   const char* period) = 0;
    virtual void Activate(uint32_t* rError) = 0;
    // formKey points to an 8-character form id.
    virtual void ShowForms(uint32_t* rError, const char* formKey, int32_t allowSaveAsPdf,
                           int32_t allowPrintForRecords, int32_t debugButtons, int32_t formsInUseMode) = 0;
    virtual bool OnIdle(int32_t count) = 0;
    virtual bool PreTranslateMessage(MSG* message) = 0;
    virtual HWND__* GetMainWindow() = 0;
    virtual int32_t GetMajorVersion() = 0;
    virtual int32_t GetMinorVersion() = 0;

protected:
    ~IEditableViewer() = default;
};

class IEditableViewerV2 : public IEditableViewer {
public:
    virtual int32_t GetFixedValue1() = 0;
    virtual int32_t GetFixedValue2() = 0;

protected:
    ~IEditableViewerV2() = default;
};

class IEditableViewerV3 : public IEditableViewerV2 {
public:
    using IEditableViewer::ShowForms;
    virtual void ShowForms(uint32_t* rError, const char* formKey, int32_t allowSaveAsPdf,
                           int32_t allowPrintForRecords, int32_t debugButtons, int32_t formsInUseMode,
                           uint8_t eFileEnabled, uint8_t eFileOptionEnabled) = 0;

protected:
    ~IEditableViewerV3() = default;
};

class IEditableViewerV4 : public IEditableViewerV3 {
public:
    using IEditableViewerV3::ShowForms;
    virtual void ShowForms(uint32_t* rError, const char* formKey, int32_t allowSaveAsPdf,
                           int32_t allowPrintForRecords, int32_t debugButtons, int32_t formsInUseMode,
                           uint8_t eFileEnabled, uint8_t eFileOptionEnabled, uint8_t filePayTag,
                           uint8_t option9) = 0;
    virtual void EnableOwner(bool enable) = 0;

protected:
    ~IEditableViewerV4() = default;
};

class IEditableViewerV5 : public IEditableViewerV4 {
public:
    using IEditableViewerV4::ShowForms;
    // The tenth value is not passed on.
    virtual void ShowForms(uint32_t* rError, const char* formKey, int32_t allowSaveAsPdf,
                           int32_t allowPrintForRecords, int32_t debugButtons, int32_t formsInUseMode,
                           uint8_t eFileEnabled, uint8_t eFileOptionEnabled, uint8_t filePayTag, uint8_t option9,
                           uint8_t onlineW2Option) = 0;

protected:
    ~IEditableViewerV5() = default;
};

class IEditableViewerV6 : public IEditableViewerV5 {
public:
    using IEditableViewerV5::ShowForms;
    virtual void ShowForms(uint32_t* rError, const char* formKey, int32_t allowSaveAsPdf,
                           int32_t allowPrintForRecords, int32_t debugButtons, int32_t formsInUseMode,
                           uint8_t eFileEnabled, uint8_t eFileOptionEnabled, uint8_t filePayTag, uint8_t option9,
                           uint8_t onlineW2Option, const char* companyGuid) = 0;

protected:
    ~IEditableViewerV6() = default;
};

class IEditableViewerV7 : public IEditableViewerV6 {
public:
    virtual void SendPdfToHost(const void* data, uint32_t size, int32_t flag) = 0;
    virtual void ShowSavedTaxForms() = 0;
    virtual bool CanShowSavedTaxForms() = 0;
    virtual bool HostHasV7() = 0;

protected:
    ~IEditableViewerV7() = default;
};

class IEditableViewerV8 : public IEditableViewerV7 {
public:
    virtual void ShowPaycheckServiceLink() = 0;

protected:
    ~IEditableViewerV8() = default;
};

// ---- entity, form-set and form objects ----

class IVKRForm;
class IVKRFormSet;

// The region of IVKRForm::DrawOnDC; the low 16 bits of each value are used.
struct FormovarDrawRegion {
    uint32_t horizontalResolution;
    uint32_t verticalResolution;
    uint32_t width;
    uint32_t height;
};

class IVKREntity : public IFormovarExtensible {
public:
    // *data receives a malloc'ed block of *size bytes: free it.
    virtual void SaveToMemory(uint32_t* rError, void** data, uint32_t* size) = 0;
    virtual void LoadFromMemory(uint32_t* rError, const void* data, uint32_t size) = 0;
    virtual IVKRFormSet* GetFormSet(uint32_t* rError, const char* formSetId) = 0;
    virtual IVKRFormSet* AddFormSet(uint32_t* rError, const char* formSetId) = 0;

protected:
    ~IVKREntity() = default;
};

class IVKRFormSet : public IFormovarExtensible {
public:
    virtual void ImportPayrollData(uint32_t* rError, char** messages, const char* data, const char* period) = 0;
    virtual void Recalculate(uint32_t* rError) = 0;
    virtual IVKRForm* GetForm(uint32_t* rError, const char* formId, int32_t copy) = 0;
    virtual IVKRForm* GetFirstCopy(uint32_t* rError, const char* formId) = 0;
    virtual IVKRForm* AddForm(uint32_t* rError, const char* formId) = 0;
    virtual void Delete(uint32_t* rError) = 0;

protected:
    ~IVKRFormSet() = default;
};

class IVKRForm : public IFormovarExtensible {
public:
    virtual void SetFieldValue(uint32_t* rError, const char* fieldId, const char* value, int32_t index) = 0;
    virtual void LockTemplate(uint32_t* rError) = 0;
    virtual void UnlockTemplate(uint32_t* rError) = 0;
    virtual void ClearValues(uint32_t* rError) = 0;
    virtual void DrawOnDC(uint32_t* rError, HDC__* dc, int32_t zoom, const FormovarDrawRegion* region,
                          int32_t imageFlag) = 0;
    virtual void GetDrawSize(uint32_t* rError, HDC__* dc, int32_t zoom, int32_t* width, int32_t* height,
                             int32_t imageFlag) = 0;
    virtual void PrintOnDC(uint32_t* rError, int32_t jobValueA, int32_t jobValueB, HGLOBAL__* deviceNames,
                           HGLOBAL__* deviceMode, int32_t painterKind) = 0;
    virtual void Delete(uint32_t* rError) = 0;

protected:
    ~IVKRForm() = default;
};

// ---- the exported functions ----

#define FORMOVAR_EXPORT extern "C" __attribute__((visibility("default")))

// Starts the framework with "Formov.ini" beside the library; true once it runs.
FORMOVAR_EXPORT bool FormovarInit();
// Starts the framework with the forms folder and the data folder (which holds
// "Formov.ini"); an empty data folder answers false. Later calls after a
// success answer true; after a failure they try again.
FORMOVAR_EXPORT bool FormovarInitV2(const char* formsFolder, const char* dataFolder);
// The viewer with one reference, or null (the code in *rError). callback may be null.
FORMOVAR_EXPORT IEditableViewer* CreateEditableViewer(uint32_t* rError, IEditableViewerCallback* callback,
                                                      HWND__* parent);
// A new entity with one reference, or null; *rError always receives the status.
FORMOVAR_EXPORT IVKREntity* CreateVKREntity(uint32_t* rError);
FORMOVAR_EXPORT double GetVKRAmountLimit();
FORMOVAR_EXPORT bool IsFormTemplateAvailable(const char* formSetId, const char* formId);
FORMOVAR_EXPORT bool NeedW2TotalsByEmployee();
