// The FAQ question, FAQ and FAQ list records of a help subfile.

#include "Src/Low/AT/Help/hhAtFAQs.h"

#include <new>

#include "Src/Low/P/Primary/pErrMake.h"

namespace {

const char kThisFile[] = "Src/Low/AT/Help/hhAtFAQs";

zpError Raise(Error_t_t code, uint32_t line) { return zpRaisedError(code, kThisFile, line, false); }

// An eight-blank id asks for no field of its own.
const std::string* FieldOrNull(const std::string* fieldId)
{
    if (fieldId == nullptr || zhhPaddedID(*fieldId) == std::string(8, ' '))
        return nullptr;
    return fieldId;
}

}  // namespace

zhhAttQuestion::zhhAttQuestion() = default;

zhhAttQuestion::~zhhAttQuestion()
{
    ReleaseContentList();
}

void zhhAttQuestion::SetData(const uint8_t* data, uint32_t avail)
{
    mContent.reset();
    ReleaseContentList();
    mSize = kAttElemUnreadable;
    mInline = mListId = mElement = 0;
    if (data == nullptr || avail < 1)
        return;
    mInline = data[0];
    if (mInline != 0) {
        mContent.reset(new (std::nothrow) zhhAttContent);
        if (!mContent)
            return;
        mContent->SetData(data + 1, avail - 1);
        if (!mContent->FitsBlock()) {
            mContent.reset();
            return;
        }
        mSize = 1 + mContent->GetSize();
        return;
    }
    if (avail < 5)
        return;
    mListId = static_cast<uint16_t>(data[1] | (data[2] << 8));
    mElement = static_cast<uint16_t>(data[3] | (data[4] << 8));
    mSize = 5;
}

void zhhAttQuestion::Prepare(zpError& rError, const zhhAttCompression* compression)
{
    if (mContent && !mContent->IsExpanded()) {
        mContent->Expand(rError, compression);
        mContent->Parse(rError);
    }
}

zhhAttContent* zhhAttQuestion::GetContent(zpError& rError, const zhhAttCompression* compression)
{
    if (rError.IsError())
        return nullptr;
    if (!mContent && !mInline && mListId >= khhContentListBase) {
        mList.reset(new (std::nothrow) zhhAttContentList(mFormSet, mListId, mSubfile));
        std::unique_ptr<zhhAttContent> content(new (std::nothrow) zhhAttContent);
        if (!mList || !content) {
            rError = Raise(3, __LINE__);
            return nullptr;
        }
        rError = mList->Load();
        if (rError.IsError())
            return nullptr;
        mList->GetAt(rError, mElement, *content);
        if (rError.IsError())
            return nullptr;
        mContent = std::move(content);
    }
    Prepare(rError, compression);
    return mContent.get();
}

zhhAttContent* zhhAttQuestion::GetContentFrom(zpError& rError, const zhhAttContentList* list,
                                              const zhhAttCompression* compression)
{
    if (rError.IsError())
        return nullptr;
    if (!mContent && !mInline && mListId >= khhContentListBase && list != nullptr && list->IsLoaded()) {
        std::unique_ptr<zhhAttContent> content(new (std::nothrow) zhhAttContent);
        if (!content) {
            rError = Raise(3, __LINE__);
            return nullptr;
        }
        list->GetAt(rError, mElement, *content);
        if (rError.IsError())
            return nullptr;
        mContent = std::move(content);
    }
    Prepare(rError, compression);
    return mContent.get();
}

zpError zhhAttQuestion::ReleaseContentList()
{
    zpError result(0);
    if (mList) {
        if (mList->IsLoaded())
            result = mList->Unload();
        mList.reset();
    }
    return result;
}

void zhhAttFAQ::SetData(const uint8_t* data, uint32_t avail)
{
    mQuestion.reset();
    mAnswer.reset();
    mSize = kAttElemUnreadable;
    if (data == nullptr)
        return;
    uint32_t at = 0;
    auto part = [&](auto& slot) -> bool {
        using Part = typename std::remove_reference_t<decltype(slot)>::element_type;
        if (at >= avail)
            return false;
        if (data[at++] == 0)
            return true;
        slot.reset(new (std::nothrow) Part);
        if (!slot)
            return false;
        slot->SetFormSet(mFormSet);
        slot->SetSubfileIndex(mSubfile);
        slot->SetData(data + at, avail - at);
        if (!slot->Fits()) {
            slot.reset();
            return false;
        }
        at += slot->GetSize();
        return true;
    };
    if (!part(mQuestion) || !part(mAnswer)) {
        mQuestion.reset();
        mAnswer.reset();
        return;
    }
    mSize = at;
}

