// The PDF resource cache.
#include "Src/High/SS/PDF/zpdfCLibCache.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include <zlib.h>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32SafeSave.h"
#include "Src/High/SS/Image/ipFrmJob.h"
#include "Src/High/SS/PDF/zpdfCLibDocument.h"
#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"
#include "Src/High/SS/PDF/zpdfCLibFontManager.h"
#include "Src/High/SS/PDF/zpdfCLibFormPrintImage.h"
#include "Src/High/SS/PDF/zpdfCLibPainter.h"
#include "Src/High/SS/PDF/zpdfCLibSharedMemory.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osError.h"
#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {
// Renders the forms of form sets ahead of time, keeping the result as files in a cache folder or
// in shared memory. BuildFormSets decides from each set's stamp whether it is out of date, has
// RenderForms draw it, and in file mode writes the stamp last. AttachSharedMemory switches to the
// other mode, in which everything is rendered and no stamp is written. There BeginSharedMemory has
// to come before resources are added and EndSharedMemory, which loads the fonts and commits, after
// them; Build runs the steps in that order. Errors travel in rError, and later steps do nothing
// once it is set.
const char kThisFile[] = "zpdfCLibCache";

// The high byte comes first on every machine: 0x01020304 is written as 01 02 03 04. The stamp
// readers put the value together in the same order.
void PutBigEndian(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xFF));
}
constexpr uint32_t kFontSlotCount = 3;

// The document options of the documents the cache opens for itself.
zpError MakeOptions(zpError& rError, zpdfCLibDocumentOptions& options, const std::string& fontFolder)
{
    // Without a font folder the options keep their defaults, which is no error.
    if (rError.IsError() || fontFolder.empty())
        return rError;
    zosPath folder(rError, fontFolder.c_str());
    if (rError.IsOK())
        rError = folder.ToDirectoryPath();
    if (rError.IsOK())
        options.SetFontFolder(rError, folder);
    return rError;
}
}  // namespace

zpdfCLibCache::zpdfCLibCache(zpError& rError, const char* cachePath)
{
    if (rError.IsOK())
        rError = mPrefix.Assign("zpdf");
    if (rError.IsOK())
        rError = mExtension.Assign(".che");
    SetPath(rError, cachePath);
}

zpdfCLibCache::~zpdfCLibCache() = default;

zpError zpdfCLibCache::SetPath(zpError& rError, const char* path)
{
    if (rError.IsError())
        return rError;
    if (path == nullptr || *path == '\0')
        return rError = zpCodedError(6, kThisFile, __LINE__, nullptr);
    if ((rError = mPath.Set(path)).IsError() || (rError = mPath.ToDirectoryPath()).IsError())
        return rError;
    // Drive and directory are kept apart because MakeFilePath hands them to SetParts separately.
    rError = mDrive.Assign(mPath.GetDrive());
    if (rError.IsOK())
        rError = mDirectory.Assign(mPath.GetDirectory());
    return rError;
}

// Forcing the rebuild means that stamps are not consulted, since a current stamp speaks only for
// files and would leave the shared memory without that set's resources.
zpError zpdfCLibCache::AttachSharedMemory(zpError& rError, zpdfCLibSharedMemory* memory, const char* path)
{
    if (rError.IsError())
        return rError;
    mSharedMemory = memory;
    mForceRebuild = 1;
    mWriteFiles = 0;
    mBuildSharedMemory = 1;
    return SetPath(rError, path);
}

void zpdfCLibCache::ForceRebuild()
{
    mForceRebuild = 1;
}

bool zpdfCLibCache::IsSafeName(const char* name)
{
    if (name == nullptr || *name == '\0')
        return false;
    for (const char* p = name; *p != '\0'; ++p) {
        // isalnum is undefined for negative values, which a plain char above 127 can be.
        const unsigned char c = static_cast<unsigned char>(*p);
        // Dots and path separators are refused, so a name cannot lead out of the cache folder:
        // form_2-a passes, ../x does not.
        if (!std::isalnum(c) && c != '_' && c != '-')
            return false;
    }
    return true;
}

