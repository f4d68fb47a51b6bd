/*
 * Drives a field's edit window with keys, characters, clicks and commands and checks how it shares
 * the work with its edit control. A test loads a text, queues the control's next answer in
 * control.script, acts, and then looks at control.calls for what the control was asked and at the
 * text, selection, tip and beeps for what the window made of the answer. Commands are followed
 * through the main window, which records those it receives. Committing, validation messages,
 * calculation errors and the command updates are checked on the same window. Order matters: the
 * answer must be queued before the input that uses it, and loading a text clears the modified
 * marks.
 */
#include <gtest/gtest.h>

#include "Tests/Src/High/SS/EditWnd/weFixture.h"

namespace {

using wetest::Apply;
using wetest::Refuse;
using wetest::FieldWindowTest;

// Both are written by IncompleteHint and read after the keystroke. They are not reset between
// tests, so they tell something only right after a refused character.
uint8_t gHintKind = 0;
uint8_t gHintFormat = 0;

// Every hint is the incomplete-value text, so that the tip shows a known text.
uint16_t IncompleteHint(uint8_t kind, uint8_t format)
{
    gHintKind = kind;
    gHintFormat = format;
    return 10583;
}

constexpr const char* kIncomplete = "Value entered is incomplete.";

// ---- typing ----

TEST_F(FieldWindowTest, ARefusedCharacterBeepsAndShowsTheInputHintOfTheKindAndFormat)
{
    control.SetKind(zccValue::kMoney, 3);
    zweFieldServices::SetInputHintProvider(IncompleteHint);
    Load("12", 2, 2);
    control.script.push_back(Refuse());
    harness->Type("a");
    ASSERT_EQ(control.Count("type"), 1);
    EXPECT_EQ(control.calls[0].text, "12");
    EXPECT_EQ(control.calls[0].arg, "a");
    EXPECT_EQ(Text(), "12");
    EXPECT_EQ(Tip(), kIncomplete);
    EXPECT_EQ(gHintKind, zccValue::kMoney);
    EXPECT_EQ(gHintFormat, 3);
    // One refusal gives one beep together with the tip, and the text stays as it was.
    EXPECT_EQ(ErrorBeeps(), 1);
}

TEST_F(FieldWindowTest, ARefusalThatStillChangesTheTextIsAppliedAndSignalled)
{
    zweFieldServices::SetInputHintProvider(IncompleteHint);
    Load("abc", 3, 3);
    // The last argument marks the answer as a refusal, yet its edit still counts: characters 1 to
    // 3 of "abc" become "Z", which gives "aZ". The window must therefore apply the edit and also
    // beep and show the hint.
    control.script.push_back(Apply(1, 3, "Z", -1, true));
    Char('q');
    EXPECT_EQ(Text(), "aZ");
    EXPECT_EQ(Tip(), kIncomplete);
    EXPECT_EQ(ErrorBeeps(), 1);
}

TEST_F(FieldWindowTest, AnAcceptedCharacterReplacesTheResultsRangeAndPutsTheCaretWhereItSays)
{
    Load("12345");
    Select(1, 3);
    // Replacing "23" by "x" turns "12345" into "1x45". The caret 4 is the end of that text and not
    // the place after the "x", which would be 2, so the two rules for the caret can be told apart.
    control.script.push_back(Apply(1, 3, "x", 4));
    harness->Type("x");
    ASSERT_EQ(control.Count("type"), 1);
    EXPECT_EQ(control.calls[0].start, 1);
    EXPECT_EQ(control.calls[0].end, 3);
    EXPECT_EQ(Text(), "1x45");
    EXPECT_EQ(Sel(), std::make_pair(4, 4));
    EXPECT_EQ(ErrorBeeps(), 0);
    EXPECT_EQ(Tip(), "");

    // Without a caret the caret follows the inserted text; a range given end
    // first covers the same characters.
    control.script.push_back(Apply(3, 1, "yz"));
    // On "1x45" the range 3 to 1 covers "x4", so the result is "1yz5". The caret lands at 1 + 2 =
    // 3, behind the inserted text.
    Char('y');
    EXPECT_EQ(Text(), "1yz5");
    EXPECT_EQ(Sel(), std::make_pair(3, 3));
}

TEST_F(FieldWindowTest, AnEditControlErrorLeavesTheTextAlone)
{
    Load("abc", 1, 1);
    // An error from the control is different from a refusal: the control is asked once for each
    // key, but nothing is applied and no beep sounds.
    control.editError = 4;
    Char('x');
    window->SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(control.Count("type"), 1);
    EXPECT_EQ(control.Count("delete"), 1);
    EXPECT_EQ(ErrorBeeps(), 0);
}

// The printable test does not depend on the C library's locale: accented
// letters of Windows-1252 reach the control, control bytes and the code
// points Windows-1252 leaves undefined do not.
TEST_F(FieldWindowTest, PrintableCharactersReachTheControlAndControlBytesAreDropped)
{
    struct Case {
        unsigned ch;
        bool reaches;
    };
    const Case cases[] = {{' ', true},  {'~', true},  {0xE9, true},  {0xFC, true},  {0x80, true}, {0xA0, true},
                          {0xFF, true}, {0x7F, false}, {0x01, false}, {0x1B, false}, {'\t', false}, {'\r', false},
                          {0x81, false}, {0x8D, false}, {0x8F, false}, {0x90, false}, {0x9D, false}};
    Load("", 0, 0);
    for (const Case& c : cases) {
        control.calls.clear();
        Char(c.ch);
        EXPECT_EQ(control.Count("type"), c.reaches ? 1 : 0) << c.ch;
        if (c.reaches && !control.calls.empty()) {
            // A plain char may be signed, in which case 0xE9 would compare as a negative number.
            // The cast keeps the byte's value.
            EXPECT_EQ(static_cast<unsigned char>(control.calls[0].arg[0]), c.ch);
        }
        EXPECT_EQ(Text(), "") << c.ch; // nothing inserted by the window itself
    }
}

// ---- keys ----

TEST_F(FieldWindowTest, BackspaceAndDeleteGoToTheControlWithTheirDirections)
{
    Load("abcd", 2, 2);
    // The caret stands behind "b", so removing 1 to 2 leaves "acd" with the caret at 1. The Delete
    // that follows starts from there and takes the "c", again 1 to 2.
    control.script.push_back(Apply(1, 2, ""));
    harness->PressKey(VK_BACK);
    ASSERT_EQ(control.Count("delete"), 1);
    // The direction is recorded as "1" for Backspace and "0" for Delete.
    EXPECT_EQ(control.Last("delete")->arg, "1");
    EXPECT_EQ(Text(), "acd");
    control.script.push_back(Apply(1, 2, ""));
    harness->PressKey(VK_DELETE);
    ASSERT_EQ(control.Count("delete"), 2);
    EXPECT_EQ(control.Last("delete")->arg, "0");
    EXPECT_EQ(control.Last("delete")->start, 1);
    EXPECT_EQ(Text(), "ad");
}

TEST_F(FieldWindowTest, ARefusedDeleteBeepsAndLeavesTheCaret)
{
    zweFieldServices::SetInputHintProvider(IncompleteHint);
    Load("abc", 3, 3);
    control.script.push_back(Refuse());
    harness->PressKey(VK_DELETE);
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(Sel(), std::make_pair(3, 3));
    EXPECT_EQ(Tip(), kIncomplete);
    EXPECT_EQ(ErrorBeeps(), 1);
}

TEST_F(FieldWindowTest, ThePeriodIsTypedNeverDeleted)
{
    Load("12", 2, 2);
    control.script.push_back(Apply(2, 2, "."));
    // The character code of the period, 0x2E, is also the value of VK_DELETE. A handler that mixes
    // up characters and keys would delete here instead of typing.
    harness->Type(".");
    EXPECT_EQ(control.Count("delete"), 0);
    ASSERT_EQ(control.Count("type"), 1);
    EXPECT_EQ(control.calls[0].arg, ".");
    EXPECT_EQ(Text(), "12.");
}

TEST_F(FieldWindowTest, ModifiedBackspaceDoesNothingAndCtrlDeleteIsTheDefault)
{
    Load("abcd", 2, 2);
    harness->PressKey(VK_BACK, true); // Shift+Backspace
    harness->PressKey(VK_BACK, false, true); // Ctrl+Backspace
    EXPECT_EQ(Text(), "abcd");
    EXPECT_EQ(control.calls.size(), 0u);
    // Ctrl+Delete: the platform's own deletion, without the control.
    harness->PressKey(VK_DELETE, false, true);
    // The "c" behind the caret goes although the control was not asked, so rules that the control
    // applies to deletions have no say on this path.
    EXPECT_EQ(control.Count("delete"), 0);
    EXPECT_EQ(Text(), "abd");
}

TEST_F(FieldWindowTest, ClipboardKeysPostTheEditCommands)
{
    struct Case {
        int key;
        bool shift;
        bool ctrl;
        const char* expectText;
        const char* expectClipboard;
        bool pastes;
    };
    const Case cases[] = {
        {VK_INSERT, false, true, "abcd", "bc", false}, // Ctrl+Insert copies
        {'C', false, true, "abcd", "bc", false},
        {VK_DELETE, true, false, "ad", "bc", false}, // Shift+Delete cuts
        {'X', false, true, "ad", "bc", false},
        {VK_INSERT, true, false, "aPd", "P", true}, // Shift+Insert pastes
        {'V', false, true, "aPd", "P", true},
    };
    for (const Case& c : cases) {
        Load("abcd");
        Select(1, 3);
        // The clipboard starts as "old" in the copy and cut rows, so finding "bc" there afterwards
        // proves that the command wrote it.
        PutClipboard(c.pastes ? "P" : "old");
        control.calls.clear();
        main->received.clear();
        // Only a paste asks the control, so only those rows queue an answer. An answer queued for
        // a copy would stay in the script for a later row.
        if (c.pastes)
            control.script.push_back(Apply(1, 3, "P"));
        harness->PressKey(c.key, c.shift, c.ctrl);
        EXPECT_EQ(Text(), c.expectText) << c.key;
        EXPECT_EQ(Clipboard(), c.expectClipboard) << c.key;
        EXPECT_EQ(control.Count("paste"), c.pastes ? 1 : 0) << c.key;
        EXPECT_EQ(main->received.size(), 1u) << c.key; // through the main window
        // Shift+Delete is a cut, so it must not also arrive as a deletion at the control.
        EXPECT_EQ(control.Count("delete"), 0) << c.key;
    }
}

TEST_F(FieldWindowTest, ACommandItsHandlersDisableIsNotPostedButTheKeyIsSwallowed)
{
    Load("abcd", 2, 2); // nothing selected: Cut is disabled
    // If the key were passed on after the disabled command, the "c" behind the caret could be
    // deleted. The unchanged text rules that out.
    harness->PressKey(VK_DELETE, true);
    EXPECT_EQ(main->received.size(), 0u);
    EXPECT_EQ(Text(), "abcd");
}

TEST_F(FieldWindowTest, TabEnterAndEscapeAreDroppedByTheCharacterHandler)
{
    Load("ab", 1, 1);
    // Tab, carriage return, line feed and Escape, sent as characters without their key messages.
    // They must neither change the text nor reach the control.
    for (UINT ch : {9u, 13u, 10u, 27u}) {
        Char(ch);
        EXPECT_EQ(Text(), "ab") << ch;
    }
    EXPECT_EQ(control.calls.size(), 0u);
}

TEST_F(FieldWindowTest, F8TogglesTheEstimatedStateAndCommits)
{
    control.GetBinding().SetStateFlags(kedStateOverride); // a value the user may edit
    Load("42", 2, 2);
    // The text is marked as modified, so the toggle has something to commit: one commit reaches
    // the control and one field-changed command the main window.
    window->SetModify(TRUE);
    harness->PressKey(VK_F8);
    EXPECT_TRUE(control.IsEstimated());
    EXPECT_EQ(control.Count("commit"), 1);
    EXPECT_EQ(main->Received(kweFieldChangedCommand), 1);
    // Again: unmarked.
    harness->PressKey(VK_F8);
    EXPECT_FALSE(control.IsEstimated());
}

TEST_F(FieldWindowTest, F8DoesNothingWhereEstimatingIsNotAllowed)
{
    control.GetBinding().SetStateFlags(kedStateComputed);
    Load("42", 2, 2);
    harness->PressKey(VK_F8);
    EXPECT_FALSE(control.IsEstimated());
    EXPECT_EQ(control.Count("commit"), 0);
    EXPECT_EQ(main->Received(kweMarkEstimatedCommand), 0);
}

TEST_F(FieldWindowTest, ARefusedValueOnMarkingEstimatedShowsItsMessage)
{
    control.GetBinding().SetStateFlags(kedStateOverride);
    control.commitReason = 7;
    Load("12", 2, 2);
    window->SetModify(TRUE);
    harness->PressKey(VK_F8);
    EXPECT_EQ(Tip(), "The Social Security Number\nentered is not valid.");
    // The refusal with reason 7 shows the message, but the field-changed command is still received
    // once. A refused value does not stop the notification.
    EXPECT_EQ(main->Received(kweFieldChangedCommand), 1);
}

TEST_F(FieldWindowTest, F11PostsTheClearCommandOnlyWhenTheJumpTestHoldsAndTheCommandIsEnabled)
{
    struct Case {
        bool clientEntered;
        bool enabled;
        bool shift;
        int posted;
    };
    // Only the first row meets all the conditions. Each other row breaks exactly one of them: the
    // command is disabled, the value is not client entered, or Shift is held.
    const Case cases[] = {{true, true, false, 1}, {true, false, false, 0}, {false, true, false, 0},
                          {true, true, true, 0}};
    for (const Case& c : cases) {
        control.GetBinding().SetStateFlags(c.clientEntered ? kedStateClientEntered : 0);
        main->clearEnabled = c.enabled;
        main->received.clear();
        Load("ab", 1, 1);
        harness->PressKey(VK_F11, c.shift);
        EXPECT_EQ(main->Received(kweClearClientEnteredCommand), c.posted)
            << c.clientEntered << c.enabled << c.shift;
        EXPECT_EQ(Text(), "ab");
    }
}

TEST_F(FieldWindowTest, F2WithTheWholeTextSelectedOrAfterEditingBeganDoesNothingSpecial)
{
    Load("abcd"); // the whole text selected, as the field editor loads it
    harness->PressKey(VK_F2);
    EXPECT_EQ(Sel(), std::make_pair(0, 4));
    EXPECT_EQ(window->IsModified(), 0);

    // A part selected: the caret goes to its end and editing begins.
    Select(1, 3);
    harness->PressKey(VK_F2);
    EXPECT_EQ(Sel(), std::make_pair(3, 3));
    EXPECT_EQ(window->IsModified(), 1);

    // Pressed again once editing began: nothing moves.
    Select(0, 2);
    // The edited mark is still set from the press before, and that alone makes this press leave
    // the selection at 0 to 2. Another Load would clear the mark and start afresh.
    harness->PressKey(VK_F2);
    EXPECT_EQ(Sel(), std::make_pair(0, 2));
}

TEST_F(FieldWindowTest, HomeAndEndMarkTheWindowEditedWhenTheLineHasUnselectedText)
{
    // Load clears the mark, so each of the three states starts unedited. With the whole text
    // selected or with no text there is nothing unselected, and the key leaves the mark at 0; with
    // the caret at 2 in "abcd" it sets it.
    for (int key : {VK_HOME, VK_END}) {
        Load("abcd");
        harness->PressKey(key);
        EXPECT_EQ(window->IsModified(), 0) << key; // all of it selected
        Load("abcd", 2, 2);
        harness->PressKey(key);
        EXPECT_EQ(window->IsModified(), 1) << key;
        Load("", 0, 0);
        harness->PressKey(key);
        EXPECT_EQ(window->IsModified(), 0) << key;
    }
}

TEST_F(FieldWindowTest, AKeyRemovesTheTipAndAClickBeginsEditing)
{
    window->ShowTip(10583);
    ASSERT_EQ(Tip(), kIncomplete);
    EXPECT_EQ(tips->GetTipCount(), 1);
    harness->PressKey(VK_LEFT);
    EXPECT_EQ(tips->GetTipCount(), 0);

    // Loading again clears the edited mark, so the 1 below can come only from the click.
    Load("abcd");
    harness->Click(window->m_hWnd, 5, 5);
    EXPECT_EQ(window->IsModified(), 1);
}

// ---- setting text, committing ----

TEST_F(FieldWindowTest, SetTextSelectsAndClearsBothModifiedMarks)
{
    window->SetModify(TRUE);
    // SetModify sets the platform control's mark and the click sets the window's own edited mark,
    // so the Load below has both to clear.
    harness->Click(window->m_hWnd, 5, 5);
    Load("hello", 1, 3);
    EXPECT_EQ(Text(), "hello");
    EXPECT_EQ(Sel(), std::make_pair(1, 3));
    EXPECT_FALSE(window->GetModify());
    EXPECT_EQ(window->IsModified(), 0);
    // The control's modified mark is latched into edited.
    window->SetModify(TRUE);
    EXPECT_EQ(window->IsModified(), 1);
}

TEST_F(FieldWindowTest, AnUnmodifiedWindowOverACleanControlCommitsNothing)
{
    Load("abc");
    // The control's mark has to be clear as well as the window's. CommitValue then answers 0, the
    // code for accepted, without a single call to the control.
    control.SetModified(0);
    zpError err(0);
    EXPECT_EQ(window->CommitValue(err), 0);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(control.calls.size(), 0u);
}

TEST_F(FieldWindowTest, CommitPassesTheWholeTextThroughPasteThenCommitAndClearsBothMarks)
{
    Load("1234", 4, 4);
    // This answer would overwrite the whole text if the window applied it. The commit uses the
    // paste step only to pass the text through the control.
    control.script.push_back(Apply(0, 4, "should not be applied"));
    window->SetModify(TRUE);
    zpError err(0);
    EXPECT_EQ(window->CommitValue(err), 0);
    EXPECT_TRUE(err.IsOK());
    ASSERT_EQ(control.calls.size(), 2u);
    EXPECT_EQ(control.calls[0].op, "paste");
    EXPECT_EQ(control.calls[0].text, "1234");
    EXPECT_EQ(control.calls[0].arg, "1234");
    EXPECT_EQ(control.calls[0].start, 0);
    // The end passed here is the index of the last character, 4 - 1 = 3. A typed character passes
    // the selection's end instead, one past the last selected character.
    EXPECT_EQ(control.calls[0].end, 3);
    EXPECT_EQ(control.calls[1].op, "commit");
    EXPECT_EQ(control.calls[1].text, "1234");
    EXPECT_EQ(Text(), "1234"); // the paste's answer is discarded
    EXPECT_FALSE(window->GetModify());
    EXPECT_FALSE(control.IsModified());
}

TEST_F(FieldWindowTest, CommitAnswersTheReasonAndCountsAnIncompleteValueAsAccepted)
{
    struct Case {
        uint16_t reason;
        uint16_t error;
        uint16_t answer;
        bool cleared;
    };
    // Reason 5, an incomplete value, is answered as 0 and clears the marks. Reasons 3 and 11 come
    // back as they are and keep them. In the last row the answer is also 0 but the error is 4 and
    // the marks stay, so a caller has to look at the error and not only at the answer.
    const Case cases[] = {{5, 0, 0, true}, {3, 0, 3, false}, {11, 0, 11, false}, {0, 4, 0, false}};
    for (const Case& c : cases) {
        Load("", 0, 0); // an empty text is passed over 0 to 0
        control.SetModified(1);
        control.commitReason = c.reason;
        control.commitError = c.error;
        control.calls.clear();
        window->SetModify(TRUE);
        zpError err(0);
        EXPECT_EQ(window->CommitValue(err), c.answer) << c.reason;
        EXPECT_EQ(err.GetCode(), c.error) << c.reason;
        // For an empty text the last index would be 0 - 1, so the end is held at 0.
        EXPECT_EQ(control.calls.at(0).end, 0);
        EXPECT_EQ(!window->GetModify(), c.cleared) << c.reason;
        EXPECT_EQ(!control.IsModified(), c.cleared) << c.reason;
    }
}

// ---- validation messages ----

TEST_F(FieldWindowTest, ValidationMessagesByReasonAndDisplayKind)
{
    const char* kDate = "Dates must be entered as mm/dd/yyyy.\nFor example, June 15, 2011 would\nbe entered as 06/15/2011.";
    const char* kMonthDay = "Dates must be entered as mm/dd.\nFor example, June 15th would\nbe entered as 06/15.";
    const char* kMonthYear = "Dates must be entered as mm/yyyy.\nFor example, June, 2011 would\nbe entered as 06/2011.";
    const char* kSSN = "The Social Security Number\nentered is not valid.";
    const char* kEIN = "The Employer Identification\nNumber entered is not valid.";
    const char* kCard = "This credit card number is not\nvalid. Please double-check the\nnumber and try again.";
    const char* kGeneral = "Error editing value.  Check\nyour typing and try again.";
    struct Case {
        uint16_t reason;
        uint8_t kind;
        const char* message; // "" for nothing shown
    };
    // The display kind matters for reasons 5 and 6 only. Reason 5 falls back to the incomplete
    // text for a kind without its own message, while reason 6 knows just the three date kinds and
    // shows nothing for others. Reasons 7, 8 and 11 have fixed messages whatever the kind, and 2,
    // 9, 10 and 12 share the general one.
    const Case cases[] = {
        {0, zccValue::kText, ""},
        {1, zccValue::kMoney, "The value is too large for this field.\nPlease enter a smaller number."},
        {5, 4, kDate},
        {5, 5, kMonthDay},
        {5, 6, kMonthYear},
        {5, 8, kSSN},
        {5, 9, kEIN},
        {5, 24, kCard},
        {5, zccValue::kText, kIncomplete},
        {6, 4, kDate},
        {6, 5, kMonthDay},
        {6, 6, kMonthYear},
        {6, zccValue::kText, ""},
        {6, 8, ""},
        {7, zccValue::kText, kSSN},
        {8, zccValue::kText, kEIN},
        {11, zccValue::kText, kCard},
        {2, zccValue::kText, kGeneral},
        {9, zccValue::kText, kGeneral},
        {10, zccValue::kText, kGeneral},
        {12, 4, kGeneral},
    };
    for (const Case& c : cases) {
        control.SetKind(c.kind, 0);
        // The tip and the beeps of the row before are cleared, so a row that expects silence isn't
        // judged by leftovers.
        tips->RemoveTips(window->m_hWnd, kafAllTips);
        fvplatform::ClearBeeps();
        window->ShowValidationError(c.reason);
        EXPECT_EQ(Tip(), c.message) << c.reason << " " << int(c.kind);
        EXPECT_EQ(ErrorBeeps(), *c.message ? 1 : 0) << c.reason << " " << int(c.kind);
    }
}

TEST_F(FieldWindowTest, LimitMessagesCarryTheFormattedLimitAndOnePeriod)
{
    zpError err(0);
    control.SetKind(zccValue::kNumber, 0);
    ASSERT_TRUE(control.SetLimits(zccValue(err, zccValue::kNumber, "5", 0), zccValue(err, zccValue::kNumber, "1000", 0))
                    .IsOK());
    zpString low, high;
    // The expected numbers come from the field formatter itself, so the check holds whatever way
    // it writes 1000. Reason 3 uses the low limit and reason 4 the high one.
    ASSERT_TRUE(zedFormatFieldValue(control.GetLowLimit(), 0, low).IsOK());
    ASSERT_TRUE(zedFormatFieldValue(control.GetHighLimit(), 0, high).IsOK());
    ASSERT_FALSE(high.IsEmpty());
    window->ShowValidationError(3);
    EXPECT_EQ(Tip(), std::string("The value entered must be\nequal to or greater than ") + low.GetText() + ".");
    window->ShowValidationError(4);
    EXPECT_EQ(Tip(), std::string("The value entered must be\nless than or equal to ") + high.GetText() + ".");

    // A limit that ends in a period gets no second one.
    zccValue::RegisterDefaultTable(err);
    control.SetKind(zccValue::kText, 0);
    zccValue a, z;
    a.Set(err, zccValue::kText, "a", 0, zccValue::kDefaultTable);
    // The limit brings its own period. Adding another would end the message in "z..".
    z.Set(err, zccValue::kText, "z.", 0, zccValue::kDefaultTable);
    ASSERT_TRUE(err.IsOK());
    ASSERT_TRUE(control.SetLimits(a, z).IsOK());
    window->ShowValidationError(4);
    EXPECT_EQ(Tip(), "The value entered must be\nless than or equal to z.");
}

TEST_F(FieldWindowTest, AValidationMessageReleasesTheCaptureAndSelectsTheWholeTextFirst)
{
    Load("12345", 2, 2);
    ::SetCapture(main->m_hWnd);
    // The main window holds the capture and the caret is a bare position at 2, so both the release
    // and the selection of 0 to 5 are the work of this call.
    window->ShowValidationError(1);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(Sel(), std::make_pair(0, 5));
    EXPECT_FALSE(Tip().empty());
}

TEST_F(FieldWindowTest, FocusShowsTheFieldsCalculationErrorsWhenTheValueIsMarked)
{
    struct Errors : zweFieldErrorList {
        void GetFieldErrors(zpError&, zccForm*, uint16_t field, uint16_t, zpString& text) override
        {
            ++asked;
            zpError err(0);
            // Only field 1 has an error text. The passed error object is left untouched, and a
            // local one serves to build the string.
            text = zpString(err, field == 1 ? "Box 1 is over the limit." : "");
        }
        int asked = 0;
    } errors;
    zweFieldServices::SetErrorList(&errors);
    ::SetFocus(main->m_hWnd);
    control.GetValueAttributes().Set(zccValue::kText, 0, 0x80); // the calculation's error mark
    window->SetFocus();
    EXPECT_EQ(Tip(), "Box 1 is over the limit.");
    EXPECT_EQ(errors.asked, 1);

    // Losing the focus removes it.
    ::SetFocus(main->m_hWnd);
    harness->Pump();
    EXPECT_EQ(tips->GetTipCount(), 0);

    // Not with field tips switched off, and not for an unmarked value.
    gShowFieldTips = 0;
    // The value is still marked here, so the switch alone keeps the tip away. The next step turns
    // tips on again and clears the mark instead.
    window->SetFocus();
    EXPECT_EQ(Tip(), "");
    gShowFieldTips = 1;
    ::SetFocus(main->m_hWnd);
    control.GetValueAttributes().Set(zccValue::kText, 0, 0);
    window->SetFocus();
    EXPECT_EQ(Tip(), "");
    // The count is still 1: the error list is not even asked when tips are off or the value is
    // unmarked.
    EXPECT_EQ(errors.asked, 1);
}

TEST_F(FieldWindowTest, ATipIsAMessageTipThatTheHostShowsAtOnce)
{
    zpError err(0);
    // Long enough to wrap, so the host keeps the wrap flag.
    const char* text = "Look here: this message is much wider than a tip may be on one line.";
    window->ShowTip(zpString(err, text));
    harness->Pump();
    const zafTipRecord* shown = tips->GetShownRecord();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->tipId, kweTipId);
    EXPECT_EQ(shown->flags, kweTipFlags);
    EXPECT_EQ(shown->delay, kweTipDelay);
    EXPECT_EQ(shown->control, window->m_hWnd);
    EXPECT_STREQ(tips->GetCurrentText()->GetText(), text);
}

