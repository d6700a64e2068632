/*
 * Wraps a std::vector of pointers and pairs every entry with one reference. Adding retains,
 * removing releases, and moves or swaps hand references over without changing counts. Releasing
 * may destroy an object and run its destructor, so removals take the entry out of the vector
 * first. Entries must not be null, since retain() and release() are called on them unchecked.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

// A vector of reference-counted objects that owns one reference to each element.
template <typename T>
class RetainVector {
public:
    using const_iterator = typename std::vector<T*>::const_iterator;

    RetainVector() = default;
    RetainVector(const RetainVector& other) : items_(other.items_) { retainAll(); }
    // The references move along with the pointers; the source must end up empty, or both would
    // release them.
    RetainVector(RetainVector&& other) noexcept : items_(std::move(other.items_)) { other.items_.clear(); }
    ~RetainVector() { clear(); }

    RetainVector& operator=(const RetainVector& other) {
        if (this != &other) {
            // The new elements are retained before the old ones are released, when copy goes out
            // of scope. An object in both vectors therefore cannot drop to zero in between.
            RetainVector copy(other);
            swap(copy);
        }
        return *this;
    }
    RetainVector& operator=(RetainVector&& other) noexcept {
        if (this != &other) {
            clear();
            items_.swap(other.items_);
        }
        return *this;
    }

    void pushBack(T* object) {
        object->retain();
        items_.push_back(object);
    }
    void insert(std::size_t index, T* object) {
        // index may run from 0 to size(); size() appends.
        object->retain();
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), object);
    }
    // Removes the first occurrence; returns whether it was there.
    bool eraseObject(T* object) {
        auto found = std::find(items_.begin(), items_.end(), object);
        if (found == items_.end())
            return false;
        items_.erase(found);
        // The vector's reference kept the object alive until here; the pointer may dangle
        // afterwards.
        object->release();
        return true;
    }
    void erase(std::size_t index) {
        T* object = items_[index];
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        object->release();
    }
    void clear() {
        std::vector<T*> old;
        // Code that runs during the releases sees an empty vector, not one with half its pointers
        // dead.
        old.swap(items_);
        for (T* object : old)
            object->release();
    }
    void swap(RetainVector& other) noexcept { items_.swap(other.items_); }

    bool contains(const T* object) const { return std::find(items_.begin(), items_.end(), object) != items_.end(); }
    long indexOf(const T* object) const {
        // Compares addresses, not contents, and finds the first match.
        auto found = std::find(items_.begin(), items_.end(), object);
        return found == items_.end() ? -1 : static_cast<long>(found - items_.begin());
    }
    // Throws std::out_of_range for a bad index, while operator[] does not check.
    T* at(std::size_t index) const { return items_.at(index); }
    T* operator[](std::size_t index) const { return items_[index]; }
    T* front() const { return items_.front(); }
    T* back() const { return items_.back(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    // Lends the pointers without adding references; changing this container can invalidate
    // iterators taken from it.
    const std::vector<T*>& raw() const { return items_; }

    // Reorders without touching counts (the scene graph sorts its children with it).
    template <typename Compare>
    void stableSort(Compare compare) { std::stable_sort(items_.begin(), items_.end(), compare); }

private:
    void retainAll() {
        for (T* object : items_)
            object->retain();
    }
    std::vector<T*> items_;
};

}  // namespace engine
