// zafDocument, the base of the system's documents, and the document and view iterators.
//
// A document knows its path, the windows that show it (its views) and which
// of them is active, carries its own command targets, and tells the main
// window about activation (2026), new view frames (2027, to a frame) and
// title changes (2028). It enters the application's document list when it
// is initialised; the application deletes documents explicitly, so the base
// document never deletes itself on close.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Mfc/AfxOle.h"
#include "Platform/Win32/Win32SafeSave.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"
#include "Src/Win/Af/AppFrame/afString.h"

class zafMenu;

// The document's file commands (open, save, save as, ask to save).
class zafFileIO;
class zosStream;

// The private messages of the frame (WM_USER + n).
inline constexpr UINT kafViewGoing = WM_USER + 2025;
inline constexpr UINT kafNotifyFrame = WM_USER + 2026;
inline constexpr UINT kafViewFrameRequest = WM_USER + 2027;
inline constexpr UINT kafTitleChanged = WM_USER + 2028;

// Sent with 2026: which document and view became active.
struct zafFrameNotification {
    class zafDocument* document;
    CWnd* view;
    uint8_t forceUpdate;
    uint8_t flag2;
    zafMenu* menu;
    uint32_t reserved;
};

// View-frame kinds of 2027.
inline constexpr uint16_t kafMDIChildFrame = 0;
inline constexpr uint16_t kafPopupFrame = 1;

// Sent with 2027 to the window that makes a view's frame.
struct zafViewFrameRequest {
    CWnd* view;
    uint16_t frameKind;
    RECT rect;
    CWnd* target;
};

// {B8619B81-BF27-11D2-8A92-00105AE11849}
extern const IID IID_IAFDocument;

class IAFDocument : public IUnknown {
public:
    virtual HRESULT GetApplication(IUnknown** application) = 0;
    // E_FAIL without an active view.
    virtual HRESULT GetActiveView(IUnknown** view) = 0;

protected:
    ~IAFDocument() = default;
};

class zafDocument : public COleServerDoc {
    DECLARE_DYNAMIC(zafDocument)
public:
    zafDocument();
    ~zafDocument() override;

    // ---- the platform's operations ----
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnCreateAggregates() override;
    CDocItem* OnGetEmbeddedItem() override { return nullptr; }

    // ---- own operations ----
    // Closes the views and tells the main window; with askToSave and a
    // modified document the file commands ask first (25001 when declined).
    virtual zpError Close(zpError& rError, zafDocument* successor, bool askToSave);
    virtual zpError Write(zpError& rError, zosStream& out);
    virtual zpError Read(zpError& rError, zosStream& in);
    // Makes this the current document (or none) and tells the main window (2028).
    virtual zafMenu* SetActive(bool on);
    // The document's menu for merging with an object active in place, or null.
    virtual CMenu* QueryOption() { return nullptr; }
    virtual void SetModified(uint16_t modified) { mModified = modified; }
    BOOL IsModified() override;
    virtual zafFileIO* GetFileIO() { return nullptr; }
    // The folder of the path becomes current (a drive letter: that drive);
    // with addToRecent the path goes to the recent-file list.
    virtual zpError SetCurrentDirectory(zpError& rError, bool changeDirectory, bool addToRecent);
    virtual zpError Validate(zpError& rError) { return rError; }
    virtual void AddToRecentFiles(uint32_t ignored, bool add);
    // Hooks of the file commands: after a document was opened or saved, and
    // before it is stored (an error stops the store).
    // (base: the folder of the path becomes current and the path goes to the
    // recent-file list, each as flagged; see SetCurrentDirectory).
    virtual zpError OnOpened(zpError& rError, bool setFolder, bool addToRecent);
    virtual void OnSaved(bool setFolder, bool addToRecent);
    virtual zpError CheckBeforeStore(zpError& rError) { return rError; }

    // Enters the document in the application's list with its path.
    zpError Initialize(zpError& rError, const char* path);
    void Initialize(const char* path);
    void InitDocument(const char* path) { Initialize(path); }
    // Stores the document's own modified flag and answers it.
    uint16_t SetStateFlag(uint16_t modified)
    {
        SetModified(modified);
        return modified;
    }
    // The window the document keeps as its view window now (the active view).
    CWnd* GetCurrentWindow() const { return mActiveView; }
    // Sends the message to every view; 10250 when a view answers 0.
    zpError NotifyViews(zpError& rError, UINT message, WPARAM wParam, LPARAM lParam);
    // Sets the path, posts 2028 to the main window and lets each view send its title;
    // the platform's saves reach it too. There is no recent-file list to add to.
    void SetPathName(LPCSTR path, BOOL addToRecent) override;
    void SetPathName(const char* path) { SetPathName(path, TRUE); }
    zpString GetPathName() const { return mPath; }
    // The file (host path) as the document read or last saved it, so that a save
    // can tell when another saver replaced it meanwhile.
    void RememberDiskFile(const std::string& hostPath);
    // True when hostPath is the file remembered and it is no longer the version read.
    bool DiskFileChanged(const std::string& hostPath) const;
    // The part after the last backslash (the whole path without one).
    zpString GetFileName() const;

    zpError AddView(zpError& rError, CWnd* view);
    CWnd* RemoveView(CWnd* view);
    void SetActiveView(CWnd* view);
    CWnd* GetActiveView() const { return mActiveView; }
    CWnd* GetLastActiveView() const { return mLastActiveView; }
    const zpArrayList& GetViewList() const { return mViews; }
    // Asks the target (the main window when null) to make the view's frame
    // (2027); 25005 when it answers 0, and the view is then not in the list.
    zpError CreateViewFrame(zpError& rError, CWnd* view, uint16_t frameKind, CWnd* parent, CWnd* target);
    // Destroys the views' windows (never the main window's).
    void CloseViews();
    LRESULT SetFrameMenu(zafMenu* menu);
    void BroadcastToViews(UINT message, WPARAM wParam, LPARAM lParam);
    void NotifyFrame(WPARAM code);
    zafCommandTargetList& GetCommandTargets() { return mTargets; }

    void OnUpdateObjectVerbMenu(CCmdUI* ui);

    BEGIN_INTERFACE_PART(AFDocument, IAFDocument)
        HRESULT GetApplication(IUnknown** application) override;
        HRESULT GetActiveView(IUnknown** view) override;
    END_INTERFACE_PART(AFDocument)
    DECLARE_INTERFACE_MAP()

protected:
    DECLARE_MESSAGE_MAP()

private:
    void SendNotification(WPARAM code, CWnd* view, zafMenu* menu);
    zafCommandTargetList mTargets;
    IUnknown* mInner = nullptr;
    zafString mPath;
    zpArrayList mViews;
    CWnd* mActiveView = nullptr;
    CWnd* mLastActiveView = nullptr;
    uint16_t mModified = 0;
    std::string mDiskPath;
    fvplatform::FileStamp mDiskStamp;
};

class zafDocumentIterator : public zpArrayIterator {
public:
    zafDocumentIterator();
};

class zafViewIterator : public zpArrayIterator {
public:
    explicit zafViewIterator(const zafDocument& document);
    // Over its own copy of views (deleted with the iterator).
    zafViewIterator(zpError& rError, const zpArrayList& views);
    ~zafViewIterator() override;
    int SendToAll(UINT message, WPARAM wParam, LPARAM lParam);
    int DestroyAll();
    int UpdateAll();

private:
    zpArrayList* mCopy = nullptr;
};
