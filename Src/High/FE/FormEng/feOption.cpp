// The whole of zfeProgramOptions: defaults, form paths and the INI section read and written.

#include "Src/High/FE/FormEng/feOption.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Profile.h"
#include "Platform/Win32/Win32WinDir.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/FE/FormEng/feLines.h"
#include "Src/Low/P/OSFS/osError.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pStepBdg.h"

// Keeps the program options in memory and moves them to and from the [EngineOptions] section of an
// INI file. One table of key names and member pointers drives the copying, reading and writing of
// the numeric options; paths and the step budget are handled by name. Read and Write both find the
// file through OpenOptionsFile, which records its choice in mOptionsFile. Write replaces only this
// section and carries the other lines of the file over.
static const char kThisFile[] = "Src/High/FE/FormEng/feOption";

namespace {

const char kSection[] = "[EngineOptions]";
// Without the terminating zero, which would never match inside a line: sizeof is 16, the length
// 15.
const size_t kSectionLength = sizeof kSection - 1;

zpError Coded(Error_t_t code, uint32_t line, const char* text) { return zpCodedError(code, kThisFile, line, text); }

using Line = zfeTextLine;

size_t FirstNonBlank(const std::string& text)
{
    // A blank line gives its size instead of npos, so callers can use the result as a position:
    // two blanks and x give 2, two blanks alone give 2 as well, which equals the size.
    size_t at = text.find_first_not_of(" \t");
    return at == std::string::npos ? text.size() : at;
}

// A header line that starts the section (an indented one too).
bool IsSectionHeader(const std::string& text)
{
    size_t at = FirstNonBlank(text);
    // Compares only the header's length, so text after the bracket is allowed. For a blank line
    // the position equals the size, which compare accepts and finds unequal.
    return text.compare(at, kSectionLength, kSection) == 0;
}

bool IsAnyHeader(const std::string& text)
{
    size_t at = FirstNonBlank(text);
    return at < text.size() && text[at] == '[';
}

zpString Trimmed(const zpString& text)
{
    // The trims work in place, so the caller's text is copied first.
    zpString copy(text);
    copy.TrimLeft();
    copy.TrimRight();
    return copy;
}

zpError PathText(const zosPath& path, std::string& out)
{
    zpString text;
    zpError error = path.GetFullPath(text);
    // A null text becomes an empty one, because assigning a null pointer to a std::string is
    // undefined. On an error out keeps its old value.
    if (error.IsOK())
        out.assign(text.GetText() != nullptr ? text.GetText() : "");
    return error;
}

// Flushes the profile layer's copy of the file, as before every open.
void FlushProfile(const zosPath& path)
{
    zpString text;
    // Three null arguments ask Windows to write out what it has cached for the file; the stream
    // opened next reads the file directly and would miss such changes.
    if (path.GetFullPath(text).IsOK())
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, text.GetText());
}

} // namespace

// The keys the file holds, in the order they are written (after the paths).
struct zfeOptionKeys {
    struct Key {
        const char* name;
        // Each row sets exactly one of the two member pointers. The code tests u16 and otherwise
        // uses u32 unchecked, so a row with neither would break it.
        uint16_t zfeProgramOptions::*u16;
        uint32_t zfeProgramOptions::*u32;  // kept wide, written as 16 bits
        // False marks a key that is read but not written. As Write replaces the whole section, a
        // line with such a key is gone afterwards.
        bool written;
    };
    static const Key kNumbers[];
    static const size_t kNumberCount;
};

