// The class library's collections: lists of pointers and of objects, and
// growable arrays of pointers and of unsigned numbers.
//
// The frame keeps records in them by the class library's conventions: a list
// is walked with a POSITION that GetNext moves on (null after the last
// element), and an array grows by its block size. Elements are not owned:
// whoever removes one deletes it.
#pragma once

#include <list>
#include <vector>

#include "Platform/Mfc/AfxWin.h"

namespace fvmfc {

// The list shared by CPtrList and CObList; a POSITION is a node of it.
template <class T>
class PointerList {
public:
    explicit PointerList(int blockSize = 10) : m_nBlockSize(blockSize) {}
    ~PointerList() { RemoveAll(); }
    PointerList(const PointerList&) = delete;
    PointerList& operator=(const PointerList&) = delete;

    int GetCount() const { return m_count; }
    int GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    T& GetHead() { return m_head->data; }
    T GetHead() const { return m_head->data; }
    T& GetTail() { return m_tail->data; }
    T GetTail() const { return m_tail->data; }
    T RemoveHead()
    {
        Node* node = m_head;
        T value = node->data;
        Unlink(node);
        return value;
    }
    T RemoveTail()
    {
        Node* node = m_tail;
        T value = node->data;
        Unlink(node);
        return value;
    }
    POSITION AddHead(T value) { return InsertBefore(AsPosition(m_head), value); }
    POSITION AddTail(T value) { return InsertAfter(AsPosition(m_tail), value); }
    void RemoveAll()
    {
        while (m_head)
            Unlink(m_head);
    }

    POSITION GetHeadPosition() const { return AsPosition(m_head); }
    POSITION GetTailPosition() const { return AsPosition(m_tail); }
    T& GetNext(POSITION& pos)
    {
        Node* node = AsNode(pos);
        pos = AsPosition(node->next);
        return node->data;
    }
    T& GetPrev(POSITION& pos)
    {
        Node* node = AsNode(pos);
        pos = AsPosition(node->prev);
        return node->data;
    }
    T& GetAt(POSITION pos) { return AsNode(pos)->data; }
    T GetAt(POSITION pos) const { return AsNode(pos)->data; }
    void SetAt(POSITION pos, T value) { AsNode(pos)->data = value; }
    void RemoveAt(POSITION pos) { Unlink(AsNode(pos)); }
    POSITION InsertBefore(POSITION pos, T value)
    {
        Node* at = AsNode(pos);
        Node* node = new Node{value, at ? at->prev : nullptr, at};
        Link(node);
        return AsPosition(node);
    }
    POSITION InsertAfter(POSITION pos, T value)
    {
        Node* at = AsNode(pos);
        Node* node = new Node{value, at, at ? at->next : nullptr};
        Link(node);
        return AsPosition(node);
    }
    // The first position at or after start (from the head when null) that holds value.
    POSITION Find(T value, POSITION start = nullptr) const
    {
        for (Node* node = start ? AsNode(start)->next : m_head; node; node = node->next)
            if (node->data == value)
                return AsPosition(node);
        return nullptr;
    }
    // The position of the index-th element, null outside the list.
    POSITION FindIndex(int index) const
    {
        if (index < 0 || index >= m_count)
            return nullptr;
        Node* node = m_head;
        while (index-- > 0)
            node = node->next;
        return AsPosition(node);
    }
    int m_nBlockSize;

private:
    struct Node {
        T data;
        Node* prev;
        Node* next;
    };
    static POSITION AsPosition(Node* node) { return reinterpret_cast<POSITION>(node); }
    static Node* AsNode(POSITION pos) { return reinterpret_cast<Node*>(pos); }
    void Link(Node* node)
    {
        (node->prev ? node->prev->next : m_head) = node;
        (node->next ? node->next->prev : m_tail) = node;
        ++m_count;
    }
    void Unlink(Node* node)
    {
        (node->prev ? node->prev->next : m_head) = node->next;
        (node->next ? node->next->prev : m_tail) = node->prev;
        --m_count;
        delete node;
    }
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_count = 0;
};

// The array shared by CPtrArray and CUIntArray.
template <class T>
class GrowableArray {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_items.empty(); }
    // Grows with zero elements or cuts the end; the block size rounds the reserve up.
    void SetSize(int size, int growBy = -1)
    {
        if (growBy >= 0)
            m_nGrowBy = growBy;
        if (size < 0)
            size = 0;
        size_t block = m_nGrowBy > 0 ? static_cast<size_t>(m_nGrowBy) : 1;
        m_items.reserve((static_cast<size_t>(size) + block - 1) / block * block);
        m_items.resize(static_cast<size_t>(size), T{});
    }
    // An index outside the array throws CInvalidArgException.
    T GetAt(int index) const { return m_items.at(Checked(index)); }
    T& ElementAt(int index) { return m_items[Checked(index)]; }
    void SetAt(int index, T value) { m_items[Checked(index)] = value; }
    T operator[](int index) const { return GetAt(index); }
    T& operator[](int index) { return ElementAt(index); }
    // Sets the element, growing the array when the index is beyond its end.
    void SetAtGrow(int index, T value)
    {
        if (index < 0)
            AfxThrowInvalidArgException();
        if (index >= GetSize())
            SetSize(index + 1);
        m_items[static_cast<size_t>(index)] = value;
    }
    int Add(T value)
    {
        m_items.push_back(value);
        return GetUpperBound();
    }
    void InsertAt(int index, T value, int count = 1)
    {
        if (index < 0 || count < 0)
            AfxThrowInvalidArgException();
        if (index > GetSize())
            SetSize(index);
        m_items.insert(m_items.begin() + index, static_cast<size_t>(count), value);
    }
    void RemoveAt(int index, int count = 1)
    {
        if (index < 0 || count < 0 || index + count > GetSize())
            AfxThrowInvalidArgException();
        for (size_t to = static_cast<size_t>(index), from = to + static_cast<size_t>(count); from < m_items.size();)
            m_items[to++] = m_items[from++];
        m_items.resize(m_items.size() - static_cast<size_t>(count));
    }
    void RemoveAll() { m_items.clear(); }
    T* GetData() { return m_items.empty() ? nullptr : m_items.data(); }

private:
    size_t Checked(int index) const
    {
        if (index < 0 || index >= GetSize())
            AfxThrowInvalidArgException();
        return static_cast<size_t>(index);
    }
    std::vector<T> m_items;
    int m_nGrowBy = 0;
};

} // namespace fvmfc

class CPtrList : public CObject, public fvmfc::PointerList<void*> {
public:
    explicit CPtrList(int blockSize = 10) : fvmfc::PointerList<void*>(blockSize) {}
};

class CObList : public CObject, public fvmfc::PointerList<CObject*> {
public:
    explicit CObList(int blockSize = 10) : fvmfc::PointerList<CObject*>(blockSize) {}
};

class CPtrArray : public CObject, public fvmfc::GrowableArray<void*> {};

class CUIntArray : public CObject, public fvmfc::GrowableArray<UINT> {};

// Registers (once per set of arguments) a window class of the class library
// with the style, cursor, background brush and icon, and answers its name,
// which stays valid for the life of the process.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                           HICON icon = nullptr);
