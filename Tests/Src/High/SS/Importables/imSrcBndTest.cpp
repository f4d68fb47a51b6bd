// Source bindings: their order, stored form and size, the source tag made
// from them and read back (also from tags stored in the other byte order),
// and stored forms cut short.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/SS/Import/giSrcTag.h"
#include "Src/High/SS/Importables/imSrcBnd.h"
#include "Src/High/SS/Importables/imUTag.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"

#include "Tests/Support/TestAllocator.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The allocation after n more fails, while the object lives.
struct FailAllocation {
    explicit FailAllocation(long n) { fvtest::TestAllocator::failAfter = n; }
    // Minus one turns the failing off again, so a test that leaves the scope early does not spoil
    // later allocations.
    ~FailAllocation() { fvtest::TestAllocator::failAfter = -1; }
    // True as long as the planned failure has not struck. After the tested call this means that it
    // needed no more than n allocations and ran to its end.
    static bool Pending() { return fvtest::TestAllocator::failAfter >= 0; }
};

zpString Str(const char* text)
{
    zpString s;
    s.Assign(text);
    return s;
}

// A binding of source, importable name, an optional tag and keys.
std::unique_ptr<zimSourceBinding> Binding(const char* source, const char* name, const char* tag,
                                          std::vector<const char*> keys = {})
{
    // Without keys the list stays null instead of being an empty list, so the bindings made here
    // cover both a null list and a filled one.
    zimKeyValueList* list = nullptr;
    if (!keys.empty()) {
        list = new zimKeyValueList;
        for (const char* key : keys) {
            auto* text = new zpString;
            text->Assign(key);
            EXPECT_TRUE(list->Append(text).IsOK());
        }
    }
    zimUniqueInstanceTag* unique = nullptr;
    if (tag != nullptr) {
        unique = new zimUniqueInstanceTag;
        EXPECT_TRUE(unique->CopyBytes(static_cast<uint16_t>(std::strlen(tag)),
                                      reinterpret_cast<const uint8_t*>(tag)).IsOK());
    }
    // The list, its strings and the tag are passed on as bare pointers and are not deleted here.
    // Note that the key list stands before the importable name in the constructor.
    return std::make_unique<zimSourceBinding>(Str(source), list, Str(name), unique);
}

Bytes StoredForm(const zimSourceBinding& binding)
{
    zpError err(0);
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    binding.Store(err, out);
    EXPECT_EQ(err.GetCode(), 0);
    // The flush has to come before the buffer is read, or bytes still held by the stream could be
    // missing. The result is a copy because the buffer goes away with the stream.
    out.Flush();
    const zosExpandableBuffer* buffer = out.GetTarget();
    return Bytes(buffer->GetData(), buffer->GetData() + buffer->GetLength());
}

// Loads bytes (a copy, exactly that long) into binding; complete comes back.
zpError LoadInto(zimSourceBinding& binding, Bytes bytes, uint16_t& complete)
{
    // The bytes come in by value, so the stream reads from a block that lives until the load is
    // over. The error is returned rather than asserted, since some callers expect the load to
    // fail.
    zpError err(0);
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zosStreamByteSwapper reader(err, in, false);
    binding.Load(err, reader, complete);
    return err;
}

zgiSourceTag* TagOf(const Bytes& bytes)
{
    // The spare byte is not counted in the length given to the tag. The block is handed over with
    // it and is not freed here.
    auto* copy = new uint8_t[bytes.size() + 1];
    std::memcpy(copy, bytes.data(), bytes.size());
    return new zgiSourceTag(static_cast<uint16_t>(bytes.size()), copy);
}

// Source decides first, then importable name, then tag, then keys. No tag sorts before any tag,
// even when the binding without one has a key, and a key list sorts before a longer one that
// begins with it.
TEST(SourceBinding, OrderOfBindings)
{
    // Each binding sorts before the next.
    const std::unique_ptr<zimSourceBinding> ordered[] = {
        Binding("bank", "W2", nullptr, {"k"}),   Binding("bank", "W2", "t1"),
        Binding("bank", "W2", "t2"),             Binding("bank", "W2", "t2", {"a"}),
        Binding("bank", "W2", "t2", {"a", "a"}), Binding("bank", "W2", "t2", {"a", "b"}),
        Binding("bank", "X", nullptr),           Binding("broker", "A", nullptr),
    };
    const size_t n = sizeof(ordered) / sizeof(ordered[0]);
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(ordered[i]->Compare(*ordered[i]), 0) << i;
        // Comparing all 28 pairs both ways, not just neighbours, also shows that the order is
        // transitive and antisymmetric, which a sorted list relies on.
        for (size_t j = i + 1; j < n; ++j) {
            EXPECT_LT(ordered[i]->Compare(*ordered[j]), 0) << i << " before " << j;
            EXPECT_GT(ordered[j]->Compare(*ordered[i]), 0) << j << " after " << i;
        }
    }
}

