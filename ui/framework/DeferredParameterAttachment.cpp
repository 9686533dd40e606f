/*
 * Links one control to one parameter in both directions. The constructor registers the attachment
 * with a timer object that every live attachment shares through juce::SharedResourcePointer, and
 * then listens to the parameter. A parameter change stores its normalised value in lastValue. On
 * the message thread it then delivers at once; on any other thread it sets pending, which the
 * shared timer clears and delivers. Calls from the control reach the parameter as gestures, and a
 * new undo transaction opens at each gesture start when an undo manager was given.
 */
#include "ui/framework/DeferredParameterAttachment.h"

#include <algorithm>
#include <vector>

// The attachments alive on the message thread, and the timer that delivers their marked changes.
class DeferredParameterAttachment::PendingChanges : private juce::Timer
{
public:
    // At 60 Hz, a change marked on another thread waits up to about 17 ms for its tick, plus any
    // delay of the message thread.
    PendingChanges() { startTimerHz(60); }
    ~PendingChanges() override { stopTimer(); }

    void add(DeferredParameterAttachment& attachment) { attachments.push_back(&attachment); }

    void remove(DeferredParameterAttachment& attachment)
    {
        // Removal is by pointer and drops every matching entry; each constructor adds its
        // attachment exactly once.
        attachments.erase(std::remove(attachments.begin(), attachments.end(), &attachment), attachments.end());
    }

private:
    void timerCallback() override
    {
        // A callback may create or delete attachments: the list is walked by index and read again each step.
        for (size_t i = 0; i < attachments.size(); ++i)
            attachments[i]->deliverPending();
    }

    std::vector<DeferredParameterAttachment*> attachments;
};

DeferredParameterAttachment::DeferredParameterAttachment(juce::RangedAudioParameter& parameterToUse,
                                                         std::function<void(float)> onParameterChanged,
                                                         juce::UndoManager* undoManagerToUse)
    : parameter(parameterToUse), undoManager(undoManagerToUse), onChange(std::move(onParameterChanged))
{
    // The attachment joins the timer's list before it starts listening, so the timer can already
    // collect a mark set by the very first notification.
    pendingChanges->add(*this);
    parameter.addListener(this);
}

DeferredParameterAttachment::~DeferredParameterAttachment()
{
    // Listening stops before the attachment leaves the timer's list, the reverse of construction.
    parameter.removeListener(this);
    pendingChanges->remove(*this);
}

void DeferredParameterAttachment::sendInitialUpdate()
{
    // Reports the normalised value as if the parameter had notified: on the message thread it
    // reaches the callback at once, elsewhere it is only marked.
    parameterValueChanged(parameter.getParameterIndex(), parameter.getValue());
}

void DeferredParameterAttachment::setValueAsCompleteGesture(float newValue)
{
    const float normalised = parameter.convertTo0to1(newValue);
    // The comparison is exact on normalised values. A reset to the value the parameter already
    // holds opens no gesture, no undo transaction and no callback.
    if (parameter.getValue() == normalised)
        return;
    beginGesture();
    parameter.setValueNotifyingHost(normalised);
    endGesture();
}

void DeferredParameterAttachment::beginGesture()
{
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();
    parameter.beginChangeGesture();
}

void DeferredParameterAttachment::setValueAsPartOfGesture(float newValue)
{
    const float normalised = parameter.convertTo0to1(newValue);
    if (parameter.getValue() != normalised)
        parameter.setValueNotifyingHost(normalised);
}

void DeferredParameterAttachment::endGesture()
{
    parameter.endChangeGesture();
}

void DeferredParameterAttachment::deliverPending()
{
    // exchange reads and clears the mark in one step; a mark set by another thread after it stays
    // set for the next tick.
    if (pending.exchange(false))
        deliver();
}

void DeferredParameterAttachment::parameterValueChanged(int, float newValue)
{
    lastValue.store(newValue);
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // Clearing the mark here stops the next tick from delivering the same value a second time
        // when an earlier mark was still set.
        pending.store(false);
        deliver();
    }
    else
    {
        pending.store(true);
    }
}

void DeferredParameterAttachment::deliver()
{
    // The value is read at delivery, so several marks between two ticks deliver only the newest
    // value, converted back from 0..1 into the parameter's range.
    if (onChange != nullptr)
        onChange(parameter.convertFrom0to1(lastValue.load()));
}