// The order of the rows is the order in the file. A new numeric option needs a row here, which
// covers Assign, SetOption and WriteOptions, and a value in SetDefaults.
const zfeOptionKeys::Key zfeOptionKeys::kNumbers[] = {
    {"AutoSaveOptions", &zfeProgramOptions::mAutoSaveOptions, nullptr, true},
    {"TimedSave", &zfeProgramOptions::mTimedSave, nullptr, true},
    {"IdleTimedSave", &zfeProgramOptions::mIdleTimedSave, nullptr, true},
    {"AutoCursor", nullptr, &zfeProgramOptions::mAutoCursor, true},
    {"OverStrikeMode", &zfeProgramOptions::mOverStrikeMode, nullptr, true},
    {"CollapsibleWSAtEnd", &zfeProgramOptions::mCollapsibleWSAtEnd, nullptr, true},
    {"ImportProduct", nullptr, &zfeProgramOptions::mImportProduct, true},
    {"ImportItemizations", &zfeProgramOptions::mImportItemizations, nullptr, true},
    {"ShowErrorAlerts", &zfeProgramOptions::mShowErrorAlerts, nullptr, true},
    {"ShowStatusBar", &zfeProgramOptions::mShowStatusBar, nullptr, true},
    {"ReadINIFile", &zfeProgramOptions::mReadINIFile, nullptr, true},
    {"ExponentialArrayGrowth", &zfeProgramOptions::mExponentialArrayGrowth, nullptr, true},
    {"HasDrel", &zfeProgramOptions::mHasDrel, nullptr, false},
    {"HasKelv", &zfeProgramOptions::mHasKelv, nullptr, false},
    {"AllowNonFinalFormConversions", &zfeProgramOptions::mAllowNonFinalFormConversions, nullptr, false},
};
const size_t zfeOptionKeys::kNumberCount = sizeof kNumbers / sizeof kNumbers[0];

zfeProgramOptions::zfeProgramOptions(const zpString* fileName)
{
    // A name that cannot be parsed is dropped without notice, and the default file name applies;
    // the constructor with an error argument reports it.
    if (fileName != nullptr && !fileName->IsEmpty() && mRequestedFile.Parse(fileName->GetText()).IsOK())
        mHasRequestedFile = 1;
}

zfeProgramOptions::zfeProgramOptions(zpError& rError, const zpString& fileName)
{
    if (rError.IsError() || fileName.IsEmpty())
        return;
    rError = mRequestedFile.Parse(fileName.GetText());
    if (rError.IsOK())
        mHasRequestedFile = 1;
}

zfeProgramOptions::zfeProgramOptions(zpError& rError, const zfeProgramOptions& other)
{
    if (rError.IsOK())
        rError = Assign(other);
}

// The list holds pointers to heap copies, which are freed here.
zfeProgramOptions::~zfeProgramOptions() { ClearFormPaths(); }

// The requested file and the last used options file are not reset, so the object still reads and
// writes the same file afterwards.
void zfeProgramOptions::SetDefaults()
{
    mAutoSaveOptions = 1;
    mTimedSave = 0;
    mIdleTimedSave = 0;
    mAutoCursor = 0;
    mOverStrikeMode = 1;
    mCollapsibleWSAtEnd = 0;
    mCachePath = zosPath();
    ClearFormPaths();
    mImportProduct = 0;
    mImportItemizations = 0;
    mSharedFormPath = zosPath();
    mDrelPath = zosPath();
    mKelvPath = zosPath();
    mHasDrel = 0;
    mHasKelv = 0;
    mShowErrorAlerts = 1;
    mShowStatusBar = 1;
    mReadINIFile = 1;
    mExponentialArrayGrowth = 1;
    mAllowNonFinalFormConversions = 0;
    mFormSetSelection = zpString();
    mCachePathSet = 0;
}

zpError zfeProgramOptions::Assign(const zfeProgramOptions& other)
{
    // Copying onto itself would delete the form paths below before they are copied.
    if (&other == this)
        return 0;
    for (size_t i = 0; i < zfeOptionKeys::kNumberCount; ++i) {
        const zfeOptionKeys::Key& key = zfeOptionKeys::kNumbers[i];
        if (key.u16 != nullptr)
            this->*key.u16 = other.*key.u16;
        else
            this->*key.u32 = other.*key.u32;
    }
    mCachePath = other.mCachePath;
    mSharedFormPath = other.mSharedFormPath;
    mDrelPath = other.mDrelPath;
    mKelvPath = other.mKelvPath;
    mFormSetSelection = other.mFormSetSelection;
    mCachePathSet = other.mCachePathSet;
    mOptionsFile = other.mOptionsFile;
    mRequestedFile = other.mRequestedFile;
    mHasRequestedFile = other.mHasRequestedFile;
    // CopyFormPaths appends, so the old paths must go first. If it fails, the other options are
    // already taken over and the list holds the paths copied so far.
    ClearFormPaths();
    return other.CopyFormPaths(mFormPaths);
}