TEST(SourceBinding, StoredSizeCountsEveryPart)
{
    auto binding = Binding("acct-1", "W2", "unique", {"12", "abc"});
    // Texts, tag and keys each have a two-byte length in front. In turn: acct-1 takes 2 + 6, W2
    // takes 2 + 2, the mark that a tag follows 2, the tag 2 + 6, the key count 2, and the keys 2 +
    // 2 and 2 + 3, together 33 bytes.
    const uint32_t expected = 2 + 6 + 2 + 2 + 2 + (2 + 6) + 2 + (2 + 2) + (2 + 3);
    EXPECT_EQ(binding->GetStoredSize(), expected);
    EXPECT_EQ(StoredForm(*binding).size(), expected);
    // Even an empty binding has two zero lengths, the tag mark and the key count, 2 bytes each.
    EXPECT_EQ(Binding("", "", nullptr)->GetStoredSize(), 8u);
}

TEST(SourceBinding, StoredFormEndingAfterTheTagLoadsWithoutKeys)
{
    // Both cases are needed because the shortened form ends right after the tag mark in one and
    // after the tag's bytes in the other.
    for (const char* tag : {static_cast<const char*>(nullptr), "t"}) {
        SCOPED_TRACE(tag != nullptr ? "with tag" : "without tag");
        auto binding = Binding("bank", "W2", tag);
        Bytes bytes = StoredForm(*binding);
        // With no keys the count is the last thing stored, so dropping two bytes removes exactly
        // that number.
        bytes.resize(bytes.size() - 2);  // no key count
        zimSourceBinding loaded;
        uint16_t complete = 0;
        ASSERT_EQ(LoadInto(loaded, bytes, complete).GetCode(), 0);
        EXPECT_EQ(complete, 1);
        EXPECT_EQ(loaded.GetKeyValueCount(), 0);
        EXPECT_EQ(loaded.Compare(*binding), 0);
    }
}

TEST(SourceBinding, ReadsBackFromItsOwnSourceTag)
{
    for (auto& binding : {Binding("bank", "W2", nullptr, {"key"}), Binding("bank", "1099", "statement 7")}) {
        zpError err(0);
        // With the flag false the binding keeps the tag, so it is not deleted here and is valid
        // only while the binding lives.
        zgiSourceTag* tag = binding->GetSourceTag(err, false);
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->GetLength(), binding->GetStoredSize());
        zimSourceBinding loaded;
        loaded.LoadFromSourceTag(err, *tag);
        ASSERT_EQ(err.GetCode(), 0);
        EXPECT_EQ(loaded.Compare(*binding), 0);
        ASSERT_EQ(loaded.GetKeyValueCount(), binding->GetKeyValueCount());
        EXPECT_EQ((loaded.GetUniqueInstanceTag() == nullptr), (binding->GetUniqueInstanceTag() == nullptr));
    }
}

TEST(SourceBinding, TagStoredInTheOtherByteOrderReadsToo)
{
    // An older store: every number low byte first.
    const Bytes swapped{4, 0, 'b', 'a', 'n', 'k', 2, 0, 'W', '2', 1, 0, 1, 0, 'u', 1, 0, 3, 0, 'k', 'e', 'y'};
    // Read high byte first, the leading 4, 0 would be a length of 1024, far beyond the 22 bytes
    // there are. Only low byte first do the lengths fit: 4 for bank, 2 for W2, 1 for u and 3 for
    // key.
    std::unique_ptr<zgiSourceTag> tag(TagOf(swapped));
    zimSourceBinding loaded;
    zpError err(0);
    loaded.LoadFromSourceTag(err, *tag);
    ASSERT_EQ(err.GetCode(), 0);
    EXPECT_EQ(loaded.Compare(*Binding("bank", "W2", "u", {"key"})), 0);
}

TEST(SourceBinding, TagOfNoBindingIsEndOfData)
{
    // Reads as a binding in both orders, but of another size than the tag's.
    std::unique_ptr<zgiSourceTag> tag(TagOf({0, 1, 'x', 0, 0, 0, 0, 0, 0, 9, 9}));
    // High byte first, 0, 1 is a length of one for the x, and the empty name, the missing tag and
    // the zero key count end the binding after 9 bytes. The tag has 11, and a binding that leaves
    // bytes over is refused.
    zimSourceBinding loaded;
    zpError err(0);
    loaded.LoadFromSourceTag(err, *tag);
    EXPECT_EQ(err.GetCode(), kgiErrEndOfData);
}

TEST(SourceBinding, OwnCopyFlagDecidesWhoKeepsTheTag)
{
    auto binding = Binding("bank", "W2", "t");
    zpError err(0);
    zgiSourceTag* cached = binding->GetSourceTag(err, false);
    EXPECT_EQ(binding->GetSourceTag(err, false), cached);
    // Only tags fetched with the flag true go into a unique_ptr. The cached one belongs to the
    // binding and would be deleted twice.
    std::unique_ptr<zgiSourceTag> own1(binding->GetSourceTag(err, true));
    std::unique_ptr<zgiSourceTag> own2(binding->GetSourceTag(err, true));
    ASSERT_EQ(err.GetCode(), 0);
    EXPECT_NE(own1.get(), cached);
    EXPECT_NE(own1.get(), own2.get());
    EXPECT_TRUE(own1->IsEqual(*cached));

    // Without a cached tag the flag 1 leaves none behind.
    auto fresh = Binding("bank", "W2", nullptr);
    // Had the first call cached its tag and handed that out, the second could return the same
    // object, and both pointers would delete it.
    std::unique_ptr<zgiSourceTag> a(fresh->GetSourceTag(err, true));
    std::unique_ptr<zgiSourceTag> b(fresh->GetSourceTag(err, true));
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(a->IsEqual(*b));
}

