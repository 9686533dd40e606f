#pragma once

#include "processor/AudioPluginAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <thread>
#include <string>
#include <vector>

// Whether every sample of every channel is a finite number.
inline bool allFinite(const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite(buffer.getSample(channel, i)))
                return false;
    return true;
}

// Drives the whole processor the way a host does: parameters by identifier, blocks of a chosen size and an
// optional play head with a tempo.
class ProcessorHarness
{
public:
    struct Stereo
    {
        std::vector<float> left;
        std::vector<float> right;
    };

    class FixedTempoPlayHead : public juce::AudioPlayHead
    {
    public:
        std::optional<double> bpm;
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            if (bpm)
                info.setBpm(*bpm);
            return info;
        }
    };

    ProcessorHarness() { processor.setPlayHead(&playHead); }
    ~ProcessorHarness() { processor.setPlayHead(nullptr); }

    juce::RangedAudioParameter& parameter(const std::string& id)
    {
        for (auto* candidate : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(candidate))
                if (ranged->getParameterID() == juce::String(id))
                    return *ranged;
        throw std::invalid_argument("no parameter " + id);
    }

    void set(const std::string& id, float plainValue)
    {
        auto& p = parameter(id);
        p.setValueNotifyingHost(p.convertTo0to1(plainValue));
    }

    float get(const std::string& id) { return parameter(id).convertFrom0to1(parameter(id).getValue()); }

    void prepare(double rate, int maxBlock)
    {
        sampleRate = rate;
        blockSize = maxBlock;
        processor.setRateAndBufferSizeDetails(rate, maxBlock);
        processor.prepareToPlay(rate, maxBlock);
    }

    // After an oversampling switch the voices are silent until the builder thread has made their storage for the new
    // rate: waits (the test's thread stands for the audio thread between blocks) until it has come, so that the next
    // block hands it to them. Returns whether it came within the time.
    bool awaitVoiceStorage(std::chrono::milliseconds longest = std::chrono::milliseconds(20000))
    {
        const auto end = std::chrono::steady_clock::now() + longest;
        const auto& engine = processor.getDelayEngine();
        while (!engine.voicesReady() && !engine.storageArrived())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    // One mode made transparent: no band-pass, a character that passes its input (bitcrusher at mix 0),
    // unity gain, centred balance; the other two modes muted. Mix 1, clipper off, 1x.
    void makeTransparentMode(const std::string& letter = "A")
    {
        for (const char* other : { "A", "B", "C" })
            set(std::string("Mode ") + other + " Mute", other == letter ? 0.0f : 1.0f);
        const auto id = [&](const char* suffix) { return "Mode " + letter + " " + suffix; };
        set(id("Slope"), 0.0f);
        set(id("Character"), 5.0f);
        set(id("Bitcrusher Mix"), 0.0f);
        set(id("Gain"), 0.0f);
        set(id("Balance"), 0.0f);
        set(id("Delay Type"), 0.0f);
        set("Mix", 1.0f);
        set("True Peak Clip", 0.0f);
        set("Oversampling", 0.0f);
    }

    Stereo run(const Stereo& input, const juce::MidiBuffer* midiFirstBlock = nullptr, bool bypassed = false)
    {
        Stereo output{ input.left, input.right };
        const int total = static_cast<int>(input.left.size());
        juce::MidiBuffer midi;
        for (int start = 0; start < total; start += blockSize)
        {
            const int n = std::min(blockSize, total - start);
            juce::AudioBuffer<float> buffer(2, n);
            buffer.copyFrom(0, 0, output.left.data() + start, n);
            buffer.copyFrom(1, 0, output.right.data() + start, n);
            midi.clear();
            if (start == 0 && midiFirstBlock != nullptr)
                midi = *midiFirstBlock;
            if (bypassed)
                processor.processBlockBypassed(buffer, midi);
            else
                processor.processBlock(buffer, midi);
            std::copy(buffer.getReadPointer(0), buffer.getReadPointer(0) + n, output.left.data() + start);
            std::copy(buffer.getReadPointer(1), buffer.getReadPointer(1) + n, output.right.data() + start);
        }
        return output;
    }

    static Stereo silence(size_t n) { return { std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f) }; }

    static Stereo impulse(size_t n, size_t at, float left = 1.0f, float right = 1.0f)
    {
        auto s = silence(n);
        s.left[at] = left;
        s.right[at] = right;
        return s;
    }

    AudioPluginAudioProcessor processor;
    FixedTempoPlayHead playHead;
    double sampleRate = 48000.0;
    int blockSize = 512;
};
