// The shared library's error status: defaults, code changes, printing, copying.
#include "Src/RDLM-C/Shared/Xml/RdlmError.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <string>

using rdlm::CStringContext;
using rdlm::Error_t;
using rdlm::ErrorContextBase;
using rdlm::ExceptionBase;

namespace {
std::string Printed(const Error_t& e, const char* separator)
{
    std::ostringstream out;
    e.Print(out, separator);
    return out.str();
}
} // namespace

TEST(RdlmError, DefaultIsNotYetSetAndBareCodesPrintRightAligned)
{
    EXPECT_EQ(Error_t().GetCode(), 8u);
    EXPECT_EQ(Printed(Error_t(5), ""), "Error_t: error code =     5");
    EXPECT_EQ(Printed(Error_t(7000), "|"), "Error_t: error code =  7000|");
}

TEST(RdlmError, PrintedCodesIgnoreTheStreamsFormatting)
{
    std::ostringstream out;
    out << std::left << std::hex << std::setfill('*');
    Error_t(42).Print(out, "|");
    ExceptionBase(42, nullptr, 0).Print(out);
    EXPECT_EQ(out.str(), "Error_t: error code =    42|ExceptionBase: error code =    42 source file = unspecified");
    EXPECT_EQ(out.fill(), '*');
}

TEST(RdlmError, ChangeCodeOnABareStatusKeepsOnlyTheContext)
{
    Error_t e(3);
    e.ChangeCode(7, ErrorContextBase("here.cpp", 12));
    ASSERT_NE(e.GetException(), nullptr);
    EXPECT_EQ(e.GetCode(), 7u);
    EXPECT_EQ(e.GetException()->GetCode(), 7u);
    EXPECT_STREQ(e.GetException()->GetSourceFile(), "here.cpp");
    const ErrorContextBase* c = e.GetException()->GetContexts();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetLine(), 12u);
    EXPECT_EQ(c->GetNext(), nullptr);
}

TEST(RdlmError, ChangeCodeWithAnExceptionRecordsTheChange)
{
    Error_t e(ExceptionBase(3, "a.cpp", 1));
    e.ChangeCode(9, CStringContext("b.cpp", 2, "translated"));
    EXPECT_EQ(e.GetCode(), 9u);
    const std::string text = Printed(e, "\n");
    EXPECT_EQ(text,
              "ExceptionBase: error code =     9 source file = a.cpp, line 1\n"
              "ChangeErrorContext: old error code = 3 new error code = 9\n Inherited info follows\n"
              "ErrorContextBase: source file = b.cpp, line 2\n"
              "CStringContext: string = translated\n Inherited info follows\n"
              "ErrorContextBase: source file = b.cpp, line 2\n");
}

TEST(RdlmError, AddContextOnABareCodeStartsAnAnonymousException)
{
    Error_t e(42);
    e.AddContext(CStringContext("f.cpp", 5, "reading %s of %s", "header", "file"));
    ASSERT_NE(e.GetException(), nullptr);
    EXPECT_STREQ(e.GetException()->GetSourceFile(), "");
    EXPECT_EQ(e.GetException()->GetLine(), 0u);
    auto* text = static_cast<const CStringContext*>(e.GetException()->GetContexts());
    EXPECT_STREQ(text->GetText(), "reading header of file");
}

TEST(RdlmError, FormatsSubstituteTextsAndPercents)
{
    EXPECT_STREQ(CStringContext(nullptr, 0, "100%d %s", "x").GetText(), "100%d x");
    EXPECT_STREQ(CStringContext(nullptr, 0, "100%% of %s", "x").GetText(), "100% of x");
    // Without a text the format stands as it is.
    EXPECT_STREQ(CStringContext(nullptr, 0, "100%%", nullptr).GetText(), "100%%");
    EXPECT_STREQ(CStringContext(nullptr, 0, "%s%s", nullptr).GetText(), "%s%s");
    EXPECT_STREQ(CStringContext(nullptr, 0, static_cast<const char*>(nullptr), nullptr).GetText(), "");
}

TEST(RdlmError, CopiesCloneTheChain)
{
    Error_t a(1);
    a.AddContext(CStringContext("x", 1, "one"));
    Error_t b(a);
    a = 2;
    EXPECT_EQ(a.GetException(), nullptr);
    ASSERT_NE(b.GetException(), nullptr);
    EXPECT_STREQ(static_cast<const CStringContext*>(b.GetException()->GetContexts())->GetText(), "one");
    Error_t& alias = b;
    b = alias;  // self-assignment keeps everything
    EXPECT_EQ(b.GetCode(), 1u);
    a = b;
    EXPECT_NE(a.GetException(), b.GetException());
}

TEST(RdlmError, ThrowAndStdException)
{
    Error_t bare(4);
    try {
        bare.Throw();
        FAIL();
    } catch (const ExceptionBase& e) {
        EXPECT_EQ(e.GetCode(), 4u);
        EXPECT_EQ(e.GetSourceFile(), nullptr);
    }
    try {
        throw std::out_of_range("x");
    } catch (const std::exception& caught) {
        rdlm::StdException wrapped(caught, "s.cpp", 3);
        EXPECT_EQ(wrapped.GetCode(), 10u);
        EXPECT_EQ(wrapped.GetTypeInfo(), typeid(std::out_of_range));
        Error_t e(wrapped);
        try {
            e.Throw();
            FAIL();
        } catch (const rdlm::StdException& again) {
            std::ostringstream out;
            again.Print(out);
            EXPECT_NE(out.str().find("StdException: type_info name from std::exception = "),
                      std::string::npos);
            EXPECT_NE(out.str().find("ExceptionBase: error code =    10 source file = s.cpp, line 3"),
                      std::string::npos);
        }
    }
}