// ---- paste and the edit commands ----

TEST_F(FieldWindowTest, PasteHandsTheClipboardTextToTheControlAndBeepsOnARefusal)
{
    Load("abcd");
    Select(1, 2);
    PutClipboard("xyz");
    // A refusal that carries an edit: the "b" gives way to "x" and the text becomes "axcd". Unlike
    // a refused character, a refused paste beeps without asking for a hint.
    control.script.push_back(Apply(1, 2, "x", -1, true));
    main->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
    ASSERT_EQ(control.Count("paste"), 1);
    EXPECT_EQ(control.calls[0].arg, "xyz");
    EXPECT_EQ(control.calls[0].start, 1);
    EXPECT_EQ(Text(), "axcd");
    EXPECT_EQ(ErrorBeeps(), 1);
    EXPECT_EQ(Tip(), ""); // a beep, no hint

    // Without clipboard text the control is not asked.
    PutClipboard(nullptr);
    window->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
    EXPECT_EQ(control.Count("paste"), 1);
}

TEST_F(FieldWindowTest, TheCommandUpdatesFollowTheSelectionAndTheClipboard)
{
    Load("abcd", 2, 2);
    EXPECT_FALSE(Update(window.get(), ID_EDIT_CUT).enabled);
    EXPECT_FALSE(Update(window.get(), ID_EDIT_COPY).enabled);
    Select(1, 3);
    EXPECT_TRUE(Update(window.get(), ID_EDIT_CUT).enabled);
    EXPECT_TRUE(Update(window.get(), ID_EDIT_COPY).enabled);

    PutClipboard(nullptr);
    EXPECT_FALSE(Update(window.get(), ID_EDIT_PASTE).enabled);
    PutClipboard("p");
    EXPECT_TRUE(Update(window.get(), ID_EDIT_PASTE).enabled);

    // Select All wants unselected text on the line.
    EXPECT_TRUE(Update(window.get(), ID_EDIT_SELECT_ALL).enabled);
    Select(0, -1);
    EXPECT_FALSE(Update(window.get(), ID_EDIT_SELECT_ALL).enabled);
    Select(2, 2);
    main->SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL, 0);
    EXPECT_EQ(Sel(), std::make_pair(0, 4));

    // Undo follows the platform control.
    Load("abcd", 4, 4);
    // The undo buffer is emptied first, so that Undo is enabled later only because of the
    // replacement that follows.
    window->SendMessage(EM_EMPTYUNDOBUFFER);
    EXPECT_FALSE(Update(window.get(), ID_EDIT_UNDO).enabled);
    window->ReplaceSelection("e", true);
    EXPECT_EQ(Text(), "abcde");
    EXPECT_TRUE(Update(window.get(), ID_EDIT_UNDO).enabled);
    main->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    EXPECT_EQ(Text(), "abcd");
}