void zhhAttFAQ::SetFormSet(zctFormSet* formSet)
{
    mFormSet = formSet;
    if (mQuestion)
        mQuestion->SetFormSet(formSet);
    if (mAnswer)
        mAnswer->SetFormSet(formSet);
}

void zhhAttFAQ::SetSubfileIndex(uint16_t subfile)
{
    mSubfile = subfile;
    if (mQuestion)
        mQuestion->SetSubfileIndex(subfile);
    if (mAnswer)
        mAnswer->SetSubfileIndex(subfile);
}

void zhhAttFAQList::SetData(const uint8_t* data, uint32_t avail)
{
    mData = nullptr;
    mFAQs.clear();
    mHeading.clear();
    mTitle.clear();
    mSize = kAttElemUnreadable;
    if (data == nullptr)
        return;
    zhhCursor c(data, data + avail);
    if (!zhhReadAttString(c, &mHeading) || !zhhReadAttString(c, &mTitle))
        return;
    const uint16_t count = c.Word();
    if (!c.Ok())
        return;
    try {
        for (uint16_t i = 0; i < count; ++i) {
            const uint32_t offset = static_cast<uint32_t>(c.Position() - data);
            zhhAttFAQ faq;
            faq.SetData(c.Position(), c.Left());
            if (!faq.Fits()) {
                mFAQs.clear();
                return;
            }
            mFAQs.emplace_back(offset, c.Left());
            c.Skip(faq.GetSize());
        }
    } catch (const std::bad_alloc&) {
        mFAQs.clear();
        return;
    }
    mData = data;
    mSize = static_cast<uint32_t>(c.Position() - data);
}

void zhhAttFAQList::GetFAQ(zpError& rError, uint16_t n, zhhAttFAQ& faq) const
{
    if (rError.IsError())
        return;
    if (n >= mFAQs.size()) {
        rError = Raise(5, __LINE__);
        return;
    }
    faq.SetFormSet(mFormSet);
    faq.SetSubfileIndex(mSubfile);
    faq.SetData(mData + mFAQs[n].first, mFAQs[n].second);
}

template <class Collect>
void zhhAttFAQList::CollectFromTexts(zpError& rError, Collect collect) const
{
    for (uint16_t i = 0; i < GetCount() && rError.IsOK(); ++i) {
        zhhAttFAQ faq;
        GetFAQ(rError, i, faq);
        zhhAttQuestion* parts[2] = {faq.GetQuestion(), faq.GetAnswer()};
        for (zhhAttQuestion* part : parts) {
            if (part == nullptr || rError.IsError())
                continue;
            // As stored: the texts are not decoded for this.
            if (zhhAttContent* content = part->GetContent(rError, nullptr))
                collect(*content);
            part->ReleaseContentList();
        }
    }
}

void zhhAttFAQList::CollectExternalAddresses(zpError& rError, std::vector<uint16_t>& ids) const
{
    ids.clear();
    CollectFromTexts(rError, [&](const zhhAttContent& content) {
        std::vector<uint16_t> scratch;
        content.CollectExternalAddresses(rError, scratch);
        ids.insert(ids.end(), scratch.begin(), scratch.end());
    });
}

void zhhAttFAQList::CollectExternalReferences(zpError& rError, std::vector<zhhExternalKey>& keys) const
{
    keys.clear();
    CollectFromTexts(rError, [&](const zhhAttContent& content) {
        std::vector<zhhExternalKey> scratch;
        content.CollectExternalRefs(rError, scratch);
        keys.insert(keys.end(), scratch.begin(), scratch.end());
    });
}

zhhAttFormFAQs::zhhAttFormFAQs(zctFormSet* formSet, uint16_t subfile) : zctAttBase(formSet, khhFormFAQsAttribute)
{
    zhhSetSubfile(*this, subfile);
}

zpError zhhAttFormFAQs::Load()
{
    zpError result = zctAttBase::Load();
    if (result.IsOK())
        Bind(GetData(), GetDataSize());
    return result;
}

zpError zhhAttFormFAQs::Unload()
{
    Bind(nullptr, 0);
    return zctAttBase::Unload();
}

void zhhAttFormFAQs::Bind(const uint8_t* data, uint32_t size)
{
    mData = size != 0 ? data : nullptr;
    mSize = mData ? size : 0;
}

std::unique_ptr<zhhAttFAQList> zhhAttFormFAQs::ReadList(zpError& rError, zhhCursor& c) const
{
    std::unique_ptr<zhhAttFAQList> list(new (std::nothrow) zhhAttFAQList);
    if (!list) {
        rError = Raise(3, 1315);
        return nullptr;
    }
    list->SetData(c.Position(), c.Left());
    if (!list->Fits() || !c.Skip(list->GetSize())) {
        rError = Raise(khhAttErrMalformed, __LINE__);
        return nullptr;
    }
    uint16_t subfile = 0;
    GetIndex(subfile);
    list->SetSubfileIndex(subfile);
    list->SetFormSet(GetFormSet());
    return list;
}

