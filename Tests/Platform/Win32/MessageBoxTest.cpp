/*
 * Checks the answer a message box gives when nobody is there to press a button, and the sink that
 * can take its place. The sink receives the text, caption and type of a MessageBoxA call, and its
 * return value becomes the call's result. It is a process-wide setting, so each test that installs
 * one puts the previous one back.
 */
#include "Platform/Win32/MessageBox.h"

#include <gtest/gtest.h>

namespace {

// MB_DEFBUTTON picks by position in the set: the third button of Yes, No, Cancel is Cancel. Icon
// bits don't affect the answer.
TEST(MessageBox, DefaultAnswerIsTheDefaultButton)
{
    struct Case { UINT type; int answer; } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL | MB_ICONERROR, IDRETRY},
        {0x0Fu, IDOK}, // an unknown button set answers OK
    };
    for (const auto& c : cases)
        EXPECT_EQ(fvplatform::DefaultMessageBoxAnswer(c.type), c.answer) << c.type;
}

TEST(MessageBox, SinkRecordsTheBoxAndScriptsTheAnswer)
{
    fvplatform::MessageBoxRequest seen{};
    auto previous = fvplatform::SetMessageBoxSink([&](const fvplatform::MessageBoxRequest& r) {
        seen = r;
        return IDNO;
    });
    EXPECT_EQ(MessageBoxA(nullptr, "Save changes?", "Formovar", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(seen.text, "Save changes?");
    EXPECT_EQ(seen.caption, "Formovar");
    EXPECT_EQ(seen.type, MB_YESNO | MB_ICONQUESTION);
    // The lambda holds a reference to a local, so it must not stay installed after the test
    // returns.
    fvplatform::SetMessageBoxSink(previous);
}

TEST(MessageBox, NullTextsAreEmpty)
{
    fvplatform::MessageBoxRequest seen{};
    auto previous = fvplatform::SetMessageBoxSink([&](const fvplatform::MessageBoxRequest& r) {
        seen = r;
        return IDOK;
    });
    MessageBoxA(nullptr, nullptr, nullptr, MB_OK);
    EXPECT_EQ(seen.text, "");
    // A null caption becomes "Error", unlike a null text, which becomes empty.
    EXPECT_EQ(seen.caption, "Error");
    fvplatform::SetMessageBoxSink(previous);
}

} // namespace
