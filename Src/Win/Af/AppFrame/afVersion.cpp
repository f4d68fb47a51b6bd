// The whole of zafVersion and zafVersionFile: "group.ver" entries parsed and found.

#include "Src/Win/Af/AppFrame/afVersion.h"

#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>
#include <string>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Folders.h"
#include "Platform/Win32/Win32SafeSave.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Win/Af/AppFrame/afConfig.h"

namespace {

std::string Trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    // The cast matters: isspace is undefined for the negative values that a plain char can hold.
    // Text of nothing but white space ends with a equal to b and gives an empty string.
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

// Every white space at the start; blanks only at the end: a tab there
// separates an empty last field, and trimming it would make a line this file
// writes unreadable.
std::string TrimLine(const std::string& s)
{
    size_t a = 0, b = s.size();
    // With \t for a tab, "Core:05-3\t\t\t0\t\t" keeps all five tabs that Parse requires. Trim
    // would cut the last two and the line would be refused.
    auto blank = [](char c) { return c != '\t' && std::isspace(static_cast<unsigned char>(c)); };
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && blank(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Null is compared as an empty string, so a null and an empty name are the same here.
bool SameNoCase(const char* a, const char* b) { return strcasecmp(a ? a : "", b ? b : "") == 0; }

// Splits at the first dash: "05-3" gives 5 and 3. Without a dash both numbers are 0. Base 10 is
// explicit, so a leading zero does not make the number octal.
void Numbers(const std::string& version, uint32_t& major, uint32_t& minor)
{
    major = minor = 0;
    size_t dash = version.find('-');
    if (dash == std::string::npos)
        return;
    major = static_cast<uint32_t>(std::strtoul(version.substr(0, dash).c_str(), nullptr, 10));
    minor = static_cast<uint32_t>(std::strtoul(version.c_str() + dash + 1, nullptr, 10));
}

// A path that starts with a slash is taken as a host path already and passes through; others are
// converted.
std::string HostOf(const char* path) { return path[0] == '/' ? std::string(path) : fvplatform::ToHostPath(path); }

} // namespace

zafVersion::zafVersion(zpError& rError, const zafVersion& other)
{
    if (rError.IsError())
        return;
    std::string files;
    // The files travel as one list that Set splits again. The semicolon after the last name yields
    // an empty item, which AddFile drops.
    for (const auto& f : other.mFiles)
        files += std::string(f->GetText()) + ";";
    rError = Set(other.mName.GetText(), other.mVersion.GetText(), files.c_str(), other.mThird.GetText(), other.mFlag,
                 other.mKind.GetText(), other.mLast.GetText());
}

zafVersion::zafVersion(zpError& rError, const char* name, uint32_t major, uint32_t minor, const char* files,
                       const char* third, uint16_t flag, const char* kind, const char* last)
{
    if (rError.IsError())
        return;
    char version[32];
    // The major number gets at least two digits and the minor none extra: 5 and 3 give "05-3", 12
    // and 10 give "12-10". Two 32-bit numbers and the dash fit the buffer easily.
    std::snprintf(version, sizeof version, "%02lu-%u", static_cast<unsigned long>(major), minor);
    rError = Set(name, version, files, third, flag, kind, last);
}

zafVersion::~zafVersion() = default;

void zafVersion::Clear()
{
    mName.Clear();
    mVersion.Clear();
    mFiles.clear();
    mThird.Clear();
    mFlag = 0;
    mKind.Clear();
    mLast.Clear();
}

zpError zafVersion::SetVersion(const char* version)
{
    zpError e = mVersion.Assign(version ? version : "");
    if (e.IsOK())
        e = mVersion.MakeLower();
    return e;
}

zpError zafVersion::SetVersionNumbers(uint32_t major, uint32_t minor)
{
    char version[32];
    std::snprintf(version, sizeof version, "%02lu-%u", static_cast<unsigned long>(major), minor);
    return SetVersion(version);
}

// Stored in lower case, which is why IsUpdaterFile can compare with a lower-case word directly.
zpError zafVersion::SetKind(const char* kind)
{
    zpError e = mKind.Assign(kind ? kind : "");
    if (e.IsOK())
        e = mKind.MakeLower();
    return e;
}

// The arguments must not point into this entry's own strings, since Clear runs before they are
// read. The first error ends the work and leaves the later fields empty.
zpError zafVersion::Set(const char* name, const char* version, const char* files, const char* third,
                        uint16_t flag, const char* kind, const char* last)
{
    Clear();
    zpError e = SetName(name ? name : "");
    if (e.IsOK())
        e = SetVersion(version);
    if (e.IsOK()) {
        std::string list = files ? files : "";
        size_t start = 0;
        // For "a.dll;b.dll" the items start at 0 and 6; the second ends at the list's size, 11, so
        // start becomes 12 and the loop stops. An empty list makes one pass with an empty item.
        while (e.IsOK() && start <= list.size()) {
            size_t semi = list.find(';', start);
            if (semi == std::string::npos)
                semi = list.size();
            e = AddFile(list.substr(start, semi - start).c_str());
            start = semi + 1;
        }
    }
    if (e.IsOK())
        e = SetThird(third ? third : "");
    if (e.IsOK())
        SetFlag(flag);
    if (e.IsOK())
        e = SetKind(kind);
    if (e.IsOK())
        e = SetLast(last ? last : "");
    return e;
}

// The entry is cleared first, so a line that is refused leaves it empty rather than with its old
// values.
zpError zafVersion::Parse(const char* line)
{
    Clear();
    std::string text = line ? line : "";
    // The first colon ends the name; later ones belong to the fields, such as the one in a kind
    // that carries an updater's file name.
    size_t colon = text.find(':');
    if (colon == std::string::npos)
        return kafVersionFileError;
    std::string fields[6];
    size_t start = colon + 1;
    for (int i = 0; i < 5; ++i) {
        size_t tab = text.find('\t', start);
        if (tab == std::string::npos)
            return kafVersionFileError;
        fields[i] = text.substr(start, tab - start);
        start = tab + 1;
    }
    // The last field takes everything after the fifth tab, including further tabs.
    fields[5] = text.substr(start);
    // Only a number above zero sets the flag: "1" and "7" give 1, while "0", "-1" and text without
    // a number give 0.
    uint16_t flag = std::atol(fields[3].c_str()) > 0 ? 1 : 0;
    return Set(text.substr(0, colon).c_str(), fields[0].c_str(), fields[1].c_str(), fields[2].c_str(), flag,
               fields[4].c_str(), fields[5].c_str());
}

zpError zafVersion::AddFile(const char* file)
{
    std::string item = Trim(file ? file : "");
    // Dropping an empty or repeated item counts as success, so the caller cannot tell it from an
    // added one by the result.
    if (item.empty() || HasFile(item.c_str()))
        return kNoError;
    zpError e(kNoError);
    std::unique_ptr<zpString> copy(new (std::nothrow) zpString(e, item.c_str()));
    if (!copy)
        return 3;
    if (e.IsError())
        return e;
    mFiles.push_back(std::move(copy));
    return kNoError;
}

bool zafVersion::HasFile(const char* file) const
{
    for (const auto& f : mFiles)
        if (SameNoCase(f->GetText(), file))
            return true;
    return false;
}

bool zafVersion::RemoveFile(const char* file)
{
    for (auto it = mFiles.begin(); it != mFiles.end(); ++it)
        if (SameNoCase((*it)->GetText(), file)) {
            // The erase invalidates the iterator, so the search must end here. One removal is
            // enough because AddFile keeps repeats out.
            mFiles.erase(it);
            return true;
        }
    return false;
}

zpError zafVersion::GetFile(uint32_t index, zpString& file) const
{
    if (index >= mFiles.size())
        return kafVersionFileError;
    return file.Assign(*mFiles[index]);
}

// Both numbers are read from the version text at each call; none are stored beside it that could
// disagree with it.
uint32_t zafVersion::GetMajor() const
{
    uint32_t major, minor;
    Numbers(mVersion.GetText(), major, minor);
    return major;
}

uint32_t zafVersion::GetMinor() const
{
    uint32_t major, minor;
    Numbers(mVersion.GetText(), major, minor);
    return minor;
}

zpError zafVersion::GetNameVersion(zpString& out) const
{
    return out.Assign((std::string(mName.GetText()) + ":" + mVersion.GetText()).c_str());
}

// The counterpart of Parse, with the fields in the same order. Nothing is escaped, so a tab or
// line end inside a field, or a colon in the name, would not read back as it was.
zpError zafVersion::Format(zpString& out) const
{
    std::string files;
    for (const auto& f : mFiles)
        files += (files.empty() ? "" : ";") + std::string(f->GetText());
    std::string line = std::string(mName.GetText()) + ":" + mVersion.GetText() + "\t" + files + "\t" +
                       mThird.GetText() + "\t" + (mFlag ? "1" : "0") + "\t" + mKind.GetText() + "\t" +
                       mLast.GetText();
    return out.Assign(line.c_str());
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test.
bool zafVersion::IsUpdaterFile() const { return std::string(mKind.GetText()).rfind("updaterfile", 0) == 0; }

const char* zafVersion::GetUpdaterFileName() const
{
    if (!IsUpdaterFile())
        return nullptr;
    // The answer points into mKind and holds only until the kind changes. A kind of
    // "updaterfile:setup.exe" gives "setup.exe", in lower case whatever was passed to SetKind.
    const char* colon = std::strchr(mKind.GetText(), ':');
    return colon ? colon + 1 : "";
}

zpError zafVersion::ParseNameVersion(const char* nameVersion, zpString& name, uint32_t& major, uint32_t& minor)
{
    std::string text = nameVersion ? nameVersion : "";
    size_t colon = text.find(':');
    // The numbers are set before either return, so callers that ignore the error still read
    // defined values. "Core:05-3" gives Core, 5 and 3; plain "Core" gives Core, 0 and 0.
    major = minor = 0;
    if (colon == std::string::npos)
        return name.Assign(text.c_str());
    Numbers(Lower(text.substr(colon + 1)), major, minor);
    return name.Assign(text.substr(0, colon).c_str());
}

bool zafVersion::IsUpToDate(const char* nameVersion) const
{
    zpString name;
    uint32_t major, minor;
    if (ParseNameVersion(nameVersion, name, major, minor).IsError() || !SameNoCase(name.GetText(), mName.GetText()))
        return false;
    uint32_t mine = GetMajor();
    // Compared as numbers, major first. Against an entry of 05-9, "4-12" and "5-9" are up to date
    // but "5-10" is not. A name without a version counts as 0-0 and so always passes.
    return major < mine || (major == mine && minor <= GetMinor());
}

// --- the file ---

zafVersionFile::zafVersionFile(zpError& rError, const char* path)
{
    if (rError.IsError())
        return;
    rError = mPath.Assign(path ? path : "");
    Load(rError, nullptr);
}

zafVersionFile::zafVersionFile(zpError& rError, const char* path, const std::vector<const char*>& names)
{
    if (rError.IsError())
        return;
    rError = mPath.Assign(path ? path : "");
    Load(rError, &names);
}

zafVersionFile::~zafVersionFile() = default;

// Does nothing when an error is already set or the path is empty, so both constructors can call it
// straight after assigning the path.
void zafVersionFile::Load(zpError& rError, const std::vector<const char*>* names)
{
    if (rError.IsError() || mPath.IsEmpty())
        return;
    std::string host = HostOf(mPath.GetText());
    struct stat st;
    if (::stat(host.c_str(), &st) != 0)
        return;
    zpError opened(kNoError);
    zosIFStream in(opened, fvplatform::ToFrameworkPath(host).c_str(), zosStream::kBinary | zosStream::kInput, 4);
    if (opened.IsError()) {
        rError = opened;
        return;
    }
    std::ostringstream bytes;
    in >> bytes;
    std::istringstream text(bytes.str());
    std::string raw;
    char c;
    // Takes one line and answers whether reading goes on. The line is a copy, so cutting and
    // trimming it leaves the caller's buffer alone.
    auto handle = [&](std::string line) -> bool {
        // Characters past 1023 are dropped before parsing; if one of the five tabs lies beyond
        // that point, the line is refused.
        if (line.size() > 1023)
            line.resize(1023);
        line = TrimLine(line);
        // An empty line ends the list: what follows it is not read.
        if (line.empty())
            return false;
        zafVersion entry;
        zpError e = entry.Parse(line.c_str());
        if (e.IsError()) {
            // A bad line ends the reading, but entries added before it stay in the list, so
            // callers must look at the error and not just the count.
            rError = e;
            return false;
        }
        if (!names) {
            rError = AddEntry(entry);
            return rError.IsOK();
        }
        // The loop goes on after a match, so a name given twice adds the entry twice.
        for (const char* n : *names)
            if (SameNoCase(n, entry.GetName().GetText())) {
                rError = AddEntry(entry);
                if (rError.IsError())
                    return false;
            }
        return true;
    };
    while (text.get(c)) {
        if (c == '\n' || c == '\r') {
            // CR LF is one line end, not a line end and an empty line.
            if (c == '\r' && text.peek() == '\n')
                text.get();
            if (!handle(raw))
                return;
            raw.clear();
        } else {
            raw += c;
        }
    }
    // The last line may lack a line end and is then still waiting in raw.
    if (!raw.empty())
        handle(raw);
}

zafVersion* zafVersionFile::GetEntry(uint32_t index) const
{
    return index < mEntries.size() ? mEntries[index].get() : nullptr;
}

// The first match wins, so a later entry of the same name is hidden. The list keeps ownership; the
// pointer survives added entries but not the removal of its own.
zafVersion* zafVersionFile::FindEntry(const char* name) const
{
    for (const auto& e : mEntries)
        if (SameNoCase(e->GetName().GetText(), name))
            return e.get();
    return nullptr;
}

// Stores a deep copy, so the caller's entry stays independent. Names already in the list are not
// looked for.
zpError zafVersionFile::AddEntry(const zafVersion& entry)
{
    zpError e(kNoError);
    std::unique_ptr<zafVersion> copy(new (std::nothrow) zafVersion(e, entry));
    if (!copy)
        return 3;
    if (e.IsError())
        return e;
    mEntries.push_back(std::move(copy));
    return kNoError;
}

void zafVersionFile::RemoveEntry(uint32_t index)
{
    // Later entries move down by one index, so a loop that removes while counting up would skip
    // one. An index past the end is ignored.
    if (index < mEntries.size())
        mEntries.erase(mEntries.begin() + index);
}

bool zafVersionFile::IsUpToDate(const char* nameVersion) const
{
    zpString name;
    uint32_t major, minor;
    zafVersion::ParseNameVersion(nameVersion, name, major, minor);
    zafVersion* entry = FindEntry(name.GetText());
    return entry && entry->IsUpToDate(nameVersion);
}

bool zafVersionFile::HasVersion(const char* nameVersion) const
{
    zpString name;
    uint32_t major, minor;
    zafVersion::ParseNameVersion(nameVersion, name, major, minor);
    zafVersion* entry = FindEntry(name.GetText());
    // The numbers are compared, not the text, so "Core:5-3" matches an entry stored as "05-3".
    return entry && entry->GetMajor() == major && entry->GetMinor() == minor;
}

bool zafVersionFile::UpdateVersion(const char* nameVersion)
{
    zpString name;
    uint32_t major, minor;
    zafVersion::ParseNameVersion(nameVersion, name, major, minor);
    zafVersion* entry = FindEntry(name.GetText());
    // A version is only ever raised here: an unknown name, an equal version and an older one all
    // answer false. The change stays in memory until Write.
    if (!entry || entry->IsUpToDate(nameVersion))
        return false;
    return entry->SetVersionNumbers(major, minor).IsOK();
}

zpError zafVersionFile::Write()
{
    std::string host = HostOf(mPath.GetText());
    // The owner's write bit, not an access test: that one passes for root.
    struct stat st;
    if (::stat(host.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0 &&
        !SetFileAttributesA(host.c_str(), FILE_ATTRIBUTE_NORMAL))
        return kafVersionFileError;
    // The whole text is built before the file is replaced, so an entry that cannot be formatted
    // leaves the old contents in place.
    std::string contents;
    for (const auto& e : mEntries) {
        zpString line;
        zpError r = e->Format(line);
        if (r.IsError())
            return r;
        contents += std::string(line.GetText()) + "\n";
    }
    // Through a temporary and a rename; the failure is what the file's open gives.
    if (!fvplatform::ReplaceFileContents(host, contents))
        return zosFile::SaveFailure(host.c_str());
    return kNoError;
}

bool zafGetVersionFilePath(const char* iniName, zpString& path)
{
    std::string name = iniName ? iniName : "";
    if (name.find('.') == std::string::npos)
        name += ".INI";
    zafConfigString folder(zafString(name.c_str()), zafString("UninstallInfo"), zafString("InstDir"));
    // This test also protects the back() below, which needs at least one character.
    if (folder.IsEmpty())
        return false;
    std::string out = folder.GetText();
    // "C:\App" and "C:\App\" both give "C:\App\group.ver".
    if (out.back() != '\\')
        out += '\\';
    out += "group.ver";
    return path.Assign(out.c_str()).IsOK();
}
