/*
 * Keeps one reference for as long as the pointer holds an object. The assignments build a
 * temporary and swap with it, so the new object is retained before the temporary's destructor
 * releases the old one.
 */
#pragma once

#include <utility>

namespace engine {

// An owning pointer to a reference-counted object: retains on take, releases on drop.
template <typename T>
class Retained {
public:
    Retained() = default;
    // Adds its own reference: a fresh object with count 1 goes to 2, and its creator still has to
    // give up the first.
    Retained(T* object) : object_(object) {  // NOLINT: implicit on purpose, reads like a pointer
        if (object_)
            object_->retain();
    }
    Retained(const Retained& other) : Retained(other.object_) {}
    Retained(Retained&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~Retained() { reset(); }

    Retained& operator=(const Retained& other) {
        Retained(other).swap(*this);
        return *this;
    }
    Retained& operator=(Retained&& other) noexcept {
        Retained(std::move(other)).swap(*this);
        return *this;
    }
    Retained& operator=(T* object) {
        // Assigning the object already held goes from count 1 to 2 and back to 1, without reaching
        // zero.
        Retained(object).swap(*this);
        return *this;
    }

    void reset() {
        // Cleared before the release, so a destructor that comes back to this pointer finds it
        // empty.
        if (T* old = std::exchange(object_, nullptr))
            old->release();
    }
    void swap(Retained& other) noexcept { std::swap(object_, other.object_); }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const T* other) const { return object_ == other; }

private:
    T* object_ = nullptr;
};

}  // namespace engine
