// The whole of ztfVersionDialog and showing the version details.

#include "Src/Win/TF/TaxFrame/tfVerDlg.h"

#include <string>

#include "Platform/Win32/Win32CommCtrl.h"
#include "Platform/Win32/Win32File.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afVersion.h"

namespace {

// The version file of the installation folder.
constexpr const char kVersionFileName[] = "group.ver";

} // namespace

// Both list pointers are kept as given and read only when OnInitDialog runs, so the lists must
// outlive the modal call. The template id is stored as well as passed to the base because it later
// picks a column width.
ztfVersionDialog::ztfVersionDialog(const zafString& message, zpTArrayList<zpString>* names,
                                   zpTArrayList<zpString>* values, uint32_t templateId)
    : zafDialog(templateId, nullptr), mMessage(message), mTemplateId(templateId), mNames(names), mValues(values)
{
}

ztfVersionDialog::~ztfVersionDialog() = default;

BOOL ztfVersionDialog::OnInitDialog()
{
    if (mNames == nullptr || mValues == nullptr)
        return TRUE;
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pszAppName != nullptr)
        SetWindowText(app->m_pszAppName);
    Position(0, 0);
    zafSubstituteReferenceStrings(mMessage);
    if (HWND message = ::GetDlgItem(m_hWnd, ktfVersionMessageId))
        ::SetWindowTextA(message, mMessage.GetText());

    HWND list = ::GetDlgItem(m_hWnd, ktfVersionListId);
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH;
    // The name column is 125 wide for template 10008 and 275 for the others, so ktfVersionDialog
    // (10006) gets 275 plus the 100 of the value column.
    column.cx = mTemplateId == 10008 ? 125 : 275;
    if (list == nullptr || ::SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column)) < 0)
        return FALSE;
    column.cx = 100;
    if (::SendMessageA(list, LVM_INSERTCOLUMNA, 1, reinterpret_cast<LPARAM>(&column)) < 0)
        return FALSE;

    for (uint16_t i = 0; i < mNames->GetCount(); ++i) {
        zpString* name = mNames->GetAt(i);
        // Names and values pair up by index. With three names and two values the third value is
        // null and that row is left out.
        zpString* value = i < mValues->GetCount() ? mValues->GetAt(i) : nullptr;
        if (name == nullptr || value == nullptr)
            continue;
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<char*>(name->GetText());
        // The row returned by the control is used for the value, not i: after a skipped pair 1,
        // item 2 lies past the end and is appended as row 1.
        const LRESULT row = ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        if (row < 0)
            return FALSE;
        LVITEMA sub{};
        sub.iSubItem = 1;
        sub.pszText = const_cast<char*>(value->GetText());
        ::SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
    }
    zafDialog::OnInitDialog();
    return TRUE;
}

void ztfShowVersionDetails()
{
    zafApplication* app = zafGetApplication();
    zpTArrayList<zpString> names(true);
    zpTArrayList<zpString> values(true);
    // The lists delete their rows only when asked.
    struct Rows {
        zpTArrayList<zpString>& names;
        zpTArrayList<zpString>& values;
        ~Rows()
        {
            // Runs on every way out, including the early return below. Being declared after the
            // lists and before the dialog, it frees the rows once the dialog is gone and while the
            // lists still exist.
            names.DeleteAll();
            values.DeleteAll();
        }
    } rows{names, values};
    zpString folder;
    zafGetInstallDirectory(app != nullptr && app->m_pszProfileName != nullptr ? app->m_pszProfileName : "", folder);
    std::string path = folder.GetText();
    // Adds a separator only where one is needed: "C:\App" and "C:\App\" both lead to
    // "C:\App\group.ver".
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    path += kVersionFileName;
    // The reader takes a missing file for an empty one: the dialog then shows an empty list.
    zpError opened(0);
    {
        // The inner block destroys the reader before the modal dialog starts, so the rows are
        // separate zpString objects and not pointers to its entries.
        zafVersionFile file(opened, path.c_str());
        if (opened.IsError())
            return;
        const uint16_t count = static_cast<uint16_t>(file.GetEntryCount());
        for (uint16_t i = 0; i < count; ++i) {
            const zafVersion* entry = file.GetEntry(i);
            if (entry == nullptr)
                continue;
            auto* name = new zpString(entry->GetName());
            auto* value = new zpString("=");
            value->Append(entry->GetVersion());
            // A row belongs to its list only once Add succeeds; until then it must be deleted
            // here.
            if (names.Add(name).IsError())
                delete name;
            if (values.Add(value).IsError())
                delete value;
        }
    }
    ztfVersionDialog dialog(zafString(), &names, &values, ktfVersionDialog);
    dialog.DoModal();
}
