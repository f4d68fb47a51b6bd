// The error status: codes, deep copies, contexts, printing, throwing, and the
// promise that success costs no allocation.
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pExcept.h"

#include <gtest/gtest.h>

#include <iomanip>

#include <cstdlib>
#include <new>
#include <sstream>
#include <string>

#include "Tests/Support/TestAllocator.h"

using fvtest::TestAllocator;

namespace {

const char kFile[] = "Src/Low/P/OSFS/osStream";

// Has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would leave the helper and let the test run on.
#define SKIP_WITHOUT_COUNTING_ALLOCATOR()                                        \
    do {                                                                        \
        if (!FV_TEST_ALLOCATOR)                                                 \
            GTEST_SKIP() << "the counting allocator is left out under ASan";    \
    } while (0)

// Counts allocations for as long as it lives. The counter and its switch are static and shared, so
// two of these must not overlap: the second would reset the count, and the first to go would stop
// the counting for both.
struct CountAllocations {
    CountAllocations()
    {
        TestAllocator::allocations = 0;
        TestAllocator::counting = true;
    }
    ~CountAllocations() { TestAllocator::counting = false; }
    long Count() const { return TestAllocator::allocations; }
};

// While this lives, allocation through the test allocator fails. Keep its scope down to the calls
// under test, as other code that needs memory inside it would fail too.
struct FailAllocations {
    FailAllocations() { TestAllocator::failing = true; }
    ~FailAllocations() { TestAllocator::failing = false; }
};

// The plain 0 converts to a zpError, the way functions returning this type report success.
zpError Succeed()
{
    return 0;
}

// Takes the error by value and hands it back, so a trip through here includes the copies or moves
// of an ordinary call chain.
zpError PassOn(zpError error)
{
    if (error.IsError())
        return error;
    return 0;
}

// The contexts of an error's exception, as their printed texts.
std::vector<std::string> ChainOf(const zpError& error)
{
    // The result is empty both for an error without an exception and for an exception without
    // contexts; tests that care about the difference check GetException as well.
    std::vector<std::string> chain;
    if (error.GetException() == nullptr)
        return chain;
    for (const zpErrorContextBase* c = error.GetException()->GetContexts(); c != nullptr; c = c->GetNext()) {
        std::ostringstream text;
        c->Print(text);
        chain.push_back(text.str());
    }
    return chain;
}

std::string Printed(const zpError& error, const char* separator)
{
    std::ostringstream out;
    error.Print(out, separator);
    return out.str();
}

TEST(zpError, DefaultIsNotYetSetAndZeroIsSuccess)
{
    // A fresh error holds 11, not 0, so a status that was never assigned cannot pass for success.
    zpError unset;
    EXPECT_EQ(unset.GetCode(), 11);
    EXPECT_TRUE(unset.IsError());
    zpError ok(0);
    EXPECT_EQ(ok.GetCode(), kNoError);
    EXPECT_TRUE(ok.IsOK());
    EXPECT_TRUE(Succeed().IsOK());
    EXPECT_EQ(ok.GetException(), nullptr);
}

TEST(zpError, CopiesAreDeep)
{
    // A bare code has no exception; adding the first context creates it.
    zpError original(3);
    original.AddContext(zpCStringContext(kFile, 12, "reading the header"));
    const zpExceptionBase* originalException = original.GetException();
    ASSERT_NE(originalException, nullptr);

    zpError copy(original);
    ASSERT_NE(copy.GetException(), nullptr);
    EXPECT_NE(copy.GetException(), originalException);
    // Changes the copy alone. If the two shared one exception, the original's code and the length
    // of its chain would change here as well.
    copy.ChangeCode(7, zpErrorContextBase(kFile, 20));

    EXPECT_EQ(original.GetCode(), 3);
    EXPECT_EQ(original.GetException(), originalException);
    EXPECT_EQ(original.GetException()->GetErrorCode(), 3);
    EXPECT_EQ(ChainOf(original).size(), 1u);
    EXPECT_EQ(copy.GetCode(), 7);

    zpError assigned(5);
    // Takes over a copy of the exception first, so the next assignment has something to drop and
    // could harm the original if the exception were shared.
    assigned = original;
    assigned = Error_t_t(9); // a bare code drops the exception
    EXPECT_EQ(assigned.GetException(), nullptr);
    EXPECT_EQ(assigned.GetCode(), 9);
    EXPECT_EQ(original.GetException(), originalException);
}

TEST(zpError, SelfAssignmentKeepsTheException)
{
    zpError error(3);
    error.AddContext(zpCStringContext(kFile, 1, "kept"));
    // Through the alias, source and target are the same object. An assignment that released its
    // old exception before copying would read freed memory.
    zpError& alias = error;
    error = alias;
    ASSERT_NE(error.GetException(), nullptr);
    EXPECT_EQ(ChainOf(error).size(), 1u);
    // A harder case: the source is owned by the target, so it has to be copied before the old
    // exception is released.
    error = *error.GetException(); // assigning its own exception
    ASSERT_NE(error.GetException(), nullptr);
    EXPECT_EQ(error.GetCode(), 3);
    EXPECT_EQ(ChainOf(error).size(), 1u);
}

TEST(zpError, MoveLeavesTheSourceWithoutException)
{
    zpError error(3);
    error.AddContext(zpErrorContextBase(kFile, 1));
    zpError moved(std::move(error));
    EXPECT_NE(moved.GetException(), nullptr);
    zpError target(4);
    // The target held a bare 4 and takes over the code 3 together with the exception.
    target = std::move(moved);
    EXPECT_EQ(target.GetCode(), 3);
    EXPECT_NE(target.GetException(), nullptr);
}

TEST(zpError, AddContextRecordsTraceAndCodeExceptForAnExpectedMiss)
{
    // Of these codes 500 is the one treated as an ordinary outcome: it gets an exception and its
    // context, but no back trace and no ErrorCode property. Its neighbour 501 shows that the rule
    // is not a range starting at 500.
    struct Case { Error_t_t code; bool recorded; } cases[] = {{500, false}, {3, true}, {146, true}, {501, true}};
    for (const auto& c : cases) {
        zpError error(c.code);
        error.AddContext(zpCStringContext(kFile, 40, "looking up the form"));
        const zpExceptionBase* e = error.GetException();
        ASSERT_NE(e, nullptr) << c.code;
        EXPECT_EQ(error.GetCode(), c.code);
        EXPECT_EQ(e->GetErrorCode(), c.code);
        EXPECT_EQ(e->GetBackTrace().empty(), !c.recorded) << c.code;
        const auto& property = e->GetProperty("ErrorCode");
        if (c.recorded) {
            EXPECT_EQ(property.GetType(), Velanor::Osk::Vmo::GenericValue::kInteger) << c.code;
            EXPECT_EQ(property.ToString(), std::to_string(c.code));
        } else {
            // A missing property comes back as one shared empty value, so the check compares
            // addresses, not contents.
            EXPECT_EQ(&property, &Velanor::Osk::Vmo::GenericValue::Empty());
        }
        EXPECT_EQ(ChainOf(error).size(), 1u);
    }
}

TEST(zpError, ContextsAreKeptInOrder)
{
    zpError error(3);
    // New contexts go to the end of the chain, so it reads from the first report to the last.
    error.AddContext(zpCStringContext(kFile, 1, "first"));
    error.AddContext(zpErrorContextBase("G", 2));
    error.AddContext(zpCStringContext(kFile, 3, "third"));
    auto chain = ChainOf(error);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_NE(chain[0].find("= first"), std::string::npos);
    EXPECT_EQ(chain[1], "zpErrorContextBase: source file = G, line 2");
    EXPECT_NE(chain[2].find("= third"), std::string::npos);
}

TEST(zpError, ChangeCodeOnABareErrorRecordsOldAndNew)
{
    zpError error(3);
    // On a bare error this creates the exception and adds two links: a change record with the old
    // and new code, then the given context. The record repeats the file and line of that context.
    error.ChangeCode(7, zpCStringContext(kFile, 88, "translated"));
    const zpExceptionBase* e = error.GetException();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(error.GetCode(), 7);
    EXPECT_EQ(e->GetErrorCode(), 7);
    // The property keeps the code the exception was created with.
    EXPECT_EQ(e->ComponentFrameworkException::GetErrorCode(), 3);
    EXPECT_FALSE(e->GetBackTrace().empty());

    const zpErrorContextBase* first = e->GetContexts();
    auto* change = dynamic_cast<const zpChangeErrorContext*>(first);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->GetOldCode(), 3);
    EXPECT_EQ(change->GetNewCode(), 7);
    EXPECT_STREQ(change->GetSourceFile(), kFile);
    EXPECT_EQ(change->GetLine(), 88u);
    auto* text = dynamic_cast<const zpCStringContext*>(first->GetNext());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetText(), "translated");
    EXPECT_EQ(text->GetNext(), nullptr);
}

