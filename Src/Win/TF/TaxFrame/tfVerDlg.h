// ztfVersionDialog: the version details dialog, the version file's entries as name and "=" value rows.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pAList.h"
#include "Src/Win/Af/AppFrame/afDialog.h"
#include "Src/Win/Af/AppFrame/afString.h"

inline constexpr uint16_t ktfVersionDetailsCommand = 10556;
inline constexpr uint32_t ktfVersionDialog = 10006;
inline constexpr int ktfVersionListId = 1009;
inline constexpr int ktfVersionMessageId = 1008;

class ztfVersionDialog : public zafDialog {
public:
    // The lists hold zpString rows and stay the caller's.
    ztfVersionDialog(const zafString& message, zpTArrayList<zpString>* names, zpTArrayList<zpString>* values, uint32_t templateId);
    ~ztfVersionDialog() override;
    BOOL OnInitDialog() override;

private:
    zafString mMessage;
    uint32_t mTemplateId;
    zpTArrayList<zpString>* mNames;
    zpTArrayList<zpString>* mValues;
};

// The version details command: the dialog over the installation folder's version file.
void ztfShowVersionDetails();
