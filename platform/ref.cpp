// Objects and references: creation order, the mark of destruction, and the report of a
// dereferenced dead reference.
#include "platform/ref.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/log.h"

namespace engine {

namespace {
uint64_t& RefObjectSerials() {
    static uint64_t serial = 0;
    return serial;
}

std::string RefReadableType(const std::type_info* type) {
    if (!type) return "object";
    int status = 0;
    char* name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type->name();
    std::free(name);
    if (out.rfind("engine::", 0) == 0) out = out.substr(8);
    return out;
}

// Atomic: objects may be made off the main thread (a worker building a model), though the
// hierarchy is only read on it.
std::atomic<uint64_t>& RefHierarchyGeneration() {
    static std::atomic<uint64_t> generation{1};
    return generation;
}

}  // namespace

uint64_t HierarchyGeneration() {
    return RefHierarchyGeneration().load(std::memory_order_relaxed);
}

void ChangeHierarchy() {
    RefHierarchyGeneration().fetch_add(1, std::memory_order_relaxed);
}

Object::Object() : liveness_(std::make_shared<Liveness>()), serial_(++RefObjectSerials()) {
    ChangeHierarchy();
}

void Object::MarkDestroyed(const std::string& name) {
    ChangeHierarchy();
    liveness_->alive = false;
    liveness_->lastName = name;
    liveness_->type = &typeid(*this);
}

void DeadReferenceFailure(const Liveness* liveness) {
    std::string message;
    if (!liveness)
        message = "An empty reference was dereferenced";
    else
        message = "A reference to the destroyed " + RefReadableType(liveness->type) + " '" +
                  (liveness->lastName.empty() ? std::string("(unnamed)") : liveness->lastName) +
                  "' was dereferenced; check a reference before using it";
    Log::Error(message);
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine
