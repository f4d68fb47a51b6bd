// PrintListML: the print list the forms-print service reads, assembled as text.
//
// A print list names, form set by form set, the forms to print in their
// order, with copy numbers, titles, page counts and placement hints. It is
// written directly as text (tabs, line feeds, single-quoted attributes, no
// declaration) in UTF-8 and converted to Windows-1252 once its root is closed.
// A builder holds one formset element: its forms keyed by position (or, when
// not only leaf forms are listed, by template number) under their ancestors.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class zccForm;

class PrintListEntry {
public:
    void Write(std::string& out, unsigned level) const;

    std::string mId;
    uint32_t mCopy = 0;
    std::string mDescription;  // UTF-8
    std::string mAppLocation;
    uint32_t mPageCount = 0;
    std::string mAttach;
    bool mLeafFormsOnly = true;
    bool mShowCopy = true;
    std::map<uint32_t, PrintListEntry> mChildren;
};

class PrintListBuilder {
public:
    PrintListBuilder(bool leafFormsOnly, bool showCopy, bool plainIds)
        : mLeafFormsOnly(leafFormsOnly), mShowCopy(showCopy), mPlainIds(plainIds)
    {
    }

    // Places the form under the chain of its ancestors (attach: the attachment
    // text, empty for a form that is no attachment).
    void AddForm(zccForm* form, const std::string& attach = std::string());
    // Places chain[first..] under level, each form nested in the one before;
    // every element takes its values from its own form.
    void AddChildChain(const std::vector<zccForm*>& chain, size_t first, std::map<uint32_t, PrintListEntry>& level);
    // Appends the formset element; nothing while the id is empty.
    void Write(std::string& out) const;
    void Clear() { mEntries.clear(); }

    std::string mFormSetId;
    std::string mMappedId;
    std::string mDescription;  // UTF-8
    std::map<uint32_t, PrintListEntry> mEntries;

private:
    uint32_t KeyOf(zccForm* form, const std::map<uint32_t, PrintListEntry>& level) const;
    void Fill(PrintListEntry& entry, zccForm* identity, zccForm* values, const std::string& attach) const;

    bool mLeafFormsOnly;
    bool mShowCopy;
    bool mPlainIds;
};

// The five XML escapes, appended to out.
void zfeAppendEscaped(std::string& out, const std::string& text);
// A framework text (Windows-1252) as UTF-8 for a print list.
std::string zfeFrameworkTextToUtf8(const std::string& text);
