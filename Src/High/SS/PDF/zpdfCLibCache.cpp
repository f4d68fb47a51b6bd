// The PDF resource cache.
#include "Src/High/SS/PDF/zpdfCLibCache.h"

#include <cctype>
#include <fstream>
#include <memory>
#include <new>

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
#include "Src/Low/P/Primary/pErrMake.h"

namespace {
const char kThisFile[] = "zpdfCLibCache";
constexpr uint32_t kFontSlotCount = 3;

// The document options of the documents the cache opens for itself.
zpError MakeOptions(zpError& rError, zpdfCLibDocumentOptions& options, const std::string& fontFolder)
{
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
    rError = mDrive.Assign(mPath.GetDrive());
    if (rError.IsOK())
        rError = mDirectory.Assign(mPath.GetDirectory());
    return rError;
}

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
        const unsigned char c = static_cast<unsigned char>(*p);
        if (!std::isalnum(c) && c != '_' && c != '-')
            return false;
    }
    return true;
}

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

zpError zpdfCLibCache::AddResource(zpError& rError, const char* name, zpdfCLibResource*& resource)
{
    if (rError.IsError())
        return rError;
    if (!mBuildSharedMemory || mSharedMemory == nullptr)
        return rError = zpCodedError(11, kThisFile, __LINE__, nullptr);
    if (name != nullptr && mAdded.count(name) != 0) {
        delete resource;
        resource = nullptr;
        return rError;
    }
    if (mSharedMemory->AddResource(rError, name, resource).IsOK() && name != nullptr)
        mAdded.insert(name);
    return rError;
}

zpError zpdfCLibCache::IsStampCurrent(zpError& rError, uint16_t& current, const char* path, uint32_t checkSum)
{
    current = 0;
    if (rError.IsError())
        return rError;
    // A missing or short stamp: build.
    std::ifstream in(fvplatform::ToHostPath(path), std::ios::binary);
    uint8_t bytes[4] = {};
    if (!in || !in.read(reinterpret_cast<char*>(bytes), sizeof bytes))
        return rError;
    const uint32_t stored = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    current = stored == checkSum ? 1 : 0;
    return rError;
}

zpError zpdfCLibCache::WriteStamp(zpError& rError, const char* path, uint32_t checkSum)
{
    if (rError.IsError())
        return rError;
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(char((checkSum >> shift) & 0xFF));
    // A half-written stamp would claim a cache that is not there.
    if (!fvplatform::ReplaceFileContents(fvplatform::ToHostPath(path), bytes))
        rError = zpCodedError(4, kThisFile, __LINE__, "the stamp file cannot be written");
    return rError;
}

zpError zpdfCLibCache::RenderForms(zpError& rError, zpMoveableArrayList& forms, uint16_t capture)
{
    if (rError.IsError())
        return rError;
    zpdfCLibDocumentOptions options;
    if (MakeOptions(rError, options, mFontFolder).IsError())
        return rError;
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
        if (formSet == nullptr)
            return rError = zpCodedError(103, kThisFile, __LINE__, nullptr);
        const uint32_t checkSum = formSet->GetCheckSum();
        zpString stamp;
        if (MakeFilePath(rError, stamp, formSet->GetIDText(), mExtension.GetText()).IsError())
            break;
        uint16_t current = 0;
        if (!mForceRebuild && IsStampCurrent(rError, current, stamp.GetText(), checkSum).IsError())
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
            if (RenderForms(rError, forms, 0).IsOK())
                WriteStamp(rError, stamp.GetText(), checkSum);
        } else {
            RenderForms(rError, forms, 1);
        }
    }
    return rError;
}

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
    mAdded.clear();
    return mSharedMemory->BeginLoad(rError);
}

zpError zpdfCLibCache::EndSharedMemory(zpError& rError)
{
    if (rError.IsError() || !mBuildSharedMemory)
        return rError;
    if (mSharedMemory == nullptr)
        return rError = zpCodedError(11, kThisFile, __LINE__, nullptr);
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
    if (rError.IsOK())
        mSharedMemory->SetFontSlots(rError, slots, kFontSlotCount);
    delete[] slots;  // null once the shared memory took them
    return rError;
}
