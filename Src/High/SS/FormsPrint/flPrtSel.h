// zflPrintSelection: lets the user pick the forms to print.
//
// The choice is kept on the forms themselves, as the print mark (state bit
// 4), which the print job gathers for the specific-forms and selected-forms
// modes and clears after every run. Only forms that are part of the return
// are offered; sub-forms follow their siblings by order.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Win/Af/AppFrame/afDialog.h"

class zafDocument;
class zccForm;
class zccFormSet;

inline constexpr int kflIdSelectionList = 12000;
inline constexpr uint16_t kflStrSelectionSuffix = 12141;

class zflPrintSelectionDialog : public zafDialog {
public:
    zflPrintSelectionDialog(uint16_t dialogId, zafDocument* document, uint16_t includeSubForms, zccFormSet* formSet,
                            CWnd* parent = nullptr);
    ~zflPrintSelectionDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The order value that places a sub-form among its siblings.
    static uint16_t OrderOf(const zccForm* form);

private:
    zafDocument* mDocument;
    uint16_t mIncludeSubForms;
    zccFormSet* mFormSet;
};

class zflPrintSelection : public zpBase {
public:
    zflPrintSelection(zafDocument* document, uint16_t dialogId, zccFormSet* formSet)
        : mDocument(document), mDialogId(dialogId), mFormSet(formSet)
    {
    }
    ~zflPrintSelection() override;

    // Completes the calculations first, then runs the dialog modally.
    virtual void Run(uint16_t includeSubForms);
    virtual zafDialog* CreateDialog(zafDocument* document, uint16_t dialogId, uint16_t includeSubForms,
                                    zccFormSet* formSet);

private:
    zafDocument* mDocument;
    uint16_t mDialogId;
    zccFormSet* mFormSet;
};
