// zafDocument's core: command routing, notifications, closing and writing, and the iterators.

#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/Af/AppFrame/afFileIO.h"

#include <cctype>
#include <cstring>
#include <new>
#include <vector>

#include "Platform/Win32/Win32Kernel.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afModule.h"
#include "Src/Win/Af/AppFrame/afView.h"

const IID IID_IAFDocument = {0xB8619B81, 0xBF27, 0x11D2, {0x8A, 0x92, 0x00, 0x10, 0x5A, 0xE1, 0x18, 0x49}};

IMPLEMENT_DYNAMIC(zafDocument, COleServerDoc)

BEGIN_MESSAGE_MAP(zafDocument, COleServerDoc)
    ON_UPDATE_COMMAND_UI(ID_OLE_VERB_FIRST, OnUpdateObjectVerbMenu)
END_MESSAGE_MAP()

BEGIN_INTERFACE_MAP(zafDocument, COleServerDoc)
    INTERFACE_PART(zafDocument, IID_IAFDocument, AFDocument)
    INTERFACE_AGGREGATE(zafDocument, mInner)
END_INTERFACE_MAP()

FV_DELEGATE_IUNKNOWN(zafDocument, AFDocument)

namespace {

CWnd* MainWindow()
{
    zafApplication* app = zafGetApplication();
    CWnd* main = app ? app->GetMainWnd() : nullptr;
    return main && main->m_hWnd ? main : nullptr;
}

} // namespace

zafDocument::zafDocument() : mViews(false, 0, 1) {}

zafDocument::~zafDocument()
{
    if (mInner) {
        mInner->Release();
        mInner = nullptr;
    }
    SendNotification(0, nullptr, nullptr);
    if (zafApplication* app = zafGetApplication())
        app->RemoveDocument(this);
    CloseViews();
    mViews.RemoveAll();
    m_bModified = FALSE;
}

