// The digit mask of error, log and message texts, and the texts that go through it:
// error contexts, exception records, message boxes and the default sink on stderr.
#include "Src/Low/P/Primary/pMaskText.h"

#include "Platform/Win32/MessageBox.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pMsgLog.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// Error contexts and exception records become visible to the searches below only as text, so each
// error goes through its own Print.
std::string Printed(const zpError& error)
{
    std::ostringstream out;
    error.Print(out, "\n");
    return out.str();
}

} // namespace

// The rows fix the rule: nine or more digits make a run, its last four stay, and up to three
// separators between two digits do not end it. In "12-3456789" the first five of nine digits
// become X and the dash keeps its place, giving "XX-XXX6789".
TEST(MaskDigitRuns, Table)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"123456789", "XXXXX6789"},
        {"SSN 123-45-6789.", "SSN XXX-XX-6789."},
        {"Value = '123.45.6789'", "Value = 'XXX.XX.6789'"},
        {"123 45 6789", "XXX XX 6789"},
        {"123/45/6789", "XXX/XX/6789"},
        {"123 - 45 - 6789", "XXX - XX - 6789"},
        {"EIN 12-3456789", "EIN XX-XXX6789"},
        {"card 4111 1111 1111 1111", "card XXXX XXXX XXXX 1111"},
        {"abc123456789xyz", "abcXXXXX6789xyz"},
        // Shorter runs stay: codes, counts, dates, amounts.
        {"error code =   510", "error code =   510"},
        {"12345678", "12345678"},
        {"12/31/2026", "12/31/2026"},
        {"1,234,567.89", "1,234,567.89"},
        // Four separators in a row end the run; so does any other character.
        {"12345    6789", "12345    6789"},
        {"12345,6789", "12345,6789"},
        {"12345-", "12345-"},
        {"", ""},
        // Two runs in one text, each masked on its own.
        {"a 111-22-3333 b 444556666", "a XXX-XX-3333 b XXXXX6666"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zpMaskedText(c.in), c.out) << c.in;
        // Masking must be repeatable, since a text may pass the mask more than once. A masked run
        // has four digits left, too few to count as a run again.
        EXPECT_EQ(zpMaskedText(zpMaskedText(c.in)), c.out) << "twice: " << c.in;
    }
    // The cast picks the overload that works in place; a null text has to be accepted and left
    // alone.
    zpMaskDigitRuns(static_cast<char*>(nullptr));
}

// The number enters through five different routes: coded error, formatted context, raised error,
// thrown exception and wrapped standard exception.
TEST(MaskDigitRuns, ErrorContextsAndExceptionsNeverHoldTheWholeNumber)
{
    zpError plain = zpCodedError(510, "F", 1, "Value = '123.45.6789'");
    zpError formatted(7000);
    formatted.AddContext(zpCStringContext("F", 2, "no row has the key %s", "123-45-6789"));
    zpError raised = zpRaisedError(604, "F", 3, true, "key 123456789");
    // Declared before the try block so that the loop below can point at it; the handler then
    // replaces the zero error with one built from the caught exception.
    zpError thrown(0);
    try {
        zpCStringException(7, "F", 4, "card 4111111111111111").Throw();
    } catch (const zpExceptionBase& e) {
        thrown = zpError(e);
    }
    zpError wrapped{zpStdException(std::runtime_error("bad 123456789"), "F", 5)};
    for (const zpError* e : {&plain, &formatted, &raised, &thrown, &wrapped}) {
        const std::string text = Printed(*e);
        // Every fragment is the start of a number used above and reaches past its first group, so
        // an unmasked number from any of the five routes matches one of them.
        EXPECT_EQ(text.find("123.45"), std::string::npos) << text;
        EXPECT_EQ(text.find("123-45"), std::string::npos) << text;
        EXPECT_EQ(text.find("12345"), std::string::npos) << text;
        EXPECT_EQ(text.find("41111111"), std::string::npos) << text;
    }
    // A text that had lost the value altogether would pass the searches above, so this one
    // requires the masked form to be there.
    EXPECT_NE(Printed(plain).find("XXX.XX.6789"), std::string::npos) << Printed(plain);
}

TEST(MaskDigitRuns, MessageBoxesAndTheDefaultSinkOnStderr)
{
    // Quiet mode would keep the boxes from the sink. The old setting is kept and put back at the
    // end.
    const bool quiet = zpSetMessagesQuiet(false);
    std::string seen;
    // The sink holds a reference to the local string, so it must be replaced before the test
    // returns.
    auto previous = fvplatform::SetMessageBoxSink([&](const fvplatform::MessageBoxRequest& box) {
        seen += box.caption + "|" + box.text;
        return IDOK;
    });
    zpShowMessageResult("SSN 123-45-6789", "Employee 987654321");
    zpMessageLogger logger;
    logger.Error("no row has the key 123.45.6789", "VKR.Test");
    // The fragments span the border between masked and kept digits, so a mask that stopped one
    // group too early would show up here.
    EXPECT_EQ(seen.find("45-6789"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("987654"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("45.6789"), std::string::npos) << seen;
    EXPECT_NE(seen.find("XXX-XX-6789"), std::string::npos) << seen;

    fvplatform::SetMessageBoxSink(nullptr); // the default: stderr
    ::testing::internal::CaptureStderr();
    zpShowError("Could not set the value", zpCodedError(510, "F", 1, "Value = '123.45.6789'"));
    // A box opened directly, without the helpers, must have both its text and its caption masked
    // as well.
    MessageBoxA(nullptr, "direct 123456789", "caption 111223333", MB_OK);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("45.6789"), std::string::npos) << err;
    EXPECT_EQ(err.find("12345"), std::string::npos) << err;
    EXPECT_EQ(err.find("11122"), std::string::npos) << err;
    EXPECT_NE(err.find("XXX.XX.6789"), std::string::npos) << err;
    fvplatform::SetMessageBoxSink(previous);
    zpSetMessagesQuiet(quiet);
}
