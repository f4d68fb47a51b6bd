// Form titles: the ID field's text, full titles with ancestors and
// itemization labels, descriptions, and the title fields of itemizations.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/P/OSFS/osXPResF.h"
#include "Tests/Src/High/CC/CoreCopy/formFixture.h"

using fvtest::ErrorText;
using fvtest::MemoryForm;

namespace {

// Both helpers start from a fresh zpError, so the error of an earlier call can't colour the next
// title. They check with EXPECT because gtest's ASSERT can't be used in a function that returns a
// value.
class FormTitleTest : public fvtest::FormFixture {
protected:
    std::string Title(zccForm* form)
    {
        zpError err(0);
        zpString out;
        form->GetTitle(err, out);
        EXPECT_EQ(err.GetCode(), 0) << ErrorText(err);
        return out.GetText();
    }
    std::string Full(zccForm* form, bool useShort = false, bool ancestors = true)
    {
        zpError err(0);
        zpString out;
        form->GetFullTitle(err, out, useShort, ancestors);
        EXPECT_EQ(err.GetCode(), 0) << ErrorText(err);
        return out.GetText();
    }
};

TEST_F(FormTitleTest, TitleIsTheIDFieldTextOrUntitled)
{
    zpError err(0);
    MemoryForm* main = Top(err, "MAIN");
    MemoryForm* emp = Top(err, "EMP", 1);
    ASSERT_NE(emp, nullptr) << ErrorText(err);
    // Number 0 stands for a form that has no ID field, and such a form is still titled "Untitled".
    EXPECT_EQ(main->GetIDFieldNumber(), 0);
    EXPECT_EQ(emp->GetIDFieldNumber(), 1);
    EXPECT_EQ(Title(main), "Untitled");
    EXPECT_EQ(Title(emp), "Untitled");
    // Three blanks count as empty, and the next value shows that trailing blanks are cut: "Ann
    // Smith  " gives "Ann Smith".
    emp->Put(1, 0, zccValue::kText, "   ", 1);
    EXPECT_EQ(Title(emp), "Untitled");
    emp->Put(1, 0, zccValue::kText, "Ann Smith  ", 1);
    EXPECT_EQ(Title(emp), "Ann Smith");
    // The two Puts went to the same place, so one value is left. Reading the title neither added a
    // value nor left the form locked.
    EXPECT_EQ(emp->GetValueCount(), 1);
    EXPECT_FALSE(emp->IsLocked());
}

TEST_F(FormTitleTest, ACopyWhoseTemplateListCannotBeReadIsNotMade)
{
    // The file behind the templates is gone: the list naming the ID field cannot be read,
    // which must not pass for a form without an ID field.
    zctForm* emp = Tmpl("EMP");
    ASSERT_NE(emp, nullptr);
    // The template has to be fetched while its file still exists. The purge and the two closing
    // calls come before the removal, so that the list must be read again from a file that is no
    // longer there.
    emp->Purge();
    zctDataHome::CloseSharedResourceFile();
    zosXPResFile::CloseUnusedCacheEntries();
    std::filesystem::remove(mFolder + "/f.tpl");
    zpError err(0);
    EXPECT_EQ(Top(err, "EMP", 1), nullptr);
    EXPECT_NE(err.GetCode(), 0);
    // The failed creation must also leave no half-made copy behind in the form set.
    EXPECT_EQ(mSet->FindForm(zctFormID("EMP").GetChars(), 1), nullptr);
}

TEST_F(FormTitleTest, SetIDField)
{
    zpError err(0);
    MemoryForm* main = Top(err, "MAIN");
    MemoryForm* emp = Top(err, "EMP", 1);
    // MAIN has no ID field, so the call fails with code 6 and a text that names the form.
    main->SetIDField(err, "x", false);
    EXPECT_EQ(err.GetCode(), 6);
    EXPECT_NE(ErrorText(err).find("Attempted to set ID Field on an invalid multi-copy form. FormID: F:MAIN"),
              std::string::npos)
        << ErrorText(err);
    EXPECT_NE(ErrorText(err).find("ccForm2"), std::string::npos);

    // Code 6 would otherwise still stand in err and fail the check after the next call.
    err = zpError(0);
    emp->SetIDField(err, "Bob", false);
    ASSERT_EQ(err.GetCode(), 0) << ErrorText(err);
    EXPECT_EQ(emp->TextOf(1, 0), "Bob");
    EXPECT_EQ(emp->lastSetState, 0);
    // The last argument protects an existing text: with true "Bob" stays and no error is set, with
    // false "Carl" replaces it.
    emp->SetIDField(err, "Carl", true);
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(emp->TextOf(1, 0), "Bob");
    emp->SetIDField(err, "Carl", false);
    EXPECT_EQ(emp->TextOf(1, 0), "Carl");
    EXPECT_FALSE(emp->IsLocked());
}

TEST_F(FormTitleTest, FullTitles)
{
    zpError err(0);
    MemoryForm* main = Top(err, "MAIN");
    MemoryForm* emp = Top(err, "EMP", 1);
    MemoryForm* dep = Child(err, emp, "DEP", 1);
    ASSERT_NE(dep, nullptr) << ErrorText(err);
    // A single-copy top-level form: its long name alone.
    EXPECT_EQ(Full(main), "Main Form");
    EXPECT_EQ(Full(main, true), "Main");
    // A copy shows its title after its name, also when the ID field is empty.
    EXPECT_EQ(Full(emp), "Employee (Untitled)");
    emp->Put(1, 0, zccValue::kText, "Ann", 1);
    // The short name changes only the part before the brackets; the title inside them still comes
    // from the ID field.
    EXPECT_EQ(Full(emp, true), "Emp (Ann)");
    // Without a long name the short one is used; ancestors come first.
    EXPECT_EQ(Full(dep), "Employee (Ann) -- Dependent (Untitled)");
    EXPECT_EQ(Full(dep, false, false), "Dependent (Untitled)");
}

TEST_F(FormTitleTest, ItemizationTitlesUseTheFieldLabel)
{
    zpError err(0);
    MemoryForm* main = Top(err, "MAIN");
    MemoryForm* line = Child(err, main, "ITEM", 0, 1, 0);
    MemoryForm* row = Child(err, main, "ITEM", 0, 3, 2);
    ASSERT_NE(row, nullptr) << ErrorText(err);
    EXPECT_EQ(Full(line), "Main Form/Line 1 Itemization");
    EXPECT_EQ(Full(row), "Main Form/Row-B Itemization");
    EXPECT_EQ(Full(row, false, false), "Row-B Itemization");
    zccForm::SetItemizationTitle("Detail");
    // A null title is ignored: "Detail" from the line before stays in force.
    zccForm::SetItemizationTitle(nullptr);
    EXPECT_EQ(Full(line), "Main Form/Line 1 Detail");
    // The word is shared by all forms through a static method, so it is put back for the tests
    // that run later in the same process.
    zccForm::SetItemizationTitle("Itemization");
}

TEST_F(FormTitleTest, TitleWithDescription)
{
    zpError err(0);
    MemoryForm* main = Top(err, "MAIN");
    zpString out;
    main->GetTitleWithDescription(err, out, false);
    EXPECT_STREQ(out.GetText(), "Main Form");
    // With a description the short name is used, followed by a colon; without one the result is
    // the long name alone.
    main->GetTitleWithDescription(err, out, true);
    EXPECT_STREQ(out.GetText(), "Main: Main desc");
    EXPECT_EQ(err.GetCode(), 0);
}

TEST_F(FormTitleTest, UpdateItemizationTitlesWritesTheTitleFields)
{
    zpError err(0);
    MemoryForm* main = Top(err, "MAIN");
    MemoryForm* line = Child(err, main, "ITEM", 0, 1, 0);
    MemoryForm* row = Child(err, main, "ITEM", 0, 3, 3);
    MemoryForm* lng = Top(err, "LONG");
    ASSERT_NE(lng, nullptr) << ErrorText(err);
    MemoryForm* cut = Child(err, lng, "ITEM", 0, 1, 0);
    ASSERT_NE(cut, nullptr) << ErrorText(err);

    // One call on the parent fills the title field of both its itemizations. The stored text
    // leaves out the word "Itemization" that GetFullTitle appends.
    main->UpdateItemizationTitles(err);
    ASSERT_EQ(err.GetCode(), 0) << ErrorText(err);
    EXPECT_EQ(line->TextOf(1, 0), "Main Form/Line 1");
    EXPECT_EQ(row->TextOf(1, 0), "Main Form/Row-C");
    EXPECT_EQ(line->lastSetState, 2);

    cut->UpdateItemizationTitle(err, lng);
    ASSERT_EQ(err.GetCode(), 0) << ErrorText(err);
    const std::string text = cut->TextOf(1, 0);
    EXPECT_EQ(text.size(), 80u);
    EXPECT_EQ(text, std::string(80, 'L'));

    // A form without a title field has nothing to update.
    MemoryForm* emp = Top(err, "EMP", 1);
    emp->UpdateItemizationTitle(err, main);
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(emp->setValueCalls, 0);
}

}  // namespace