TEST(zpError, ComponentExceptionConversion)
{
    using namespace Velanor::Osk::Vmo;
    // A component exception without a code of its own becomes error 190, and its message, file and
    // line are kept.
    InvalidOperationException bare("no code here", kFile, 5);
    zpError fromBare(bare);
    EXPECT_EQ(fromBare.GetCode(), 190);
    ASSERT_NE(fromBare.GetException(), nullptr);
    EXPECT_EQ(fromBare.GetException()->GetErrorCode(), 190);
    EXPECT_EQ(fromBare.GetException()->GetProperty("ErrorCode").ToString(), "190");
    EXPECT_EQ(fromBare.GetException()->GetMessage(), "no code here");
    EXPECT_STREQ(fromBare.GetException()->GetFile(), kFile);
    EXPECT_EQ(fromBare.GetException()->GetLine(), 5u);

    InvalidOperationException coded("coded", kFile, 6);
    coded.SetErrorCode(42, kFile, 7);
    EXPECT_EQ(zpError(coded).GetCode(), 42);

    // 65536 would narrow to success; it must not.
    InvalidOperationException wide("wide", kFile, 8);
    // Codes are 16 bits wide and 65536 modulo 65536 is 0. A code that does not fit is treated like
    // a missing one and gives 190.
    wide.SetErrorCode(65536, kFile, 9);
    EXPECT_EQ(zpError(wide).GetCode(), 190);
}

