/*
 * Checks the pointer list, the growing arrays and the registration of window classes through their
 * public calls. The list test follows one sequence of insertions and removals and compares the
 * walked contents with the expected order. The array test grows, inserts and removes, then expects
 * exceptions for indexes outside the bounds. The window-class test registers classes and creates a
 * real window from one, which is why it alone sets up a harness.
 */
#include "Platform/Mfc/AfxColl.h"

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Win32/Win32Harness.h"

namespace {

// GetNext returns the element at pos and moves pos on; pos becomes null after the tail, which ends
// the loop.
std::vector<int> Walk(CPtrList& list)
{
    std::vector<int> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(static_cast<int>(reinterpret_cast<intptr_t>(list.GetNext(pos))));
    return out;
}

// Small numbers stand in for pointers; they are compared and never dereferenced.
void* P(intptr_t n) { return reinterpret_cast<void*>(n); }

TEST(AfxCollections, PointerListsKeepOrderThroughInsertionsAndRemovals)
{
    CPtrList list(10);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    POSITION two = list.AddTail(P(2));
    list.AddHead(P(1));
    list.AddTail(P(4));
    list.InsertAfter(two, P(3));
    list.InsertBefore(list.GetHeadPosition(), P(0));
    EXPECT_EQ(Walk(list), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list.Find(P(3)), list.FindIndex(3));
    EXPECT_EQ(list.Find(P(9)), nullptr);
    EXPECT_EQ(list.FindIndex(5), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    // The position taken when 2 was added is still valid after the insertions around it. Removing
    // it leaves 0, 1, 3, 4, and taking both ends leaves 1, 3.
    list.RemoveAt(two);
    EXPECT_EQ(list.RemoveHead(), P(0));
    EXPECT_EQ(list.RemoveTail(), P(4));
    EXPECT_EQ(Walk(list), (std::vector<int>{1, 3}));
    // Removing while walking: the position already moved on.
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        POSITION at = pos;
        list.GetNext(pos);
        list.RemoveAt(at);
    }
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetTailPosition(), nullptr);
    list.AddTail(P(7));
    EXPECT_EQ(list.GetHead(), P(7));
    EXPECT_EQ(list.GetTail(), P(7));
}

TEST(AfxCollections, ArraysGrowAndRefuseIndexesOutside)
{
    CUIntArray numbers;
    numbers.Add(5);
    // Growing fills the gap with zeros: 5, 0, 0, 9. Inserting two 7s at index 1 and removing the 5
    // then gives 7, 7, 0, 0, 9.
    numbers.SetAtGrow(3, 9);
    EXPECT_EQ(numbers.GetSize(), 4);
    EXPECT_EQ(numbers[1], 0u);
    EXPECT_EQ(numbers[3], 9u);
    numbers.InsertAt(1, 7, 2);
    numbers.RemoveAt(0);
    EXPECT_EQ(numbers.GetSize(), 5);
    EXPECT_EQ(numbers.GetAt(0), 7u);
    EXPECT_EQ(numbers.GetUpperBound(), 4);
    // The nearest indexes outside the valid range 0 to 4.
    for (int bad : {-1, 5}) {
        try {
            numbers.GetAt(bad);
            ADD_FAILURE() << bad;
        } catch (CInvalidArgException* e) {
            e->Delete();
        }
    }
    try {
        // Index 3 is valid, but 3 plus 5 elements runs past the size of 5.
        numbers.RemoveAt(3, 5);
        ADD_FAILURE();
    } catch (CInvalidArgException* e) {
        e->Delete();
    }
    CPtrArray pointers;
    pointers.SetSize(2);
    EXPECT_EQ(pointers[0], nullptr);
    pointers.SetAt(1, P(3));
    EXPECT_EQ(pointers.GetAt(1), P(3));
    CObList objects;
    EXPECT_TRUE(objects.IsEmpty());
}

TEST(AfxCollections, WindowClassesAreRegisteredOncePerSetOfArguments)
{
    fvplatform::Harness harness;
    LPCSTR a = AfxRegisterWndClass(CS_SAVEBITS, ::LoadCursorA(nullptr, IDC_ARROW));
    LPCSTR again = AfxRegisterWndClass(CS_SAVEBITS, ::LoadCursorA(nullptr, IDC_ARROW));
    LPCSTR other = AfxRegisterWndClass(0);
    // On two char pointers this compares addresses, so the second registration has to return the
    // very same name string. The next check compares text.
    EXPECT_EQ(a, again);
    EXPECT_STRNE(a, other);
    WNDCLASSA wc{};
    ASSERT_TRUE(::GetClassInfoA(nullptr, a, &wc));
    EXPECT_EQ(wc.style, static_cast<UINT>(CS_SAVEBITS));
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, a, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(CWnd::FromHandlePermanent(window.m_hWnd), &window); // a class of the class library
    window.DestroyWindow();
}

} // namespace
