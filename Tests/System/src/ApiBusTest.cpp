// API bus: type names, keys, registration, resolution with fallback, the
// bus's exceptions, reference counts and ApiPtr's lifecycle.
#include "System/src/ApiBus.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Interface/IData.h"
#include "System/src/ComponentFrameworkException.h"
#include "System/src/DataVector.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace BusTest {

// The interface most of these tests register. Its virtual destructor lets a holder delete an
// implementation through the interface pointer.
class IGreeter {
public:
    virtual ~IGreeter() = default;
    virtual std::string Greet() const = 0;
};

// Its text tells instances apart, so a test can see which of two registered objects answered.
class Greeter : public IGreeter {
public:
    explicit Greeter(std::string text = "hello") : fText(std::move(text)) {}
    std::string Greet() const override { return fText; }

private:
    std::string fText;
};

// Unrelated to IGreeter. The virtual destructor makes it polymorphic, which a cast at run time
// from IOther* to IGreeter* requires.
class IOther {
public:
    virtual ~IOther() = default;
};

// Implements IGreeter only at run time, through a cross cast.
class Both : public IOther, public IGreeter {
public:
    std::string Greet() const override { return "both"; }
};

struct Record {};

// Has no declared name of its own, so its type name must be put together from the template and its
// argument.
template <typename T>
class Box {};

// Counts what a holder does with its object.
class Counted : public IGreeter {
public:
    // Keeps a reference, so the counter must outlive the object. It is raised in the destructor,
    // whoever runs it.
    explicit Counted(int& deletions) : fDeletions(deletions) {}
    ~Counted() override { ++fDeletions; }
    std::string Greet() const override { return "counted"; }

private:
    int& fDeletions;
};

// Keeps two figures apart: destroyed counts objects handed back through Destroy, deleted counts
// destructors run. A holder that deleted a factory's object by itself would raise deleted alone.
class CountingFactory : public IApiFactory<IGreeter> {
public:
    IGreeter* Create() override
    {
        ++created;
        return new Counted(deleted);
    }
    void Destroy(IGreeter* object) override
    {
        ++destroyed;
        delete object;
    }
    int created = 0;
    int destroyed = 0;
    int deleted = 0;
};

}}}} // namespace Velanor::Osk::Vmo::BusTest

// States Record's name in full with the struct keyword. The other types here read as "class"
// without such a line.
VMO_DECLARE_TYPE_NAME(Velanor::Osk::Vmo::BusTest::Record, "struct Velanor::Osk::Vmo::BusTest::Record")

