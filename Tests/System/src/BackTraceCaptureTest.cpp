// Back traces written later from a capture, beside the text the loader gives
// frame by frame at the moment of the capture.
#include "System/src/BackTraceCapture.h"
#include "System/src/ComponentFrameworkException.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <alloca.h>
#include <signal.h>
#include <dlfcn.h>
#include <link.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Velanor::Osk::Vmo;

// Addresses in and around every loaded module, and some that lie in none.
std::vector<void*> GeneratedFrames(std::mt19937_64& random, const BackTraceModuleTable& table, size_t count)
{
    const auto& modules = table.GetModules();
    std::vector<void*> frames;
    for (size_t i = 0; i < count; ++i) {
        const uint64_t pick = random() % 10;
        uintptr_t address = 0;
        if (pick == 0 || modules.empty()) {
            address = static_cast<uintptr_t>(random()); // mostly nowhere
        } else if (pick == 1) {
            address = reinterpret_cast<uintptr_t>(&frames) + random() % 4096; // the stack
        } else {
            const auto& module = modules[random() % modules.size()];
            const uintptr_t span = module.mapEnd > module.mapStart ? module.mapEnd - module.mapStart : 1;
            // Edges included: one before the start and the end itself lie outside.
            address = module.mapStart - 2 + static_cast<uintptr_t>(random() % (span + 4));
        }
        frames.push_back(reinterpret_cast<void*>(address));
    }
    return frames;
}

TEST(BackTraceCapture, TheTextWrittenLaterIsTheLoadersTextOfTheCapture)
{
    std::mt19937_64 random(20270102);
    const auto table = BackTraceModuleTable::Current();
    ASSERT_FALSE(table->GetModules().empty());
    for (int round = 0; round < 300; ++round) {
        const size_t count = static_cast<size_t>(random() % 65);
        std::vector<void*> frames = GeneratedFrames(random, *table, count);
        const bool captured = count > 0 || round % 2 == 0;
        const std::string live = BackTraceCapture::WriteLive(frames.data(), static_cast<int>(frames.size()), captured);
        const BackTraceCapture capture(frames, captured, table);
        ASSERT_EQ(capture.Write(), live) << "round " << round;
    }
}

TEST(BackTraceCapture, TheTableIsSharedUntilAModuleComesOrGoes)
{
    const auto first = BackTraceModuleTable::Current();
    EXPECT_EQ(BackTraceModuleTable::Current(), first);

    // A library the test program has not loaded yet.
    void* library = nullptr;
    for (const char* name : {"libbz2.so.1.0", "libquadmath.so.0", "libgomp.so.1", "liblua5.4.so.0", "libtinfo.so.6"}) {
        if (void* there = dlopen(name, RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(there); // already loaded: no use here
            continue;
        }
        library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr)
            break;
    }
    if (library == nullptr)
        GTEST_SKIP() << "no library that is not loaded yet";
    const auto loaded = BackTraceModuleTable::Current();
    EXPECT_NE(loaded, first);
    EXPECT_GT(loaded->GetAdds(), first->GetAdds());

    // Frames inside the new library, taken while it is there.
    std::vector<void*> frames;
    for (const auto& module : loaded->GetModules())
        if (module.mapEnd > module.mapStart) {
            bool known = false;
            for (const auto& old : first->GetModules())
                known = known || (old.mapStart == module.mapStart && old.name == module.name);
            if (!known)
                frames.push_back(reinterpret_cast<void*>(module.mapStart + (module.mapEnd - module.mapStart) / 2));
        }
    ASSERT_FALSE(frames.empty());
    frames.push_back(reinterpret_cast<void*>(&GeneratedFrames));
    const std::string atCapture = BackTraceCapture::WriteLive(frames.data(), static_cast<int>(frames.size()), true);
    const BackTraceCapture capture(frames, true, loaded);

    dlclose(library);
    const auto unloaded = BackTraceModuleTable::Current();
    EXPECT_NE(unloaded, loaded);
    // Read after the library went: still the text of the moment it was taken.
    EXPECT_EQ(capture.Write(), atCapture);
    EXPECT_NE(BackTraceCapture::WriteLive(frames.data(), static_cast<int>(frames.size()), true), atCapture);
}

