// The whole of zafConfigString and zafEnumeratedConfigString: INI values read, written and removed.

#include "Src/Win/Af/AppFrame/afConfig.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Kernel.h"
#include "Platform/Win32/Win32Profile.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afPath.h"

namespace {

// A string never given a text goes to the profile layer as no text, so that
// it lists the section or key names; an emptied one as an empty text.
const char* ProfileText(const zpString& s) { return s.GetCapacity() == 0 ? nullptr : s.GetText(); }

// A directory has attributes too, so it also counts as existing.
bool FileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::string>& Suffixes()
{
    // Built on first use and shared by every zafEnumeratedConfigString in the process.
    static std::vector<std::string> list;
    return list;
}

} // namespace

// A name is used as it stands in two cases: the application's profile name contains a backslash,
// or the given name has a directory and the file exists. Any other name goes through
// CompleteFileName before the value is read.
zafConfigString::zafConfigString(zafString fileName, zafString section, zafString key, uint16_t defaultId)
    : mFileName(fileName), mSection(section), mKey(key)
{
    if (mFileName.IsEmpty()) {
        zafApplication* app = zafGetApplication();
        if (!app)
            return;
        mFileName = app->m_pszProfileName ? app->m_pszProfileName : "";
        if (mFileName.Find('\\') >= 0) {
            ReadCurrent(defaultId);
            return;
        }
    } else {
        zpError e(kNoError);
        zafPath path(e, mFileName);
        if (e.IsOK() && !path.GetDriveAndDirectory().IsEmpty() && FileExists(mFileName.GetText())) {
            ReadCurrent(defaultId);
            return;
        }
    }
    CompleteFileName();
    ReadCurrent(defaultId);
}

zafConfigString::~zafConfigString() = default;

void zafConfigString::CompleteFileName()
{
    // The array is zeroed and one longer than the size passed on, so the path is terminated even
    // when it is cut off.
    char exe[MAX_PATH + 1] = {};
    if (GetModuleFileNameA(nullptr, exe, MAX_PATH) == 0)
        return;
    zpError e(kNoError);
    zafPath exePath(e, exe);
    zafPath given(e, mFileName);
    if (e.IsError())
        return;
    zafString beside = exePath.GetDriveAndDirectory();
    beside.Append("\\");
    beside.Append(given.GetFileName());
    // If no such file lies beside the executable the name stays as it was, and the profile
    // functions look for a bare name in the Windows directory.
    if (FileExists(beside.GetText()))
        mFileName = beside;
}

zpError zafConfigString::ReadCurrent(uint16_t defaultId)
{
    // The size passed below is 255 including the terminator, so at most 254 characters of a value
    // are kept.
    char buffer[256];
    std::memset(buffer, 0, sizeof buffer);
    zpError e(kNoError);
    zafString defaultText;
    // A null default makes the profile function return an empty text for an entry that is not
    // there.
    const char* def = nullptr;
    if (defaultId != kafNoStringId) {
        defaultText.LoadResource(e, defaultId);
        def = defaultText.GetText();
    }
    GetPrivateProfileStringA(ProfileText(mSection), ProfileText(mKey), def, buffer, 255, mFileName.GetText());
    return Assign(buffer);
}

zpError zafConfigString::ReadValue(zafString key, uint16_t defaultId)
{
    // The key is kept, so a later Read or Write without a key id works on the key read last.
    mKey = key;
    return ReadCurrent(defaultId);
}

void zafConfigString::Replace(zafString& member, uint16_t id)
{
    if (id == kafNoStringId)
        return;
    zpError e(kNoError);
    zafString text(e, id);
    member = text;
}

zpError zafConfigString::Read(uint16_t keyId, uint16_t defaultId)
{
    Replace(mKey, keyId);
    return ReadCurrent(defaultId);
}

uint16_t zafConfigString::WriteEntry(const zafString& key, const zafString& section)
{
    return WritePrivateProfileStringA(ProfileText(section), ProfileText(key), GetText(), mFileName.GetText()) ? 1 : 0;
}

