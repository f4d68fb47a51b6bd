// The record and statement counters and the output option.
#include "Src/High/SS/EFConv/efRecCtr.h"

#include <gtest/gtest.h>

namespace {

// Checks the plain counters behind an e-file and the option that selects what is put out. Record
// counts are kept by id and kind, totals by kind alone, and statements have a count and a separate
// number of records. The option turns one mode number into the questions whether records,
// statements or both are wanted.
TEST(RecordCounter, CountsByIdAndKind)
{
    zefRecordCounter counter;
    zpError err(0);
    for (int i = 0; i < 3; ++i)
        counter.CountRecord(err, 7, 0);
    counter.CountRecord(err, 7, 1);
    counter.CountRecord(err, 7, 5);  // any other kind is kind 1
    EXPECT_EQ(counter.GetCount(7, 0), 3);
    EXPECT_EQ(counter.GetCount(7, 1), 2);
    EXPECT_EQ(counter.GetCountBothKinds(7), 5);
    EXPECT_EQ(counter.GetCount(8, 0), 0);
    counter.IncrementTotal(0);
    // Kind 2 falls under kind 1 here too, so total 1 becomes 2. Total 0 is 1 despite three records
    // of kind 0, because CountRecord leaves the totals alone.
    counter.IncrementTotal(2);
    counter.IncrementTotal(1);
    EXPECT_EQ(counter.GetTotal(0), 1);
    EXPECT_EQ(counter.GetTotal(1), 2);
    counter.Reset();
    EXPECT_EQ(counter.GetCountBothKinds(7), 0);
    EXPECT_EQ(counter.GetTotal(1), 0);
    EXPECT_TRUE(err.IsOK());
}

TEST(RecordCounter, StatementsAndTheirRecords)
{
    zefStatementCounter statements;
    zpError err(0);
    statements.CountStatement(err, 0);
    statements.CountStatement(err, 0);
    statements.SetStatementRecords(err, 0, 12);
    // Storing a number of records does not count a statement: kind 1 has 4 records and still 0
    // statements.
    statements.SetStatementRecords(err, 1, 4);
    EXPECT_EQ(statements.GetStatementCount(0), 2);
    EXPECT_EQ(statements.GetStatementRecords(0), 12);
    EXPECT_EQ(statements.GetStatementRecords(1), 4);
    EXPECT_EQ(statements.GetStatementCount(1), 0);
    statements.Reset();
    EXPECT_EQ(statements.GetStatementRecords(0), 0);
}

TEST(OutputOption, ModesAndTheRefusedOne)
{
    struct {
        uint8_t mode;
        bool records, statements, all;
    } cases[] = {{0, true, true, true}, {1, true, false, false}, {2, false, true, false}};
    for (const auto& c : cases) {
        zefOutputOption option(c.mode);
        EXPECT_EQ(option.WantsRecords(), c.records);
        EXPECT_EQ(option.WantsStatements(), c.statements);
        EXPECT_EQ(option.IsAll(), c.all);
    }
    zefOutputOption option(1);
    zpError err(0);
    // A mode above 2 is refused with 6 and the option keeps its old mode.
    option.SetMode(err, 3);
    EXPECT_EQ(err.GetCode(), 6);
    EXPECT_EQ(option.GetMode(), 1);
    zpError held(9);
    // An error the caller already holds is not overwritten by the refusal, so 9 stays where 6
    // would be set.
    option.SetMode(held, 7);
    EXPECT_EQ(held.GetCode(), 9);
    // err still holds 6 from the refusal above, but a valid mode is taken all the same.
    option.SetMode(err, 2);
    EXPECT_EQ(option.GetMode(), 2);
    zefOutputOption copy(option);
    EXPECT_EQ(copy.GetMode(), 2);
}

}  // namespace
