// A cipher key leaves no copy of its tables behind when it goes.
#include "Src/Low/P/OSFS/osBlowfish.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Builds a cipher key inside a raw buffer that outlives it, copies its tables, destroys the key
// and then searches the buffer for the start of each table.
bool Contains(const unsigned char* storage, size_t size, const void* pattern, size_t length)
{
    const auto* p = static_cast<const unsigned char*>(pattern);
    return std::search(storage, storage + size, p, p + length) != storage + size;
}

TEST(zpCipherKeyWipe, DestructorClearsTheSchedule)
{
    alignas(zpCipherKey) unsigned char storage[sizeof(zpCipherKey)];
    auto* key = new (storage) zpCipherKey("a password of the user", 22);
    std::vector<uint32_t> pArray(key->GetPArray(), key->GetPArray() + 18);
    std::vector<uint32_t> firstBox(key->GetSBoxes()[0], key->GetSBoxes()[0] + 256);
    // Shows that the search finds the table while the key is alive; otherwise the checks after the
    // destructor could pass for a wrong reason.
    ASSERT_TRUE(Contains(storage, sizeof storage, pArray.data(), 18 * sizeof(uint32_t)));
    key->~zpCipherKey();
    EXPECT_FALSE(Contains(storage, sizeof storage, pArray.data(), 4 * sizeof(uint32_t)));
    EXPECT_FALSE(Contains(storage, sizeof storage, firstBox.data(), 4 * sizeof(uint32_t)));
}

} // namespace
