#pragma once

#include <algorithm>
#include <bit>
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
// pointer to the elements and a 32-bit count. A list of its own has room for the count rounded
// up to a power of two, so no capacity is kept.
//
// The elements are either the list's own (on the heap, freed with it) or lent by whoever made the
// list: the grouping fills its sets from one block it frees once all of them are gone, and lets
// a set show a stretch of another's elements. A lent list never frees or changes its elements:
// any change other than through an element moves it to storage of its own first.
// A copy always owns its elements.
template <typename T> class SessionSetList {
  public:
    // T is often a pointer, whose size is meant here.
    static constexpr size_t elementBytes = sizeof(T); // NOLINT(bugprone-sizeof-expression)
    static_assert(std::is_trivially_copyable_v<T> && elementBytes <= sizeof(void*));

    using value_type = T;
    using size_type = uint32_t;
    using iterator = T*;
    using const_iterator = const T*;
    using reference = T&;
    using const_reference = const T&;

    static constexpr uint32_t inlineCapacity = sizeof(void*) / elementBytes;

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

    // Starts an empty list on `storage`, which the lender has counted room in and which outlives
    // the list; Fill puts the elements there. Only for more elements than fit in place.
    void Lend(T* storage) {
        assert(empty() && "a list is lent its storage while it is empty");
        Release();
        storage_.heap = storage;
        sizeAndFlags_ = lentBit;
    }
    // Adds an element: into the room a lender counted, or as push_back does.
    void Fill(T value) {
        if (!IsLent()) return push_back(value);
        storage_.heap[Size()] = value;
        ++sizeAndFlags_;
    }
    // Shows the `count` elements at `elements`, which outlive the list.
    void Share(T* elements, uint32_t count) {
        assert(empty() && "a list shares elements while it is empty");
        if (count <= inlineCapacity) {
            assign(elements, elements + count);
            return;
        }
        Lend(elements);
        sizeAndFlags_ |= count;
    }

    T* data() { return InPlace() ? storage_.inPlace : storage_.heap; }
    const T* data() const { return InPlace() ? storage_.inPlace : storage_.heap; }
    iterator begin() { return data(); }
    iterator end() { return data() + Size(); }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + Size(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    size_t size() const { return Size(); }
    bool empty() const { return Size() == 0; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[Size() - 1]; }
    const T& back() const { return data()[Size() - 1]; }

    // The room of a list of its own follows its count; only a lent list moves to its own here.
    void reserve(size_t) {
        if (IsLent()) Grow(Size());
    }
    void push_back(T value) {
        const uint32_t size = Size();
        if (IsLent() || size == Capacity()) {
            Grow(size + 1)[size] = value;
        } else {
            ++sizeAndFlags_;
            data()[size] = value;
        }
    }
    void pop_back() { Shrink(Size() - 1); }
    void clear() {
        Release();
        sizeAndFlags_ = 0;
    }
    template <typename It>
    requires(!std::is_integral_v<It>) void assign(It first, It last) {
        // Read before anything is freed: the source may be this list's own elements.
        const std::vector<T> values(first, last);
        clear();
        std::copy(values.begin(), values.end(), Grow(values.size()));
    }
    void assign(size_t count, T value) {
        clear();
        std::fill_n(Grow(count), count, value);
    }
    template <typename It> void insert(const_iterator at, It first, It last) {
        const auto offset = static_cast<size_t>(at - begin());
        const std::vector<T> added(first, last);
        const size_t size = Size();
        T* base;
        if (IsLent() || size + added.size() > Capacity()) {
            base = Grow(size + added.size());
        } else {
            sizeAndFlags_ += static_cast<uint32_t>(added.size());
            base = data();
        }
        std::memmove(base + offset + added.size(), base + offset, (size - offset) * elementBytes);
        std::copy(added.begin(), added.end(), base + offset);
    }
    iterator erase(const_iterator first, const_iterator last) {
        const auto from = static_cast<size_t>(first - begin());
        const auto to = static_cast<size_t>(last - begin());
        const size_t size = Size();
        T* base = IsLent() ? Grow(size) : data();
        std::memmove(base + from, base + to, (size - to) * elementBytes);
        Shrink(size - (to - from));
        return data() + from;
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

    uint32_t Size() const { return sizeAndFlags_ & ~lentBit; }
    bool IsLent() const { return (sizeAndFlags_ & lentBit) != 0; }
    bool InPlace() const { return !IsLent() && Size() <= inlineCapacity; }
    // The room of the list's own storage.
    size_t Capacity() const { return InPlace() ? inlineCapacity : std::bit_ceil(size_t{Size()}); }

    // Makes the list one of `size` elements in storage of its own (in place when they fit),
    // keeping those it has up to that count; the rest are the caller's to write.
    T* Grow(size_t size) {
        assert(size < lentBit && "a session set holds fewer than two billion entries");
        const size_t kept = std::min<size_t>(Size(), size);
        T inPlace[inlineCapacity];
        T* heap = nullptr;
        if (size <= inlineCapacity) {
            std::memcpy(inPlace, data(), kept * elementBytes);
        } else {
            heap = static_cast<T*>(::operator new(elementBytes* std::bit_ceil(size)));
            std::memcpy(heap, data(), kept * elementBytes);
        }
        Release();
        if (heap)
            storage_.heap = heap;
        else
            std::memcpy(storage_.inPlace, inPlace, kept * elementBytes);
        sizeAndFlags_ = static_cast<uint32_t>(size);
        return data();
    }
    // Drops the elements past `size`, back in place once they fit.
    void Shrink(size_t size) {
        if (IsLent() || (!InPlace() && size <= inlineCapacity))
            Grow(size);
        else
            sizeAndFlags_ = static_cast<uint32_t>(size);
    }
    void Release() {
        if (!IsLent() && !InPlace()) ::operator delete(storage_.heap);
        storage_.heap = nullptr;
    }
    void TakeFrom(SessionSetList& other) {
        storage_ = other.storage_;
        sizeAndFlags_ = other.sizeAndFlags_;
        other.storage_.heap = nullptr;
        other.sizeAndFlags_ = 0;
    }

    union Storage {
        T* heap;
        T inPlace[inlineCapacity];
    } storage_{};
    uint32_t sizeAndFlags_ = 0; // the count, with lentBit when the storage is not the list's own
};