// Adds a new copy of each path to the end of out; the holder of out must delete them, including
// those added before an error.
zpError zfeProgramOptions::CopyFormPaths(zpTArrayList<zosPath>& out) const
{
    for (uint16_t i = 0; i < mFormPaths.GetCount(); ++i) {
        const zosPath* path = mFormPaths.GetAt(i);
        if (path == nullptr)
            continue;
        zosPath* copy = new (std::nothrow) zosPath(*path);
        if (copy == nullptr)
            return Coded(3, __LINE__, "no memory for a copy of a form path");
        zpError error = out.Add(copy);
        if (error.IsError()) {
            // The list did not take the copy, so it still belongs to this function.
            delete copy;
            return error;
        }
    }
    return 0;
}

void zfeProgramOptions::ClearFormPaths() { mFormPaths.DeleteAll(); }

zpError zfeProgramOptions::AddFormPath(const zosPath& path)
{
    zosPath* copy = new (std::nothrow) zosPath(path);
    if (copy == nullptr)
        return Coded(3, __LINE__, "no memory for a copy of a form path");
    zpError error = mFormPaths.Add(copy);
    if (error.IsError())
        delete copy;
    return error;
}

uint16_t zfeProgramOptions::GetCachePath(zosPath& out) const
{
    // Out is written only when the flag is 1, so callers must test the result before using the
    // path.
    if (mCachePathSet == 1)
        out = mCachePath;
    return mCachePathSet;
}

void zfeProgramOptions::SetCachePath(const zosPath& folder)
{
    mCachePath = folder;
    // Marked as set whatever the folder holds, while the CachePath key in SetOption sets the mark
    // only for a path with a directory.
    mCachePathSet = 1;
}

zpError zfeProgramOptions::GetOptionsFilePath(zosPath& out) const
{
    // Asked for its size first: a folder name is not cut at 128 characters.
    const UINT size = GetWindowsDirectoryA(nullptr, 0);
    std::string folder(size, '\0');
    // The first call counts the terminating zero and this one does not: for C:\Windows the size is
    // 11 and the length 10. A length not below the size means the text did not fit.
    const UINT length = size != 0 ? GetWindowsDirectoryA(folder.data(), size) : 0;
    if (length == 0 || length >= size)
        return Coded(6, __LINE__, "the Windows directory cannot be had");
    folder.resize(length);
    zosPath path;
    zpError error = path.Set(folder.c_str());
    if (error.IsOK())
        error = path.ToDirectoryPath();
    if (error.IsOK()) {
        zpString name("HstrWin");
        zpString extension(".INI");
        if (mHasRequestedFile != 0) {
            name = mRequestedFile.GetName();
            extension = mRequestedFile.GetExtension();
        }
        error = path.SetParts(&path.GetDrive(), &path.GetDirectory(), &name, &extension);
    }
    if (error.IsOK())
        out = path;
    return error;
}

