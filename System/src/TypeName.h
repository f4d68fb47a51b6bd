// TypeName: the component framework's fixed text name of a C++ type.
//
// The API bus keys its registry by interface names and the bus's exceptions
// quote them, so a name must read the same whatever compiler built the
// program: "class " and the fully qualified name with "::" separators
// ("class Velanor::Osk::Vmo::IData"), " *" after a pointer's pointee, and
// class arguments of a one-argument template carrying the same prefix inside
// the angle brackets ("class Velanor::Osk::Vmo::IApiFactory<class
// Velanor::Osk::Vmo::IData>"). Non-class types read as the compiler spells
// them. A struct (or any type whose name must read otherwise) declares its
// text once with VMO_DECLARE_TYPE_NAME at global scope.
#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>

namespace Velanor { namespace Osk { namespace Vmo {

// The compiler's readable spelling of the type ("Velanor::Osk::Vmo::IData").
std::string DemangledTypeName(const std::type_info& type);

template <typename T>
struct TypeName {
    static const std::string& Get()
    {
        static const std::string name = Make();
        return name;
    }

private:
    static std::string Make()
    {
        if constexpr (std::is_class_v<T> || std::is_union_v<T>)
            return "class " + DemangledTypeName(typeid(T));
        else
            return DemangledTypeName(typeid(T));
    }
};

template <typename T>
struct TypeName<const T> : TypeName<T> {};

template <typename T>
struct TypeName<T*> {
    static const std::string& Get()
    {
        static const std::string name = TypeName<T>::Get() + " *";
        return name;
    }
};

// A template instance over one type: the template's own name, then the
// argument's name in the angle brackets.
template <template <typename> class Template, typename Argument>
struct TypeName<Template<Argument>> {
    static const std::string& Get()
    {
        static const std::string name = Make();
        return name;
    }

private:
    static std::string Make()
    {
        std::string full = DemangledTypeName(typeid(Template<Argument>));
        return "class " + full.substr(0, full.find('<')) + "<" + TypeName<Argument>::Get() + ">";
    }
};

template <typename T>
const std::string& GetTypeName()
{
    return TypeName<T>::Get();
}

}}} // namespace Velanor::Osk::Vmo

// Fixes the name of one type, e.g.
//   VMO_DECLARE_TYPE_NAME(qkn::data::KeyInfo, "struct qkn::data::KeyInfo")
#define VMO_DECLARE_TYPE_NAME(QualifiedType, Text)                                                    \
    namespace Velanor { namespace Osk { namespace Vmo {                                               \
    template <>                                                                                       \
    struct TypeName<QualifiedType> {                                                                  \
        static const std::string& Get()                                                               \
        {                                                                                             \
            static const std::string name = Text;                                                     \
            return name;                                                                              \
        }                                                                                             \
    };                                                                                                \
    }}}
