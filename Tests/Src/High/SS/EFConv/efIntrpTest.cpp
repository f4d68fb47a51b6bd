// The e-file interpreter keeps each procedure's section loaded for the run: what it keeps, and when it lets go.
#include "Src/High/SS/EFConv/efIntrp.h"

#include <memory>
#include <new>
#include <vector>

#include "Src/High/SS/EFConv/efCdSctn.h"
#include "Tests/Src/High/SS/EFConv/efCodeWorld.h"
#include "Tests/Support/StepBudget.h"

namespace {

class KeptProcedures : public eftest::EFileProgramWorld {
protected:
    // Converts through one section object, so its interpreter outlives the runs.
    std::string Convert(zefCodeSection& section, zpError& error)
    {
        zefOFStream stream(error);
        section.Convert(error, mSet, 65535, &stream, nullptr, 0);
        return eftest::StreamText(stream);
    }
    // Converts twice through one section object: each run gives text, ends with code and keeps nothing after.
    void ConvertTwice(const std::string& text, Error_t_t code)
    {
        zpError err(0);
        zefCodeSection section(err, 0, zpString("host"), nullptr);
        ASSERT_TRUE(err.IsOK());
        for (int run = 0; run < 2; ++run) {
            zpError error(0);
            EXPECT_EQ(Convert(section, error), text) << run;
            EXPECT_EQ(error.GetCode(), code) << run;
            EXPECT_EQ(section.GetInterpreter().GetKeptProcedureCount(), 0u) << run;
            section.GetInterpreter().ResetStack();
        }
    }
};

zefCodeSection* gWatched = nullptr;
size_t gMostKept = 0;

// Asked during the run: notes how many sections the interpreter keeps.
uint16_t NoteKept()
{
    if (gWatched)
        gMostKept = std::max(gMostKept, gWatched->GetInterpreter().GetKeptProcedureCount());
    return 0;
}

std::string Writer(const char* text)
{
    return std::string(R"(<section>
      EfCallProcedure 1
      EfCallProcedure 1
      EfCallProcedure 2
    </section>
    <procedure name="ONE" number="1">
      OpTypeStringLiteral ")") + text + R"("
      EfWriteValue
    </procedure>
    <procedure name="TWO" number="2">
      OpTypeStringLiteral "|"
      EfWriteValue
      EfCallProcedure 1
    </procedure>)";
}

TEST_F(KeptProcedures, EachProcedureIsKeptOnceDuringTheRunAndDroppedAtItsEnd)
{
    Build(Writer("a"));
    zpError err(0);
    zefCodeSection section(err, 0, zpString("host"), NoteKept);
    ASSERT_TRUE(err.IsOK());
    gWatched = &section;
    gMostKept = 0;
    zpError error(0);
    EXPECT_EQ(Convert(section, error), "aa|a");
    gWatched = nullptr;
    EXPECT_TRUE(error.IsOK()) << fvtest::ErrorText(error);
    EXPECT_EQ(gMostKept, 2u);
    EXPECT_EQ(section.GetInterpreter().GetKeptProcedureCount(), 0u);
}

// The same interpreter over a template closed and built again with other code: the new code runs.
TEST_F(KeptProcedures, ATemplateBuiltAgainIsLoadedAfreshByTheNextRun)
{
    zpError err(0);
    zefCodeSection section(err, 0, zpString("host"), nullptr);
    ASSERT_TRUE(err.IsOK());
    Build(Writer("a"));
    zpError first(0);
    EXPECT_EQ(Convert(section, first), "aa|a");
    CloseEntity();
    Build(Writer("b"));
    zpError second(0);
    EXPECT_EQ(Convert(section, second), "bb|b");
    EXPECT_TRUE(first.IsOK() && second.IsOK());
    EXPECT_EQ(section.GetInterpreter().GetKeptProcedureCount(), 0u);
}

// A run that fails inside a procedure lets go of what it kept; the next run starts clean.
TEST_F(KeptProcedures, ARunEndingOnAnErrorDropsWhatItKept)
{
    Build(R"(<section>
      EfCallProcedure 1
      EfCallProcedure 2
    </section>
    <procedure name="ONE" number="1">
      OpTypeStringLiteral "a"
      EfWriteValue
    </procedure>
    <procedure name="FAIL" number="2">
      EfCallProcedure 1
      OpTypeStringLiteral "stop"
      EfFail
    </procedure>)");
    ConvertTwice("aa", kefErrFailure);
}

// A procedure that calls itself runs on a section of its own each level deep:
// the caller's place in its code and its parameter survive the nested call.
TEST_F(KeptProcedures, ARecursiveCallDoesNotShareTheRunningSection)
{
    Build(R"(<section>
      OpTypeIntegerLiteral 3
      EfCallProcedure 1
      OpTypeStringLiteral "/"
      EfWriteValue
      OpTypeIntegerLiteral 2
      EfCallProcedure 1
    </section>
    <procedure name="DOWN" number="1">
      .param n Integer
      OpTypeUserProcParam n
      OpTypeIntegerLiteral 0
      OpCodeGreaterThan
      OpCodeJumpIfFalse done
      OpTypeUserProcParam n
      OpTypeIntegerLiteral 1
      OpCodeSubtract
      EfCallProcedure 1
      OpTypeUserProcParam n
      EfWriteValue
    done:
    </procedure>)");
    auto run = Run();
    ASSERT_TRUE(run.error.IsOK()) << fvtest::ErrorText(run.error);
    EXPECT_EQ(run.text, "123/12");
}

