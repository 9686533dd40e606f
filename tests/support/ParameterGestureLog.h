#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <mutex>
#include <string>

// Listens to every parameter of a processor and keeps, per parameter identifier, the gestures and value changes
// that reached it, so a test can check that an editor's changes arrive as balanced begin, set, end sequences.
class ParameterGestureLog : private juce::AudioProcessorParameter::Listener
{
public:
    struct Gestures
    {
        int begun = 0;
        int ended = 0;
        int changes = 0;
        bool open = false;      // a gesture is under way
        bool unpaired = false;  // a begin inside an open gesture or an end outside one was seen
        int changesOutside = 0; // value changes that arrived while no gesture was open
    };

    explicit ParameterGestureLog(juce::AudioProcessor& processorToWatch) : processor(processorToWatch)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener(this);
    }

    ~ParameterGestureLog() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener(this);
    }

    Gestures of(const std::string& id) const
    {
        const std::lock_guard<std::mutex> guard(lock);
        const auto found = gestures.find(id);
        return found != gestures.end() ? found->second : Gestures{};
    }

    void clear()
    {
        const std::lock_guard<std::mutex> guard(lock);
        gestures.clear();
    }

    // Sets a parameter as a host's automation does (no gesture, not counted as outside one), from its plain value.
    void setFromHost(const std::string& id, float plainValue)
    {
        auto* parameter = find(id);
        jassert(parameter != nullptr);
        {
            const std::lock_guard<std::mutex> guard(lock);
            hostChange = true;
        }
        parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
        const std::lock_guard<std::mutex> guard(lock);
        hostChange = false;
    }

    juce::RangedAudioParameter* find(const std::string& id) const
    {
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
                if (ranged->getParameterID().toStdString() == id)
                    return ranged;
        return nullptr;
    }

    // The parameter's plain value.
    float valueOf(const std::string& id) const
    {
        const auto* parameter = find(id);
        return parameter != nullptr ? parameter->convertFrom0to1(parameter->getValue()) : -12345.0f;
    }

private:
    std::string idOf(int index) const
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(processor.getParameters()[index]);
        return parameter != nullptr ? parameter->getParameterID().toStdString() : std::string();
    }

    void parameterValueChanged(int index, float) override
    {
        const auto id = idOf(index);
        const std::lock_guard<std::mutex> guard(lock);
        auto& g = gestures[id];
        ++g.changes;
        if (!g.open && !hostChange)
            ++g.changesOutside;
    }

    void parameterGestureChanged(int index, bool starting) override
    {
        const auto id = idOf(index);
        const std::lock_guard<std::mutex> guard(lock);
        auto& g = gestures[id];
        if (starting)
        {
            ++g.begun;
            g.unpaired = g.unpaired || g.open;
            g.open = true;
        }
        else
        {
            ++g.ended;
            g.unpaired = g.unpaired || !g.open;
            g.open = false;
        }
    }

    juce::AudioProcessor& processor;
    mutable std::mutex lock;
    std::map<std::string, Gestures> gestures;
    bool hostChange = false;
};
