/*
 * Gives every Object its id from one process-wide atomic counter.
 */
#include "platform/core/Object.h"

#include <atomic>

namespace rb {
namespace {
std::atomic<std::uint64_t> gNextId{1};
}

Object::Object() : id_(gNextId++) {}
Object::~Object() = default;

}  // namespace rb
