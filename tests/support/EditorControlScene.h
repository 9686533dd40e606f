#pragma once

#include "support/ControlScene.h"
#include "support/ParameterGestureLog.h"

#include "processor/AudioPluginAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A control scene of the editor's initial size (512 x 456) whose controls reach the parameters of a real
// processor, with a log of the gestures that reach them. The bloom's intensity is 0, so drawn colours are exact.
struct EditorControlScene
{
    EditorControlScene() : scene(processor.getApvtsInterface(), 512, 456)
    {
        scene.tooltip.stopTimer(); // the tests drive the animation themselves
        scene.explanation.stopTimer();
        scene.bloom.intensity = 0.0f;
        scene.manualClock->time = 10.0f; // past every hover tween
    }

    ~EditorControlScene() { scene.window.detach(); }

    // Every gesture that reached the parameter was opened and closed in pairs and carried every value change.
    void expectCompleteGestures(const std::string& id, int pairs) const
    {
        const auto g = gestures.of(id);
        EXPECT_EQ(g.begun, pairs) << id;
        EXPECT_EQ(g.ended, pairs) << id;
        EXPECT_FALSE(g.open) << id;
        EXPECT_FALSE(g.unpaired) << id;
        EXPECT_EQ(g.changesOutside, 0) << id << ": a value arrived outside a gesture";
    }

    float valueOf(const std::string& id) const { return gestures.valueOf(id); }
    void setFromHost(const std::string& id, float plainValue) { gestures.setFromHost(id, plainValue); }

    // Attaches the context, checks that every program was built, and renders one frame.
    void attachAndRender()
    {
        ASSERT_TRUE(scene.attach());
        ASSERT_EQ(scene.failedPrograms, std::vector<std::string>{});
        scene.render();
    }

    // The brightest pixel (largest sum of red, green and blue) inside the rectangle of the last frame.
    std::array<int, 3> brightestPixel(juce::Rectangle<int> area) const
    {
        std::array<int, 3> best{};
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = scene.pixel(x, y);
                if (p[0] + p[1] + p[2] > best[0] + best[1] + best[2])
                    best = p;
            }
        return best;
    }

    AudioPluginAudioProcessor processor;
    ParameterGestureLog gestures{ processor };
    ControlScene scene;
};

// The colour's value in 0..255, as read back from an 8-bit frame.
inline std::array<int, 3> toPixel(Color c)
{
    const auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return { channel(c.red), channel(c.green), channel(c.blue) };
}
