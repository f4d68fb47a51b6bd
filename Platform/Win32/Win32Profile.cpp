// The private-profile (INI file) functions over our own reader and writer.

#include "Platform/Win32/Win32Profile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <functional>
#include <utility>
#include <vector>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32UserFolders.h"

namespace fvplatform {
namespace {

// Serialises the profile calls of this process and guards ProfileFolder. It has to be recursive:
// GetPrivateProfileStringA holds it while ResolveProfilePath takes it again, which would deadlock
// on a plain mutex.
std::recursive_mutex& ProfileLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// Read and set with ProfileLock held. While it is empty, ResolveProfilePath falls back to
// UserConfigFolder.
std::string& ProfileFolder()
{
    static std::string folder;
    return folder;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Folds ASCII letters only, whatever the locale: "Main" equals "MAIN", but bytes above 0x7F must
// match exactly. b must not be null, so callers deal with null sections and keys first.
bool SameName(const std::string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// One line of an INI file, kept verbatim so that a rewrite changes only what
// the caller asked for.
struct Line {
    enum Kind { kOther, kSection, kEntry } kind = kOther;
    std::string text; // without the line ending
    std::string name; // section name or key, trimmed
    std::string value; // entry value, trimmed and unquoted
};

// The lines are what gets edited and written back; bytes stays as loaded, so that Rewrite can tell
// whether a save would change the file.
struct Profile {
    std::vector<Line> lines;
    bool exists = false;
    // Stays true for a missing file, so a newly made profile gets "\r\n" line endings.
    bool crlf = true;
    std::string bytes; // the file as read
};

// Sorts one line into a header, an entry or anything else. Blank lines, comments and lines without
// '=' stay kOther and survive a rewrite through text. The line ` Size = "a b" ` gives name `Size`
// and value `a b`, while text keeps the blanks and quotes.
Line ParseLine(const std::string& text)
{
    Line line;
    line.text = text;
    std::string trimmed = Trim(text);
    if (trimmed.empty() || trimmed[0] == ';')
        return line;
    if (trimmed[0] == '[') {
        size_t close = trimmed.find(']');
        line.kind = Line::kSection;
        // Whatever follows the bracket is ignored, so "[ Main ] x" is named "Main". Without a
        // closing bracket the rest of the line is the name.
        line.name = Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return line;
    }
    // The first '=' splits the line, so a value may hold more of them: "a=b=c" gives name "a" and
    // value "b=c".
    size_t eq = trimmed.find('=');
    if (eq == std::string::npos)
        return line;
    line.kind = Line::kEntry;
    line.name = Trim(trimmed.substr(0, eq));
    std::string value = Trim(trimmed.substr(eq + 1));
    // The length test keeps a lone quote from being taken for a pair. The value is not trimmed
    // again afterwards, so quoting is how a value keeps its outer blanks.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    line.value = value;
    return line;
}

// A file that cannot be opened gives a profile with no lines and exists false, which readers treat
// like a missing section.
Profile LoadProfile(const std::string& path)
{
    Profile profile;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return profile;
    profile.exists = true;
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string data = buffer.str();
    profile.bytes = data;
    // A byte order mark left in place would make the first line start with three stray bytes, and
    // a header there would not be recognised. It is taken off the parsed data only; bytes still
    // holds it.
    if (data.size() >= 3 && data.compare(0, 3, "\xEF\xBB\xBF") == 0)
        data.erase(0, 3);
    // One "\r\n" anywhere decides for the whole file, as does the absence of any line break. A
    // file with mixed endings is therefore saved with "\r\n" throughout.
    profile.crlf = data.find('\n') == std::string::npos || data.find("\r\n") != std::string::npos;
    size_t pos = 0;
    // A final line break does not produce an extra empty line: for "a\n" pos becomes 2, the size,
    // and the loop ends. A last line without a break is still kept.
    while (pos < data.size()) {
        size_t nl = data.find('\n', pos);
        std::string text = data.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        profile.lines.push_back(ParseLine(text));
        if (nl == std::string::npos)
            break;
        pos = nl + 1;
    }
    return profile;
}

// Each line gets an ending, the last one too, so a file that lacked the final break gains it on
// the next save.
std::string ProfileBytes(const Profile& profile)
{
    std::string data;
    const char* eol = profile.crlf ? "\r\n" : "\n";
    for (const Line& line : profile.lines) {
        data += line.text;
        data += eol;
    }
    return data;
}

// Loads the profile under its save lock, lets change edit it, and saves it
// when change answers true; the lock is held from the read to the rename, so
// a writer in another process waits instead of losing this change. With
// keepSame, a file of ours that already holds the very bytes the save would
// write is left as it is.
BOOL Rewrite(const std::string& path, const std::function<bool(Profile&)>& change, bool keepSame = false)
{
    // ResolveProfilePath answers an empty path when the name cannot be placed; that is reported as
    // a denied access before any lock is tried.
    if (path.empty()) {
        SetCrtError(EACCES, kErrorAccessDenied);
        return FALSE;
    }
    // Each pass takes a new SaveLock and loads the file afresh, so change can run more than once.
    // It must work from the profile it is given and carry nothing over from an earlier pass.
    for (;;) {
        SaveLock lock;
        if (!lock.Acquire(path, SaveLock::Wait::kYes))
            return FALSE;
        Profile profile = LoadProfile(path);
        // Nothing to change counts as success. Removing a key that is not there thus answers TRUE
        // and does not create the file.
        if (!change(profile))
            return TRUE;
        const std::string data = ProfileBytes(profile);
        // The exists test matters when the result is empty: a missing file also has empty bytes
        // and would otherwise pass for one already written.
        if (keepSame && profile.exists && lock.HoldsOwnFile() && data == profile.bytes)
            return TRUE;
        if (ReplaceLockedFileContents(lock, data))
            return TRUE;
        // Another process made the file first: read what it wrote.
        if (!lock.LostCreation())
            return FALSE;
    }
}

// A line break would end the entry and start lines of the caller's choosing.
bool HasLineBreak(const char* text)
{
    return text != nullptr && std::strpbrk(text, "\r\n") != nullptr;
}

BOOL RefuseLineBreak()
{
    SetCrtError(EINVAL, kErrorInvalidParameter);
    return FALSE;
}

// Index of the first section header of that name, or npos.
size_t FindSection(const Profile& profile, const char* section)
{
    // The first match wins, so the entries of a later section with the same name are not seen by
    // lookups.
    for (size_t i = 0; i < profile.lines.size(); ++i)
        if (profile.lines[i].kind == Line::kSection && SameName(profile.lines[i].name, section))
            return i;
    return std::string::npos;
}

// One past the last line of the section that starts at header.
size_t SectionEnd(const Profile& profile, size_t header)
{
    // Comments and blank lines up to the next header count as part of the section. The result may
    // equal lines.size(), which makes it usable as the end of an erase range.
    size_t i = header + 1;
    while (i < profile.lines.size() && profile.lines[i].kind != Line::kSection)
        ++i;
    return i;
}

size_t FindEntry(const Profile& profile, size_t header, const char* key)
{
    // header must be a real index. With npos, header + 1 would wrap to 0 and the search would run
    // over the lines above the first section, so callers test for npos beforehand.
    size_t end = SectionEnd(profile, header);
    for (size_t i = header + 1; i < end; ++i)
        if (profile.lines[i].kind == Line::kEntry && SameName(profile.lines[i].name, key))
            return i;
    return std::string::npos;
}

// Copies one text as the profile reader does: truncated to size - 1.
DWORD CopyText(const std::string& text, LPSTR buffer, DWORD size)
{
    // A size of 0 must stop here, because size - 1 would wrap to a huge count.
    if (!buffer || size == 0)
        return 0;
    // "hello" with a size of 4 becomes "hel" and the answer is 3; the zero is not counted.
    size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// Copies a list of names, each zero-terminated, ended by a second zero. A
// list that does not fit is cut and still ends in two zeros; the answer is
// then size - 2.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    // Handled apart because size - 2 below would wrap around for a one-byte buffer.
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    std::string list;
    for (const std::string& name : names) {
        list += name;
        list += '\0';
    }
    // The names "a" and "bc" make 5 bytes with their zeros, so 6 are needed and the answer is 5.
    // With a size of 5 the list is cut to "a", zero, "b", then two zeros, and the answer is 3.
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        // An empty list has no name to bring the first of the two zeros, so both are written here.
        if (list.empty()) {
            buffer[0] = '\0';
            if (size > 1)
                buffer[1] = '\0';
        }
        return static_cast<DWORD>(list.size());
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

// Used for default texts: trailing blanks go, leading ones stay, and null becomes an empty text.
std::string TrimRight(const char* text)
{
    std::string s = text ? text : "";
    while (!s.empty() && IsBlank(s.back()))
        s.pop_back();
    return s;
}

} // namespace

// Handing back the previous folder lets a caller restore it later. The folder is neither checked
// nor made here; WritableProfilePath does that at the first write.
std::string SetProfileFolder(const std::string& folder)
{
    std::lock_guard<std::recursive_mutex> guard(ProfileLock());
    std::string previous = ProfileFolder();
    ProfileFolder() = folder;
    return previous;
}

std::string ResolveProfilePath(const char* fileName)
{
    std::string name = fileName && *fileName ? fileName : "win.ini";
    // Any slash, backslash or colon makes the name a framework path, and the profile folder then
    // plays no part.
    if (name.find_first_of("\\/:") != std::string::npos)
        return ToHostPath(name.c_str());
    std::lock_guard<std::recursive_mutex> guard(ProfileLock());
    std::string folder = ProfileFolder().empty() ? UserConfigFolder() : ProfileFolder();
    if (folder.empty())
        return folder;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

namespace {

// ResolveProfilePath for a write: the profile folder of a name without a
// folder is made (0700) when it is missing.
std::string WritableProfilePath(const char* fileName)
{
    std::string path = ResolveProfilePath(fileName);
    std::string name = fileName && *fileName ? fileName : "win.ini";
    // A bare name was joined to its folder with '/', so rfind finds the separator. The answer is
    // dropped on purpose: the save that follows decides whether the write succeeded.
    if (!path.empty() && name.find_first_of("\\/:") == std::string::npos)
        (void)MakePrivateFolder(path.substr(0, path.rfind('/')));
    return path;
}

} // namespace

} // namespace fvplatform

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size,
                               LPCSTR fileName)
{
    using namespace fvplatform;
    std::lock_guard<std::recursive_mutex> guard(ProfileLock());
    Profile profile = LoadProfile(ResolveProfilePath(fileName));
    // The null tests come before the lookups because SameName measures its argument with strlen. A
    // header that occurs twice is listed twice.
    if (!section) {
        std::vector<std::string> names;
        for (const Line& line : profile.lines)
            if (line.kind == Line::kSection)
                names.push_back(line.name);
        return CopyList(names, buffer, size);
    }
    size_t header = FindSection(profile, section);
    if (!key) {
        std::vector<std::string> names;
        if (header != std::string::npos) {
            size_t end = SectionEnd(profile, header);
            for (size_t i = header + 1; i < end; ++i)
                if (profile.lines[i].kind == Line::kEntry)
                    names.push_back(profile.lines[i].name);
        }
        return CopyList(names, buffer, size);
    }
    size_t entry = header == std::string::npos ? std::string::npos : FindEntry(profile, header, key);
    // A missing file, section or key ends up here alike. An entry that exists with nothing after
    // '=' does not: it answers an empty text, not the default.
    if (entry == std::string::npos)
        return CopyText(TrimRight(defaultText), buffer, size);
    return CopyText(profile.lines[entry].value, buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    char buffer[256];
    // Passing a null on would make GetPrivateProfileStringA answer a list of names, which would
    // then be read as a number.
    if (!section || !key)
        return static_cast<UINT>(defaultValue);
    // A default that begins with a control byte, so that an absent entry can be told from an empty
    // or non-numeric one. The hex escape ends at 'm', which is not a hex digit.
    static const char kMissing[] = "\x01missing";
    GetPrivateProfileStringA(section, key, kMissing, buffer, sizeof buffer, fileName);
    if (std::strcmp(buffer, kMissing) == 0)
        return static_cast<UINT>(defaultValue);
    // Reads an optional sign, then hex after "0x" or else decimal, up to the first character that
    // does not fit: "-12abc" gives -12, "0x1F" gives 31, and "abc" gives 0, not the default.
    const char* p = buffer;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    unsigned long long value = 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        // OR with 0x20 turns 'A' to 'F' into lower case. The mask keeps the low 32 bits at each
        // step, so an overlong number wraps instead of overflowing.
        for (p += 2; std::isxdigit(static_cast<unsigned char>(*p)); ++p)
            value = (value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(*p))
                                                           ? *p - '0'
                                                           : (*p | 0x20) - 'a' + 10)) &
                    0xFFFFFFFFull;
    } else {
        for (; *p >= '0' && *p <= '9'; ++p)
            value = (value * 10 + static_cast<unsigned>(*p - '0')) & 0xFFFFFFFFull;
    }
    UINT result = static_cast<UINT>(value);
    // Unsigned subtraction gives the two's complement form: -12 is returned as 4294967284.
    return negative ? 0u - result : result;
}

namespace {

BOOL WriteEntry(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName, bool keepSame)
{
    using namespace fvplatform;
    // Nothing is cached, so a flush has nothing to do.
    if (!section && !key && !value)
        return TRUE;
    if (!section)
        return FALSE;
    // HasLineBreak accepts null, so the removing forms pass through. The check stands before the
    // lock and the path, so a refused call does not even make the profile folder.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        return RefuseLineBreak();
    std::lock_guard<std::recursive_mutex> guard(ProfileLock());
    // Capturing by reference is fine here because Rewrite runs the function before it returns,
    // while the caller's strings are still in place.
    return Rewrite(WritableProfilePath(fileName), [&](Profile& profile) {
        size_t header = FindSection(profile, section);
        // A null key removes the section whether or not a value was given. The erased range runs
        // from the header to just before the next one, comments included.
        if (!key) {
            if (header == std::string::npos)
                return false;
            profile.lines.erase(profile.lines.begin() + static_cast<std::ptrdiff_t>(header),
                                profile.lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(profile, header)));
            return true;
        }
        size_t entry = header == std::string::npos ? std::string::npos : FindEntry(profile, header, key);
        if (!value) {
            if (entry == std::string::npos)
                return false;
            profile.lines.erase(profile.lines.begin() + static_cast<std::ptrdiff_t>(entry));
            return true;
        }
        std::string keyText = Trim(key);
        if (entry != std::string::npos) {
            // The key keeps the spelling it has in the file, but the blanks around it go: "Size =
            // 1" set to 2 becomes "Size=2". Quotes in the new value are written out and come off
            // only on reading.
            profile.lines[entry] = ParseLine(profile.lines[entry].name + "=" + value);
        } else if (header != std::string::npos) {
            // After the section's last entry, before the blank lines that part it from the next.
            size_t at = SectionEnd(profile, header);
            // With a header at 4, an entry at 5, a blank line at 6 and the next header at 7, at
            // moves from 7 to 6. The bound header + 1 keeps the new entry below its header.
            while (at > header + 1 && profile.lines[at - 1].kind == Line::kOther &&
                   Trim(profile.lines[at - 1].text).empty())
                --at;
            profile.lines.insert(profile.lines.begin() + static_cast<std::ptrdiff_t>(at),
                                 ParseLine(keyText + "=" + value));
        } else {
            // Parts the new section from what stands above it by one blank line, unless the file
            // is empty or already ends in one.
            if (!profile.lines.empty() && !Trim(profile.lines.back().text).empty())
                profile.lines.push_back(ParseLine(""));
            profile.lines.push_back(ParseLine(std::string("[") + Trim(section) + "]"));
            profile.lines.push_back(ParseLine(keyText + "=" + value));
        }
        return true;
    }, keepSame);
}

} // namespace

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    return WriteEntry(section, key, value, fileName, false);
}