bool zafConfigString::WriteValueAs(zafString key, zafString section) noexcept
{
    // Without the handler an exception would leave a noexcept function and end the process.
    try {
        return WriteEntry(key, section) == 1;
    } catch (...) {
        return false;
    }
}

void zafConfigString::WriteValueUnlessSame(zafString key, zafString section) noexcept
{
    try {
        (void)fvplatform::WritePrivateProfileStringUnlessSame(ProfileText(section), ProfileText(key), GetText(),
                                                              mFileName.GetText());
    } catch (...) {
    }
}

uint16_t zafConfigString::Write(uint16_t keyId, uint16_t sectionId)
{
    Replace(mKey, keyId);
    Replace(mSection, sectionId);
    return WriteEntry(mKey, mSection);
}

uint16_t zafConfigString::RemoveEntry(uint16_t keyId, uint16_t sectionId)
{
    Replace(mKey, keyId);
    Replace(mSection, sectionId);
    // A key of no text would remove the whole section: refuse it.
    if (ProfileText(mKey) == nullptr)
        return 0;
    // A null value deletes the entry itself instead of storing an empty text.
    return WritePrivateProfileStringA(ProfileText(mSection), mKey.GetText(), nullptr, mFileName.GetText()) ? 1 : 0;
}

// With three nulls no entry changes; the call asks the system to write out its cached copy of the
// file.
int zafConfigString::Flush() { return WritePrivateProfileStringA(nullptr, nullptr, nullptr, mFileName.GetText()); }

int16_t zafConfigString::operator=(int16_t value)
{
    AssignInt(value);
    return ToShort();
}

uint16_t zafConfigString::operator=(uint16_t value)
{
    AssignUInt(value);
    return ToUShort();
}

int32_t zafConfigString::operator=(int32_t value)
{
    AssignLong(value);
    return ToLong();
}

int zafConfigString::operator=(uint32_t value)
{
    AssignUInt(value);
    return ToInt();
}

zafEnumeratedConfigString::zafEnumeratedConfigString(zafString fileName, zafString section, zafString key,
                                                     uint16_t defaultId)
    : zafConfigString(fileName, section, key, defaultId)
{
    // The base constructor is needed for the file name it settles; the value it read under the
    // plain key is dropped before the suffixed keys are tried.
    Clear();
    ReadEnumerated(key, defaultId);
}

zafEnumeratedConfigString::~zafEnumeratedConfigString() = default;

zpError zafEnumeratedConfigString::ReadEnumerated(zafString key, uint16_t defaultId)
{
    zpError e(kNoError);
    zafString defaultText;
    if (defaultId != kafNoStringId)
        defaultText.LoadResource(e, defaultId);
    for (const std::string& suffix : Suffixes()) {
        // Each variant starts again from key, a by-value parameter, so suffixes do not pile up
        // even though ReadValue overwrites mKey.
        zafString variant(key);
        variant.Append(suffix.c_str());
        zpError r = ReadValue(variant, defaultId);
        // A missing entry comes back as the default text, so a value equal to the default counts
        // as not found. With suffixes "_1" and "_2" and key "Path", a missing "Path_1" is passed
        // over, a filled "Path_2" wins, and GetKey then returns "Path_2".
        if (!IsEmpty() && *this != defaultText)
            return r;
    }
    return ReadValue(key, defaultId);
}

zpError zafEnumeratedConfigString::Read(uint16_t keyId, uint16_t defaultId)
{
    Replace(KeyMember(), keyId);
    return ReadEnumerated(GetKey(), defaultId);
}

void zafEnumeratedConfigString::AddSuffix(const char* suffix)
{
    if (!suffix)
        return;
    for (const std::string& s : Suffixes())
        if (s == suffix)
            return;
    // Suffixes are tried in the order they were added, so an earlier one takes precedence.
    Suffixes().emplace_back(suffix);
}

void zafEnumeratedConfigString::ClearSuffixes() { Suffixes().clear(); }
