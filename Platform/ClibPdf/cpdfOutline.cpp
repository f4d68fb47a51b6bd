// The whole of the outline (bookmark) tree: adding, walking, numbering and writing entries.

#include "Platform/ClibPdf/cpdfOutline.h"

#include <cstring>

#include "Platform/ClibPdf/cpdfContent.h"

// Keeps the bookmark tree as linked entries owned by one flat vector, so the links are plain
// pointers that hold until Clear. Add maintains sibling links, the ends of each level and the
// descendant counts together. Writing takes two passes: Number must first give every entry its
// object number, since ObjectBody refers to neighbours, parent and children by those numbers.
// Adding entries after numbering calls for numbering again.
CPDFoutlineEntry* CPDFoutlineTree::Add(CPDFoutlineEntry* after, int asChild, int open, int page,
                                       const char* title)
{
    auto owned = std::make_unique<CPDFoutlineEntry>();
    CPDFoutlineEntry* e = owned.get();
    e->open = open;
    e->page = page;
    e->title = title ? title : "";
    // A child goes in front of its existing siblings. With asChild set but no `after`, the entry
    // is appended to the top level instead.
    if (asChild && after) {
        e->parent = after;
        e->next = after->first;
        if (after->first)
            after->first->prev = e;
        else
            after->last = e;
        after->first = e;
    } else {
        // mLast is the last top-level entry, so a null `after` appends there; in an empty tree
        // prev stays null.
        CPDFoutlineEntry* prev = after ? after : mLast;
        e->parent = prev ? prev->parent : nullptr;
        e->prev = prev;
        if (prev) {
            e->next = prev->next;
            if (prev->next)
                prev->next->prev = e;
            prev->next = e;
        }
        if (!e->parent) {
            if (!mFirst)
                mFirst = e;
            // Holds for the very first entry too, as both are null then; it becomes first and last
            // at once.
            if (mLast == prev)
                mLast = e;
        } else if (e->parent->last == prev) {
            e->parent->last = e;
        }
    }
    // Every ancestor gains one, not just the direct parent, because count covers all levels below
    // an entry.
    for (CPDFoutlineEntry* p = e->parent; p; p = p->parent)
        ++p->count;
    mEntries.push_back(std::move(owned));
    return e;
}

void CPDFoutlineTree::Walk(CPDFoutlineEntry* e, std::vector<CPDFoutlineEntry*>& out) const
{
    for (; e; e = e->next) {
        out.push_back(e);
        // Recursion goes one call deeper per nesting level; siblings are handled by the loop.
        Walk(e->first, out);
    }
}

std::vector<CPDFoutlineEntry*> CPDFoutlineTree::InOrder() const
{
    std::vector<CPDFoutlineEntry*> out;
    Walk(mFirst, out);
    return out;
}

int CPDFoutlineTree::Number(int next)
{
    for (CPDFoutlineEntry* e : InOrder())
        e->objectNumber = next++;
    return next;
}

std::string CPDFoutlineTree::ObjectBody(const CPDFoutlineEntry& e, int outlinesObject,
                                        const std::function<int(int page)>& pageObject) const
{
    std::string s = "<<\n/Title ";
    cpdf_AppendPdfString(s, e.title.data(), e.title.size());
    s += "\n/Parent " + std::to_string(e.parent ? e.parent->objectNumber : outlinesObject) + " 0 R\n";
    if (e.prev)
        s += "/Prev " + std::to_string(e.prev->objectNumber) + " 0 R\n";
    if (e.next)
        s += "/Next " + std::to_string(e.next->objectNumber) + " 0 R\n";
    if (e.first) {
        s += "/First " + std::to_string(e.first->objectNumber) + " 0 R\n";
        s += "/Last " + std::to_string(e.last->objectNumber) + " 0 R\n";
        // The sign carries the open state: three descendants give 3 when open and -3 when closed.
        s += "/Count " + std::to_string(e.open ? e.count : -e.count) + "\n";
    }
    int page = pageObject(e.page);
    // A page the callback answers with zero or less leaves the entry without a destination.
    if (page > 0)
        s += "/Dest [" + std::to_string(page) + " 0 R /XYZ null null null]\n";
    s += ">>\n";
    return s;
}

void CPDFoutlineTree::Clear()
{
    // Destroys the entries, so pointers returned by Add are invalid afterwards.
    mEntries.clear();
    mFirst = mLast = nullptr;
}