// The name ABC with the extension .che gives zpdfABC.che in the cache folder. The extension is
// appended after the name check, so its dot is allowed.
zpError zpdfCLibCache::MakeFilePath(zpError& rError, zpString& out, const char* name, const char* extension)
{
    if (rError.IsError())
        return rError;
    if (!IsSafeName(name))
        return rError = zpCodedError(6, kThisFile, __LINE__, "a cache file name may hold letters, digits, _ and -");
    zpString fileName;
    rError = fileName.Assign(mPrefix);
    if (rError.IsOK())
        rError = fileName.Append(name);
    if (rError.IsOK() && extension != nullptr)
        rError = fileName.Append(extension);
    zosPath file;
    if (rError.IsOK())
        rError = file.SetParts(&mDrive, &mDirectory, nullptr, nullptr);
    if (rError.IsOK())
        rError = file.SetFileName(fileName.GetText());
    if (rError.IsOK())
        rError = file.GetFullPath(out);
    return rError;
}

// Needs shared-memory mode, otherwise error 11. When one of the early errors is returned, the
// resource still belongs to the caller.
zpError zpdfCLibCache::AddResource(zpError& rError, const char* name, zpdfCLibResource*& resource)
{
    if (rError.IsError())
        return rError;
    if (!mBuildSharedMemory || mSharedMemory == nullptr)
        return rError = zpCodedError(11, kThisFile, __LINE__, nullptr);
    // A name already added counts as success: the duplicate is deleted and the caller's pointer
    // becomes null, so it must not be used afterwards. Resources without a name are not compared.
    if (name != nullptr && mAdded.count(name) != 0) {
        delete resource;
        resource = nullptr;
        return rError;
    }
    // The name is noted only after the add succeeded, so a failed one can be tried again.
    if (mSharedMemory->AddResource(rError, name, resource).IsOK() && name != nullptr)
        mAdded.insert(name);
    return rError;
}

zpError zpdfCLibCache::IsStampCurrent(zpError& rError, uint16_t& stale, const char* path, uint32_t checkSum)
{
    // Set before anything can fail, so every early return means that the set must be built.
    stale = 1;
    if (rError.IsError())
        return rError;
    // A missing (117) or short (146) stamp: build. Any other failure to
    // open or read it is the answer.
    zpError status(0);
    zosIFStream in(status, path, zosStream::kBinary | zosStream::kInput, 4);
    if (status.GetCode() == 117 || status.GetCode() == 146)
        return rError;
    if (status.IsError())
        return rError = status;
    uint8_t bytes[4] = {};
    zosRawBlock block;
    block.length = sizeof bytes;
    block.data = reinterpret_cast<char*>(bytes);
    in >> block;
    status = in.GetStatus();
    // A file that ends early only leaves the stamp stale; other read errors are passed on.
    if (block.length < sizeof bytes) {
        if (status.IsError() && status.GetCode() != 146 && status.GetCode() != zosStream::kTruncatedValue)
            rError = status;
        return rError;
    }
    // Only the first four bytes are read, so stamps with and without an image digest both work
    // here.
    const uint32_t stored = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    stale = stored == checkSum ? 0 : 1;
    return rError;
}

zpError zpdfCLibCache::WriteStamp(zpError& rError, const char* path, uint32_t checkSum)
{
    std::string bytes;
    PutBigEndian(bytes, checkSum);
    return WriteStampBytes(rError, path, bytes);
}

// Bytes 0 to 3 hold the checksum and bytes 4 to 7 the image digest. A stamp from the shorter form
// is too short for StampCoversImages, which then answers false.
zpError zpdfCLibCache::WriteStamp(zpError& rError, const char* path, uint32_t checkSum, uint32_t images)
{
    std::string bytes;
    PutBigEndian(bytes, checkSum);
    PutBigEndian(bytes, images);
    return WriteStampBytes(rError, path, bytes);
}

zpError zpdfCLibCache::WriteStampBytes(zpError& rError, const char* path, const std::string& bytes)
{
    if (rError.IsError())
        return rError;
    // A half-written stamp would claim a cache that is not there.
    if (!fvplatform::ReplaceSharedFileContents(fvplatform::ToHostPath(path), bytes))
        rError = MakeSaveError(109);
    return rError;
}

