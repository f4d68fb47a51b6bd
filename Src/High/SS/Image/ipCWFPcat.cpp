// Print categories: form-set attribute 3700 and its category elements.
#include "Src/High/SS/Image/ipCWFPcat.h"

#include <algorithm>
#include <utility>

#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

namespace {

inline constexpr uint16_t kSortStringsAttribute = 5000;
// Version and sort kind ahead of the list.
inline constexpr uint32_t kHeaderSize = 4;

// Low byte first, so the bytes 1, 0 give 1. The callers check beforehand that two bytes are there.
uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// The sort key of one form id: kind 1 the template's order number, kind 2 the
// number in string 2 of its attribute 5000; the key before it when neither is there.
uint16_t SortKeyOf(zctFormSet* formSet, const zctFormID& id, uint16_t kind, uint16_t previous)
{
    zctForm* form = formSet != nullptr ? formSet->FindForm(id) : nullptr;
    // An id whose form is not found takes the key of the id before it, so the stable sort in
    // GetNext keeps it right behind that neighbour.
    if (form == nullptr)
        return previous;
    if (kind == 1)
        return form->GetNumber9();
    zctAttStringList strings(form, kSortStringsAttribute);
    if (strings.Load().IsError())
        return previous;
    zpString text;
    // A loaded attribute without a number in string 2 gives key 0.
    const zpError got = strings.GetString(2, text);
    strings.Unload();
    if (got.IsError())
        return 0;
    uint32_t n = 0;
    // Leading digits count and the first other character ends the number: "12a" gives 12. The cap
    // at each digit keeps n from overflowing: "70000" reaches 7000 * 10 + 0 and becomes 65535.
    for (const char* c = text.GetText(); c != nullptr && *c >= '0' && *c <= '9'; ++c)
        n = std::min<uint32_t>(n * 10 + uint32_t(*c - '0'), 0xFFFF);
    return uint16_t(n);
}

}  // namespace

// --- one category ---

uint32_t zcwfpAttFSCategory::GetSize() const
{
    const uint32_t name = mName.GetSize();
    // A bound element whose parts did not fit its data reports itself unreadable. An unbound one
    // gives its smallest size, the name plus the word and an empty list's count.
    if (name == kAttElemUnreadable || !mWordRead)
        return mName.IsBound() ? kAttElemUnreadable : name + 2 + 2;
    return name + 2 + mFormIDs.GetSize(zctAttFixFormID());
}

// Binds the name first, because its size tells where the word and the form ids start. The older
// state is reset before any early return, so a reused element keeps no ids of the category before.
void zcwfpAttFSCategory::SetData(const uint8_t* data, uint32_t avail)
{
    mName.SetData(data, avail);
    mWord = 0;
    mWordRead = false;
    mFormIDs.SetData(nullptr, 0);
    if (data == nullptr)
        return;
    const uint32_t name = mName.GetSize();
    // The word and at least the form-id count must fit behind the name.
    if (name == kAttElemUnreadable || name > avail || avail - name < 4)
        return;
    mWord = Word(data + name);
    mWordRead = true;
    const uint32_t left = avail - name - 2;
    // The list is its count word and eight bytes an id: 3 ids take 3 * 8 + 2 = 26 bytes.
    const uint32_t ids = uint32_t(Word(data + name + 2)) * 8 + 2;
    // A count that promises more than the block holds leaves the id list empty and makes GetSize
    // report the element unreadable.
    if (ids > left) {
        mWordRead = false;
        return;
    }
    mFormIDs.SetData(data + name + 2, ids);
}

int zcwfpAttFSCategory::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zcwfpAttFSCategory*>(&other);
    return o != nullptr ? mName.Compare(o->mName) : zpBase::Compare(other);
}

void zcwfpAttFSCategory::GetName(zpString& out) const
{
    out.Assign(mName.GetText(), mName.GetLength());
}

bool zcwfpAttFSCategory::GetNextFormID(zctFormID& out)
{
    zctAttFixFormID id;
    if (!mFormIDs.GetNext(id))
        return false;
    out = id.GetID();
    return true;
}

// --- the attribute ---

zcwfpAttCategoryFSData::zcwfpAttCategoryFSData(zctFormSet* formSet)
    : zctAttVarListBase(formSet, kcwfpCategoryAttribute, 0, 0, 0)
{
}

zcwfpAttCategoryFSData::~zcwfpAttCategoryFSData()
{
    if (IsLoaded())
        zcwfpAttCategoryFSData::Unload();
}

zpError zcwfpAttCategoryFSData::Load()
{
    zpError error = zctAttBase::Load();
    if (error.IsError())
        return error;
    const uint8_t* data = GetData();
    if (data == nullptr) {
        Unload();
        return zpError(203);
    }
    const uint32_t size = GetDataSize();
    // The base has loaded the block by now, so a refusal here has to unload it before returning.
    if (size < 2 || Word(data) != 1) {
        Unload();
        return zpError(215);
    }
    // A block of two or three bytes has a version but no sort kind, which then reads as 0: the ids
    // keep their stored order.
    mSortKind = size >= kHeaderSize ? Word(data + 2) : 0;
    mPart.SetData(size > kHeaderSize ? data + kHeaderSize : nullptr, size > kHeaderSize ? size - kHeaderSize : 0);
    return 0;
}

zpError zcwfpAttCategoryFSData::Unload()
{
    mSortKind = 0;
    return zctAttVarListBase::Unload();
}

bool zcwfpAttCategoryFSData::GetNext(zcwfpAttFSCategory& element, std::vector<zctFormID>& ids)
{
    if (!zctAttVarListBase::GetNext(element))
        return false;
    element.RewindFormIDs();
    std::vector<std::pair<zctFormID, uint16_t>> keyed;
    uint16_t key = 0;
    zctFormID id;
    const bool sorted = mSortKind == 1 || mSortKind == 2;
    // The key is carried from one id to the next, for SortKeyOf to fall back on; the first id
    // falls back on 0.
    while (element.GetNextFormID(id)) {
        if (sorted)
            key = SortKeyOf(GetFormSet(), id, mSortKind, key);
        keyed.emplace_back(id, key);
    }
    if (sorted)
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // Ids are appended, so a caller that wants one category at a time clears the vector between
    // calls.
    for (const auto& entry : keyed)
        ids.push_back(entry.first);
    return true;
}
