// Routine positions, interview frames and the call-topic stack, with their saved text forms.
#include "Src/High/SS/Intrview/inActFrm.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/SS/Outline/ouOutItm.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"

namespace {

// Makes an outline item whose signature is the given text without its terminating zero. The caller
// holds the item, and the tests keep it alive while positions and stacks point to it.
std::unique_ptr<zouOutlineItem> Signed(const char* signature)
{
    zpError err(0);
    return std::make_unique<zouOutlineItem>(err, static_cast<uint16_t>(std::string(signature).size()),
                                            reinterpret_cast<const uint8_t*>(signature));
}

// Items named by their signatures, with a path per item.
class Tree : public zinTopicItemResolver {
public:
    // The signature comes with a length, so the text is assigned by length and does not rely on a
    // terminating zero.
    void GetItemName(const zouOutlineItem* item, zpString& out) const override
    {
        uint16_t length = 0;
        const uint8_t* bytes = item->GetSignatureBytes(length);
        out.Assign(reinterpret_cast<const char*>(bytes), length);
    }
    // Combines the item's name with its path, one number per level. An item without an entry in
    // paths gets an address with a name and no path numbers.
    zinTopicAddress* MakeAddress(zpError&, const zouOutlineItem* item) const override
    {
        auto* address = new zinTopicAddress;
        zpString name;
        GetItemName(item, name);
        address->SetName(name.GetText());
        zpError err(0);
        const std::vector<uint16_t> path = GetItemPath(item);
        for (uint16_t i = 0; i < path.size(); ++i)
            address->SetPathNumber(err, i, path[i]);
        return address;
    }
    // The lookup goes by name alone and ignores the path. An unknown name gives null and leaves
    // the error untouched, which is how a test plays an item that has disappeared.
    zouOutlineItem* FindItem(zpError&, const zinTopicAddress& address) const override
    {
        auto it = items.find(address.GetName().GetText());
        return it != items.end() ? it->second : nullptr;
    }
    std::vector<uint16_t> GetItemPath(const zouOutlineItem* item) const override
    {
        auto it = paths.find(item);
        return it != paths.end() ? it->second : std::vector<uint16_t>{};
    }
    // Both maps are filled by the test and hold plain pointers. An entry in items is needed for
    // loading to find the item again, one in paths for path numbers in addresses and descriptions.
    std::map<std::string, zouOutlineItem*> items;
    std::map<const zouOutlineItem*, std::vector<uint16_t>> paths;
};

// Runs a Store call against a text stream in memory and returns what it wrote. An error is
// reported as a failure but does not stop the test, so the bytes come back in either case.
Bytes Written(const std::function<void(zpError&, zosStream&)>& write)
{
    zpError err(0);
    zosOMStream out(err, 256, zosStream::kText | zosStream::kOutput);
    write(err, out);
    EXPECT_TRUE(err.IsOK()) << err.GetCode();
    return BytesOf(out);
}

// Keeps its own copy of the bytes next to the stream that reads them, so the caller's buffer may
// go away.
struct TextIn {
    explicit TextIn(const Bytes& bytes)
        : data(bytes), stream(data.data(), uint32_t(data.size()), zosStream::kText | zosStream::kInput)
    {
    }
    // Must stay before stream: members are initialized in the order of declaration, and the stream
    // takes the pointer and size of this copy.
    Bytes data;
    zosIMStream stream;
};

// The address comes back as a plain pointer from new, and the tests hand it on to a frame at once
// without deleting it. Path numbers are set from index 0 upwards.
zinTopicAddress* Address(const char* name, std::vector<uint16_t> path = {})
{
    auto* address = new zinTopicAddress;
    address->SetName(name);
    zpError err(0);
    for (uint16_t i = 0; i < path.size(); ++i)
        address->SetPathNumber(err, i, path[i]);
    return address;
}

zpString Text(const char* text)
{
    zpString s;
    s.Assign(text);
    return s;
}

// ---------------------------------------------------------------- routine positions

TEST(RoutinePositionTest, AnEmptyPositionIsSixLinesAndLoadsEqual)
{
    zinRoutineIP position;
    const Bytes bytes = Written([&](zpError& e, zosStream& s) { position.Store(e, s); });
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 6);
    TextIn in(bytes);
    zinRoutineIP back;
    // The target starts out different from the stored position, so the comparison below fails if
    // Load leaves the old value in place.
    back.SetCodePosition(77);
    zpError err(0);
    back.Load(err, in.stream);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_TRUE(back == position);
    EXPECT_TRUE(back.IsTopic());
}