BOOL zafDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (mTargets.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return COleServerDoc::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL zafDocument::OnCreateAggregates()
{
    if (!mInner) {
        HRESULT hr = zafCreateAggregate(&mTargets, GetControllingUnknown(), IID_IUnknown,
                                        reinterpret_cast<void**>(&mInner));
        if (FAILED(hr))
            return FALSE;
    }
    return COleServerDoc::OnCreateAggregates();
}

void zafDocument::OnUpdateObjectVerbMenu(CCmdUI* ui)
{
    if (mActiveView)
        COleServerDoc::OnUpdateObjectVerbMenu(ui);
    else
        ui->Enable(FALSE);
}

void zafDocument::SendNotification(WPARAM code, CWnd* view, zafMenu* menu)
{
    CWnd* main = MainWindow();
    if (!main)
        return;
    zafFrameNotification record{this, view, 1, 0, menu, 0};
    main->SendMessage(kafNotifyFrame, code, reinterpret_cast<LPARAM>(&record));
}

zpError zafDocument::Close(zpError& rError, zafDocument*, bool askToSave)
{
    if (rError.IsError())
        return rError;
    if (askToSave && IsModified()) {
        if (zafFileIO* fileIO = GetFileIO()) {
            zpError asked = 0;
            if (!fileIO->SaveModified(asked, this))
                return rError = asked.IsError() ? asked : zpError(25001);
        }
    }
    CloseViews();
    SendNotification(0, nullptr, nullptr);
    // The base close: the application deletes documents, never the base.
    m_bAutoDelete = FALSE;
    COleServerDoc::OnCloseDocument();
    return rError = 0;
}

zpError zafDocument::Write(zpError& rError, zosStream&) { return rError; }

zpError zafDocument::Read(zpError& rError, zosStream&) { return rError; }

zafMenu* zafDocument::SetActive(bool on)
{
    if (zafApplication* app = zafGetApplication())
        app->SetCurrentDocument(on ? this : nullptr);
    if (CWnd* main = MainWindow())
        main->SendMessage(kafTitleChanged, 0, 0);
    return nullptr;
}

BOOL zafDocument::IsModified()
{
    POSITION pos = GetStartPosition();
    while (pos)
        if (CDocItem* item = GetNextItem(pos); item && item->IsModified())
            return true;
    return mModified != 0;
}

zpError zafDocument::SetCurrentDirectory(zpError& rError, bool changeDirectory, bool addToRecent)
{
    if (rError.IsError())
        return rError;
    char folder[401] = {};
    std::strncpy(folder, mPath.GetText(), 400);
    for (char* p = folder; *p; ++p)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    char* slash = std::strrchr(folder, '\\');
    if (!slash)
        return rError = 0;
    slash[1] = '\0';
    if (changeDirectory) {
        if (folder[0] >= 'A' && folder[0] <= 'Z' && folder[1] == ':') {
            _chdrive(folder[0] - 'A' + 1);
            _chdir(folder);
        } else {
            ::SetCurrentDirectoryA(folder);
        }
    }
    if (addToRecent)
        if (zafApplication* app = zafGetApplication())
            app->AddToRecentFileList(mPath.GetText());
    return rError = 0;
}

zpError zafDocument::OnOpened(zpError& rError, bool setFolder, bool addToRecent)
{
    return SetCurrentDirectory(rError, setFolder, addToRecent);
}

void zafDocument::OnSaved(bool, bool addToRecent) { AddToRecentFiles(0, addToRecent); }

zpError zafDocument::NotifyViews(zpError& rError, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (rError.IsError())
        return rError;
    // A view may close itself on the notice (the form views do when a form set goes): walk a
    // copy, and send only to views still in the list. A view's answer is no refusal, since
    // the views answer 0 whether they stay or close.
    std::vector<void*> views;
    try {
        for (uint16_t i = 0; i < mViews.GetCount(); ++i)
            views.push_back(mViews.GetAt(i));
    } catch (const std::bad_alloc&) {
        return rError = 10250;
    }
    for (void* entry : views) {
        bool listed = false;
        for (uint16_t i = 0; i < mViews.GetCount() && !listed; ++i)
            listed = mViews.GetAt(i) == entry;
        auto* view = static_cast<CWnd*>(entry);
        if (listed && view != nullptr && view->m_hWnd)
            (void)view->SendMessage(message, wParam, lParam);
    }
    return rError = 0;
}

void zafDocument::AddToRecentFiles(uint32_t, bool add)
{
    if (add)
        if (zafApplication* app = zafGetApplication())
            app->AddToRecentFileList(mPath.GetText());
}

zpError zafDocument::Initialize(zpError& rError, const char* path)
{
    if (rError.IsError())
        return rError;
    Initialize(path);
    return rError;
}

void zafDocument::Initialize(const char* path)
{
    m_bAutoDelete = FALSE;
    if (!mInner)
        OnCreateAggregates();
    SetPathName(path);
    mActiveView = nullptr;
    if (zafApplication* app = zafGetApplication())
        app->AddDocument(this);
}

void zafDocument::RememberDiskFile(const std::string& hostPath)
{
    mDiskPath = hostPath;
    mDiskStamp = fvplatform::ReadFileStamp(hostPath);
}

bool zafDocument::DiskFileChanged(const std::string& hostPath) const
{
    return !mDiskPath.empty() && hostPath == mDiskPath && mDiskStamp.present &&
           !(fvplatform::ReadFileStamp(hostPath) == mDiskStamp);
}

void zafDocument::SetPathName(LPCSTR path, BOOL)
{
    mPath.Assign(path ? path : "");
    if (CWnd* main = MainWindow())
        main->PostMessage(kafTitleChanged, 0, 0);
    for (uint16_t i = 0; i < mViews.GetCount(); ++i)
        if (auto* view = dynamic_cast<zafView*>(static_cast<CWnd*>(mViews.GetAt(i))))
            view->Refresh(4);
}

zpString zafDocument::GetFileName() const
{
    const char* text = mPath.GetText();
    const char* slash = std::strrchr(text, '\\');
    return zpString(slash ? slash + 1 : text);
}

zpError zafDocument::AddView(zpError& rError, CWnd* view)
{
    if (rError.IsError())
        return rError;
    return rError = mViews.Append(view);
}

CWnd* zafDocument::RemoveView(CWnd* view)
{
    uint16_t index = 0;
    if (!view || !mViews.IndexOf(view, index))
        return nullptr;
    if (mActiveView == view)
        mActiveView = nullptr;
    if (mLastActiveView == view)
        mLastActiveView = nullptr;
    return static_cast<CWnd*>(mViews.RemoveAt(index));
}

void zafDocument::SetActiveView(CWnd* view)
{
    mActiveView = view;
    if (view)
        mLastActiveView = view;
}

zpError zafDocument::CreateViewFrame(zpError& rError, CWnd* view, uint16_t frameKind, CWnd*, CWnd* target)
{
    if (rError.IsError())
        return rError;
    if (!target)
        if (zafApplication* app = zafGetApplication())
            target = app->GetMainWnd();
    if (!target || !target->m_hWnd)
        return rError = 25005;
    zafViewFrameRequest request{view, frameKind, {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0}, target};
    if (target->SendMessage(kafViewFrameRequest, 0, reinterpret_cast<LPARAM>(&request)) == 0)
        return rError = 25005;
    return rError = mViews.Append(view);
}

void zafDocument::CloseViews()
{
    zpError copied = 0;
    zpArrayList copy(copied, mViews);
    if (copied.IsError())
        return;
    zafApplication* app = zafGetApplication();
    CWnd* main = app ? app->GetMainWnd() : nullptr;
    for (uint16_t i = 0; i < copy.GetCount(); ++i) {
        auto* view = static_cast<CWnd*>(copy.GetAt(i));
        if (!mViews.Contains(view))
            continue;
        if (view->m_hWnd) {
            if (view != main)
                view->DestroyWindow();
        } else {
            RemoveView(view);
            delete view;
        }
    }
    for (uint16_t i = 0; i < copy.GetCount(); ++i) {
        auto* view = static_cast<CWnd*>(copy.GetAt(i));
        if (mViews.Contains(view) && view != main && view->m_hWnd)
            view->DestroyWindow();
    }
}

LRESULT zafDocument::SetFrameMenu(zafMenu* menu)
{
    CWnd* main = MainWindow();
    if (!main)
        return 0;
    zafFrameNotification record{this, mActiveView, 1, 0, menu, 0};
    return main->SendMessage(kafNotifyFrame, 1, reinterpret_cast<LPARAM>(&record));
}

void zafDocument::BroadcastToViews(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (uint16_t i = mViews.GetCount(); i > 0; --i) {
        auto* view = static_cast<CWnd*>(mViews.GetAt(i - 1));
        if (!view)
            continue;
        if (!view->m_hWnd) {
            RemoveView(view);
            delete view;
            continue;
        }
        if (view->SendMessage(message, wParam, lParam) == 0) {
            RemoveView(view);
            view->DestroyWindow();
        }
    }
}

void zafDocument::NotifyFrame(WPARAM code) { SendNotification(code, mActiveView, nullptr); }

HRESULT zafDocument::XAFDocument::GetApplication(IUnknown** application)
{
    zafApplication* app = zafGetApplication();
    if (!app)
        return E_FAIL;
    return app->ExternalQueryInterface(&IID_IUnknown, reinterpret_cast<void**>(application));
}

HRESULT zafDocument::XAFDocument::GetActiveView(IUnknown** view)
{
    METHOD_PROLOGUE(zafDocument, AFDocument)
    if (!pThis->mActiveView)
        return E_FAIL;
    return pThis->mActiveView->ExternalQueryInterface(&IID_IUnknown, reinterpret_cast<void**>(view));
}

// ---- iterators ----

namespace {

const zpArrayList* ApplicationDocuments()
{
    zafApplication* app = zafGetApplication();
    return app ? &app->GetDocumentList() : nullptr;
}

} // namespace

zafDocumentIterator::zafDocumentIterator() : zpArrayIterator(ApplicationDocuments()) {}

zafViewIterator::zafViewIterator(const zafDocument& document) : zpArrayIterator(&document.GetViewList()) {}

zafViewIterator::zafViewIterator(zpError& rError, const zpArrayList& views) : zpArrayIterator(nullptr)
{
    if (rError.IsError())
        return;
    mCopy = new (std::nothrow) zpArrayList(rError, views);
    if (!mCopy) {
        rError = 3;
        return;
    }
    if (rError.IsError()) {
        delete mCopy;
        mCopy = nullptr;
        return;
    }
    SetList(mCopy);
}

zafViewIterator::~zafViewIterator()
{
    SetList(nullptr);
    delete mCopy;
}

int zafViewIterator::SendToAll(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (void* p = First(); p; p = Next())
        if (auto* view = static_cast<CWnd*>(p); view->m_hWnd)
            view->SendMessage(message, wParam, lParam);
    return 1;
}

int zafViewIterator::DestroyAll()
{
    std::vector<CWnd*> views;
    for (void* p = First(); p; p = Next())
        views.push_back(static_cast<CWnd*>(p));
    for (CWnd* view : views)
        if (view->m_hWnd)
            view->DestroyWindow();
    return 1;
}

int zafViewIterator::UpdateAll()
{
    for (void* p = First(); p; p = Next())
        if (auto* view = dynamic_cast<zafView*>(static_cast<CWnd*>(p)))
            view->Refresh(1);
    return 1;
}
