// The mechanics the framework's error model shares with the shared library's:
// both families must keep agreeing where their rules agree, and differ only
// where their rules do.
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/RDLM-C/Shared/Xml/RdlmError.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// A template, so one helper serves both families; it needs nothing from them but a Print that
// takes a stream.
template <class Context>
std::string PrintOf(const Context& context)
{
    std::ostringstream out;
    context.Print(out);
    return out.str();
}

// Counts the link it is given as well. For a derived context the base class must be named at the
// call, because GetNext returns a base pointer, which cannot be assigned back to a derived one.
template <class Link>
size_t ChainLength(const Link* link)
{
    size_t n = 0;
    for (; link != nullptr; link = link->GetNext())
        ++n;
    return n;
}

TEST(ErrorModels, FormatsAgreeWithThePercentEscape)
{
    // Placeholders without an argument stay in the text, so one argument for three gives "a %s
    // %s". A doubled percent shrinks to one only when there is an argument to format: "100%%"
    // without any stays as written. A lone percent at the end is kept.
    struct Case {
        const char* format;
        const char* a1;
        const char* a2;
        const char* framework;
        const char* shared;
    } cases[] = {
        {"<%s|%s>", "a", "b", "<a|b>", "<a|b>"},
        {"%s %s %s", "a", nullptr, "a %s %s", "a %s %s"},
        {"50%% of %s", "y", nullptr, "50% of y", "50% of y"},
        {"%%s=%s", "v", nullptr, "%s=v", "%s=v"},
        {"100%%", nullptr, nullptr, "100%%", "100%%"},
        {"tail %", "x", nullptr, "tail %", "tail %"},
    };
    for (const auto& c : cases) {
        zpCStringContext framework("F", 1, c.format, c.a1, c.a2);
        rdlm::CStringContext shared("F", 1, c.format, c.a1, c.a2);
        EXPECT_STREQ(framework.GetText(), c.framework) << c.format;
        EXPECT_STREQ(shared.GetText(), c.shared) << c.format;
    }
}

TEST(ErrorModels, ChangeContextsCopyTheirPlaceWithItsChain)
{
    zpCStringContext where("W", 9, "where");
    where.Append(zpErrorContextBase("T", 1));
    zpChangeErrorContext framework(where, 65535, 7);
    EXPECT_EQ(ChainLength<zpErrorContextBase>(&framework), 2u);
    EXPECT_EQ(PrintOf(framework), "zpChangeErrorContext: old error code = 65535 new error code = 7\n"
                                  " Inherited info follows\nzpErrorContextBase: source file = W, line 9");

    rdlm::CStringContext sharedWhere("W", 9, "where");
    sharedWhere.Append(rdlm::ErrorContextBase("T", 1));
    // The shared family holds wider codes: 4000000000 has to print unchanged, without turning
    // negative or being cut to 16 bits.
    rdlm::ChangeErrorContext shared(sharedWhere, 4000000000u, 7);
    EXPECT_EQ(ChainLength<rdlm::ErrorContextBase>(&shared), 2u);
    // The chain is a copy: the new context has a following link of its own, so either object can
    // be destroyed first.
    EXPECT_NE(shared.GetNext(), sharedWhere.GetNext());
    EXPECT_EQ(PrintOf(shared), "ChangeErrorContext: old error code = 4000000000 new error code = 7\n"
                               " Inherited info follows\nErrorContextBase: source file = W, line 9");
}

TEST(ErrorModels, SharedLibraryChainsAreDeepAndReleasedWithoutRecursion)
{
    rdlm::CStringContext head("F", 0, "head");
    head.Append(rdlm::CStringContext("G", 1, "second"));
    rdlm::CStringContext copy(head);
    ASSERT_EQ(ChainLength<rdlm::ErrorContextBase>(&copy), 2u);
    // Different addresses with equal content prove a deep copy, for the links and for the texts
    // they hold.
    EXPECT_NE(copy.GetNext(), head.GetNext());
    EXPECT_NE(copy.GetText(), head.GetText());
    EXPECT_STREQ(static_cast<const rdlm::CStringContext*>(copy.GetNext())->GetText(), "second");

    rdlm::CStringContext assigned("H", 2, "other");
    // Assignment replaces the text, the source file and the chain together.
    assigned = head;
    EXPECT_EQ(ChainLength<rdlm::ErrorContextBase>(&assigned), 2u);
    EXPECT_STREQ(assigned.GetText(), "head");
    EXPECT_STREQ(assigned.GetSourceFile(), "F");

    auto* longChain = new rdlm::ErrorContextBase("F", 0);
    rdlm::ErrorContextBase* last = longChain;
    // 200000 links make a destructor that calls itself once per link run out of stack. Appending
    // to the last link keeps the building quick, since starting from the head would walk the
    // growing chain each time.
    for (uint32_t i = 1; i < 200000; ++i) {
        last->Append(rdlm::ErrorContextBase("F", i));
        last = const_cast<rdlm::ErrorContextBase*>(last->GetNext());
    }
    delete longChain; // must not overflow the stack
}

TEST(ErrorModels, ExceptionsPrintTheirChainsAlike)
{
    zpCStringException framework(5, "F", 3, "text");
    framework.AddContext(zpCStringContext("G", 4, "one"));
    framework.ChangeCode(6, zpErrorContextBase("H", 5));
    EXPECT_EQ(framework.GetErrorCode(), 6);
    // The three links are the added context, the change record and the context given to
    // ChangeCode, which adds two.
    EXPECT_EQ(ChainLength(framework.GetContexts()), 3u);

    rdlm::ExceptionBase shared(5, "F", 3);
    shared.AddContext(rdlm::CStringContext("G", 4, "one"));
    shared.ChangeCode(6, rdlm::ErrorContextBase("H", 5));
    EXPECT_EQ(shared.GetCode(), 6u);
    std::ostringstream out;
    // With a null separator the parts are printed back to back, which is why the expected text has
    // no break between a line number and the next name.
    shared.PrintAll(out, nullptr);
    // File H shows up twice at the end: first as the inherited part of the change record, which
    // took over its place, then as the context itself.
    EXPECT_EQ(out.str(), "ExceptionBase: error code =     6 source file = F, line 3"
                         "CStringContext: string = one\n Inherited info follows\n"
                         "ErrorContextBase: source file = G, line 4"
                         "ChangeErrorContext: old error code = 5 new error code = 6\n Inherited info follows\n"
                         "ErrorContextBase: source file = H, line 5"
                         "ErrorContextBase: source file = H, line 5");

    rdlm::ExceptionBase assigned(1, nullptr, 0);
    // The target gets its own copy of the three links, so later changes to one exception do not
    // reach the other.
    assigned = shared;
    EXPECT_EQ(ChainLength(assigned.GetContexts()), 3u);
    EXPECT_NE(assigned.GetContexts(), shared.GetContexts());
    std::ostringstream noFile;
    // Without a source file the output says "unspecified" and leaves the line number out.
    rdlm::ExceptionBase(9, nullptr, 0).Print(noFile);
    EXPECT_EQ(noFile.str(), "ExceptionBase: error code =     9 source file = unspecified");
}

} // namespace
