// zdgGroupNameCacheFile: the ".dggn" file's path, reading, parsing, building and writing.

#include "Src/High/SS/Diagnstc/dgGNCacF.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <new>

#include "Platform/Win32/StampedFindings.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32WinDir.h"
#include "Src/High/SS/Diagnstc/dgGNCach.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pString.h"

// Keeps the group-name table of a form-set template in a small text file, so that the table need
// not be built from the template each time. ReadFile passes the bytes to ParseImage, which fills
// the contents and the stored check sum; CreateCache uses them when the sum equals the template's
// and builds the table otherwise. Build fills the same two members from the template and WriteFile
// saves them, so Build must come first. LoadCache and UpdateAll run these steps for one template
// and for a list.
static const char kThisFile[] = "Src/High/SS/Diagnstc/dgGNCacF";

namespace {

zpError Malformed(uint32_t line, const char* text) { return zpCodedError(215, kThisFile, line, text); }

}  // namespace

zdgGroupNameCacheFile::zdgGroupNameCacheFile(const zosPath& path, zctFormSet* formSet)
    : mPath(path), mFormSet(formSet)
{
}

std::string zdgGroupNameCacheFile::SafeFileStem(const zctFormSet* formSet)
{
    if (!formSet || !formSet->GetIDText())
        return {};
    std::string id = formSet->GetIDText();
    // The ranges are spelled out, so the locale plays no part. "A-1_b" passes, while "A.1" or
    // "A/1" gives an empty stem, which keeps path separators and extra extensions out of the file
    // name.
    for (char c : id)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return {};
    return id;
}

zosPath* zdgGroupNameCacheFile::GetCachePath(zpError& rError, const zosPath& folder, const zctFormSet* formSet)
{
    if (rError.IsError())
        return nullptr;
    const std::string stem = SafeFileStem(formSet);
    if (stem.empty()) {
        rError = zpCodedError(6, kThisFile, __LINE__, "the form-set id cannot name a diagnostics cache file");
        return nullptr;
    }
    zpString name;
    rError = name.Assign((stem + ".dggn").c_str());
    auto* path = rError.IsOK() ? new (std::nothrow) zosPath(folder.GetDrive(), folder.GetDirectory(), name) : nullptr;
    if (rError.IsOK() && !path)
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a cache path");
    return path;
}

// Returns an empty string on failure; callers test rError, not the string.
std::string zdgGroupNameCacheFile::HostPath(zpError& rError) const
{
    zpString full;
    if (rError.IsOK())
        rError = mPath.GetFullPath(full);
    return rError.IsOK() ? fvplatform::ToHostPath(full.GetText()) : std::string();
}

void zdgGroupNameCacheFile::ReadFile(zpError& rError)
{
    // Cleared before anything can fail, so a failed read leaves check sum 0, which CreateCache
    // takes as "no usable file".
    mContents.clear();
    mStoredCheckSum = 0;
    const std::string host = HostPath(rError);
    if (rError.IsError())
        return;
    std::ifstream in(host, std::ios::binary);
    if (!in) {
        rError = zpCodedError(117, kThisFile, __LINE__, "there is no diagnostics cache file");
        return;
    }
    std::string raw;
    raw.reserve(4096);
    char buffer[4096];
    // The last block is usually short: read then fails but gcount is above 0. A file of 5000 bytes
    // arrives as 4096 and 904, and the next read delivers nothing and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        raw.append(buffer, size_t(in.gcount()));
        // Tested after each block, so an oversized file is given up at most one block past the
        // limit instead of being loaded whole.
        if (raw.size() > kdgCacheFileLimit) {
            rError = Malformed(__LINE__, "the diagnostics cache file is longer than any cache");
            return;
        }
    }
    ParseImage(rError, raw);
}

