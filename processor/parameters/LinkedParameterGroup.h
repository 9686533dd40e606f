#pragma once

#include "processor/parameters/EditorChangeScope.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <stdexcept>

// Moves N parameters together: a change of one member that the user makes in the editor moves every other
// member by the same normalised amount, and an editor gesture on one member is a gesture on all of them.
// Changes from any other source (host automation, host-side edits, keytracking, state restores, preset loads)
// are only recorded, so that they never leak into the next forwarded move.
template <size_t N>
class LinkedParameterGroup : public juce::AudioProcessorParameter::Listener
{
public:
    static_assert(N >= 2, "a link group needs at least two members");

    // The members must be distinct parameters that already belong to a processor.
    explicit LinkedParameterGroup(const std::array<juce::RangedAudioParameter*, N>& members) : parameters(members)
    {
        for (size_t i = 0; i < N; ++i)
        {
            if (parameters[i] == nullptr)
                throw std::invalid_argument("LinkedParameterGroup member " + std::to_string(i) + " is missing");
            for (size_t j = 0; j < i; ++j)
                if (parameters[j]->getParameterIndex() == parameters[i]->getParameterIndex())
                    throw std::invalid_argument("number of target arguments in LinkedParameterGroup do not add up");
        }
        for (size_t i = 0; i < N; ++i)
        {
            lastValues[i].store(parameters[i]->getValue());
            parameters[i]->addListener(this);
        }
    }

    ~LinkedParameterGroup() override
    {
        for (auto* parameter : parameters)
            parameter->removeListener(this);
    }

    LinkedParameterGroup(const LinkedParameterGroup&) = delete;
    LinkedParameterGroup& operator=(const LinkedParameterGroup&) = delete;

    // Asked before anything is forwarded; the default never links.
    std::function<bool()> linkCondition = [] { return false; };

    void parameterValueChanged(int parameterIndex, float newValue) override
    {
        const int source = findMember(parameterIndex);
        if (source < 0)
            return;

        // The framework hands listeners the value as it was requested, not as the parameter keeps it.
        const float value = juce::jlimit(0.0f, 1.0f, newValue);
        // The thread is checked first: the plain flags below belong to the message thread.
        if (isEditorChangeOnMessageThread() && !updatingValues && linkCondition())
        {
            const float delta = value - lastValues[static_cast<size_t>(source)].load();
            const juce::ScopedValueSetter<bool> updating(updatingValues, true);
            for (size_t i = 0; i < N; ++i)
                if (static_cast<int>(i) != source)
                    parameters[i]->setValueNotifyingHost(juce::jlimit(0.0f, 1.0f, parameters[i]->getValue() + delta));
        }
        lastValues[static_cast<size_t>(source)].store(value);
    }

    void parameterGestureChanged(int parameterIndex, bool gestureIsStarting) override
    {
        // Gestures are the editor's and the groups' own, on the message thread; nothing else is forwarded.
        if (!juce::MessageManager::existsAndIsCurrentThread() || updatingGestures)
            return;
        const int source = findMember(parameterIndex);
        if (source < 0)
            return;

        if (gestureIsStarting)
        {
            if (!EditorChangeScope::isActiveOnThisThread() || !linkCondition())
                return;
            gestureActive = true;
            forwardGesture(source, true);
        }
        else if (gestureActive)
        {
            // Whatever linking says now: the other members' gestures were begun and must end.
            gestureActive = false;
            forwardGesture(source, false);
        }
    }

private:
    static bool isEditorChangeOnMessageThread()
    {
        return juce::MessageManager::existsAndIsCurrentThread() && EditorChangeScope::isActiveOnThisThread();
    }

    int findMember(int parameterIndex) const
    {
        for (size_t i = 0; i < N; ++i)
            if (parameters[i]->getParameterIndex() == parameterIndex)
                return static_cast<int>(i);
        return -1;
    }

    void forwardGesture(int source, bool starting)
    {
        const juce::ScopedValueSetter<bool> updating(updatingGestures, true);
        for (size_t i = 0; i < N; ++i)
        {
            if (static_cast<int>(i) == source)
                continue;
            if (starting)
                parameters[i]->beginChangeGesture();
            else
                parameters[i]->endChangeGesture();
        }
    }

    std::array<juce::RangedAudioParameter*, N> parameters;
    std::array<std::atomic<float>, N> lastValues{};
    bool updatingValues = false;
    bool updatingGestures = false;
    bool gestureActive = false;
};
