// zfmCmdSelectField and zfmCmdNextErrorField: picking a line of the shown form
// from a list, and moving to the next field in error.
//
// The "Select Line" dialog lists each field of the form once by name; behind
// a tab stop far to the right each item carries "field:index", read back when
// the item is chosen.
#pragma once

#include <cstdint>
#include <string>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"
#include "Src/Win/Af/AppFrame/afDialog.h"
#include "Src/Win/Af/AppFrame/afListCtl.h"

class CCmdUI;
class ztfClassicFormView;

inline constexpr UINT knvCmdSelectField = 12210;
inline constexpr UINT knvCmdNextErrorField = 10010;
inline constexpr uint32_t knvSelectFieldTemplate = 12208;
inline constexpr uint32_t knvSelectFieldMenu = 12208;
inline constexpr int knvSelectFieldListId = 1003;
inline constexpr uint16_t knvNoMoreErrorsText = 12334;

class zfmSelectFieldDlg : public zafDialog {
public:
    zfmSelectFieldDlg(ztfClassicFormView* view, uint32_t templateId = knvSelectFieldTemplate);
    ~zfmSelectFieldDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnListDoubleClick() { OnOK(); }

    // The name, a tab, then "field:index id[index]".
    static std::string FormatItem(const char* name, uint16_t field, uint16_t index, const char* fieldId);
    // The field and index behind the tab; false without a tab or a ":" after it.
    static bool ParseItem(const char* text, uint16_t& field, uint16_t& index);

    uint16_t GetSelectedField() const noexcept { return mField; }
    uint16_t GetSelectedIndex() const noexcept { return mIndex; }
    zafListBox& GetList() { return mList; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    zpError FillList(zpError& rError);
    void Preselect();

    uint16_t mField = 0;
    uint16_t mIndex = 0;
    ztfClassicFormView* mView;
    zafListBox mList;
};

class zfmCmdSelectField : public zafCommandTarget {
public:
    zfmCmdSelectField(ztfClassicFormView* view, const char* name = "zfmCmdSelectField");
    ~zfmCmdSelectField() override;

    virtual zpError CreateDialog();
    zfmSelectFieldDlg* GetDialog() const noexcept { return mDialog; }

    void OnSelectField();
    void OnUpdateSelectField(CCmdUI* ui);

protected:
    DECLARE_MESSAGE_MAP()

private:
    ztfClassicFormView* mView;
    zfmSelectFieldDlg* mDialog = nullptr;
};

class zfmCmdNextErrorField : public zafCommandTarget {
public:
    zfmCmdNextErrorField(ztfClassicFormView* view, const char* name = "zfmCmdNextErrorField");
    ~zfmCmdNextErrorField() override;

    virtual void ShowNoErrorsMessage();

    void OnNextError();
    void OnUpdateNextErrorField(CCmdUI* ui) { ui->Enable(TRUE); }

protected:
    DECLARE_MESSAGE_MAP()

private:
    ztfClassicFormView* mView;
};