// Example: the lines "27", "7 [CheckSum]", "2 [Version]" and "0" give 27 characters of contents
// (13 + 12 + 2, line feeds included) and the stored check sum 7.
void zdgGroupNameCacheFile::ParseImage(zpError& rError, const std::string& raw)
{
    mContents.clear();
    mStoredCheckSum = 0;
    if (rError.IsError())
        return;
    if (raw.size() > kdgCacheFileLimit) {
        rError = Malformed(__LINE__, "the diagnostics cache file is longer than any cache");
        return;
    }
    // Text mode: a carriage return before a line feed is the line end of another platform.
    std::string text;
    text.reserve(raw.size());
    // This must come before the length is applied, because the length counts line ends as one
    // character. A carriage return without a line feed after it is kept.
    for (size_t i = 0; i < raw.size(); ++i)
        if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n'))
            text += raw[i];
    size_t at = 0;
    uint64_t length = 0;
    // The loop stops as soon as the value passes the limit, so a long run of digits cannot
    // overflow it; the test below then refuses the file.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && length <= kdgCacheFileLimit)
        length = length * 10 + uint64_t(text[at++] - '0');
    if (at == 0 || length > kdgCacheFileLimit) {
        rError = Malformed(__LINE__, "the diagnostics cache file has no length line");
        return;
    }
    // One separator byte; anything else already belongs to the contents.
    if (at < text.size() && text[at] == '\n')
        ++at;
    // Here at is not beyond the end of text, so the subtraction cannot wrap. Text left over after
    // the stated length is dropped by the substr below.
    if (text.size() - at < length) {
        rError = Malformed(__LINE__, "the diagnostics cache file is shorter than its length line");
        return;
    }
    mContents = text.substr(at, size_t(length));
    size_t pos = 0;
    uint32_t sum = 0;
    // The check-sum line stays in mContents, so whoever reads the entries has to step over it
    // first.
    if (!zdgReadNumberLine(mContents, pos, 0xFFFFFFFFu, sum)) {
        mContents.clear();
        rError = Malformed(__LINE__, "the diagnostics cache file has no check sum");
        return;
    }
    mStoredCheckSum = sum;
}

void zdgGroupNameCacheFile::Build(zpError& rError)
{
    if (rError.IsError())
        return;
    const uint32_t sum = mFormSet ? mFormSet->GetCheckSum() : 0;
    std::string contents = std::to_string(sum) + " [CheckSum]\n";
    zdgGroupNameCache* table = new (std::nothrow) zdgGroupNameCache(rError, mFormSet);
    if (!table) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a group-name table");
        return;
    }
    // If the table's constructor failed, rError is already set and this call adds nothing. The
    // members change only after success, so a failed Build leaves the earlier contents in place.
    table->WriteToText(rError, contents);
    delete table;
    if (rError.IsOK()) {
        mContents = std::move(contents);
        mStoredCheckSum = sum;
    }
}

void zdgGroupNameCacheFile::WriteFile(zpError& rError)
{
    const std::string host = HostPath(rError);
    if (rError.IsError())
        return;
    // The cache folder is made (private) when it is not there yet; its parent must be.
    const size_t slash = host.rfind('/');
    // The result is ignored because the folder usually exists already; if it could not be made,
    // the write below reports 112.
    if (slash != std::string::npos && slash > 0)
        ::mkdir(host.substr(0, slash).c_str(), 0700);
    // The length covers mContents alone, without its own line, as ParseImage expects.
    const std::string image = std::to_string(mContents.size()) + "\n" + mContents;
    if (!fvplatform::ReplaceFileContentsPrivately(host, image))
        rError = zpCodedError(112, kThisFile, __LINE__, "the diagnostics cache file cannot be written");
}

