// Overflowing tables of a form list, and the statement blocks they take.
#include "Src/High/SS/Image/ipDLT.h"

#include <algorithm>

#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/Image/iFrmUtil.h"
#include "Src/High/SS/Image/iPrntFrm.h"
#include "Src/High/SS/Image/ifPrtImg.h"
#include "Src/High/SS/Image/ipMisc.h"
#include "Src/Low/AT/Image/iImgMisc.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "Src/High/SS/Image/iPrntFrm";

namespace {
constexpr uint32_t kFlagCountsAsData = 0x10000;
}

zIPDLTIterator::zIPDLTIterator(zPrintForms& driver, zFormPrintImage& image, std::vector<zpBase*> forms,
                               bool worksheets, uint16_t filter)
    : mWorksheets(worksheets ? 1 : 0), mImage(image), mDriver(driver), mFilter(filter), mForms(std::move(forms))
{
}

void zIPDLTIterator::Reset()
{
    mFound = 0;
    mNodes.clear();
    MoveToForm(true);
}

void zIPDLTIterator::MoveToForm(bool first)
{
    mFormIndex = first ? 0 : mFormIndex + 1;
    mForm = nullptr;
    mSubPage = 0;
    for (; mFormIndex < mForms.size(); ++mFormIndex) {
        zpBase* entry = mForms[mFormIndex];
        zctForm* formTemplate = mDriver.TemplateOf(entry);
        const bool after = formTemplate && (formTemplate->GetFlags() & zPrintForms::kStatementsAfterForm) != 0;
        if ((mFilter == 1 && !after) || (mFilter == 2 && after))
            continue;
        mForm = entry;
        return;
    }
}

void zIPDLTIterator::TakeNextNode()
{
    mCurrent = mNodes.back();
    mNodes.pop_back();
    mFound = 1;
}

bool zIPDLTIterator::GetCurrent(zpBase*& form, uint16_t& subPage, uint16_t& table, uint16_t& firstRow,
                                uint16_t& lastRow) const
{
    if (!mFound)
        return false;
    form = mForm;
    subPage = mFoundSubPage;
    table = mCurrent.table;
    firstRow = mCurrent.firstRow;
    lastRow = mCurrent.lastRow;
    return true;
}

zpError zIPDLTIterator::Advance(zpError& rError)
{
    mFound = 0;
    if (rError.IsError())
        return rError;
    if (!mNodes.empty()) {
        TakeNextNode();
        return rError;
    }
    while (mForm && !mFound) {
        if (mDriver.LoadForm(rError, mForm).IsError())
            return rError;
        uint16_t count = 0;
        if (mImage.GetSubPageCount(rError, count).IsError())
            return rError;
        for (; mSubPage < count && !mFound; ++mSubPage) {
            zIPMisc misc(rError, mImage);
            zSubPageInfo info;
            if (misc.GetSubPageInfo(rError, mSubPage, info).IsError())
                return rError;
            if (info.GetKind() != mWorksheets)
                continue;
            if (ScanSubPage(rError, mSubPage).IsError())
                return rError;
            if (!mNodes.empty()) {
                mFoundSubPage = mSubPage;
                TakeNextNode();
            }
        }
        if (!mFound)
            MoveToForm(false);
    }
    return rError;
}