TEST(RoutinePositionTest, ItemNamesDirectionAndPositionRoundTrip)
{
    // The item is entered in the tree under its signature, because the stored form names the item
    // and Load has to turn that name back into the same pointer.
    Tree tree;
    auto item = Signed("Wages");
    tree.items["Wages"] = item.get();
    zinRoutineIP position;
    position.SetItemManager(&tree);
    position.SetTopicItem(item.get());
    // The stored form consists of lines, so a line feed inside a name must not be taken for the
    // end of its line.
    position.SetFlowName(Text("Flow with\na line feed"));
    position.SetEntryDirection(zinRoutineIP::kFromAbove);
    // Larger than 2147483647, the top of a signed 32-bit number, so it would not survive being
    // written or read as one.
    position.SetCodePosition(4000000000u);
    const Bytes bytes = Written([&](zpError& e, zosStream& s) { position.Store(e, s); });

    TextIn in(bytes);
    zinRoutineIP back;
    // The manager has to be set before Load, which needs it to look up the item. It is not part of
    // what was stored.
    back.SetItemManager(&tree);
    zpError err(0);
    back.Load(err, in.stream);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_TRUE(back == position);
    EXPECT_EQ(back.GetTopicItem(), item.get());
    EXPECT_TRUE(back.IsFlow());
    EXPECT_EQ(back.GetItemManager(), &tree);
}

TEST(RoutinePositionTest, AnItemThatIsGoneLeavesNoTopicName)
{
    // Nothing is entered in items, so the item can still be named when storing but FindItem
    // returns null when loading. That is no error: the position loads without an item.
    Tree tree;
    auto item = Signed("Gone");
    zinRoutineIP position;
    position.SetItemManager(&tree);
    position.SetTopicItem(item.get());
    const Bytes bytes = Written([&](zpError& e, zosStream& s) { position.Store(e, s); });
    TextIn in(bytes);
    zinRoutineIP back;
    back.SetItemManager(&tree);
    zpError err(0);
    back.Load(err, in.stream);
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(back.GetTopicItem(), nullptr);
    zpString name;
    back.GetTopicName(name);
    EXPECT_STREQ(name.GetText(), "") << "the topic name is not part of the stored form";
}

// The names are added one after the other and none is removed, so each check shows which one wins:
// function before flow, flow before dialog definition, and the topic when there is no other.
TEST(RoutinePositionTest, RoutineNamesAndClear)
{
    Tree tree;
    auto item = Signed("T");
    zinRoutineIP position;
    position.SetItemManager(&tree);
    position.SetTopicItem(item.get());
    zpString name;
    position.GetRoutineName(name);
    EXPECT_STREQ(name.GetText(), "T") << "a topic body is named by its topic";
    position.SetDialogDefinitionName(Text("Dlg"));
    position.GetRoutineName(name);
    EXPECT_STREQ(name.GetText(), "Dlg");
    position.SetFlowName(Text("Flow"));
    position.GetRoutineName(name);
    EXPECT_STREQ(name.GetText(), "Flow");
    position.SetFunctionName(Text("Fn"));
    position.GetRoutineName(name);
    EXPECT_STREQ(name.GetText(), "Fn");

    zinRoutineIP copy(position);
    EXPECT_TRUE(copy == position);
    // Equality covers the code position too, not just the names and the item.
    copy.SetCodePosition(1);
    EXPECT_FALSE(copy == position);

    position.Clear();
    EXPECT_TRUE(position.IsTopic());
    EXPECT_EQ(position.GetTopicItem(), nullptr);
    EXPECT_EQ(position.GetItemManager(), &tree) << "the manager stays";
}