namespace fvplatform {

BOOL WritePrivateProfileStringUnlessSame(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    return WriteEntry(section, key, value, fileName, true);
}

} // namespace fvplatform

DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName)
{
    using namespace fvplatform;
    if (!section)
        return CopyList({}, buffer, size);
    std::lock_guard<std::recursive_mutex> guard(ProfileLock());
    Profile profile = LoadProfile(ResolveProfilePath(fileName));
    std::vector<std::string> lines;
    size_t header = FindSection(profile, section);
    if (header != std::string::npos) {
        size_t end = SectionEnd(profile, header);
        // The lines are put together from the parsed parts, so `Size = "a"` is listed as `Size=a`,
        // and comments are left out.
        for (size_t i = header + 1; i < end; ++i)
            if (profile.lines[i].kind == Line::kEntry)
                lines.push_back(profile.lines[i].name + "=" + profile.lines[i].value);
    }
    return CopyList(lines, buffer, size);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName)
{
    // A null section asks that function for the section names; the key and default are not looked
    // at in that case.
    return GetPrivateProfileStringA(nullptr, nullptr, nullptr, buffer, size, fileName);
}

BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR lines, LPCSTR fileName)
{
    using namespace fvplatform;
    if (!section)
        return FALSE;
    std::vector<Line> body;
    // Each step skips one text and its zero, and an empty text ends the list. The whole list is
    // checked before the file is touched. Null or empty lines leave a header with nothing under
    // it.
    for (const char* p = lines; p && *p; p += std::strlen(p) + 1) {
        if (HasLineBreak(p))
            return RefuseLineBreak();
        body.push_back(ParseLine(p));
    }
    if (HasLineBreak(section))
        return RefuseLineBreak();
    std::lock_guard<std::recursive_mutex> guard(ProfileLock());
    return Rewrite(WritableProfilePath(fileName), [&](Profile& profile) {
        size_t header = FindSection(profile, section);
        if (header == std::string::npos) {
            if (!profile.lines.empty() && !Trim(profile.lines.back().text).empty())
                profile.lines.push_back(ParseLine(""));
            profile.lines.push_back(ParseLine(std::string("[") + Trim(section) + "]"));
            profile.lines.insert(profile.lines.end(), body.begin(), body.end());
        } else {
            size_t end = SectionEnd(profile, header);
            // The header line itself stays, with its spelling; everything below it goes, comments
            // and blank lines included. The new lines then enter at the same index, which stays
            // valid after the erase.
            profile.lines.erase(profile.lines.begin() + static_cast<std::ptrdiff_t>(header + 1),
                                profile.lines.begin() + static_cast<std::ptrdiff_t>(end));
            profile.lines.insert(profile.lines.begin() + static_cast<std::ptrdiff_t>(header + 1), body.begin(),
                                 body.end());
        }
        return true;
    });
}

DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size)
{
    return GetPrivateProfileStringA(section, key, defaultText, buffer, size, "win.ini");
}

UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue)
{
    return GetPrivateProfileIntA(section, key, defaultValue, "win.ini");
}

BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value)
{
    return WritePrivateProfileStringA(section, key, value, "win.ini");
}
