// Test support of the form windows: a form with three plain fields, a table
// of two columns and five rows and one field of the second field group (tab
// order A, B, C, then the table's rows; the image's rows A B, C, the table),
// shown in classic form views whose form editor records what it is asked.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Harness.h"
#include "Src/High/SS/EditWnd/weFrmEd.h"
#include "Src/Win/TF/TaxFrame/tfClsVw.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Src/Win/TF/TaxFrame/tfMDIFrm.h"
#include "Src/Win/TF/TaxFrame/tfTxImg.h"
#include "Tests/Src/High/SS/Image/imageFixture.h"
#include "Tests/Src/Win/TF/TaxFrame/TaxFormFonts.h"
#include "Tests/Src/Win/TF/TaxFrame/tfTestApp.h"

namespace tftest {

enum FormField : uint16_t { kA = 1, kB = 2, kC = 3, kDesc = 4, kAmt = 5, kLate = 6 };

inline const char kFormFields[] = R"(<fields id="1900">
  <field id="A" kind="7"/><field id="B" kind="7"/><field id="C" kind="7"/>
  <field id="DESC" kind="7" flags="0x40"/><field id="AMT" kind="10" flags="0x40"/></fields>
  <fields id="1901"><field id="LATE" kind="7"/></fields>
  <tables id="2000"><table id="T1" first="4" last="5" rows="5" label="1"/></tables>
  <tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/><entry field="3" table="0"/>
    <entry field="65000" table="0"/><tableOrder value="4">4 5</tableOrder></tabOrder>)";

// 100 units to the inch: at 96 dpi and 100 % a unit is 0.96 pixels.
inline const char kFormImage[] = R"(<image set="1" valueWidth="2" resolution="100 100" width="850">
  <subPage height="1100">
    <field ref="A"/><field ref="B"/><field ref="C"/><fieldArray ref="T1"/>
  </subPage>
  <fieldImage field="A" x="10" y="10" width="100" height="20" style="1"/>
  <fieldImage field="B" x="300" y="10" width="100" height="20" style="1"/>
  <fieldImage field="C" x="10" y="40" width="100" height="20" style="1"/>
  <fieldImage field="DESC" x="0" y="0" width="200" height="20" style="1"/>
  <fieldImage field="AMT" x="250" y="0" width="100" height="20" style="1"/>
  <block table="T1" x="20" y="100" width="500" height="100" first="1" last="5" stacked="1"/>
  <navigation/>
</image>)";

// Pixel points inside the fields, and one beside every field.
inline POINT PointOf(uint16_t field, uint16_t row = 0)
{
    switch (field) {
    case kA: return {50, 20};
    case kB: return {330, 20};
    case kC: return {50, 48};
    case kDesc: return {100, static_cast<LONG>(106 + 19 * (row - 1))};
    default: return {700, 600};
    }
}

// What the views' form editors were asked.
struct EditorLog {
    int commits = 0;
    int doubleClicks = 0;
    int fieldClicks = 0;
    int contextMenus = 0;
    std::vector<UINT> pageKeys;
    bool takePageKeys = true;
    bool refuseCommit = false;
    int hidden = 0;
    std::vector<int> hooks;
    // A field the form model no longer lets the cursor rest on.
    uint16_t skipped = 0;
};

class RecordingEditor : public zweFormEditor {
public:
    RecordingEditor(zweFormEditorFactory* factory, zFormWindowImage* image, EditorLog& log)
        : zweFormEditor(factory, image), mLog(log)
    {
    }
    bool CommitField(uint32_t option) override
    {
        ++mLog.commits;
        return !mLog.refuseCommit && zweFormEditor::CommitField(option);
    }
    zpError OnDoubleClick(zpError& rError) override
    {
        ++mLog.doubleClicks;
        return rError;
    }
    void OnFieldClick() override { ++mLog.fieldClicks; }
    int NotifyHook(LPARAM value) override
    {
        mLog.hooks.push_back(int(value));
        return zweFormEditor::NotifyHook(value) + 100;
    }
    zpError RequestHook(WPARAM first, LPARAM second) override
    {
        mLog.hooks.push_back(int(first + second));
        return zweFormEditor::RequestHook(first, second).IsOK() ? zpError(42) : zpError(1);
    }
    zpError ShowContextMenu(zpError& rError, int, int) override
    {
        ++mLog.contextMenus;
        return rError;
    }
    bool HandlePageKey(UINT key) override
    {
        mLog.pageKeys.push_back(key);
        return mLog.takePageKeys;
    }
    bool IsSkippedField(uint16_t field, uint16_t index) override
    {
        return field == mLog.skipped || zweFormEditor::IsSkippedField(field, index);
    }
    // A field window that is shown until it is hidden.
    bool IsFieldWindowShown() override { return shown; }
    void ShowFieldWindow(bool show) override
    {
        mLog.hidden += shown && !show;
        shown = show;
    }
    bool shown = true;

private:
    EditorLog& mLog;
};

