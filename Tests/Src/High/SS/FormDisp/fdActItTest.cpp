// Active form iterators: which forms are active and the order they come in.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/SS/FormDisp/fdActIt.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/FormDisp/fdFixture.h"

namespace {

// Checks which forms the active form iterator yields, and in what order, on a small template with
// forms A, B and H. Each test fills copies through Put, then compares Walk's list of "id:title"
// texts. Tests address fields by their place in this list: NAME is 1, AMT is 2 and __POR__ is 3.
const char kFields[] = R"(<fields id="1900"><field id="NAME" kind="7"/><field id="AMT" kind="10"/>
  <field id="__POR__" kind="10"/></fields>)";

class ActiveFormsTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        // The display keys run against the form order: B has 1 and A has 2, so B must come first
        // although A is declared first. H has the lowest key, 0, so its absence can't be put down
        // to sorting last.
        Write("v.tpl",
              fvtest::Template(
                  fvtest::HeaderHome(1, "V", 1) +
                  fvtest::FormHome(2, "A", "V", 1, 1, kFields + fvtest::Display("A", "2"),
                                   "copyType=\"2\" idField=\"NAME\"") +
                  fvtest::FormHome(3, "B", "V", 2, 1, kFields + fvtest::Display("B", "1"), "copyType=\"1\"") +
                  fvtest::FormHome(4, "H", "V", 3, 1, kFields + fvtest::Display("H", "0"),
                                   "copyType=\"1\" flags=\"4\"")));
        Open("V");
    }
    void Put(zccValueForm* form, uint16_t field, uint32_t data, uint16_t state = 0)
    {
        zpError err(0);
        form->SetValue(err, field, 0, Number(data), state, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
    }
    std::vector<std::string> Walk()
    {
        zpError err(0);
        zfdActiveFormIterator forms(err, mSet.get());
        EXPECT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
        std::vector<std::string> out;
        for (zpBase* e = forms.FirstMatch(); e != nullptr; e = forms.NextMatch()) {
            auto* form = dynamic_cast<zccForm*>(e);
            zpString title;
            form->GetTitle(err, title);
            // Room for an eight-character form ID and its terminating NUL.
            char id[9];
            form->GetFormID().GetText(id);
            out.push_back(std::string(id) + (title.IsEmpty() ? "" : ":" + std::string(title.GetText())));
        }
        return out;
    }
};

TEST_F(ActiveFormsTest, CopiesComeByTheirTitlesAsNumbersAfterEarlierSortKeys)
{
    // Entered out of order on purpose: sorted as text these would come out 10, 100, 9, while the
    // expected order is 9, 10, 100.
    for (const char* title : {"10", "9", "100"}) {
        zccValueForm* copy = Top("A", 0);
        zpError err(0);
        copy->SetIDField(err, title, false);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorOf(err);
        Put(copy, 3, 1);
    }
    Put(Top("B"), 2, 5);
    Put(Top("H"), 2, 5);  // flag bit 2: never active
    EXPECT_EQ(Walk(), (std::vector<std::string>{"B:Untitled", "A:9", "A:10", "A:100"}));
}

TEST_F(ActiveFormsTest, AFormWithOnlyComputedValuesIsActiveOnlyWhenMarked)
{
    zccValueForm* form = Top("B");
    // State 2 is a computed value, which alone does not make the form active.
    Put(form, 2, 5, 2);
    EXPECT_TRUE(Walk().empty());
    Put(form, 2, 5, 2 | 8);  // overridden
    EXPECT_EQ(Walk(), (std::vector<std::string>{"B:Untitled"}));
    // Takes the override away again, so the form's activity below can come only from the mark in
    // field 3.
    Put(form, 2, 5, 2);
    Put(form, 3, 1);
    EXPECT_EQ(Walk(), (std::vector<std::string>{"B:Untitled"}));
}

}  // namespace
