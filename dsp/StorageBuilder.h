#pragma once

#include "dsp/StorageExchange.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The thread that makes and frees the voices' storage for every engine of the process, so that the audio thread
// never does: it serves each engine's exchange every few milliseconds. It starts with its first user and stops
// with its last.
class StorageBuilder
{
public:
    static std::shared_ptr<StorageBuilder> acquire();

    StorageBuilder();
    ~StorageBuilder();

    StorageBuilder(const StorageBuilder&) = delete;
    StorageBuilder& operator=(const StorageBuilder&) = delete;

    // Not on the audio thread. After remove returns, the builder no longer touches the exchange.
    void add(StorageExchange& exchange);
    void remove(StorageExchange& exchange);

private:
    void run();

    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::vector<StorageExchange*> exchanges;
    std::thread thread;
};
