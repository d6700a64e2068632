#include "engine/base/Ref.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <vector>

namespace engine {

namespace {

std::atomic<std::size_t> liveObjects{0};

std::vector<Ref*>& pooled() {
    static std::vector<Ref*> objects;
    return objects;
}

}  // namespace

Ref::Ref() { ++liveObjects; }

Ref::~Ref() { --liveObjects; }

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