std::unique_ptr<zosIFStream> zfeProgramOptions::OpenOptionsFile(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    // Sets the Windows directory's file as the starting choice; the steps below change it only for
    // an absolute request or a file found beside the program. If no file opens, mOptionsFile still
    // names where Write will put a new one.
    rError = GetOptionsFilePath(mOptionsFile);
    if (rError.IsError())
        return nullptr;
    // Binary mode keeps the line ends as they are in the file, so Write can copy them unchanged.
    const uint32_t mode = zosStream::kBinary | zosStream::kInput;
    auto open = [&](const zosPath& path, zpError& opened) -> std::unique_ptr<zosIFStream> {
        FlushProfile(path);
        std::unique_ptr<zosIFStream> stream(new (std::nothrow) zosIFStream(opened, path, mode, 4));
        if (!stream) {
            opened = Coded(3, __LINE__, "no memory for the options file's stream");
            return nullptr;
        }
        // An open file with nothing in it shows the end of the stream at once.
        if (opened.GetCode() == 146 || (opened.IsOK() && stream->GetStatus().GetCode() == 146)) {
            opened = Coded(kErrEmptyFile, __LINE__, "the options file is empty");
            // The stream is returned along with the error: a non-null result means the file was
            // found, so an empty file beside the program ends the search.
            return stream;
        }
        if (opened.IsError())
            return nullptr;
        return stream;
    };
    // An absolute request is the only place tried; there is no fallback to the program's folder or
    // the Windows directory.
    if (mHasRequestedFile != 0 && mRequestedFile.IsAbsolute(true)) {
        mOptionsFile = mRequestedFile;
        return open(mOptionsFile, rError);
    }
    zosPath beside;
    zpError error = zfeFormEngine::GetProgramFolder(beside);
    if (error.IsOK())
        error = beside.SetParts(&beside.GetDrive(), &beside.GetDirectory(), &mOptionsFile.GetName(),
                                &mOptionsFile.GetExtension());
    if (error.IsOK()) {
        zpError opened(0);
        std::unique_ptr<zosIFStream> stream = open(beside, opened);
        // Only now does mOptionsFile move to the program's folder, so that a later Write goes to
        // the file that was read.
        if (stream) {
            mOptionsFile = beside;
            rError = opened;
            return stream;
        }
        // Lack of memory ends the search. Other failures are dropped, and the Windows directory
        // gets its turn.
        if (opened.GetCode() == 3) {
            rError = opened;
            return nullptr;
        }
    }
    return open(mOptionsFile, rError);
}

zpError zfeProgramOptions::Read()
{
    // FormPath lines are appended, so a second Read would double the list without this. The other
    // options keep their values when their key is absent, so defaults have to be set beforehand.
    ClearFormPaths();
    zpError error(0);
    std::unique_ptr<zosIFStream> stream = OpenOptionsFile(error);
    // Both codes become kErrNoFile, which gives callers a single code to test for a file that is
    // not there.
    if (error.GetCode() == 117 || error.GetCode() == 113) {
        zpError missing = Coded(kErrNoFile, __LINE__, "no options file");
        return missing;
    }
    if (error.IsError() && error.GetCode() != kErrEmptyFile)
        return error;
    // An empty file passes through with no lines, and its code is returned at the end.
    const zpError opened = error;
    std::vector<Line> lines;
    zpError result(0);
    if (stream && opened.IsOK())
        result = zfeReadTextLines(*stream, lines);
    bool inSection = false;
    for (const Line& line : lines) {
        if (result.IsError())
            break;
        const size_t at = FirstNonBlank(line.text);
        if (!inSection) {
            if (at < line.text.size() && line.text[at] == '[') {
                size_t close = line.text.find(']', at);
                // The header is taken up to its first closing bracket, so "[EngineOptions] x"
                // still starts the section.
                std::string header = close == std::string::npos ? line.text.substr(at)
                                                                 : line.text.substr(at, close - at + 1);
                inSection = header == kSection;
            }
            continue;
        }
        if (at == line.text.size() || line.text[at] == ';')
            continue;
        // The next header ends the reading, so a second section of the same name further down is
        // not used.
        if (line.text[at] == '[')
            break;
        // Split at the first sign, so a value may hold more of them: "FormPath1=C:\A=B" gives the
        // value C:\A=B.
        const size_t equals = line.text.find('=', at);
        if (equals == std::string::npos) {
            result = Coded(kErrNoEquals, __LINE__, "a line of the options section has no \"=\"");
            break;
        }
        // A refused value ends the loop on its next turn; options set by earlier lines stay
        // changed.
        result = SetOption(zpString(line.text.substr(at, equals - at)), zpString(line.text.substr(equals + 1)));
    }
    if (result.IsOK() && opened.IsError())
        result = opened;
    return result;
}

