// zosPath: a path's four parts set, compared and split, and zosExePath.

#include "Src/Low/P/OSFS/osPath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <mutex>
#include <ostream>
#include <string>

#include "Platform/Win32/Win32File.h"
#include "Src/Low/P/OSFS/osDir.h"
#include "Src/Low/P/OSFS/osError.h"

static const char kThisFile[] = "Src/Low/P/OSFS/osPath";

namespace {

int16_t Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

void CopyLower(const zpString& from, zpString& to)
{
    to.Assign(from.GetText());
    to.MakeLower();
}

// Splits text at its last dot into name and extension.
zpError SplitFileName(const char* text, zpString& name, zpString& extension)
{
    const char* dot = std::strrchr(text, '.');
    if (dot == nullptr) {
        zpError error = name.Assign(text);
        extension.Clear();
        return error;
    }
    zpError error = name.Assign(text, static_cast<size_t>(dot - text));
    if (error.IsOK())
        error = extension.Assign(dot);
    return error;
}

void ThrowIfError(const zpError& error)
{
    if (error.IsError())
        error.Throw();
}

} // namespace

zosPath::zosPath() = default;

zosPath::zosPath(zpError& rError, const char* text)
{
    if (rError.IsOK())
        rError = Set(text);
}

zosPath::zosPath(zpError& rError, const zpString* drive, const zpString* directory, const zpString* name,
                 const zpString* extension)
{
    if (rError.IsOK())
        rError = SetParts(drive, directory, name, extension);
}

zosPath::zosPath(const zpString& drive, const zpString& directory, const zpString& fileName)
    : mDrive(drive), mDirectory(directory)
{
    ThrowIfError(SplitFileName(fileName.GetText(), mName, mExtension));
}

zosPath::zosPath(const zosPath& other)
    : zpBase(),
      mDrive(other.mDrive),
      mDirectory(other.mDirectory),
      mName(other.mName),
      mExtension(other.mExtension),
      mLowerDrive(other.mLowerDrive),
      mLowerDirectory(other.mLowerDirectory),
      mLowerName(other.mLowerName),
      mLowerExtension(other.mLowerExtension),
      mLowerValid(other.mLowerValid)
{
}

zosPath& zosPath::operator=(const zosPath& other)
{
    if (this != &other) {
        mDrive = other.mDrive;
        mDirectory = other.mDirectory;
        mName = other.mName;
        mExtension = other.mExtension;
        mLowerDrive = other.mLowerDrive;
        mLowerDirectory = other.mLowerDirectory;
        mLowerName = other.mLowerName;
        mLowerExtension = other.mLowerExtension;
        mLowerValid = other.mLowerValid;
    }
    return *this;
}

zosPath::~zosPath() = default;

void zosPath::Assign(const zosPath& other)
{
    if (this == &other)
        return;
    ThrowIfError(mDrive.Assign(other.mDrive.GetText()));
    ThrowIfError(mDirectory.Assign(other.mDirectory.GetText()));
    ThrowIfError(mName.Assign(other.mName.GetText()));
    ThrowIfError(mExtension.Assign(other.mExtension.GetText()));
    Invalidate();
}

void zosPath::Refresh() const
{
    if ((mLowerValid & 1) == 0)
        CopyLower(mDrive, mLowerDrive);
    if ((mLowerValid & 2) == 0)
        CopyLower(mDirectory, mLowerDirectory);
    if ((mLowerValid & 4) == 0)
        CopyLower(mName, mLowerName);
    if ((mLowerValid & 8) == 0)
        CopyLower(mExtension, mLowerExtension);
    mLowerValid = 15;
}

int zosPath::Compare(const zpBase& other) const
{
    if (const auto* path = dynamic_cast<const zosPath*>(&other))
        return Compare(path);
    return zpBase::Compare(other);
}

