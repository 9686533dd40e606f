/*
 * Tests the linking of modes A, B and C. With "All Modes Link" on, an editor change to one mode's
 * linked parameter moves the same parameter of the other modes by the same normalised delta,
 * clamped to the range. Each drag forwards one gesture to each mode. A change counts as an editor
 * change only when it runs inside an EditorChangeScope on the message thread and no state is being
 * loaded, and no other change is forwarded. The fixture looks parameters up by id and offers an
 * editor-style set and an editor-style drag.
 */
#include "processor/AudioPluginAudioProcessor.h"
#include "processor/parameters/EditorChangeScope.h"
#include "processor/parameters/ModeParameterTable.h"

#include "support/GestureRecorder.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace
{
class ModeLinking : public ::testing::Test
{
protected:
    juce::RangedAudioParameter& parameter(const std::string& id)
    {
        auto* found = processor.getApvtsInterface().getParameter(id);
        // A missing id is reported by name.
        EXPECT_NE(found, nullptr) << id;
        return *found;
    }

    juce::RangedAudioParameter& mode(const char* letter, const char* suffix)
    {
        return parameter(modeParameterId(letter, suffix));
    }

    void setLink(bool on) { parameter("All Modes Link").setValueNotifyingHost(on ? 1.0f : 0.0f); }

    // What an editor control does: the change inside an editor-change scope on the message thread.
    static void editorSet(juce::RangedAudioParameter& target, float normalised)
    {
        // The scope makes the change count as the editor's, which is what makes it eligible for
        // forwarding.
        const EditorChangeScope editorChange;
        target.setValueNotifyingHost(normalised);
    }

    static void editorDrag(juce::RangedAudioParameter& target, float normalised)
    {
        const EditorChangeScope editorChange;
        target.beginChangeGesture();
        target.setValueNotifyingHost(normalised);
        target.endChangeGesture();
    }

    AudioPluginAudioProcessor processor;
};
} // namespace

TEST_F(ModeLinking, EditorChangeMovesEveryLinkedParameterOfTheOtherModesByTheSameAmount)
{
    setLink(true);
    for (const auto& info : modeParameterInfos)
    {
        auto& a = mode("A", info.suffix);
        auto& b = mode("B", info.suffix);
        auto& c = mode("C", info.suffix);
        // Start the three modes at different places so that equal deltas are told apart from copied values.
        a.setValueNotifyingHost(0.25f);
        a.setValueNotifyingHost(a.getValue());
        b.setValueNotifyingHost(0.25f);
        c.setValueNotifyingHost(0.5f);
        // B and C start at different values, so a forwarded delta moves them to different values
        // while copying A would not.
        const float b0 = b.getValue();
        const float c0 = c.getValue();

        // Starting from 0.25, A moves by 0.6. C, starting at 0.5, would reach 1.1 and is clamped.
        editorSet(a, a.getValue() + 0.6f);
        const float bLinked = b.getValue();
        const float cLinked = c.getValue();

        if (info.linked)
        {
            // Linked: as if the other modes had been moved by the same amount themselves (stepped ones snap).
            b.setValueNotifyingHost(b0 + 0.6f);
            c.setValueNotifyingHost(c0 + 0.6f);
            EXPECT_EQ(bLinked, b.getValue()) << info.suffix;
            EXPECT_EQ(cLinked, c.getValue()) << info.suffix;
            // Guards against both sides being equal only because nothing moved.
            EXPECT_NE(bLinked, b0) << info.suffix;
        }
        else
        {
            // Parameters marked as not linked keep their own values.
            EXPECT_EQ(bLinked, b0) << info.suffix;
            EXPECT_EQ(cLinked, c0) << info.suffix;
        }
    }
}

