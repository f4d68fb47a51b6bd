// zinDialogState: the dialog's answer kept, read and written.

#include "Src/High/SS/Intrview/inDlgSt.h"

#include <cstring>

#include "Src/High/SS/PsudCalc/pcStrmLn.h"

// Keeps the answer in one string where a marker text stands for "none yet": IsAnswered compares
// against that marker, and GetAnswer hands out an empty string in its place. Write passes the
// string on as it is, so an unanswered state puts out the marker itself.
const char kinAnswerNotInitialized[] = "ANSWER_NOT_INITIALIZED";

zinDialogState::zinDialogState(zpError& rError)
{
    const zpError assigned = mAnswer.Assign(kinAnswerNotInitialized);
    // An error the caller already holds is kept; a failed assignment is reported only when there
    // was none.
    if (rError.IsOK() && assigned.IsError())
        rError = assigned;
}

void zinDialogState::GetAnswer(zpString& out) const
{
    if (IsAnswered())
        out.Assign(mAnswer);
    else
        out.Assign("");
}

bool zinDialogState::IsAnswered() const { return std::strcmp(mAnswer.GetText(), kinAnswerNotInitialized) != 0; }

bool zinDialogState::Read(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return false;
    mAnswer = zpcStreamReadLine(rError, stream, kAnswerBuffer).ReadLine(rError);
    return rError.IsOK();
}

void zinDialogState::Write(zpError& rError, zosStream& stream) const
{
    if (rError.IsError())
        return;
    zpcStreamReadLine(rError, stream, kAnswerBuffer).WriteLine(rError, mAnswer.GetText());
}