// ---------------------------------------------------------------- frames

TEST(InterviewFrameTest, DescriptionsOfTopicsAndRoutines)
{
    Tree tree;
    auto item = Signed("Wages");
    // The two path numbers appear in the description in brackets, as in "Wages[2,5]".
    tree.paths[item.get()] = {2, 5};
    zinActivationFrame frame(&tree);
    zinRoutineIP position;
    position.SetItemManager(&tree);
    position.SetTopicItem(item.get());
    frame.SetRoutineIP(position);
    zpError err(0);
    zpString text;
    frame.GetDescription(err, text);
    EXPECT_STREQ(text.GetText(), "Topic: Wages[2,5].");

    position.SetFunctionName(Text("Fn"));
    position.SetFlowName(Text("Flow"));
    // The frame gets the position again after the names were changed, as it did before the first
    // description.
    frame.SetRoutineIP(position);
    frame.GetDescription(err, text);
    EXPECT_STREQ(text.GetText(), "Topic: Wages[2,5], Flow: Fn.") << "the flow label, the function's name";

    // This position has a topic name but neither an item nor a manager, so the description has no
    // "Topic:" label and no path in front of the routine.
    zinRoutineIP nameOnly;
    nameOnly.SetTopicName(Text("Detached"));
    nameOnly.SetDialogDefinitionName(Text("Ask"));
    frame.SetRoutineIP(nameOnly);
    frame.GetDescription(err, text);
    EXPECT_STREQ(text.GetText(), "Detached, DialogDefinition: Ask.");
}

TEST(InterviewFrameTest, TopicReferencesThroughLocals)
{
    zinActivationFrame frame;
    zpError err(0);
    // A local is addressed by its number, here 3, not by its name. The argument after it is 1 for
    // a single value and 3 for the array local further down.
    frame.AddLocal(err, "ref", 3, 1, 10);
    ASSERT_TRUE(err.IsOK());
    frame.SetTopicRef(err, 3, Address("First"));
    ASSERT_TRUE(err.IsOK());
    ASSERT_EQ(frame.GetTopicRefCount(), 1);
    // The local does not hold the address itself but its place in the frame's list, counted from
    // 1. The first reference therefore stores 1, and 0 can never name one.
    EXPECT_EQ(frame.FindLocal(3)->value.GetShort(1), 1) << "the local gets count + 1";
    frame.SetTopicRef(err, 3, Address("Second"));
    ASSERT_EQ(frame.GetTopicRefCount(), 1) << "the same local replaces in place";
    EXPECT_STREQ(frame.GetTopicRefOfLocal(err, 3)->GetName().GetText(), "Second");

    frame.AddLocal(err, "other", 4, 1, 10);
    frame.SetTopicRef(err, 4, Address("Third"));
    EXPECT_EQ(frame.GetTopicRefCount(), 2);
    EXPECT_EQ(frame.FindLocal(4)->value.GetShort(1), 2);
    // With two references the valid numbers are 1 and 2, so 0 and 3 both lie just outside.
    EXPECT_EQ(frame.GetTopicRef(0), nullptr);
    EXPECT_EQ(frame.GetTopicRef(3), nullptr);
    EXPECT_STREQ(frame.GetTopicRef(2)->GetName().GetText(), "Third");

    // A list box's element of an array local holds its own reference.
    frame.AddLocal(err, "list", 6, 3, 10);
    frame.SetTopicRef(err, 6, Address("Fourth"), 2);
    ASSERT_TRUE(err.IsOK());
    EXPECT_FALSE(frame.FindLocal(6)->value.HasValue(1)) << "element 1 untouched";
    // The frame held two references already, so this element gets number 3.
    EXPECT_EQ(frame.FindLocal(6)->value.GetShort(2), 3);
    frame.SetTopicRef(err, 6, Address("Fifth"), 2);
    EXPECT_EQ(frame.GetTopicRefCount(), 3) << "element 2 replaces its own";
    EXPECT_STREQ(frame.GetTopicRefOfLocal(err, 6, 2)->GetName().GetText(), "Fifth");

    zpError missing(0);
    EXPECT_EQ(frame.GetTopicRefOfLocal(missing, 9), nullptr);
    EXPECT_EQ(missing.GetCode(), 1124);
    // A local that exists but was never given a value ends like one that does not exist: null and
    // the same error code.
    zpError blank(0);
    frame.AddLocal(blank, "blank", 5, 1, 10);
    EXPECT_EQ(frame.GetTopicRefOfLocal(blank, 5), nullptr);
    EXPECT_EQ(blank.GetCode(), 1124);

    // A number that names no entry of the frame's list is no reference either.
    for (const uint16_t number : {uint16_t(0), uint16_t(4), uint16_t(200)}) {
        zpError e(0);
        zpcGenericValue held;
        held.SetShort(e, number, 1);
        frame.SetLocalValue(5, held, 0);
        ASSERT_TRUE(e.IsOK());
        EXPECT_EQ(frame.GetTopicRefOfLocal(e, 5), nullptr) << number;
        EXPECT_EQ(e.GetCode(), 1124) << number;
    }
}

