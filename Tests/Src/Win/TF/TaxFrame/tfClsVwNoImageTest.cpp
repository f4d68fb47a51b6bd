// The classic form view taking a field that has no image in the form's
// current layout: the field still becomes current, and the first time the
// active form set is switched to its other layout and the main window is told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Src/Win/TF/TaxFrame/tfFormWorld.h"

namespace {

using namespace tftest;

enum : uint16_t { kShown = 1, kLater = 2 };

// LATER lies on the second sub-page (its image value), of kind 1, which the
// layout of state 0 leaves out.
const char kLayoutForm[] = R"(<fields id="1900"><field id="SHOWN" kind="7"/><field id="LATER" kind="7"/></fields>
  <tabOrder id="2110"><entry field="1" table="0"/><entry field="2" table="0"/></tabOrder>
  <image set="1" valueWidth="2" resolution="100 100" width="850">
  <subPage height="500"><field ref="SHOWN"/></subPage>
  <subPage height="500" kind="1"><field ref="LATER"/></subPage>
  <fieldImage field="SHOWN" x="10" y="10" width="100" height="20" style="1"/>
  <fieldImage field="LATER" x="10" y="10" width="100" height="20" style="1" value="1"/>
  <navigation/>
  </image>)";

class NoImageFieldTest : public DocumentFormWorld {
protected:
    void SetUp() override
    {
        DocumentFormWorld::SetUp();
        CloseWorld();
        Write("w.tpl", fvtest::Template(fvtest::HeaderHome(1, "W", 1, imgtest::kHeaderStrings) +
                                        fvtest::FormHome(2, "S", "W", 1, 1, kLayoutForm, "copyType=\"1\"")));
        Open("W");
        layout_ = Top("S");
        ASSERT_NE(layout_, nullptr);
    }
    void TearDown() override
    {
        document_.ReplaceActiveFormSet(nullptr);
        DocumentFormWorld::TearDown();
    }

    zccValueForm* layout_ = nullptr;
};

TEST_F(NoImageFieldTest, AFieldLeftOutOfTheLayoutSwitchesTheActiveFormSetOnce)
{
    struct Case {
        const char* what;
        bool activeSet;
        uint16_t state;
        uint16_t field;
        std::vector<UINT> posted;
        uint16_t stateAfter;
    } cases[] = {
        {"left out, state 0", true, 0, kLater, {ktfFieldWithoutImageCommand}, 1},
        {"shown in state 1", true, 1, kLater, {}, 1},
        {"a field with its image", true, 0, kShown, {}, 0},
        {"no active form set", false, 0, kLater, {}, 0},
    };
    for (const Case& c : cases) {
        mSet->SetState(c.state);
        document_.ReplaceActiveFormSet(c.activeSet ? mSet.get() : nullptr);
        layout_->SetCurrentField(0, 0);
        RecordingView* view = Make(frame_, layout_);
        ASSERT_NE(view, nullptr) << c.what;
        app_->commands.clear();
        zpError e(kNoError);
        EXPECT_TRUE(view->SetCurrentField(e, c.field, 0, false, 0).IsOK()) << c.what << ": " << e.GetCode();
        EXPECT_EQ(CurrentField(view), c.field) << c.what;
        EXPECT_EQ(app_->commands, c.posted) << c.what;
        EXPECT_EQ(mSet->GetState(), c.stateAfter) << c.what;
        // Once switched, the field has its image: nothing more is posted.
        app_->commands.clear();
        e = kNoError;
        EXPECT_TRUE(view->SetCurrentField(e, c.field, 0, false, 0).IsOK()) << c.what;
        EXPECT_TRUE(app_->commands.empty()) << c.what;
        view->DestroyWindow();
    }
}

} // namespace
