// Component exceptions: text form, JSON form, properties, type names, back trace.
#include "System/src/ComponentFrameworkException.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <regex>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

using namespace Velanor::Osk::Vmo;

// The base class reports its type with a trailing " *", which the derived types do not have.
// Describe and the JSON form both show it.
const char kBaseType[] = "class Velanor::Osk::Vmo::ComponentFrameworkException *";

// Parses the JSON form back. A parse failure is reported with the full text but does not stop the
// calling test, whose own checks then run on whatever json holds.
Json::Value JsonOf(const ComponentFrameworkException& e)
{
    std::string text = e.ToJsonText();
    Json::Value json;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, json)) << text;
    return json;
}

TEST(ComponentFrameworkException, DescribeWithEmptyMessageAndACode)
{
    ComponentFrameworkException e("", 0, false);
    e.SetErrorCode(5, "F", 1);
    std::string text = e.Describe();
    // Only the first line is compared. With an empty message the error code moves up to the place
    // of the message, where it otherwise has a line of its own.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), std::string(kBaseType) + " exception: ErrorCode: 5\n");
}

TEST(ComponentFrameworkException, DescribeFullText)
{
    InvalidOperationException e("Bus is closed", "System/src/ApiBus", 120);
    e.AddProperty("type", GenericValue("IPrint"), "System/src/ApiBus", 121);
    // Each call adds another ErrorCode property, so both 3 and 7 are listed, while GetErrorCode
    // and the line under the message give the latest.
    e.SetErrorCode(3, "System/src/ApiBus", 122);
    e.SetErrorCode(7, "System/src/ApiBus", 123);
    EXPECT_EQ(e.GetErrorCode(), 7);
    EXPECT_STREQ(e.Describe(),
                 "class Velanor::Osk::Vmo::InvalidOperationException exception: Bus is closed\n"
                 "ErrorCode: 7\n"
                 "\tat System/src/ApiBus: 120\n"
                 "\tException Properties: \n"
                 "\t\ttype: IPrint\n"
                 "\t\tErrorCode: 3\n"
                 "\t\tErrorCode: 7\n");
    // Cached: a later property does not show.
    e.AddProperty("late", GenericValue(1), "F", 1);
    EXPECT_EQ(std::string(e.Describe()).find("late"), std::string::npos);
}

TEST(ComponentFrameworkException, WithoutErrorCode)
{
    NullPointerException e("no document", nullptr, 9);
    EXPECT_EQ(e.GetErrorCode(), 0);
    // A null file name is turned into an empty string, so callers can use the result without a
    // null check.
    EXPECT_STREQ(e.GetSourceFile(), "");
    std::string text = e.Describe();
    EXPECT_EQ(text.find("ErrorCode"), std::string::npos);
    EXPECT_EQ(text.find("\tat "), std::string::npos); // no file, no location line
    EXPECT_EQ(JsonOf(e)["ErrorCode"].asUInt(), 0u);
}

TEST(ComponentFrameworkException, GetPropertyFindsTheFirstOrTheSharedEmptyValue)
{
    ComponentFrameworkException e("F", 1, false);
    e.AddProperty("FileNotFound", GenericValue("C:\\a.txt"), "F", 2);
    e.AddProperty("FileNotFound", GenericValue("C:\\b.txt"), "F", 3);
    EXPECT_EQ(e.GetProperty("FileNotFound").ToString(), "C:\\a.txt");
    const GenericValue& absent = e.GetProperty("fileNotFound"); // names are case-sensitive
    // Compares addresses, not values: a missing name yields a reference to the one shared empty
    // value, so GetProperty needs neither a null result nor an exception.
    EXPECT_EQ(&absent, &GenericValue::Empty());
    EXPECT_EQ(absent.GetType(), GenericValue::kNone);
    EXPECT_EQ(absent.ToString(), "");
}

