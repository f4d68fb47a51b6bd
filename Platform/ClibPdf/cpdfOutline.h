// Outline (bookmark) entries of the kit: a tree whose entries carry their
// own object numbers and write themselves.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct CPDFoutlineEntry {
    CPDFoutlineEntry* parent = nullptr;
    CPDFoutlineEntry* prev = nullptr;
    CPDFoutlineEntry* next = nullptr;
    CPDFoutlineEntry* first = nullptr;
    CPDFoutlineEntry* last = nullptr;
    int count = 0;  // descendants
    int open = 0;
    int page = 0;
    int objectNumber = 0;
    std::string title;
};

class CPDFoutlineTree {
public:
    // Adds after `after` (null: at the end of the top level), or as its first
    // child when asChild is set. Returns the new entry.
    CPDFoutlineEntry* Add(CPDFoutlineEntry* after, int asChild, int open, int page, const char* title);
    int Count() const { return int(mEntries.size()); }
    CPDFoutlineEntry* First() const { return mFirst; }
    CPDFoutlineEntry* Last() const { return mLast; }
    // Numbers the entries in pre-order from `next`; returns the next free number.
    int Number(int next);
    // The entries in numbering order.
    std::vector<CPDFoutlineEntry*> InOrder() const;
    // The object body (between "n 0 obj\n" and "endobj\n") of one entry.
    std::string ObjectBody(const CPDFoutlineEntry& entry, int outlinesObject,
                           const std::function<int(int page)>& pageObject) const;
    void Clear();

private:
    void Walk(CPDFoutlineEntry* e, std::vector<CPDFoutlineEntry*>& out) const;
    std::vector<std::unique_ptr<CPDFoutlineEntry>> mEntries;
    CPDFoutlineEntry* mFirst = nullptr;
    CPDFoutlineEntry* mLast = nullptr;
};