class RecordingView : public ztfClassicFormView {
public:
    RecordingView(zpError& rError, ztfDocument* document, zccForm* form, uint32_t menu, bool keepCurrent,
                  EditorLog& log)
        : ztfClassicFormView(rError, document, form, true, true, menu, 0, false, false, RECT{0, 0, 0, 0}, false,
                             keepCurrent, 1, false, kZone),
          mLog(log)
    {
    }
    zweFormEditor* CreateFormEditor() override
    {
        return new RecordingEditor(GetEditorFactory(), GetImage(), mLog);
    }
    static constexpr int32_t kZone[4] = {0, 15, 0, 15};

private:
    EditorLog& mLog;
};

// An application that records the commands posted to its main window.
class CommandApp : public QueueApp {
public:
    // With mdi set, InitInstance makes the tax frame's main window.
    CWnd* CreateMainFrame() override
    {
        if (!mdi)
            return nullptr;
        auto* frame = new ztfMDIFrame(1);
        if (!frame->CreateFrame(57344, 30000, 0xCF0100, CFrameWnd::rectDefault, nullptr)) {
            delete frame;
            return nullptr;
        }
        return frame;
    }
    bool mdi = false;
    void PostCommand(UINT id, UINT, LPARAM) override { commands.push_back(id); }
    LRESULT SendCommand(UINT id, UINT, LPARAM) override
    {
        sent.push_back(id);
        return 0;
    }
    std::vector<UINT> commands;
    std::vector<UINT> sent;
};

// A window that records the private messages it is sent or posted.
template <class Base>
class Recorder : public Base {
public:
    using Base::Base;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= 2125 && message <= 2146) {
            seen.push_back(message);
            if (message == ktfTabOut)
                return tabOutAnswer;
        }
        if (message == WM_KEYDOWN || (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL))
            seen.push_back(message);
        return Base::WindowProc(message, wParam, lParam);
    }
    int Count(UINT message) const
    {
        int n = 0;
        for (UINT m : seen)
            n += m == message;
        return n;
    }
    std::vector<UINT> seen;
    LRESULT tabOutAnswer = 0;
};

// A form whose first field counts on to the field it shows.
inline const char kCountingFields[] = R"(<fields id="1900">
  <field id="K" kind="1"/><field id="X1" kind="7"/><field id="X2" kind="7"/><field id="X3" kind="7"/>
  <field id="X4" kind="7"/></fields>
  <tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/><entry field="3" table="0"/><entry field="4" table="0"/><entry field="5" table="0"/></tabOrder>)";

// A parent form with a field that takes supporting details, and the itemization forms.
// (a field of kind 11 takes "ITEM", one of kind 10 "ITEMI").
inline const char kParentFields[] =
    R"(<fields id="1900"><field id="A" kind="11" itemize="1"/><field id="B" kind="10" itemize="1"/></fields>
    <tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/></tabOrder>
    <fieldRecords id="2150"/>)";

// The form set's options: the summary form G, detail forms F (entry 2) and a missing one (entry 3).
inline const char kOptionStrings[] = R"(<strings id="4150"><s>G</s><s>-</s><s>F</s><s>NONE</s></strings>)";

