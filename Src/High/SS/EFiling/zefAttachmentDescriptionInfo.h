// The attachments a user lists on the federal return: a table named by the
// template's attachment-description attribute, read into description records
// and written back row by row.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/SS/EFiling/zefWrapperRequest.h"
#include "Src/Low/AT/EFConv/efAtAddr.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zccFormSet;
class zctFormID;

class zefAttachmentDescriptionInfo {
public:
    using DescriptionList = zpTArrayList<zefAttachmentDescription_t>;
    static constexpr Error_t_t kErrNoForm = 501;
    static constexpr Error_t_t kErrUnexpected = 22;

    explicit zefAttachmentDescriptionInfo(zccFormSet* formSet);
    ~zefAttachmentDescriptionInfo();
    zefAttachmentDescriptionInfo(const zefAttachmentDescriptionInfo&) = delete;
    zefAttachmentDescriptionInfo& operator=(const zefAttachmentDescriptionInfo&) = delete;

    // Loads the attribute once; it stays loaded until destruction.
    zpError Lock(zpError rError);
    // Copy 0, created when missing; null when the template has no such form.
    zccForm* GetForm(const zctFormID& formID);
    // The form of the table and the table's last used row; 501 is thrown.
    zccForm* GetTableForm(uint16_t& rows);
    // The list's records (deleted) are replaced by one per table row.
    zpError GetDescriptions(zpError rError, DescriptionList& list);
    // Every used row is cleared, then the records fill rows 1, 2, ...
    zpError SetDescriptions(zpError rError, const DescriptionList& list);

private:
    zccFormSet* mFormSet;
    zefAttAttachmentDescriptions mAttribute;
    bool mLoaded = false;
    zccValueLoader mLoader;
};
