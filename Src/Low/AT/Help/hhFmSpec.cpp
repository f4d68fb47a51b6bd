// The content lists and the form-specific and field help attributes.

#include "Src/Low/AT/Help/hhFmSpec.h"

#include <new>

#include "Src/Low/P/Primary/pErrMake.h"

namespace {

// Binds a help block, finds where the text for a form or field is kept, and fetches that text.
// Load or Bind checks the title and remembers where the body starts; the searches and listings
// then walk the body with a fresh cursor. GetContent ties it together: the derived class's
// FindContent names a list and an element, and the text is taken from that content list in the
// same subfile.
const char kThisFile[] = "Src/Low/AT/Help/hhFmSpec";

}  // namespace

// Reads on after a match so that the cursor ends behind the whole id list, where the caller goes
// on reading. A wanted id that is not exactly 8 characters long matches nothing, and a match
// counts only if the complete list could be read.
bool zhhReadIDs(zhhCursor& c, uint16_t count, const std::string* wanted, zhhIDList* out)
{
    bool found = false;
    for (uint16_t i = 0; i < count && c.Ok(); ++i) {
        char id[8];
        if (!c.ID(id))
            break;
        if (wanted != nullptr && wanted->size() == 8 && zhhSameID(id, wanted->data()))
            found = true;
        if (out != nullptr)
            out->push_back(zhhIDText(id));
    }
    return found && c.Ok();
}

zhhAttContentList::zhhAttContentList(zctFormSet* formSet, uint16_t listId, uint16_t subfile)
    : zctAttVarListBase(formSet, listId, 0, 0, 0)
{
    zhhSetSubfile(*this, subfile);
}

void zhhAttContentList::GetAt(zpError& rError, uint16_t index, zhhAttContent& content) const
{
    if (rError.IsOK())
        rError = zctAttVarListBase::GetAt(index, content);
}

zhhAttFSpecific::zhhAttFSpecific(zctFormSet* formSet, uint16_t attributeId, uint16_t subfile)
    : zctAttBase(formSet, attributeId)
{
    zhhSetSubfile(*this, subfile);
}

zpError zhhAttFSpecific::Load()
{
    return zhhLoadAndBind(*this, [this](const uint8_t* data, uint32_t size) { return Bind(data, size); });
}

zpError zhhAttFSpecific::Unload()
{
    // The pointer into the block is dropped before the base unloads it, so later searches see no
    // data. The title is a copy and stays until the next Bind.
    mData = nullptr;
    mSize = 0;
    mBody = 0;
    return zctAttBase::Unload();
}

// Keeps a pointer to data, not a copy, so the block must outlive its use here. The members are set
// only after the title has been checked: a damaged title leaves the object without data, and
// searches then find nothing.
zpError zhhAttFSpecific::Bind(const uint8_t* data, uint32_t size)
{
    mData = nullptr;
    mSize = 0;
    mBody = 0;
    mTitle.clear();
    if (data == nullptr || size == 0)
        return 0;  // no data: no help, no error
    zhhCursor c(data, data + size);
    const uint16_t length = c.Word();
    const uint8_t* title = c.Position();
    if (!c.Skip(length))
        return zpRaisedError(khhAttErrMalformed, kThisFile, __LINE__, false);
    mTitle.assign(reinterpret_cast<const char*>(title), length);
    mData = data;
    mSize = size;
    // The body follows the length word and the title: a title of 5 bytes puts it at offset 7.
    mBody = 2u + length;
    return 0;
}

void zhhAttFSpecific::GetTitle(zpError& rError, std::string& title) const
{
    if (rError.IsOK())
        title = mTitle;
}

std::unique_ptr<zhhAttContent> zhhAttFieldHelp::GetContent(zpError& rError, const zhhAttCompression* compression,
                                                           const std::string& formId, const std::string* fieldId,
                                                           uint16_t& startLine)
{
    startLine = 0;
    if (rError.IsError() || (NeedsField() && fieldId == nullptr))
        return nullptr;
    uint16_t listId = 0, element = 0, line = 0;
    // Finding no text is not an error: the result is null and rError stays as it was.
    if (!FindContent(formId, fieldId, listId, element, line))
        return nullptr;
    uint16_t subfile = 0;
    // The content list is looked up under the same subfile index as this attribute.
    GetIndex(subfile);
    zhhAttContentList list(GetFormSet(), listId, subfile);
    rError = list.Load();
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zhhAttContent> content(new (std::nothrow) zhhAttContent);
    if (!content) {
        // Each attribute reports the failure from its own source.
        rError = NeedsField() ? zpRaisedError(3, "Src/Low/AT/Help/hhFldSpc", 163, false)
                              : zpRaisedError(3, kThisFile, 185, false);
        list.Unload();
        return nullptr;
    }
    list.GetAt(rError, element, *content);
    content->Expand(rError, compression);
    content->Parse(rError);
    // The list stays loaded until the text has been expanded and parsed, since GetAt binds content
    // to an element of it.
    list.Unload();
    startLine = line;
    return content;
}

