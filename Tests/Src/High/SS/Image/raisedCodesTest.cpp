// The codes the form images and the print layer raise keep their number as the
// exception's "ErrorCode" property, so a code that crosses the component
// framework comes back as itself and not as the framework's 190.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Src/High/SS/Image/ifPrtImg.h"
#include "Src/High/SS/Image/iPrntFrm.h"
#include "Src/High/SS/Image/ipCatch.h"
#include "Src/High/SS/Image/ipPrintR.h"
#include "Src/Low/AT/Image/iBarAtt.h"
#include "Src/Low/AT/Image/iImgPrim.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pString.h"

namespace {

using Velanor::Osk::Vmo::ComponentFrameworkException;

// The driver's per-form step, reachable without a run.
class StepPrintForms : public zPrintForms {
public:
    using zPrintForms::zPrintForms;
    using zPrintForms::PrintFormWithOverflow;
};

// Calls the step directly on one entry and returns its error by value, since the driver and the
// outcome end with this function. The null list and painter can be passed because the outcome
// already holds a status, so the constructor's run stops before it would need them.
zpError WithOverflow(zpBase* entry)
{
    zPrintOutcome outcome;
    outcome.SetStatus(zpError(kNoError));  // makes the constructor's run stop at once
    zPrintFormsOptions options;
    StepPrintForms forms(outcome, nullptr, nullptr, nullptr, "", 0, &options);
    zpError err(kNoError);
    return forms.PrintFormWithOverflow(err, entry);
}

TEST(RaisedCodes, KeepTheirCodeAcrossTheComponentBoundary)
{
    // Each raise builds the objects it needs itself and returns the error by value, so no case
    // depends on what an earlier one left behind.
    struct Case {
        const char* what;
        Error_t_t code;
        std::function<zpError()> raise;
    } cases[] = {
        {"a print image without a painter", 103,
         [] {
             // The constructor has no return value, so the refusal of the null second argument is
             // read from err.
             zpError err(kNoError);
             zFormPrintImage image(err, nullptr);
             return err;
         }},
        {"the field pass of an image without a form", 103,
         [] {
             zpError err(kNoError);
             zFormPrintImage image(err);
             return image.DrawFields(err, zImageSubPage(0), 0, nullptr, 0, 0);
         }},
        {"the table pass of an image without a form", 103,
         [] {
             zpError err(kNoError);
             zFormPrintImage image(err);
             return image.DrawFieldArrays(err, zImageSubPage(0), 0, nullptr, 0, 0);
         }},
        {"an overflow text without a form-set template", 103,
         [] {
             // The text and the style are there to be filled in; the case looks at the returned
             // error alone.
             zpError err(kNoError);
             zFormPrintImage image(err);
             zpString text;
             uint32_t style = 0;
             return image.GetOverflowText(err, 1, 1, text, style);
         }},
        {"the data test of a print image without a form", 103,
         [] {
             zpError err(kNoError);
             zFormPrintImage image(err);
             bool found = false;
             return image.SubPageArraysHaveData(err, zImageSubPage(0), 0, 0, found);
         }},
        {"a page printed without a painter", 10250,
         [] {
             // This image has no form either, yet the expected code is 10250 and not the 103 that
             // the cases above get.
             zpError err(kNoError);
             zFormPrintImage image(err);
             return image.PrintPage(err, 1, 0, 0, 0, 0, 1, 0, 0, nullptr);
         }},
        {"a bar code without its symbology", 6,
         [] {
             zpError err(kNoError);
             zif1DBarcodeParameters parameters;
             int32_t value = 0;
             return parameters.GetSymbology(err, value);
         }},
        {"a second form list", kipErrAlreadySet,
         [] {
             // Both lists are declared before the request and so outlive it. The first call fills
             // the request's list, and the second is refused even though it brings a different
             // list.
             zpError err(kNoError);
             zpMoveableArrayList first, second;
             zPrintJobRequest request;
             request.SetFormList(err, &first);
             return request.SetFormList(err, &second);
         }},
        {"a request with an empty list", kipErrEmptyList,
         [] {
             // A list is set here but holds nothing, which has a code of its own, distinct from
             // that of a request without a list. Run's failure is read from the request's outcome;
             // err serves SetFormList alone.
             zpMoveableArrayList none;
             zPrintJobRequest request;
             zpError err(kNoError);
             request.SetFormList(err, &none);
             zPrintJob().Run(&request, nullptr, nullptr);
             return request.GetOutcome().GetStatus();
         }},
        {"a request with nothing to print", kipErrNothingToPrint,
         [] {
             // No list was ever set, so Run ends with kipErrNothingToPrint instead of
             // kipErrEmptyList.
             zPrintJobRequest request;
             zPrintJob().Run(&request, nullptr, nullptr);
             return request.GetOutcome().GetStatus();
         }},
        {"a driver step without a form", 6, [] { return WithOverflow(nullptr); }},
        {"something other than an exception thrown by a print step", 22,
         [] {
             // The step throws a plain int. zipRunCaught has to turn it into an error with code
             // 22; the thrown 7 is not taken over as the code.
             zpError err(kNoError);
             return zipRunCaught(err, "F", 1, 2, [] { throw 7; });
         }},
    };
    for (const Case& c : cases) {
        const zpError raised = c.raise();
        EXPECT_EQ(raised.GetCode(), c.code) << c.what;
        // Has to be an ASSERT, because the exception is dereferenced next. A failure here ends the
        // whole test, so the cases after it are not run.
        ASSERT_NE(raised.GetException(), nullptr) << c.what;
        // What a component that knows only the framework's exception passes on.
        const ComponentFrameworkException crossing(*raised.GetException());
        // The copy has the framework's static type, so whatever a derived exception class adds is
        // cut off. The number must be found in what the base part still carries.
        EXPECT_EQ(crossing.GetErrorCode(), int32_t(c.code)) << c.what;
        // The way back: an error built from the crossed exception must report the code that was
        // raised at the start.
        EXPECT_EQ(zpError(crossing).GetCode(), c.code) << c.what;
    }
}

}  // namespace