// The second frame starts without a manager and gets the tree through Load, so finding the item
// again depends on that argument.
TEST(InterviewFrameTest, StoredFrameLoadsBackWithItsReferencesAndLocals)
{
    Tree tree;
    auto item = Signed("Wages");
    tree.items["Wages"] = item.get();
    zinActivationFrame frame(&tree);
    zinRoutineIP position;
    position.SetItemManager(&tree);
    position.SetTopicItem(item.get());
    position.SetCodePosition(12);
    frame.SetRoutineIP(position);
    frame.SetDialogPosition(345);
    // The frame's own address and the reference made below differ in name and path, so mixing up
    // the two on loading would show.
    frame.SetTopicAddress(Address("Wages", {1, 3}));
    zpError err(0);
    frame.AddLocal(err, "ref", 1, 1, 10);
    frame.SetTopicRef(err, 1, Address("Other", {7}));
    const Bytes bytes = Written([&](zpError& e, zosStream& s) { frame.Store(e, s); });

    TextIn in(bytes);
    zinActivationFrame back;
    back.Load(err, nullptr, &tree, in.stream, nullptr);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    EXPECT_TRUE(back.GetRoutineIP() == position);
    EXPECT_EQ(back.GetRoutineIP().GetTopicItem(), item.get());
    EXPECT_EQ(back.GetRoutineIP().GetCodePosition(), 12u);
    EXPECT_EQ(back.GetRoutineIP().GetEntryDirection(), 0u);
    EXPECT_EQ(back.GetDialogPosition(), 345u);
    ASSERT_NE(back.GetTopicAddress(), nullptr);
    // The objects are compared, not the pointers, since loading makes an address of its own.
    EXPECT_TRUE(*back.GetTopicAddress() == *frame.GetTopicAddress());
    ASSERT_EQ(back.GetTopicRefCount(), 1);
    // Local number 1 and reference number 1 happen to be equal here; the left side goes through
    // the local, the right side straight to the list.
    EXPECT_TRUE(*back.GetTopicRefOfLocal(err, 1) == *frame.GetTopicRef(1));
}

