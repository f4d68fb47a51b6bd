// zipFSHPrintR: a print request that gathers the forms of one form set itself.
//
// Given a form set and a print kind, the request finds its forms when the job
// asks whether it has work: the paperwork forms of an electronic filing, the
// forms an outside gatherer picks, or those the form set's print order takes
// for the kind. It gathers once; the job then prints the list and the request
// frees the gathered storage afterwards.
#pragma once

#include <cstdint>

#include "Src/High/SS/Image/ipPrintR.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pMovALst.h"

class zccFormSet;
class zctFormSet;

// A gatherer from outside the image layer (the print layer's part-of-return list).
class zipFormGatherer {
public:
    virtual ~zipFormGatherer() = default;
    // Made ready for the form-set template and the print kind.
    virtual void Prepare(zpError& rError, zctFormSet* formSetTemplate, uint32_t printKind) = 0;
    // Appends the forms to print.
    virtual void AppendForms(zpError& rError, zpMoveableArrayList& list, zccFormSet* formSet, uint16_t mark) = 0;
};

class zipFSHPrintR : public zPrintJobRequest {
public:
    zipFSHPrintR() = default;
    ~zipFSHPrintR() override = default;

    // Gathers (no form set, or a kind outside 1 to 5 with a gatherer: 10250;
    // nothing gathered: 10264) and answers; a failure is the request's status.
    void HasWork(uint16_t& flag) override;
    // Frees the gathered storage; the request still points at its list.
    void AfterPrint() override;
    virtual void SetFormSet(zccFormSet* formSet) { mFormSet = formSet; }
    virtual void SelectKind1();
    virtual void SelectKind3();
    virtual uint32_t SetPrintKind(uint32_t kind);
    virtual void SelectEFilePrintForms();
    virtual void SetMarkArgument(uint16_t mark) { mMark = mark; }
    // Not owned; null goes back to the print order.
    virtual void SetGatherer(zipFormGatherer* gatherer) { mGatherer = gatherer; }

    uint16_t GetKind1Flag() const { return mKind1; }
    uint16_t IsEFileMode() const { return mEFileMode; }
    uint32_t GetPrintKind() const { return mPrintKind; }
    uint16_t GetMarkArgument() const { return mMark; }
    zccFormSet* GetFormSet() const { return mFormSet; }
    const zpMoveableArrayList& GetGathered() const { return mGathered; }

private:
    void Gather(zpError& rError);

    uint16_t mKind1 = 1;
    uint16_t mEFileMode = 0;
    uint16_t mMark = 0;
    zccFormSet* mFormSet = nullptr;         // not owned
    zpMoveableArrayList mGathered;          // the forms are not owned
    zipFormGatherer* mGatherer = nullptr;   // not owned
    uint32_t mPrintKind = 1;
};