zpError zfeProgramOptions::SetOption(const zpString& rawKey, const zpString& value)
{
    // Only the key is trimmed and its case must match; the value is passed on with its blanks.
    const zpString key = Trimmed(rawKey);
    const char* name = key.GetText() != nullptr ? key.GetText() : "";
    for (size_t i = 0; i < zfeOptionKeys::kNumberCount; ++i) {
        const zfeOptionKeys::Key& entry = zfeOptionKeys::kNumbers[i];
        if (std::strcmp(name, entry.name) != 0)
            continue;
        if (entry.u16 != nullptr)
            this->*entry.u16 = value.ToUShort();
        else
            this->*entry.u32 = value.ToUShort();
        return 0;
    }
    const char* text = value.GetText() != nullptr ? value.GetText() : "";
    // Process-wide: every interpreter of template code reads it at a run's start. A text that is
    // no budget is refused and leaves the budget as it was; an empty one goes back to the default.
    if (std::strcmp(name, "CodeStepBudget") == 0) {
        uint64_t steps = 0;
        zpError error = zpReadStepBudget("CodeStepBudget", text, steps);
        if (error.IsOK())
            zpSetStepBudget(steps);
        return error;
    }
    auto parse = [&](zosPath& into) -> zpError {
        // Parsed into a local first, so a bad text leaves the option unchanged. An empty text is
        // no error and clears the path.
        zosPath parsed;
        zpError error = *text != 0 ? parsed.Parse(text) : zpError(0);
        if (error.IsOK())
            into = parsed;
        return error;
    };
    if (std::strcmp(name, "CachePath") == 0) {
        zpError error = parse(mCachePath);
        if (error.IsError()) {
            // An unreadable cache path is replaced by the engine's own folder if one has been set;
            // otherwise the parse error stands.
            if (gFormEngine == nullptr || !gFormEngine->HasCachePath())
                return error;
            zosPath engineFolder;
            error = gFormEngine->GetCachePath(engineFolder);
            if (error.IsError())
                return error;
            mCachePath = engineFolder;
        }
        // The line "CachePath=" gives an empty directory and so counts as not set.
        mCachePathSet = mCachePath.GetDirectory().IsEmpty() ? 0 : 1;
        return 0;
    }
    if (std::strcmp(name, "SharedFormPath") == 0) {
        zpError error = parse(mSharedFormPath);
        // Code 122 is tolerated: the old shared path stays and reading goes on.
        return error.GetCode() == 122 ? zpError(0) : error;
    }
    if (std::strcmp(name, "DrelPath") == 0)
        return parse(mDrelPath);
    if (std::strcmp(name, "KelvPath") == 0)
        return parse(mKelvPath);
    // The number in the key is not used: the paths keep the order of the lines.
    if (std::strncmp(name, "FormPath", 8) == 0) {
        zosPath* path = new (std::nothrow) zosPath();
        if (path == nullptr)
            return Coded(3, __LINE__, "no memory for a form path");
        zpError error = *text != 0 ? path->Parse(text) : zpError(0);
        // The list owns the path once Add succeeds. An empty value still adds an empty path.
        if (error.IsOK())
            error = mFormPaths.Add(path);
        if (error.IsError())
            delete path;
        return error;
    }
    // Unknown keys are accepted and ignored, so they do not stop the reading of the lines after
    // them.
    return 0;
}