TEST(InterviewFrameTest, CutRecordsFailWithoutACrash)
{
    zinActivationFrame frame;
    frame.SetTopicAddress(Address("T", {1}));
    zpError err(0);
    frame.SetTopicRef(err, 1, Address("R"));
    const Bytes bytes = Written([&](zpError& e, zosStream& s) { frame.Store(e, s); });
    // The base frame reads a missing last flag (its copy path) as none.
    for (size_t cut = 0; cut + 2 < bytes.size(); cut += 3) {
        TextIn in(Bytes(bytes.begin(), bytes.begin() + long(cut)));
        zinActivationFrame back;
        // Each cut gets its own error object, so the failure of one prefix cannot hide that the
        // next one loaded.
        zpError result(0);
        back.Load(result, nullptr, nullptr, in.stream, nullptr);
        EXPECT_TRUE(result.IsError()) << "cut at " << cut << " of " << bytes.size();
    }
}

// ---------------------------------------------------------------- call-topic stack

TEST(CallTopicStackTest, PushPopAndForget)
{
    auto a = Signed("A");
    auto b = Signed("B");
    auto c = Signed("C");
    zinCallTopicInfo stack;
    zpError err(0);
    stack.Push(err, b.get(), a.get());
    stack.Push(err, c.get(), b.get());
    stack.Push(err, nullptr, a.get());
    EXPECT_EQ(stack.GetCount(), 2) << "a pair with an empty side is not pushed";
    // The top pair belongs to C, so asking for B finds nothing even though B's pair lies below it.
    // C has to be popped first.
    EXPECT_EQ(stack.PopCaller(err, b.get()), nullptr);
    EXPECT_EQ(stack.GetCount(), 2) << "another item leaves the stack";
    EXPECT_EQ(stack.PopCaller(err, c.get()), b.get());
    EXPECT_EQ(stack.PopCaller(err, b.get()), a.get());
    EXPECT_EQ(stack.PopCaller(err, b.get()), nullptr);

    stack.Push(err, b.get(), a.get());
    stack.Push(err, a.get(), c.get());
    // A is the caller in the first pair and the called item in the second. Forgetting it clears
    // that side and keeps both pairs, so the positions in the stack do not move.
    stack.ForgetItem(a.get());
    EXPECT_EQ(stack.GetAt(0), (zinCallTopicInfo::Pair{b.get(), nullptr}));
    EXPECT_EQ(stack.GetAt(1), (zinCallTopicInfo::Pair{nullptr, c.get()}));

    zinCallTopicInfo copy;
    copy.PushAll(stack);
    EXPECT_EQ(copy.GetCount(), 0) << "the emptied pairs are not copied";
    // With an error already set, Push does nothing, so the cleared stack stays empty.
    zpError held(5);
    stack.Clear();
    stack.Push(held, b.get(), a.get());
    EXPECT_EQ(stack.GetCount(), 0);
}

TEST(CallTopicStackTest, StoredStackResolvesItsItemsBySignature)
{
    zpError err(0);
    zouOutlineItem root;
    // The items are released from their unique pointers because they are then inserted under root,
    // and no second owner may delete them.
    zouOutlineItem* a = Signed("A").release();
    zouOutlineItem* b = Signed("B").release();
    root.InsertChild(err, a, 0);
    // B lies below A, so finding both by signature takes a search through more than the first
    // level under the root.
    a->InsertChild(err, b, 0);
    ASSERT_TRUE(err.IsOK());
    zinCallTopicInfo stack;
    stack.Push(err, b, a);
    const Bytes bytes = Written([&](zpError& e, zosStream& s) { stack.Store(e, s); });

    TextIn in(bytes);
    zinCallTopicInfo back;
    back.Load(err, &root, in.stream);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.GetAt(0), (zinCallTopicInfo::Pair{b, a}));

    // This root has no children, so neither name can be found. The target still holds the pair
    // from the first load, and the count of 0 shows that it is dropped as well.
    zouOutlineItem other;
    // The first stream has been read already, so the second load gets a new one over the same
    // bytes.
    TextIn again(bytes);
    back.Load(err, &other, again.stream);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(back.GetCount(), 0) << "a pair naming an item that is gone empties the stack";
}

} // namespace