int16_t zosPath::Compare(const zosPath* other) const
{
    if (other == nullptr)
        return 1;
    Refresh();
    other->Refresh();
    int result = std::strcmp(mLowerDrive.GetText(), other->mLowerDrive.GetText());
    if (result == 0)
        result = std::strcmp(mLowerDirectory.GetText(), other->mLowerDirectory.GetText());
    if (result == 0)
        result = std::strcmp(mLowerName.GetText(), other->mLowerName.GetText());
    if (result == 0)
        result = std::strcmp(mLowerExtension.GetText(), other->mLowerExtension.GetText());
    return Sign(result);
}

int16_t zosPath::ComparePaths(const zosPath* a, const zosPath* b)
{
    if (a != nullptr)
        return a->Compare(b);
    return b == nullptr ? 0 : -1;
}

zpError zosPath::Set(const char* text)
{
    mDrive.Clear();
    mDirectory.Clear();
    mName.Clear();
    mExtension.Clear();
    Invalidate();
    return Parse(text);
}

zpError zosPath::SetParts(const zpString* drive, const zpString* directory, const zpString* name,
                          const zpString* extension)
{
    // Copies share the texts: nothing here can fail.
    mDrive = drive != nullptr ? *drive : zpString();
    mDirectory = directory != nullptr ? *directory : zpString();
    mName = name != nullptr ? *name : zpString();
    mExtension = extension != nullptr ? *extension : zpString();
    Invalidate();
    return 0;
}

zpError zosPath::SetDirectory(const char* text)
{
    Invalidate();
    return mDirectory.Assign(text != nullptr ? text : "");
}

zpError zosPath::SetFileName(const char* fileName)
{
    if (fileName == nullptr)
        return zosMakeError(6, kThisFile, __LINE__);
    Invalidate();
    return SplitFileName(fileName, mName, mExtension);
}

zpError zosPath::GetFullPath(zpString& out) const
{
    zpError error = out.Assign(mDrive.GetText());
    if (error.IsOK())
        error = out.Append(mDirectory);
    bool separator = !mDirectory.IsEmpty() && !(mDirectory == "\\") && (!mName.IsEmpty() || !mExtension.IsEmpty());
    if (error.IsOK() && separator)
        error = out.AppendChar('\\');
    if (error.IsOK())
        error = out.Append(mName);
    if (error.IsOK())
        error = out.Append(mExtension);
    return error;
}

char* zosPath::GetFullPathText(char* buffer, uint16_t size) const
{
    if (buffer == nullptr || size == 0)
        return buffer;
    uint32_t used = 0;
    auto put = [&](const char* text) {
        for (; *text != '\0' && used + 1 < size; ++text)
            buffer[used++] = *text;
    };
    put(mDrive.GetText());
    put(mDirectory.GetText());
    if (!mDirectory.IsEmpty() && !(mDirectory == "\\") && (!mName.IsEmpty() || !mExtension.IsEmpty()))
        put("\\");
    put(mName.GetText());
    put(mExtension.GetText());
    buffer[used] = '\0';
    return buffer;
}

uint16_t zosPath::CountDirectoryComponents() const
{
    if (mDirectory.IsEmpty())
        return 0;
    const char* p = mDirectory.GetText() + 1;
    uint16_t count = 0;
    bool inRun = false;
    for (; *p != '\0'; ++p) {
        if (*p == '\\') {
            inRun = false;
        } else if (!inRun) {
            inRun = true;
            ++count;
        }
    }
    return count;
}

zpString zosPath::GetDirectoryComponent(zpError& rError, uint16_t index) const
{
    zpString component;
    if (rError.IsError() || mDirectory.IsEmpty())
        return component;
    const char* p = mDirectory.GetText() + 1;
    for (uint16_t skipped = 0; skipped < index; ++skipped) {
        const char* backslash = std::strchr(p, '\\');
        if (backslash == nullptr)
            return component; // no such component
        p = backslash + 1;
    }
    const char* end = p;
    while (*end != '\0' && *end != '\\')
        ++end;
    rError = component.Assign(p, static_cast<size_t>(end - p));
    return component;
}

