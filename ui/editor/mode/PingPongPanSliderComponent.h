#pragma once

#include "ui/framework/BaseComponent.h"
#include "ui/framework/EditorParameterAttachment.h"
#include "ui/framework/GuardedValue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class APVTSInterface;

// The pan strip of the ping-pong delay: one strip with two handles, the ping pan and the pong pan (each -1..1). A
// press grabs the nearer handle and moves it to the mouse; the tooltip then shows both pans. The wheel does
// nothing; a right-button press runs the owner's action (the mode panel steps the delay type).
class PingPongPanSliderComponent : public BaseComponent
{
public:
    explicit PingPongPanSliderComponent(UIContext& context);
    ~PingPongPanSliderComponent() override;

    // Throws std::invalid_argument "cannot bind ping/pong pan slider to '<ping>' / '<pong>'" when either is missing.
    void connectToApvtsParameters(const APVTSInterface& apvts, const std::string& pingParameterId,
                                  const std::string& pongParameterId);
    void moveActiveHandle(int x);

    // 1 ping or 2 pong: the handle nearer to the normalised position n (a tie goes to ping).
    static int nearerHandle(float n, float pingPosition, float pongPosition);

    void onMouseMove(const MouseEventInfo& event) override;
    void onMouseDown(const MouseEventInfo& event) override;
    void onMouseDoubleClick(const MouseEventInfo& event) override;
    void onMouseDrag(const MouseEventInfo& event) override;
    void onMouseUp(const MouseEventInfo& event) override;
    void setUniforms(juce::OpenGLShaderProgram& program) override;

    juce::RangedAudioParameter* pingParameter = nullptr;
    juce::RangedAudioParameter* pongParameter = nullptr;
    std::unique_ptr<EditorParameterAttachment> pingAttachment;
    std::unique_ptr<EditorParameterAttachment> pongAttachment;
    std::atomic<float> pingPosition{ 0.0f };
    std::atomic<float> pongPosition{ 1.0f };
    std::atomic<int> activeHandle{ 0 };
    std::atomic<int> hoveredHandle{ 0 };
    GuardedValue<Color> backgroundColor{ Color(1.0f, 1.0f, 1.0f, 1.0f) };
    GuardedValue<Color> railColor{ Color(1.0f, 1.0f, 1.0f, 1.0f) };
    GuardedValue<Color> tickColor{ Color(1.0f, 1.0f, 1.0f, 1.0f) };
    std::function<void()> rightClickAction;

private:
    int handleAt(int x) const;
    void onPingParameterChanged(float value);
    void onPongParameterChanged(float value);
};
