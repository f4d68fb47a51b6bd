// Error contexts and the exception classes behind zpError.
#include "Src/Low/P/Primary/pExcept.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <new>
#include <sstream>
#include <string>

namespace {

std::string PrintOf(const zpErrorContextBase& context)
{
    std::ostringstream out;
    context.Print(out);
    return out.str();
}

std::string PrintOf(const zpExceptionBase& exception)
{
    std::ostringstream out;
    exception.Print(out);
    return out.str();
}

size_t ChainLength(const zpErrorContextBase* c)
{
    size_t n = 0;
    for (; c != nullptr; c = c->GetNext())
        ++n;
    return n;
}

TEST(zpErrorContext, PrintWithAndWithoutFile)
{
    EXPECT_EQ(PrintOf(zpErrorContextBase("Src/Low/P/Primary/pDate", 77)),
              "zpErrorContextBase: source file = Src/Low/P/Primary/pDate, line 77");
    EXPECT_EQ(PrintOf(zpErrorContextBase(nullptr, 77)), "zpErrorContextBase: source file = unspecified");
    EXPECT_EQ(PrintOf(zpChangeErrorContext(zpErrorContextBase("F", 3), 146, 501)),
              "zpChangeErrorContext: old error code = 146 new error code = 501\n Inherited info follows\n"
              "zpErrorContextBase: source file = F, line 3");
    EXPECT_EQ(PrintOf(zpCStringContext("F", 4, "opening")),
              "zpCStringContext: string = opening\n Inherited info follows\nzpErrorContextBase: source file = F, line 4");
}

TEST(zpErrorContext, FormattedMessages)
{
    struct Case {
        const char* format;
        const char* a1;
        const char* a2;
        const char* a3;
        const char* expected;
    } cases[] = {
        {"abc", nullptr, nullptr, nullptr, "abc"},
        {"<%s>", "x", nullptr, nullptr, "<x>"},
        {"<%s> is not a valid date for InputFormat_t <%s>", "13/45/99", "MMDDYY", nullptr,
         "<13/45/99> is not a valid date for InputFormat_t <MMDDYY>"},
        {"%s-%s-%s", "a", "bb", "ccc", "a-bb-ccc"},
        // a null text ends the list: only the texts before it are used
        {"%s %s", "a", nullptr, "c", "a %s"},
        // without texts the format is taken as it stands
        {"100%% %s", nullptr, nullptr, nullptr, "100%% %s"},
        // other directives are never interpreted
        {"%d %s %n", "x", nullptr, nullptr, "%d x %n"},
        {"50%% of %s", "y", nullptr, nullptr, "50% of y"},
        {nullptr, "x", nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        zpCStringContext context("F", 1, c.format, c.a1, c.a2, c.a3);
        ASSERT_NE(context.GetText(), nullptr);
        EXPECT_STREQ(context.GetText(), c.expected) << (c.format ? c.format : "(null)");
    }
}

TEST(zpErrorContext, CopiesCloneTheChain)
{
    zpCStringContext head("F", 1, "head");
    head.Append(zpErrorContextBase("G", 2));
    head.Append(zpCStringContext("H", 3, "tail"));
    ASSERT_EQ(ChainLength(&head), 3u);

    zpCStringContext copy(head);
    EXPECT_EQ(ChainLength(&copy), 3u);
    EXPECT_NE(copy.GetNext(), head.GetNext());
    EXPECT_NE(copy.GetText(), head.GetText());
    EXPECT_STREQ(copy.GetText(), "head");

    zpErrorContextBase* clone = head.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(ChainLength(clone), 3u);
    auto* last = dynamic_cast<const zpCStringContext*>(clone->GetNext()->GetNext());
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->GetText(), "tail");
    delete clone;

    zpCStringContext assigned("X", 9, "other");
    assigned = head;
    EXPECT_EQ(ChainLength(&assigned), 3u);
    EXPECT_STREQ(assigned.GetText(), "head");
    const zpCStringContext& sameContext = assigned;
    assigned = sameContext;
    EXPECT_EQ(ChainLength(&assigned), 3u);
}

TEST(zpErrorContext, LongChainIsReleasedWithoutDeepRecursion)
{
    auto* head = new zpErrorContextBase("F", 0);
    zpErrorContextBase* last = head;
    for (int i = 1; i < 200000; ++i) {
        last->Append(zpErrorContextBase("F", static_cast<uint32_t>(i)));
        last = const_cast<zpErrorContextBase*>(last->GetNext());
    }
    delete head; // must not overflow the stack
}

TEST(zpExceptionBase, DescribeIsBuiltOnce)
{
    zpExceptionBase e(3, "F", 12, true);
    e.AddContext(zpCStringContext("G", 34, "T"));
    const std::string expected =
        "zpExceptionBase: ErrorCode: 3\n\tat F: 12\n"
        "\nzpCStringContext: string = T\n Inherited info follows\nzpErrorContextBase: source file = G, line 34";
    EXPECT_EQ(e.Describe(), expected);
    e.AddContext(zpErrorContextBase("H", 56));
    EXPECT_EQ(e.Describe(), expected);
    // A copy describes itself afresh.
    zpExceptionBase copy(e);
    EXPECT_NE(std::string(copy.Describe()).find("source file = H, line 56"), std::string::npos);
}

TEST(zpExceptionBase, DescribeWithoutFile)
{
    zpExceptionBase e(9, "", 0, false);
    EXPECT_STREQ(e.Describe(), "zpExceptionBase: ErrorCode: 9\n");
}

TEST(zpExceptionBase, ChangeCodeAppendsTheChangeThenTheContext)
{
    zpExceptionBase e(3, "F", 1, true);
    e.ChangeCode(7, zpCStringContext("G", 2, "why"));
    EXPECT_EQ(e.GetErrorCode(), 7);
    EXPECT_EQ(e.ComponentFrameworkException::GetErrorCode(), 3);
    const zpErrorContextBase* c = e.GetContexts();
    auto* change = dynamic_cast<const zpChangeErrorContext*>(c);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->GetOldCode(), 3);
    EXPECT_EQ(change->GetNewCode(), 7);
    EXPECT_STREQ(change->GetSourceFile(), "G");
    auto* text = dynamic_cast<const zpCStringContext*>(c->GetNext());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetText(), "why");
    EXPECT_EQ(ChainLength(c), 2u);
}

