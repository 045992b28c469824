/*
 * Turns a description of a component class into the TypeInfo that the registry keeps.
 * TypeRegistry::add fills in how to create, copy and recognise a T and which frame callbacks it
 * overrides, then hands the TypeInfo to a TypeBuilder for the describe function to extend. Each
 * described field becomes a function that casts the Component to T and passes the member to the
 * FieldCodec of its type; codecs that hold references also offer remap, used after a copy. Values
 * that do not fit are reported through LoadContext::fail.
 */
#pragma once
// Included only by the .cpp files that describe component types: it brings
// the JSON reader and the field codecs.
#include "platform/core/Behaviour.h"
#include "platform/core/LoadContext.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace eng {

using json = nlohmann::json;

// How one field type is read from scene JSON and fixed up after a copy.
template <class T, class Enable = void> struct FieldCodec;

namespace detail {
inline const char* jsonTypeName(const json& j) {
    return j.type_name();
}
// A number as T, failing when T cannot hold it: a whole number out of T's
// range, a fraction for an integer type, a float beyond T's largest.
template <class T> T readNumber(const json& j, LoadContext& ctx) {
    if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) ctx.fail(std::string("expected a number, got ") + j.type_name());
        double d = j.get<double>();
        // Written as a negated <= so that NaN, which fails every comparison, is refused too. For a
        // float, 1e39 is refused because the largest value is about 3.4e38.
        if (!(std::fabs(d) <= double(std::numeric_limits<T>::max()))) ctx.fail("number out of range");
        return T(d);
    } else {
        if (!j.is_number()) ctx.fail(std::string("expected a whole number, got ") + j.type_name());
        using Lim = std::numeric_limits<T>;
        // Must come before the signed case: is_number_integer is also true for unsigned values,
        // and those above the int64_t range would be distorted by reading them as int64_t. For a
        // uint8_t field, 300 > 255 fails here.
        if (j.is_number_unsigned()) {
            if (j.get<uint64_t>() > uint64_t(Lim::max())) ctx.fail("number out of range");
            return T(j.get<uint64_t>());
        }
        if (j.is_number_integer()) {
            int64_t n = j.get<int64_t>();
            // The upper bound is compared as unsigned, since the maximum of uint64_t cast to
            // int64_t would be -1 and refuse every positive number. For an unsigned T the minimum
            // is 0, so -1 fails on the first test.
            if (n < int64_t(Lim::min()) || (n > 0 && uint64_t(n) > uint64_t(Lim::max())))
                ctx.fail("number out of range");
            return T(n);
        }
        double d = j.get<double>();
        if (!(d >= double(Lim::min()) && d <= double(Lim::max()))) ctx.fail("number out of range");
        // A number written with a point or an exponent is accepted when it is whole: 3.0 gives 3,
        // 3.5 fails.
        if (d != std::trunc(d)) ctx.fail("expected a whole number, got a fraction");
        return T(d);
    }
}

// Writes N floats in a row from out. The codecs below pass the address of a vector's x and rely on
// y, z and w following it directly. The length must match exactly, so a vec3 given two numbers
// fails instead of keeping its old z.
template <int N> void readFloats(float* out, const json& j, LoadContext& ctx) {
    if (!j.is_array() || j.size() != N) ctx.fail("expected an array of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) ctx.fail("expected numbers in the array");
        out[i] = readNumber<float>(j[i], ctx);
    }
}
} // namespace detail

// Whole numbers count as well: 0 is false, and 2 or -1 is true. 1.0 is a floating-point value to
// the JSON reader and fails.
template <> struct FieldCodec<bool> {
    static void load(bool& v, const json& j, LoadContext& ctx) {
        if (j.is_boolean()) v = j.get<bool>();
        else if (j.is_number_integer()) v = j.get<int64_t>() != 0;
        else ctx.fail(std::string("expected true or false, got ") + j.type_name());
    }
};

// Character types are integral too, so a char field takes a number, not a letter.
template <class T> struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void load(T& v, const json& j, LoadContext& ctx) { v = detail::readNumber<T>(j, ctx); }
};

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void load(T& v, const json& j, LoadContext& ctx) { v = detail::readNumber<T>(j, ctx); }
};

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void load(T& v, const json& j, LoadContext& ctx) {
        // The value is range-checked as an int and then cast. Unlike an integer field, an enum
        // refuses 3.0, because the test asks for a number stored as an integer.
        if (j.is_number_integer()) v = T(detail::readNumber<int>(j, ctx));
        else ctx.fail(std::string("expected a whole number, got ") + j.type_name());
    }
};

