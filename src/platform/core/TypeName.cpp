/*
 * Demangles a type symbol, copying the malloc'd result before freeing it, or returns the symbol
 * when that fails.
 */
#include "platform/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>

namespace rb {

std::string Demangle(const char* mangled) {
  int status = 0;
  char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string result = (status == 0 && out) ? out : mangled;
  std::free(out);
  return result;
}

}  // namespace rb