// Writes only the lines below the header; Write supplies the header and the blank lines around
// them.
zpError zfeProgramOptions::WriteOptions(zosStream& out)
{
    // Returns the stream's status after each line, so the first failed write stops the rest.
    auto line = [&out](const char* key, const std::string& value) {
        out << key << "=" << value.c_str() << "\n";
        return out.GetStatus();
    };
    std::string text;
    zpError error = PathText(mCachePath, text);
    if (error.IsOK())
        error = line("CachePath", text);
    if (error.IsOK())
        error = PathText(mSharedFormPath, text);
    if (error.IsOK())
        error = line("SharedFormPath", text);
    for (uint16_t i = 0; error.IsOK() && i < mFormPaths.GetCount(); ++i) {
        const zosPath* path = mFormPaths.GetAt(i);
        if (path == nullptr)
            continue;
        error = PathText(*path, text);
        // The number comes from the position, so a skipped null entry leaves a gap: entries 0 and
        // 2 become FormPath1 and FormPath3.
        const std::string key = "FormPath" + std::to_string(i + 1);
        if (error.IsOK())
            error = line(key.c_str(), text);
    }
    for (size_t i = 0; error.IsOK() && i < zfeOptionKeys::kNumberCount; ++i) {
        const zfeOptionKeys::Key& key = zfeOptionKeys::kNumbers[i];
        if (!key.written)
            continue;
        // Wide values are cut to their low 16 bits, so 65537 is written as 1.
        const uint16_t value = key.u16 != nullptr ? this->*key.u16 : static_cast<uint16_t>(this->*key.u32);
        error = line(key.name, std::to_string(value));
    }
    return error;
}

zpError zfeProgramOptions::Write()
{
    zpError opened(0);
    std::unique_ptr<zosIFStream> old = OpenOptionsFile(opened);
    // An empty file is left as it is, and the caller gets the code.
    if (opened.GetCode() == kErrEmptyFile)
        return opened;
    // Any other failure to open: there is no old file to keep lines from.
    std::vector<Line> lines;
    if (old && opened.IsOK()) {
        zpError error = zfeReadTextLines(*old, lines);
        if (error.IsError())
            return error;
    }
    // Closes the old file before it is replaced below; an open handle can block that on Windows.
    old.reset();
    zpString target;
    zpError error = mOptionsFile.GetFullPath(target);
    if (error.IsError())
        return error;
    // The new content is built in memory, so an error before the final replacement leaves the file
    // on disk untouched.
    zosOMStream image(error, 4096, zosStream::kBinary | zosStream::kOutput);
    if (error.IsError())
        return error;
    auto copy = [&image](const Line& line) {
        // A last line without an end gets one; otherwise the new section header would be joined to
        // it.
        image << line.text.c_str() << (line.end.empty() ? "\n" : line.end.c_str());
    };
    size_t at = 0;
    // Lines before the section are kept. If there is no such section, all lines are copied and the
    // new one goes to the end.
    while (at < lines.size() && !IsSectionHeader(lines[at].text))
        copy(lines[at++]);
    if (at < lines.size())
        ++at;  // the old header
    image << kSection << "\n\n";
    error = image.GetStatus();
    if (error.IsOK())
        error = WriteOptions(image);
    if (error.IsError())
        return error;
    image << "\n";
    // Skips the old section's body, including its comments and unknown keys, up to the next
    // header; WriteOptions has already written the current values.
    while (at < lines.size() && !IsAnyHeader(lines[at].text))
        ++at;
    for (; at < lines.size(); ++at)
        copy(lines[at]);
    image.Flush();
    error = image.GetStatus();
    if (error.IsError())
        return error;
    try {
        const zosExpandableBuffer* bytes = image.GetTarget();
        // The length is given explicitly, since the buffer's data need not end in a zero.
        const std::string contents(reinterpret_cast<const char*>(bytes->GetData()), bytes->GetLength());
        // Cleared so that a value left by an earlier call is not reported as the cause; if the
        // replacement sets none, EIO stands in.
        errno = 0;
        if (!fvplatform::ReplaceFileContentsPrivately(fvplatform::ToHostPath(target.GetText()), contents)) {
            fvplatform::SetErrorFromErrno(errno != 0 ? errno : EIO);
            error = MakeOSError(107);
            error.AddContext(zpCStringContext(kThisFile, __LINE__, "writing the options file %s", target.GetText()));
        }
    } catch (const std::bad_alloc&) {
        // Building the strings can throw, and callers expect code 3 in a zpError like the other
        // memory failures here.
        error = Coded(3, __LINE__, "no memory for the options file's image");
    }
    return error;
}
