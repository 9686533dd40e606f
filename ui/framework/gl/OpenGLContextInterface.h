#pragma once

#include <juce_opengl/juce_opengl.h>

// The OpenGL calls that controls make, and what they ask of the editor's context.
class OpenGLContextInterface
{
public:
    virtual void genBuffers(GLsizei n, GLuint* buffers) = 0;
    virtual void bindBuffer(GLenum target, GLuint buffer) = 0;
    virtual void bindVertexArray(GLuint array) = 0;
    virtual void bufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) = 0;
    virtual void vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                     const void* pointer) = 0;
    virtual void enableVertexAttribArray(GLuint index) = 0;
    // The bounds in its parent of the component the context is attached to; std::invalid_argument
    // "Invalid target component" when there is none. Message thread.
    virtual juce::Rectangle<int> getTargetBounds() = 0;
    // True when the context is attached, current on this thread and reports the core profile.
    virtual bool isCoreProfile() = 0;
    virtual float getRenderingScale() = 0;
    virtual ~OpenGLContextInterface() = default;
};
