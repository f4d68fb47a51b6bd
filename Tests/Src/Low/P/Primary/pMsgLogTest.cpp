// Message boxes and the message logger, seen through a recording box sink.
#include "Src/Low/P/Primary/pMsgLog.h"

#include "Platform/Win32/MessageBox.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pString.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

// Records every box instead of showing it and answers from a queue, so a test can check both what
// was displayed and how the reply was used.
class zpMessageOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink captures the fixture, so TearDown has to put the previous one back before the
        // fixture is destroyed.
        mPreviousSink = fvplatform::SetMessageBoxSink([this](const fvplatform::MessageBoxRequest& box) {
            mBoxes.push_back(box);
            // Tests that do not care about the reply leave the queue empty and get OK for each
            // box.
            if (mAnswers.empty())
                return IDOK;
            // Replies are used up in the order the boxes appear, with debugger prompts counted
            // among them.
            int answer = mAnswers.front();
            mAnswers.pop_front();
            return answer;
        });
        mPreviousQuiet = zpSetMessagesQuiet(false);
        // With the prompt on, a message could bring a second box and upset the counts; the tests
        // about the prompt turn it on themselves.
        mPreviousPrompt = zpSetDebugPrompt(false);
    }
    void TearDown() override
    {
        zpSetDebugPrompt(mPreviousPrompt);
        zpSetMessagesQuiet(mPreviousQuiet);
        fvplatform::SetMessageBoxSink(mPreviousSink);
    }

    std::vector<fvplatform::MessageBoxRequest> mBoxes;
    std::deque<int> mAnswers;

private:
    fvplatform::MessageBoxSink mPreviousSink;
    bool mPreviousQuiet = false;
    bool mPreviousPrompt = true;
};

TEST_F(zpMessageOutput, KindsChooseButtonsAndIconsAndAnswersMapBack)
{
    // OK and Yes come back as 1, No as 0 and Cancel as 65535, which is -1 in 16 bits. Any other
    // button, such as Retry in the last row, gives 65534. The unknown kind 77 falls back to a
    // plain OK box with no icon.
    struct Case { uint16_t kind; UINT style; int button; uint16_t answer; } cases[] = {
        {0, MB_OK | MB_ICONINFORMATION, IDOK, 1},
        {10, MB_OK | MB_ICONINFORMATION, IDOK, 1},
        {20, MB_OKCANCEL | MB_ICONQUESTION, IDCANCEL, 65535},
        {30, MB_OKCANCEL | MB_ICONQUESTION, IDOK, 1},
        {40, MB_YESNO | MB_ICONQUESTION, IDNO, 0},
        {40, MB_YESNO | MB_ICONQUESTION, IDYES, 1},
        {50, MB_YESNOCANCEL | MB_ICONSTOP, IDCANCEL, 65535},
        {77, MB_OK, IDOK, 1},
        {10, MB_OK | MB_ICONINFORMATION, IDRETRY, 65534},
    };
    for (const auto& c : cases) {
        // Boxes from the previous row must go, as the checks below read the first entry.
        mBoxes.clear();
        mAnswers = {c.button};
        zpError status(0);
        // The final 7 is what the function returns when it shows no box, so it must not come back
        // in these rows.
        EXPECT_EQ(zpShowMessage(status, "Save?", "Formovar", c.kind, 7), c.answer) << c.kind;
        ASSERT_EQ(mBoxes.size(), 1u);
        // The system modal flag is added to every kind, including the unknown one.
        EXPECT_EQ(mBoxes[0].type, c.style | MB_SYSTEMMODAL) << c.kind;
        EXPECT_EQ(mBoxes[0].owner, nullptr);
        EXPECT_EQ(mBoxes[0].text, "Save?");
        EXPECT_EQ(mBoxes[0].caption, "Formovar");
        EXPECT_EQ(status.GetCode(), 0);
    }
}

TEST_F(zpMessageOutput, ErrorAlreadySetShowsNothing)
{
    zpError status(3);
    // The status already holds an error, so the call returns its last argument, 42, and leaves the
    // code as it was.
    EXPECT_EQ(zpShowMessage(status, "text", nullptr, 10, 42), 42);
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_EQ(status.GetCode(), 3);
}

TEST_F(zpMessageOutput, QuietSwitch)
{
    {
        // Quiet for the length of this block; the destructor restores the earlier state, which the
        // checks after the block rely on.
        zpQuietMessages quiet;
        EXPECT_TRUE(zpAreMessagesQuiet());
        // A suppressed message answers 65534, the value for an unknown button, and not the 1
        // passed as the last argument.
        EXPECT_EQ(zpShowMessageResult("hidden", "T", 10, 1), 65534);
        zpMessageLogger logger;
        // Even a fatal log message stays hidden, because the logger shows its texts through the
        // same boxes.
        logger.Fatal("also hidden", "any");
    }
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_FALSE(zpAreMessagesQuiet());
    EXPECT_EQ(zpShowMessageResult("shown", nullptr, 10, 1), 1);
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].caption, "Warning"); // the title when none is given
}

