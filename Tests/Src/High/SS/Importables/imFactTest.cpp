// The importable factory, its error log and callbacks.
#include <gtest/gtest.h>

#include <string>

#include "Tests/Src/High/SS/Importables/ImportablesFixture.h"

using fvtest::Printed;

namespace {

// Inside these tests the name Factory means this class and hides the fixture's function of that
// name, so a template is loaded through Fixture, Typed or StartWith.
class Factory : public imtest::ImportablesTest {};

// The destructor adds to a counter held by reference, so the counter has to outlive the callback.
struct CountingStatus : zimImportStatusCallback {
    explicit CountingStatus(int& deleted) : mDeleted(deleted) {}
    ~CountingStatus() override { ++mDeleted; }
    void ReportProgress() override {}
    int& mDeleted;
};

// Answers 1 to each question without looking at the arguments, and counts its destruction as
// CountingStatus does.
struct Answering : zimImportCollisionCallback {
    explicit Answering(int& deleted) : mDeleted(deleted) {}
    ~Answering() override { ++mDeleted; }
    uint16_t ReplaceWithoutAsking() override { return 1; }
    uint16_t AskFieldCollision(zpError&, const zpString&, const zpString&, const zpString&, const zpString&,
                               const zpString&) override
    {
        return 1;
    }
    uint16_t AskCopyCollision(zpError&, const zpString&, const zpString&, const std::vector<zpString>&) override
    {
        return 1;
    }
    int& mDeleted;
};

TEST_F(Factory, OwnsItsCallbacksAndHoldsNoMappingIndexYet)
{
    zctFormSetList* list = StartWith(fvtest::ImportFixtureXml());
    // Declared outside the block because the callbacks write to it while the factory is being
    // destroyed.
    int deleted = 0;
    {
        zpError e(0);
        // Both callbacks are handed over with new and never deleted here, so the final count of 2
        // can come only from the factory.
        zimImportableFactory factory(e, list, nullptr, new Answering(deleted), new CountingStatus(deleted));
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        EXPECT_EQ(factory.GetMappingIndexCount(), 0);
        EXPECT_EQ(factory.FindMappingIndex(list->GetApplicationFormSet()), nullptr);
        EXPECT_EQ(factory.GetCollisionCallback()->ReplaceWithoutAsking(), 1);
        EXPECT_EQ(factory.GetImportableIndex().GetEntryCount(), 5);
        EXPECT_EQ(factory.GetProductType(), 0u);
        factory.SetProductType(7);
        EXPECT_EQ(factory.GetProductType(), 7u);
        EXPECT_EQ(factory.UsesAccrualBasis(), 0);
        // Cash and accrual basis are opposites: a new factory is on cash basis, and setting that
        // to 0 turns accrual on.
        factory.SetCashBasis(0);
        EXPECT_EQ(factory.UsesAccrualBasis(), 1);
        // Roots take the setting as they are made.
        std::unique_ptr<zimImportableInstance> root(factory.CreateInstance(e, "W2", nullptr));
        EXPECT_EQ(root->UsesAccrualBasis(), 1);
        factory.SetCashBasis(1);
        EXPECT_EQ(factory.UsesAccrualBasis(), 0);
        EXPECT_EQ(deleted, 0);
    }
    // Leaving the block destroys root first and then the factory, which deletes each callback
    // once.
    EXPECT_EQ(deleted, 2);
}

TEST_F(Factory, ErrorLogFormatsByReason)
{
    zimErrorLog log;
    zpError e(0);
    const std::string name(20, 'N');
    // The number picks the wording: 0 is a missing required value, 1 the maximum number of copies,
    // and 2 puts the fourth argument at the end as the reason.
    log.AddInstanceError(e, 1, name.c_str(), nullptr);
    log.AddInstanceError(e, 0, "W-2 Acme", nullptr);
    log.AddInstanceError(e, 2, "ROWS", "there are too many items to import");
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // No wording belongs to 3, so the call sets code 3 and logs nothing. The count stays at 3.
    log.AddInstanceError(e, 3, "X", "Y");
    EXPECT_EQ(e.GetCode(), 3);
    ASSERT_EQ(log.GetCount(), 3);
    zpString text;
    log.GetMessage(0, text);
    EXPECT_EQ(std::string(text.GetText()), "The maximum number of copies of \"" + name + "\" already exists.");
    log.GetMessage(1, text);
    EXPECT_STREQ(text.GetText(), "\"W-2 Acme\" is missing a required value and cannot be imported.");
    log.GetMessage(2, text);
    EXPECT_STREQ(text.GetText(),
                 "The import value \"ROWS\" cannot be imported because there are too many items to import.");
    // An error already held adds nothing.
    log.AddMessage(e, zpString("dropped"));
    // The code 3 from the refused reason is still held, so "dropped" was not stored.
    EXPECT_EQ(log.GetCount(), 3);
    log.Clear();
    EXPECT_EQ(log.GetCount(), 0);
}

TEST_F(Factory, LongTextsAreCutNotDropped)
{
    zimErrorLog log;
    zpError e(0);
    // With this value and its target the message would take 544 characters, more than the 511 that
    // fit, so the value has to give way.
    const std::string value(480, 'v');
    log.AddValueError(e, value.c_str(), "Box 1 of W-2 Acme");
    const std::string both(600, 'w');
    // Here neither text fits beside the other, and the message fills the limit exactly.
    log.AddValueError(e, both.c_str(), both.c_str());
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(log.GetCount(), 2);
    zpString text;
    log.GetMessage(0, text);
    const std::string first = text.GetText();
    EXPECT_LE(first.size(), 511u);
    // Searching backwards from position 0 can match only at the start, so this tests the opening
    // words.
    EXPECT_EQ(first.rfind("The import value \"", 0), 0u);
    // The short target stays whole; the long value ends in "...".
    EXPECT_NE(first.find("...\" cannot be imported into \"Box 1 of W-2 Acme\"."), std::string::npos) << first;
    log.GetMessage(1, text);
    EXPECT_EQ(std::string(text.GetText()).size(), 511u);
    // A message that fits stays as it is.
    log.AddValueError(e, "abc", "Box 1");
    log.GetMessage(2, text);
    EXPECT_STREQ(text.GetText(), "The import value \"abc\" cannot be imported into \"Box 1\".");
}

}  // namespace
