/*
 * Draws a flat-coloured bar with the "flat_color" shader at whatever rectangle and colour each
 * call passes. It reuses the component's own vertex and element buffers, so the menu can call
 * drawAt once per crossed-out row on the render thread.
 */
#include "ui/editor/header/MenuCrossout.h"

#include "ui/framework/gl/OpenGLContextInterface.h"

using namespace juce::gl;

MenuCrossout::MenuCrossout(UIContext& c) : BackgroundComponent(c)
{
    // The predicate always answers true, so visibility never depends on state; the bar appears
    // only where drawAt is called.
    visibilityPredicate = [] { return true; };
}

void MenuCrossout::drawAt(juce::Rectangle<int> bounds, Color colour)
{
    // Picks up the latest published draw state before targetBounds is read from it.
    takeDrawState();
    const auto& state = drawState();
    // Nothing is drawn before there are target bounds, for an empty rectangle, or while vbo is
    // still 0, which is no GL buffer.
    if (state.targetBounds.isEmpty() || bounds.isEmpty() || vbo == 0)
        return;

    auto& shader = useProgram("flat_color");
    shader.setUniform("u_component_bounds", static_cast<float>(bounds.getX()), static_cast<float>(bounds.getY()),
                      static_cast<float>(bounds.getRight()), static_cast<float>(bounds.getBottom()));
    shader.setUniform("u_color", colour.red, colour.green, colour.blue, colour.alpha);

    // The corners depend on each row's rectangle, so they are recomputed and uploaded on every
    // call.
    const auto corners = defaultVertexFunction(state.targetBounds, bounds);
    context.glInterface.bindBuffer(GL_ARRAY_BUFFER, vbo);
    context.glInterface.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(corners)), corners.data(),
                                   GL_DYNAMIC_DRAW);
    context.glInterface.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    context.glInterface.vertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    context.glInterface.enableVertexAttribArray(0);
    // Six indices from the element buffer make the quad's two triangles.
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
}