zpError zosPath::Parse(const char* text)
{
    if (text == nullptr)
        return zosMakeError(6, kThisFile, __LINE__);
    mName.Clear();
    mExtension.Clear();
    Invalidate();
    const char* p = text;
    size_t length = std::strlen(text);
    if (length >= 2 && (text[1] == ':' || (text[0] == '\\' && text[1] == '\\'))) {
        zpError error = text[1] == ':' ? mDrive.Assign(text, 2) : mDrive.Assign("\\");
        if (error.IsError())
            return error;
        mDirectory.Clear();
        p = text[1] == ':' ? text + 2 : text + 1;
    }
    if (*p == '\\') {
        zpError error = mDirectory.Assign("\\");
        if (error.IsError())
            return error;
        ++p;
    }
    std::string rest(p, std::min<size_t>(std::strlen(p), kMaxText));
    size_t pos = 0;
    for (;;) {
        size_t next = rest.find('\\', pos);
        std::string component = rest.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        zpError error(0);
        if (component == "..") {
            error = ToParent();
        } else if (component != ".") {
            error = AppendNameToDirectory(false);
            if (error.IsOK())
                error = SetFileName(component.c_str());
        }
        if (error.IsError())
            return error;
        if (next == std::string::npos)
            break;
        pos = next + 1;
    }
    return 0;
}

zpError zosPath::AppendNameToDirectory(bool clearName)
{
    if (mName.IsEmpty() && mExtension.IsEmpty())
        return 0;
    Invalidate();
    zpError error(0);
    if (!mDirectory.IsEmpty() && !(mDirectory == "\\"))
        error = mDirectory.AppendChar('\\');
    if (error.IsOK())
        error = mDirectory.Append(mName);
    if (error.IsOK())
        error = mDirectory.Append(mExtension);
    if (error.IsOK() && clearName) {
        mName.Clear();
        mExtension.Clear();
    }
    return error;
}

zpError zosPath::ToParent()
{
    for (int round = 0; round < 2; ++round) {
        Invalidate();
        if (!mName.IsEmpty()) {
            mName.Clear();
            mExtension.Clear();
            return 0;
        }
        if (!mDirectory.IsEmpty()) {
            if (mDirectory == "\\")
                return zosMakeError(101, kThisFile, __LINE__, false);
            std::string text(mDirectory.GetText(), std::min<size_t>(mDirectory.GetLength(), kMaxText));
            size_t last = text.rfind('\\');
            if (last == std::string::npos) {
                mDirectory.Clear();
                return 0;
            }
            if (last == 0)
                return mDirectory.Assign("\\");
            return mDirectory.Assign(text.c_str(), last);
        }
        if (round == 0) {
            zpError error = ResolveDirectory();
            if (error.IsError())
                return error;
        }
    }
    return zosMakeError(101, kThisFile, __LINE__, false);
}

bool zosPath::IsAbsolute(bool requireName) const
{
    return !mDrive.IsEmpty() && !mDirectory.IsEmpty() && mDirectory.GetAt(0) == '\\' &&
           (!requireName || !mName.IsEmpty());
}

bool zosPath::IsRelative() const
{
    const char* d = mDirectory.GetText();
    bool letter = (d[0] >= 'A' && d[0] <= 'Z') || (d[0] >= 'a' && d[0] <= 'z');
    if (letter && d[1] == ':')
        return false;
    if (d[0] == '\\' && d[1] == '\\')
        return false;
    return true;
}

zpError zosPath::MakeAbsolute()
{
    if (!IsRelative())
        return 0;
    std::string text(mDirectory.GetText(), std::min<size_t>(mDirectory.GetLength(), kMaxText));
    char full[kMaxText + 1];
    if (fvplatform::CrtFullPath(full, text.empty() ? "." : text.c_str(), sizeof full) == nullptr)
        return zosMakeError(102, kThisFile, __LINE__);
    mDrive.Clear();
    mDirectory.Clear();
    mName.Clear();
    mExtension.Clear();
    return Parse(full);
}

