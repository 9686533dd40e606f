#pragma once

#include "ui/framework/basics/Color.h"
#include "ui/framework/overlays/TooltipInfo.h"
#include "ui/framework/UIContext.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class MasterClockInterface;
namespace juce
{
class RangedAudioParameter;
}

// One corner of a control's quad in normalised device coordinates (x right, y up, -1..1).
struct Vertex
{
    float x = 0.0f;
    float y = 0.0f;
};

// What the control's mouse hooks receive.
struct MouseEventInfo
{
    int x = 0;
    int y = 0;
    bool fineModifier = false; // Shift, Ctrl or Alt
    bool leftButton = false;
    bool rightButton = false;
    float wheelDeltaY = 0.0f;
};

// The values of the eleven standard uniforms for one draw.
struct StandardUniformValues
{
    std::array<float, 4> componentBounds{}; // x, y, x + width, y + height; logical pixels, y down
    std::array<float, 2> resolution{};
    float renderingScale = 1.0f;
    float customUiScaling = 1.0f;
    float time = 0.0f;
    Color color;
    int isMouseOver = 0;
    float timeSinceMouseOverChanged = 0.0f;
    int isMouseDown = 0;
    float isBypassed = 0.0f;
    float bloomFactor = 1.0f;
};

// The base of every control: a component (layout, mouse, tooltips on the message thread) that draws one quad with
// a named program on the render thread.
//
// The render thread never reads live component state: everything it draws from (bounds, the target's size,
// visibility, colour, hover and press state, the clock, the program name and the quad's corners) is a snapshot
// that publishRenderState() writes on the message thread. It runs on every move, resize, visibility change, mouse
// enter, exit, press and release and on the setters below; code that writes the public members directly
// (componentColor, hoverEffects ...) or changes a parent's visibility calls it afterwards, or leaves it to the top
// level, which publishes every registered control before each frame.
class BaseComponent : public juce::Component, public juce::OpenGLRenderer
{
public:
    using VertexFunction = std::function<std::array<Vertex, 4>(const juce::Rectangle<int>& targetBounds,
                                                               const juce::Rectangle<int>& boundsInParent)>;

    BaseComponent(UIContext& context, VertexFunction vertexFunction);
    ~BaseComponent() override;

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void resized() override;
    void moved() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    virtual void onAddedToTopLevel() {}
    virtual void onMouseMove(const MouseEventInfo&) {}
    virtual void onMouseDown(const MouseEventInfo&) {}
    virtual void onMouseDoubleClick(const MouseEventInfo&) {}
    virtual void onMouseDrag(const MouseEventInfo&) {}
    virtual void onMouseUp(const MouseEventInfo&) {}
    virtual void onMouseWheel(const MouseEventInfo&) {}
    // The control's own uniforms, after the standard ones. Render thread.
    virtual void setUniforms(juce::OpenGLShaderProgram&) {}

    // Render thread. Creates the quad's buffers and forgets the program of an earlier context.
    void newOpenGLContextCreated() override;
    // Render thread. Draws the quad with its program, which the ShaderCache builds on the first draw that needs it;
    // draws nothing while the control is hidden or has no area.
    // Throws std::invalid_argument "shader '<name>' not found in ShaderCache" when the library has no such program
    // and "shader '<name>' could not be built" when building it failed; the top level's draw loop catches it.
    void renderOpenGL() override;
    // Render thread. Releases the buffers and the program reference.
    void openGLContextClosing() override;

    // Recomputes the quad from the current bounds and target and hands it to the render thread. Message thread.
    void updateVertices();
    // Copies everything the render thread draws from into the render snapshot. Message thread.
    void publishRenderState();

    // Sets the standard uniforms on the program from this draw's snapshot. Render thread.
    void setStandardUniforms(juce::OpenGLShaderProgram& program);
    // The standard uniform values of this draw. Render thread (between the snapshot and the draw).
    StandardUniformValues getStandardUniformValues() const;
    // The plug-in is bypassed now. Any thread.
    bool isBypassed() const;

    void setRelativeBounds(juce::Rectangle<float> fractions, juce::Rectangle<int> reference);
    void setRelativeBoundsInParent(juce::Rectangle<float> fractions, juce::Rectangle<int> reference);
    void setTooltipPlacement(int facing, float widthFactor, float heightFactor, float xOffsetFactor,
                             float yOffsetFactor);
    // A tooltip with the given text next to the control, where its tooltip placement puts it. Message thread.
    std::unique_ptr<TooltipInfo> fixedTooltip(const std::string& text) const;
    void setShaderName(std::string name);
    void setHoverTooltipFunction(std::function<std::unique_ptr<TooltipInfo>()> function);
    void setValueTooltipFunction(std::function<std::unique_ptr<TooltipInfo>(float)> function);
    void setExplanation(std::string text);
    void setMasterClock(std::shared_ptr<MasterClockInterface> clock);

