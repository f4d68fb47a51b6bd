// ztfTaxFormDialog, ztfTaxFormDecorator, ztfItemizationDialog and
// ztfClassicFormViewIterator: forms shown in dialogs.
//
// Some forms open in a dialog that holds one classic form view inside a
// chiseled border, with push buttons along the bottom: the modal
// "Supporting Details" dialog edits an itemization form hung under a field
// of its parent, and the summary dialog shows a form set's summary. The
// dialog lays the buttons and the view out again when it is sized, prints
// through the main window and takes the focus back when Tab leaves the
// view. An itemization left empty is removed when its dialog closes.
#pragma once

#include <cstdint>
#include <string>

#include "Src/Win/Af/AppFrame/afDecor.h"
#include "Src/Win/Af/AppFrame/afDialog.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;
class ztfClassicFormView;
class ztfDocument;

// Buttons of the tax-form dialogs.
inline constexpr int ktfSortButton = 1000;
inline constexpr int ktfDeleteLineButton = 1002;
inline constexpr int ktfInsertLineButton = 1003;
inline constexpr int ktfCloseButton = 1004;
inline constexpr int ktfPrintButton = 1005;
inline constexpr int ktfRemoveButton = 1006;
inline constexpr int ktfHelpButton = 1007;

inline constexpr uint32_t ktfTaxFormDialogTemplate = 10002;
inline constexpr uint32_t ktfSupportingDetailsDialog = 10003;
inline constexpr uint32_t ktfDeductionTrackerDialog = 10004;
// The form context menu of the views in dialogs.
inline constexpr uint32_t ktfDialogFormContextMenu = 10004;

inline constexpr UINT ktfPrintCommand = 10006;
inline constexpr UINT ktfSortTableCommand = 10026;
inline constexpr UINT ktfDeleteLineCommand = 10027;
inline constexpr UINT ktfInsertLineCommand = 10028;

inline constexpr uint16_t ktfSupportingDetailsCaption = 10569;
inline constexpr uint16_t ktfRemoveDetailsQuestion = 10572;
inline constexpr uint16_t ktfPrintBusyMessage = 10606;
inline constexpr uint16_t ktfStatementCaption = 10657;

// A taxpayer, spouse and joint statement (the form template's flag word).
inline constexpr uint32_t ktfStatementFormFlag = 0x4000;

class ztfTaxFormDecorator : public zafChiseledDecorator {
public:
    explicit ztfTaxFormDecorator(CWnd* view) : zafChiseledDecorator(view, FALSE) {}
    ~ztfTaxFormDecorator() override;

    HWND GetFocusLoser() const noexcept { return mLost; }
    void OnSetFocus(CWnd* lost);

protected:
    DECLARE_MESSAGE_MAP()

private:
    HWND mLost = nullptr;
};

class ztfTaxFormDialog : public zafDialog {
public:
    ztfTaxFormDialog(ztfDocument* document, zccForm* form, uint32_t templateId);
    ~ztfTaxFormDialog() override;

    BOOL OnInitDialog() override;

    // ---- introduced here, in slot order ----
    // Builds the view in the area, which it may make lower; null for none.
    virtual ztfClassicFormView* CreateFormView(RECT& area) = 0;
    virtual void SetCaptionId(uint32_t id) { mCaptionId = id; }
    virtual uint32_t GetCaptionId() { return mCaptionId; }
    // Whether a print job is running (the print painters' busy count), which
    // keeps Print from starting another.
    virtual bool IsPrintJobRunning();

    zpError AttachView(zpError& rError, ztfClassicFormView* view);
    // A control's window rectangle in client coordinates (empty without it).
    RECT GetControlRect(int id);

    ztfDocument* GetDocument() const noexcept { return mDocument; }
    zccForm* GetForm() const noexcept { return mForm; }
    ztfClassicFormView* GetView() const noexcept { return mView; }
    ztfTaxFormDecorator* GetDecorator() const noexcept { return mDecorator; }

    void OnPrint();
    void OnClose() { OnOK(); }
    void OnSize(UINT type, int cx, int cy);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    LRESULT OnTabOut(WPARAM direction, LPARAM);

protected:
    // The view area for a client area: (10, 10, W - 10, H - B - 20), B the Close button's height.
    RECT ViewArea();
    void ForgetForm() noexcept { mForm = nullptr; }
    DECLARE_MESSAGE_MAP()

private:
    ztfDocument* mDocument;
    zccForm* mForm;
    ztfClassicFormView* mView = nullptr;
    ztfClassicFormView* mAttached = nullptr;
    ztfTaxFormDecorator* mDecorator = nullptr;
    uint32_t mTemplateId;
    uint32_t mCaptionId = 0;
};

class ztfItemizationDialog : public ztfTaxFormDialog {
public:
    ztfItemizationDialog(ztfDocument* document, zccForm* form, uint32_t templateId = ktfSupportingDetailsDialog);
    // Deletes a form left without data (or removed), and the parent's views hear of it.
    ~ztfItemizationDialog() override;

    ztfClassicFormView* CreateFormView(RECT& area) override;
    virtual ztfClassicFormView* CreateView(zpError& rError);
    // Sort, Delete Line and Insert Line follow the table the caret is in.
    virtual void UpdateButtons();
    void OnIdle() override { UpdateButtons(); }

    const std::string& GetHelpTopic() const noexcept { return mHelpTopic; }
    bool IsRemoved() const noexcept { return mRemove != 0; }

    void OnSort();
    void OnDeleteLine();
    void OnInsertLine();
    void OnRemove();
    void OnHelp();

protected:
    DECLARE_MESSAGE_MAP()

private:
    uint16_t mRemove = 0;
    std::string mHelpTopic;
};

// Visits the views of a tax document.
class ztfClassicFormViewIterator : public zafViewIterator {
public:
    explicit ztfClassicFormViewIterator(const ztfDocument& document);
    ~ztfClassicFormViewIterator() override;
};