TEST(zpExceptionBase, PrintAllEndsWithTheSeparator)
{
    zpExceptionBase e(3, nullptr, 0, false);
    e.AddContext(zpErrorContextBase("G", 1));
    e.AddContext(zpErrorContextBase(nullptr, 2));
    std::ostringstream out;
    e.PrintAll(out, "\n");
    EXPECT_EQ(out.str(), "zpExceptionBase: error code =     3 source file = unspecified\n"
                         "zpErrorContextBase: source file = G, line 1\n"
                         "zpErrorContextBase: source file = unspecified\n");
}

TEST(zpExceptionBase, PrintAppendsTheJsonForm)
{
    zpExceptionBase e(42, "Src/Low/P/OSFS/osFile", 99, true);
    std::string text = PrintOf(e);
    const std::string head = "zpExceptionBase: error code =    42 source file = Src/Low/P/OSFS/osFile, line 99";
    ASSERT_EQ(text.compare(0, head.size(), head), 0) << text;
    Json::Value json;
    Json::Reader reader;
    ASSERT_TRUE(reader.parse(text.substr(head.size()), json));
    EXPECT_EQ(json["ErrorCode"].asUInt(), 42u);
    EXPECT_EQ(json["SourceFile"].asString(), "Src/Low/P/OSFS/osFile");
    EXPECT_EQ(json["SourceLine"].asInt(), 99);
    EXPECT_TRUE(json["BackTrace"].isObject());
}

TEST(zpExceptionBase, CopyAndAssignmentAreDeep)
{
    zpExceptionBase e(3, "F", 1, true);
    e.AddContext(zpErrorContextBase("G", 2));
    zpExceptionBase copy(e);
    copy.AddContext(zpErrorContextBase("H", 3));
    EXPECT_EQ(ChainLength(e.GetContexts()), 1u);
    EXPECT_EQ(ChainLength(copy.GetContexts()), 2u);

    zpExceptionBase target(8, nullptr, 0, false);
    target = copy;
    EXPECT_EQ(target.GetErrorCode(), 3);
    EXPECT_STREQ(target.GetFile(), "F");
    EXPECT_EQ(ChainLength(target.GetContexts()), 2u);
    EXPECT_EQ(target.GetProperty("ErrorCode").ToString(), "3");
    const zpExceptionBase& sameException = target;
    target = sameException;
    EXPECT_EQ(ChainLength(target.GetContexts()), 2u);
}

TEST(zpExceptionBase, IsAComponentExceptionAndNoStdException)
{
    bool caughtAsComponent = false;
    try {
        try {
            zpExceptionBase(5, "F", 1, false).Raise();
        } catch (const std::exception&) {
            FAIL() << "caught as std::exception";
        }
    } catch (const Velanor::Osk::Vmo::ComponentFrameworkException& e) {
        caughtAsComponent = true;
        EXPECT_NE(dynamic_cast<const zpExceptionBase*>(&e), nullptr);
    }
    EXPECT_TRUE(caughtAsComponent);
}

TEST(zpCStringException, PrintsItsTextThenTheBase)
{
    zpCStringException e(10, nullptr, 0, "name cut");
    EXPECT_EQ(PrintOf(e), "zpCStringException: string = name cut\n Inherited info follows\n"
                          "zpExceptionBase: error code =    10 source file = unspecified");
    zpExceptionBase* clone = e.Clone();
    ASSERT_NE(dynamic_cast<zpCStringException*>(clone), nullptr);
    EXPECT_STREQ(static_cast<zpCStringException*>(clone)->GetText(), "name cut");
    delete clone;
    EXPECT_EQ(e.GetProperty("ErrorCode").ToString(), "10");
}

TEST(zpStdException, WrapsACaughtStdException)
{
    try {
        throw std::bad_alloc();
    } catch (const std::exception& caught) {
        zpStdException e(caught, "F", 5);
        EXPECT_EQ(e.GetErrorCode(), 21);
        EXPECT_STREQ(e.Describe(), caught.what());
        EXPECT_TRUE(e.GetTypeInfo() == typeid(std::bad_alloc));
        EXPECT_STREQ(e.GetTypeName(), "std::bad_alloc");
        std::string text = PrintOf(e);
        const std::string head = std::string("zpStdException: type_info name from std::exception = std::bad_alloc, what() = ") +
                                 caught.what() +
                                 "\n Inherited info follows\nzpExceptionBase: error code =    21 source file = F, line 5";
        EXPECT_EQ(text.compare(0, head.size(), head), 0) << text;

        try {
            e.Throw();
        } catch (const zpStdException& thrown) {
            EXPECT_STREQ(thrown.Describe(), caught.what());
            EXPECT_STREQ(thrown.GetTypeName(), "std::bad_alloc");
        }
    }
}

} // namespace
