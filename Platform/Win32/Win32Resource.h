// Resources of the program: strings, dialog templates, menus, accelerators,
// bitmaps and icons, found by type and id as the Windows resource calls find
// them in a module.
//
// There is no resource section in our binaries. The resource compiler
// (Tools/ResourceCompiler) turns .rc sources into C++ tables that register
// themselves here at start-up; tests register what they need directly.
// Templates keep the Windows binary layouts (DLGTEMPLATE and DLGTEMPLATEEX, menu and
// accelerator tables) and every reader checks them against their size: a
// damaged template gives a failure, never an overrun.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Platform/Win32/Win32User.h"

FV_DECLARE_HANDLE(HRSRC);

#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_VERSION MAKEINTRESOURCEA(16)

// The packed dialog template header; items follow it in the resource bytes.
#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};
#pragma pack(pop)
using LPCDLGTEMPLATEA = const DLGTEMPLATE*;

// Converts dialog units to pixels: 4 horizontal units are one average
// character (6 pixels) of the dialog font, 8 vertical ones its height (13).
BOOL MapDialogRect(HWND dialog, LPRECT rect);
LONG GetDialogBaseUnits();

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL data);

int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);
HMENU LoadMenuA(HINSTANCE module, LPCSTR name);
// Builds a menu from a menu template; null when the template is damaged.
HMENU LoadMenuIndirectA(const void* menuTemplate);
HACCEL LoadAcceleratorsA(HINSTANCE module, LPCSTR name);

HWND CreateDialogIndirectParamA(HINSTANCE module, LPCDLGTEMPLATEA dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM initParam);
HWND CreateDialogParamA(HINSTANCE module, LPCSTR name, HWND parent, DLGPROC proc, LPARAM initParam);
INT_PTR DialogBoxIndirectParamA(HINSTANCE module, LPCDLGTEMPLATEA dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM initParam);
INT_PTR DialogBoxParamA(HINSTANCE module, LPCSTR name, HWND parent, DLGPROC proc, LPARAM initParam);

namespace fvplatform {

// Registers a resource (the bytes are copied). A module of null is the
// program's own; lookups in another module fall back to it.
void RegisterResource(HMODULE module, LPCSTR type, LPCSTR name, const void* data, size_t size);
void RegisterStringResource(HMODULE module, UINT id, const std::string& text);
bool FindStringResource(HMODULE module, UINT id, std::string& text);
// Removes every registered resource of a module (tests).
void ClearResources(HMODULE module);

// The window part of a dialog template (either layout): style, size in
// dialog units and caption; false when the template is damaged. The form
// without a size is for templates in memory, checked as
// CreateDialogIndirectParamA checks them.
struct DialogTemplateHeader {
    DWORD style = 0;
    short cx = 0, cy = 0;
    std::string caption;
};
bool ReadDialogTemplateHeader(const void* data, size_t size, DialogTemplateHeader& header);
bool ReadDialogTemplateHeader(const void* data, DialogTemplateHeader& header);

// Checks a menu, accelerator or dialog template; false when it is damaged.
bool ValidMenuTemplate(const void* data, size_t size);
bool ValidDialogTemplate(const void* data, size_t size);

// Writers of the binary layouts, for the resource compiler and tests.
class ResourceWriter {
public:
    void Word(WORD v);
    void Dword(DWORD v);
    void Short(short v) { Word(static_cast<WORD>(v)); }
    void Text(const std::string& text); // UTF-16, zero-terminated
    void TextOrOrdinal(const std::string& text, int ordinal); // ordinal used when text is empty and ordinal >= 0
    void AlignDword();
    const std::vector<BYTE>& Bytes() const { return bytes_; }

private:
    std::vector<BYTE> bytes_;
};

struct DialogItemSpec {
    std::string className; // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SCROLLBAR" or a registered class
    std::string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
};

struct DialogSpec {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    std::string fontName; // with DS_SETFONT
    WORD fontSize = 8;
    WORD fontWeight = 400; // extended layout only
    bool extended = false; // write the extended layout (DLGTEMPLATEEX)
    std::string menuName; // the menu by name, or
    int menuId = -1;      // by ordinal when there is no name (none when negative)
    std::vector<DialogItemSpec> items;
};
std::vector<BYTE> BuildDialogTemplate(const DialogSpec& spec);

struct MenuItemSpec {
    std::string text;
    WORD id = 0;
    WORD flags = 0; // MF_GRAYED, MF_CHECKED, MF_SEPARATOR ...
    std::vector<MenuItemSpec> popup; // a popup when not empty
};
std::vector<BYTE> BuildMenuTemplate(const std::vector<MenuItemSpec>& items);
std::vector<BYTE> BuildAcceleratorTable(const std::vector<ACCEL>& entries);
// A TOOLBAR resource (type 241): version 1, the image width and height, the
// button count and the button ids (0 for a separator).
std::vector<BYTE> BuildToolBarResource(WORD imageWidth, WORD imageHeight, const std::vector<WORD>& ids);

} // namespace fvplatform
