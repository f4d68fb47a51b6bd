// The calculation check, error count and error summary the payroll commands ask for.

#include "Src/High/SS/Navig/nvPayCmd.h"

#include "Platform/Mfc/AfxWin.h"
#include "Src/High/SS/Navig/nvErrSum.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"

// Puts a wait for queued calculations, the application's error count and a document's error
// summary behind three plain calls.
zpError znvCheckCalculationsDone(zpError& rError)
{
    // An error already held skips the wait and comes back unchanged.
    if (rError.IsError())
        return rError;
    HCURSOR before = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    ztfCalculationsDone done;
    ztfWaitForPreCondition(done, rError, knvCalcCheckThreshold, knvCalcCheckMessage, knvCalcCheckMinimumDisplay);
    ::SetCursor(before);
    return rError;
}

uint16_t znvGetErrorCount()
{
    ztfErrorList* list = znvGetApplicationErrorList();
    // No list counts the same as an empty one.
    return list != nullptr ? list->GetCount() : 0;
}

bool znvShowDocumentErrorSummary(zafDocument* document)
{
    if (document == nullptr)
        return false;
    // Found by name, then checked by type, so another kind of target under that name counts as
    // none.
    auto* summary = dynamic_cast<znvErrorSummary*>(document->GetCommandTargets().Find("znvErrorSummary"));
    if (summary == nullptr)
        return false;
    zpError ignored(0);
    summary->ShowErrorSummary(ignored);
    return true;
}
