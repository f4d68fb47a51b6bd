// The whole of zfmCmdSelectField, zfmCmdNextErrorField and the select-field dialog.

#include "Src/High/SS/Navig/nvSelFld.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>

#include "Src/High/CC/CoreCopy/ccFSAlias.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Navig/nvRes.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/TF/TaxFrame/tfClsVw.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"

namespace {

// One tab stop far beyond the list's width: only the name shows.
constexpr int kTabStop = 1000;
// 1 << 12, tested against the form set template's flags to disable the select-field command.
constexpr uint32_t kTemplateFlagBit12 = 0x1000;

// Reads digits up to the first other character, so "12:3" gives 12; text that starts with no digit
// gives 0. FormatItem writes these numbers from uint16_t values, so they fit the result.
uint16_t ReadNumber(const char* text)
{
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + uint32_t(*text - '0');
    return static_cast<uint16_t>(value);
}

} // namespace

// ---- zfmSelectFieldDlg ----

BEGIN_MESSAGE_MAP(zfmSelectFieldDlg, zafDialog)
    ON_CONTROL(LBN_DBLCLK, knvSelectFieldListId, OnListDoubleClick)
END_MESSAGE_MAP()

zfmSelectFieldDlg::zfmSelectFieldDlg(ztfClassicFormView* view, uint32_t templateId)
    : zafDialog(templateId), mView(view), mList(knvSelectFieldMenu)
{
    znvEnsureNavigationResources();
}

zfmSelectFieldDlg::~zfmSelectFieldDlg() = default;

// Joins what the user sees with what OnOK needs later. Name "Wages", field 12, index 3 and id
// "ABC" give "Wages", a space, a tab and then "12:3 ABC[3]".
std::string zfmSelectFieldDlg::FormatItem(const char* name, uint16_t field, uint16_t index, const char* fieldId)
{
    // Sized for whatever the name and the id hold.
    const char* id = fieldId ? fieldId : "";
    std::string item(name ? name : "");
    // Besides the id, the tail needs at most 21 characters and a terminator, even with five-digit
    // numbers, so 64 is ample.
    std::string tail(std::strlen(id) + 64, '\0');
    const int n = std::snprintf(tail.data(), tail.size(), " %c%d%c%d %s[%d]", '\t', int(field), ':', int(index), id,
                                int(index));
    // Cuts the unused zero bytes, which would otherwise become part of the string.
    tail.resize(n > 0 ? size_t(n) : 0);
    return item + tail;
}

// Reverses FormatItem, and the two must change together. The colon is searched for after the tab,
// so one in the name does no harm. On false, field and index keep their values.
bool zfmSelectFieldDlg::ParseItem(const char* text, uint16_t& field, uint16_t& index)
{
    const char* tab = text ? std::strchr(text, '\t') : nullptr;
    const char* colon = tab ? std::strchr(tab, ':') : nullptr;
    if (!colon)
        return false;
    field = ReadNumber(tab + 1);
    index = ReadNumber(colon + 1);
    return true;
}

// Walks the view's fields from first to last and adds one line for each field number. Positions
// (5,1), (5,2), (7,1) give two lines: field 5 with index 1, the first one met, and field 7 with
// index 1.
zpError zfmSelectFieldDlg::FillList(zpError& rError)
{
    zccForm* form = mView ? mView->GetViewForm() : nullptr;
    if (!form)
        return rError = zpError(501);
    uint16_t firstField = 0, firstIndex = 0;
    mView->FindFirstField(rError, firstField, firstIndex, false);
    uint16_t lastField = 0, lastIndex = 0;
    // Finds the position where the walk below ends, starting from the first field with the
    // direction flag set to true, where the walk passes false.
    if (rError.IsOK())
        mView->FindNextFieldEx(rError, lastField, lastIndex, firstField, firstIndex, true, nullptr, nullptr);
    if (rError.IsError())
        return rError;
    zctForm* formTemplate = form->GetFormTemplate();
    std::set<uint16_t> listed;
    uint16_t field = firstField, index = firstIndex;
    // The bound of 131072 steps ends the loop even if the view never returns to the first or the
    // last position.
    for (uint32_t guard = 0; guard < 0x20000; ++guard) {
        if (listed.insert(field).second) {
            zpString name;
            zctFormID id("        ");
            // Eight blanks, matching the eight characters copied below.
            zpError named(kNoError);
            if (formTemplate)
                formTemplate->GetFieldName(field, name);
            form->GetFieldIDByNumber(named, field, id);
            const std::string idText(id.GetChars(), 8);
            const std::string item = FormatItem(name.GetText(), field, index, idText.c_str());
            // A list box reports failure with a negative value; zero is a valid position.
            if (mList.AddString(item.c_str()) < 0)
                return rError = zpError(3);
        }
        // Tested after the position was listed, so the last field is included and a form with a
        // single field gets its line.
        if (field == lastField && index == lastIndex)
            break;
        uint16_t nextField = 0, nextIndex = 0;
        mView->FindNextFieldEx(rError, nextField, nextIndex, field, index, false, nullptr, nullptr);
        // Coming back to the first position means the walk has wrapped round.
        if (rError.IsError() || (nextField == firstField && nextIndex == firstIndex))
            break;
        field = nextField, index = nextIndex;
    }
    return rError;
}

