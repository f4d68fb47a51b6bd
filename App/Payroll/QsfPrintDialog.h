// zQsfPrintDialog: "Printing", the print dialog of the payroll forms other
// than the W-2/W-3 set.
//
// It looks at the forms to print: when one of their pages goes on
// pre-printed stock it shows the alignment steps (Print Test, Align Text),
// otherwise a note on special printing requirements. While the forms-print
// service makes a PDF it hides the printer and the copies.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Mfc/AfxGdi.h"
#include "Src/High/SS/FormsPrint/flPrtDlg.h"

inline constexpr uint16_t kQsfPrintDialog = 30002;
inline constexpr int kQsfIdAlignText = 30073;

class zQsfPrintDialog : public zflPrintDialog {
public:
    explicit zQsfPrintDialog(CWnd* parent = nullptr, zflPrintSettings* settings = nullptr);
    ~zQsfPrintDialog() override;

    BOOL OnInitDialog() override;

    virtual void PrintTest();
    virtual void ApplyFonts();
    virtual bool CreateFonts();

    bool IsPrePrinted() const { return mPrePrinted; }
    const std::string& GetHelpTopic() const { return mHelpTopic; }

    void OnHelpButton();
    void OnAlignText();
    void OnPrintTest() { PrintTest(); }

protected:
    void Show(int id, bool show);
    DECLARE_MESSAGE_MAP()

private:
    CFont mTitleFont;
    CFont mNoteFont;
    uint16_t mFontsCreated = 0;
    bool mPrePrinted = false;
    std::string mHelpTopic;
};
