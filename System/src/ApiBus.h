// ApiBus: the process-wide registry through which components find each other.
//
// A component registers an object under an interface's type name and a
// strategy name ("class Velanor::Osk::Vmo::Print::IPrint" "@" ""), and a client
// resolves the interface without knowing the concrete class; a named strategy
// that holds nothing falls back to the interface's default registration.
// Factories are registered the same way, as IApiFactory<T>, and ApiPtr<T>
// creates its object through the registered factory and hands it back when
// the last holder lets go. The bus keeps raw pointers and never deletes what
// is registered: whoever registers an object owns it and deletes it after
// unregistering it. Failures throw InvalidOperationException.
//
// The tables are unguarded; everything runs on the host's user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "System/src/TypeName.h"

namespace Velanor { namespace Osk { namespace Vmo {

// Makes and destroys the objects of one interface for ApiPtr.
template <typename T>
class IApiFactory {
public:
    virtual ~IApiFactory() = default;
    // A new object, owned by the caller until it is given back to Destroy.
    virtual T* Create() = 0;
    // Destroys an object this factory created.
    virtual void Destroy(T* object) = 0;
};

class ApiBus {
public:
    ApiBus() = delete;

    // Untyped forms: the names are type names, the object is already seen
    // through the interface.
    static void* Register(const std::string& interfaceName, const std::string& concreteName, void* object,
                          const std::string& strategy);
    // The object registered before under the key, or null.
    static void* RegisterOrReplace(const std::string& interfaceName, const std::string& concreteName,
                                   void* object, const std::string& strategy);
    static void* TryResolve(const std::string& interfaceName, const std::string& strategy);
    static void* Resolve(const std::string& interfaceName, const std::string& strategy);
    // The object that was registered under the key, or null; nothing is deleted.
    static void* Unregister(const std::string& interfaceName, const std::string& strategy);

    // Sharing counts of the objects that ApiPtr holders keep.
    static void AddReference(const void* object);
    // The count left: -1 for null, 0 for an object that was not counted.
    static int32_t ReleaseReference(const void* object);

    // "type name@strategy".
    static std::string MakeKey(const std::string& interfaceName, const std::string& strategy);

    // Typed forms.
    template <typename I, typename C>
    static I* Register(C* object, const std::string& strategy = std::string())
    {
        return static_cast<I*>(
            Register(GetTypeName<I>(), GetTypeName<C>(), ToInterface<I>(object), strategy));
    }
    template <typename I, typename C>
    static I* RegisterOrReplace(C* object, const std::string& strategy = std::string())
    {
        return static_cast<I*>(
            RegisterOrReplace(GetTypeName<I>(), GetTypeName<C>(), ToInterface<I>(object), strategy));
    }
    template <typename I>
    static I* TryResolve(const std::string& strategy = std::string())
    {
        return static_cast<I*>(TryResolve(GetTypeName<I>(), strategy));
    }
    template <typename I>
    static I* Resolve(const std::string& strategy = std::string())
    {
        return static_cast<I*>(Resolve(GetTypeName<I>(), strategy));
    }
    template <typename I>
    static I* Unregister(const std::string& strategy = std::string())
    {
        return static_cast<I*>(Unregister(GetTypeName<I>(), strategy));
    }

private:
    // Null when the object does not implement I (the registration then fails).
    template <typename I, typename C>
    static void* ToInterface(C* object)
    {
        if constexpr (std::is_convertible_v<C*, I*>)
            return static_cast<I*>(object);
        else {
            static_assert(std::is_polymorphic_v<C>, "the registered class does not implement the interface");
            return dynamic_cast<I*>(object);
        }
    }
};

// Holds an object of interface T, shared by count across copies.
//
// Made by the default constructor, the object comes from the registered
// IApiFactory<T> and goes back to its Destroy when the last holder lets go;
// taken from a pointer, it is deleted through its virtual destructor then.
// A factory-made object must be released while its factory is registered:
// when the factory is gone, the object is left alone rather than destroyed
// by someone who did not make it.
template <typename T>
class ApiPtr {
public:
    // Throws the bus's not-found exception when no factory is registered.
    ApiPtr() : fObject(ApiBus::Resolve<IApiFactory<T>>()->Create()), fFromFactory(true)
    {
        ApiBus::AddReference(fObject);
    }
    explicit ApiPtr(T* object) : fObject(object) { ApiBus::AddReference(fObject); }
    ApiPtr(const ApiPtr& other)
        : fObject(other.fObject), fStrategy(other.fStrategy), fFromFactory(other.fFromFactory)
    {
        ApiBus::AddReference(fObject);
    }
    ApiPtr& operator=(const ApiPtr& other)
    {
        if (this == &other)
            return *this;
        // Taken and counted before the release: the source may live inside the
        // object released here, or hold the same object.
        T* object = other.fObject;
        std::string strategy = other.fStrategy;
        bool fromFactory = other.fFromFactory;
        ApiBus::AddReference(object);
        Release();
        fObject = object;
        fStrategy = std::move(strategy);
        fFromFactory = fromFactory;
        return *this;
    }
    ~ApiPtr() { Release(); }

    T* Get() const noexcept { return fObject; }
    T* operator->() const noexcept { return fObject; }
    T& operator*() const noexcept { return *fObject; }
    explicit operator bool() const noexcept { return fObject != nullptr; }

    // The strategy under which the factory is resolved when the object goes back.
    const std::string& GetStrategy() const noexcept { return fStrategy; }
    bool IsFromFactory() const noexcept { return fFromFactory; }

private:
    void Release()
    {
        T* object = fObject;
        fObject = nullptr;
        if (object == nullptr || ApiBus::ReleaseReference(object) != 0)
            return;
        if (!fFromFactory)
            delete object;
        else if (IApiFactory<T>* factory = ApiBus::TryResolve<IApiFactory<T>>(fStrategy))
            factory->Destroy(object);
    }

    T* fObject = nullptr;
    std::string fStrategy;
    bool fFromFactory = false;
};

}}} // namespace Velanor::Osk::Vmo