TEST_F(zpMessageOutput, ZpStringArguments)
{
    zpString text("from a string");
    zpError status(0);
    // Here the text is a zpString passed by address; the missing title again becomes "Warning".
    zpShowMessage(status, &text, nullptr, 10, 1);
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].text, "from a string");
    EXPECT_EQ(mBoxes[0].caption, "Warning");
}

TEST_F(zpMessageOutput, ErrorTextFollowsTheMessage)
{
    // Code 24 on its own shows just the message, while code 3 adds the printed error on a new
    // line.
    zpShowError("Could not save", zpError(24), nullptr, 10, 1);
    zpShowError("Could not save", zpError(3), "Saving", 10, 1);
    zpError withContext(24);
    withContext.AddContext(zpCStringContext("F", 9, "while saving"));
    // The context gives this error an exception, and then the error text follows despite code 24.
    zpShowError("Message only?", withContext, nullptr, 10, 1);
    // An error of code 0 is not left out: the info box still gets its line.
    zpShowInfo("Done", zpError(0));
    zpShowWarning("Careful", withContext); // code 24 drops the error text even with an exception

    ASSERT_EQ(mBoxes.size(), 5u);
    EXPECT_EQ(mBoxes[0].text, "Could not save");
    EXPECT_EQ(mBoxes[1].text, "Could not save\nzpError: error code =     3\n");
    EXPECT_EQ(mBoxes[1].caption, "Saving");
    EXPECT_NE(mBoxes[2].text.find("zpCStringContext: string = while saving"), std::string::npos);
    EXPECT_EQ(mBoxes[3].text, "Done\nzpError: error code =     0\n");
    EXPECT_EQ(mBoxes[3].caption, "Info");
    EXPECT_EQ(mBoxes[3].type, MB_OK | MB_ICONINFORMATION | MB_SYSTEMMODAL);
    EXPECT_EQ(mBoxes[4].text, "Careful");
    EXPECT_EQ(mBoxes[4].caption, "Warning");
}

TEST_F(zpMessageOutput, DebugPromptFollowsOutsideDebugModeToo)
{
    // The prompt must depend on its own switch and not on debug mode, so the test makes sure that
    // the mode is off.
    ASSERT_FALSE(zpIsDebugMode());
    zpSetDebugPrompt(true);
    // The first reply closes the message, the second answers the debugger prompt that follows it.
    mAnswers = {IDOK, IDYES};
    EXPECT_EQ(zpShowMessageResult("one"), 1);
    ASSERT_EQ(mBoxes.size(), 2u);
    EXPECT_EQ(mBoxes[1].caption, "WIN32 Debug Message Option");
    // Yes leaves the prompt switched on; only Cancel is expected to turn it off, as the next test
    // shows.
    EXPECT_TRUE(zpIsDebugPromptOn());
    // Without the switch nothing asks.
    zpSetDebugPrompt(false);
    zpShowError("Damaged template", zpError(120));
    ASSERT_EQ(mBoxes.size(), 3u);
    EXPECT_EQ(mBoxes[2].text.find("debugger"), std::string::npos) << mBoxes[2].text;
}

TEST_F(zpMessageOutput, DebugPromptFollowsInDebugModeUntilCancelled)
{
    const bool previousMode = zpSetDebugMode(true);
    zpSetDebugPrompt(true);
    // In order: message one, its prompt, message two, its prompt, message three. Cancel at the
    // second prompt means that message three brings none, so five replies are enough.
    mAnswers = {IDOK, IDNO, IDOK, IDCANCEL, IDOK};
    // The result is the answer to the message, 1 for OK; the No given to the prompt does not
    // replace it.
    EXPECT_EQ(zpShowMessageResult("one"), 1);
    EXPECT_EQ(zpShowMessageResult("two"), 1);
    EXPECT_EQ(zpShowMessageResult("three"), 1);
    ASSERT_EQ(mBoxes.size(), 5u);
    EXPECT_EQ(mBoxes[1].text, "Break into debugger? (Cancel to supress this in future)");
    EXPECT_EQ(mBoxes[1].caption, "WIN32 Debug Message Option");
    EXPECT_EQ(mBoxes[1].type, MB_YESNOCANCEL | MB_ICONQUESTION | MB_SYSTEMMODAL);
    EXPECT_EQ(mBoxes[3].caption, "WIN32 Debug Message Option");
    EXPECT_EQ(mBoxes[4].text, "three");
    // Cancel clears the prompt switch but leaves debug mode itself on.
    EXPECT_FALSE(zpIsDebugPromptOn());
    EXPECT_TRUE(zpIsDebugMode());
    // TearDown does not cover debug mode, so the test restores it.
    zpSetDebugMode(previousMode);
}

