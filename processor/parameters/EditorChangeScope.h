#pragma once

// Marks parameter changes that the user makes in the editor. Mode linking forwards only changes made while a
// scope is alive on the message thread; host automation, host-side edits (which JUCE's VST3 client also applies
// on the message thread), keytracking, state restores and preset loads never create one.
//
// The editor's parameter attachments wrap their begin-gesture, set-value and end-gesture calls:
//
//     {
//         const EditorChangeScope editorChange;
//         attachment.setValueAsPartOfGesture(value);
//     }
//
// Scopes nest; the marker belongs to the thread that created it.
class EditorChangeScope
{
public:
    EditorChangeScope();
    ~EditorChangeScope();

    EditorChangeScope(const EditorChangeScope&) = delete;
    EditorChangeScope& operator=(const EditorChangeScope&) = delete;

    // True while at least one scope is alive on the calling thread.
    static bool isActiveOnThisThread();
};