TEST_F(FieldWindowTest, TheDeleteUpdateSelectsTheNextCharacterSoTheCommandDeletesOne)
{
    Load("abcd", 1, 1);
    // The update is not a mere query: with nothing selected at 1 it extends the selection over the
    // "b". Code that asks for the state of this command must expect the selection to move.
    EXPECT_TRUE(Update(window.get(), ID_EDIT_CLEAR).enabled);
    EXPECT_EQ(Sel(), std::make_pair(1, 2));
    // The selection is emptied again, so the "b" can be deleted only if it is picked up anew on
    // the way to the command.
    Select(1, 1);
    main->SendMessage(WM_COMMAND, ID_EDIT_CLEAR, 0);
    EXPECT_EQ(Text(), "acd");
    // At the end there is nothing to delete.
    Select(3, 3);
    EXPECT_FALSE(Update(window.get(), ID_EDIT_CLEAR).enabled);
    EXPECT_EQ(Sel(), std::make_pair(3, 3));
}

TEST_F(FieldWindowTest, TheEstimatedItemNamesTheStateAndIsEnabledWhereEstimatingIsAllowed)
{
    control.GetBinding().SetStateFlags(kedStateOverride);
    // The item's text follows the estimated mark and its enabling follows the state flags. The two
    // are changed separately here, so neither can stand in for the other.
    auto item = Update(window.get(), kweMarkEstimatedCommand);
    EXPECT_EQ(item.text, "Mark As &Estimated\tF8");
    EXPECT_TRUE(item.enabled);
    control.SetEstimated(true);
    item = Update(window.get(), kweMarkEstimatedCommand);
    EXPECT_EQ(item.text, "Unmark &Estimated\tF8");
    control.SetEstimated(false);
    control.GetBinding().SetStateFlags(kedStateComputed);
    EXPECT_FALSE(Update(window.get(), kweMarkEstimatedCommand).enabled);
}

