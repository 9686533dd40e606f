#include "PluginLoader.h"
#include "support/CancellableProcessThread.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

// A host whose process thread is cancelled at any instruction (JACK does so to its client's process thread when
// the host deactivates the client, and jalv runs its plug-in in that thread) loses that thread and nothing else:
// the cancel takes effect where the plug-in's call returns, and the instance goes on processing on another thread.
namespace
{
constexpr uint32_t blockLength = 4096;
constexpr int trials = 150;

bool allFinite(const std::vector<float>& samples)
{
    return std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); });
}

std::vector<float> sine(double step)
{
    std::vector<float> samples(blockLength);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * static_cast<float>(std::sin(step * static_cast<double>(i)));
    return samples;
}

class UridMap
{
public:
    LV2_URID map(const char* uri)
    {
        const auto [entry, added] = ids.try_emplace(uri, static_cast<LV2_URID>(ids.size() + 1));
        return entry->second;
    }

    LV2_URID_Map feature{ this, [](LV2_URID_Map_Handle self, const char* uri)
                          { return static_cast<UridMap*>(self)->map(uri); } };

private:
    std::map<std::string, LV2_URID> ids;
};

// The bundle's module loaded as a bare LV2 host does it: its descriptor, the three features it requires and its
// nine ports connected to buffers of this host's.
struct Lv2Host
{
    void* module = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle instance = nullptr;
    UridMap urids;
    int32_t maximumBlock = static_cast<int32_t>(blockLength);
    std::vector<float> inLeft = sine(0.03), inRight = sine(0.05), outLeft = std::vector<float>(blockLength),
                       outRight = std::vector<float>(blockLength);
    LV2_Atom_Sequence events{};
    alignas(LV2_Atom_Sequence) std::array<uint8_t, 1 << 16> notifications{};
    LV2_URID chunk = 0;
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;

    ~Lv2Host()
    {
        if (instance != nullptr)
        {
            descriptor->deactivate(instance);
            descriptor->cleanup(instance);
        }
        if (module != nullptr)
            dlclose(module);
    }

    bool open()
    {
        const auto bundle = tesselBundle(PluginFormat::lv2);
        module = dlopen(bundle.getChildFile("libTessel.so").getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
            return false;
        auto* entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(module, "lv2_descriptor"));
        descriptor = entry != nullptr ? entry(0) : nullptr;
        if (descriptor == nullptr || std::string(descriptor->URI) != TESSEL_LV2_URI)
            return false;

        const LV2_Options_Option options[] = {
            { LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t),
              urids.map(LV2_ATOM__Int), &maximumBlock },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
        };
        const LV2_Feature map{ LV2_URID__map, &urids.feature };
        const LV2_Feature optionList{ LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options) };
        const LV2_Feature bounded{ LV2_BUF_SIZE__boundedBlockLength, nullptr };
        const LV2_Feature* features[] = { &map, &optionList, &bounded, nullptr };
        const auto path = bundle.getFullPathName() + "/";
        instance = descriptor->instantiate(descriptor, 48000.0, path.toRawUTF8(), features);
        if (instance == nullptr)
            return false;

        events.atom.size = sizeof(LV2_Atom_Sequence_Body);
        events.atom.type = urids.map(LV2_ATOM__Sequence);
        chunk = urids.map(LV2_ATOM__Chunk);
        void* ports[] = { inLeft.data(),        inRight.data(), outLeft.data(), outRight.data(), &events,
                          notifications.data(), &latency,       &freeWheeling,  &enabled };
        for (uint32_t index = 0; index < std::size(ports); ++index)
            descriptor->connect_port(instance, index, ports[index]);
        descriptor->activate(instance);
        return true;
    }

    // One block, with the notification port's room given anew, as a host does before each run.
    static void run(void* context)
    {
        auto* host = static_cast<Lv2Host*>(context);
        auto* room = reinterpret_cast<LV2_Atom*>(host->notifications.data());
        room->size = static_cast<uint32_t>(host->notifications.size() - sizeof(LV2_Atom));
        room->type = host->chunk;
        host->descriptor->run(host->instance, blockLength);
    }
};