TEST(ComponentFrameworkException, JsonMembers)
{
    InvalidOperationException e("bad state", "System/src/Print", 33);
    SetErrorCodeProperty(e, 4, "System/src/Print", 34);
    // A kJsonString value is parsed when the JSON is built. "[1, 2]" becomes a real array, whereas
    // "{" does not parse and is kept as a plain string, so one bad value does not spoil the whole
    // output.
    e.AddProperty("broken", GenericValue(GenericValue::kJsonString, "{"), "F", 35);
    e.AddProperty("pair", GenericValue(GenericValue::kJsonString, "[1, 2]"), "F", 36);
    Json::Value json = JsonOf(e);
    EXPECT_EQ(json["Type"].asString(), "class Velanor::Osk::Vmo::InvalidOperationException");
    EXPECT_EQ(json["Message"].asString(), "bad state");
    EXPECT_EQ(json["SourceFile"].asString(), "System/src/Print");
    EXPECT_EQ(json["SourceLine"].asInt(), 33);
    EXPECT_EQ(json["ErrorCode"].asUInt(), 4u);
    ASSERT_TRUE(json["BackTrace"].isObject());
    const Json::Value& properties = json["Properties"];
    ASSERT_TRUE(properties.isArray());
    ASSERT_EQ(properties.size(), 3u);
    EXPECT_EQ(properties[0]["Name"].asString(), "ErrorCode");
    // The ValueType numbers are part of the output, so renumbering the value types would break
    // this test. The value itself is the string "4" here, while the top-level ErrorCode is a
    // number.
    EXPECT_EQ(properties[0]["ValueType"].asInt(), 30);
    EXPECT_EQ(properties[0]["Value"].asString(), "4");
    EXPECT_EQ(properties[0]["SourceFile"].asString(), "System/src/Print");
    EXPECT_EQ(properties[0]["SourceLine"].asInt(), 34);
    EXPECT_EQ(properties[1]["ValueType"].asInt(), 200);
    EXPECT_TRUE(properties[1]["Value"].isString());
    EXPECT_EQ(properties[1]["Value"].asString(), "{");
    ASSERT_TRUE(properties[2]["Value"].isArray());
    EXPECT_EQ(properties[2]["Value"][1].asInt(), 2);
}

TEST(ComponentFrameworkException, JsonFailureGivesTheFixedText)
{
    // Nesting this deep makes the JSON reader throw a std::exception.
    ComponentFrameworkException e("F", 1, false);
    // 5000 opening brackets exceed the nesting the reader accepts. ToJsonText must catch that
    // exception itself and return a text, so describing an error cannot raise another one.
    e.AddProperty("deep", GenericValue(GenericValue::kJsonString, std::string(5000, '[')), "F", 2);
    // Compared letter for letter, so this text and the one ToJsonText produces can only change
    // together.
    const std::string prefix = "Exception while building ComponentFrameworkExcetion string: ";
    std::string text = e.ToJsonText();
    EXPECT_EQ(text.compare(0, prefix.size(), prefix), 0) << text.substr(0, 200);
    EXPECT_GT(text.size(), prefix.size());
}

TEST(ComponentFrameworkException, JsonWithoutBackTraceOrProperties)
{
    // The false switches the back trace off. The two absences look different in the JSON:
    // BackTrace is present but null, while Properties is left out altogether.
    ComponentFrameworkException e("F", 1, false);
    EXPECT_EQ(e.GetBackTrace(), "");
    Json::Value json = JsonOf(e);
    EXPECT_TRUE(json.isMember("BackTrace"));
    EXPECT_TRUE(json["BackTrace"].isNull());
    EXPECT_FALSE(json.isMember("Properties"));
    EXPECT_EQ(json["Type"].asString(), kBaseType);
}

TEST(ComponentFrameworkException, BackTraceForm)
{
    ComponentFrameworkException e("with trace", "F", 1);
    Json::Value trace;
    Json::Reader reader;
    // The back trace is itself JSON text, so it has to parse before its members can be checked.
    ASSERT_TRUE(reader.parse(e.GetBackTrace(), trace));
    EXPECT_EQ(e.GetBackTrace().find('\n'), std::string::npos); // one line
    ASSERT_TRUE(trace["Stack"].isArray());
    ASSERT_GT(trace["Stack"].size(), 0u);
    EXPECT_LE(trace["Stack"].size(), 64u);
    // The addresses themselves in every build: "0x" and at least 8 hexadecimal digits.
    const std::regex address("0x[0-9a-f]{8,16}");
    // regex_match must cover the whole string, so a symbol name or offset after the address would
    // fail.
    for (const auto& frame : trace["Stack"])
        EXPECT_TRUE(std::regex_match(frame.asString(), address)) << frame.asString();

    char path[4096];
    // readlink adds no terminating zero, so the string is built from the returned length. The
    // check for n > 0 has to come first, because -1 converted to size_t would be a huge length.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    ASSERT_GT(n, 0);
    std::string folder(path, static_cast<size_t>(n));
    // Cuts at the last slash, so "/a/b/test" gives "/a/b". Each listed module must have a path
    // that starts with this folder, which leaves system libraries elsewhere out of the list.
    folder = folder.substr(0, folder.rfind('/'));
    ASSERT_TRUE(trace["Modules"].isArray());
    ASSERT_GT(trace["Modules"].size(), 0u); // the test program itself
    for (const auto& module : trace["Modules"]) {
        EXPECT_EQ(module["MolduleName"].asString().compare(0, folder.size(), folder), 0);
        EXPECT_TRUE(std::regex_match(module["BaseAddress"].asString(), address));
    }
}

