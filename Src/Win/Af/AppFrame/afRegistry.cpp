// The whole of zafRegistryString: a registry value opened, read and written.

#include "Src/Win/Af/AppFrame/afRegistry.h"

#include <cstring>
#include <new>
#include <string>

#include "Src/Win/Af/AppFrame/afLog.h"

zafRegistryString::~zafRegistryString()
{
    delete mValueName;
    Close();
}

void zafRegistryString::Close()
{
    if (mKey)
        RegCloseKey(mKey);
    mKey = nullptr;
}

zpError zafRegistryString::Open(HKEY root, const zafString& keyPath, const zafString* valueName, uint16_t create)
{
    if (keyPath.IsEmpty())
        return 6;
    Close();
    std::string path = keyPath.GetText();
    if (path.back() != '\\')
        path += '\\';
    HKEY current = nullptr;
    size_t start = 0;
    for (size_t slash = path.find('\\'); slash != std::string::npos; slash = path.find('\\', start)) {
        std::string part = path.substr(start, slash - start);
        start = slash + 1;
        // A path that begins with a backslash opens nothing.
        if (part.empty() && current == nullptr)
            break;
        if (part.empty())
            continue;
        HKEY next = nullptr;
        LONG r = create ? RegCreateKeyA(current ? current : root, part.c_str(), &next)
                        : RegOpenKeyExA(current ? current : root, part.c_str(), 0, KEY_ALL_ACCESS, &next);
        if (current)
            RegCloseKey(current);
        current = nullptr;
        if (r != ERROR_SUCCESS)
            return 6;
        current = next;
    }
    mKey = current;
    delete mValueName;
    mValueName = nullptr;
    if (valueName) {
        mValueName = new (std::nothrow) zafString(*valueName);
        if (!mValueName)
            return 3;
    }
    return kNoError;
}

uint16_t zafRegistryString::Read()
{
    if (!mKey)
        return 0;
    BYTE buffer[257] = {};
    DWORD size = 256;
    DWORD type = 0;
    if (RegQueryValueExA(mKey, mValueName ? mValueName->GetText() : nullptr, nullptr, &type, buffer, &size) !=
        ERROR_SUCCESS)
        return 0;
    buffer[size < 256 ? size : 256] = 0;
    return Assign(reinterpret_cast<const char*>(buffer)).IsOK() ? 1 : 0;
}

uint16_t zafRegistryString::ReadAsDWord()
{
    if (!mKey)
        return 0;
    BYTE buffer[4] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    if (RegQueryValueExA(mKey, mValueName ? mValueName->GetText() : nullptr, nullptr, &type, buffer, &size) !=
        ERROR_SUCCESS)
        return 0;
    uint32_t value = 0;
    std::memcpy(&value, buffer, sizeof value);
    AssignUInt(value);
    return 1;
}

uint16_t zafRegistryString::ReadWithDefault(const char* defaultText)
{
    if (!Read())
        Assign(defaultText ? defaultText : "");
    return 1;
}

void zafRegistryString::Report(LONG error, const char* place)
{
    // Only the value's name: the text may be a password or a tax id, and the log goes to support (issue #233).
    char buffer[1040];
    std::string where = mValueName && !mValueName->IsEmpty() ? mValueName->GetText() : place;
    GetSysErrMessage(static_cast<DWORD>(error), buffer, sizeof buffer, where.c_str());
}

uint16_t zafRegistryString::Write()
{
    if (!mKey)
        return 6;
    LONG r = RegSetValueExA(mKey, mValueName ? mValueName->GetText() : nullptr, 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(GetText()), GetLength() + 1);
    if (r == ERROR_SUCCESS)
        return 1;
    Report(r, "zafRegistryString::Write()");
    return 0;
}

uint16_t zafRegistryString::WriteAsDWord()
{
    if (!mKey)
        return 6;
    DWORD one = 1;
    LONG r = RegSetValueExA(mKey, mValueName ? mValueName->GetText() : nullptr, 0, REG_DWORD,
                            reinterpret_cast<const BYTE*>(&one), sizeof one);
    if (r == ERROR_SUCCESS)
        return 1;
    Report(r, "zafRegistryString::WriteAsDWord()");
    return 0;
}

uint16_t zafRegistryString::DeleteValue()
{
    if (!Read())
        return 1;
    if (!mValueName || mValueName->IsEmpty())
        return 6;
    return RegDeleteValueA(mKey, mValueName->GetText()) == ERROR_SUCCESS ? 1 : 0;
}

int16_t zafRegistryString::operator=(int16_t value)
{
    AssignInt(value);
    return ToShort();
}

uint16_t zafRegistryString::operator=(uint16_t value)
{
    AssignUInt(value);
    return ToUShort();
}

int32_t zafRegistryString::operator=(int32_t value)
{
    AssignLong(value);
    return ToLong();
}

int zafRegistryString::operator=(uint32_t value)
{
    AssignUInt(value);
    return ToInt();
}
