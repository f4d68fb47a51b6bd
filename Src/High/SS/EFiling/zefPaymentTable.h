// State estimated payments to e-file: the rows of the table "STATEEF" of
// the form "SEFPAYMT" of every state form set, read into plain records,
// and one payment's status and dates read or written. Also the store policy
// of the return copy that travels in an e-file payload: the federal form
// set, the form sets being filed and the entity's e-file conversion list,
// nothing else.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreIO/ccStoreCx.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zccForm;
class zccFormSet;
class zccTableRowAccessor;
class zefEntityConversionList;
class zpDate;

struct zefPaymentTableRow {
    zpString mFormSetID;
    zpString mFormSetName;
    zpString mJurisdiction;
    int32_t mEFile = 0;
    zpString mDescription;
    int16_t mStatus = 0;
    int16_t mPeriod = 0;
    int16_t mClass = 0;
    zpString mPeriodText;
    zpString mLink;
    zpString mTransmitDate;
    zpString mAcceptDate;
    int32_t mRow = 0;
};

class zefPaymentTable {
public:
    using RowList = zpTArrayList<zefPaymentTableRow>;
    static constexpr Error_t_t kErrNoFormSet = 539;
    static constexpr Error_t_t kErrNoForm = 501;
    // The class of a quarterly estimated payment, which gets a description.
    static constexpr int16_t kQuarterlyClass = 821;

    explicit zefPaymentTable(zccEntity* entity) : mEntity(entity) {}

    // The form set has the form "SEFPAYMT" with the field "SEFPAY".
    static bool HasPaymentTable(zccFormSet* formSet);
    // One new row per payment of every form set with a payment table (the caller owns them).
    zpError LoadRows(zpError& rError, RowList& rows);
    // Copies of the rows selected for e-file and not yet transmitted.
    zpError GetPendingPayments(zpError& rError, RowList& rows);
    // Copies of the selected rows already transmitted.
    zpError GetTransmittedPayments(zpError& rError, RowList& rows);
    // The form "SEFPAYMT" of the form set with that id; null when either is missing.
    zccForm* GetPaymentForm(const zpString& formSetID) const;

    // The row of that class and period text (the first one); none: nothing
    // is read or written. 539 without the form set, 501 without the form.
    zpError GetPaymentStatus(zpError& rError, const zpString& formSetID, uint16_t efileClass,
                             const zpString& period, zpString& out);
    zpError SetPaymentStatus(zpError& rError, const zpString& formSetID, uint16_t efileClass,
                             const zpString& period, int32_t status);
    zpError SetAcceptDate(zpError& rError, const zpString& formSetID, uint16_t efileClass, const zpString& period,
                          const zpDate& date);
    zpError SetTransmitDate(zpError& rError, const zpString& formSetID, uint16_t efileClass,
                            const zpString& period, const zpDate& date);

    // The cell of the accessor's current row as a number (0 for empty or not numeric).
    static int16_t GetCellNumber(zccTableRowAccessor& row, const char* cellID);

private:
    void Pick(zpError& rError, RowList& rows, bool transmitted);
    // Reads or writes the cell of the matching row; read gets the old text.
    void AtRow(zpError& rError, const zpString& formSetID, uint16_t efileClass, const zpString& period,
               const char* cellID, const zpString* write, zpString* read, const zpDate* date = nullptr);

    zccEntity* mEntity;
};

class zefOVTStoreContext : public zccStoreContext {
public:
    // The list is not owned; its entity is the one being stored.
    explicit zefOVTStoreContext(zefEntityConversionList* list) : mList(list) {}
    ~zefOVTStoreContext() override;

    bool IncludeFormSet(const zpString& formSetID) const override;
    bool RewriteCopiedFormSets() const override { return true; }
    bool IncludePersistentClass(uint16_t classId) const override;

private:
    zefEntityConversionList* mList;
};
