// zafDialogResource: a dialog template read into control records.
//
// Dialog views do not run their templates through the platform's dialog
// manager: this reads the classic template (DLGTEMPLATE and its
// DLGITEMTEMPLATE records) from a module's resources into zafControlData
// records, converts dialog units into pixels for a font, and lets the view
// create each control itself. Every read is checked against the resource's
// size; the extended layout, creation data, titles given as ordinals and
// classes given by an unknown ordinal are refused (10250). zafControlInfo
// records where a created control sits against its parent's edges.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxWin.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afModule.h"

class zafControlData : public CObject {
public:
    zafControlData() = default;
    // The numbers always, the strings only while rError holds no error (3 without memory).
    zafControlData(zpError& rError, const zafControlData& other);

    uint16_t x = 0, y = 0, width = 0, height = 0;
    uint16_t id = 0xFFFF;
    uint32_t style = 0, extendedStyle = 0;
    // 128 to 133 for the predefined classes, else 0.
    uint16_t classOrdinal = 0;
    CString className;
    CString title;
};

class zafDialogResource : public zafResource {
public:
    zafDialogResource();
    // Loads at once when status holds no error; a failure leaves no controls.
    zafDialogResource(zpError status, uint16_t templateId, bool toPixels, HINSTANCE module);
    ~zafDialogResource() override;

    // 149 when the module has no such template, 3 when it cannot be loaded,
    // 10250 when it cannot be read (damaged, too short or of a refused form).
    zpError Load(uint16_t templateId, bool toPixels, HINSTANCE module);
    // Dialog units to pixels for font; with null, the template's own font
    // (149 when it cannot be made).
    zpError ToPixels(zpError& rError, CFont* font);
    // The template's own font (height from the point size at the screen's
    // resolution, weight 399); 149 when it cannot be made.
    zpError MakeFont(zpError& rError, CFont& font) const;

    zpError GetTitle(zpError& rError, CString& text) const { return Copy(rError, mTitle, text); }
    zpError GetClassName(zpError& rError, CString& text) const { return Copy(rError, mClassName, text); }
    zpError GetFontName(zpError& rError, CString& text) const { return Copy(rError, mFontName, text); }
    zpError GetMenuName(zpError& rError, CString& text) const { return Copy(rError, mMenuName, text); }
    const zpTArrayList<zafControlData>& GetControlList() const { return mControls; }
    // The first record with that id, or null.
    zafControlData* FindControl(uint16_t id) const;
    // Removes and destroys the first record with that id; 149 when none has it.
    zpError RemoveControl(zpError& rError, uint16_t id);

    uint32_t GetStyle() const { return mStyle; }
    uint32_t GetExtendedStyle() const { return mExtendedStyle; }
    uint16_t GetControlCount() const { return mControlCount; }
    int32_t GetX() const { return mX; }
    int32_t GetY() const { return mY; }
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    uint16_t GetPointSize() const { return mPointSize; }
    uint16_t GetMenuId() const { return mMenuId; }

private:
    static zpError Copy(zpError& rError, const CString& from, CString& to);
    zpError Parse(const BYTE* begin, const BYTE* end);
    void Clear();

    uint32_t mStyle = 0, mExtendedStyle = 0;
    uint16_t mControlCount = 0;
    int32_t mX = 0, mY = 0, mWidth = 0, mHeight = 0;
    CString mTitle;
    uint16_t mPointSize = 0;
    CString mFontName;
    uint16_t mMenuId = 0;
    CString mMenuName;
    CString mClassName;
    zpTArrayList<zafControlData> mControls;
};

class zafControlDataIterator : public zpArrayIterator {
public:
    explicit zafControlDataIterator(const zafDialogResource& resource)
        : zpArrayIterator(resource.GetControlList().GetArrayList())
    {
    }
    ~zafControlDataIterator() override;
};

class zafControlInfo : public CObject {
public:
    // Where control sits in its parent's client area of the given extent.
    zafControlInfo(CWnd& control, CSize parentExtent);
    HWND window = nullptr;
    int left = 0, top = 0;
    int rightGap = 0, bottomGap = 0;
};