TEST(SourceBinding, CloneCopiesEverythingButTheCachedTag)
{
    auto binding = Binding("bank", "W2", "t", {"k1", "k2"});
    zpError err(0);
    // Fills the cache first, so that the clone is made from a binding that holds a tag.
    binding->GetSourceTag(err, false);
    std::unique_ptr<zimSourceBinding> copy(binding->Clone(err));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Compare(*binding), 0);
    // Keys and tag must be objects of their own: with shared ones, destroying either binding would
    // leave the other with dangling pointers.
    EXPECT_NE(copy->GetKeyValueAt(0), binding->GetKeyValueAt(0));
    EXPECT_NE(copy->GetUniqueInstanceTag(), binding->GetUniqueInstanceTag());
}

// Each allocation in turn fails: out of memory is error 3, never an exception, until none is left to fail.
TEST(SourceBinding, OutOfMemoryInCloneAndLoadIsErrorThree)
{
    if (!FV_TEST_ALLOCATOR)
        GTEST_SKIP() << "the test allocator is left out under ASan";
    auto binding = Binding("bank", "W2", "a tag longer than kept inline", {"first key", "second key"});
    // Stored before any failure is planned, so these bytes are whole and serve every round of the
    // second loop.
    const Bytes whole = StoredForm(*binding);
    bool cloned = false;
    // Each round lets one more allocation succeed. The bound of 200 just ends the loop if the
    // clone never gets through; the check after the loop then reports it.
    for (long n = 0; !cloned && n < 200; ++n) {
        zpError err(0);
        std::unique_ptr<zimSourceBinding> copy;
        bool pending = false;
        {
            // The inner block ends the failing before the checks below, which may allocate
            // themselves.
            FailAllocation fail(n);
            EXPECT_NO_THROW(copy.reset(binding->Clone(err))) << n;
            // Has to be read inside the block: the destructor sets the counter to -1, which would
            // look as if the failure had struck.
            pending = FailAllocation::Pending();
        }
        cloned = pending;
        if (pending) {
            ASSERT_NE(copy, nullptr) << n;
            EXPECT_EQ(copy->Compare(*binding), 0);
        } else {
            EXPECT_EQ(copy, nullptr) << n;
            EXPECT_EQ(err.GetCode(), 3) << n;
        }
    }
    EXPECT_TRUE(cloned);
    bool loaded = false;
    for (long n = 0; !loaded && n < 200; ++n) {
        // Bytes, stream and reader are new in each round because a failed load may stop anywhere
        // in them. They are built before the failure is planned, so just the allocations of Load
        // are counted.
        Bytes bytes(whole);
        zpError err(0);
        zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
        zosStreamByteSwapper reader(err, in, false);
        zimSourceBinding target;
        uint16_t complete = 0;
        bool pending = false;
        {
            FailAllocation fail(n);
            EXPECT_NO_THROW(target.Load(err, reader, complete)) << n;
            pending = FailAllocation::Pending();
        }
        loaded = pending;
        if (pending) {
            EXPECT_EQ(err.GetCode(), 0);
            EXPECT_EQ(complete, 1);
            EXPECT_EQ(target.Compare(*binding), 0);
        } else {
            EXPECT_EQ(err.GetCode(), 3) << n;
            // A load that failed midway must not report itself complete, whatever parts it had
            // read by then.
            EXPECT_EQ(complete, 0) << n;
        }
    }
    EXPECT_TRUE(loaded);
}

// Every prefix fails inside its bytes, except the one that ends where the key count begins.
TEST(SourceBinding, EveryPrefixOfAStoredBindingFailsOrEndsBeforeTheKeys)
{
    auto binding = Binding("bank", "W2", "tag", {"k"});
    const Bytes whole = StoredForm(*binding);
    // bank takes 2 + 4, W2 2 + 2, the tag mark 2 and the tag 2 + 3, so the key count begins at
    // byte 17 of 22. A cut there looks the same as a stored form that has no keys part.
    const size_t keyCountAt = 2 + 4 + 2 + 2 + 2 + 2 + 3;
    for (size_t n = 0; n < whole.size(); ++n) {
        zimSourceBinding loaded;
        uint16_t complete = 0;
        const zpError err = LoadInto(loaded, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)),
                                     complete);
        if (n == keyCountAt) {
            EXPECT_EQ(err.GetCode(), 0);
            EXPECT_EQ(complete, 1);
        } else {
            EXPECT_NE(err.GetCode(), 0) << "cut at " << n;
            EXPECT_EQ(complete, 0) << "cut at " << n;
        }
    }
}

}  // namespace