// Selects the line of the view's current field by number alone, since each field is listed once
// whatever its index. Field 0 means there is no current field; then, or when no line matches, the
// first line is selected.
void zfmSelectFieldDlg::Preselect()
{
    uint16_t current = 0, currentIndex = 0;
    if (mView)
        mView->GetCurrentField(current, currentIndex);
    const int count = mList.GetCount();
    if (current != 0) {
        for (int i = 0; i < count; ++i) {
            CString text;
            mList.GetText(i, text);
            uint16_t field = 0, index = 0;
            if (ParseItem(text, field, index) && field == current) {
                mList.SetCurSel(i);
                return;
            }
        }
    }
    if (count > 0)
        mList.SetCurSel(0);
}

BOOL zfmSelectFieldDlg::OnInitDialog()
{
    zafDialog::OnInitDialog();
    // The list must be attached to its control before the tab stop and the lines can be sent to
    // it.
    if (!mList.SubclassDlgItem(knvSelectFieldListId, this))
        return TRUE;
    int stop = kTabStop;
    mList.SendMessage(LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
    zpError dropped(kNoError);
    FillList(dropped);
    // Needs the filled list, so it follows FillList.
    Preselect();
    return TRUE;
}

void zfmSelectFieldDlg::OnOK()
{
    const int selected = mList.m_hWnd ? mList.GetCurSel() : -1;
    // With nothing selected, as in an empty list, the dialog stays open.
    if (selected < 0)
        return;
    CString text;
    mList.GetText(selected, text);
    uint16_t field = 0, index = 0;
    // Stored in members because the list window is gone by the time DoModal returns and the
    // command reads the choice.
    if (ParseItem(text, field, index))
        mField = field, mIndex = index;
    EndDialog(IDOK);
}

// ---- zfmCmdSelectField ----

BEGIN_MESSAGE_MAP(zfmCmdSelectField, zafCommandTarget)
    ON_COMMAND(knvCmdSelectField, OnSelectField)
    ON_UPDATE_COMMAND_UI(knvCmdSelectField, OnUpdateSelectField)
END_MESSAGE_MAP()

zfmCmdSelectField::zfmCmdSelectField(ztfClassicFormView* view, const char* name) : zafCommandTarget(name), mView(view)
{
}

// Normally null here, as OnSelectField clears it; deleting null does nothing.
zfmCmdSelectField::~zfmCmdSelectField() { delete mDialog; }

// Reuses a dialog that exists. The nothrow form of new turns a failed allocation into an error
// result instead of an exception.
zpError zfmCmdSelectField::CreateDialog()
{
    if (!mDialog)
        mDialog = new (std::nothrow) zfmSelectFieldDlg(mView, knvSelectFieldTemplate);
    return zpError(mDialog ? kNoError : 3);
}

void zfmCmdSelectField::OnSelectField()
{
    if (CreateDialog().IsError())
        return;
    if (mDialog->DoModal() == IDOK && mView) {
        zpError dropped(kNoError);
        mView->SetCurrentField(dropped, mDialog->GetSelectedField(), mDialog->GetSelectedIndex(), true, 0);
    }
    // Deleted only after the chosen field and index were read, and reset so that the next command
    // builds a fresh list.
    delete mDialog;
    mDialog = nullptr;
}

void zfmCmdSelectField::OnUpdateSelectField(CCmdUI* ui)
{
    ztfDocument* document = mView ? mView->GetDocument() : nullptr;
    zccFormSetBase* formSet = document ? document->GetActiveFormSet() : nullptr;
    // Without an active form set there is nothing to list lines of.
    if (!formSet || zccFormSetAlias::DynamicCast(formSet)) {
        ui->Enable(FALSE);
        return;
    }
    auto* valueSet = dynamic_cast<zccFormSet*>(formSet);
    zctFormSet* formSetTemplate = valueSet ? valueSet->GetFormSetTemplate() : nullptr;
    // Enabled unless the template has the flag: flags of 0x1004 disable the command, 0x0004 do
    // not. A form set that gives no template leaves it enabled.
    ui->Enable(!(formSetTemplate && (formSetTemplate->GetFlags() & kTemplateFlagBit12) != 0));
}

// ---- zfmCmdNextErrorField ----

BEGIN_MESSAGE_MAP(zfmCmdNextErrorField, zafCommandTarget)
    ON_COMMAND(knvCmdNextErrorField, OnNextError)
    ON_UPDATE_COMMAND_UI(knvCmdNextErrorField, OnUpdateNextErrorField)
END_MESSAGE_MAP()

zfmCmdNextErrorField::zfmCmdNextErrorField(ztfClassicFormView* view, const char* name)
    : zafCommandTarget(name), mView(view)
{
}

zfmCmdNextErrorField::~zfmCmdNextErrorField() = default;

void zfmCmdNextErrorField::ShowNoErrorsMessage()
{
    // The text below is loaded from these resources, so they must be registered first.
    znvEnsureNavigationResources();
    zpError loaded(kNoError);
    zafAlert alert(zafString(loaded, knvNoMoreErrorsText), MB_OK | MB_ICONINFORMATION);
    alert.DoModal();
}

void zfmCmdNextErrorField::OnNextError()
{
    if (!mView)
        return;
    zpError status(kNoError);
    mView->GoToNextErrorField(status, false);
    // Only this code means that no error field is left; other errors do not bring up the message.
    if (status.GetCode() == ktfErrNoFieldFound)
        ShowNoErrorsMessage();
}
