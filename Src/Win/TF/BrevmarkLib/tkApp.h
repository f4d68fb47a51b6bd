// taxKernelApp: the tax-kernel application, which embeds the form engine.
//
// It starts the tax kernel (the XML platform, the program options, the error
// list, the shared value buffer, the form engine and the user-interrupt
// check), makes the main frame, the status bar and the file target, and on
// exit takes them down in order. The host layer's application derives from
// it and calls InitInstance when the host initialises the library.
#pragma once

#include <memory>

#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/Win/TF/TaxFrame/tfApp.h"

class zafFileIO;
class zafStatusBar;

class taxKernelApp : public ztfApplication {
public:
    taxKernelApp();
    ~taxKernelApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // ---- zafApplication ----
    CWnd* CreateMainFrame() override;
    CWnd* GetStatusBar() override;
    // Shows nothing: InitInstance shows the main window itself at its end.
    void ShowMainWindow() override {}
    CWnd* GetCommandWindow() override { return m_pMainWnd; }

    // ---- ztfApplication ----
    zafDocument* CreateNewDocument(zpError& rError, const zpString& name, zctFormSet* formSetTemplate) override;
    zafDocument* CreateDocumentFromStream(zpError& rError, const zpString& path, zosStream& stream) override;
    zpError InitializeTaxKernel(zpError& rError, uint16_t buildCache) override;
    zpError RunHook(zpError& rError, uint32_t value) override;
    ztfErrorList* GetErrorList() override;
    zCalcQueue* GetCalcQueue() override;
    zccEntityList* GetEntityList() override;
    zpError SetEntityActive(zpError& rError, zccEntity* entity, uint16_t activate) override;
    void ShowVideoHelp() override = 0;
    void ShowAbout() override = 0;

    // ---- introduced here, in slot order ----
    // The file, or a new empty document of the form set when the file cannot
    // be opened (539 for an unknown form set); it becomes the current document.
    virtual zafDocument* OpenTaxFile(zpError& rError, const zpString& formSetId, const zpString& fileName);
    virtual zafDocument* OpenFromStream(zpError& rError, zosStream& stream);
    // The same with a null name or stream answered 10250.
    zafDocument* OpenTaxFile(zpError& rError, const char* formSetId, const char* fileName);
    zafDocument* OpenFromStream(zpError& rError, zosStream* stream);
    // A new tax-kernel document; null when memory is short.
    virtual zafDocument* CreateTaxDocument();
    // The file target registered as "ztfFileIO" at start-up.
    virtual zafFileIO* CreateFileIO();

    zfeFormEngine& GetFormEngine() noexcept { return mEngine; }

protected:
    // The error list start-up hands the engine; null when it cannot be made.
    virtual ztfErrorList* NewErrorList();

private:
    void StartTaxKernel(zpError& rError);
    // Marks the document unmodified and current; deletes it on failure.
    zafDocument* TakeOpened(zpError& rError, zafDocument* document);
    void ReleaseStatusBar();

    zfeFormEngine mEngine;
    zafStatusBar* mStatusBar = nullptr;
    bool mStartedXmlPlatform = false;
};

// The compressed-block level: 4 when on, else 0.
void taxKernelSetCompressionLevel(int on);
