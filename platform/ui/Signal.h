#pragma once

#include <functional>
#include <utility>
#include <vector>

// A list of listeners that an event calls in the order they were added.
//  - a listener may add or remove listeners (itself included) while the event runs: the event
//    calls the listeners present when it began, minus those removed since
//  - copying a signal gives an empty one: listeners belong to whoever added them, so a row
//    copied from an entry template starts without the template's bindings
template <typename... Args> class Signal {
  public:
    using ListenerId = int;

    Signal() = default;
    Signal(const Signal&) {}
    Signal& operator=(const Signal&) {
        listeners_.clear();
        return *this;
    }

    ListenerId Add(std::function<void(Args...)> listener) {
        const ListenerId id = nextId_++;
        listeners_.push_back({id, std::move(listener)});
        return id;
    }
    // Unknown ids are ignored.
    void Remove(ListenerId id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { listeners_.clear(); }
    size_t Count() const { return listeners_.size(); }

    void Invoke(Args... args) {
        if (listeners_.empty()) return;
        const ListenerId end = nextId_;
        // Walk by id rather than by position so that removals during the call are honoured.
        ListenerId last = 0;
        for (;;) {
            const Entry* next = nullptr;
            for (const Entry& e : listeners_)
                if (e.id > last && e.id < end && (!next || e.id < next->id)) next = &e;
            if (!next) return;
            last = next->id;
            std::function<void(Args...)> call = next->listener; // survives the listener's removal
            call(args...);
        }
    }

  private:
    struct Entry {
        ListenerId id;
        std::function<void(Args...)> listener;
    };
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};