TEST_F(ModeLinking, FeedbackDragMovesTheOtherModesByTheDeltaInOneGestureEach)
{
    setLink(true);
    auto& a = mode("A", "Feedback");
    auto& b = mode("B", "Feedback");
    auto& c = mode("C", "Feedback");
    b.setValueNotifyingHost(0.3f);
    c.setValueNotifyingHost(0.6f);
    const float a0 = a.getValue();

    // The recorder counts gesture begins and ends per parameter index.
    GestureRecorder recorder;
    processor.addListener(&recorder);
    {
        const EditorChangeScope editorChange;
        a.beginChangeGesture();
        // Two moves of 0.05 and then 0.1 inside one gesture add up to 0.1, so B goes from 0.3 to
        // 0.4 and C from 0.6 to 0.7.
        a.setValueNotifyingHost(a0 + 0.05f);
        a.setValueNotifyingHost(a0 + 0.1f);
        a.endChangeGesture();
    }
    processor.removeListener(&recorder);

    EXPECT_NEAR(b.getValue(), 0.4f, 1e-3f);
    EXPECT_NEAR(c.getValue(), 0.7f, 1e-3f);
    for (auto* p : { &a, &b, &c })
    {
        // Two value changes, but still one begin and one end for each mode.
        EXPECT_EQ(recorder.begins[p->getParameterIndex()], 1);
        EXPECT_EQ(recorder.ends[p->getParameterIndex()], 1);
    }
}

TEST_F(ModeLinking, LinkedTargetsAreClampedSoTheNextMoveIsNotOffByTheOvershoot)
{
    setLink(true);
    auto& a = mode("A", "Feedback");
    auto& b = mode("B", "Feedback");
    a.setValueNotifyingHost(0.5f);
    b.setValueNotifyingHost(0.9f);

    // A moves up by 0.3, so B would reach 1.2 and is held at 1.0.
    editorSet(a, 0.8f); // b would reach 1.2
    EXPECT_EQ(b.getValue(), 1.0f);

    // The next delta of -0.1 starts from the clamped 1.0, giving 0.9. Had the overshoot been kept,
    // B would still sit at 1.0.
    editorSet(a, 0.7f); // back down by 0.1 from the clamped top
    EXPECT_NEAR(b.getValue(), 0.9f, 1e-6f);
}

TEST_F(ModeLinking, WithLinkOffOnlyTheEditedModeMoves)
{
    setLink(false);
    auto& a = mode("A", "Q");
    const float b0 = mode("B", "Q").getValue();
    const float c0 = mode("C", "Q").getValue();
    editorDrag(a, 0.9f);
    EXPECT_NEAR(a.getValue(), 0.9f, 1e-3f);
    // With the link off, the other modes are left exactly where they were.
    EXPECT_EQ(mode("B", "Q").getValue(), b0);
    EXPECT_EQ(mode("C", "Q").getValue(), c0);
}

TEST_F(ModeLinking, ChangesThatAreNotEditorChangesAreNeverForwarded)
{
    setLink(true);
    struct Source
    {
        const char* label;
        std::function<void(juce::RangedAudioParameter&, float)> set;
    };
    const std::vector<Source> sources{
        // JUCE's VST3 client applies host-side edits on the message thread, without an editor scope.
        { "host edit on the message thread", [](auto& p, float v) { p.setValueNotifyingHost(v); } },
        // Host automation and keytracking write from the audio thread; a scope there does not count either.
        { "audio thread", [](auto& p, float v) { std::thread([&p, v] { p.setValueNotifyingHost(v); }).join(); } },
        { "audio thread inside a scope",
          [](auto& p, float v)
          {
              std::thread(
                  [&p, v]
                  {
                      // Being inside a scope is not enough off the message thread.
                      const EditorChangeScope scope;
                      p.setValueNotifyingHost(v);
                  })
                  .join();
          } },
        { "while a state is being loaded",
          [this](auto& p, float v)
          {
              // The flag is raised around an editor-style set, so the loading state alone must
              // block the forwarding.
              processor.isLoadingState = true;
              editorSet(p, v);
              processor.isLoadingState = false;
          } },
    };

    for (const auto& source : sources)
    {
        auto& b = mode("B", "Freq");
        const float a0 = mode("A", "Freq").getValue();
        const float c0 = mode("C", "Freq").getValue();
        // B is always moved well away from its current value, so a change is made whichever side
        // it starts on.
        source.set(b, b.getValue() > 0.5f ? 0.2f : 0.8f);
        EXPECT_EQ(mode("A", "Freq").getValue(), a0) << source.label;
        EXPECT_EQ(mode("C", "Freq").getValue(), c0) << source.label;
    }
}