zpError zosPath::ResolveDirectory()
{
    if (!mDrive.IsEmpty() && !mDirectory.IsEmpty() && mDirectory.GetAt(0) == '\\')
        return 0;
    char text[kMaxText + 1];
    GetFullPathText(text, sizeof text);
    char full[kMaxText + 1];
    // An empty path stands for the current directory.
    if (fvplatform::CrtFullPath(full, text[0] != '\0' ? text : ".", sizeof full) == nullptr)
        return zosMakeError(102, kThisFile, __LINE__);
    return Parse(full);
}

zpError zosPath::CreateDirectories()
{
    zpError error = ResolveDirectory();
    if (error.IsOK())
        error = ToDirectoryPath();
    if (error.IsError())
        return error;
    zpString prefix(mDrive);
    uint16_t count = CountDirectoryComponents();
    for (uint16_t i = 0; i < count; ++i) {
        zpError step(0);
        zpString component = GetDirectoryComponent(step, i);
        if (step.IsOK())
            step = prefix.AppendChar('\\');
        if (step.IsOK())
            step = prefix.Append(component);
        if (step.IsError())
            return step;
        step = zosDirectory::MakeDirectory(prefix);
        if (step.IsError() && step.GetCode() != 136)
            return step;
    }
    return 0;
}

zpError zosPath::Stat(uint8_t& exists, uint8_t& isDirectory) const
{
    exists = 0;
    isDirectory = 0;
    zpString full;
    zpError error = GetFullPath(full);
    if (error.IsError())
        return error;
    if (full.IsEmpty())
        return zosMakeError(141, kThisFile, __LINE__);
    fvplatform::CrtStatData data;
    if (fvplatform::CrtStat(full.GetText(), data) != 0) {
        int number = errno;
        if (number == 2)
            return 0;
        return zosMakeError(static_cast<Error_t_t>(number), kThisFile, __LINE__);
    }
    exists = 1;
    isDirectory = (data.mode & 0x4000) != 0 ? 1 : 0;
    return 0;
}

zpError zosPath::GetFileType(uint16_t& exists, uint16_t& isDirectory) const
{
    uint8_t e = 0;
    uint8_t d = 0;
    zpError error = Stat(e, d);
    exists = e;
    isDirectory = d;
    return error;
}

std::ostream& operator<<(std::ostream& out, const zosPath& path)
{
    zpString full;
    path.GetFullPath(full);
    return out << full.GetText();
}

std::istream& operator>>(std::istream& in, zosPath& path)
{
    std::string word;
    if (in >> word)
        path.Parse(word.c_str());
    return in;
}

zosExePath::zosExePath(zpError& rError)
{
    if (rError.IsError())
        return;
    char name[MAX_PATH + 1] = {};
    if (GetModuleFileNameA(nullptr, name, MAX_PATH) == 0) {
        rError = MakeOSError(4);
        return;
    }
    // The name is parsed once for each name the program was started under.
    struct Parsed {
        std::string name;
        zosPath path;
    };
    static std::mutex mutex;
    static Parsed parsed;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!parsed.name.empty() && parsed.name == name) {
            static_cast<zosPath&>(*this) = parsed.path;
            return;
        }
    }
    rError = Set(name);
    if (rError.IsOK()) {
        std::lock_guard<std::mutex> lock(mutex);
        parsed = Parsed{name, *this};
    }
}

char* zosSplitToken(char** cursor, const char* delimiters)
{
    if (cursor == nullptr || *cursor == nullptr)
        return nullptr;
    char* start = *cursor;
    char* cut = delimiters != nullptr ? std::strpbrk(start, delimiters) : nullptr;
    if (cut == nullptr) {
        *cursor = nullptr;
    } else {
        *cut = '\0';
        *cursor = cut + 1;
    }
    return start;
}
