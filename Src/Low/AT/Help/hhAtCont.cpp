// The whole of zhhAttContent: one help text's units counted, parsed and expanded.

#include "Src/Low/AT/Help/hhAtCont.h"

#include <algorithm>
#include <new>

#include "Src/Low/AT/Help/hhAtConU.h"
#include "Src/Low/AT/Help/hhCmprss.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {

const char kThisFile[] = "Src/Low/AT/Help/hhAtCont";

uint32_t Long(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

zhhAttContent::zhhAttContent() = default;

zhhAttContent::~zhhAttContent() = default;

uint32_t zhhAttContent::GetSize() const
{
    if (mElement == nullptr)
        return kShortHeader;
    const uint64_t size = uint64_t(mStoredLength) + GetTextOffset();
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
}

void zhhAttContent::SetData(const uint8_t* data, uint32_t avail)
{
    mElement = data;
    mAvailable = avail;
    mStoredLength = 0;
    mExpandedLength = 0;
    mFits = false;
    mExpanded = false;
    mText.clear();
    mUnits.clear();
    if (data == nullptr || avail < kShortHeader)
        return;
    mStoredLength = Long(data);
    mExpandedLength = Long(data + 4);
    mFits = uint64_t(GetTextOffset()) + mStoredLength <= avail;
}

void zhhAttContent::GetUnitCounts(uint16_t counts[7]) const
{
    for (int i = 0; i < 7; ++i)
        counts[i] = 0;
    if (!mFits || mStoredLength < kLongFrom)
        return;
    for (int i = 0; i < 7; ++i)
        counts[i] = static_cast<uint16_t>(mElement[8 + 2 * i] | (mElement[9 + 2 * i] << 8));
}

void zhhAttContent::Expand(zpError& rError, const zhhAttCompression* compression)
{
    if (rError.IsError())
        return;
    mExpanded = false;
    mText.clear();
    mUnits.clear();
    if (!mFits || (compression != nullptr && mExpandedLength > kMaxExpanded)) {
        rError = zpRaisedError(11315, kThisFile, __LINE__, false);
        return;
    }
    const uint8_t* stored = mElement + GetTextOffset();
    try {
        if (compression == nullptr) {
            // U bytes of the stored text, and nothing beyond the L stored bytes.
            mText.assign(stored, stored + std::min(mStoredLength, mExpandedLength));
        } else if (mExpandedLength != 0) {
            mText.resize(mExpandedLength);
            compression->Decode(rError, mText.data(), mExpandedLength, stored, mStoredLength);
        }
    } catch (const std::bad_alloc&) {
        rError = zpRaisedError(3, kThisFile, __LINE__, false);
    }
    if (rError.IsError()) {
        mText.clear();
        return;
    }
    mExpanded = true;
}

zhhAttContentUnit* zhhAttContent::GetUnit(uint16_t index) const noexcept
{
    return index < mUnits.size() ? mUnits[index].get() : nullptr;
}

void zhhAttContent::Parse(zpError& rError)
{
    if (rError.IsError())
        return;
    mUnits.clear();
    const uint8_t* p = mText.data();
    const uint8_t* const end = p + mText.size();
    bool paragraph = false;
    zhhAttTagStack marks;
    uint32_t style = 0;
    auto openParagraph = [&]() {
        if (!paragraph) {
            paragraph = true;
            rError = marks.Push(1);
        }
    };
    auto endLastLine = [&]() {
        if (!mUnits.empty())
            mUnits.back()->SetLineEnd(1);
    };
    try {
        if (mStoredLength >= kLongFrom) {
            uint16_t counts[7];
            GetUnitCounts(counts);
            uint32_t sum = 0;
            for (uint16_t n : counts)
                sum += n;
            mUnits.reserve(sum);
        }
        while (rError.IsOK() && p < end) {
            const uint8_t code = *p;
            std::unique_ptr<zhhAttContentUnit> unit;
            bool closed = false;
            if (!zhhIsControlCode(code)) {
                openParagraph();
                unit = std::make_unique<zhhAttTextRun>();
            } else {
                switch (code) {
                case khhCodeStyle:
                    if (end - p < 2) {
                        rError = zpRaisedError(khhAttErrMalformed, kThisFile, __LINE__, false);
                        break;
                    }
                    openParagraph();
                    if (rError.IsOK())
                        rError = marks.Push(2);
                    style = p[1];
                    p += 2;
                    continue;
                case khhCodeHyperTo:
                    unit = std::make_unique<zhhAttHyperTo>();
                    closed = true;
                    break;
                case khhCodeUrl:
                    unit = std::make_unique<zhhAttHyperToUrl>();
                    closed = true;
                    break;
                case khhCodeHelpLink:
                    unit = std::make_unique<zhhAttHyperToHelp>();
                    closed = true;
                    break;
                case khhCodeValue:
                    unit = std::make_unique<zhhAttValueReference>();
                    break;
                case khhCodeDataSource:
                    unit = std::make_unique<zhhAttDataSourceRef>();
                    break;
                case khhCodeVariable:
                    unit = std::make_unique<zhhAttVariable>();
                    break;
                case khhCodeTable:
                    unit = std::make_unique<zhhAttTableReference>();
                    break;
                case khhCodeGotoLine:
                    // A goto line stands on its own line.
                    if (paragraph) {
                        endLastLine();
                        marks.Pop();
                        paragraph = false;
                    }
                    unit = std::make_unique<zhhAttGotoLine>();
                    break;
                case khhCodeEnd:
                    ++p;
                    if (paragraph) {
                        const uint8_t mark = marks.Pop();
                        if (mark == 1) {
                            endLastLine();
                            paragraph = false;
                        } else if (mark == 2) {
                            style = 0;
                        }
                        continue;
                    }
                    unit = std::make_unique<zhhAttTextRun>();
                    unit->SetLineEnd(1);
                    unit->SetStyle(0);
                    mUnits.push_back(std::move(unit));
                    continue;
                default:
                    // 0, 1 and 3 belong inside records; stray ones are stepped over.
                    ++p;
                    continue;
                }
                if (rError.IsError())
                    break;
                if (code != khhCodeGotoLine)
                    openParagraph();
            }
            unit->SetStyle(style);
            const uint8_t* next = unit->Parse(p, end);
            if (next != nullptr && closed)
                next = next < end ? next + 1 : nullptr;
            if (next == nullptr || next <= p) {
                rError = zpRaisedError(khhAttErrMalformed, kThisFile, __LINE__, false);
                break;
            }
            p = next;
            mUnits.push_back(std::move(unit));
        }
    } catch (const std::bad_alloc&) {
        rError = zpRaisedError(3, kThisFile, __LINE__, false);
    }
    if (rError.IsError())
        mUnits.clear();
}

void zhhAttContent::CollectExternalRefs(zpError& rError, std::vector<zhhExternalKey>& keys) const
{
    keys.clear();
    for (const auto& unit : mUnits) {
        if (rError.IsError())
            return;
        unit->CollectExternalRefs(rError, keys);
    }
}

void zhhAttContent::CollectExternalAddresses(zpError& rError, std::vector<uint16_t>& ids) const
{
    ids.clear();
    for (const auto& unit : mUnits) {
        if (rError.IsError())
            return;
        unit->CollectExternalAddresses(rError, ids);
    }
}
