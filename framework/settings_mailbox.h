// SettingsMailbox: the parameter changes a host's control threads hand to the thread that
// processes. Hosts call setParameter from their interface or automation thread while another
// thread is inside a processing call on the same instance; what a change recomputes (delay
// lengths, coefficients, rates) belongs to the processing side, which takes the changes in
// the order they were made at the start of its next block, so a block never runs with half
// of a coefficient set.
//
// One producer at a time (the effect's control lock serialises them) and one consumer (the
// processing call). Neither waits. A producer that finds the ring full marks it overflowed;
// the consumer then re-applies every setting from the latest values instead.
#pragma once

#include <atomic>
#include <cstdint>

class SettingsMailbox {
public:
    struct Change {
        std::int32_t index;
        float value;
    };

    static constexpr std::uint32_t kCapacity = 4096;  // a power of two

    void post(std::int32_t index, float value) {
        const std::uint32_t tail = written.load(std::memory_order_relaxed);
        if (tail - taken.load(std::memory_order_acquire) == kCapacity) {
            overflowed.store(true, std::memory_order_release);
            return;
        }
        ring[tail & (kCapacity - 1)] = {index, value};
        written.store(tail + 1, std::memory_order_release);
    }

    // Hands every waiting change to apply, oldest first. Answers whether changes were lost to
    // a full ring since the last delivery, in which case the caller re-applies everything.
    template <typename Apply>
    bool deliver(Apply&& apply) {
        const std::uint32_t tail = written.load(std::memory_order_acquire);
        std::uint32_t head = taken.load(std::memory_order_relaxed);
        if (head == tail && !overflowed.load(std::memory_order_relaxed)) return false;
        for (; head != tail; ++head) {
            const Change change = ring[head & (kCapacity - 1)];
            apply(change.index, change.value);
        }
        taken.store(head, std::memory_order_release);
        return overflowed.exchange(false, std::memory_order_acq_rel);
    }

private:
    Change ring[kCapacity] = {};
    std::atomic<std::uint32_t> written{0};
    std::atomic<std::uint32_t> taken{0};
    std::atomic<bool> overflowed{false};
};