// The base window alone never enables the estimated command.
class BaseWindow : public zweEditableWndBase {
public:
    explicit BaseWindow(zedEditControl* control) : mControl(control) {}
    zedEditControl* GetEditControl() override { return mControl; }
    uint16_t CommitValue(zpError&) override { return 0; }

private:
    zedEditControl* mControl;
};

TEST_F(FieldWindowTest, TheBaseWindowsEstimatedItemIsDisabled)
{
    control.GetBinding().SetStateFlags(kedStateOverride);
    BaseWindow base(&control);
    ASSERT_TRUE(base.Create(WS_CHILD | WS_VISIBLE, CRect(10, 40, 210, 60), dialog, wetest::kFieldId + 1));
    auto item = Update(&base, kweMarkEstimatedCommand);
    EXPECT_EQ(item.text, "Mark As &Estimated\tF8");
    EXPECT_FALSE(item.enabled);
    // Its own toggle works unconditionally.
    control.GetBinding().SetStateFlags(kedStateComputed);
    // The state flags forbid estimating at this point, yet the mark is set. The base's toggle does
    // not check them, so a caller that cares must do so first.
    base.ToggleEstimated();
    EXPECT_TRUE(control.IsEstimated());
    base.DestroyWindow();
}

TEST_F(FieldWindowTest, ARightClickShowsNoMenu)
{
    int menus = 0;
    // The hook holds a reference to the local counter, so the previous hook has to be put back
    // before this function ends. Returning 0 stands for a menu closed without a choice.
    fvplatform::PopupMenuHook previous = fvplatform::SetPopupMenuHook([&](HMENU, HWND) -> UINT {
        ++menus;
        return 0;
    });
    Load("abcd", 1, 1);
    harness->StartRecording();
    harness->RightClick(window->m_hWnd, 5, 5);
    auto records = harness->StopRecording();
    fvplatform::SetPopupMenuHook(previous);
    EXPECT_EQ(menus, 0);
    // The dialog is watched too, because an unhandled WM_CONTEXTMENU is passed on to the parent
    // window by default. The message must not turn up at either of them.
    for (HWND w : {window->m_hWnd, dialog->m_hWnd}) {
        auto seen = fvplatform::Harness::MessagesOf(records, w);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<UINT>(WM_CONTEXTMENU)), 0);
    }
    EXPECT_EQ(Text(), "abcd");
}

} // namespace
