// The queue's whole-run services over real copies: counts, the count run, a failing copy.
#include "Src/High/SS/FormCalc/fcCalcQ.h"

#include <gtest/gtest.h>

#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Tests/Src/High/SS/FormCalc/calcCopiesFixture.h"

namespace {

// Runs a real queue over fixture copies and checks its count before and after a run, the number of
// copies run and the error it hands back. The copies hold a pointer to the queue, so they are
// released first, ahead of the shared interpreter.
class QueueRunTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        copies.reset();
        zCalcCodeInterpreter::DestroyShared();
    }
    // Declaration order matters: the queue's constructor takes this error, and the copies take the
    // queue's address.
    zpError made{0};
    zCalcQueue queue{made, nullptr, nullptr};
    std::unique_ptr<fvtest::CalcCopies> copies = std::make_unique<fvtest::CalcCopies>(&queue);
};

TEST_F(QueueRunTest, CountsQueuedCopiesAndPendingExternalEntries)
{
    copies->Queue(3);
    EXPECT_EQ(queue.GetQueuedCount(), 3u);
    // Pending external entries add to the queued copies: 3 + 4 = 7.
    queue.SetPendingExternalCount(4);
    EXPECT_EQ(queue.GetQueuedCount(), 7u);
    queue.SetPendingExternalCount(0);
    zpError err(0);
    uint32_t count = 0;
    queue.CalculateAll(err, uint16_t(0), uint16_t(0), count);
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(copies->runs, 3);
    EXPECT_EQ(queue.GetQueuedCount(), 0u);
}

TEST_F(QueueRunTest, AFailingCopyEndsTheRunWithItsError)
{
    copies->Queue(2);
    copies->QueueFailing();
    zpError err(0);
    uint32_t count = 0;
    queue.CalculateAll(err, uint16_t(0), uint16_t(0), count);
    EXPECT_EQ(err.GetCode(), fvtest::CalcCopies::kFailure);
    EXPECT_NE(queue.GetQueuedCount(), 0u);  // the failing copy is filed again
    // An error already held runs nothing.
    int before = copies->runs;
    // Passes the same err, still holding kFailure, so the run count must stay put.
    queue.CalculateAll(err, uint16_t(0), uint16_t(0), count);
    EXPECT_EQ(copies->runs, before);
}

}  // namespace
