/*
 * Fills in the build date and version from macros at compile time.
 */
#include "menus/BuildConstants.h"

namespace rb {

const std::string_view BuildConstants::buildDate = __DATE__ " " __TIME__;
const std::string_view BuildConstants::version = RUNEBOARD_BUILD_VERSION;

}  // namespace rb
