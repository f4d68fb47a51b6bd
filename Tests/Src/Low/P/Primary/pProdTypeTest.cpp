// Product type per process and per entity; the product attribute registry.
#include "Src/Low/P/Primary/pProdType.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Plays the entity list: its current entity is whatever the test names.
class FakeEntities : public zptEntityNameSource {
public:
    // Answers false and leaves name untouched when current is empty, which stands for no current
    // entity.
    bool GetCurrentEntityName(zpString& name) const override
    {
        if (current.empty())
            return false;
        name.Assign(current.c_str());
        return true;
    }
    std::string current;
};

class ProductTypeTest : public ::testing::Test {
protected:
    // Per-entity mode goes off first, so that the 0 lands in the process-wide type; with the mode
    // on it would go to the current entity, and the test's FakeEntities no longer exists by now.
    void TearDown() override
    {
        auto& access = zptProductTypeAccess::Instance();
        access.SetPerEntityMode(false, nullptr);
        access.SetProductType(0);
    }
};

} // namespace

TEST_F(ProductTypeTest, OneTypeOutsidePerEntityMode)
{
    FakeEntities entities;
    entities.current = "A";
    auto& access = zptProductTypeAccess::Instance();
    // The result is the mode that was in force before the call, here off.
    EXPECT_FALSE(access.SetPerEntityMode(false, &entities));
    access.SetProductType(7);
    entities.current = "B";
    EXPECT_EQ(access.GetProductType(), 7);
}

TEST_F(ProductTypeTest, PerEntityTypes)
{
    FakeEntities entities;
    auto& access = zptProductTypeAccess::Instance();
    access.SetProductType(9);  // the default type
    EXPECT_FALSE(access.SetPerEntityMode(true, &entities));
    entities.current = "A";
    access.SetProductType(3);
    entities.current = "B";
    access.SetProductType(5);
    entities.current = "A";
    EXPECT_EQ(access.GetProductType(), 3);
    entities.current = "B";
    EXPECT_EQ(access.GetProductType(), 5);
    // An entity without a type of its own reads 0, not the default 9.
    entities.current = "C";
    EXPECT_EQ(access.GetProductType(), 0);  // never set
    entities.current.clear();
    EXPECT_EQ(access.GetProductType(), 0);  // no current entity
    access.SetProductType(4);               // ignored without an entity
    // Leaving the mode uncovers the process-wide type again: 9 has survived the types set for A
    // and B and the ignored 4.
    EXPECT_TRUE(access.SetPerEntityMode(false, nullptr));
    EXPECT_EQ(access.GetProductType(), 9);
}

TEST(ProductAttributes, RegistryByUpperCaseName)
{
    // The registry is shared by the whole process, so the counts below hold only from an empty
    // start.
    DeleteAllProductAttributes();
    zpError error(0);
    AddProductAttribute(error, 12, "Alpha");
    ASSERT_EQ(error.GetCode(), 0);
    EXPECT_EQ(LookupProductAttribute("ALPHA"), 12);
    EXPECT_EQ(LookupProductAttribute("Alpha"), 0);  // compared as given
    AddProductAttribute(error, 30, "zeta");
    AddProductAttribute(error, 20, "beta");
    // Names are stored in upper case, so "beta" and "BETA" are one entry and the count stays at 3:
    // ALPHA, ZETA, BETA.
    AddProductAttribute(error, 21, "BETA");  // replaces
    EXPECT_EQ(zProductAttributeRegistry().GetCount(), 3);
    EXPECT_EQ(LookupProductAttribute("BETA"), 21);
    EXPECT_EQ(LookupProductAttribute("ZETA"), 30);
    EXPECT_EQ(LookupProductAttribute("GAMMA"), 0);
    EXPECT_TRUE(RemoveProductAttribute("BETA"));
    EXPECT_FALSE(RemoveProductAttribute("BETA"));
    EXPECT_EQ(LookupProductAttribute("BETA"), 0);
    EXPECT_EQ(LookupProductAttribute("ALPHA"), 12);
    DeleteAllProductAttributes();
    EXPECT_EQ(LookupProductAttribute("ALPHA"), 0);
    EXPECT_EQ(zProductAttributeRegistry().GetCount(), 0);
    // A status that already holds an error stops the call: the code stays 5 and X is not
    // registered.
    zpError earlier(5);
    AddProductAttribute(earlier, 1, "X");
    EXPECT_EQ(earlier.GetCode(), 5);
    EXPECT_EQ(LookupProductAttribute("X"), 0);
}
