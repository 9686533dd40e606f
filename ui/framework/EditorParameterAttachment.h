#pragma once

#include "ui/framework/DeferredParameterAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// The controls' link to a parameter: a DeferredParameterAttachment whose every change and gesture is marked as an
// editor change (EditorChangeScope), so that mode linking follows what the user does with the control. Changes
// that come back from the parameter reach the control through the callback, on the message thread.
class EditorParameterAttachment
{
public:
    EditorParameterAttachment(juce::RangedAudioParameter& parameter, std::function<void(float)> onParameterChanged,
                              juce::UndoManager* undoManager = nullptr);

    EditorParameterAttachment(const EditorParameterAttachment&) = delete;
    EditorParameterAttachment& operator=(const EditorParameterAttachment&) = delete;

    // The same calls as DeferredParameterAttachment, in unnormalised values.
    void sendInitialUpdate();
    void beginGesture();
    void setValueAsPartOfGesture(float newValue);
    void endGesture();
    void setValueAsCompleteGesture(float newValue);

private:
    DeferredParameterAttachment attachment;
};
