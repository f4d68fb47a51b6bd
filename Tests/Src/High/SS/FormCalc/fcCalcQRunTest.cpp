#include "Src/High/SS/FormCalc/fcCalcQ.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Stand-ins: the queue only compares and hands back these pointers.
zccFormSet* const kSetA = reinterpret_cast<zccFormSet*>(0x1000);
zccFormSet* const kSetB = reinterpret_cast<zccFormSet*>(0x2000);
zccForm* Form(uintptr_t n) { return reinterpret_cast<zccForm*>(0x10 * n); }

bool gInterrupt = false;
bool Interrupt() { return gInterrupt; }

class QueueRunTest : public ::testing::Test {
protected:
    void TearDown() override { gInterrupt = false; }
    zpError made{0};
    zCalcQueue queue{made, nullptr, nullptr};
};

TEST_F(QueueRunTest, CountsPerFormSetAndPendingExternalEntries)
{
    queue.Enqueue(kSetA, Form(1));
    queue.Enqueue(kSetB, Form(2));
    queue.Enqueue(kSetA, Form(3));
    EXPECT_EQ(queue.GetQueuedCount(kSetA), 2u);
    EXPECT_EQ(queue.GetQueuedCount(kSetB), 1u);
    EXPECT_EQ(queue.GetQueuedCount(), 3u);
    queue.SetPendingExternalCount(4);
    EXPECT_EQ(queue.GetQueuedCount(), 7u);
    EXPECT_EQ(queue.GetQueuedCount(kSetA), 2u);
    EXPECT_TRUE(queue.HasPendingCalcs(kSetB));
}

TEST_F(QueueRunTest, ARunTakesAtMostTheMaximumAndHandsBackTheLastForm)
{
    std::vector<zccForm*> run;
    queue.SetCalculator([&](zpError&, const zCalcQueue::Entry& e) { run.push_back(e.form); });
    for (uintptr_t i = 1; i <= 4; ++i)
        queue.Enqueue(kSetA, Form(i));
    zpError err(0);
    zccForm* form = nullptr;
    queue.CalculateEntries(err, form, 0, 1);
    EXPECT_EQ(form, Form(1));
    EXPECT_EQ(queue.GetQueuedCount(), 3u);
    queue.CalculateEntries(err, form, 0, 0);
    EXPECT_EQ(form, Form(4));
    EXPECT_EQ(run, (std::vector<zccForm*>{Form(1), Form(2), Form(3), Form(4)}));
    queue.CalculateEntries(err, form, 0, 0);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(err.GetCode(), 0);
}

TEST_F(QueueRunTest, AnErrorStopsTheRunAndIsKept)
{
    int calls = 0;
    queue.SetCalculator([&](zpError& rError, const zCalcQueue::Entry&) {
        if (++calls == 2)
            rError = zpError(146);
    });
    for (uintptr_t i = 1; i <= 4; ++i)
        queue.Enqueue(kSetA, Form(i));
    zpError err(0);
    zccForm* form = nullptr;
    queue.CalculateEntries(err, form, 0, 0);
    EXPECT_EQ(err.GetCode(), 146);
    EXPECT_EQ(form, Form(2));
    EXPECT_EQ(queue.GetQueuedCount(), 2u);
    // An error already held runs nothing.
    queue.CalculateEntries(err, form, 0, 0);
    EXPECT_EQ(calls, 2);
}

TEST_F(QueueRunTest, TheInterruptCheckStopsBetweenEntriesNeverBeforeTheFirst)
{
    EXPECT_EQ(queue.SetInterruptCheck(&Interrupt), nullptr);
    EXPECT_EQ(queue.GetInterruptCheck(), &Interrupt);
    for (uintptr_t i = 1; i <= 3; ++i)
        queue.Enqueue(kSetA, Form(i));
    gInterrupt = true;
    zpError err(0);
    zccForm* form = nullptr;
    queue.CalculateEntries(err, form, 0, 0);
    EXPECT_EQ(form, Form(1));
    EXPECT_EQ(queue.GetQueuedCount(), 2u);
    EXPECT_EQ(err.GetCode(), 0);
    gInterrupt = false;
    uint32_t count = 0;
    queue.CalculateAll(err, uint16_t(0), uint16_t(0), count);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(queue.GetQueuedCount(), 0u);
}

} // namespace
