// Small helpers of the form images: an attribute held loaded for one look-up,
// the walk over the sub-page information of an image, and text replacement.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Src/Low/AT/Image/iImgInfo.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/P/Primary/pError.h"

// Loads an attribute at construction and unloads it at destruction.
class zifLoaded {
public:
    explicit zifLoaded(zctAttBase& attribute) : mAttribute(attribute), mStatus(attribute.Load()) {}
    ~zifLoaded()
    {
        if (mStatus.IsOK())
            mAttribute.Unload();
    }
    zifLoaded(const zifLoaded&) = delete;
    zifLoaded& operator=(const zifLoaded&) = delete;
    const zpError& GetStatus() const { return mStatus; }
    // Unloads now; the status of the release.
    zpError Release()
    {
        if (mStatus.IsError())
            return zpError(kNoError);
        mStatus = zpError(3);  // nothing left to unload
        return mAttribute.Unload();
    }

private:
    zctAttBase& mAttribute;
    zpError mStatus;
};

// The image information with its sub-page list bound.
class zifSubPageWalk {
public:
    zifSubPageWalk(zctForm* form, uint16_t imageSet) : mInfo(form, imageSet) {}
    ~zifSubPageWalk()
    {
        if (mLoaded)
            mInfo.Unload();
    }
    zifSubPageWalk(const zifSubPageWalk&) = delete;
    zifSubPageWalk& operator=(const zifSubPageWalk&) = delete;

    zpError Open(zpError& rError)
    {
        if (rError.IsError())
            return rError;
        if ((rError = mInfo.Load()).IsError())
            return rError;
        mLoaded = true;
        return mInfo.BindSubPages(rError, mPages);
    }
    uint16_t GetCount() const { return mPages.GetCount(); }
    zpError GetAt(zpError& rError, uint16_t index, zSubPageInfo& info) const
    {
        return rError = mPages.GetAt(index, info);
    }
    const zMiscImageInfo& GetInfo() const { return mInfo; }
    static bool IsShown(const zSubPageInfo& info, bool stateNotZero)
    {
        return info.GetKind() == 0 || (info.GetKind() == 1 && stateNotZero);
    }

private:
    zMiscImageInfo mInfo;
    zSubPageInfoList mPages;
    bool mLoaded = false;
};

// The lists a field-array pass walks: the image's blocks, the sub-page's
// block numbers and, when there are any, the field rectangles; the two
// attributes stay loaded while the object lives.
class zifArrayPassLists {
public:
    zifArrayPassLists(zctForm* form, uint16_t imageSet, uint16_t valueWidth)
        : blocks(form, imageSet), entries(valueWidth), images(form, imageSet)
    {
    }
    // False when the status holds an error or the sub-page has no field array.
    bool Open(zpError& rError, const zImageSubPage& subPage)
    {
        mBlocksLoaded.emplace(blocks);
        if ((rError = mBlocksLoaded->GetStatus()).IsError())
            return false;
        if ((rError = subPage.BindFieldArrayIndexes(entries)).IsError() || entries.GetCount() == 0)
            return false;
        mImagesLoaded.emplace(images);
        rError = mImagesLoaded->GetStatus();
        return rError.IsOK();
    }

    zFieldArrayImageDataList blocks;
    zFieldArrayIndexList entries;
    zFieldImageDataList images;

private:
    std::optional<zifLoaded> mBlocksLoaded;
    std::optional<zifLoaded> mImagesLoaded;
};

inline std::string zifReplaceAll(std::string text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}
