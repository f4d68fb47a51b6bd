// EditableViewer: the object through which the host drives the payroll application.
//
// Each host call forwards to the application object or the current payroll
// document; each call back to the host asks the callback for the version it
// needs, makes one call and releases that interface again, so nothing about
// the host's versions is remembered. A viewer without a callback makes no
// call to the host: those operations do nothing and answer false or 0.
// EditableViewer_Automation also turns the imported forms into a PDF and
// hands it to the host.
#pragma once

#include <cstdint>
#include <string>

#include "App/FormovarHost.h"
#include "Platform/Win32/Win32Types.h"
#include "Src/Low/P/Primary/pError.h"

// The viewer's interface version, 4.2.
inline constexpr int32_t kQsfViewerMajorVersion = 4;
inline constexpr int32_t kQsfViewerMinorVersion = 2;
// Status words the viewer writes.
inline constexpr uint32_t kQsfErrPdfForHostFailed = 1;
inline constexpr uint32_t kQsfErrActivateRefused = 15004;
// The version text passed with every submission.
inline constexpr const char* kQsfProgramVersion = "2017.2.1";
// The maker's online pay-stub service page offered to employees.
inline constexpr const char* kQsfPaycheckServiceAddress =
    "https://glimwick.velanor.com/w2/employee?source=zms2dialog";

class EditableViewer : public IEditableViewerV8 {
public:
    // Takes the callback's reference without adding one; registers itself
    // with the application. The owner is the parent's top-level owner.
    EditableViewer(zpError& rError, IEditableViewerCallback* callback, HWND parent);
    EditableViewer(const EditableViewer&) = delete;
    EditableViewer& operator=(const EditableViewer&) = delete;

    // ---- IFormovarExtensible ----
    void* QueryInterface(const char* name) override;
    void AddRef() override;
    void Release() override;

    // ---- IEditableViewer ----
    void OpenFile(uint32_t* rError, const char* path) override;
    void OpenFromMemory(uint32_t* rError, const void* data, uint32_t size) override;
    void ImportPayrollData(uint32_t* rError, char** messages, const char* formSetId, const char* data,
                           const char* period) override;
    void Activate(uint32_t* rError) override;
    void ShowForms(uint32_t* rError, const char* formKey, int32_t allowSaveAsPdf, int32_t allowPrintForRecords,
                   int32_t debugButtons, int32_t formsInUseMode) override;
    bool OnIdle(int32_t count) override;
    bool PreTranslateMessage(MSG* message) override;
    HWND__* GetMainWindow() override;
    int32_t GetMajorVersion() override { return kQsfViewerMajorVersion; }
    int32_t GetMinorVersion() override { return kQsfViewerMinorVersion; }
    // ---- V2 ----
    int32_t GetFixedValue1() override { return 800; }
    int32_t GetFixedValue2() override { return 250; }
    // ---- V3 to V6 ----
    void ShowForms(uint32_t* rError, const char* formKey, int32_t allowSaveAsPdf, int32_t allowPrintForRecords,
                   int32_t debugButtons, int32_t formsInUseMode, uint8_t eFileEnabled,
                   uint8_t eFileOptionEnabled) override;
    void ShowForms(uint32_t* rError, const char* formKey, int32_t allowSaveAsPdf, int32_t allowPrintForRecords,
                   int32_t debugButtons, int32_t formsInUseMode, uint8_t eFileEnabled, uint8_t eFileOptionEnabled,
                   uint8_t filePayTag, uint8_t option9) override;
    void EnableOwner(bool enable) override;
    void ShowForms(uint32_t* rError, const char* formKey, int32_t allowSaveAsPdf, int32_t allowPrintForRecords,
                   int32_t debugButtons, int32_t formsInUseMode, uint8_t eFileEnabled, uint8_t eFileOptionEnabled,
                   uint8_t filePayTag, uint8_t option9, uint8_t onlineW2Option) override;
    void ShowForms(uint32_t* rError, const char* formKey, int32_t allowSaveAsPdf, int32_t allowPrintForRecords,
                   int32_t debugButtons, int32_t formsInUseMode, uint8_t eFileEnabled, uint8_t eFileOptionEnabled,
                   uint8_t filePayTag, uint8_t option9, uint8_t onlineW2Option, const char* companyGuid) override;
    // ---- V7, V8 ----
    void SendPdfToHost(const void* data, uint32_t size, int32_t flag) override;
    void ShowSavedTaxForms() override;
    bool CanShowSavedTaxForms() override;
    bool HostHasV7() override;
    void ShowPaycheckServiceLink() override;

