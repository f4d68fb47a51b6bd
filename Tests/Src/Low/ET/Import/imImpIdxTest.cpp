// The importable index over the fixture's two importable lists.
#include <gtest/gtest.h>

#include <string>

#include "Src/Low/ET/Import/imImpIdx.h"
#include "Tests/Src/Low/AT/Import/ImportFixture.h"

using fvtest::Printed;

namespace {

// Builds from pointer and length, so the text need not end in a null.
std::string Text(const zctAttString& s) { return std::string(s.GetText(), s.GetLength()); }

class ImportableIndex : public fvtest::ImportTemplates {};

// W2 is declared in both lists. The entry must point to list 0, and the later declaration must not
// add a second entry.
TEST_F(ImportableIndex, FirstListThatDeclaresANameWins)
{
    zctFormSetList* list = StartWith(fvtest::ImportFixtureXml());
    ASSERT_NE(list, nullptr);
    zpError e(0);
    zimImportableIndex index(e, list);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // W2, STATE, LOCAL of list 0; OTHER and DETAIL of list 1 (its W2 is dropped), by name.
    ASSERT_EQ(index.GetEntryCount(), 5);
    // Walking the entries by index shows their order: by name, not by list or declaration.
    std::string names;
    for (uint16_t i = 0; i < index.GetEntryCount(); ++i)
        names += std::string(index.GetEntry(i)->GetName().GetText()) + " ";
    EXPECT_EQ(names, "DETAIL LOCAL OTHER STATE W2 ");
    EXPECT_EQ(index.FindEntry("W2")->GetListNumber(), 0);
    EXPECT_EQ(index.FindEntry("DETAIL")->GetListNumber(), 1);
    EXPECT_STREQ(index.FindEntry("DETAIL")->GetTopLevelName().GetText(), "OTHER");

    zimAttImportable w2;
    // Starts at 9, so the 0 expected below must have been written by the lookup.
    uint16_t position = 9;
    index.GetImportable(e, "W2", w2, &position);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(position, 0);
    // List 0's declaration, with its five children.
    EXPECT_EQ(w2.GetChildren().GetCount(), 5);
}

// The position is not the entry's place in name order: LOCAL sorts at 1 but has position 5, just
// as W2 sorts at 4 but has position 0.
TEST_F(ImportableIndex, NestedDeclarationsComeWithTheirPosition)
{
    zctFormSetList* list = StartWith(fvtest::ImportFixtureXml());
    zpError e(0);
    zimImportableIndex index(e, list);
    zimAttImportable found;
    uint16_t position = 0;
    index.GetImportable(e, "LOCAL", found, &position);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(Text(found.GetName()), "LOCAL");
    EXPECT_EQ(position, 5);
    index.GetImportable(e, "STATE", found, &position);
    EXPECT_EQ(position, 3);
    // The position argument is optional and left out here.
    index.GetImportable(e, "DETAIL", found);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(Text(found.GetParentName()), "OTHER");
}

// Only the list used last is kept loaded. W2 loads list 0 (1), STATE reuses it, OTHER loads list 1
// (2), DETAIL reuses that, and LOCAL has to load list 0 again (3). Building the index does not
// count, as the first lookup gives 1.
TEST_F(ImportableIndex, ALookupLoadsAListOnlyWhenItChanges)
{
    zctFormSetList* list = StartWith(fvtest::ImportFixtureXml());
    zpError e(0);
    zimImportableIndex index(e, list);
    zimAttImportable found;
    index.GetImportable(e, "W2", found);
    EXPECT_EQ(index.GetListLoadCount(), 1u);
    index.GetImportable(e, "STATE", found);
    EXPECT_EQ(index.GetListLoadCount(), 1u);
    index.GetImportable(e, "OTHER", found);
    EXPECT_EQ(index.GetListLoadCount(), 2u);
    index.GetImportable(e, "DETAIL", found);
    EXPECT_EQ(index.GetListLoadCount(), 2u);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(Text(found.GetName()), "DETAIL");
    index.GetImportable(e, "LOCAL", found);
    EXPECT_EQ(index.GetListLoadCount(), 3u);
    EXPECT_TRUE(e.IsOK());
}

TEST_F(ImportableIndex, UnknownNamesAndMissingLists)
{
    zctFormSetList* list = StartWith(fvtest::ImportFixtureXml());
    zpError e(0);
    zimImportableIndex index(e, list);
    zimAttImportable found;
    index.GetImportable(e, "W3", found);
    EXPECT_EQ(e.GetCode(), kimErrNoImportable);
    // The message carries the name asked for, so a failed import can be traced to it.
    EXPECT_NE(Printed(e).find("Cannot find importable: W3"), std::string::npos);
    // Names are case-sensitive.
    e = 0;
    index.GetImportable(e, "w2", found);
    EXPECT_EQ(e.GetCode(), kimErrNoImportable);

    zpError none(0);
    // An index built without a list is still an object that can be asked. Its lookups report 3
    // again, not the error for an unknown name.
    zimImportableIndex withoutList(none, nullptr);
    EXPECT_EQ(none.GetCode(), 3);
    EXPECT_NE(Printed(none).find("BuildIndex-NULL Formset List"), std::string::npos);
    // Cleared so that the next 3 can only come from the lookup.
    none = 0;
    withoutList.GetImportable(none, "W2", found);
    EXPECT_EQ(none.GetCode(), 3);
    EXPECT_NE(Printed(none).find("NULL Formset List passed when getting importable: W2"), std::string::npos);
}

TEST_F(ImportableIndex, WithoutImportableListsTheBuildReports202)
{
    // Both homes hold just a form-set header, one of them the application's, so startup succeeds
    // and there is simply no importable list to read.
    zctFormSetList* list = StartWith(fvtest::Template(fvtest::HeaderHome(1, "S2026W2", 1) +
                                                      fvtest::HeaderHome(2, "APPLICATION", 1)));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetApplicationFormSet(), nullptr);
    zpError e(0);
    zimImportableIndex index(e, list);
    EXPECT_EQ(e.GetCode(), 202);
    EXPECT_EQ(index.GetEntryCount(), 0);
    // A fresh error shows that the lookup gives its own answer: over an empty index a name is
    // unknown, not 202 as in the build.
    zpError lookup(0);
    zimAttImportable found;
    index.GetImportable(lookup, "W2", found);
    EXPECT_EQ(lookup.GetCode(), kimErrNoImportable);
    EXPECT_NE(Printed(lookup).find("Cannot find importable: W2"), std::string::npos);
}

