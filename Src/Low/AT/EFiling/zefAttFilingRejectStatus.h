// zefAttFilingRejectStatus: the form-set attribute (4241) naming the columns of the reject table.
//
// A fixed-record list of field addresses, one per column of the filing-status
// form's reject table, in the order of the accessors below. Column 0 also
// names the table itself.
#pragma once

#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

class zefAttFilingRejectStatus : public zctAttBase {
public:
    explicit zefAttFilingRejectStatus(zctFormSet* formSet) : zctAttBase(formSet, 4241), mCursor(0, 0) {}
    ~zefAttFilingRejectStatus() override;

    // 203 when the attribute is there but holds no data.
    zpError Load() override;
    uint16_t GetColumnCount() const { return mCursor.GetCount(); }

    enum Column : uint16_t {
        kFormText,
        kProgramFormID,
        kCopyNumber,
        kFieldText,
        kProgramFieldID,
        kFieldOccurrence,
        kErrorID,
        kDevType,
        kErrorDescription,
        kSolution,
    };
    // The cursor's error (5 past the records) leaves form and field unchanged.
    void GetColumnAddress(zpError& rError, uint16_t column, zctFormID& form, zctFormID& field) const;
    void GetFormTextColumn(zpError& e, zctFormID& fo, zctFormID& fi) const { GetColumnAddress(e, kFormText, fo, fi); }
    void GetProgramFormIDColumn(zpError& e, zctFormID& fo, zctFormID& fi) const
    {
        GetColumnAddress(e, kProgramFormID, fo, fi);
    }
    void GetCopyNumberColumn(zpError& e, zctFormID& fo, zctFormID& fi) const { GetColumnAddress(e, kCopyNumber, fo, fi); }
    void GetFieldTextColumn(zpError& e, zctFormID& fo, zctFormID& fi) const { GetColumnAddress(e, kFieldText, fo, fi); }
    void GetProgramFieldIDColumn(zpError& e, zctFormID& fo, zctFormID& fi) const
    {
        GetColumnAddress(e, kProgramFieldID, fo, fi);
    }
    void GetFieldOccurrenceColumn(zpError& e, zctFormID& fo, zctFormID& fi) const
    {
        GetColumnAddress(e, kFieldOccurrence, fo, fi);
    }
    void GetErrorIDColumn(zpError& e, zctFormID& fo, zctFormID& fi) const { GetColumnAddress(e, kErrorID, fo, fi); }
    void GetDevTypeColumn(zpError& e, zctFormID& fo, zctFormID& fi) const { GetColumnAddress(e, kDevType, fo, fi); }
    void GetErrorDescriptionColumn(zpError& e, zctFormID& fo, zctFormID& fi) const
    {
        GetColumnAddress(e, kErrorDescription, fo, fi);
    }
    void GetSolutionColumn(zpError& e, zctFormID& fo, zctFormID& fi) const { GetColumnAddress(e, kSolution, fo, fi); }

private:
    zctAttFixListPartBase mCursor;
};