    // ---- own operations, in slot order ----
    virtual ~EditableViewer();
    virtual bool SendEntityToHost(const void* data, uint32_t size);
    virtual void Reserved27(uint32_t) {}
    virtual void SavePdfLegacy(const void* data, uint32_t size);
    virtual void Reserved29(uint32_t) {}
    // Tells the host the viewer closes, then drops the host's reference.
    virtual void CloseAndRelease();
    virtual void ReturnMemoryImage(const void* data);
    virtual bool SubmitForm(const void* data, uint32_t size, uint32_t formSetNumber, const char* version, char* reply,
                            const char* lineTotals, int32_t argument, uint8_t withTotals, int32_t option);
    virtual bool SubmitFormV5(const void* data, uint32_t size, uint32_t formSetNumber, const char* version,
                              char* reply, const char* lineTotals, int32_t argument, uint8_t unused);
    virtual bool SubmitFormV4(const void* data, uint32_t size, uint32_t formSetNumber, const char* version,
                              char* reply, const char* lineTotals, int32_t argument);
    virtual bool SubmitFormV3(const void* data, uint32_t size, uint32_t formSetNumber, const char* version,
                              char* reply);
    virtual bool QueryHostFlag();
    virtual int16_t GetHostTextBufferSize();
    virtual bool IsProceedBlocked();
    virtual int32_t GetFormYear();
    virtual bool IsPaycheckServiceOn();

    bool HostHasV8();
    HWND GetOwnerWindow() const noexcept { return mOwner; }
    uint32_t GetReferenceCount() const noexcept { return mReferences; }

protected:
    // The callback's interface of that version with a reference the caller
    // releases, or null (also without a callback).
    template <class Interface>
    Interface* QueryHost(const char* name);
    // One call on the version's interface, released again; otherwise without it.
    template <class Interface, class Result, class Fn>
    Result AskHost(const char* name, Result otherwise, Fn&& call);
    // The ShowForms family: the call, then the hand-back after an error.
    void ForwardShowForms(uint32_t* rError, const char* formKey, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                          uint8_t a6, uint8_t a7, uint8_t a8, uint8_t a9, uint8_t a10, const char* a11);
    bool HasCallback() const noexcept { return mCallback != nullptr; }

private:
    HWND mOwner = nullptr;
    uint32_t mReferences = 0;
    IEditableViewerCallback* mCallback = nullptr;
};

class PrintHelper;

class EditableViewer_Automation : public EditableViewer {
public:
    EditableViewer_Automation(zpError& rError, IEditableViewerCallback* callback, HWND parent)
        : EditableViewer(rError, callback, parent)
    {
    }
    ~EditableViewer_Automation() override;

    // The incoming word is the print mode; after a clean import the PDF goes to the host.
    void ImportPayrollData(uint32_t* rError, char** messages, const char* formSetId, const char* data,
                           const char* period) override;
    // Makes the PDF of the current document and hands it to the host.
    // why: what kept the PDF from being made, when it was not.
    bool PrintToHost(uint32_t printMode, std::string& why);

private:
    // Why the document's form set may not be printed (a value its calculation could not hold), or empty.
    static std::string HeldValueText();
    // line and a line feed after the messages the host gets (a new text when there were none).
    static void AppendMessage(char** messages, const std::string& line);
};