TEST_F(zpMessageOutput, LoggerLevelsPerDomain)
{
    zpMessageLogger logger;
    // Without a level of its own a domain starts at error: error and fatal pass, warnings do not.
    EXPECT_TRUE(logger.IsErrorEnabled("any"));
    EXPECT_TRUE(logger.IsFatalEnabled("any"));
    EXPECT_FALSE(logger.IsWarnEnabled("any"));
    logger.SetLevel(0, "any");
    EXPECT_TRUE(logger.IsTraceEnabled("any"));
    EXPECT_TRUE(logger.IsDebugEnabled("any"));
    EXPECT_TRUE(logger.IsInfoEnabled("any"));
    EXPECT_FALSE(logger.IsWarnEnabled("other"));
    EXPECT_FALSE(logger.IsWarnEnabled("Any")); // domains compare byte by byte
    // Resetting brings back that starting level, so warnings are off again while errors still
    // pass.
    logger.ResetLevel("any");
    EXPECT_FALSE(logger.IsWarnEnabled("any"));
    EXPECT_TRUE(logger.IsErrorEnabled("any"));

    zpMessageLogger another;
    // Levels belong to one logger object; a second logger does not see the change.
    logger.SetLevel(0, "QKN.ServiceBus");
    EXPECT_FALSE(another.IsTraceEnabled("QKN.ServiceBus"));
}

TEST_F(zpMessageOutput, LoggerShowsEnabledMessagesWithThePrefix)
{
    zpMessageLogger logger;
    logger.Error("Could not initalize RelevantData", "VKR.CoreTemplate");
    logger.Warn("dropped", "VKR.CoreTemplate");
    logger.Info("dropped", "VKR.CoreTemplate");
    // Level 2 is INFO, so info and warnings now pass in this domain while debug messages are still
    // dropped.
    logger.SetLevel(2, "QKN.ServiceBus");
    logger.Info(Velanor::Osk::Vmo::GenericValue(std::string("cache hit")), "QKN.ServiceBus");
    logger.Warn("slow", "QKN.ServiceBus");
    logger.Debug("dropped", "QKN.ServiceBus");
    // A number above the known levels counts as severe enough to show, and its level name is left
    // empty.
    logger.Log("odd level", "x", 9);

    ASSERT_EQ(mBoxes.size(), 4u);
    EXPECT_EQ(mBoxes[0].text, "loggingLevel=ERROR; loggingDomain=VKR.CoreTemplate; Could not initalize RelevantData");
    EXPECT_EQ(mBoxes[0].caption, "Warning");
    // Info messages carry the line for error code 0, as zpShowInfo gave above; the error and
    // warning boxes have just the prefixed message.
    EXPECT_EQ(mBoxes[1].text, "loggingLevel=INFO; loggingDomain=QKN.ServiceBus; cache hit\nzpError: error code =     0\n");
    EXPECT_EQ(mBoxes[1].caption, "Info");
    EXPECT_EQ(mBoxes[2].text, "loggingLevel=WARN; loggingDomain=QKN.ServiceBus; slow");
    EXPECT_EQ(mBoxes[2].caption, "Warning");
    EXPECT_EQ(mBoxes[3].text, "loggingLevel=; loggingDomain=x; odd level");
}

TEST_F(zpMessageOutput, LoggerThroughTheInterface)
{
    zpMessageLogger concrete;
    Velanor::Osk::Vmo::Logging::ILogger& logger = concrete;
    // Level 5 is the fatal level, so the error is dropped and the fatal message still appears.
    logger.SetLevel(5, "quiet.domain");
    logger.Error("dropped", "quiet.domain");
    // A number is accepted as the message and shown as its digits.
    logger.Fatal(Velanor::Osk::Vmo::GenericValue(12), "quiet.domain");
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].text, "loggingLevel=FATAL; loggingDomain=quiet.domain; 12");
    EXPECT_STREQ(zpMessageLogger::LevelName(3), "WARN");
    // An index outside the table gives an empty name and not a null pointer, so the result can be
    // put into a text directly.
    EXPECT_STREQ(zpMessageLogger::LevelName(-1), "");
}

} // namespace
