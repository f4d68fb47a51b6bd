/*
 * Writes small template files into the fixture's folder, starts a form set list on them and checks
 * the sets, forms, data homes and error codes that result. HeaderHome and FormHome build the
 * sections, Template wraps them, Write stores the file, and Start scans the folders and returns
 * the list. Failures come back through the zpError passed in, and several tests expect both an
 * error code and a usable list. The scan reads files in name order, so the names a.tpl and b.tpl
 * decide which copy of a set is met first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Tests/Src/Low/CT/Support/FormSetFixture.h"

namespace {

using fvtest::FormHome;
using fvtest::HeaderHome;
using fvtest::Template;

// Returns the error's whole text, so a test can search it for a message or show it when an
// assertion fails.
std::string Printed(const zpError& e)
{
    std::ostringstream out;
    e.Print(out, "\n");
    return out.str();
}

class StartUp : public fvtest::FormSetFolders {
protected:
    // Starts on the folder with the preload-all byte set.
    void StartPreloading(zpError& e)
    {
        std::vector<zosPath> directories;
        directories.emplace_back(e, fvtest::FrameworkPath(mFolder).c_str());
        zosPath cache(e, fvtest::FrameworkPath(mFolder).c_str());
        // The fixture's list goes first, because assigning mList would lose the pointer to it.
        zctDestroyFormSetList(mList, 1);
        // The folder is both the scanned directory and the cache path, and the last argument is
        // the preload byte. No check is made on e here: callers expect an error and still use
        // mList.
        mList = zctCreateFormSetList(e, zpString("TPL"), directories, 0, cache, mCallback, 1);
    }
};

TEST_F(StartUp, HigherTemplateNumberWinsInEitherFileOrder)
{
    for (bool fiveFirst : {true, false}) {
        // Sub gives a path that starts with mFolder, while Write wants one relative to it. The
        // substr calls below therefore cut off mFolder and the separator after it.
        std::string dir = Sub(fiveFirst ? "five-first" : "three-first");
        std::string low = Template(HeaderHome(1, "X", 3) + FormHome(2, "F", "X", 1, 3));
        std::string high = Template(HeaderHome(1, "X", 5) + FormHome(2, "G", "X", 1, 5));
        // Files are read in name order.
        Write(dir.substr(mFolder.size() + 1) + "/a.tpl", fiveFirst ? high : low);
        Write(dir.substr(mFolder.size() + 1) + "/b.tpl", fiveFirst ? low : high);
        zpError e(0);
        zctFormSetList* list = Start(e, {dir});
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        // Both files describe X, so one set must remain in either order.
        ASSERT_EQ(list->GetFormSets().size(), 1u);
        zctFormSet* set = list->FindFormSet("X");
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetTemplateNumber(), 5);
        EXPECT_NE(set->FindForm("G"), nullptr) << fiveFirst;
        if (fiveFirst) {
            // A form section naming an older copy of the set joins the newer set.
            EXPECT_NE(set->FindForm("F"), nullptr);
        } else {
            // With number 3 read first, the header with number 5 takes the set over, and form F,
            // which came with the older copy, is gone.
            EXPECT_EQ(set->FindForm("F"), nullptr);
        }
    }
}

TEST_F(StartUp, OlderVersionTextIsRefusedWithTheSetNamed)
{
    Write("a.tpl", Template(HeaderHome(1, "S2005", 1, "", "version=\"2005.1\"")));
    zpError e(0);
    Start(e, {mFolder});
    EXPECT_EQ(e.GetCode(), 215);
    EXPECT_NE(Printed(e).find("Mismatched PT version  on formset: S2005; expected: 2007.5 but got: 2005.1"),
              std::string::npos)
        << Printed(e);

    // A global option that outlives this test, so it is set back right after the second Start,
    // before the result is checked.
    zctGetGlobalOptions()->mRelaxVersionChecks = 1;
    zpError relaxed(0);
    Start(relaxed, {mFolder});
    zctGetGlobalOptions()->mRelaxVersionChecks = 0;
    EXPECT_TRUE(relaxed.IsOK()) << Printed(relaxed);
}

// Two full headers for X at number 2 clash. The short header in
// ShortHeaderIsAcceptedWithoutVersion repeats set and number as well, but joins the first as
// another data home.
TEST_F(StartUp, SecondHeaderOfTheSameNumberIsADuplicate)
{
    Write("a.tpl", Template(HeaderHome(1, "X", 2)));
    Write("b.tpl", Template(HeaderHome(1, "X", 2)));
    zpError e(0);
    Start(e, {mFolder});
    EXPECT_EQ(e.GetCode(), 209);
    EXPECT_NE(Printed(e).find("Duplicate Formset: X"), std::string::npos) << Printed(e);
}

TEST_F(StartUp, EqualNumbersMergeDataHomes)
{
    Write("a.tpl", Template(HeaderHome(1, "X", 2) + FormHome(2, "F", "X", 1, 2)));
    // The four strings are form id, set id, form number and set number, in the order of FormHome's
    // arguments.
    Write("b.tpl", Template(R"(<home group="1"><formSection id="18000"><s>F</s><s>X</s><s>1</s><s>2</s></formSection></home>)" +
                            FormHome(2, "G", "X", 1, 2)));
    zpError e(0);
    zctFormSetList* list = Start(e, {mFolder});
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zctFormSet* set = list->FindFormSet("X");
    ASSERT_NE(set, nullptr);
    // F comes from both files but counts once, with two data homes; G is the second form.
    EXPECT_EQ(set->GetFormList().size(), 2u);
    zctForm* f = set->FindForm("F");
    ASSERT_NE(f, nullptr);
    // The short section carries no version: its home goes last.
    ASSERT_EQ(f->GetDataHomes().size(), 2u);
    EXPECT_EQ(f->GetDataHomes()[1]->GetFileName()->GetPath().GetName(), "b");
    EXPECT_EQ(list->GetFileNames().size(), 2u);
}

TEST_F(StartUp, ShortHeaderIsAcceptedWithoutVersion)
{
    Write("a.tpl", Template(HeaderHome(1, "X", 2)));
    Write("b.tpl", Template(R"(<home group="1"><formSetSection id="18500"><s>X</s><s>2</s></formSetSection></home>)"));
    zpError e(0);
    zctFormSetList* list = Start(e, {mFolder});
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zctFormSet* set = list->FindFormSet("X");
    ASSERT_EQ(set->GetDataHomes().size(), 2u);
    EXPECT_EQ(set->GetDataHomes()[0]->GetFileName()->GetPath().GetName(), "a");
    EXPECT_EQ(set->GetDataHomes()[1]->GetFileName()->GetPath().GetName(), "b");
}

TEST_F(StartUp, NoTemplateFilesGives214AfterTheLastNotification)
{
    // The content is a valid template, so the .txt extension alone keeps the file from being read.
    Write("notes.txt", Template(HeaderHome(1, "X", 2)));
    zpError e(0);
    zctFormSetList* list = Start(e, {mFolder});
    EXPECT_EQ(e.GetCode(), 214);
    EXPECT_NE(list, nullptr);
    EXPECT_EQ(mCallback.mEvents, (std::vector<std::string>{"created", "done"}));
}

TEST_F(StartUp, OnlyTheApplicationSetGives214AndIsStillPreloaded)
{
    Write("app.tpl", Template(HeaderHome(1, "APPLICATION", 2) + FormHome(2, "F", "APPLICATION", 1, 2)));
    zpError e(0);
    StartPreloading(e);
    // The application set does not count as a form set for this check, yet the list keeps it.
    EXPECT_EQ(e.GetCode(), 214);
    ASSERT_NE(mList, nullptr);
    zctFormSet* application = mList->GetApplicationFormSet();
    ASSERT_NE(application, nullptr);
    ASSERT_EQ(application->GetFormList().size(), 1u);
    // A lock count above zero shows that the preload reached the form's fields although the start
    // ended in 214.
    EXPECT_GT(application->GetFormList().front()->GetFieldLockCount(), 0);
}

TEST_F(StartUp, NoFormSetsStill214WhenTheApplicationPreloadFails)
{
    // The field table counts two fields and holds one: its lock fails in the preload.
    Write("app.tpl", Template(HeaderHome(1, "APPLICATION", 2) +
                              FormHome(2, "F", "APPLICATION", 1, 2,
                                       "<bytes id=\"1900\">02 00 41 20 20 20 20 20 20 20 07 00 00 00 00 00</bytes>")));
    zpError e(0);
    StartPreloading(e);
    // The failed lock does not replace 214, and the list keeps its application set.
    EXPECT_EQ(e.GetCode(), 214) << Printed(e);
    ASSERT_NE(mList, nullptr);
    EXPECT_NE(mList->GetApplicationFormSet(), nullptr);
}

TEST_F(StartUp, NestedDirectoriesAreScannedOnce)
{
    std::string sub = Sub("Sub");
    Write("Sub/a.tpl", Template(HeaderHome(1, "X", 2) + FormHome(2, "F", "X", 1, 2)));
    zpError e(0);
    zctFormSetList* list = Start(e, {sub, mFolder});
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // Sub lies inside mFolder, so one directory covers both entries, and a.tpl is read once, not
    // once per entry.
    EXPECT_EQ(list->GetDirectories().size(), 1u);
    EXPECT_EQ(list->GetFileNames().size(), 1u);
    ASSERT_NE(list->FindFormSet("X"), nullptr);
    EXPECT_NE(list->FindFormSet("X")->FindForm("F"), nullptr);

    // Listing a directory again is refused.
    zpError again(0);
    std::vector<zosPath> same;
    same.emplace_back(again, fvtest::FrameworkPath(mFolder).c_str());
    list->SetDirectories(again, same);
    EXPECT_EQ(again.GetCode(), 181);
}

TEST_F(StartUp, AllFormsJoinEverySetAndApplicationStaysApart)
{
    Write("a.tpl", Template(HeaderHome(1, "ALL", 1) + FormHome(2, "COMMON", "ALL", 1, 1)));
    Write("b.tpl", Template(HeaderHome(1, "X", 1) + FormHome(2, "F", "X", 1, 1)));
    Write("c.tpl", Template(HeaderHome(1, "Y", 1) + FormHome(2, "COMMON", "Y", 2, 1)));
    Write("d.tpl", Template(HeaderHome(1, "APPLICATION", 1) + FormHome(2, "APP", "APPLICATION", 1, 1)));
    zpError e(0);
    zctFormSetList* list = Start(e, {mFolder});
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // The sets ALL and APPLICATION are not found by id; they are reached through GetCommonFormSet
    // and GetApplicationFormSet.
    EXPECT_EQ(list->FindFormSet("ALL"), nullptr);
    EXPECT_EQ(list->FindFormSet("APPLICATION"), nullptr);
    ASSERT_NE(list->GetApplicationFormSet(), nullptr);
    EXPECT_STREQ(list->GetApplicationFormSet()->GetIDText(), "APPLICATION");
    zctFormSet* x = list->FindFormSet("X");
    zctFormSet* y = list->FindFormSet("Y");
    ASSERT_TRUE(x && y);
    zctForm* shared = x->FindForm("COMMON");
    ASSERT_NE(shared, nullptr);
    // Shared, not copied: the ALL set stays its owner.
    EXPECT_EQ(shared->GetFormSet(), list->GetCommonFormSet());
    EXPECT_EQ(list->GetApplicationFormSet()->FindForm("COMMON"), shared);
    // A set with its own form of the id keeps it.
    ASSERT_NE(y->FindForm("COMMON"), nullptr);
    EXPECT_EQ(y->FindForm("COMMON")->GetFormSet(), y);
    // Number 2 tells Y's own form from the shared one, which has number 1.
    EXPECT_EQ(y->FindForm("COMMON")->GetTemplateNumber(), 2);
}

TEST_F(StartUp, CheckSumsAddUp)
{
    Write("a.tpl", Template(HeaderHome(1, "X", 1) + FormHome(2, "F", "X", 1, 1)));
    Write("b.tpl", Template(HeaderHome(1, "Y", 1)));
    zpError e(0);
    zctFormSetList* list = Start(e, {mFolder});
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    uint32_t x = list->FindFormSet("X")->GetCheckSum(), y = list->FindFormSet("Y")->GetCheckSum();
    EXPECT_NE(x, 0u);
    EXPECT_NE(y, 0u);
    EXPECT_NE(x, y);  // X counts two data homes
    // The expected sum is taken in uint32_t, so an overflow wraps around.
    EXPECT_EQ(list->GetTotalCheckSum(), x + y);
}

TEST(TemplateExtension, Pattern)
{
    struct {
        const char* pattern;
        const char* extension;
        bool match;
    } cases[] = {
        {"T,F??", "T01", true}, {"T,F??", "f9A", true}, {"T,F??", "T1", false}, {"T,F??", "T_1", false},
        {"T,F??", "X01", false}, {"TPL", "tpl", true}, {"TPL", "TPLX", false}, {"", "", true},
        {"", "T", false},     {"?", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zctMatchTemplateExtension(c.pattern, c.extension), c.match) << c.pattern << " " << c.extension;
}

TEST_F(StartUp, OnlyMatchingExtensionsAreRead)
{
    Write("a.T01", Template(HeaderHome(1, "X", 1)));
    Write("b.T_1", Template(HeaderHome(1, "Y", 1)));
    // The lower-case a still matches the pattern, so Z is loaded while Y is skipped without an
    // error.
    Write("c.F9a", Template(HeaderHome(1, "Z", 1)));
    zpError e(0);
    zctFormSetList* list = Start(e, {mFolder}, "T,F??");
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_NE(list->FindFormSet("X"), nullptr);
    EXPECT_EQ(list->FindFormSet("Y"), nullptr);
    EXPECT_NE(list->FindFormSet("Z"), nullptr);
}

TEST_F(StartUp, FormNumberZeroStopsTheScan)
{
    Write("a.tpl", Template(HeaderHome(1, "X", 1) + FormHome(2, "F", "X", 0, 1)));
    zpError e(0);
    Start(e, {mFolder});
    EXPECT_EQ(e.GetCode(), 208);
}

}  // namespace

namespace {

class DamagedTemplates : public fvtest::FormSetFolders {};

TEST_F(DamagedTemplates, AFileThatIsNoTemplateStopsTheScanWithItsError)
{
    Write("good.tpl", fvtest::Template(fvtest::HeaderHome(1, "X", 1)));
    // Written with a plain stream to bypass the template builder. The name sorts after good.tpl,
    // so the scan meets a valid file first.
    std::ofstream(mFolder + "/junk.tpl", std::ios::binary) << "not a resource file at all";
    zpError e(0);
    zctFormSetList* list = Start(e, {mFolder});
    EXPECT_NE(list, nullptr);
    EXPECT_EQ(e.GetCode(), 120);
}

TEST_F(DamagedTemplates, AnUnreadableHeaderIsRefusedAsNumberZero)
{
    TemplateBuilder builder;
    // The resource has the id of a form set section but only two bytes of data. It ends in the
    // same code as the number 0 in FormNumberZeroStopsTheScan.
    builder.AddResource(18500, 1, {1, 0});
    Write("cut.tpl", builder);
    zpError e(0);
    Start(e, {mFolder});
    EXPECT_EQ(e.GetCode(), 208);
}

}  // namespace
