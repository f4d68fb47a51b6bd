// Stepping between the copies of a form and choosing one through the
// document's form locator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/High/SS/FormDisp/fdLocate.h"
#include "Src/High/SS/Navig/nvEdItm.h"
#include "Tests/Src/High/SS/Navig/nvCmdWorld.h"

namespace {

using nvtest::Command;
using nvtest::Update;

// What the locator was asked when the document's copy was chosen.
struct LocatorLog {
    int made = 0;
    int asked = 0;
    std::vector<zctForm*> candidates;
    uint16_t initialType = 0;
    zccFormSet* formSet = nullptr;
};

// Answers with the form the test picked; remembers how it was prepared.
class PickingLocator : public zfdFormLocator {
public:
    PickingLocator(LocatorLog& log, zccForm* pick) : mLog(log), mPick(pick) {}
    zccForm* GetLocatedForm(zpError&) override
    {
        ++mLog.asked;
        mLog.candidates = GetCandidates();
        mLog.initialType = GetInitialTypeIndex();
        mLog.formSet = GetFormSet();
        return mPick;
    }

private:
    LocatorLog& mLog;
    zccForm* mPick;
};

class LocatingDocument : public nvtest::ShowingDocument {
public:
    zfdFormLocator* CreateFormLocator() override
    {
        if (!makesLocator)
            return nullptr;
        ++log.made;
        return new PickingLocator(log, pick);
    }
    bool makesLocator = true;
    zccForm* pick = nullptr;
    LocatorLog log;
};

class CopyNavigationTest : public nvtest::CommandWorldOf<LocatingDocument> {
protected:
    // M and K have no copy limit, M3 allows three, ONE one; NEG's limit is negative.
    // K hangs under copies of C.
    std::string ExtraHomes() const override
    {
        const std::string form = std::string(tftest::kFormFields) + tftest::kFormImage;
        return fvtest::FormHome(9, "M", "V", 5, 1, form, "copyType=\"2\"") +
               fvtest::FormHome(10, "M3", "V", 6, 1, form, "copyType=\"2\" maxCopies=\"3\"") +
               fvtest::FormHome(11, "ONE", "V", 7, 1, form, "copyType=\"2\" maxCopies=\"1\"") +
               fvtest::FormHome(12, "NEG", "V", 8, 1, form, "copyType=\"2\" maxCopies=\"-1\"") +
               fvtest::FormHome(13, "K", "V", 9, 1, form, "copyType=\"4\" string11=\"C\"");
    }
    ztfClassicFormView* View(zccForm* form)
    {
        ztfClassicFormView* view = Make(frame_, form, true, 10001, &document_);
        EXPECT_NE(view, nullptr);
        return view;
    }
    // The form shown by the command on a view of from; null when none was shown.
    zccForm* After(zccForm* from, UINT command)
    {
        znvFastAccessMultipleCopyForm copies(View(from), nullptr);
        const size_t before = document_.shown.size();
        Command(copies, command);
        if (document_.shown.size() == before)
            return nullptr;
        EXPECT_EQ(document_.shown.size(), before + 1);
        EXPECT_EQ(document_.shown.back().field, 0);
        EXPECT_EQ(document_.shown.back().row, 0);
        return document_.shown.back().form;
    }
};

TEST_F(CopyNavigationTest, TheCopyLimitAndTheCopiesDecideWhichCommandsAreOn)
{
    struct Case {
        const char* id;
        uint16_t copies;
        bool step;
        bool locate;
    } cases[] = {
        {"M", 1, false, true},  // one copy of a form without limit
        {"C", 3, true, true},   // no limit
        {"M3", 2, true, true},  // a limit above 1
        {"ONE", 1, false, false},
        // Two copies exist, yet the negative limit counts as a single copy:
        // the limit decides before the form set is looked at.
        {"NEG", 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<zccForm*> made;
        for (uint16_t i = 0; i < c.copies; ++i)
            made.push_back(Top(c.id));
        ASSERT_EQ(znvFastAccessMultipleCopyForm::CopiesOf(made[0]).size(), c.copies);
        znvFastAccessMultipleCopyForm copies(View(made[0]), nullptr);
        EXPECT_EQ(Update(copies, knvCmdNextCopy).enabled, c.step);
        EXPECT_EQ(Update(copies, knvCmdPreviousCopy).enabled, c.step);
        EXPECT_EQ(Update(copies, knvCmdChooseCopy).enabled, c.locate);
        EXPECT_EQ(copies.HasMultipleCopies(), c.step);
        // A disabled step does nothing when it comes all the same.
        if (!c.step) {
            EXPECT_EQ(After(made[0], knvCmdNextCopy), nullptr);
            EXPECT_EQ(After(made[0], knvCmdPreviousCopy), nullptr);
        }
    }
}

TEST_F(CopyNavigationTest, StepsFollowCopyNumbersAndWrapAtBothEnds)
{
    zccForm* one = Top("M");
    zccForm* two = Top("M");
    zccForm* three = Top("M");
    EXPECT_EQ(znvFastAccessMultipleCopyForm::CopiesOf(three), (std::vector<zccForm*>{one, two, three}));
    struct Case {
        zccForm* from;
        UINT command;
        zccForm* shown;
    } cases[] = {
        {one, knvCmdNextCopy, two},     {two, knvCmdNextCopy, three},  {three, knvCmdNextCopy, one},
        {three, knvCmdPreviousCopy, two}, {two, knvCmdPreviousCopy, one}, {one, knvCmdPreviousCopy, three},
    };
    for (const Case& c : cases)
        EXPECT_EQ(After(c.from, c.command), c.shown) << c.from->GetCopyNumber() << " " << c.command;
}

TEST_F(CopyNavigationTest, CopiesUnderAnotherParentAreNotCopiesOfEachOther)
{
    zccValueForm* first = Top("C");
    zccValueForm* second = Top("C");
    zccForm* a1 = Child(first, "K");
    zccForm* a2 = Child(first, "K");
    zccForm* b1 = Child(second, "K");
    ASSERT_NE(a1, nullptr);
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(znvFastAccessMultipleCopyForm::CopiesOf(a2), (std::vector<zccForm*>{a1, a2}));
    EXPECT_EQ(After(a2, knvCmdNextCopy), a1);
    EXPECT_EQ(After(a1, knvCmdPreviousCopy), a2);
    // Alone under its parent: nothing to step to, though the template allows many.
    znvFastAccessMultipleCopyForm alone(View(b1), nullptr);
    EXPECT_FALSE(Update(alone, knvCmdNextCopy).enabled);
    EXPECT_TRUE(Update(alone, knvCmdChooseCopy).enabled);
    EXPECT_EQ(After(b1, knvCmdNextCopy), nullptr);
}

TEST_F(CopyNavigationTest, ChoosingACopyAsksTheLocatorTheWayTheFormTypeWants)
{
    zccValueForm* parent = Top("C");
    zccForm* m1 = Top("M");
    zccForm* m2 = Top("M");
    zccForm* k1 = Child(parent, "K");
    zccForm* k2 = Child(parent, "K");
    struct Case {
        zccForm* shown;
        zccForm* pick;
        bool makesLocator;
        zccForm* expectShown;
        uint16_t initialType; // 0xFFFF: located by template; 0: located from the form
    } cases[] = {
        {m1, m2, true, m2, 0xFFFF},
        {k1, k2, true, k2, 0},
        {m2, nullptr, true, nullptr, 0xFFFF}, // the user chose nothing
        {m1, m2, false, nullptr, 0},           // no locator at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown->GetCopyNumber());
        document_.log = LocatorLog{};
        document_.pick = c.pick;
        document_.makesLocator = c.makesLocator;
        EXPECT_EQ(After(c.shown, knvCmdChooseCopy), c.expectShown);
        if (!c.makesLocator) {
            EXPECT_EQ(document_.log.asked, 0);
            continue;
        }
        EXPECT_EQ(document_.log.made, 1);
        EXPECT_EQ(document_.log.asked, 1);
        ASSERT_FALSE(document_.log.candidates.empty());
        EXPECT_EQ(document_.log.candidates[0], c.shown->GetFormTemplate());
        EXPECT_EQ(document_.log.initialType, c.initialType);
        EXPECT_EQ(document_.log.formSet, c.shown->GetFormSet());
    }
}

} // namespace
