// The whole of zhhAttFieldSpecific: field help found and the forms and fields listed.

#include <new>

#include "Src/Low/AT/Help/hhFmSpec.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {

// Finds and lists field help by walking one block from its start on each call. The block holds
// groups, each with its form ids followed by sets of field ids. The position of a match is the
// answer: the group number gives the content list and the set number the element in it. The walks
// need a block bound by Load or Bind; without one they find nothing and report no error.
const char kThisFile[] = "Src/Low/AT/Help/hhFldSpc";

}  // namespace

zhhAttFieldSpecific::zhhAttFieldSpecific(zctFormSet* formSet, uint16_t subfile)
    : zhhAttFieldHelp(formSet, khhFieldHelpAttribute, subfile)
{
}

bool zhhAttFieldSpecific::FindContent(const std::string& formId, const std::string* fieldId, uint16_t& listId,
                                      uint16_t& element, uint16_t& startLine) const
{
    listId = element = startLine = 0;
    if (mData == nullptr || fieldId == nullptr)
        return false;
    const std::string form = zhhPaddedID(formId);
    const std::string field = zhhPaddedID(*fieldId);
    zhhCursor c(mData + mBody, mData + mSize);
    const uint16_t groups = c.Word();
    for (uint16_t g = 0; g < groups && c.Ok(); ++g) {
        const bool formHere = zhhReadIDs(c, c.Word(), &form, nullptr);
        const uint16_t sets = c.Word();
        for (uint16_t s = 0; s < sets && c.Ok(); ++s) {
            // The ids are read before formHere is tested, because reading them is what moves the
            // cursor to the next set, also in groups of other forms.
            if (zhhReadIDs(c, c.Word(), &field, nullptr) && formHere) {
                if (uint32_t(khhContentListBase) + g > 0xFFFF)
                    return false;
                // The third group (g = 2) and its first set (s = 0) give list 8102, element 0. The
                // start line stays 0, as this block stores none.
                listId = static_cast<uint16_t>(khhContentListBase + g);
                element = s;
                return true;
            }
        }
    }
    return false;
}

uint16_t zhhAttFieldSpecific::HasHelp(const std::string& formId, const std::string* fieldId)
{
    uint16_t a, b, c;
    return fieldId != nullptr && FindContent(formId, fieldId, a, b, c) ? 1 : 0;
}

zpError zhhAttFieldSpecific::ListForms(zhhIDList& forms) const
{
    forms.clear();
    if (mData == nullptr)
        return 0;
    zhhCursor c(mData + mBody, mData + mSize);
    try {
        const uint16_t groups = c.Word();
        for (uint16_t g = 0; g < groups && c.Ok(); ++g) {
            zhhReadIDs(c, c.Word(), nullptr, &forms);
            const uint16_t sets = c.Word();
            // Field ids take 8 bytes each and are not wanted here: a set of 3 is passed by
            // skipping 24.
            for (uint16_t s = 0; s < sets && c.Ok(); ++s)
                c.Skip(uint64_t(c.Word()) * 8);
        }
    } catch (const std::bad_alloc&) {
        return zpRaisedError(3, kThisFile, 250, false);
    }
    // A damaged block still leaves in forms the ids read before the damage.
    return c.Ok() ? zpError(0) : zpRaisedError(khhAttErrMalformed, kThisFile, __LINE__, false);
}

zpError zhhAttFieldSpecific::ListFieldsOfForm(const std::string& formId, zhhIDList& fields) const
{
    fields.clear();
    if (mData == nullptr)
        return 0;
    const std::string form = zhhPaddedID(formId);
    zhhCursor c(mData + mBody, mData + mSize);
    try {
        const uint16_t groups = c.Word();
        for (uint16_t g = 0; g < groups && c.Ok(); ++g) {
            const bool formHere = zhhReadIDs(c, c.Word(), &form, nullptr);
            const uint16_t sets = c.Word();
            // Sets of other forms are read with no output list, only to move the cursor on. A
            // field that stands in several matching sets is listed once for each.
            for (uint16_t s = 0; s < sets && c.Ok(); ++s)
                zhhReadIDs(c, c.Word(), nullptr, formHere ? &fields : nullptr);
        }
    } catch (const std::bad_alloc&) {
        return zpRaisedError(3, kThisFile, 357, false);
    }
    return c.Ok() ? zpError(0) : zpRaisedError(khhAttErrMalformed, kThisFile, __LINE__, false);
}
