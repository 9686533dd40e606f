#include "support/GLTestWindow.h"
#include "support/XPointer.h"
#include "ui/framework/MasterClockNone.h"
#include "tests/ui/editor/EditorHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Writes frames of the real editor with the built-in look and bloom off, at two sizes, into the folder that
// TESSEL_EDITOR_FRAMES_DIR names (for comparing the editor's look before and after a change).
TEST(EditorFrames, WriteOnRequest)
{
    const char* folder = std::getenv("TESSEL_EDITOR_FRAMES_DIR");
    if (folder == nullptr || !hasDisplay())
        GTEST_SKIP();
    removeEditorSettings();
    EditorHarness harness;
    ASSERT_TRUE(harness.open());
    // The pointer away from the window and every animation frozen at time 0: the frames depend on nothing else.
    if (xinput::available())
        xinput::moveTo({ 2000, 2000 });
    for (auto* control : harness.view().renderList())
        control->setMasterClock(std::make_shared<MasterClockNone>());
    auto document = builtInConfigDocument();
    document["bloom"]["intensity"] = 0.0;
    harness.editor->getUIConfigProvider().loadTheme(writeTheme("frames-bloom0.json", document));
    for (const auto size : { juce::Point<int>(512, 456), juce::Point<int>(1024, 912) })
    {
        harness.editor->setSize(size.x, size.y);
        pumpMessagesUntil([] { return false; }, 300);
        harness.top().hideTooltip();
        harness.render();
        const auto frame = harness.render();
        EXPECT_TRUE(writeFramePng(frame, juce::File(folder).getChildFile("editor-" + std::to_string(size.x) + ".png")));
    }
    // Every character in some panel, and the bypassed look, at the built-in size.
    harness.editor->setSize(512, 456);
    const int characters[][3] = { { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 } };
    int page = 0;
    for (const auto& row : characters)
    {
        for (int m = 0; m < 3; ++m)
        {
            auto& p = harness.parameter(std::string("Mode ") + "ABC"[m] + " Character");
            p.setValueNotifyingHost(p.convertTo0to1(static_cast<float>(row[m])));
        }
        harness.parameter("Bypass").setValueNotifyingHost(page == 2 ? 1.0f : 0.0f);
        harness.parameter("Mode B TimeMode").setValueNotifyingHost(page == 1 ? 1.0f : 0.0f);
        pumpMessagesUntil([] { return false; }, 300);
        harness.top().hideTooltip();
        harness.render();
        const auto frame = harness.render();
        EXPECT_TRUE(
            writeFramePng(frame, juce::File(folder).getChildFile("characters-" + std::to_string(page++) + ".png")));
    }
    harness.close();
    removeEditorSettings();
}
