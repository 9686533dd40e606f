#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

// A control's link to a parameter, with the calls of juce::ParameterAttachment. A change made on the message thread
// reaches the callback at once. A change made on any other thread (the host's audio thread, where a host delivers its
// automation) only marks the attachment: juce::ParameterAttachment would post a message from there, which takes the
// message queue's lock and can allocate. The marks are collected on the message thread by one timer that all
// attachments share.
class DeferredParameterAttachment : private juce::AudioProcessorParameter::Listener
{
public:
    DeferredParameterAttachment(juce::RangedAudioParameter& parameter, std::function<void(float)> onParameterChanged,
                                juce::UndoManager* undoManager = nullptr);
    ~DeferredParameterAttachment() override;

    DeferredParameterAttachment(const DeferredParameterAttachment&) = delete;
    DeferredParameterAttachment& operator=(const DeferredParameterAttachment&) = delete;

    // Calls the callback with the parameter's current value.
    void sendInitialUpdate();

    // Changes from the control, in unnormalised values; a value the parameter already has changes nothing.
    void setValueAsCompleteGesture(float newValue);
    void beginGesture();
    void setValueAsPartOfGesture(float newValue);
    void endGesture();

    // Delivers a change marked on another thread (the shared timer calls it on the message thread).
    void deliverPending();

private:
    class PendingChanges;

    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int, bool) override {}
    void deliver();

    juce::RangedAudioParameter& parameter;
    juce::UndoManager* undoManager;
    std::function<void(float)> onChange;
    std::atomic<float> lastValue{ 0.0f };
    std::atomic<bool> pending{ false };
    juce::SharedResourcePointer<PendingChanges> pendingChanges;
};
