// The print collections: pages of rows per table and the statement page in turn.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "Src/High/SS/Image/zifgPrintCollections.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {

// Makes an entry with count pages that hold no rows. The statement must not be null, because
// SetStatementTemplate refuses that by throwing.
zifgPrintCollections::Entry Pages(zctForm* statement, size_t count)
{
    zifgPrintCollections::Entry entry;
    entry.SetStatementTemplate(statement);
    entry.GetPages().resize(count);
    return entry;
}

// Returns the code of a thrown zpExceptionBase, or 0 when the step throws nothing. Exceptions of
// other types pass through to the caller.
Error_t_t Thrown(const std::function<void()>& step)
{
    try {
        step();
    } catch (const zpExceptionBase& e) {
        return e.GetErrorCode();
    }
    return 0;
}

TEST(PrintCollections, AFreshOneHasNoPages)
{
    zifgPrintCollections c;
    for (uint16_t t : {0, 1, 7})
        EXPECT_FALSE(c.HasPages(t));
    EXPECT_FALSE(c.HasMorePages());
    EXPECT_EQ(c.GetPageCount(1), 0u);
    EXPECT_EQ(Thrown([&] { c.GetFirstPage(1); }), 5);
    EXPECT_EQ(Thrown([&] { c.GetStatementTemplate(1); }), 5);
}

TEST(PrintCollections, CurrentPage)
{
    zctForm statement;
    zifgPrintCollections c;
    // With no entry for the table, an index of 7 is not refused but falls back to 0.
    c.SetCurrent(0, 7);
    EXPECT_EQ(c.GetCurrentIndex(), 0u);
    EXPECT_FALSE(c.HasMorePages());
    c.Insert(3, Pages(&statement, 3));
    EXPECT_TRUE(c.HasPages(3));
    EXPECT_FALSE(c.HasPages(0));
    // Three pages have the indexes 0 to 2, so 3 is one past the end and is refused.
    EXPECT_EQ(Thrown([&] { c.SetCurrent(3, 3); }), 6);
    c.SetCurrent(3, 2);
    // Index 2 is the last page and still counts as more, since the current page itself is
    // included.
    EXPECT_TRUE(c.HasMorePages());
    EXPECT_EQ(c.GetCurrentTable(), 3);
    EXPECT_NO_THROW(c.GetCurrentPage());
    EXPECT_EQ(c.GetStatementTemplate(3), &statement);
}

TEST(PrintCollections, TheFirstEntryOfATableStays)
{
    zctForm first, second;
    zifgPrintCollections c;
    c.Insert(2, Pages(&first, 1));
    // The second insert for table 2 changes neither the page count nor the template.
    c.Insert(2, Pages(&second, 4));
    EXPECT_EQ(c.GetPageCount(2), 1u);
    EXPECT_EQ(c.GetStatementTemplate(2), &first);
}

TEST(PrintCollections, EmptyEntriesAndNullTemplates)
{
    zctForm statement;
    zifgPrintCollections c;
    c.Insert(1, Pages(&statement, 0));
    EXPECT_FALSE(c.HasPages(1));
    // A table whose entry has no pages throws std::out_of_range, whereas a table without an entry
    // gives code 5.
    EXPECT_THROW(c.GetFirstPage(1), std::out_of_range);
    zifgPrintCollections::Entry entry;
    EXPECT_EQ(Thrown([&] { entry.SetStatementTemplate(nullptr); }), 6);
}

}  // namespace