class ComponentFinder : public juce::ExtensionsVisitor
{
public:
    void visitVST3Client(const VST3Client& client) override { component = client.getIComponentPtr(); }

    Steinberg::Vst::IComponent* component = nullptr;
};

// The processor of an instance that JUCE's host has prepared (set up, active, processing), called directly.
struct Vst3Block
{
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    std::vector<float> left = sine(0.03), right = sine(0.05);
    float* channels[2] = { left.data(), right.data() };
    Steinberg::Vst::AudioBusBuffers in{}, out{};
    Steinberg::Vst::ProcessData data{};

    Vst3Block()
    {
        in.numChannels = out.numChannels = 2;
        in.channelBuffers32 = out.channelBuffers32 = channels;
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numSamples = static_cast<Steinberg::int32>(blockLength);
        data.numInputs = data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
    }

    static void process(void* context)
    {
        auto* block = static_cast<Vst3Block*>(context);
        block->processor->process(block->data);
    }
};
} // namespace

TEST(ProcessThreadCancellation, Lv2RunEndsWhereItsCallReturns)
{
    Lv2Host host;
    ASSERT_TRUE(host.open());

    EXPECT_EQ(cancelWhileProcessing({ nullptr, Lv2Host::run, &host }, trials), trials);

    Lv2Host::run(&host);
    EXPECT_TRUE(allFinite(host.outLeft));
    EXPECT_TRUE(allFinite(host.outRight));
}

// Every instruction of the entry point before and after the held call, and of the code it reaches there.
TEST(ProcessThreadCancellation, Lv2CancelAtEachInstructionAroundTheHeldRunUnwinds)
{
    Lv2Host host;
    ASSERT_TRUE(host.open());

    EXPECT_GT(
        cancelAtEachInstruction({ nullptr, Lv2Host::run, &host }, reinterpret_cast<const void*>(host.descriptor->run)),
        0);

    Lv2Host::run(&host);
    EXPECT_TRUE(allFinite(host.outLeft));
    EXPECT_TRUE(allFinite(host.outRight));
}

// The VST3 instance's processor, prepared by JUCE's host; the trials cancel its direct calls.
class Vst3ProcessThreadCancellation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(plugin, nullptr);
        plugin->prepareToPlay(48000.0, static_cast<int>(blockLength));
        ComponentFinder finder;
        plugin->getExtensions(finder);
        ASSERT_NE(finder.component, nullptr);
        ASSERT_EQ(finder.component->queryInterface(Steinberg::Vst::IAudioProcessor::iid,
                                                   reinterpret_cast<void**>(&block.processor)),
                  Steinberg::kResultOk);
    }

    void TearDown() override
    {
        if (block.processor != nullptr)
        {
            EXPECT_EQ(block.processor->process(block.data), Steinberg::kResultOk);
            EXPECT_TRUE(allFinite(block.left));
            EXPECT_TRUE(allFinite(block.right));
            block.processor->release();
        }
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin =
        loadTessel(PluginFormat::vst3, 48000.0, static_cast<int>(blockLength));
    Vst3Block block;
};

TEST_F(Vst3ProcessThreadCancellation, ProcessEndsWhereItsCallReturns)
{
    EXPECT_EQ(cancelWhileProcessing({ nullptr, Vst3Block::process, &block }, trials), trials);
}

TEST_F(Vst3ProcessThreadCancellation, CancelAtEachInstructionAroundTheHeldCallUnwinds)
{
    // Any of the plug-in's code: the first entry of the processor's table of virtual functions.
    const auto* code = (*reinterpret_cast<void* const* const*>(block.processor))[0];
    EXPECT_GT(cancelAtEachInstruction({ nullptr, Vst3Block::process, &block }, code), 0);
}