zhhAttFormSpecific::zhhAttFormSpecific(zctFormSet* formSet, uint16_t subfile)
    : zhhAttFieldHelp(formSet, khhFormHelpAttribute, subfile)
{
}

// Each group holds its form ids, a list id, an element number and then its fields, each an 8-byte
// id and a line word. Without a field the first group with the form answers. With one, the search
// goes on through later groups, as a form may stand in several.
bool zhhAttFormSpecific::FindContent(const std::string& formId, const std::string* fieldId, uint16_t& listId,
                                     uint16_t& element, uint16_t& startLine) const
{
    listId = element = startLine = 0;
    if (mData == nullptr)
        return false;
    const std::string form = zhhPaddedID(formId);
    const std::string field = fieldId ? zhhPaddedID(*fieldId) : std::string();
    zhhCursor c(mData + mBody, mData + mSize);
    const uint16_t groups = c.Word();
    for (uint16_t g = 0; g < groups && c.Ok(); ++g) {
        const bool formHere = zhhReadIDs(c, c.Word(), &form, nullptr);
        const uint16_t list = c.Word();
        const uint16_t index = c.Word();
        // Checked before list and index are handed out, so that a block ending here gives no
        // made-up place.
        if (!c.Ok())
            return false;
        if (formHere && fieldId == nullptr) {
            listId = list;
            element = index;
            return true;
        }
        const uint16_t fields = c.Word();
        for (uint16_t f = 0; f < fields && c.Ok(); ++f) {
            char id[8];
            c.ID(id);
            const uint16_t line = c.Word();
            // The cursor is tested first because id holds nothing usable after a failed read. When
            // formHere is true a field id was given, as the case without one returned above.
            if (c.Ok() && formHere && zhhSameID(id, field.data())) {
                listId = list;
                element = index;
                startLine = line;
                return true;
            }
        }
    }
    return false;
}

uint16_t zhhAttFormSpecific::HasHelp(const std::string& formId, const std::string* fieldId)
{
    uint16_t a, b, c;
    return FindContent(formId, fieldId, a, b, c) ? 1 : 0;
}

zpError zhhAttFormSpecific::ListForms(zhhIDList& forms) const
{
    forms.clear();
    if (mData == nullptr)
        return 0;
    zhhCursor c(mData + mBody, mData + mSize);
    try {
        const uint16_t groups = c.Word();
        for (uint16_t g = 0; g < groups && c.Ok(); ++g) {
            zhhReadIDs(c, c.Word(), nullptr, &forms);
            c.Skip(4);
            // Passes the fields unread at 8 + 2 bytes each: 3 fields are 30 bytes. The 4 bytes
            // before them are the list id and the element number.
            c.Skip(uint64_t(c.Word()) * 10);
        }
    } catch (const std::bad_alloc&) {
        return zpRaisedError(3, kThisFile, 268, false);
    }
    return c.Ok() ? zpError(0) : zpRaisedError(khhAttErrMalformed, kThisFile, __LINE__, false);
}

zpError zhhAttFormSpecific::ListFieldsOfForm(const std::string& formId, zhhIDList& fields) const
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
            c.Skip(4);
            const uint16_t count = c.Word();
            for (uint16_t f = 0; f < count && c.Ok(); ++f) {
                char id[8];
                // The id is read even in groups of other forms, to keep the cursor in step; the
                // line word is skipped after it.
                if (c.ID(id) && formHere)
                    fields.push_back(zhhIDText(id));
                c.Skip(2);
            }
        }
    } catch (const std::bad_alloc&) {
        return zpRaisedError(3, kThisFile, 379, false);
    }
    return c.Ok() ? zpError(0) : zpRaisedError(khhAttErrMalformed, kThisFile, __LINE__, false);
}