template <> struct FieldCodec<std::string> {
    static void load(std::string& v, const json& j, LoadContext& ctx) {
        if (j.is_string()) v = j.get<std::string>();
        else if (j.is_null()) v.clear();
        else ctx.fail(std::string("expected a text, got ") + j.type_name());
    }
};

template <> struct FieldCodec<glm::vec2> {
    static void load(glm::vec2& v, const json& j, LoadContext& ctx) { detail::readFloats<2>(&v.x, j, ctx); }
};
template <> struct FieldCodec<glm::vec3> {
    static void load(glm::vec3& v, const json& j, LoadContext& ctx) { detail::readFloats<3>(&v.x, j, ctx); }
};
template <> struct FieldCodec<glm::vec4> {
    // Colours may be written with three components; alpha is then 1.
    static void load(glm::vec4& v, const json& j, LoadContext& ctx) {
        if (j.is_array() && j.size() == 3) {
            detail::readFloats<3>(&v.x, j, ctx);
            v.w = 1.f;
        } else {
            detail::readFloats<4>(&v.x, j, ctx);
        }
    }
};
template <> struct FieldCodec<glm::quat> {
    // Three numbers are Euler degrees; four are x, y, z, w.
    static void load(glm::quat& q, const json& j, LoadContext& ctx) {
        if (j.is_array() && j.size() == 3) {
            glm::vec3 e;
            detail::readFloats<3>(&e.x, j, ctx);
            q = quatFromEuler(e);
        } else {
            float f[4];
            detail::readFloats<4>(f, j, ctx);
            // The glm constructor takes w first while the scene writes it last: [0, 0, 0, 1]
            // becomes quat(1, 0, 0, 0), the identity.
            q = glm::quat(f[3], f[0], f[1], f[2]);
        }
    }
};

template <> struct FieldCodec<json> {
    static void load(json& v, const json& j, LoadContext&) { v = j; }
};

