// The e-file paperwork forms of a form set, and the miscellaneous-forms list.
#include <gtest/gtest.h>

#include "Src/High/SS/Image/ipEFPrintFormIterator.h"
#include "Src/Low/AT/EFiling/zctAttEFPrintDetail.h"
#include "Tests/Src/High/SS/Image/printJobFixture.h"

namespace {

using namespace prttest;

// Each scenario builds a form set, fills some forms and compares one line of ids, so content,
// order and repeats are checked together.
class EFPrintForms : public PrintJobWorld {
protected:
    // Returns the gathered forms as ids parted by blanks, each written as form/copy, such as "A/3"
    // for copy 3 of A. The error and the found flag belong to the caller, so that a scenario can
    // preset them and see what the call leaves behind.
    std::string Gather(zpError& err, uint16_t& found)
    {
        zpMoveableArrayList out;
        ipEFPrintFormIterator::GetEFPrintForms(err, found, out, mSet.get());
        return Ids(out);
    }
};

TEST_F(EFPrintForms, CopiesOfAnEntryRepeatEachQualifyingInstanceInTurn)
{
    BuildSet(Details(R"(<entry form="A" copies="2"/>)"));
    MakeA(1, true);
    MakeA(2, false);  // not part of the return
    MakeA(3, true);
    zpError err(0);
    uint16_t found = 0;
    EXPECT_EQ(Gather(err, found), "A/1 A/1 A/3 A/3");
    EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    // The flag says that something was gathered, it is no count: four list items still give 1.
    EXPECT_EQ(found, 1);
}

TEST_F(EFPrintForms, ANamedFieldDecidesByItsText)
{
    // Copy 1 has text and is taken although it is not part of the return. Copies 2 and 3 are part
    // of it but have empty or no text, so they stay out.
    BuildSet(Details(R"(<entry form="A" field="NOTE"/>)"));
    MakeA(1, false, "paper");  // the field decides, not the part-of-return test
    MakeA(2, true, "");
    MakeA(3, true);
    zpError err(0);
    uint16_t found = 0;
    EXPECT_EQ(Gather(err, found), "A/1");
    EXPECT_EQ(found, 1);
}

TEST_F(EFPrintForms, EntriesComeOutInAttributeOrder)
{
    // The entry with copies 0 adds nothing, so B comes out once, from the last entry.
    BuildSet(Details(R"(<entry form="C" field="CF"/><entry form="A"/><entry form="B" field="BF" copies="0"/>
                        <entry form="B" field="BF"/>)"));
    Filled("B");
    Filled("C");
    MakeA(1, true);
    zpError err(0);
    uint16_t found = 0;
    EXPECT_EQ(Gather(err, found), "C/0 A/1 B/0");
}

TEST_F(EFPrintForms, NothingQualifyingIsFoundZero)
{
    BuildSet(Details(R"(<entry form="A"/><entry form="B" field="BF"/>)"));
    MakeA(1, false);
    Top("B");
    zpError err(0);
    // Starts at 7 so that the 0 below must have been written by the call.
    uint16_t found = 7;
    EXPECT_EQ(Gather(err, found), "");
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(found, 0);
}

TEST_F(EFPrintForms, AMissingAttributeANullFormSetAndAnEarlierErrorFail)
{
    BuildSet();
    zpError err(0);
    uint16_t found = 7;
    Gather(err, found);
    EXPECT_EQ(err.GetCode(), 202);
    EXPECT_EQ(found, 0);

    zpMoveableArrayList out;
    err = 0;
    ipEFPrintFormIterator::GetEFPrintForms(err, found, out, nullptr);
    EXPECT_EQ(err.GetCode(), 6);

    // An error held on entry is kept as it is, yet the found flag is still reset to 0.
    err = 55;
    found = 7;
    ipEFPrintFormIterator::GetEFPrintForms(err, found, out, mSet.get());
    EXPECT_EQ(err.GetCode(), 55);
    EXPECT_EQ(found, 0);
}

TEST_F(EFPrintForms, ADamagedAttributeIsAnErrorAndKeepsWhatCameBefore)
{
    // Count 2, one whole record for A, then a record cut after its form id.
    BuildSet(R"(<bytes id="4159">02 00 41 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 01 00
                 42 20 20 20 20 20 20 20</bytes>)");
    MakeA(1, true);
    zpError err(0);
    uint16_t found = 0;
    // The form gathered before the cut record stays in the list, and the flag stays 1, next to
    // error 120. A caller must therefore look at the error and not only at the flag.
    EXPECT_EQ(Gather(err, found), "A/1");
    EXPECT_EQ(err.GetCode(), 120);
    EXPECT_EQ(found, 1);
}

TEST_F(EFPrintForms, MiscFormsByIndex)
{
    BuildSet(R"(<miscForms id="4278"><form id="W2C"/><form id="W3C"/></miscForms>)");
    zefAttMiscForms forms(mSet->GetFormSetTemplate());
    ASSERT_TRUE(forms.Load().IsOK());
    zpError err(0);
    zctFormID id("KEPT");
    // Indexes start at 0, so 1 is the second and last form.
    forms.GetAt(err, 1, id);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(id, zctFormID("W3C"));
    EXPECT_EQ(forms.GetFormID(0), zctFormID("W2C"));
    // Index 2 equals the count and is refused with 5. The id keeps its earlier value.
    forms.GetAt(err, 2, id);
    EXPECT_EQ(err.GetCode(), 5);
    EXPECT_EQ(id, zctFormID("W3C"));
    forms.GetAt(err, 0, id);  // an error already held: nothing is copied
    EXPECT_EQ(id, zctFormID("W3C"));
    // This call has no error argument, so a bad index comes back as an exception.
    EXPECT_THROW(forms.GetFormID(2), zpExceptionBase);
    EXPECT_TRUE(forms.Unload().IsOK());
}

}  // namespace
