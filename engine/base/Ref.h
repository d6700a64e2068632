#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace engine {

// Intrusive reference count. Objects start with a count of 1 owned by whoever called `new`;
// create() functions hand that reference to the autorelease pool, so a fresh object lives
// until the end of the frame unless a parent or a retaining container takes it.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++referenceCount_; }
    void release();
    // Gives one reference to the current autorelease pool; returns this for chaining.
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

    // Objects of every Ref type alive right now: the memory benchmark reads it.
    static std::size_t liveCount();
    // Live objects by class, counting those made while type tracking is on. Off by default:
    // then it costs one branch per object made or destroyed.
    static void setTypeTracking(bool enabled);
    static std::map<std::string, std::size_t> liveCountsByType();

protected:
    Ref();
    virtual ~Ref();

private:
    unsigned referenceCount_ = 1;
};

// Keeps the references handed to it until drain(), which the director calls after each frame.
class AutoreleasePool {
public:
    static AutoreleasePool& current();
    void add(Ref* object);
    // Releases everything added so far; objects added while draining wait for the next drain.
    void drain();
    std::size_t size() const;
    bool contains(const Ref* object) const;

private:
    AutoreleasePool() = default;
};

}  // namespace engine