TEST_F(ModeLinking, AnEditorMoveAfterAutomationForwardsOnlyItsOwnDelta)
{
    setLink(true);
    auto& a = mode("A", "Q");
    auto& b = mode("B", "Q");
    auto& c = mode("C", "Q");
    a.setValueNotifyingHost(0.5f);
    b.setValueNotifyingHost(0.2f);
    c.setValueNotifyingHost(0.3f);

    const float aBefore = a.getValue();
    // The automation moves B from 0.2 to 0.6 off the message thread and is not forwarded.
    std::thread([&b] { b.setValueNotifyingHost(0.6f); }).join(); // automation
    EXPECT_EQ(a.getValue(), aBefore);

    // The editor move from 0.6 to 0.65 forwards only its own delta of 0.05, so A goes from 0.5 to
    // 0.55 and C from 0.3 to 0.35. The earlier 0.4 of automation is not included.
    editorSet(b, 0.65f);
    EXPECT_NEAR(a.getValue(), 0.55f, 1e-3f);
    EXPECT_NEAR(c.getValue(), 0.35f, 1e-3f);
}

TEST_F(ModeLinking, GesturesAreForwardedOnlyWhenTheyBeginLinked)
{
    auto& a = mode("A", "Gain");
    auto& b = mode("B", "Gain");
    GestureRecorder recorder;
    processor.addListener(&recorder);

    // Begun linked, link switched off mid-drag: the other modes' gestures still end.
    setLink(true);
    {
        const EditorChangeScope editorChange;
        // The gesture begins while the link is on, so B's gesture begins too.
        a.beginChangeGesture();
    }
    setLink(false);
    {
        const EditorChangeScope editorChange;
        // B's gesture still ends after the link is switched off, so the host never sees an
        // unfinished gesture.
        a.endChangeGesture();
    }
    EXPECT_EQ(recorder.begins[b.getParameterIndex()], 1);
    EXPECT_EQ(recorder.ends[b.getParameterIndex()], 1);

    // Begun unlinked: nothing is forwarded, not even after linking comes on.
    {
        const EditorChangeScope editorChange;
        // The gesture begins while the link is off, so nothing is forwarded for it, not even its
        // end.
        a.beginChangeGesture();
    }
    setLink(true);
    {
        const EditorChangeScope editorChange;
        a.endChangeGesture();
    }
    // A gesture that the editor did not begin is not forwarded.
    a.beginChangeGesture();
    a.endChangeGesture();
    processor.removeListener(&recorder);

    EXPECT_EQ(recorder.begins[b.getParameterIndex()], 1);
    EXPECT_EQ(recorder.ends[b.getParameterIndex()], 1);
    // A has three begins of its own, while B keeps only the one from the linked gesture.
    EXPECT_EQ(recorder.begins[a.getParameterIndex()], 3);
}

TEST_F(ModeLinking, RestoringAStateKeepsEveryModeAtItsStoredValues)
{
    setLink(true);
    mode("A", "Feedback").setValueNotifyingHost(0.1f);
    mode("B", "Feedback").setValueNotifyingHost(0.5f);
    mode("C", "Feedback").setValueNotifyingHost(0.9f);
    juce::MemoryBlock state;
    processor.getStateInformation(state);

    mode("A", "Feedback").setValueNotifyingHost(0.3f);
    mode("B", "Feedback").setValueNotifyingHost(0.3f);
    mode("C", "Feedback").setValueNotifyingHost(0.3f);
    {
        // Even a restore that happens while the editor is changing something is not linked.
        const EditorChangeScope editorChange;
        // A restore run inside an editor scope must still apply each mode's stored value without
        // forwarding.
        processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    }
    EXPECT_NEAR(mode("A", "Feedback").getValue(), 0.1f, 1e-6f);
    EXPECT_NEAR(mode("B", "Feedback").getValue(), 0.5f, 1e-6f);
    EXPECT_NEAR(mode("C", "Feedback").getValue(), 0.9f, 1e-6f);
    // The loading flag is cleared again once the restore ends.
    EXPECT_FALSE(processor.isLoadingState.load());
}

TEST(LinkedParameterGroupConstruction, RefusesMembersThatAreNotDistinct)
{
    AudioPluginAudioProcessor processor;
    auto* a = processor.getApvtsInterface().getParameter("Mode A Q");
    auto* b = processor.getApvtsInterface().getParameter("Mode B Q");
    // A repeated member or a null member makes the group constructor throw std::invalid_argument.
    EXPECT_THROW((LinkedParameterGroup<3>({ a, b, a })), std::invalid_argument);
    EXPECT_THROW((LinkedParameterGroup<3>({ a, b, nullptr })), std::invalid_argument);
}