// Procedures whose numbers share a place among the last ones found, one of them recursive and
// so kept more than once, each run their own code, in this run and in the next one.
TEST_F(KeptProcedures, ProceduresFoundAgainByNumberAreTheRightOnes)
{
    Build(R"(<section>
      EfCallProcedure 1
      EfCallProcedure 17
      OpTypeIntegerLiteral 2
      EfCallProcedure 33
      EfCallProcedure 1
      OpTypeIntegerLiteral 3
      EfCallProcedure 33
      EfCallProcedure 17
    </section>
    <procedure name="A" number="1">
      OpTypeStringLiteral "a"
      EfWriteValue
    </procedure>
    <procedure name="B" number="17">
      OpTypeStringLiteral "b"
      EfWriteValue
    </procedure>
    <procedure name="DOWN" number="33">
      .param n Integer
      OpTypeUserProcParam n
      OpTypeIntegerLiteral 0
      OpCodeGreaterThan
      OpCodeJumpIfFalse done
      EfCallProcedure 17
      OpTypeUserProcParam n
      OpTypeIntegerLiteral 1
      OpCodeSubtract
      EfCallProcedure 33
      OpTypeUserProcParam n
      EfWriteValue
    done:
    </procedure>)");
    ConvertTwice("abbb12abbb123b", 0);
}

}  // namespace

namespace {

using EndlessEFileCode = eftest::EFileProgramWorld;

// A program that jumps to itself, in the section or in a procedure it calls, ends with the step
// budget's error naming the form set; what it wrote is no output of a finished conversion.
TEST_F(EndlessEFileCode, ASelfJumpEndsWithTheStepBudgetsError)
{
    for (const char* code : {"<section>spin:\nOpCodeJump spin\n</section>",
                             "<section>\nEfCallProcedure 1\n</section><procedure name=\"SPIN\" number=\"1\">"
                             "spin:\nOpCodeJump spin\n</procedure>"}) {
        Build(code);
        fvtest::StepBudgetScope budget(50000);
        eftest::ProgramRun run = Run();
        EXPECT_EQ(run.error.GetCode(), kpErrStepBudget) << code;
        const std::string text = fvtest::ErrorText(run.error);
        EXPECT_NE(text.find(kpStepBudgetText), std::string::npos) << text;
        EXPECT_NE(text.find("formset: FED"), std::string::npos) << text;
        CloseEntity();
    }
}

}  // namespace

namespace {

// Steps for n: (k, 100 + k) each.
void Fill(zefFormSteps& steps, uint16_t n)
{
    steps.resize(n);
    for (uint16_t k = 0; k < n; ++k)
        steps[k] = {k, uint16_t(100 + k)};
}

void ExpectSteps(const zefFormSteps& steps, uint16_t n)
{
    ASSERT_EQ(steps.size(), n);
    EXPECT_EQ(steps.empty(), n == 0);
    for (uint16_t k = 0; k < n; ++k)
        EXPECT_EQ(steps[k], zefFormSteps::Step(k, uint16_t(100 + k))) << k;
    if (n != 0) {
        EXPECT_EQ(steps.back(), zefFormSteps::Step(uint16_t(n - 1), uint16_t(99 + n)));
    }
}

// An address's steps live in it up to kInline and in a block past that: every
// size reads, grows, shrinks and copies the same either way.
TEST(FormAddressSteps, EverySizeReadsGrowsAndCopiesAlike)
{
    const uint16_t sizes[] = {0, 1, 2, zefFormSteps::kInline - 1, zefFormSteps::kInline, zefFormSteps::kInline + 1,
                              17, 300};
    for (uint16_t n : sizes) {
        SCOPED_TRACE(n);
        zefFormSteps steps;
        Fill(steps, n);
        ExpectSteps(steps, n);

        // Grown by resize: the kept steps stay, the new ones are (0, 0).
        zefFormSteps grown = steps;
        grown.resize(uint16_t(n + 6));
        for (uint16_t k = 0; k < n; ++k)
            EXPECT_EQ(grown[k], steps[k]);
        for (uint16_t k = n; k < n + 6; ++k)
            EXPECT_EQ(grown[k], zefFormSteps::Step(0, 0));
        ExpectSteps(steps, n);  // the copy was its own

        // Shrunk and grown again, the new ones come back as (0, 0).
        if (n != 0) {
            zefFormSteps parent = steps;
            parent.pop_back();
            ExpectSteps(parent, uint16_t(n - 1));
            parent.resize(n);
            EXPECT_EQ(parent[uint16_t(n - 1)], zefFormSteps::Step(0, 0));
        }

        // Assigned over steps of every other size, and over themselves.
        for (uint16_t m : sizes) {
            zefFormSteps other;
            Fill(other, m);
            other = steps;
            ExpectSteps(other, n);
        }
        zefFormSteps& same = steps;
        steps = same;
        ExpectSteps(steps, n);
    }
}

// Addresses made and dropped in any order each start with no form set and no steps.
TEST(FormAddressSteps, AddressesMadeAfterOthersWereDroppedStartEmpty)
{
    std::vector<std::unique_ptr<zefFormAddress>> held;
    for (int round = 0; round < 3; ++round) {
        for (uint16_t n : {0, 3, 9}) {
            std::unique_ptr<zefFormAddress> address(new (std::nothrow) zefFormAddress());
            ASSERT_NE(address, nullptr);
            EXPECT_EQ(address->hasFormSet, 0);
            EXPECT_EQ(address->formSetIndex, 0);
            EXPECT_TRUE(address->pairs.empty());
            address->hasFormSet = 1;
            address->formSetIndex = 7;
            Fill(address->pairs, n);
            held.push_back(std::move(address));
        }
        // The first dropped goes back to be taken again, the others are freed.
        while (!held.empty())
            held.erase(held.begin());
        auto plain = std::make_unique<zefFormAddress>();
        EXPECT_TRUE(plain->pairs.empty());
        EXPECT_EQ(plain->hasFormSet, 0);
    }
}

}  // namespace
