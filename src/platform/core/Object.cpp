/*
 * Gives each object a rising id and a shared life flag, which the destructor clears so that every
 * Ref reads empty.
 */
#include "platform/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace engine {

namespace {
std::int64_t g_nextInstanceId = 1;
}

Object::Object(std::string name)
    : name_(std::move(name)), id_(g_nextInstanceId++), life_(std::make_shared<Lifetime>()) {}

Object::~Object() { life_->alive = false; }

std::string Object::GetTypeName() const {
    const char* raw = typeid(*this).name();
    int status = 0;
    char* d = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : raw;
    // The demangler allocates its result with malloc; free also accepts the null of a failure.
    std::free(d);
    // Engine classes read without their namespace, like game classes.
    if (out.rfind("engine::", 0) == 0) out.erase(0, 8);
    return out;
}

}  // namespace engine
