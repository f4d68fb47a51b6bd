// The copy chooser ShowForms opens over the sample employer: its copies are
// listed by employee, and the chooser holds its page with every text of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Tests/App/Payroll/controlText.h"
#include "Tests/App/Payroll/payrollFixture.h"
#include "Tools/SampleHost/SampleCallback.h"
#include "Tools/SampleHost/SampleEmployer.h"

namespace {

// Opens the sample employer in an editable viewer, asks it for W2 forms and examines the chooser
// while it is on screen. The examination runs in a callback scripted before ShowForms, because the
// modal opens and closes inside that call. The callback collects list items and overflowing texts
// into locals of the test, which are judged once ShowForms has returned. The fixture holds the
// image, the host and the viewer so that they outlive the calls that use them.
std::string TextOf(HWND window)
{
    char text[256] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

bool IsListBox(HWND window)
{
    char cls[32] = {};
    ::GetClassNameA(window, cls, sizeof cls);
    return std::string(cls) == "ListBox" || std::string(cls) == "LISTBOX";
}

// A radio button or check box as wide as its box: its label is a text of its own beside it.
bool BoxOnly(HWND window)
{
    char cls[32] = {};
    ::GetClassNameA(window, cls, sizeof cls);
    // The low four bits of a button's style hold its type. The range tested below runs from 2 to
    // 9, so push buttons (0 and 1) stay out and their captions are measured like other texts.
    const LONG kind = ::GetWindowLongA(window, GWL_STYLE) & 0xF;
    RECT r{};
    ::GetWindowRect(window, &r);
    return std::string(cls) == "BUTTON" && kind >= BS_CHECKBOX && kind <= BS_AUTORADIOBUTTON && r.right - r.left <= 16;
}

// The windows under a window, depth first.
void Descendants(HWND parent, std::vector<HWND>& out)
{
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        out.push_back(child);
        Descendants(child, out);
    }
}

class CopyChooser : public fvtest::PayrollTest {
protected:
    void SetUp() override
    {
        fvtest::PayrollTest::SetUp();
        app->realKernel = true;
        ASSERT_TRUE(app->Init((fvplatform::ToFrameworkPath(FV_SAMPLE_TEMPLATES_DIR) + "\\").c_str(),
                              Framework().c_str()));
        ASSERT_TRUE(BuildSampleEmployer(CreateVKREntity, image_, size_));
    }
    void TearDown() override
    {
        // The viewer is released only while the host has not been marked closed, and before the
        // base teardown. The image is freed last, so its memory outlasts the viewer opened on it.
        if (viewer_ != nullptr && !host_.closed)
            viewer_->Release();
        fvtest::PayrollTest::TearDown();
        std::free(image_);
    }

    void* image_ = nullptr;
    uint32_t size_ = 0;
    SampleCallback host_{nullptr};
    IEditableViewer* viewer_ = nullptr;
};

TEST_F(CopyChooser, ListsTheW2sByEmployeeAndHoldsItsTexts)
{
    std::vector<std::string> listed;
    std::vector<std::string> cut;
    bool seen = false;
    // Must be scripted before ShowForms. Capturing by reference works because the modal runs while
    // this test body is still active.
    harness->ScriptModal([&](HWND modal) {
        seen = true;
        RECT sheet{};
        ::GetWindowRect(modal, &sheet);
        std::vector<HWND> all;
        Descendants(modal, all);
        for (HWND w : all) {
            if (!::IsWindowVisible(w))
                continue;
            RECT r{};
            ::GetWindowRect(w, &r);
            if (IsListBox(w)) {
                const auto count = static_cast<int>(::SendMessageA(w, LB_GETCOUNT, 0, 0));
                for (int i = 0; i < count; ++i) {
                    char item[256] = {};
                    ::SendMessageA(w, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
                    listed.emplace_back(item);
                }
            } else if (const std::string text = TextOf(w); !text.empty() && !BoxOnly(w)) {
                // A text shows whole inside its control and the control inside the chooser.
                const SIZE extent = fvtest::ControlTextExtent(w);
                // Both rectangles are in screen coordinates. With a left edge of 100, a text 60
                // wide and a right edge of 150, 160 > 150 records the text as cut.
                if (r.left + extent.cx > std::min(r.right, sheet.right) || r.right > sheet.right)
                    cut.push_back(text + " " + std::to_string(r.left) + ".." + std::to_string(r.right) + " text " +
                                  std::to_string(extent.cx) + " sheet " + std::to_string(sheet.right));
            }
        }
        // Cancelling ends the modal, which lets ShowForms return to the checks below.
        harness->ClickItem(modal, IDCANCEL);
    });
    uint32_t error = 0;
    viewer_ = CreateEditableViewer(&error, &host_, nullptr);
    ASSERT_NE(viewer_, nullptr);
    viewer_->OpenFromMemory(&error, image_, size_);
    ASSERT_EQ(error, 0u);
    viewer_->ShowForms(&error, "W2      ", 1, 1, 0, 0);
    // Tells a chooser that never opened from one that opened with the wrong names.
    ASSERT_TRUE(seen);
    EXPECT_EQ(listed, (std::vector<std::string>{"Avery Lindqvist", "Jordan Okafor", "Riley Castellano"}));
    for (const std::string& text : cut)
        ADD_FAILURE() << text;
}

} // namespace