class FormWorld : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        // Each form carries its field links, as every form template does; here none leads anywhere.
        const std::string form = std::string(kFormFields) + kFormImage + R"(<fieldRecords id="2150"/>)";
        Write("v.tpl",
              fvtest::Template(fvtest::HeaderHome(1, "V", 1, std::string(imgtest::kHeaderStrings) + kOptionStrings) +
                               fvtest::FormHome(2, "F", "V", 1, 1, form, "copyType=\"1\"") +
                               fvtest::FormHome(3, "G", "V", 1, 1, form, "copyType=\"1\"") +
                               fvtest::FormHome(4, "H", "V", 1, 1, kCountingFields, "copyType=\"1\"") +
                               fvtest::FormHome(5, "P", "V", 1, 1, kParentFields, "copyType=\"1\"") +
                               fvtest::FormHome(6, "ITEM", "V", 2, 1, form, "copyType=\"8\"") +
                               fvtest::FormHome(7, "ITEMI", "V", 3, 1, form, "copyType=\"8\" flags=\"16384\"") +
                               fvtest::FormHome(8, "C", "V", 4, 1, form, "copyType=\"2\"") + ExtraHomes()));
        Open("V");
        form_ = Top("F");
        other_ = Top("G");
        app_ = std::make_unique<CommandApp>();
        harness_ = std::make_unique<fvplatform::Harness>();
        ztfEnsureFormResources();
        frame_ = new Recorder<CFrameWnd>;
        ASSERT_TRUE(frame_->Create(nullptr, "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1400, 1000)));
        app_->AddWindow(frame_);
    }
    void TearDown() override
    {
        app_->RemoveWindow(frame_);
        if (frame_->m_hWnd)
            frame_->DestroyWindow();
        harness_.reset();
        app_.reset();
        fvtest::ValueWorld::TearDown();
    }
    // More forms of set V, for worlds that need them (groups from 9 on).
    virtual std::string ExtraHomes() const { return ""; }
    // A view of a form in a window of 600 x 400 at 100 %, sized once (so it has its editor).
    RecordingView* Make(CWnd* parent, zccForm* form = nullptr, bool keepCurrent = true, uint32_t menu = 10001,
                        ztfDocument* document = nullptr, bool dialogHost = false)
    {
        zpError e(kNoError);
        auto* view = new RecordingView(e, document, form ? form : form_, menu, keepCurrent, log_);
        EXPECT_TRUE(e.IsOK()) << e.GetCode();
        view->GetImage()->SetZoom(100, nullptr);
        view->SetDialogHost(dialogHost);
        if (!view->CreateView(parent, "", 0, CRect(0, 0, 600, 400), 65535, nullptr)) {
            delete view;
            return nullptr;
        }
        return view;
    }
    static void Current(ztfClassicFormView* view, uint16_t& field, uint16_t& index) { view->GetCurrentField(field, index); }
    static uint16_t CurrentField(ztfClassicFormView* view)
    {
        uint16_t field = 0, index = 0;
        view->GetCurrentField(field, index);
        return field;
    }
    // A new itemization under field 1 (kind 11, "ITEM") or 2 (kind 10, "ITEMI") of a form P.
    zccForm* Itemize(uint16_t field)
    {
        zpError e(kNoError);
        if (!parent_)
            parent_ = Top("P");
        zccValueForm* parent = parent_;
        EXPECT_NE(parent, nullptr);
        zccForm* item = parent ? parent->CreateChildForm(e, zctFormID(field == 1 ? "ITEM" : "ITEMI"), 0, field, 0,
                                                         nullptr, 0)
                               : nullptr;
        EXPECT_TRUE(e.IsOK()) << e.GetCode();
        return item;
    }
    static zpError Go(ztfClassicFormView* view, uint16_t field, uint16_t index = 0)
    {
        zpError e(kNoError);
        return view->SetCurrentField(e, field, index, true, 0);
    }

    fvtest::ScopedFormFonts fonts_;
    std::unique_ptr<CommandApp> app_;
    std::unique_ptr<fvplatform::Harness> harness_;
    Recorder<CFrameWnd>* frame_ = nullptr;
    zccValueForm* form_ = nullptr;
    zccValueForm* other_ = nullptr;
    zccValueForm* parent_ = nullptr;
    EditorLog log_;
};

// The form world with a tax document as the application's current one.
class DocumentFormWorld : public FormWorld {
protected:
    void SetUp() override
    {
        FormWorld::SetUp();
        app_->SetCurrentDocument(&document_);
    }
    void TearDown() override
    {
        app_->SetCurrentDocument(nullptr);
        // The document's forms go before the templates they were made of.
        documentObject_.reset();
        FormWorld::TearDown();
    }

    std::unique_ptr<ztfDocument> documentObject_ = std::make_unique<ztfDocument>();
    ztfDocument& document_ = *documentObject_;
};

// A modeless dialog of the form windows' resources, as a view's host.
class HostDialog : public Recorder<CDialog> {
public:
    HostDialog() = default;
};

} // namespace tftest
