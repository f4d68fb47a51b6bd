// Form-set print requests.
#include "Src/High/SS/Image/ipFSHP_R.h"

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/Image/ipCWFP.h"
#include "Src/High/SS/Image/ipEFPrintFormIterator.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Turns a form set and a print kind into the list a print job runs over. The selectors only record
// the choice; the work happens in HasWork, which checks the request, gathers the forms from one of
// three sources and then leaves the answer to the base class. The gathered list is a member
// because the base is handed its address, so it has to stay filled until AfterPrint frees it.
static const char kThisFile[] = "Src/High/SS/Image/ipFSHP_R";

void zipFSHPrintR::SelectKind1()
{
    mKind1 = 1;
    mEFileMode = 0;
    mPrintKind = 1;
}

void zipFSHPrintR::SelectKind3()
{
    mPrintKind = 3;
    mKind1 = 0;
    mEFileMode = 0;
}

uint32_t zipFSHPrintR::SetPrintKind(uint32_t kind)
{
    mPrintKind = kind;
    mKind1 = kind == 1 ? 1 : 0;
    mEFileMode = 0;
    return 0;
}

void zipFSHPrintR::SelectEFilePrintForms()
{
    mKind1 = 0;
    mEFileMode = 1;
    mPrintKind = 0;
}

// E-file mode wins over a gatherer, and the print order serves when neither is set. An empty
// result is an error in each branch, so the base never receives an empty list.
void zipFSHPrintR::Gather(zpError& rError)
{
    if (mEFileMode != 0) {
        uint16_t found = 0;
        ipEFPrintFormIterator::GetEFPrintForms(rError, found, mGathered, mFormSet);
        if (rError.IsOK() && found == 0)
            rError = zpRaisedError(kipErrEmptyList, kThisFile, 294);
    } else if (mGatherer != nullptr) {
        mGatherer->Prepare(rError, mFormSet->GetFormSetTemplate(), mPrintKind);
        if (rError.IsOK())
            mGatherer->AppendForms(rError, mGathered, mFormSet, mMark);
        if (rError.IsOK() && mGathered.GetCount() == 0)
            rError = zpRaisedError(kipErrEmptyList, kThisFile, 276);
    } else {
        zipCWFPnc printList;
        printList.GetFormsForMode(rError, mGathered, mFormSet, mPrintKind, mMark);
        if (rError.IsOK() && mGathered.GetCount() == 0)
            rError = zpRaisedError(kipErrEmptyList, kThisFile, 209);
    }
    if (rError.IsOK())
        SetFormList(rError, &mGathered);
}

void zipFSHPrintR::HasWork(uint16_t& flag)
{
    flag = 1;
    if (mFormSet == nullptr) {
        flag = 0;
        SetStatus(zpRaisedError(kipErrAlreadySet, kThisFile, 135));
        return;
    }
    // The range binds only a gatherer: kind 7 stops here with one set, but goes on to the print
    // order without one. E-file mode skips the test because its selector sets the kind to 0.
    if (mEFileMode == 0 && mGatherer != nullptr && (mPrintKind < 1 || mPrintKind > 5)) {
        flag = 0;
        SetStatus(zpRaisedError(kipErrAlreadySet, kThisFile, 153));
        return;
    }
    zpError working(0);
    Gather(working);
    if (working.IsOK()) {
        zPrintJobRequest::HasWork(flag);
        return;
    }
    flag = 0;
    SetStatus(working);
}

void zipFSHPrintR::AfterPrint() { mGathered.FreeStorage(); }
