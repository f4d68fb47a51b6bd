// The whole of zafString and the reference strings, mnemonics and menu texts.

#include "Src/Win/Af/AppFrame/afString.h"

#include <cstring>
#include <new>
#include <vector>

#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Win32CodePage.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Win/Af/AppFrame/afResCtx.h"

namespace {

zafReferenceStringTable* gTable = nullptr;
uint16_t gTableUses = 0;

struct Entity {
    char character[2];
    char text[8];
};
// "&" first: the "&" of entity texts inserted later is not encoded again.
const Entity kEntities[] = {
    {"&", "&amp;"},
    {"<", "&lt;"},
    {">", "&gt;"},
    {"\"", "&quot;"},
    {"'", "&#39;"},
    {"\xB4", "&#180;"},
    {"\x91", "&#8216;"},
    {"\x92", "&#8217;"},
    {"\xAE", "&#174;"},
    {"\xA9", "&#169;"},
    {"\x95", "&#8226;"},
    {"", ""},
};

// Every search by replacement, through a scratch string assigned back.
zpError ReplaceInPlace(zpString& text, const char* search, const char* replacement)
{
    if (!text.FindText(search))
        return 0;
    zpString copy(text);
    zpString out;
    zpError result = 0;
    copy.ReplaceAll(result, search, replacement, out);
    if (result.IsError())
        return result;
    text = out;
    return 0;
}

// The index of the mnemonic marker, or -1.
int MnemonicIndex(const char* p, size_t length)
{
    for (size_t i = 0; i + 1 < length; ++i) {
        if (p[i] != '&')
            continue;
        if (p[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<int>(i);
    }
    return -1;
}

} // namespace

zafString::~zafString() = default;

zpError zafString::LoadResource(zpError& rError, uint16_t resourceId)
{
    if (rError.IsError())
        return rError;
    std::string text;
    if (resourceId != kafNoStringId) {
        zafEnsureFrameResources();
        fvplatform::FindStringResource(AfxGetResourceHandle(), resourceId, text);
    }
    rError = Assign(text.c_str());
    return rError;
}

zpError zafString::EscapeAmpersands() { return ReplaceInPlace(*this, "&", "&&"); }

zpError zafString::UnescapeAmpersands() { return ReplaceInPlace(*this, "&&", "&"); }

void zafString::RemoveMnemonic() { zafStripMnemonic(*this); }

zpError zafString::EncodeEntities()
{
    for (const Entity* e = kEntities; e->character[0]; ++e) {
        zpError result = ReplaceInPlace(*this, e->character, e->text);
        if (result.IsError())
            return result;
    }
    return 0;
}

zpError zafString::DecodeEntities()
{
    for (const Entity* e = kEntities; e->character[0]; ++e) {
        zpError result = ReplaceInPlace(*this, e->text, e->character);
        if (result.IsError())
            return result;
    }
    return 0;
}

zpError zafString::WriteToStream(zosStream& out) const
{
    out << static_cast<uint32_t>(GetLength());
    zosRawBlock block;
    block.length = GetLength();
    block.data = const_cast<char*>(GetText());
    if (block.length)
        out << block;
    return out.GetStatus();
}

zpError zafString::ReadFromStream(zpError& rError, zosStream& in)
{
    if (rError.IsError())
        return rError;
    uint32_t length = 0;
    in >> length;
    if (in.GetStatus().IsError())
        return rError = 140;
    zpString text;
    char chunk[255];
    for (uint32_t left = length; left > 0;) {
        zosRawBlock block;
        block.length = left < sizeof chunk ? left : static_cast<uint32_t>(sizeof chunk);
        block.data = chunk;
        uint32_t wanted = block.length;
        in >> block;
        // The end of the stream right after the last character is no error.
        if (block.length != wanted || (in.GetStatus().IsError() && in.GetStatus().GetCode() != 146))
            return rError = 140;
        zpError appended = text.AppendBuffer(chunk, wanted);
        if (appended.IsError())
            return rError = appended;
        left -= wanted;
    }
    *this = zafString(text);
    return rError = 0;
}

BSTR zafString::AllocSysString(zpError& rError) const
{
    if (rError.IsError())
        return nullptr;
    int length = static_cast<int>(GetLength());
    int wide = length ? MultiByteToWideChar(CP_THREAD_ACP, 0, GetText(), length, nullptr, 0) : 0;
    if (length && wide <= 0)
        wide = 0;
    BSTR out = SysAllocStringLen(nullptr, static_cast<UINT>(wide));
    if (!out) {
        rError = 3;
        return nullptr;
    }
    if (wide)
        MultiByteToWideChar(CP_THREAD_ACP, 0, GetText(), length, out, wide);
    return out;
}

BSTR zafString::SetSysString(zpError& rError, BSTR* target) const
{
    if (!target)
        return nullptr;
    if (rError.IsError()) {
        SysFreeString(*target);
        *target = nullptr;
        return nullptr;
    }
    BSTR fresh = AllocSysString(rError);
    SysFreeString(*target);
    *target = fresh;
    return fresh;
}

// ---- the reference-string table ----

zafReferenceStringTable* zafReferenceStringTable::Acquire()
{
    if (gTable) {
        ++gTableUses;
        return gTable;
    }
    gTable = new (std::nothrow) zafReferenceStringTable;
    gTableUses = gTable ? 1 : 0;
    return gTable;
}

void zafReferenceStringTable::Release()
{
    if (!gTable || gTableUses == 0)
        return;
    if (--gTableUses == 0) {
        delete gTable;
        gTable = nullptr;
    }
}

zafReferenceStringTable::~zafReferenceStringTable() { Clear(); }

void zafReferenceStringTable::Clear()
{
    mNames.DeleteAll();
    mValues.DeleteAll();
}

zpError zafReferenceStringTable::Define(zpError& rError, const char* name, const char* value)
{
    if (rError.IsError())
        return rError;
    zpError nameError = 0, valueError = 0;
    auto* newName = new (std::nothrow) zpString(nameError, name);
    auto* newValue = new (std::nothrow) zpString(valueError, value);
    if (!newName || !newValue) {
        delete newName;
        delete newValue;
        return rError = 3;
    }
    if (nameError.IsError() || valueError.IsError()) {
        delete newName;
        delete newValue;
        return rError = nameError.IsError() ? nameError : valueError;
    }
    for (uint16_t i = 0; i < mNames.GetCount(); ++i) {
        if (*mNames.GetAt(i) == *newName) {
            delete mNames.RemoveAt(i);
            delete mValues.RemoveAt(i);
            break;
        }
    }
    zpError nameAdd = mNames.Append(newName);
    zpError valueAdd = nameAdd.IsOK() ? mValues.Append(newValue) : zpError(0);
    if (nameAdd.IsError() || valueAdd.IsError()) {
        if (nameAdd.IsOK())
            mNames.RemoveLast();
        delete newName;
        delete newValue;
        return rError = valueAdd.IsError() ? valueAdd : nameAdd;
    }
    return rError = 0;
}

zpError zafReferenceStringTable::Substitute(zpError& rError, zpString& text) const
{
    if (rError.IsError())
        return rError;
    rError = ReplaceInPlace(text, "#APPNAME#", AfxGetAppName());
    for (uint16_t i = mNames.GetCount(); rError.IsOK() && i > 0; --i)
        rError = ReplaceInPlace(text, mNames.GetAt(i - 1)->GetText(), mValues.GetAt(i - 1)->GetText());
    return rError;
}

bool zafReferenceStringTable::GetEntry(uint16_t index, zpString& name, zpString& value) const
{
    if (index >= mNames.GetCount() || index >= mValues.GetCount())
        return false;
    name = *mNames.GetAt(index);
    value = *mValues.GetAt(index);
    return true;
}

void zafSubstituteReferenceStrings(zpString& text)
{
    zafReferenceStringTable* table = zafReferenceStringTable::Acquire();
    if (!table)
        return;
    zpError result = 0;
    table->Substitute(result, text);
    zafReferenceStringTable::Release();
}

// ---- menus and controls ----

void zafStripMnemonic(CString& text)
{
    int at = MnemonicIndex(text.GetString(), static_cast<size_t>(text.GetLength()));
    if (at >= 0)
        text.Delete(at, 1);
}

void zafStripMnemonic(zpString& text)
{
    int at = MnemonicIndex(text.GetText(), text.GetLength());
    if (at >= 0)
        text.Delete(static_cast<uint32_t>(at), static_cast<uint32_t>(at));
}

const char* zafNextMultiString(const char* text)
{
    if (!text || !*text)
        return nullptr;
    return text + std::strlen(text) + 1;
}

void zafUpdateMenuItemText(CCmdUI* ui)
{
    if (!ui || !ui->m_pMenu)
        return;
    CString item;
    ui->m_pMenu->GetMenuString(ui->m_nIndex, item, MF_BYPOSITION);
    zpError result = 0;
    zafString text(result, item.GetString());
    if (result.IsError())
        return;
    zafSubstituteReferenceStrings(text);
    ui->SetText(text.GetText());
}