TEST(zpError, OwnExceptionCaughtAsComponentExceptionKeepsItsCode)
{
    zpError error(500);
    // The component part of the exception keeps the code it was created with, 500, while the
    // framework's code is now 117. The conversion has to recognise the framework's own type behind
    // the base reference, or it would take the old code and lose the two contexts.
    error.ChangeCode(117, zpErrorContextBase(kFile, 3));
    try {
        error.Throw();
    } catch (const Velanor::Osk::Vmo::ComponentFrameworkException& caught) {
        zpError again(caught);
        EXPECT_EQ(again.GetCode(), 117);
        EXPECT_EQ(ChainOf(again).size(), 2u);
    }
}

TEST(zpError, PrintOfABareCode)
{
    // The number is right-aligned in six places after the equals sign, and the separator is
    // written last.
    EXPECT_EQ(Printed(zpError(146), ""), "zpError: error code =   146");
    EXPECT_EQ(Printed(zpError(5), "\n"), "zpError: error code =     5\n");
    EXPECT_EQ(Printed(zpError(0), "\n"), "zpError: error code =     0\n");
}

TEST(zpError, PrintOfABareCodeIgnoresTheStreamsFormatting)
{
    std::ostringstream out;
    // If these settings were not overridden, 42 would come out as 2a, left-aligned and padded with
    // asterisks.
    out << std::left << std::hex << std::setfill('*');
    zpError(42).Print(out, "|");
    zpExceptionBase(42, nullptr, 0, false).Print(out);
    EXPECT_EQ(out.str(), "zpError: error code =    42|zpExceptionBase: error code =    42 source file = unspecified");
    // The caller's own settings are left as they were.
    EXPECT_EQ(out.fill(), '*');
    EXPECT_TRUE((out.flags() & std::ios_base::left) != 0);
    EXPECT_TRUE((out.flags() & std::ios_base::hex) != 0);
}

TEST(zpError, PrintWithAnExceptionWritesTheWholeChain)
{
    zpError error(3);
    error.AddContext(zpCStringContext("F", 12, "first"));
    error.AddContext(zpErrorContextBase("G", 34));
    std::string text = Printed(error, "|");
    const std::string head = "zpExceptionBase: error code =     3 source file = , line 0";
    ASSERT_EQ(text.compare(0, head.size(), head), 0) << text;
    // The separator stands before the first context and after each one. Inside a string context
    // the inherited part follows on a new line instead.
    const std::string tail =
        "|zpCStringContext: string = first\n Inherited info follows\n"
        "zpErrorContextBase: source file = F, line 12|"
        "zpErrorContextBase: source file = G, line 34|";
    // Guards the subtraction below: with a text shorter than the tail, the unsigned difference
    // would wrap and substr would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // Between them stands the exception's JSON form.
    EXPECT_NE(text.find("\"ErrorCode\" : 3"), std::string::npos);
}