// The caller owns the table; null comes with an error.
zdgGroupNameCache* zdgGroupNameCacheFile::CreateCache(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    zdgGroupNameCache* table = nullptr;
    // Sum 0 also stands for a file that was not read, so a template whose own sum is 0 has its
    // table built here.
    if (mStoredCheckSum != 0 && mFormSet && mStoredCheckSum == mFormSet->GetCheckSum()) {
        table = new (std::nothrow) zdgGroupNameCache(mFormSet);
        if (table) {
            size_t at = 0;
            uint32_t sum = 0;
            zdgReadNumberLine(mContents, at, 0xFFFFFFFFu, sum);
            // A local error, so damaged entries lead to a build and do not reach the caller.
            zpError read(0);
            table->ReadFromText(read, mContents, at);
            if (read.IsOK())
                return table;
            // A damaged current file costs a build from the template.
            delete table;
        }
    }
    table = new (std::nothrow) zdgGroupNameCache(rError, mFormSet);
    if (!table)
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a group-name table");
    else if (rError.IsError()) {
        delete table;
        table = nullptr;
    }
    return table;
}

zdgGroupNameCache* zdgGroupNameCacheFile::LoadCache(zpError& rError, const zosPath& folder, zctFormSet* formSet)
{
    if (rError.IsError())
        return nullptr;
    zpError pathError(0);
    std::unique_ptr<zosPath> path(GetCachePath(pathError, folder, formSet));
    // Without a path the object keeps check sum 0, and CreateCache goes straight to the template.
    // Neither pathError nor read is passed on.
    zdgGroupNameCacheFile file(path ? *path : zosPath(), formSet);
    if (path) {
        zpError read(0);
        file.ReadFile(read);
        // Missing, malformed or stale: the table comes from the template.
    }
    return file.CreateCache(rError);
}

void zdgGroupNameCacheFile::UpdateAll(zpError& rError, const zosPath& folder, zctFormSetList* templates)
{
    if (rError.IsError() || !templates)
        return;
    std::string where;
    for (zctFormSet* formSet : templates->GetFormSets()) {
        // Skipped here because GetCachePath would answer 6 for such an id, and that would end the
        // whole run.
        if (!formSet || SafeFileStem(formSet).empty())
            continue;
        std::unique_ptr<zosPath> path(GetCachePath(rError, folder, formSet));
        if (rError.IsError())
            break;
        zpString full;
        where = path->GetFullPath(full).IsOK() ? full.GetText() : "";
        zdgGroupNameCacheFile file(*path, formSet);
        // A file found current for this sum before, untouched since, is current again.
        const std::string current = "diagnostics cache current for " + std::to_string(formSet->GetCheckSum()) + " in ";
        const std::string asGiven = where.empty() ? std::string() : fvplatform::ToHostPathAsGiven(where.c_str());
        if (!asGiven.empty() && fvplatform::StampedFindings::Holds(current + asGiven, asGiven))
            continue;
        zpError located(0);
        const std::string host = file.HostPath(located);
        const std::string finding = current + host;
        fvplatform::FindingStamp before;
        // Stamped before the read, so that a change made while the file is being read is not
        // covered by the remembered stamp.
        const bool stamped = located.IsOK() && fvplatform::StampedFindings::Stamp(host, before);
        zpError read(0);
        file.ReadFile(read);
        // A failed read leaves 0, so a template with sum 0 gets in here even without a file; the
        // test below then moves on without writing.
        if (file.GetStoredCheckSum() == formSet->GetCheckSum()) {
            // Current by its sum; rewritten only when its entries do not read.
            zdgGroupNameCache check(formSet);
            size_t at = 0;
            uint32_t sum = 0;
            zdgReadNumberLine(file.GetContents(), at, 0xFFFFFFFFu, sum);
            zpError entries(0);
            check.ReadFromText(entries, file.GetContents(), at);
            if (entries.IsOK() || formSet->GetCheckSum() == 0) {
                if (stamped && read.IsOK())
                    fvplatform::StampedFindings::Remember(finding, host, before);
                continue;
            }
        }
        zdgGroupNameCacheFile fresh(*path, formSet);
        fresh.Build(rError);
        // After a failed Build this returns before touching the disk, so the old file stays as it
        // was.
        fresh.WriteFile(rError);
        if (rError.IsError())
            break;
    }
    if (rError.IsError())
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, ("Could not build/write Diagnostics Cache to " + where).c_str()));
}
