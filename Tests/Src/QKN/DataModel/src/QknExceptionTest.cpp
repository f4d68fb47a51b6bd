// The data side's exceptions: what they keep when copied, their detailed text
// naming the most derived class, and catching through the family's bases.
#include "Src/QKN/DataModel/src/QknException.h"

#include "Src/QKN/DataModel/src/QknMessages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace qkn;

// Copying is checked inside the handler while the thrown object still lives, so each accessor of
// the copy can be compared with its source.
TEST(QknExceptionTest, ACopyKeepsMessageLocationAndDetailedText)
{
    try {
        // The macro takes no file or line argument, yet both are expected below: it records the
        // place where it is written, so the location is this test's own.
        QKN_THROW(FormNotFoundDataModelException, msg::FormNotFoundMessage("FS$W2[1]"));
    } catch (const FormNotFoundDataModelException& e) {
        const FormNotFoundDataModelException copy(e);
        EXPECT_STREQ(copy.what(), "Error: Cannot find/create form for: FS$W2[1]\n");
        EXPECT_EQ(copy.GetSourceFile(), e.GetSourceFile());
        // A part of the path is searched for, not the whole, because the directories in front of
        // the file name depend on how the build names its sources.
        EXPECT_NE(copy.GetSourceFile().find("QknExceptionTest.cpp"), std::string::npos);
        EXPECT_EQ(copy.GetSourceLine(), e.GetSourceLine());
        EXPECT_GT(copy.GetSourceLine(), 0);
        // Comparing the two objects alone would pass if both texts were wrong in the same way, so
        // the copy is also held against the full text spelled out.
        EXPECT_EQ(copy.GetDetailedMessage(), e.GetDetailedMessage());
        // The message ends in a line break, so "(" follows an empty line.
        EXPECT_EQ(copy.GetDetailedMessage(), "Error: Cannot find/create form for: FS$W2[1]\n\n"
                                             "(qkn::FormNotFoundDataModelException) in " +
                                                 e.GetSourceFile() + " at line: " +
                                                 std::to_string(e.GetSourceLine()));
        // Success leaves the test here; running on past the handler means the macro did not throw,
        // which FAIL reports.
        return;
    }
    FAIL() << "nothing thrown";
}

TEST(QknExceptionTest, TheDetailedTextNamesTheMostDerivedClassThroughABase)
{
    // Built directly with a made-up file and line, so the whole detailed text can be written out
    // as a constant.
    const NoMatchingMultiCopyIdMappingException thrown("/src/Map.cpp", 42, "Error: x");
    const QknException& base = thrown;
    // The class name comes from the object, not from the reference's type. This message has no
    // line break of its own, so a single one separates it from the bracket.
    EXPECT_EQ(base.GetDetailedMessage(),
              "Error: x\n(qkn::NoMatchingMultiCopyIdMappingException) in /src/Map.cpp at line: 42");
}

TEST(QknExceptionTest, AnEmptyMessageBeginsWithTheClassName)
{
    const DataModelException e("f.cpp", 7, "");
    EXPECT_STREQ(e.what(), "");
    // rfind with position 0 can match at index 0 alone, so a result of 0 means "starts with". The
    // separating line break is written even when the message is empty.
    EXPECT_EQ(e.GetDetailedMessage().rfind("\n(qkn::DataModelException) in f.cpp at line: 7", 0), 0u);
}

// The thrown type is fixed and the handler's type varies, so each instantiation asks whether one
// particular base catches the same exception.
template <typename Catch>
std::string CaughtAs()
{
    try {
        QKN_THROW(MissingVkrContextDataModelException, msg::MissingVkrContextMessage());
    } catch (const Catch& e) {
        // The text is copied into the returned string before the exception object is destroyed at
        // the end of the handler.
        return e.what();
    }
    // Reached when nothing is thrown. An exception that Catch does not match leaves the function
    // instead, and the test fails on it.
    return "not caught";
}

TEST(QknExceptionTest, AMissingContextIsCaughtAsEachOfItsBases)
{
    const std::string expected = "Error: Data model has not been properly initialized for use.\n"
                                 "Please provide an appropriate IVkrContext via: SetVkrContext()\n";
    EXPECT_EQ(CaughtAs<MissingVkrContextDataModelException>(), expected);
    EXPECT_EQ(CaughtAs<VkrBackedDataModelException>(), expected);
    EXPECT_EQ(CaughtAs<DataModelException>(), expected);
    EXPECT_EQ(CaughtAs<QknException>(), expected);
    EXPECT_EQ(CaughtAs<std::runtime_error>(), expected);
    EXPECT_EQ(msg::MissingMefContextMessage(), "Error: Data model has not been properly initialized for use.\n"
                                               "Please provide an appropriate IMefContext via: SetMefContext()\n");
}

// The order of the handlers matters: DataModelException comes first, so a mapping failure that
// belonged to that family would land there and fail.
TEST(QknExceptionTest, MappingFailuresAreNotDataModelFailures)
{
    try {
        QKN_THROW(NoMappingsForInstanceMappingException, msg::NO_MAPPINGS_FOR_XPATH + "/Return/X");
    } catch (const DataModelException&) {
        FAIL() << "caught as a data-model failure";
    } catch (const MappingException& e) {
        EXPECT_STREQ(e.what(), "No mappings defined for instance XPath: /Return/X");
    }
    // The artifact and form-set failures derive from the base directly.
    const BadArtifactXMLQknException artifact("a", 1, msg::BAD_ARTIFACT_XML + "bad");
    // The pointer is first turned into one to the base, so dynamic_cast has to ask the object's
    // run-time type; in its pointer form a mismatch gives null instead of throwing.
    EXPECT_EQ(dynamic_cast<const MappingException*>(static_cast<const QknException*>(&artifact)), nullptr);
    // The two data-model failures the mapping throws stay in the data-model family.
    const MissingFormsetDataModelException formset("a", 1, msg::MissingFormsetMessage("W2.BOX1"));
    EXPECT_NE(dynamic_cast<const DataModelException*>(static_cast<const QknException*>(&formset)), nullptr);
    EXPECT_STREQ(formset.what(),
                 "Error: GetMappingsForFormFieldAddress() requires a formset in the address: 'W2.BOX1'\n");
}

} // namespace