TEST(ComponentFrameworkException, TypeNames)
{
    EXPECT_EQ(ComponentFrameworkException("m", "F", 1).GetType(), kBaseType);
    EXPECT_EQ(NotImplementedException("m", "F", 1).GetType(), "class Velanor::Osk::Vmo::NotImplementedException");
    EXPECT_EQ(InvalidCastException("m", "F", 1).GetType(), "class Velanor::Osk::Vmo::InvalidCastException");
    EXPECT_EQ(NullPointerException("m", "F", 1).GetType(), "class Velanor::Osk::Vmo::NullPointerException");
    EXPECT_EQ(Print::NoDataToPrintException("m", "F", 1).GetType(),
              "class Velanor::Osk::Vmo::Print::NoDataToPrintException");
    InvalidOperationException original("m", "F", 1);
    // The copy has to report the derived name too, not fall back to the name of the base class.
    InvalidOperationException copy(original);
    EXPECT_EQ(copy.GetType(), "class Velanor::Osk::Vmo::InvalidOperationException");
}

TEST(ComponentFrameworkException, FileNotFoundIsARetypedCopy)
{
    ComponentFrameworkException source("F", 10, false);
    source.AddProperty("FileNotFound", GenericValue("C:\\forms\\w2.xprf"), "F", 11);
    // Built from an existing exception: properties and source line come from the source, and only
    // the type name is new.
    FileNotFoundException e(source);
    EXPECT_EQ(e.GetType(), "class Velanor::Osk::Vmo::FileNotFoundException");
    EXPECT_EQ(e.GetProperty("FileNotFound").ToString(), "C:\\forms\\w2.xprf");
    EXPECT_EQ(e.GetSourceLine(), 10);
    e.SetType("class Other");
    EXPECT_EQ(e.GetType(), "class Other");
}

TEST(ComponentFrameworkException, CopyAndAssignment)
{
    InvalidOperationException original("first", "F", 1);
    original.SetErrorCode(9, "F", 2);
    (void)original.Describe();
    // The original has already cached its text through Describe. Had the copy taken that cache
    // over, the property added next would not show.
    ComponentFrameworkException copy(original);
    copy.AddProperty("extra", GenericValue(true), "F", 3);
    // The copy's text is built afresh, so it shows what the copy holds.
    EXPECT_NE(std::string(copy.Describe()).find("extra: true"), std::string::npos);
    EXPECT_EQ(copy.GetErrorCode(), 9);

    ComponentFrameworkException target("G", 5, false);
    target = original;
    EXPECT_EQ(target.GetMessage(), "first");
    EXPECT_EQ(target.GetErrorCode(), 9);
    EXPECT_EQ(target.GetBackTrace(), original.GetBackTrace());
    // Assigns the object to itself through a reference. An assignment that cleared the properties
    // before copying them would lose the one ErrorCode entry counted below.
    const ComponentFrameworkException& same = target;
    target = same;
    EXPECT_EQ(target.GetProperties().size(), 1u);
}

TEST(ComponentFrameworkException, FromACause)
{
    std::runtime_error cause("disk full");
    // The message comes from the cause's what(), and a back trace is taken without being asked
    // for.
    ComponentFrameworkException e(cause, "F", 4);
    EXPECT_EQ(e.GetMessage(), "disk full");
    EXPECT_FALSE(e.GetBackTrace().empty());
}

TEST(ComponentFrameworkException, NotCaughtAsStdException)
{
    bool caught = false;
    try {
        try {
            // The inner handler would be tried first, so reaching the outer one shows that the
            // exception does not derive from std::exception. Code that catches only std::exception
            // lets these exceptions through and needs a handler for ComponentFrameworkException as
            // well.
            throw InvalidOperationException("x", "F", 1);
        } catch (const std::exception&) {
            FAIL() << "a std::exception handler caught it";
        }
    } catch (const ComponentFrameworkException& e) {
        caught = true;
        EXPECT_EQ(e.GetMessage(), "x");
    }
    EXPECT_TRUE(caught);
}

} // namespace