TEST_F(ImportableIndex, ADamagedListEndsTheBuildKeepingWhatWasRead)
{
    TemplateBuilder base;
    std::string message;
    ASSERT_TRUE(base.LoadXml(fvtest::ImportFixtureXml(), message)) << message;
    TemplateBuilder changed;
    for (const TemplateResource& r : base.GetResources()) {
        // Every resource is copied over unchanged except the importable list of group 4, which
        // loses its last three bytes.
        std::vector<uint8_t> data = r.data;
        if (r.id == zimAttImportableList::kType && r.group == 4)
            data.resize(data.size() - 3);
        changed.AddResource(r.id, r.group, data);
    }
    zctFormSetList* list = StartWith(changed);
    zpError e(0);
    zimImportableIndex index(e, list);
    EXPECT_EQ(e.GetCode(), kimErrImportableListFormat);
    // The three entries are W2, STATE and LOCAL of list 0, read before the damaged list ended the
    // build; OTHER and DETAIL are missing.
    EXPECT_EQ(index.GetEntryCount(), 3);
    zimAttImportable found;
    // The build's error is left in e, and lookups of the entries that were kept still work.
    zpError lookup(0);
    index.GetImportable(lookup, "STATE", found);
    EXPECT_TRUE(lookup.IsOK()) << Printed(lookup);
}

TEST_F(ImportableIndex, RepeatedLookupsGiveTheSameDeclarationsAcrossListChanges)
{
    zctFormSetList* list = StartWith(fvtest::ImportFixtureXml());
    zpError e(0);
    zimImportableIndex index(e, list);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    // Twice on list 0, again after list 1 was loaded in between.
    for (int round = 0; round < 3; ++round) {
        // Loading list 1 here pushes out list 0, so the lookups below must load list 0 again and
        // still give the same answers.
        if (round == 2) {
            zimAttImportable other;
            index.GetImportable(e, "OTHER", other);
            ASSERT_TRUE(e.IsOK()) << Printed(e);
        }
        zimAttImportable local;
        uint16_t position = 0;
        index.GetImportable(e, "LOCAL", local, &position);
        ASSERT_TRUE(e.IsOK()) << Printed(e);
        EXPECT_EQ(Text(local.GetName()), "LOCAL");
        EXPECT_EQ(position, 5);
        EXPECT_EQ(local.GetScopeMode(), 2u);

        zimAttImportableValue value;
        // Reset, because LOCAL has just left 5 in it and GetValue must write its own result.
        position = 0;
        ASSERT_TRUE(index.GetValue(e, "W2", "DUEDATE", value, position)) << Printed(e);
        EXPECT_EQ(Text(value.GetName()), "DUEDATE");
        EXPECT_EQ(position, 4);
        ASSERT_TRUE(index.GetValue(e, "LOCAL", "LCLWAGES", value, position)) << Printed(e);
        EXPECT_EQ(Text(value.GetName()), "LCLWAGES");
        EXPECT_EQ(value.GetScopeMode(), 1u);
        EXPECT_EQ(position, 1);
        // List 1's W2 is not the one declared.
        EXPECT_FALSE(index.GetValue(e, "W2", "OTHERAMT", value, position));
        // A value missing from a known importable gives false without an error. An unknown
        // importable, as with W3 after the loop, gives false and sets one.
        EXPECT_TRUE(e.IsOK()) << Printed(e);
    }
    // Round 0 loads list 0, round 1 loads nothing, and round 2 loads list 1 and then list 0 again:
    // three loads in all.
    EXPECT_EQ(index.GetListLoadCount(), 3u);

    zimAttImportableValue value;
    uint16_t position = 0;
    EXPECT_FALSE(index.GetValue(e, "W3", "WAGES", value, position));
    EXPECT_EQ(e.GetCode(), kimErrNoImportable);
    EXPECT_NE(Printed(e).find("Cannot find importable: W3"), std::string::npos);
}

}  // namespace