    // 1.0 normally; while the mouse is over the control it grows to about 1.055 and settles at 1.05 after 0.2 s.
    // Any thread.
    float getHoverScale() const;
    // The pointer is over the control, as its last enter or exit said. Message thread.
    bool isHovered() const { return mouseOver; }

    static std::array<Vertex, 4> defaultVertexFunction(const juce::Rectangle<int>& targetBounds,
                                                       const juce::Rectangle<int>& boundsInParent);

    // Written directly by subclasses and by the code that builds the interface (message thread).
    Color componentColor{ 0.0f, 0.0f, 0.0f, 1.0f };
    std::array<int, 4> insets{}; // left, top, right, bottom
    bool useHandCursor = false;
    bool hoverEffects = true;
    bool dimWhenBypassed = true;
    float bloomFactor = 1.0f;
    float customUiScaling = 1.0f;
    std::function<bool()> visibilityPredicate; // empty: the component's own isShowing()

protected:
    // The snapshot the render thread draws from.
    struct RenderState
    {
        bool visible = false;
        std::string shaderName;
        juce::Rectangle<int> bounds;       // in the parent, logical pixels
        juce::Rectangle<int> parentBounds; // the parent's bounds (the component's own without a parent)
        juce::Rectangle<int> targetBounds; // the OpenGL target; empty when the context has none
        std::array<Vertex, 4> vertices{};
        Color color{ 0.0f, 0.0f, 0.0f, 1.0f };
        bool mouseOver = false;
        bool mouseDown = false;
        float hoverChangeTime = 0.0f;
        bool hoverEffects = true;
        bool dimWhenBypassed = true;
        float bloomFactor = 1.0f;
        float customUiScaling = 1.0f;
        std::shared_ptr<MasterClockInterface> clock;
    };

    // The colour a label drawn from this snapshot shows: grey while the plug-in is bypassed, unless the control
    // keeps its colours then. Render thread.
    Color greyedWhenBypassed(Color colour, const RenderState& state) const;
    // A copy of the published snapshot. Any thread.
    RenderState copyRenderState() const;
    // This draw's snapshot, taken at the start of renderOpenGL. Render thread.
    const RenderState& drawState() const { return drawing; }
    // Takes this draw's snapshot. Render thread.
    void takeDrawState();
    // Uploads the quad's corners when they changed since the last upload. Render thread.
    void uploadVerticesIfChanged();
    // Binds the program of this draw, resolving it from the cache when needed, and sets the standard and the
    // control's uniforms. Render thread.
    juce::OpenGLShaderProgram& useProgram(const std::string& name);

    UIContext& context;
    GLuint vbo = 0;
    GLuint ebo = 0;
    std::array<GLuint, 6> indices{};
    float renderingScale = 1.0f;

    int tooltipFacing = 0;
    float tooltipWidthFactor = 1.0f;
    float tooltipHeightFactor = 1.0f;
    float tooltipXOffsetFactor = 0.0f;
    float tooltipYOffsetFactor = 0.0f;
    std::function<std::unique_ptr<TooltipInfo>()> hoverTooltipFunction;
    std::function<std::unique_ptr<TooltipInfo>(float)> valueTooltipFunction;
    std::function<std::unique_ptr<ExplanationInfo>()> explanationFunction;

    // Message-thread state, published through the snapshot.
    bool mouseOver = false;
    bool mouseIsDown = false;
    float hoverChangeTime = 0.0f;
    std::shared_ptr<MasterClockInterface> masterClock;

private:
    MouseEventInfo makeMouseEventInfo(const juce::MouseEvent& event, float wheelDeltaY) const;
    float clockTime() const;

    VertexFunction vertexFunction;
    std::string shaderName;

    mutable std::mutex stateLock;
    RenderState published;
    bool verticesDirty = true; // guarded by stateLock

    RenderState drawing; // render thread only
    std::shared_ptr<juce::OpenGLShaderProgram> program;
    juce::RangedAudioParameter* const bypassParameter; // looked up once, when the control is made
};

// The main mouse position in the local coordinates of the component's outermost ancestor.
juce::Point<float> getMousePositionRelativeTo(const juce::Component& component);
