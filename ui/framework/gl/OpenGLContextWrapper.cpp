/*
 * Forwards the buffer and vertex-attribute calls directly to the OpenGL functions, which act on
 * whatever context is current on the calling thread, not on the stored one. Only the three queries
 * use the stored context. They throw, return false or return a scale of 1 when it is null or
 * detached.
 */
#include "ui/framework/gl/OpenGLContextWrapper.h"

#include <stdexcept>

using namespace juce::gl;

OpenGLContextWrapper::OpenGLContextWrapper(juce::OpenGLContext* c) : context(c) {}

void OpenGLContextWrapper::genBuffers(GLsizei n, GLuint* buffers)
{
    glGenBuffers(n, buffers);
}

void OpenGLContextWrapper::bindBuffer(GLenum target, GLuint buffer)
{
    glBindBuffer(target, buffer);
}

void OpenGLContextWrapper::bindVertexArray(GLuint array)
{
    glBindVertexArray(array);
}

void OpenGLContextWrapper::bufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    glBufferData(target, size, data, usage);
}

void OpenGLContextWrapper::vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                               GLsizei stride, const void* pointer)
{
    glVertexAttribPointer(index, size, type, normalized, stride, pointer);
}

void OpenGLContextWrapper::enableVertexAttribArray(GLuint index)
{
    glEnableVertexAttribArray(index);
}

juce::Rectangle<int> OpenGLContextWrapper::getTargetBounds()
{
    auto* target = context != nullptr && context->isAttached() ? context->getTargetComponent() : nullptr;
    if (target == nullptr)
        throw std::invalid_argument("Invalid target component");
    return target->getBounds();
}

bool OpenGLContextWrapper::isCoreProfile()
{
    // The profile mask means something only with this context current on the calling thread.
    if (context == nullptr || !context->isAttached() || juce::OpenGLContext::getCurrentContext() != context)
        return false;
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    // A context that does not know the profile-mask query raises GL_INVALID_ENUM, which is read
    // here as not core.
    return glGetError() != GL_INVALID_ENUM && (static_cast<GLuint>(mask) & GL_CONTEXT_CORE_PROFILE_BIT) != 0u;
}

float OpenGLContextWrapper::getRenderingScale()
{
    return context != nullptr ? static_cast<float>(context->getRenderingScale()) : 1.0f;
}
