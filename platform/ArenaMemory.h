#pragma once

// Lists that draw on one arena, freed all at once: std::pmr where the standard library has it,
// and a small form of the same where it does not (the libc++ of the WebAssembly build).
//  - ArenaMemory::Resource: what a list draws on (std::pmr::memory_resource)
//  - ArenaMemory::MonotonicArena: hands out memory in order from blocks it frees only when it
//    goes (std::pmr::monotonic_buffer_resource)
//  - ArenaMemory::Vector<T>: a vector on a Resource, the default heap when given none; a copy
//    uses the default heap, a move takes its source's resource along (std::pmr::vector)
#include <vector>

#if __has_include(<memory_resource>)
#include <memory_resource>
#else
#define BL_PORTABLE_ARENA_MEMORY 1
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#endif

namespace ArenaMemory {

#if !defined(BL_PORTABLE_ARENA_MEMORY)

using Resource = std::pmr::memory_resource;
using MonotonicArena = std::pmr::monotonic_buffer_resource;
template <typename T> using Vector = std::pmr::vector<T>;

#else

class Resource {
  public:
    virtual ~Resource() = default;
    void* allocate(size_t bytes, size_t alignment) { return DoAllocate(bytes, alignment); }
    void deallocate(void* block, size_t bytes, size_t alignment) { DoDeallocate(block, bytes, alignment); }

  protected:
    virtual void* DoAllocate(size_t bytes, size_t alignment) = 0;
    virtual void DoDeallocate(void* block, size_t bytes, size_t alignment) = 0;
};

class HeapResource final : public Resource {
  public:
    static HeapResource& Instance() {
        static HeapResource heap;
        return heap;
    }

  protected:
    void* DoAllocate(size_t bytes, size_t alignment) override {
        return ::operator new(bytes, std::align_val_t(alignment));
    }
    void DoDeallocate(void* block, size_t, size_t alignment) override {
        ::operator delete(block, std::align_val_t(alignment));
    }
};

class MonotonicArena final : public Resource {
  public:
    explicit MonotonicArena(size_t initialSize) : nextBlockSize_(std::max<size_t>(initialSize, 64)) {}
    MonotonicArena(const MonotonicArena&) = delete;
    MonotonicArena& operator=(const MonotonicArena&) = delete;
    ~MonotonicArena() override {
        while (blocks_) {
            Block* next = blocks_->next;
            ::operator delete(blocks_);
            blocks_ = next;
        }
    }

  protected:
    void* DoAllocate(size_t bytes, size_t alignment) override {
        size_t start = (used_ + alignment - 1) / alignment * alignment;
        if (!blocks_ || start + bytes > capacity_) {
            const size_t size = std::max(nextBlockSize_, bytes + alignment);
            auto* block = static_cast<Block*>(::operator new(sizeof(Block) + size));
            block->next = blocks_;
            blocks_ = block;
            capacity_ = size;
            nextBlockSize_ = size * 2;
            const auto base = reinterpret_cast<uintptr_t>(Data());
            start = (alignment - base % alignment) % alignment;
        }
        used_ = start + bytes;
        return Data() + start;
    }
    void DoDeallocate(void*, size_t, size_t) override {}

  private:
    struct alignas(std::max_align_t) Block {
        Block* next;
    };
    unsigned char* Data() { return reinterpret_cast<unsigned char*>(blocks_ + 1); }

    Block* blocks_ = nullptr;
    size_t capacity_ = 0;
    size_t used_ = 0;
    size_t nextBlockSize_;
};

template <typename T> class Allocator {
  public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::false_type;
    using propagate_on_container_swap = std::false_type;

    Allocator() noexcept : resource_(&HeapResource::Instance()) {}
    Allocator(Resource* resource) noexcept : resource_(resource) {} // NOLINT: converts, as std::pmr's does
    template <typename U> Allocator(const Allocator<U>& other) noexcept : resource_(other.resource()) {}

    T* allocate(size_t count) { return static_cast<T*>(resource_->allocate(count * sizeof(T), alignof(T))); }
    void deallocate(T* block, size_t count) { resource_->deallocate(block, count * sizeof(T), alignof(T)); }
    Allocator select_on_container_copy_construction() const { return Allocator(); }
    Resource* resource() const { return resource_; }

    template <typename U> bool operator==(const Allocator<U>& other) const {
        return resource_ == other.resource();
    }

  private:
    Resource* resource_;
};

template <typename T> using Vector = std::vector<T, Allocator<T>>;

#endif

} // namespace ArenaMemory
