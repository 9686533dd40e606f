/*
 * Forwards each call to a wrapped DeferredParameterAttachment. Every change or gesture call first
 * creates a local EditorChangeScope that lives until the call returns, so the whole forwarded
 * call, including any callback delivered synchronously on the message thread, runs inside that
 * scope. sendInitialUpdate opens no scope, because it only reports the parameter's value back to
 * the control.
 */
#include "ui/framework/EditorParameterAttachment.h"

#include "processor/parameters/EditorChangeScope.h"

EditorParameterAttachment::EditorParameterAttachment(juce::RangedAudioParameter& parameter,
                                                     std::function<void(float)> onParameterChanged,
                                                     juce::UndoManager* undoManager)
    : attachment(parameter, std::move(onParameterChanged), undoManager)
{
}

void EditorParameterAttachment::sendInitialUpdate()
{
    attachment.sendInitialUpdate();
}

void EditorParameterAttachment::beginGesture()
{
    const EditorChangeScope editorChange;
    attachment.beginGesture();
}

void EditorParameterAttachment::setValueAsPartOfGesture(float newValue)
{
    const EditorChangeScope editorChange;
    attachment.setValueAsPartOfGesture(newValue);
}

void EditorParameterAttachment::endGesture()
{
    const EditorChangeScope editorChange;
    attachment.endGesture();
}

void EditorParameterAttachment::setValueAsCompleteGesture(float newValue)
{
    const EditorChangeScope editorChange;
    attachment.setValueAsCompleteGesture(newValue);
}
