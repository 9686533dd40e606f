/*
 * Declares the OpenGLContextInterface whose GL calls go to the thread's current context and whose
 * queries go to the stored juce::OpenGLContext.
 */
#pragma once

#include "ui/framework/gl/OpenGLContextInterface.h"

// OpenGLContextInterface over the editor's juce::OpenGLContext (not owned).
class OpenGLContextWrapper : public OpenGLContextInterface
{
public:
    explicit OpenGLContextWrapper(juce::OpenGLContext* context);

    void genBuffers(GLsizei n, GLuint* buffers) override;
    void bindBuffer(GLenum target, GLuint buffer) override;
    void bindVertexArray(GLuint array) override;
    void bufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) override;
    void vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                             const void* pointer) override;
    void enableVertexAttribArray(GLuint index) override;
    juce::Rectangle<int> getTargetBounds() override;
    bool isCoreProfile() override;
    float getRenderingScale() override;

private:
    // May be null; the queries then report their defaults.
    juce::OpenGLContext* context;
};