// References: a path to an object; for a component type, the component of
// that type on the object at the path.
template <class T> struct FieldCodec<Ref<T>> {
    static void load(Ref<T>& ref, const json& j, LoadContext& ctx) {
        if (j.is_null()) {
            ref.reset();
            return;
        }
        if (!j.is_string()) ctx.fail(std::string("expected an object path, got ") + j.type_name());
        // The function captures ref by reference, so the field must stay at its address until it
        // has run. A path without an object empties the reference, while an object that lacks the
        // wanted component is an error.
        ctx.deferObject(j.get<std::string>(), [&](SceneObject* o) {
            if (!o) {
                ref.reset();
                return;
            }
            if constexpr (std::is_same_v<T, SceneObject>) {
                ref.reset(o);
            } else {
                T* c = o->getComponent<T>();
                if (!c) ctx.fail("object '" + o->name() + "' has no component of the field's type");
                ref.reset(c);
            }
        });
    }
    static void remap(Ref<T>& ref, const RefMapper& map) {
        T* p = ref.get();
        if (!p) return;
        if constexpr (std::is_same_v<T, SceneObject>) {
            ref.reset(map(p));
        } else {
            SceneObject* mapped = map(&p->object());
            // A component is found again through its object: map the owner, then take the first T
            // on the result. When the owner maps to itself the reference is left alone; looking it
            // up again could swap a second T on that object for the first.
            if (mapped != &p->object()) ref.reset(mapped->getComponent<T>());
        }
    }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static void load(std::vector<T>& v, const json& j, LoadContext& ctx) {
        if (!j.is_array()) ctx.fail(std::string("expected an array, got ") + j.type_name());
        v.clear();
        // Cleared first so that no old element shows through, then sized once to the final count.
        // Growing element by element could reallocate and leave the addresses captured by the Ref
        // codec dangling.
        v.resize(j.size());
        // Elements must not move once deferred references point at them.
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::load(v[i], j[i], ctx);
    }
    static void remap(std::vector<T>& v, const RefMapper& map) {
        // This remap exists for every vector, so field() gives each vector field one. For elements
        // without a remap, such as floats, it does nothing; nested vectors are followed down to
        // their references.
        if constexpr (requires(T & t) { FieldCodec<T>::remap(t, map); })
            for (auto& e : v) FieldCodec<T>::remap(e, map);
    }
};

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class C, class M> TypeBuilder& field(const char* name, M C::*member) {
        // C may be a base of T, which lets a description list inherited members.
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = name;
        f.load = [member](Component& c, const json& j, LoadContext& ctx) {
            // The cast is unchecked: the component passed in must really be a T, which isInstance
            // can tell.
            FieldCodec<M>::load(static_cast<T&>(c).*member, j, ctx);
        };
        // For a codec without remap, such as a number's, f.remap stays unset, so it has to be
        // tested before it is called.
        if constexpr (requires(M & m, const RefMapper& map) { FieldCodec<M>::remap(m, map); })
            f.remap = [member](Component& c, const RefMapper& map) {
                FieldCodec<M>::remap(static_cast<T&>(c).*member, map);
            };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field read by a function of the scene's value, for formats of its own.
    TypeBuilder& fieldWith(const char* name, std::function<void(T&, const json&, LoadContext&)> load) {
        // No remap is set here, so references that such a function fills in are not redirected
        // after a copy.
        FieldInfo f;
        f.name = name;
        f.load = [load](Component& c, const json& j, LoadContext& ctx) { load(static_cast<T&>(c), j, ctx); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class C> TypeBuilder& op(const char* name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        // The flag tells whether the method takes the text argument. Here it is false and the
        // wrapper drops whatever text it is given.
        info_.operations.push_back(
            {name, false, [fn](Component& c, const std::string&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class C> TypeBuilder& op(const char* name, void (C::*fn)(const std::string&)) {
        static_assert(std::is_base_of_v<C, T>);
        info_.operations.push_back(
            {name, true, [fn](Component& c, const std::string& a) { (static_cast<T&>(c).*fn)(a); }});
        return *this;
    }
    // A separate overload because pointers to methods do not convert: one taking std::string by
    // value does not match the const reference form.
    template <class C> TypeBuilder& op(const char* name, void (C::*fn)(std::string)) {
        static_assert(std::is_base_of_v<C, T>);
        info_.operations.push_back(
            {name, true, [fn](Component& c, const std::string& a) { (static_cast<T&>(c).*fn)(a); }});
        return *this;
    }
    // Inherit the fields and operations of a registered base class.
    template <class Base> TypeBuilder& inherit() {
        static_assert(std::is_base_of_v<Base, T>);
        TypeInfo tmp;
        TypeBuilder<Base> b(tmp);
        // Runs the base's description afresh into a temporary TypeInfo instead of asking the
        // registry, so it does not matter whether Base was added before T. The copied functions
        // cast to Base, which holds for a T as well. The entries land where inherit is called in
        // the description.
        Base::describe(b);
        for (auto& f : tmp.fields) info_.fields.push_back(f);
        for (auto& o : tmp.operations) info_.operations.push_back(o);
        return *this;
    }

private:
    TypeInfo& info_;
};

namespace detail {
// Whether T has its own override of a Behaviour callback. When the member
// cannot be named from here (private, overloaded) it counts as overridden.
#define ENG_OVERRIDES(T, fn)                                                                                           \
    [] {                                                                                                               \
        if constexpr (requires { &T::fn; }) return !std::is_same_v<decltype(&T::fn), decltype(&::eng::Behaviour::fn)>; \
        else return true;                                                                                              \
    }()
// Builds the bit mask by comparing types: for an inherited method &T::update has the type of a
// pointer into Behaviour, while an override in T or in a class between changes that class. A
// component overriding update alone gets just callbacks::Update, and one that is not a Behaviour
// gets 0. Counting an unnameable method as overridden may set a bit too many, but does not hide an
// override.
template <class T> unsigned overriddenCallbacks() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        return (ENG_OVERRIDES(T, fixedUpdate) ? callbacks::FixedUpdate : 0u) |
               (ENG_OVERRIDES(T, update) ? callbacks::Update : 0u) |
               (ENG_OVERRIDES(T, lateUpdate) ? callbacks::LateUpdate : 0u) |
               (ENG_OVERRIDES(T, onScreenDraw) ? callbacks::ScreenDraw : 0u);
    }
}
#undef ENG_OVERRIDES
} // namespace detail

template <class T, class Describe> bool TypeRegistry::add(const char* name, const char* className, Describe describe) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->className = className;
    info->type = std::type_index(typeid(T));
    info->callbacks = detail::overriddenCallbacks<T>();
    info->create = [] { return std::unique_ptr<Component>(new T()); };
    // Without a copy constructor clone stays unset. The copy is made as a T, so a component of a
    // class derived from T would lose its own part; it must be cloned through its own TypeInfo.
    if constexpr (std::is_copy_constructible_v<T>)
        info->clone = [](const Component& c) { return std::unique_ptr<Component>(new T(static_cast<const T&>(c))); };
    // Accepts derived classes too, so SceneObject::getComponent with the name of a base type finds
    // a component of a derived one.
    info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    TypeBuilder<T> builder(*info);
    describe(builder);
    // Comes last because the move gives the TypeInfo away, and builder refers to that same
    // TypeInfo; the description has to be complete by then.
    insert(std::move(info));
    return true;
}

} // namespace eng
