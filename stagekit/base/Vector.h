/*
 * Wraps a std::vector of Ref pointers so that storing an element retains it and removing it
 * releases it. Null elements are allowed and skipped in the counting. Operations that drop an
 * element take it out of the storage first and release it last, since a release can run a
 * destructor that reaches back to this vector. Copies take references of their own, while moves
 * and swaps hand over the existing ones.
 */
#pragma once

#include "stagekit/base/BlockPool.h"
#include "stagekit/base/Ref.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace stagekit {

// An array that holds one reference to each element it stores. Its storage comes from the
// engine's free lists, as children and a sequence's actions come and go every frame.
template <typename T> class Vector {
    static_assert(std::is_convertible<T, Ref*>::value, "Vector holds Ref pointers");

public:
    using Storage = std::vector<T, PoolAllocator<T>>;
    using iterator = typename Storage::iterator;
    using const_iterator = typename Storage::const_iterator;

    Vector() = default;
    explicit Vector(std::size_t capacity) { _data.reserve(capacity); }
    // The storage copies bare pointers, so the references are added afterwards.
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    // No count changes: the references travel with the storage, and the source is left empty.
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) {}
    ~Vector() { clear(); }

    Vector& operator=(const Vector& other) {
        if (this != &other) {
            // The copy holds its references before the old elements are released at the end of
            // this block, so an object found in both vectors never drops to zero in between.
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            // Moving the storage alone would drop the old pointers without releasing them.
            clear();
            _data = std::move(other._data);
        }
        return *this;
    }

    void swap(Vector& other) noexcept { _data.swap(other._data); }
    void reserve(std::size_t n) { _data.reserve(n); }
    std::size_t capacity() const { return _data.capacity(); }
    std::size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }

    // Reordering through these iterators keeps the counts right; overwriting an element does not,
    // as no reference is taken or given up. `replace` does both.
    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

    T at(std::size_t index) const { return _data.at(index); }
    T operator[](std::size_t index) const { return _data[index]; }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }

    long getIndex(T object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        // The first match wins when an object is stored twice; -1 means absent.
        return it == _data.end() ? -1 : static_cast<long>(it - _data.begin());
    }
    bool contains(T object) const { return getIndex(object) >= 0; }

    void pushBack(T object) {
        if (object)
            object->retain();
        _data.push_back(object);
    }
    void insert(std::size_t index, T object) {
        if (object)
            object->retain();
        _data.insert(_data.begin() + static_cast<long>(index), object);
    }
    void popBack() {
        // The pointer is kept aside because the element must leave the vector before its release.
        T last = _data.back();
        _data.pop_back();
        if (last)
            last->release();
    }
    // Removes the first occurrence; returns whether it was found.
    bool eraseObject(T object) {
        auto it = std::find(_data.begin(), _data.end(), object);
        if (it == _data.end())
            return false;
        _data.erase(it);
        // Gives up one reference for the one entry removed; a duplicate further on keeps its own.
        if (object)
            object->release();
        return true;
    }
    iterator erase(std::size_t index) {
        T object = _data[index];
        auto it = _data.erase(_data.begin() + static_cast<long>(index));
        if (object)
            object->release();
        return it;
    }
    void replace(std::size_t index, T object) {
        // Retaining first matters when the slot already holds `object` with a count of 1: it goes
        // 1, 2, 1 instead of reaching 0 and being destroyed.
        if (object)
            object->retain();
        T old = _data[index];
        _data[index] = object;
        if (old)
            old->release();
    }
    void clear() {
        // Detach first: releasing may destroy objects that look at this vector.
        Storage old;
        old.swap(_data);
        for (T object : old)
            if (object)
                object->release();
    }

    const Storage& data() const { return _data; }

private:
    void retainAll() {
        for (T object : _data)
            if (object)
                object->retain();
    }
    Storage _data;
};

} // namespace stagekit
