// zefAttFilingRejectStatus: the form-set attribute (4241) naming the columns of the reject table.
//
// A fixed-record list of field addresses, one per column of the filing-status
// form's reject table. Only what the template layer needs is here so far: the
// attribute type, the owner and the cursor bound on Load.
#pragma once

#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"

class zefAttFilingRejectStatus : public zctAttBase {
public:
    explicit zefAttFilingRejectStatus(zctFormSet* formSet) : zctAttBase(formSet, 4241), mCursor(0, 0) {}
    ~zefAttFilingRejectStatus() override;

    // 203 when the attribute is there but holds no data.
    zpError Load() override;
    uint16_t GetColumnCount() const { return mCursor.GetCount(); }

private:
    zctAttFixListPartBase mCursor;
};
