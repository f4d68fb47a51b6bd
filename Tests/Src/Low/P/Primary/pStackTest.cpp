// zpStack: last in, first out, null when empty.
#include <gtest/gtest.h>

#include "Src/Low/P/Primary/pStack.h"

namespace {

TEST(Stack, PopsInReverseOrderAndAnswersNullWhenEmpty)
{
    zpStack stack;
    int a = 1, b = 2, c = 3;
    // Popping an empty stack is no error, and the stack still takes pushes afterwards.
    EXPECT_EQ(stack.Pop(), nullptr);
    for (int* p : {&a, &b, &c})
        ASSERT_TRUE(stack.Push(p).IsOK());
    EXPECT_EQ(stack.GetCount(), 3);
    // Top leaves the item in place, so the Pop after it gives the same pointer.
    EXPECT_EQ(stack.Top(), &c);
    EXPECT_EQ(stack.Pop(), &c);
    EXPECT_EQ(stack.Pop(), &b);
    EXPECT_EQ(stack.Pop(), &a);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.Top(), nullptr);
}

TEST(Stack, GrowsPastItsFirstBlock)
{
    zpStack stack;
    static int values[100];
    for (int& v : values)
        ASSERT_TRUE(stack.Push(&v).IsOK());
    // Each pointer must survive the growth, in order, from values[99] down to values[0].
    for (int i = 99; i >= 0; --i)
        ASSERT_EQ(stack.Pop(), &values[i]);
}

} // namespace
