/*
 * Checks the index that picks an XML import mapping list by version and root node name. Each test
 * builds the index from a factory's template list, lists versions or selects a list, and then
 * reads what was selected. The selection is state inside the index: the mapping count, the
 * selected list and GetMapping answer for the latest SelectMapping call, so the order of calls
 * matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/High/SS/Pip/pipMapIx.h"
#include "Tests/Src/High/SS/Pip/PipFixture.h"

namespace {

using piptest::S;

class MappingIndexTest : public piptest::PayrollTest {
protected:
    static zpString Z(const char* text)
    {
        zpString s;
        s.Assign(text);
        return s;
    }
    static std::vector<std::string> Texts(const std::vector<zpString>& list)
    {
        std::vector<std::string> out;
        for (const zpString& s : list)
            out.push_back(S(s));
        return out;
    }
};

TEST_F(MappingIndexTest, WithoutListsEverySelectionFails)
{
    zimImportableFactory& factory = Fixture();
    zpError e(0);
    zpipPayrollMappingIndex index(e, factory.GetFormSetTemplateList());
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    // Starts with two empty entries, so the empty result below proves that ListVersions clears the
    // vector instead of appending to it.
    std::vector<zpString> versions(2);
    index.ListVersions(e, zpString(), versions);
    EXPECT_TRUE(versions.empty());
    const zpError selected = index.SelectMapping(Z("1.0"), zpString());
    EXPECT_EQ(selected.GetCode(), kpipErrNoMapping);
    // The message names the version as searched, so "1.0" appears as '10', and an empty root
    // appears as ''.
    EXPECT_NE(fvtest::Printed(selected).find(
                  "Error - There are no XML-Import Mappings that support version '10' for the XML root node ''."),
              std::string::npos)
        << fvtest::Printed(selected);
    EXPECT_EQ(index.SelectMapping(Z("10"), Z("Payroll")).GetCode(), kpipErrNoMapping);
    EXPECT_EQ(index.GetMappingCount(), 0);
    EXPECT_EQ(S(index.GetVersion()), "");
}

TEST_F(MappingIndexTest, VersionsAndRootsInAttributeOrder)
{
    zimImportableFactory& factory = Payroll();
    zpError e(0);
    zpipPayrollMappingIndex index(e, factory.GetFormSetTemplateList());
    ASSERT_TRUE(e.IsOK()) << fvtest::Printed(e);
    std::vector<zpString> versions;
    index.ListVersions(e, zpString(), versions);
    // An empty root lists versions of every root without merging duplicates: one "20" belongs to
    // Payroll and the other to a different root. The lower-case "payroll" below finds nothing, so
    // root names are case-sensitive.
    EXPECT_EQ(Texts(versions), (std::vector<std::string>{"10", "20", "20"}));
    index.ListVersions(e, Z("Payroll"), versions);
    EXPECT_EQ(Texts(versions), (std::vector<std::string>{"10", "20"}));
    index.ListVersions(e, Z("payroll"), versions);
    EXPECT_TRUE(versions.empty());
}

TEST_F(MappingIndexTest, SelectsByVersionWithoutItsFirstDotAndByRoot)
{
    zimImportableFactory& factory = Payroll();
    zpError e(0);
    zpipPayrollMappingIndex index(e, factory.GetFormSetTemplateList());
    ASSERT_TRUE(e.IsOK());
    struct {
        const char* version;
        const char* root;
        Error_t_t code;
        const char* selectedRoot;
        uint16_t mappings;
    } cases[] = {
        {"1.0", "", 0, "Payroll", 2},
        {"10", "Payroll", 0, "Payroll", 2},
        {"2.0", "Payroll", 0, "Payroll", 1},
        {"2.0", "", 0, "Summary", 1},   // the first list of the version, whatever its root
        {"21", "Payroll", kpipErrNoMapping, nullptr, 0},  // the highest version is not read
        {"1.2.3", "", kpipErrNoMapping, nullptr, 0},
        {"1.0", "Summary", kpipErrNoMapping, nullptr, 0},
    };
    // One index serves all rows, so a failing row also checks that the earlier selection is
    // dropped: "21" follows a row with one mapping and must leave a count of 0 and a null list.
    for (const auto& c : cases) {
        const zpError selected = index.SelectMapping(Z(c.version), Z(c.root));
        EXPECT_EQ(selected.GetCode(), c.code) << c.version << " " << c.root;
        EXPECT_EQ(index.GetMappingCount(), c.mappings) << c.version;
        if (c.selectedRoot == nullptr) {
            EXPECT_EQ(index.GetSelectedList(), nullptr);
            continue;
        }
        ASSERT_NE(index.GetSelectedList(), nullptr);
        zpString root;
        index.GetSelectedList()->GetRootNode(root);
        EXPECT_EQ(S(root), c.selectedRoot) << c.version;
    }
    EXPECT_NE(fvtest::Printed(index.SelectMapping(Z("1.2.3"), Z("P"))).find("version '12.3' for the XML root node 'P'"),
              std::string::npos);
    // Selects again because the failed call above left no list. Positions count from 0, so with
    // two mappings 1 is the last and 2 gives error 5.
    index.SelectMapping(Z("1.0"), zpString());
    zimAttOFXMapping mapping;
    index.GetMapping(e, 1, mapping);
    ASSERT_TRUE(e.IsOK());
    zpString tag;
    mapping.GetTagName(tag);
    EXPECT_EQ(S(tag), "Employer") << "sorted by tag name";
    index.GetMapping(e, 2, mapping);
    EXPECT_EQ(e.GetCode(), 5);
}

}  // namespace
