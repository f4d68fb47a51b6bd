// Test support: a tax-frame application over a calculation queue of its own, and a recording progress box.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Harness.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Win/TF/TaxFrame/tfApp.h"
#include "Src/Win/TF/TaxFrame/tfErrLst.h"
#include "Src/Win/TF/TaxFrame/tfWaitBox.h"

namespace tftest {

// An application with just enough behind it to be created: the calculation queue and the error
// list are real, and the other services do nothing. Calls that make something return null, and
// calls that report an error hand back the one they were given, so an earlier failure passes
// through unchanged.
class QueueApp : public ztfApplication {
public:
    QueueApp() : mQueue(mMade, nullptr, &mErrors) {}
    CWnd* CreateMainFrame() override { return nullptr; }
    CWnd* GetCommandWindow() override { return nullptr; }
    zafDocument* CreateNewDocument(zpError&, const zpString&, zctFormSet*) override { return nullptr; }
    zafDocument* CreateDocumentFromStream(zpError&, const zpString&, zosStream&) override { return nullptr; }
    zpError InitializeTaxKernel(zpError& rError, uint16_t) override { return rError; }
    zpError RunHook(zpError& rError, uint32_t) override { return rError; }
    ztfErrorList* GetErrorList() override { return &mErrors; }
    zCalcQueue* GetCalcQueue() override { return &mQueue; }
    zccEntityList* GetEntityList() override { return nullptr; }
    zpError SetEntityActive(zpError& rError, zccEntity*, uint16_t) override { return rError; }
    void ShowVideoHelp() override {}
    void ShowAbout() override {}

    // The order of these three matters. Members are built as declared, and the queue's constructor
    // is given the other two, so it must come last; it is then also destroyed first.
    zpError mMade{0};
    ztfErrorList mErrors;
    zCalcQueue mQueue;
};

// What the wait did to its progress box, in order.
struct BoxLog {
    int made = 0;
    int closed = 0;
    uint16_t message = 0;
    uint16_t flags = 0;
    std::vector<uint16_t> ranges;
    std::vector<uint16_t> positions;
    std::vector<uint16_t> frames;
    DWORD closedAt = 0;
};

// Writes what happens to it into a log owned elsewhere, which must outlive the box. Its
// destruction is what counts as closing.
class RecordingBox : public ztfProgressBox {
public:
    explicit RecordingBox(BoxLog& log) : mLog(log) {}
    ~RecordingBox() override
    {
        ++mLog.closed;
        mLog.closedAt = ::GetTickCount();
    }
    void Show(int) override {}
    void SetRange(uint16_t range, COLORREF, COLORREF) override { mLog.ranges.push_back(range); }
    void SetAnimationFrame(uint16_t bitmapId) override { mLog.frames.push_back(bitmapId); }
    void SetPosition(uint16_t position) override { mLog.positions.push_back(position); }

private:
    BoxLog& mLog;
};

// Installs a recording box maker for its lifetime.
class BoxRecorder {
public:
    BoxRecorder()
    {
        // The maker captures this, which is why the class cannot be copied. Ranges, positions and
        // frames add up over all boxes made, while message and flags keep only the latest.
        mPrevious = ztfSetProgressBoxMaker([this](uint16_t message, uint16_t flags, uint16_t, uint16_t, uint32_t,
                                                  uint32_t) -> std::unique_ptr<ztfProgressBox> {
            ++log.made;
            log.message = message;
            log.flags = flags;
            return std::make_unique<RecordingBox>(log);
        });
    }
    // Puts the earlier maker back, so nested recorders must end in reverse order.
    ~BoxRecorder() { ztfSetProgressBoxMaker(mPrevious); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;
    BoxLog log;

private:
    ztfProgressBoxMaker mPrevious;
};

} // namespace tftest
