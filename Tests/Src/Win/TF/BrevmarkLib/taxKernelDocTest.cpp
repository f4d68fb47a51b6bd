/*
 * Finds and shows forms by id in a tax document and checks the error code each attempt leaves.
 * CountingDocument counts the requests for a locator and still passes them on. The local classes
 * derive from it and replace a single step, the lookup or the showing, to see what the ShowFormBy
 * calls pass down or to make them fail. Documents are either opened from bytes built in memory or
 * constructed bare, without a form set.
 */
#include "Src/Win/TF/BrevmarkLib/taxKernelDoc.h"

#include <gtest/gtest.h>

#include <string>

#include "Src/High/SS/FormDisp/fdLocate.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/Win/TF/TaxFrame/tfDocFixture.h"

namespace {

using namespace tftest;

class CountingDocument : public RecordingAlerts<taxKernelDoc> {
public:
    zfdFormLocator* CreateFormLocator() override
    {
        ++locators;
        return taxKernelDoc::CreateFormLocator();
    }
    int locators = 0;
};

TEST_F(DocumentWorld, FindingAFormTheTemplateLacksIs501WithoutALocator)
{
    Bytes bytes = Employer({"EMP"}, "EMP");
    zpError err(0);
    auto document = Open<CountingDocument>(bytes, err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    EXPECT_EQ(document->FindFormById(err, zctFormID("NOSUCH")), nullptr);
    EXPECT_EQ(err.GetCode(), ktkErrFormMissing);
    EXPECT_EQ(document->locators, 0);

    // With no form set active the error differs from the one for a form the template lacks.
    CountingDocument empty;
    zpError none(0);
    EXPECT_EQ(empty.FindFormById(none, zctFormID("W3")), nullptr);
    EXPECT_EQ(none.GetCode(), ktkErrNoActiveFormSet);
}

TEST_F(DocumentWorld, ShowingByIdTextUsesTheFirstEightCharactersUpperCased)
{
    class Recording : public CountingDocument {
    public:
        zccForm* FindFormById(zpError& rError, const zctFormID& formId) override
        {
            // Copies exactly eight characters without stopping at a terminator. From
            // "w3abcdefghij" the lookup gets "W3ABCDEF", and "ghij" is dropped.
            asked.assign(formId.GetChars(), 8);
            return CountingDocument::FindFormById(rError, formId);
        }
        std::string asked;
    };
    Recording document;
    const int context = 0;
    zpError err(0);
    document.ShowFormByIdText(err, &context, "w3abcdefghij");
    EXPECT_EQ(document.asked, "W3ABCDEF");
    // The error comes from the lookup itself, which shows that the call got past its argument
    // checks.
    EXPECT_EQ(err.GetCode(), ktkErrNoActiveFormSet);

    // A null context, an empty text and a null text are each refused with the same internal error.
    const struct {
        const void* context;
        const char* text;
    } missing[] = {{nullptr, "W3"}, {&context, ""}, {&context, nullptr}};
    for (const auto& m : missing) {
        zpError result(0);
        EXPECT_EQ(document.ShowFormByIdText(result, m.context, m.text).GetCode(), ktfErrInternal);
    }
}

// Showing a form that throws on the way up is an error on the result.
TEST_F(DocumentWorld, AFormThatThrowsWhileShownIsAnErrorOnTheResult)
{
    class Throwing : public CountingDocument {
    public:
        // Any form will do: showing it throws before it is looked at.
        zccForm* FindFormById(zpError&, const zctFormID&) override { return reinterpret_cast<zccForm*>(this); }
        zpError ShowForm(zpError&, zccForm*, uint16_t, uint16_t) override
        {
            throw zpExceptionBase(25011, "test", 1, false);
        }
    };
    Bytes bytes = Employer({"EMP"}, "EMP");
    zpError err(0);
    auto document = Open<Throwing>(bytes, err);
    ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
    zpError shown(0);
    EXPECT_NO_THROW(document->ShowFormById(shown, zctFormID("W3"), 0, 0));
    // The code of the exception arrives unchanged in the result.
    EXPECT_EQ(shown.GetCode(), 25011);
    const int context = 0;
    zpError byText(0);
    EXPECT_NO_THROW(document->ShowFormByIdText(byText, &context, "w3"));
    EXPECT_EQ(byText.GetCode(), 25011);
}

}  // namespace
