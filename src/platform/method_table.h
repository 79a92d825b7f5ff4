#pragma once
// Call-by-name: each component class lists the methods that delayed calls and messages may
// reach, in one constant table. An unknown name is a fault, never a silent no-op.
//
//   std::span<const Method> methods() const override {
//     static constexpr Method table[] = {ESCAPE_METHOD(Stage0Code, invoke_show_x), ...};
//     return table;
//   }
#include <span>
#include <string>
#include <string_view>

#include "arg.h"

namespace escape {

class Component;

struct Method {
  std::string_view name;
  void (*call)(Component& self, const Arg& arg);  // arg's kind is checked against `kind` first
  ArgKind kind;
};

namespace detail {
template <class F> struct MemberTraits;
template <class C> struct MemberTraits<void (C::*)()> {
  using Class = C;
  static constexpr ArgKind kind = ArgKind::None;
};
template <class C> struct MemberTraits<void (C::*)(int)> {
  using Class = C;
  static constexpr ArgKind kind = ArgKind::Int;
};
template <class C> struct MemberTraits<void (C::*)(bool)> {
  using Class = C;
  static constexpr ArgKind kind = ArgKind::Bool;
};
template <class C> struct MemberTraits<void (C::*)(std::string)> {
  using Class = C;
  static constexpr ArgKind kind = ArgKind::String;
};
template <class C> struct MemberTraits<void (C::*)(const std::string&)> {
  using Class = C;
  static constexpr ArgKind kind = ArgKind::String;
};

template <auto Fn> void thunk(Component& c, const Arg& a) {
  using T = MemberTraits<decltype(Fn)>;
  auto& self = static_cast<typename T::Class&>(c);
  if constexpr (T::kind == ArgKind::None) (self.*Fn)();
  else if constexpr (T::kind == ArgKind::Int) (self.*Fn)(std::get<int>(a));
  else if constexpr (T::kind == ArgKind::Bool) (self.*Fn)(std::get<bool>(a));
  else (self.*Fn)(std::get<std::string>(a));
}
}  // namespace detail

template <auto Fn> constexpr Method method(std::string_view name) {
  return {name, &detail::thunk<Fn>, detail::MemberTraits<decltype(Fn)>::kind};
}

#define ESCAPE_METHOD(Class, name) ::escape::method<&Class::name>(#name)

// The answer to a delayed call by a name that no row of a table holds: `method`, a row taking a
// string, is called with the name itself; or none, and `why` says what the name lacks (empty:
// it means nothing to the component).
struct NamedCall {
  const Method* method = nullptr;
  std::string why;
};

// The entry of table named `name`, or nullptr.
inline const Method* findMethod(std::span<const Method> table, std::string_view name) {
  for (const auto& m : table)
    if (m.name == name) return &m;
  return nullptr;
}

}  // namespace escape