bool zpdfCLibCache::StampCoversImages(const char* path, uint32_t images) const
{
    std::ifstream in(fvplatform::ToHostPath(path), std::ios::binary);
    uint8_t bytes[8] = {};
    if (!in || !in.read(reinterpret_cast<char*>(bytes), sizeof bytes))
        return false;
    return (uint32_t(bytes[4]) << 24 | uint32_t(bytes[5]) << 16 | uint32_t(bytes[6]) << 8 | bytes[7]) == images;
}

// Sums up the names and contents of the set's .pim files, so a file that was added, removed,
// renamed or changed gives a different digest, barring a CRC collision. On error it returns 0,
// which could also be a real digest, so callers must check rError.
uint32_t zpdfCLibCache::ImageDigest(zpError& rError, zctFormSet* formSet)
{
    if (rError.IsError())
        return 0;
    // Serves only to find the cache folder; no file of this name is created.
    zpString probe;
    if (MakeFilePath(rError, probe, "probe", nullptr).IsError())
        return 0;
    const std::filesystem::path folder = std::filesystem::path(fvplatform::ToHostPath(probe.GetText())).parent_path();
    const std::string start = mPrefix.GetText() + zpdfCLibFormPrintImage::ImageNamePrefix(formSet);
    std::vector<std::string> names;
    std::error_code listed;
    for (std::filesystem::directory_iterator it(folder, listed), end; !listed && it != end; it.increment(listed)) {
        const std::string name = it->path().filename().string();
        // The length test asks for at least one character between the prefix and .pim.
        if (name.size() > start.size() + 4 && name.compare(0, start.size(), start) == 0 &&
            name.compare(name.size() - 4, 4, ".pim") == 0)
            names.push_back(name);
    }
    // Directory order is not fixed, and the digest depends on the order of the files.
    std::sort(names.begin(), names.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    for (const std::string& name : names) {
        // The terminating NUL is included, so a name cannot run together with the contents that
        // follow it.
        crc = crc32(crc, reinterpret_cast<const Bytef*>(name.c_str()), uInt(name.size() + 1));
        std::ifstream in(folder / name, std::ios::binary);
        char block[65536];
        // The last read of a file usually comes up short and fails, yet its bytes count: 70000
        // bytes are taken as 65536 and then 4464.
        while (in.read(block, sizeof block) || in.gcount() > 0)
            crc = crc32(crc, reinterpret_cast<const Bytef*>(block), uInt(in.gcount()));
    }
    return uint32_t(crc);
}

zpError zpdfCLibCache::RenderForms(zpError& rError, zpMoveableArrayList& forms, uint16_t capture)
{
    if (rError.IsError())
        return rError;
    zpdfCLibDocumentOptions options;
    if (MakeOptions(rError, options, mFontFolder).IsError())
        return rError;
    // The painter is given the document, and the image the painter. Declared in this order they
    // are destroyed in reverse, each before what it was given.
    zpdfCLibDocument document(rError, options);
    if (rError.IsError())
        return rError;
    std::unique_ptr<zpdfCLibPainter> painter;
    try {
        painter = std::make_unique<zpdfCLibPainter>(rError, &document);
    } catch (const std::bad_alloc&) {
        return rError = zpCodedError(3, kThisFile, __LINE__, nullptr);
    }
    if (rError.IsError())
        return rError;
    zpdfCLibFormPrintImage image(rError, painter.get(), this,
                                 capture ? zpdfCLibFormPrintImage::kCapture : zpdfCLibFormPrintImage::kWriteAndDraw);
    if (rError.IsError())
        return rError;
    // Blank templates, every page whether it holds data or not, so that every bitmap is met.
    zFormsPrintJob job(&forms);
    job.PrintForms(rError, painter.get(), 1, 1, 1, 1, kThisFile, 0, 0, 1, 0, 1, &image, 1, nullptr, 0);
    // The document is closed even when printing failed, and the first error is the one reported.
    zpError closed(0);
    document.Close(closed);
    if (rError.IsOK())
        rError = closed;
    return rError;
}

zpError zpdfCLibCache::BuildFormSets(zpError& rError, const std::vector<zctFormSet*>& formSets)
{
    for (zctFormSet* formSet : formSets) {
        if (rError.IsError())
            break;
        // A null set ends the build with error 103; sets handled before it keep their files and
        // stamps.
        if (formSet == nullptr)
            return rError = zpCodedError(103, kThisFile, __LINE__, nullptr);
        const uint32_t checkSum = formSet->GetCheckSum();
        zpString stamp;
        if (MakeFilePath(rError, stamp, formSet->GetIDText(), mExtension.GetText()).IsError())
            break;
        uint16_t stale = 1;
        // A forced rebuild skips the stamp altogether, so an unreadable one cannot stop it.
        if (!mForceRebuild && IsStampCurrent(rError, stale, stamp.GetText(), checkSum).IsError())
            break;
        bool current = stale == 0;
        // The image files must still be the ones the stamp was written over: a changed one is drawn
        // as it lies, so it is rendered again.
        if (!mForceRebuild && current && mWriteFiles &&
            !StampCoversImages(stamp.GetText(), ImageDigest(rError, formSet)))
            current = false;
        // Catches a failed ImageDigest, whose 0 would otherwise be taken for a mismatch.
        if (rError.IsError())
            break;
        if (!mForceRebuild && current)
            continue;
        zpMoveableArrayList forms;
        for (zctForm* form : formSet->GetFormList())
            if (form != nullptr && rError.IsOK())
                rError = forms.Add(form);
        if (rError.IsError())
            break;
        if (mWriteFiles) {
            // The digest is taken after rendering, over the files just written. If rendering fails
            // no new stamp is written, and if the digest fails WriteStamp sees the error and
            // writes nothing.
            if (RenderForms(rError, forms, 0).IsOK())
                WriteStamp(rError, stamp.GetText(), checkSum, ImageDigest(rError, formSet));
        } else {
            RenderForms(rError, forms, 1);
        }
    }
    return rError;
}

// Needs no checks between the steps, as each returns at once on an error. A form set that fails
// therefore keeps EndSharedMemory from committing. In file mode the first and last steps do
// nothing.
zpError zpdfCLibCache::Build(zpError& rError, uint32_t, const std::vector<zctFormSet*>& formSets)
{
    BeginSharedMemory(rError);
    BuildFormSets(rError, formSets);
    return EndSharedMemory(rError);
}

zpError zpdfCLibCache::BeginSharedMemory(zpError& rError)
{
    if (rError.IsError() || !mBuildSharedMemory)
        return rError;
    if (mSharedMemory == nullptr)
        return rError = zpCodedError(11, kThisFile, __LINE__, nullptr);
    // Names from an earlier load would make AddResource drop resources that the new load still
    // needs.
    mAdded.clear();
    return mSharedMemory->BeginLoad(rError);
}

zpError zpdfCLibCache::EndSharedMemory(zpError& rError)
{
    if (rError.IsError() || !mBuildSharedMemory)
        return rError;
    if (mSharedMemory == nullptr)
        return rError = zpCodedError(11, kThisFile, __LINE__, nullptr);
    // The commit comes last, so shared memory is not committed without its fonts.
    if (LoadFonts(rError).IsOK())
        mSharedMemory->Commit(rError);
    return rError;
}

zpError zpdfCLibCache::LoadFonts(zpError& rError)
{
    if (rError.IsError())
        return rError;
    if (mSharedMemory == nullptr)
        return rError = zpCodedError(11, kThisFile, __LINE__, nullptr);
    zpdfCLibDocumentOptions options;
    if (MakeOptions(rError, options, mFontFolder).IsError())
        return rError;
    zpdfCLibDocument document(rError, options);
    if (rError.IsError())
        return rError;
    zpdfCLibFontManager fonts;
    zpdfCLibResource* slots = new (std::nothrow) zpdfCLibResource[kFontSlotCount];
    if (slots == nullptr)
        return rError = zpCodedError(3, kThisFile, __LINE__, nullptr);
    fonts.LoadFontsIntoCache(rError, slots, kFontSlotCount);
    zpError closed(0);
    document.Close(closed);
    if (rError.IsOK())
        rError = closed;
    // The slots are handed over only when loading and closing both succeeded; otherwise they are
    // still owned here and freed below.
    if (rError.IsOK())
        mSharedMemory->SetFontSlots(rError, slots, kFontSlotCount);
    delete[] slots;  // null once the shared memory took them
    return rError;
}
