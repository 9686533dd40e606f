#pragma once

#include "dsp/EngineStorage.h"

#include <atomic>

// Hands the voices' storage between one engine's audio thread and the builder thread (StorageBuilder) without a lock.
// The audio thread asks for storage for a rate, takes what was delivered and gives back storage it no longer uses;
// the builder makes what is asked for and frees what was given back. Each of the two slots holds one storage at most;
// only the builder fills the delivery slot and only the audio thread fills the give-back slot.
class StorageExchange
{
public:
    StorageExchange() = default;
    ~StorageExchange();

    StorageExchange(const StorageExchange&) = delete;
    StorageExchange& operator=(const StorageExchange&) = delete;

    // Off the audio thread, with the builder not serving this exchange (see StorageBuilder::remove): forgets the
    // request and frees what the slots hold; storage is made from now on for blocks of this size and these channels.
    void restart(int maxBlockSamples, int numChannels);

    // Audio thread. The rate to make storage for; 0 asks for nothing.
    void ask(double rate) noexcept { requested.store(rate); }
    // What was delivered, still in its slot (null when nothing was).
    EngineStorage* delivery() const noexcept { return delivered.load(); }
    EngineStorage* takeDelivery() noexcept { return delivered.exchange(nullptr); }
    // Whether the builder has freed what was last given back.
    bool canGiveBack() const noexcept { return givenBack.load() == nullptr; }
    // Only when canGiveBack() is true.
    void giveBack(EngineStorage* storage) noexcept { givenBack.store(storage); }

    // Builder thread: frees what was given back, then makes storage for the rate asked for unless some is waiting
    // in the delivery slot.
    void serve();

private:
    std::atomic<double> requested{ 0.0 };
    std::atomic<EngineStorage*> delivered{ nullptr };
    std::atomic<EngineStorage*> givenBack{ nullptr };
    int maxBlockSamples = 1;
    int numChannels = 2;
};