TEST(zpError, ThrowOfABareCode)
{
    try {
        zpError(146).Throw();
        // Reached only if Throw comes back, which would otherwise let the test pass without a
        // single check.
        FAIL() << "Throw returned";
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(e.GetErrorCode(), 146);
        EXPECT_EQ(e.GetMessage(), "zpExceptionBase(Error_t_t)");
        EXPECT_EQ(e.ComponentFrameworkException::GetErrorCode(), 146);
        EXPECT_FALSE(e.GetBackTrace().empty());
    }
}

TEST(zpError, ThrowKeepsTheMostDerivedType)
{
    // The error is built from a derived exception. Throw has to raise that same type: throwing a
    // copy through a base reference would cut it down to the base, miss the handler below and lose
    // the text.
    zpError error(zpCStringException(6, kFile, 3, "too many"));
    error.AddContext(zpErrorContextBase(kFile, 4));
    EXPECT_EQ(error.GetCode(), 6);
    try {
        error.Throw();
        FAIL() << "Throw returned";
    } catch (const zpCStringException& e) {
        EXPECT_STREQ(e.GetText(), "too many");
        EXPECT_EQ(e.GetErrorCode(), 6);
        ASSERT_NE(e.GetContexts(), nullptr);
    }
}

TEST(zpError, SuccessPathAllocatesNothing)
{
    SKIP_WITHOUT_COUNTING_ALLOCATOR();
    // Created after the skip check, so nothing is counted in a build without the counting
    // allocator.
    CountAllocations counter;
    {
        // The inner block ends before the count is read, so the destructors of these errors are
        // covered too.
        zpError ok(0);
        zpError copy(ok);
        zpError unset;
        unset = copy;
        zpError moved(std::move(unset));
        moved = Error_t_t(0);
        zpError result = PassOn(Succeed());
        zpError failed = PassOn(zpError(5)); // a bare failing code is free as well
        EXPECT_TRUE(result.IsOK());
        EXPECT_EQ(failed.GetCode(), 5);
    }
    EXPECT_EQ(counter.Count(), 0);

    // The counter does see the exception being made.
    zpError error(3);
    // A control for the check above: if the allocator were not counting, a count of 0 would prove
    // nothing.
    error.AddContext(zpErrorContextBase(kFile, 1));
    EXPECT_GT(counter.Count(), 0);
}

TEST(zpError, NoMemoryForTheExceptionLeavesTheBareCode)
{
    SKIP_WITHOUT_COUNTING_ALLOCATOR();
    // Both errors are made before allocation starts to fail, and the results are checked after it
    // works again.
    zpError added(3);
    zpError changed(3);
    {
        FailAllocations fail;
        added.AddContext(zpCStringContext(kFile, 1, "lost"));
        changed.ChangeCode(8, zpErrorContextBase(kFile, 2));
    }
    EXPECT_EQ(added.GetException(), nullptr);
    // Running out of memory costs the context and the exception, but never the code: the first
    // error keeps 3 and the second still changes to 8.
    EXPECT_EQ(added.GetCode(), 3);
    EXPECT_EQ(changed.GetException(), nullptr);
    EXPECT_EQ(changed.GetCode(), 8);
}

TEST(zpError, MessageCopyFailurePrintsTheNote)
{
    SKIP_WITHOUT_COUNTING_ALLOCATOR();
    // Only the construction runs without memory. The context itself lives on the stack and
    // survives with a null text, which Print has to replace with its note.
    TestAllocator::failing = true;
    zpCStringContext context(kFile, 7, "never copied");
    TestAllocator::failing = false;
    EXPECT_EQ(context.GetText(), nullptr);
    std::ostringstream out;
    context.Print(out);
    EXPECT_EQ(out.str(), "zpCStringContext: string pointer is NULL (probably ran out of memory during error handling)"
                         "\n Inherited info follows\nzpErrorContextBase: source file = Src/Low/P/OSFS/osStream, line 7");
}

TEST(zpBase, CompareByAddressAndClassId)
{
    // Elements of one array have rising addresses, so the expected signs are certain; two separate
    // variables would give no such order.
    zpBase objects[2];
    EXPECT_EQ(objects[0].Compare(objects[0]), 0);
    EXPECT_EQ(objects[0].Compare(objects[1]), -1);
    EXPECT_EQ(objects[1].Compare(objects[0]), 1);
    EXPECT_EQ(objects[0].GetClassID(), 1);
}

} // namespace
