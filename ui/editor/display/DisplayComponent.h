#pragma once

#include "ui/framework/BaseComponent.h"
#include "ui/framework/GuardedValue.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class ModeBandpassComponent;
class ModeDelayProcessor;
struct MuteSoloTable;

// The mode's curve value at a display bin: the band-pass magnitude times a quarter of the mode's gain in dB.
// Render thread.
float modeDisplayValue(const ModeDelayProcessor& mode, std::uint64_t bin);

// The large display of the three modes' band-pass curves, each in its mode's colour. The curve nearest to the
// pointer is highlighted and can be grabbed: dragging it moves that mode's band-pass as its band-pass editor would
// (horizontally by frequency over the display's three decades, vertically Q or with Ctrl the gain), a right click
// steps its slope, a double-click resets it and the wheel nudges its frequency.
class DisplayComponent : public BaseComponent
{
public:
    using Source = std::function<float(std::uint64_t)>;
    static constexpr size_t numBins = 1024;

    explicit DisplayComponent(UIContext& context);
    ~DisplayComponent() override;

    // Message thread, before the context is attached.
    void setSources(Source modeA, Source modeB, Source modeC);
    void setBandpassComponents(ModeBandpassComponent& modeA, ModeBandpassComponent& modeB,
                               ModeBandpassComponent& modeC);
    // The grabbable mode nearest to the pointer, or -1.
    int modeIndexAt(const MouseEventInfo& event) const;
    void setHighlightedMode(int mode);
    void showModeValueTooltip();

    void onMouseMove(const MouseEventInfo& event) override;
    void onMouseDown(const MouseEventInfo& event) override;
    void onMouseDrag(const MouseEventInfo& event) override;
    void onMouseUp(const MouseEventInfo& event) override;
    void onMouseDoubleClick(const MouseEventInfo& event) override;
    void onMouseWheel(const MouseEventInfo& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void setUniforms(juce::OpenGLShaderProgram& program) override;

    // Creates the curve texture (1024 x 1, RGBA32F, clamped, linear). Render thread, at context creation.
    void createTexture();

    // The display's x position (0..1) of a frequency: log10(f / 20) / 3.
    static float frequencyPosition(float hz);
    // The nearest of the candidates' positions to u; -1 without candidates; ties go to the earlier mode.
    static int nearestMode(const std::array<float, 3>& positions, const std::array<bool, 3>& candidates, float u);

    GLuint texture = 0;
    std::vector<float> textureData;
    GuardedValue<Color> backgroundColor;
    GuardedValue<Color> gridLineColor;
    std::array<GuardedValue<Color>, 3> modeColors;
    GuardedValue<Color> silencedColor;
    const MuteSoloTable* muteSoloTable = nullptr;
    std::array<ModeBandpassComponent*, 3> bandpassEditors{};
    ModeBandpassComponent* activeEditor = nullptr;
    std::array<std::atomic<bool>, 3> highlighted{};
    std::array<std::atomic<float>, 3> highlightChangeTimes{};
    int lastMouseX = 0;
    int lastMouseY = 0;
    float dragQFactor = 0.5f;
    float wheelSteps = 3.0f;
    float fineFactor = 0.25f;
    std::function<void()> onInteraction;

private:
    float now() const;

    std::mutex sourceLock;
    std::array<Source, 3> sources;
};
