#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>
#include <vector>

// The list a session set keeps its sessions or exercise ids in. A long history makes about one
// session set per session, most of them holding one session of one exercise, so the list is kept
// small: one pointer's width of elements held in place (one session, two ids), otherwise a
// pointer to the elements and two 32-bit counts.
//
// The elements are either the list's own (on the heap, freed with it) or lent by whoever made the
// list (the grouping lends each of its sets a piece of one block it frees once all of them are
// gone). A lent list never frees its elements; grown past what it was lent, it moves to the heap.
// A copy always owns its elements.
template <typename T> class SessionSetList {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(void*));

  public:
    using value_type = T;
    using size_type = uint32_t;
    using iterator = T*;
    using const_iterator = const T*;
    using reference = T&;
    using const_reference = const T&;

    static constexpr uint32_t inlineCapacity = sizeof(void*) / sizeof(T);

    SessionSetList() = default;
    SessionSetList(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
    template <typename It>
    requires(!std::is_integral_v<It>) SessionSetList(It first, It last) { assign(first, last); }
    SessionSetList(const SessionSetList& other) { assign(other.begin(), other.end()); }
    SessionSetList(SessionSetList&& other) noexcept { TakeFrom(other); }
    SessionSetList& operator=(const SessionSetList& other) {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    SessionSetList& operator=(SessionSetList&& other) noexcept {
        if (this != &other) {
            Release();
            TakeFrom(other);
        }
        return *this;
    }
    ~SessionSetList() { Release(); }

    // Starts an empty list on `storage`, room for `capacity` elements that outlive the list.
    // Room for no more than fits in place is not needed and not taken.
    void Lend(T* storage, uint32_t capacity) {
        assert(size_ == 0 && "a list is lent its storage while it is empty");
        if (capacity <= inlineCapacity) return;
        Release();
        storage_.heap = storage;
        capacity_ = capacity | lentBit;
    }

    // Holds the `count` elements at `elements`, which outlive the list and which it never changes:
    // a change of the list (other than through its elements) moves it to storage of its own.
    void Share(T* elements, uint32_t count) {
        assert(size_ == 0 && "a list shares elements while it is empty");
        if (count <= inlineCapacity) {
            assign(elements, elements + count);
            return;
        }
        Release();
        storage_.heap = elements;
        size_ = count;
        capacity_ = count | lentBit | sharedBit;
    }

    T* data() { return IsInline() ? storage_.inPlace : storage_.heap; }
    const T* data() const { return IsInline() ? storage_.inPlace : storage_.heap; }
    iterator begin() { return data(); }
    iterator end() { return data() + size_; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return Capacity(); }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[size_ - 1]; }
    const T& back() const { return data()[size_ - 1]; }

    void reserve(size_t count) {
        if (count > Capacity()) MoveToHeap(static_cast<uint32_t>(count));
    }
    void push_back(T value) {
        if (size_ == Capacity()) MoveToHeap(std::max<uint32_t>(size_ * 2, inlineCapacity * 2));
        data()[size_++] = value;
    }
    void pop_back() {
        OwnBeforeChange();
        --size_;
    }
    void clear() {
        if (capacity_ & sharedBit) Release();
        size_ = 0;
    }
    template <typename It>
    requires(!std::is_integral_v<It>) void assign(It first, It last) {
        clear();
        reserve(static_cast<size_t>(std::distance(first, last)));
        for (; first != last; ++first)
            data()[size_++] = *first;
    }
    void assign(size_t count, T value) {
        clear();
        reserve(count);
        std::fill_n(data(), count, value);
        size_ = static_cast<uint32_t>(count);
    }
    template <typename It> void insert(const_iterator at, It first, It last) {
        const size_t offset = static_cast<size_t>(at - begin());
        const auto added = static_cast<size_t>(std::distance(first, last));
        if (size_ + added > Capacity())
            MoveToHeap(static_cast<uint32_t>(std::max<size_t>(size_ * 2, size_ + added)));
        T* base = data();
        std::memmove(base + offset + added, base + offset, (size_ - offset) * sizeof(T));
        for (size_t i = 0; first != last; ++first, ++i)
            base[offset + i] = *first;
        size_ += static_cast<uint32_t>(added);
    }
    iterator erase(const_iterator first, const_iterator last) {
        const auto offset = first - data();
        const auto length = last - first;
        OwnBeforeChange();
        first = data() + offset;
        last = first + length;
        T* base = data();
        const size_t from = static_cast<size_t>(first - base);
        const size_t to = static_cast<size_t>(last - base);
        std::memmove(base + from, base + to, (size_ - to) * sizeof(T));
        size_ -= static_cast<uint32_t>(to - from);
        return base + from;
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }

    operator std::vector<T>() const { return std::vector<T>(begin(), end()); } // NOLINT: reads as one

    friend bool operator==(const SessionSetList& a, const SessionSetList& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const SessionSetList& a, const std::vector<T>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

  private:
    static constexpr uint32_t lentBit = 0x8000'0000u;
    static constexpr uint32_t sharedBit = 0x4000'0000u;

    bool IsInline() const { return capacity_ == 0; }
    bool Owns() const { return capacity_ != 0 && !(capacity_ & lentBit); }
    uint32_t Capacity() const { return IsInline() ? inlineCapacity : capacity_ & ~(lentBit | sharedBit); }

    void MoveToHeap(uint32_t capacity) {
        assert(capacity < sharedBit && "a session set holds fewer than a billion entries");
        T* grown = static_cast<T*>(::operator new(sizeof(T) * capacity));
        std::memcpy(grown, data(), size_ * sizeof(T));
        Release();
        storage_.heap = grown;
        capacity_ = capacity;
    }
    // Shared elements are moved out before any change that would write them in place.
    void OwnBeforeChange() {
        if (capacity_ & sharedBit) MoveToHeap(std::max<uint32_t>(size_, inlineCapacity + 1));
    }
    void Release() {
        if (Owns()) ::operator delete(storage_.heap);
        capacity_ = 0;
    }
    void TakeFrom(SessionSetList& other) {
        storage_ = other.storage_;
        size_ = other.size_;
        capacity_ = other.capacity_;
        other.size_ = 0;
        other.capacity_ = 0;
    }

    union Storage {
        T* heap;
        T inPlace[inlineCapacity];
    } storage_{};
    uint32_t size_ = 0;
    // 0: in place; else the room, with lentBit when the room is not the list's own and sharedBit
    // when its elements are another's too
    uint32_t capacity_ = 0;
};