void zhhAttFormFAQs::CollectFAQLists(zpError& rError, const std::string& formId, const std::string* fieldId,
                                     uint16_t fieldGiven, zhhFAQLists& lists, std::vector<zhhIDList>& fieldIds,
                                     uint16_t& start) const
{
    lists.clear();
    fieldIds.clear();
    start = 0;
    if (rError.IsError())
        return;
    if (mData == nullptr) {
        if (fieldGiven)
            rError = Raise(khhAttErrNoHelp, 1435);
        return;
    }
    const std::string form = zhhPaddedID(formId);
    const std::string field = fieldId ? zhhPaddedID(*fieldId) : std::string();
    zhhCursor c(mData, mData + mSize);
    const uint16_t forms = c.Word();
    const bool listed = zhhReadIDs(c, forms, &form, nullptr);
    if (!c.Ok()) {
        rError = Raise(khhAttErrMalformed, __LINE__);
        return;
    }
    if (!listed) {
        rError = Raise(khhAttErrNoHelp, fieldGiven ? 1435 : 1429);
        return;
    }
    try {
        std::unique_ptr<zhhAttFAQList> formList = ReadList(rError, c);
        if (!formList)
            return;
        uint32_t running = 0;
        if (!fieldGiven) {
            running = formList->GetCount();
            lists.push_back(std::move(formList));
        }
        const uint16_t groups = c.Word();
        if (!c.Ok()) {
            rError = Raise(khhAttErrMalformed, __LINE__);
            lists.clear();
            return;
        }
        if (fieldId == nullptr || groups == 0) {
            if (fieldGiven)
                rError = Raise(khhAttErrNoHelp, 1435);
            return;
        }
        bool found = false;
        for (uint16_t g = 0; g < groups; ++g) {
            zhhIDList ids;
            const bool here = zhhReadIDs(c, c.Word(), &field, &ids);
            if (!c.Ok()) {
                rError = Raise(khhAttErrMalformed, __LINE__);
                break;
            }
            fieldIds.push_back(std::move(ids));
            if (here) {
                found = true;
                if (running != 0)
                    start = static_cast<uint16_t>(running);
            }
            std::unique_ptr<zhhAttFAQList> list = ReadList(rError, c);
            if (!list)
                break;
            if (fieldGiven) {
                if (here) {
                    lists.push_back(std::move(list));
                    break;
                }
                continue;
            }
            running += list->GetCount();
            lists.push_back(std::move(list));
        }
        if (rError.IsOK() && fieldGiven && !found)
            rError = Raise(khhAttErrNoHelp, 1435);
    } catch (const std::bad_alloc&) {
        rError = Raise(3, 1359);
    }
    if (rError.IsError()) {
        lists.clear();
        fieldIds.clear();
        start = 0;
    }
}

std::unique_ptr<zhhAttFAQList> zhhAttFormFAQs::GetFAQList(zpError& rError, const std::string& formId,
                                                          const std::string* fieldId) const
{
    if (rError.IsError())
        return nullptr;
    zhhFAQLists lists;
    std::vector<zhhIDList> fieldIds;
    uint16_t start = 0;
    // A blank field id is given to the walk but asks for no field of its own.
    CollectFAQLists(rError, formId, fieldId, FieldOrNull(fieldId) != nullptr, lists, fieldIds, start);
    if (rError.GetCode() == khhAttErrNoHelp) {
        rError = zpError(0);
        return nullptr;
    }
    if (rError.IsError() || lists.size() != 1)
        return nullptr;
    return std::move(lists.front());
}

uint16_t zhhAttFormFAQs::HasFAQs(const std::string& formId, const std::string* fieldId) const
{
    zpError error(0);
    zhhFAQLists lists;
    std::vector<zhhIDList> fieldIds;
    uint16_t start = 0;
    CollectFAQLists(error, formId, fieldId, fieldId != nullptr, lists, fieldIds, start);
    return error.IsOK() && !lists.empty() ? 1 : 0;
}

zpError zhhAttFormFAQs::ListForms(zhhIDList& forms) const
{
    forms.clear();
    if (mData == nullptr)
        return 0;
    zhhCursor c(mData, mData + mSize);
    try {
        zhhReadIDs(c, c.Word(), nullptr, &forms);
    } catch (const std::bad_alloc&) {
        return Raise(3, 1475);
    }
    if (!c.Ok()) {
        forms.clear();
        return Raise(khhAttErrMalformed, __LINE__);
    }
    return 0;
}
