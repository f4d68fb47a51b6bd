// The application fixture of the frame's tests: a zafApplication with a stub
// main frame that records the frame's private messages and a command window,
// made fresh for each test on a clean desktop.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Harness.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/Af/AppFrame/afView.h"

namespace aftest {

struct Seen {
    UINT message;
    WPARAM wParam;
    std::string title; // 2028 with a zpString
    CWnd* view;        // 2025, 2026 and 2027
};

// A frame that records 2025 to 2028 and answers 2027 with frameAnswer.
class RecordingFrame : public CFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= kafViewGoing && message <= kafTitleChanged) {
            Seen s{message, wParam, {}, nullptr};
            if (message == kafTitleChanged && lParam)
                s.title = reinterpret_cast<const zpString*>(lParam)->GetText();
            if (message == kafViewGoing)
                s.view = reinterpret_cast<CWnd*>(lParam);
            if (message == kafNotifyFrame && lParam)
                s.view = reinterpret_cast<const zafFrameNotification*>(lParam)->view;
            if (message == kafViewFrameRequest && lParam)
                s.view = reinterpret_cast<const zafViewFrameRequest*>(lParam)->view;
            seen.push_back(s);
            return message == kafViewFrameRequest ? frameAnswer : 1;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    int Count(UINT message) const
    {
        int n = 0;
        for (const Seen& s : seen)
            n += s.message == message;
        return n;
    }
    std::vector<Seen> seen;
    LRESULT frameAnswer = 1;
};

inline RecordingFrame* MakeFrame(const char* title, CWnd* parent = nullptr)
{
    auto* frame = new RecordingFrame;
    DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW;
    if (!frame->Create(nullptr, title, style, CRect(0, 0, 400, 300), parent)) {
        delete frame;
        return nullptr;
    }
    return frame;
}

class TestApp : public zafApplication {
public:
    CWnd* CreateMainFrame() override
    {
        if (!giveFrame)
            return nullptr;
        frame = MakeFrame("Main");
        return frame;
    }
    CWnd* GetCommandWindow() override { return commandWindow; }
    bool giveFrame = true;
    RecordingFrame* frame = nullptr;
    CWnd* commandWindow = nullptr;
};

// A document that counts its closing and deletion.
class TestDocument : public zafDocument {
public:
    explicit TestDocument(std::vector<std::string>* log = nullptr, std::string name = {})
        : mLog(log), mName(std::move(name))
    {
    }
    ~TestDocument() override
    {
        if (mLog)
            mLog->push_back("delete " + mName);
    }
    zpError Close(zpError& rError, zafDocument* successor, bool askToSave) override
    {
        if (mLog)
            mLog->push_back("close " + mName);
        return zafDocument::Close(rError, successor, askToSave);
    }

private:
    std::vector<std::string>* mLog;
    std::string mName;
};

class TestView : public zafView {
public:
    using zafView::zafView;
};

// Each test runs with a fresh application whose main frame exists.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<fvplatform::Harness>();
        app = std::make_unique<TestApp>();
        app->LoadStdProfileSettings(4);
        ASSERT_TRUE(app->InitInstance());
        main = app->frame;
        // The command window the field editors post to: a child of the main frame.
        commandWindow = MakeFrame("", main);
        app->commandWindow = commandWindow;
    }
    void TearDown() override
    {
        app->CloseAllDocuments();
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
            app->m_pMainWnd->DestroyWindow();
        app->m_pMainWnd = nullptr;
        app->ExitInstance();
        app.reset();
        harness.reset();
    }
    // A view window of document inside parent (the main frame when null).
    TestView* MakeView(zafDocument* document, CWnd* parent = nullptr)
    {
        auto* view = new TestView(document);
        if (!view->CreateView(parent ? parent : main, nullptr, 0, CRect(0, 0, 100, 100), AFX_IDW_PANE_FIRST,
                              nullptr)) {
            delete view;
            return nullptr;
        }
        return view;
    }
    std::unique_ptr<fvplatform::Harness> harness;
    std::unique_ptr<TestApp> app;
    RecordingFrame* main = nullptr;
    RecordingFrame* commandWindow = nullptr;
};

} // namespace aftest
