// Readable type names for logs ("rb::GameManager" rather than a mangled symbol).
#pragma once

#include <string>
#include <typeinfo>

namespace rb {

std::string Demangle(const char* mangled);

template <class T>
std::string TypeName() {
  return Demangle(typeid(T).name());
}
template <class T>
std::string TypeName(const T& object) {
  return Demangle(typeid(object).name());
}

}  // namespace rb
