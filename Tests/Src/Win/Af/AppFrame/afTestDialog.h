// Dialog templates for the frame's dialog tests, registered with the
// platform's resource store under the ids the tests choose.
#pragma once

#include <string>
#include <vector>

#include "Platform/Win32/Win32Resource.h"

namespace aftest {

inline constexpr int kListId = 1101;
inline constexpr int kComboId = 1102;
inline constexpr int kCheckId = 1103;
inline constexpr int kEditId = 1104;

// A 200 x 120 dialog-unit popup with a list, a combo box, a check box, an edit, OK and Cancel.
inline void RegisterTestDialog(UINT id, const std::string& caption)
{
    using namespace fvplatform;
    DialogSpec spec;
    spec.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    spec.cx = 200, spec.cy = 120;
    spec.caption = caption;
    spec.fontName = "MS Sans Serif";
    spec.items = {
        {"LISTBOX", "", WS_VISIBLE | WS_TABSTOP | LBS_NOTIFY, 0, 10, 10, 80, 40, static_cast<WORD>(kListId)},
        {"COMBOBOX", "", WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 100, 10, 80, 60, static_cast<WORD>(kComboId)},
        {"BUTTON", "&Check", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 10, 60, 80, 12, static_cast<WORD>(kCheckId)},
        {"EDIT", "#APPNAME# & co", WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, 100, 60, 80, 12, static_cast<WORD>(kEditId)},
        {"BUTTON", "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 40, 95, 50, 14, IDOK},
        {"BUTTON", "Cancel", WS_VISIBLE | WS_TABSTOP, 0, 110, 95, 50, 14, IDCANCEL},
    };
    std::vector<BYTE> bytes = BuildDialogTemplate(spec);
    RegisterResource(nullptr, RT_DIALOG, MAKEINTRESOURCEA(id), bytes.data(), bytes.size());
}

} // namespace aftest