TEST(BackTraceCapture, AnExceptionsTraceIsWrittenOnceAndCopiesShareIt)
{
    ComponentFrameworkException original("raised", "File", 7);
    const ComponentFrameworkException copy(original); // taken before anybody read the trace
    const std::string text = original.GetBackTrace();
    Json::Value json;
    Json::Reader reader;
    ASSERT_TRUE(reader.parse(text, json)) << text;
    EXPECT_TRUE(json["Stack"].isArray());
    EXPECT_EQ(json["Stack"].size(), json["Symbols"].size());
    EXPECT_GT(json["Stack"].size(), 0u);
    EXPECT_EQ(copy.GetBackTrace(), text);
    EXPECT_EQ(original.GetBackTrace(), text);
    ComponentFrameworkException assigned("other", "File", 8);
    assigned = original;
    EXPECT_EQ(assigned.GetBackTrace(), text);
}

// ---- the walk by kept rules beside backtrace() ----

// Frames of many shapes stacked in a generated order; at the top both walks run from one
// place, so every frame above it must come out the same.
struct StackPlan {
    std::vector<int> shapes;
    int size = 64;
    int fastCount = -1, plainCount = -1;
    std::vector<void*> fast, plain;
};

__attribute__((noinline)) void Climb(StackPlan& plan, size_t level);

__attribute__((noinline)) void Top(StackPlan& plan)
{
    plan.fast.assign(static_cast<size_t>(plan.size), nullptr);
    plan.plain.assign(static_cast<size_t>(plan.size), nullptr);
    plan.fastCount = BackTraceCapture::Frames(plan.fast.data(), plan.size, false);
    plan.plainCount = BackTraceCapture::Frames(plan.plain.data(), plan.size, true);
    asm volatile("" ::: "memory");
}

struct Shape {
    virtual ~Shape() = default;
    virtual void Next(StackPlan& plan, size_t level) const = 0;
};
struct Virtual : Shape {
    __attribute__((noinline)) void Next(StackPlan& plan, size_t level) const override { Climb(plan, level); }
};

StackPlan* gSortPlan = nullptr;
size_t gSortLevel = 0;
int gSortCalls = 0;

int CompareThenClimb(const void* a, const void* b)
{
    if (gSortCalls++ == 0)
        Climb(*gSortPlan, gSortLevel);
    return *static_cast<const int*>(a) - *static_cast<const int*>(b);
}

__attribute__((noinline)) void AllocaFrame(StackPlan& plan, size_t level, size_t bytes)
{
    // A frame the size of which is known only when it runs: its CFA is the frame pointer's.
    volatile char* room = static_cast<volatile char*>(alloca(bytes));
    room[0] = 1;
    room[bytes - 1] = 2;
    Climb(plan, level);
    room[0] = room[bytes - 1];
}

__attribute__((noinline)) void LargeFrame(StackPlan& plan, size_t level)
{
    volatile char room[6000];
    room[0] = 1;
    room[5999] = 2;
    Climb(plan, level);
    room[1] = room[5999];
}

__attribute__((noinline)) void AlignedFrame(StackPlan& plan, size_t level)
{
    alignas(64) volatile char room[64];
    room[0] = 1;
    Climb(plan, level);
    room[1] = room[0];
}

// Realigned through a register holding the incoming stack: its CFA is an expression, which
// the kept rules leave to backtrace().
__attribute__((noinline, force_align_arg_pointer)) void RealignedFrame(StackPlan& plan, size_t level)
{
    alignas(32) volatile char room[96];
    room[0] = 1;
    Climb(plan, level);
    room[1] = room[0];
}

// A call that never returns may end its block, so its return address can open the next one
// with other rules: the rules taken are those before it.
[[noreturn]] __attribute__((noinline)) void ClimbThenThrow(StackPlan& plan, size_t level)
{
    Climb(plan, level);
    throw level;
}

__attribute__((noinline)) size_t NoReturnCall(StackPlan& plan, size_t level, size_t odd)
{
    volatile size_t keep[3] = {odd, level, odd * level};
    if (odd % 2 == 1)
        ClimbThenThrow(plan, level);
    return keep[0] + keep[1] + keep[2];
}

StackPlan* gSignalPlan = nullptr;
size_t gSignalLevel = 0;

// Climbs on from a signal handler: the kernel's signal frame lies below it.
void ClimbFromSignal(int)
{
    Climb(*gSignalPlan, gSignalLevel);
}

__attribute__((noinline)) void SavesRegisters(StackPlan& plan, size_t level, int a, int b, int c)
{
    volatile int keep[4] = {a, b, c, a + b};
    Climb(plan, level);
    keep[0] = keep[1] + keep[2] + keep[3];
}

