/*
 * Runs a single builder thread that serves each registered exchange in turn, then sleeps for
 * servingInterval or until stopped. acquire shares the one live instance, so the thread lasts
 * while any holder does; add and remove edit the list under the mutex that run keeps while
 * serving.
 */
#include "dsp/StorageBuilder.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace
{
// How long a request waits at most before the builder looks at it.
constexpr auto servingInterval = std::chrono::milliseconds(5);
} // namespace

std::shared_ptr<StorageBuilder> StorageBuilder::acquire()
{
    static std::mutex instanceMutex;
    static std::weak_ptr<StorageBuilder> instance;
    const std::lock_guard lock(instanceMutex);
    // Null after the last holder let go; a new instance then starts a new thread.
    auto builder = instance.lock();
    if (builder == nullptr)
    {
        builder = std::make_shared<StorageBuilder>();
        instance = builder;
    }
    return builder;
}

StorageBuilder::StorageBuilder()
{
    thread = std::thread([this] { run(); });
}

StorageBuilder::~StorageBuilder()
{
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void StorageBuilder::add(StorageExchange& exchange)
{
    const std::lock_guard lock(mutex);
    if (std::find(exchanges.begin(), exchanges.end(), &exchange) == exchanges.end())
        exchanges.push_back(&exchange);
}

void StorageBuilder::remove(StorageExchange& exchange)
{
    const std::lock_guard lock(mutex);
    exchanges.erase(std::remove(exchanges.begin(), exchanges.end(), &exchange), exchanges.end());
}

void StorageBuilder::run()
{
    // The lock is let go only inside wait_for, so add and remove wait out any serving pass; that
    // is what lets remove promise the exchange is no longer touched.
    std::unique_lock lock(mutex);
    while (!stopping)
    {
        for (auto* exchange : exchanges)
        {
            // Storage that cannot be made leaves that engine's voices silent; the others are still served.
            try
            {
                exchange->serve();
            }
            catch (const std::exception&)
            {
            }
        }
        wake.wait_for(lock, servingInterval, [this] { return stopping; });
    }
}