namespace {

using namespace Velanor::Osk::Vmo;
using namespace Velanor::Osk::Vmo::BusTest;

const std::string kGreeterName = "class Velanor::Osk::Vmo::BusTest::IGreeter";

// Every test leaves the bus as it found it.
class ApiBusTest : public ::testing::Test {
protected:
    // Unregistering an absent key just returns null, so all the keys used by these tests are
    // cleared without asking. The registered objects were mostly locals of the test body and are
    // gone by now, so the returned pointers must not be followed.
    void TearDown() override
    {
        ApiBus::Unregister<IGreeter>();
        ApiBus::Unregister<IGreeter>("entity-1");
        ApiBus::Unregister<IApiFactory<IGreeter>>();
        ApiBus::Unregister<IApiFactory<IData>>();
    }
};

TEST(TypeName, ReadsTheSameOnEveryBuild)
{
    EXPECT_EQ(GetTypeName<IData>(), "class Velanor::Osk::Vmo::IData");
    EXPECT_EQ(GetTypeName<IApiFactory<IData>>(),
              "class Velanor::Osk::Vmo::IApiFactory<class Velanor::Osk::Vmo::IData>");
    // A pointer is written with a space before the star, while const is dropped. A const type
    // therefore shares its name, and so its key, with the plain one.
    EXPECT_EQ(GetTypeName<IData*>(), "class Velanor::Osk::Vmo::IData *");
    EXPECT_EQ(GetTypeName<const IData>(), "class Velanor::Osk::Vmo::IData");
    EXPECT_EQ(GetTypeName<Record>(), "struct Velanor::Osk::Vmo::BusTest::Record");
    EXPECT_EQ(GetTypeName<Box<Record>>(),
              "class Velanor::Osk::Vmo::BusTest::Box<struct Velanor::Osk::Vmo::BusTest::Record>");
    EXPECT_EQ(GetTypeName<int>(), "int");
}

TEST(ApiBusKey, IsTheTypeNameAtTheStrategy)
{
    // The separator stays even when the strategy is empty, so a default key ends in "@".
    EXPECT_EQ(ApiBus::MakeKey(GetTypeName<IApiFactory<IData>>(), ""),
              "class Velanor::Osk::Vmo::IApiFactory<class Velanor::Osk::Vmo::IData>@");
    EXPECT_EQ(ApiBus::MakeKey("class A", "x"), "class A@x");
}

TEST_F(ApiBusTest, RegisterResolveUnregister)
{
    Greeter greeter;
    // Register hands back the object as an interface pointer.
    EXPECT_EQ(ApiBus::Register<IGreeter>(&greeter), &greeter);
    EXPECT_EQ(ApiBus::Resolve<IGreeter>()->Greet(), "hello");
    EXPECT_EQ(ApiBus::TryResolve<IGreeter>(), &greeter);
    // The untyped form sees the same key.
    EXPECT_EQ(ApiBus::TryResolve(kGreeterName, ""), static_cast<IGreeter*>(&greeter));

    EXPECT_EQ(ApiBus::Unregister<IGreeter>(), &greeter);
    EXPECT_EQ(ApiBus::TryResolve<IGreeter>(), nullptr);
    // Gone from the registry, never deleted.
    EXPECT_EQ(greeter.Greet(), "hello");
}

TEST_F(ApiBusTest, RegisteringATakenKeyThrowsAndKeepsTheFirst)
{
    Greeter first("first"), second("second");
    ApiBus::Register<IGreeter>(&first);
    // Caught by hand, because EXPECT_THROW would not give access to the exception's message and
    // properties.
    try {
        ApiBus::Register<IGreeter>(&second);
        FAIL() << "no exception";
    } catch (const InvalidOperationException& e) {
        // The strategy stands between the brackets after Register, which are empty for the default
        // key.
        EXPECT_EQ(e.GetMessage(), kGreeterName + "; Type already registered; Register()");
        EXPECT_EQ(e.GetProperty("interface").ToString(), kGreeterName);
        EXPECT_EQ(e.GetProperty("strategy").ToString(), "");
        EXPECT_STREQ(e.GetSourceFile(), "System/src/ApiBus");
        EXPECT_GT(e.GetSourceLine(), 0);
    }
    // The failed call must not have displaced the first object.
    EXPECT_EQ(ApiBus::Resolve<IGreeter>()->Greet(), "first");
}

TEST_F(ApiBusTest, RegisteringNullThrowsAndAddsNothing)
{
    try {
        // The concrete class is spelled out because nullptr has no type to deduce it from.
        ApiBus::Register<IGreeter, Greeter>(nullptr, "entity-1");
        FAIL() << "no exception";
    } catch (const InvalidOperationException& e) {
        // Null is reported in the words used for a wrong class, with the class name taken from the
        // template argument.
        EXPECT_EQ(e.GetMessage(), "Concrete instance of type class Velanor::Osk::Vmo::BusTest::Greeter is not derived "
                                  "from interface type " +
                                      kGreeterName + "; Register(entity-1)");
        // Exactly two properties in this order. The strategy appears only in the message here.
        ASSERT_EQ(e.GetProperties().size(), 2u);
        EXPECT_EQ(e.GetProperties()[0].Name, "type");
        EXPECT_EQ(e.GetProperties()[0].Value.ToString(), "class Velanor::Osk::Vmo::BusTest::Greeter");
        EXPECT_EQ(e.GetProperties()[1].Name, "interface");
        EXPECT_EQ(e.GetProperties()[1].Value.ToString(), kGreeterName);
    }
    // The extra brackets keep the macro from splitting its argument at the comma in the template
    // list.
    EXPECT_THROW((ApiBus::RegisterOrReplace<IGreeter, Greeter>(nullptr)), InvalidOperationException);
    EXPECT_EQ(ApiBus::TryResolve<IGreeter>("entity-1"), nullptr);
    EXPECT_EQ(ApiBus::TryResolve<IGreeter>(), nullptr);
}

TEST_F(ApiBusTest, ConcreteClassThatDoesNotImplementTheInterfaceIsRefused)
{
    Both both;
    // The static type is now IOther, which says nothing about IGreeter, so only a cast at run time
    // can find the other base.
    IOther* other = &both;
    // Reached through a cross cast: accepted.
    EXPECT_EQ(ApiBus::Register<IGreeter>(other), static_cast<IGreeter*>(&both));
    EXPECT_EQ(ApiBus::Resolve<IGreeter>()->Greet(), "both");
    // Frees the key, so the refusal below is due to the class and not to a taken key.
    ApiBus::Unregister<IGreeter>();

    struct Plain : IOther {} plain;
    IOther* notAGreeter = &plain;
    EXPECT_THROW(ApiBus::Register<IGreeter>(notAGreeter), InvalidOperationException);
    EXPECT_EQ(ApiBus::TryResolve<IGreeter>(), nullptr);
}

TEST_F(ApiBusTest, RegisterOrReplaceReturnsThePreviousObject)
{
    Greeter first("first"), second("second");
    EXPECT_EQ(ApiBus::RegisterOrReplace<IGreeter>(&first), nullptr);
    // The replaced object goes back to the caller and is not deleted, as its greeting afterwards
    // shows.
    EXPECT_EQ(ApiBus::RegisterOrReplace<IGreeter>(&second), &first);
    EXPECT_EQ(ApiBus::Resolve<IGreeter>()->Greet(), "second");
    EXPECT_EQ(first.Greet(), "first");
}

TEST_F(ApiBusTest, NamedStrategyFallsBackToTheDefault)
{
    Greeter fallback("default"), named("named");
    // Neither the named key nor the default one exists yet, so the fallback finds nothing either.
    EXPECT_EQ(ApiBus::TryResolve<IGreeter>("entity-1"), nullptr);

    ApiBus::Register<IGreeter>(&fallback);
    // The named key is still absent, so the default object answers for it.
    EXPECT_EQ(ApiBus::TryResolve<IGreeter>("entity-1"), &fallback);

    ApiBus::Register<IGreeter>(&named, "entity-1");
    EXPECT_EQ(ApiBus::Resolve<IGreeter>("entity-1"), &named);
    EXPECT_EQ(ApiBus::Resolve<IGreeter>(), &fallback);
    // Registering under the strategy did not take the default key.
    EXPECT_EQ(ApiBus::Unregister<IGreeter>("entity-1"), &named);
    // With the named entry removed, the same request falls back again.
    EXPECT_EQ(ApiBus::Resolve<IGreeter>("entity-1"), &fallback);
}

TEST_F(ApiBusTest, ResolveOfNothingThrowsWithTheStrategy)
{
    struct Case {
        std::string strategy;
        std::string message;
    };
    const Case cases[] = {
        {"", kGreeterName + "; Not found in ApiBus registry; Resolve()"},
        {"entity-1", kGreeterName + "; Not found in ApiBus registry; Resolve(entity-1)"},
    };
    // The named case also finds no default. Its message gives the strategy that was asked for, not
    // the fallback key tried last.
    for (const Case& c : cases) {
        try {
            ApiBus::Resolve<IGreeter>(c.strategy);
            // Unlike FAIL, this does not leave the function, so the other case still runs.
            ADD_FAILURE() << "no exception for '" << c.strategy << "'";
        } catch (const InvalidOperationException& e) {
            EXPECT_EQ(e.GetMessage(), c.message);
            EXPECT_EQ(e.GetProperty("type").ToString(), kGreeterName);
            EXPECT_EQ(e.GetProperty("strategy").ToString(), c.strategy);
        }
    }
}

TEST_F(ApiBusTest, UnregisterOfAnAbsentKeyReturnsNull)
{
    Greeter greeter;
    ApiBus::Register<IGreeter>(&greeter);
    // Unregister does not fall back as resolving does: otherwise a request for an absent strategy
    // would remove the default object.
    EXPECT_EQ(ApiBus::Unregister<IGreeter>("entity-1"), nullptr);
    EXPECT_EQ(ApiBus::Resolve<IGreeter>(), &greeter);
}

// Resolving looks a key up by its two names without making its text (issue #234): over generated
// names (with "@" inside them, names that are prefixes of one another, bytes above 127) every
// answer is the one a plain map of the joined texts gives, fallback included.
TEST(ApiBusKeys, ResolvingAnswersAsAPlainMapOfTheJoinedTexts)
{
    // A fixed seed gives the same sequence in every run, so a failing step can be reproduced.
    std::mt19937 random(20270103);
    // Pieces with "@" let different pairs join to one key: name "BusKeysTest@" with strategy "b"
    // and name "BusKeysTest" with strategy "@b" both give "BusKeysTest@@b". The bus must treat
    // them as one entry, as the map does.
    const std::vector<std::string> pieces = {"", "a", "ab", "a@", "@", "@b", "b", "ab@c", "\xE9t\xE9", "a\x80", "zz"};
    // The common beginning keeps generated names apart from real type names on the shared bus.
    // Zero to two pieces follow it.
    const auto name = [&] {
        std::string text = "BusKeysTest";
        for (int n = int(random() % 3); n > 0; --n)
            text += pieces[random() % pieces.size()];
        return text;
    };
    std::map<std::string, void*> plain;
    std::vector<std::pair<std::string, std::string>> registered;
    // Only the addresses serve as registered objects. The values are neither set nor read.
    int objects[64];
    for (int step = 0; step < 3000; ++step) {
        const std::string interfaceName = name();
        // At least a third of the strategies are empty, so default entries are common enough for
        // the fallback to find some.
        const std::string strategy = random() % 3 == 0 ? std::string() : pieces[random() % pieces.size()];
        const std::string key = ApiBus::MakeKey(interfaceName, strategy);
        // One step in four registers, one unregisters and the other two resolve, on average.
        switch (random() % 4) {
        case 0: {
            void* object = &objects[random() % 64];
            // The expected value is read from the map before the new object is stored, since the
            // bus answers with the previous one.
            EXPECT_EQ(ApiBus::RegisterOrReplace(interfaceName, "Concrete", object, strategy),
                      plain.count(key) ? plain[key] : nullptr);
            plain[key] = object;
            registered.emplace_back(interfaceName, strategy);
            break;
        }
        case 1: {
            const auto found = plain.find(key);
            EXPECT_EQ(ApiBus::Unregister(interfaceName, strategy), found != plain.end() ? found->second : nullptr);
            if (found != plain.end())
                plain.erase(found);
            break;
        }
        default: {
            const auto at = [&](const std::string& k) {
                const auto found = plain.find(k);
                return found != plain.end() ? found->second : nullptr;
            };
            // Models the rule for resolving: the exact key first, then the default key of the same
            // name, but only if a strategy was asked for.
            void* expected = at(key);
            if (expected == nullptr && !strategy.empty())
                expected = at(ApiBus::MakeKey(interfaceName, std::string()));
            ASSERT_EQ(ApiBus::TryResolve(interfaceName, strategy), expected)
                << "step " << step << " '" << interfaceName << "' / '" << strategy << "'";
        }
        }
    }
    // The list may name a pair twice or one already removed. Unregister then returns null, so the
    // loop needs no check.
    for (const auto& [interfaceName, strategy] : registered)
        ApiBus::Unregister(interfaceName, strategy);
}

TEST(ApiBusReferences, CountsPerObject)
{
    int a = 0, b = 0;
    // Null answers -1, which sets it apart from an object without any count, which answers 0.
    EXPECT_EQ(ApiBus::ReleaseReference(nullptr), -1);
    EXPECT_EQ(ApiBus::ReleaseReference(&a), 0);
    ApiBus::AddReference(nullptr);
    ApiBus::AddReference(&a);
    ApiBus::AddReference(&a);
    ApiBus::AddReference(&b);
    // Counts are kept per address: a was added twice and b once, so one release leaves 1 for a and
    // 0 for b.
    EXPECT_EQ(ApiBus::ReleaseReference(&a), 1);
    EXPECT_EQ(ApiBus::ReleaseReference(&b), 0);
    EXPECT_EQ(ApiBus::ReleaseReference(&a), 0);
    // Released to 0, the entry is gone.
    EXPECT_EQ(ApiBus::ReleaseReference(&a), 0);
}

TEST_F(ApiBusTest, FactoryObjectGoesBackWhenTheLastHolderGoes)
{
    // Declared before the holders, so it is still alive when the last of them gives its object
    // back.
    CountingFactory factory;
    ApiBus::Register<IApiFactory<IGreeter>>(&factory);
    {
        // Held by a unique_ptr so that the first holder can go while its copy lives on.
        auto first = std::make_unique<ApiPtr<IGreeter>>();
        EXPECT_EQ(factory.created, 1);
        EXPECT_TRUE(first->IsFromFactory());
        ApiPtr<IGreeter> copy(*first);
        EXPECT_EQ(copy.Get(), first->Get());
        EXPECT_TRUE(copy.IsFromFactory());

        first.reset();
        // The copy still counts as a holder, so the object must not go back yet.
        EXPECT_EQ(factory.destroyed, 0);
        EXPECT_EQ(copy->Greet(), "counted");
        // One holder left: counting once more and releasing gives 1.
        ApiBus::AddReference(copy.Get());
        EXPECT_EQ(ApiBus::ReleaseReference(copy.Get()), 1);
    }
    // Exactly one return and one destructor run: the object went through the factory and was not
    // deleted a second time.
    EXPECT_EQ(factory.destroyed, 1);
    EXPECT_EQ(factory.deleted, 1);
}

TEST_F(ApiBusTest, PointerHolderDeletesAndAssignmentReleases)
{
    int deletions = 0;
    {
        // Built from a raw pointer, the holder has no factory and deletes the object itself when
        // the last reference goes.
        ApiPtr<IGreeter> a(new Counted(deletions));
        ApiPtr<IGreeter> b(new Counted(deletions));
        EXPECT_FALSE(a.IsFromFactory());
        // The object a held before loses its only holder and is deleted, so the count is 1 while
        // b's object is shared.
        a = b;
        EXPECT_EQ(deletions, 1);
        EXPECT_EQ(a.Get(), b.Get());
        // Self-assignment through a reference, then assignment between holders of one object.
        // Neither may drop the last reference on the way, so the count stays at 1.
        ApiPtr<IGreeter>& same = a;
        a = same;
        b = a;
        EXPECT_EQ(deletions, 1);
        EXPECT_EQ(b->Greet(), "counted");
    }
    EXPECT_EQ(deletions, 2);

    // An explicit null makes an empty holder without asking for a factory. None is registered
    // here, so a default holder would throw.
    ApiPtr<IGreeter> empty(nullptr);
    EXPECT_FALSE(empty);
}

TEST_F(ApiBusTest, DefaultHolderWithoutAFactoryThrows)
{
    try {
        // The constructor resolves the factory and lets the bus's exception through, so the
        // message names the factory's type, not IGreeter alone.
        ApiPtr<IGreeter> holder;
        FAIL() << "no exception";
    } catch (const InvalidOperationException& e) {
        EXPECT_EQ(e.GetMessage(), "class Velanor::Osk::Vmo::IApiFactory<" + kGreeterName +
                                      ">; Not found in ApiBus registry; Resolve()");
    }
}

TEST_F(ApiBusTest, FactoryObjectOutlivingItsFactoryIsLeftAlone)
{
    CountingFactory factory;
    ApiBus::Register<IApiFactory<IGreeter>>(&factory);
    IGreeter* object = nullptr;
    {
        ApiPtr<IGreeter> holder;
        object = holder.Get();
        // The factory leaves the bus while the holder still has its object, so the holder's end
        // finds nobody registered to take it.
        ApiBus::Unregister<IApiFactory<IGreeter>>();
    }
    // No one to give it back to: neither destroyed nor deleted by a stranger.
    EXPECT_EQ(factory.destroyed, 0);
    EXPECT_EQ(factory.deleted, 0);
    // The test kept the raw pointer and returns the object itself, since the holder left it
    // undeleted.
    factory.Destroy(object);
}

TEST_F(ApiBusTest, DataHoldersUseTheRegisteredDataVectorFactory)
{
    DataVectorFactory factory;
    ApiBus::Register<IApiFactory<IData>>(&factory);
    // The holders are declared after the factory and so go first, while it is alive and still
    // registered. TearDown clears the key only after the test body has ended.
    ApiPtr<IData> data;
    ASSERT_NE(dynamic_cast<DataVector*>(data.Get()), nullptr);
    data->WriteString("abc");
    ApiPtr<IData> copy(data);
    EXPECT_EQ(copy->AsString(), "abc");
}

} // namespace
