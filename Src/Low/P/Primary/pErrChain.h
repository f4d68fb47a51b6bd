// zpErrorDetail: the context chain and print layouts both error models share.
//
// The framework's error model and the shared library's copy of it differ in
// class names, code widths and a few rules, not in how they keep contexts: an
// owned singly linked chain, cloned on copy, unlinked link by link on delete,
// and printed in the same layouts. These helpers are that mechanism once, over
// the context type; each class keeps its own names and rules around them.
// Only the error models' sources include this header.
#pragma once

#include <cstdint>
#include <iomanip>
#include <ostream>

namespace zpErrorDetail {

inline constexpr char kNullTextNote[] = "pointer is NULL (probably ran out of memory during error handling)";
inline constexpr char kInheritedNote[] = "\n Inherited info follows\n";

// A clone of the chain from head; null for an empty chain or when out of memory.
template <class Link>
Link* CloneChain(const Link* head)
{
    return head != nullptr ? head->Clone() : nullptr;
}

// Makes head a clone of source's chain. The clone is made first, so that a
// chain assigned a part of itself is still intact while it is copied.
template <class Link>
void AssignChain(Link*& head, const Link* source)
{
    Link* copy = CloneChain(source);
    delete head;
    head = copy;
}

// Deletes the links from head on, each unlinked first (next names the link
// field), so that a long chain does not recurse once per link.
template <class Link>
void DeleteChain(Link* head, Link* Link::*next) noexcept
{
    while (head != nullptr) {
        Link* after = head->*next;
        head->*next = nullptr;
        delete head;
        head = after;
    }
}

// Puts a clone of other (and its tail) behind the last link from first on.
template <class Link>
void AppendClone(Link* first, const Link& other, Link* Link::*next)
{
    Link* last = first;
    while (last->*next != nullptr)
        last = last->*next;
    last->*next = other.Clone();
}

// Adds a clone of context at the end of the chain that head owns.
template <class Link>
void AddToChain(Link*& head, const Link& context)
{
    if (head == nullptr)
        head = context.Clone();
    else
        head->Append(context);
}

// Records the change from code to newCode (a Change context made from
// context), takes newCode, then adds context itself.
template <class Change, class Link, class Code>
void ChangeChainCode(Link*& head, Code& code, Code newCode, const Link& context)
{
    AddToChain<Link>(head, Change(context, code, newCode));
    code = newCode;
    AddToChain(head, context);
}

// The exception's own text, then each context's, each followed by separator.
template <class Exception, class Link>
std::ostream& PrintWithChain(std::ostream& out, const Exception& exception, const Link* head,
                             const char* separator)
{
    if (separator == nullptr)
        separator = "";
    exception.Print(out);
    out << separator;
    for (const Link* link = head; link != nullptr; link = link->GetNext()) {
        link->Print(out);
        out << separator;
    }
    return out;
}

// "<file>, line <line>", or "unspecified" without a file.
inline void PrintSource(std::ostream& out, const char* sourceFile, uint32_t line)
{
    if (sourceFile != nullptr)
        out << sourceFile << ", line " << line;
    else
        out << "unspecified";
}

// A code right-aligned and blank-filled in a field of width 6, whatever the
// caller's stream was set to; the stream's own settings are put back.
inline void PrintCodeField(std::ostream& out, uint32_t code)
{
    const std::ios_base::fmtflags flags = out.flags();
    const char fill = out.fill();
    out << std::right << std::dec << std::setfill(' ') << std::setw(6) << code;
    out.flags(flags);
    out.fill(fill);
}

// The head of a change context's text; the base context's text follows.
inline void PrintChangeHead(std::ostream& out, const char* className, uint32_t oldCode, uint32_t newCode)
{
    out << className << ": old error code = " << oldCode << " new error code = " << newCode << kInheritedNote;
}

// The head of a message's text (or the note that its copy failed); the base's text follows.
inline void PrintTextHead(std::ostream& out, const char* className, const char* text)
{
    out << className << ": string ";
    if (text != nullptr)
        out << "= " << text;
    else
        out << kNullTextNote;
    out << kInheritedNote;
}

} // namespace zpErrorDetail