void Climb(StackPlan& plan, size_t level)
{
    if (level == plan.shapes.size()) {
        Top(plan);
        return;
    }
    const size_t next = level + 1;
    switch (plan.shapes[level]) {
    case 0: Climb(plan, next); break;
    case 1: AllocaFrame(plan, next, 16 + next * 24); break;
    case 2: LargeFrame(plan, next); break;
    case 3: AlignedFrame(plan, next); break;
    case 4: {
        const std::function<void()> call = [&] { Climb(plan, next); };
        call();
        break;
    }
    case 5: {
        int values[3] = {3, 1, 2};
        StackPlan* const saved = gSortPlan;
        gSortPlan = &plan;
        gSortLevel = next;
        gSortCalls = 0;
        std::qsort(values, 3, sizeof values[0], CompareThenClimb); // through the C library's frames
        gSortPlan = saved;
        break;
    }
    case 6: {
        const Virtual shape;
        const Shape& through = shape;
        through.Next(plan, next);
        break;
    }
    case 7: RealignedFrame(plan, next); break;
    case 10:
        try {
            (void)NoReturnCall(plan, next, next * 2 + 1);
        } catch (size_t) {
        }
        break;
    case 8: {
        StackPlan* const saved = gSignalPlan;
        gSignalPlan = &plan;
        gSignalLevel = next;
        struct sigaction action {}, before {};
        action.sa_handler = ClimbFromSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_NODEFER;
        sigaction(SIGUSR1, &action, &before);
        raise(SIGUSR1);
        sigaction(SIGUSR1, &before, nullptr);
        gSignalPlan = saved;
        break;
    }
    default: SavesRegisters(plan, next, int(level), int(next) * 3, int(level) ^ 5); break;
    }
    asm volatile("" ::: "memory"); // no tail call: this frame stays on the stack
}

void CheckPlans(uint64_t seed, int rounds)
{
    std::mt19937_64 random(seed);
    for (int round = 0; round < rounds; ++round) {
        StackPlan plan;
        const size_t depth = static_cast<size_t>(random() % 90);
        for (size_t i = 0; i < depth; ++i)
            plan.shapes.push_back(static_cast<int>(random() % 11));
        // Now and then a stack of simple frames alone, which the kept rules walk whole.
        if (round % 3 == 0)
            for (int& shape : plan.shapes)
                shape = shape == 7 || shape == 8 ? 0 : shape;
        const int sizes[] = {1, 2, 7, 30, 64, 200};
        plan.size = sizes[random() % 6];
        const bool simple = round % 3 == 0;
        const uint64_t walks = BackTraceCapture::WalksByKeptRules();
        Climb(plan, 0);
        // Simple frames are walked by the rules, not handed back to backtrace().
        if (simple) {
            EXPECT_EQ(BackTraceCapture::WalksByKeptRules(), walks + 1) << "seed " << seed << " round " << round;
        }
        ASSERT_EQ(plan.fastCount, plan.plainCount) << "seed " << seed << " round " << round;
        ASSERT_GT(plan.plainCount, 0);
        // The first frame is the return into the top, from its two calls: near each other, the
        // sanitizers' checks between them taking a few hundred bytes more.
        const auto first = [](void* a) { return reinterpret_cast<uintptr_t>(a); };
        const uintptr_t a = first(plan.fast[0]), b = first(plan.plain[0]);
        EXPECT_LT(a > b ? a - b : b - a, 4096u) << "seed " << seed << " round " << round;
        for (int i = 1; i < plan.plainCount; ++i)
            ASSERT_EQ(plan.fast[size_t(i)], plan.plain[size_t(i)])
                << "seed " << seed << " round " << round << " frame " << i;
    }
}

TEST(BackTraceCapture, TheKeptRulesWalkAsBacktraceOverGeneratedStacks)
{
    CheckPlans(20270103, 400);
    CheckPlans(7, 200); // the rules kept by now answer again
    // Another thread's stack ends at its own outermost frame.
    std::thread other([] { CheckPlans(99, 200); });
    other.join();
}

TEST(BackTraceCapture, TakeKeepsTheFramesOfItsCaller)
{
    void* plain[64];
    const int count = BackTraceCapture::Frames(plain, 64, true);
    const auto capture = BackTraceCapture::Take(1);
    Json::Value json;
    Json::Reader reader;
    ASSERT_TRUE(reader.parse(capture->Write(), json));
    // The first frame is the return into this test from Take; from its caller on the two are one.
    ASSERT_EQ(int(json["Stack"].size()), count);
    for (int i = 1; i < count; ++i) {
        char text[2 + 16 + 1];
        std::snprintf(text, sizeof text, "0x%08" PRIxPTR, reinterpret_cast<uintptr_t>(plain[i]));
        EXPECT_EQ(json["Stack"][i].asString(), text) << i;
    }
}

} // namespace
