#include "dsp/StorageExchange.h"

#include <memory>

StorageExchange::~StorageExchange()
{
    delete delivered.exchange(nullptr);
    delete givenBack.exchange(nullptr);
}

void StorageExchange::restart(int newMaxBlockSamples, int newNumChannels)
{
    requested.store(0.0);
    delete delivered.exchange(nullptr);
    delete givenBack.exchange(nullptr);
    maxBlockSamples = newMaxBlockSamples;
    numChannels = newNumChannels;
}

void StorageExchange::serve()
{
    delete givenBack.exchange(nullptr);

    const double rate = requested.load();
    if (!(rate > 0.0) || delivered.load() != nullptr)
        return;
    auto storage = std::make_unique<EngineStorage>();
    storage->prepare(rate, maxBlockSamples, numChannels);
    // The audio thread stops asking before it takes a delivery: storage made while it took one is not wanted.
    if (requested.load() == rate)
        delivered.store(storage.release());
}