zpError zIPDLTIterator::ScanSubPage(zpError& rError, uint16_t index)
{
    zccValueForm* form = mImage.GetForm();
    if (!form)
        return rError = zpRaisedError(103, kThisFile, 649);
    zctForm* formTemplate = mImage.GetFormTemplate();
    if (!formTemplate)
        return rError = zpRaisedError(103, kThisFile, 643);
    form->LockValues(rError);
    if (rError.IsError())
        return rError;
    form->LockTemplate(rError);
    if (rError.IsError()) {
        form->UnlockValues();
        return rError;
    }
    [&] {
        zIPPage walker(rError, mImage);
        zImageSubPage subPage(mImage.GetValueWidth());
        if (rError.IsError() || walker.GetSubPage(rError, index, subPage).IsError())
            return;
        zifArrayPassLists lists(formTemplate, mImage.GetImageSet(), mImage.GetValueWidth());
        if (!lists.Open(rError, subPage))
            return;
        zdltMiscAttr misc(formTemplate);
        zifLoaded miscLoaded(misc);
        zFieldArrayIndex entry;
        zFieldArrayImageData block(mImage.GetValueWidth());
        for (uint16_t e = 0; e < lists.entries.GetCount() && rError.IsOK(); ++e) {
            if ((rError = lists.entries.GetAt(e, entry)).IsError() ||
                (rError = lists.blocks.GetAt(entry.GetFieldArrayNumber(), block)).IsError())
                return;
            if (!block.IsDynamic())
                continue;
            const uint16_t table = block.GetFieldArrayNumber();
            zpError flag(kNoError);
            const bool listed = miscLoaded.GetStatus().IsOK() && misc.IsFlagSet(flag, uint16_t(table - 1)) && flag.IsOK();
            uint16_t rowsOnForm = 0;
            bool forced = false;
            if (listed) {
                forced = true;
            } else if (mWorksheets) {
                if (mImage.GetFieldArrayRowCount(rError, table, rowsOnForm).IsError())
                    return;
            } else if ((formTemplate->GetFlags() & zPrintForms::kNeverPrinted) != 0) {
                forced = true;
            } else {
                zpError counted(kNoError);
                mDriver.CountRowsOnForm(counted, mImage, table, rowsOnForm);
                if (counted.GetCode() == 10256)
                    continue;
                if ((rError = counted).IsError())
                    return;
            }
            const uint16_t lastUsed = form->GetLastUsedRowOfArray(rError, table);
            if (rError.IsError())
                return;
            if (lastUsed <= rowsOnForm)
                continue;
            if ((formTemplate->GetFlags() & zPrintForms::kCheckLaterPages) != 0 && index > 0) {
                const zctTable* record = formTemplate->GetTable(table);
                const zctFieldRecord* field = record ? formTemplate->GetField(record->GetFirstField()) : nullptr;
                if (field && (field->GetFlags() & kFlagCountsAsData) == 0) {
                    zFormPrintImage probe(rError);
                    probe.AttachFormVariant1(rError, form);
                    bool found = false;
                    if (probe.PageHasData(rError, uint16_t(index + 1), found).IsError())
                        return;
                    if (!found)
                        continue;
                }
            }
            zIPDLTIteratorNode node{block.GetX(), block.GetY(), table, uint16_t(forced ? 1 : rowsOnForm), lastUsed};
            mNodes.insert(std::upper_bound(mNodes.begin(), mNodes.end(), node, zIPDLTIteratorNode::Compare), node);
        }
    }();
    form->UnlockTemplate();
    form->UnlockValues();
    return rError;
}

const zIPDLTInfo* zIPDLTInfoList::FindFirstOnPage(uint16_t page)
{
    mPage = page;
    mAt = 0;
    return FindNextOnPage();
}

const zIPDLTInfo* zIPDLTInfoList::FindNextOnPage()
{
    for (; mAt < mBlocks.size(); ++mAt)
        if (mBlocks[mAt].page == mPage)
            return &mBlocks[mAt++];
    return nullptr;
}

bool zIPDLTInfoList::HasBlockAfterPage(uint16_t page) const
{
    return std::any_of(mBlocks.begin(), mBlocks.end(), [&](const zIPDLTInfo& b) { return b.page > page; });
}

void zIPDLTInfoList::DropBlocksBefore(uint16_t page)
{
    mBlocks.erase(std::remove_if(mBlocks.begin(), mBlocks.end(),
                                 [&](const zIPDLTInfo& b) { return page == 65535 || b.page < page; }),
                  mBlocks.end());
    mAt = 0;
}
