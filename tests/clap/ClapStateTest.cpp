#include "processor/files/BoundedFileReading.h"
#include "support/ClapTestHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Moves every parameter away from its default, to a quarter or three quarters of its range.
void changeEveryParameter(ClapInstance& instance)
{
    ClapEventList events;
    int i = 0;
    for (const auto& info : instance.parameterInfos())
    {
        double value = info.min_value + ((i++ % 2) == 0 ? 0.25 : 0.75) * (info.max_value - info.min_value);
        if ((info.flags & CLAP_PARAM_IS_STEPPED) != 0)
            value = std::round(value);
        events.addParameter(0, info.id, value);
    }
    ClapOutputEvents out;
    instance.params().flush(instance.plugin(), events.get(), out.get());
}
} // namespace

// A saved state loads into a new instance with the same values, and that instance saves the same bytes.
TEST(ClapState, SavedStateRestoresValuesAndBytes)
{
    ClapTestHost host;
    ClapInstance original(host);
    changeEveryParameter(original);
    const auto values = original.parameterValues();
    const auto bytes = original.saveState();
    ASSERT_FALSE(bytes.empty()) << "the processor writes a state block";

    ClapInstance restored(host);
    const int rescansBefore = host.valueRescans;
    ASSERT_TRUE(restored.loadState(bytes));
    EXPECT_EQ(host.valueRescans, rescansBefore + 1) << "the host is told to read the values again";
    const auto restoredValues = restored.parameterValues();
    ASSERT_EQ(restoredValues.size(), values.size());
    const auto infos = restored.parameterInfos();
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(restoredValues[i], values[i], 1.0e-6 * (infos[i].max_value - infos[i].min_value)) << infos[i].name;
    EXPECT_EQ(restored.saveState(), bytes);
}

// Empty, garbage, truncated and non-object blocks, and failing streams: the load fails and changes nothing.
TEST(ClapState, BadBlocksFailAndChangeNothing)
{
    ClapTestHost host;
    ClapInstance instance(host);
    changeEveryParameter(instance);
    const auto before = instance.parameterValues();

    std::mt19937 random(5);
    std::vector<uint8_t> noise(3000);
    for (auto& byte : noise)
        byte = static_cast<uint8_t>(random());
    const auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases{
        { "empty", {} },
        { "random bytes", noise },
        { "zero bytes", std::vector<uint8_t>(64, 0) },
        { "truncated JSON", text("{\"Mix\":0.5,\"Phase\":") },
        { "JSON array", text("[1,2,3]") },
        { "JSON number", text("42") },
        { "text", text("not a state at all") },
        { "larger than a state may be",
          text("{\"Mix\":0.5,\"padding\":\"" + std::string(FileSizeLimit::state, ' ') + "\"}") },
        { "nested too deeply", text("{\"Mix\":" + std::string(1000000, '[') + std::string(1000000, ']') + "}") },
    };
    for (const auto& [name, bytes] : cases)
    {
        EXPECT_FALSE(instance.loadState(bytes)) << name;
        EXPECT_EQ(instance.parameterValues(), before) << name;
    }

    clap_istream_t failing{};
    failing.read = [](const clap_istream_t*, void*, uint64_t) -> int64_t { return -1; };
    EXPECT_FALSE(instance.state().load(instance.plugin(), &failing));
    EXPECT_FALSE(instance.state().load(instance.plugin(), nullptr));
    // A stream that never ends is read up to the largest state and no further.
    clap_istream_t endless{};
    endless.read = [](const clap_istream_t*, void* buffer, uint64_t size) -> int64_t
    {
        std::memset(buffer, '[', static_cast<size_t>(size));
        return static_cast<int64_t>(size);
    };
    EXPECT_FALSE(instance.state().load(instance.plugin(), &endless));
    EXPECT_EQ(instance.parameterValues(), before);
    EXPECT_EQ(host.valueRescans, 0);
}

TEST(ClapState, FailingOutputStreamFailsTheSave)
{
    ClapTestHost host;
    ClapInstance instance(host);
    ASSERT_FALSE(instance.saveState().empty()) << "the processor writes a state block";
    clap_ostream_t failing{};
    failing.write = [](const clap_ostream_t*, const void*, uint64_t) -> int64_t { return -1; };
    EXPECT_FALSE(instance.state().save(instance.plugin(), &failing));
    EXPECT_FALSE(instance.state().save(instance.plugin(), nullptr));
}

// Without an editor, JUCE's timers and messages run on a thread of their own, the parameter tree's writer among
// them. Loading, saving and destroying on the host's main thread must not race it: instances are loaded, saved
// and torn down again and again, at random moments after a change of every parameter has left the tree with
// work to do. A race shows as a crash; before the plug-in held JUCE's thread during these calls, about every
// third run of this test crashed.
TEST(ClapState, StateCallsAndTeardownDoNotRaceJuceTimers)
{
    ClapTestHost host;
    std::vector<uint8_t> bytes;
    {
        ClapInstance original(host);
        changeEveryParameter(original);
        bytes = original.saveState();
    }
    ASSERT_FALSE(bytes.empty());

    // Several instances at a time: each has a timer of its own on JUCE's thread.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pause(0, 60);
    const auto waitAWhile = [&] { std::this_thread::sleep_for(std::chrono::milliseconds(pause(random))); };
    for (int round = 0; round < 40; ++round)
    {
        std::vector<std::unique_ptr<ClapInstance>> instances;
        for (int i = 0; i < 8; ++i)
        {
            instances.push_back(std::make_unique<ClapInstance>(host));
            changeEveryParameter(*instances.back());
        }
        waitAWhile();
        for (auto& instance : instances)
            ASSERT_TRUE(instance->loadState(bytes));
        waitAWhile();
        for (auto& instance : instances)
        {
            EXPECT_FALSE(instance->saveState().empty());
            changeEveryParameter(*instance);
        }
        waitAWhile();
        instances.clear();
    }
}
