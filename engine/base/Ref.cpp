/*
 * Implements reference counting, the counts of live objects and the autorelease pool. An object is
 * born with one reference; autorelease() leaves the count alone and passes that reference to the
 * pool, which drain() later gives up. The pool object holds no data, as its list sits in pooled().
 * With type tracking on, constructors and destructors also keep a locked set of live pointers.
 */
#include "engine/base/Ref.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <cxxabi.h>
#include <mutex>
#include <typeinfo>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {

std::atomic<std::size_t> liveObjects{0};
std::atomic<bool> trackingTypes{false};

struct Tracked {
    std::mutex mutex;  // the HTTP thread makes objects too
    std::unordered_set<const Ref*> objects;
};

Tracked& tracked() {
    static Tracked* instance = new Tracked();  // outlives every object destroyed at exit
    return *instance;
}

std::vector<Ref*>& pooled() {
    // No lock guards this list, so autorelease() and drain() must not run on two threads at once.
    static std::vector<Ref*> objects;
    return objects;
}

}  // namespace

Ref::Ref() {
    ++liveObjects;
    if (trackingTypes.load(std::memory_order_relaxed)) {
        std::lock_guard lock(tracked().mutex);
        // The object is still only a Ref at this point, so the pointer is stored and its class is
        // looked up when counting.
        tracked().objects.insert(this);
    }
}

Ref::~Ref() {
    --liveObjects;
    if (trackingTypes.load(std::memory_order_relaxed)) {
        std::lock_guard lock(tracked().mutex);
        // Erasing an object made before tracking began has no effect.
        tracked().objects.erase(this);
    }
}

void Ref::setTypeTracking(bool enabled) {
    trackingTypes = enabled;
    if (!enabled) {
        std::lock_guard lock(tracked().mutex);
        // Objects destroyed while tracking is off are not erased, so keeping the set would leave
        // dangling pointers in it.
        tracked().objects.clear();
    }
}

std::map<std::string, std::size_t> Ref::liveCountsByType() {
    std::map<std::string, std::size_t> counts;
    std::lock_guard lock(tracked().mutex);
    for (const Ref* object : tracked().objects) {
        // Ref has virtual functions, so typeid gives the class of the whole object.
        const char* mangled = typeid(*object).name();
        int status = 0;
        char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        ++counts[status == 0 && readable ? readable : mangled];
        // The demangler allocates with malloc; the map key has its own copy by now.
        std::free(readable);
    }
    return counts;
}

void Ref::release() {
    assert(referenceCount_ > 0 && "released more often than retained");
    if (--referenceCount_ == 0)
        delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

std::size_t Ref::liveCount() { return liveObjects.load(); }

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) { pooled().push_back(object); }

void AutoreleasePool::drain() {
    std::vector<Ref*> draining;
    // A destructor run below may autorelease more objects. Swapping the list out first keeps that
    // from invalidating the loop. An object added twice is released twice.
    draining.swap(pooled());
    for (Ref* object : draining)
        object->release();
}

std::size_t AutoreleasePool::size() const { return pooled().size(); }

bool AutoreleasePool::contains(const Ref* object) const {
    const auto& objects = pooled();
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

}  // namespace engine
