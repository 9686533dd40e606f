/*
 * Embeds the processor's editor, as this component's only child, into a native window that the
 * host hands over, and keeps the two sizes in step in both directions. Host sizes come in through
 * adjustSize and setHostSize; setHostSize resizes this window, and resized() passes that size down
 * to the editor only while settingHostSize is set. Size changes the editor makes itself arrive
 * through childBoundsChanged, which resizes this window and reports the new size through the
 * callback. The settingHostSize flag keeps each path from feeding back into the other. Every
 * method copes with a missing editor by declining or doing nothing.
 */
#include "plugin/clap/ClapEditorWindow.h"

#include "processor/settings/WindowSize.h"

#include <algorithm>
#include <cmath>
#include <numeric>

ClapEditorWindow::ClapEditorWindow(juce::AudioProcessor& processor, std::function<void(int, int)> onEditorResized)
    : editorResized(std::move(onEditorResized))
{
    setOpaque(true);
    // The window owns the returned editor; a null result leaves it with no child, so hasEditor,
    // attachTo, canResize and setHostSize all report false.
    editor.reset(processor.createEditorIfNeeded());
    if (editor != nullptr)
    {
        addAndMakeVisible(*editor);
        // The window starts at the editor's own size.
        setSize(editor->getWidth(), editor->getHeight());
    }
}

ClapEditorWindow::~ClapEditorWindow()
{
    if (editor != nullptr)
    {
        // The editor goes while it is still inside this window: it stops its OpenGL context's render thread first,
        // while the window that thread draws into still exists. Taking it out of the window first would pull the
        // native window from under a frame that is being drawn.
        editor->processor.editorBeingDeleted(editor.get());
        editor.reset();
    }
    // The window leaves the host's native window only after the editor is gone.
    if (isOnDesktop())
        removeFromDesktop();
}

void ClapEditorWindow::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}

#ifdef _WIN32
bool ClapEditorWindow::attachTo(void* win32Window)
{
    if (win32Window == nullptr || editor == nullptr)
        return false;
    if (isOnDesktop())
        removeFromDesktop();
    // Style flags 0 give no title bar or border, and the host's handle becomes the native parent.
    // Removing the old peer first lets a second call move the window to a new parent.
    addToDesktop(0, win32Window);
    // Success is judged by whether a native peer was actually created.
    return isOnDesktop();
}
#else
bool ClapEditorWindow::attachTo(unsigned long x11Window)
{
    if (x11Window == 0 || editor == nullptr)
        return false;
    if (isOnDesktop())
        removeFromDesktop();
    // An X11 window id is an integer, but JUCE takes the native parent as a pointer, so it goes
    // through uintptr_t.
    addToDesktop(0, reinterpret_cast<void*>(static_cast<uintptr_t>(x11Window)));
    return isOnDesktop();
}
#endif

bool ClapEditorWindow::canResize() const
{
    return editor != nullptr && editor->isResizable();
}

bool ClapEditorWindow::getResizeHints(clap_gui_resize_hints_t& hints) const
{
    if (!canResize())
        return false;
    hints = {};
    // Both axes are always resizable once the editor is.
    hints.can_resize_horizontally = true;
    hints.can_resize_vertically = true;
    if (auto* constrainer = editor->getConstrainer(); constrainer != nullptr)
    {
        const double ratio = constrainer->getFixedAspectRatio();
        if (ratio > 0.0)
        {
            // The ratio as a fraction of whole numbers, reduced.
            auto width = static_cast<uint32_t>(std::lround(ratio * 10000.0));
            uint32_t height = 10000;
            const uint32_t divisor = std::gcd(width, height);
            // A ratio below 0.00005 rounds to width 0 and then no aspect ratio is offered.
            hints.preserve_aspect_ratio = width > 0;
            hints.aspect_ratio_width = divisor > 0 ? width / divisor : width;
            hints.aspect_ratio_height = divisor > 0 ? height / divisor : height;
        }
    }
    return true;
}

void ClapEditorWindow::adjustSize(uint32_t& width, uint32_t& height) const
{
    // Clamping before the int conversion keeps large host values from overflowing int.
    constexpr auto largest = static_cast<uint32_t>(maximumWindowExtent);
    juce::Rectangle<int> bounds(0, 0, static_cast<int>(std::min(width, largest)),
                                static_cast<int>(std::min(height, largest)));
    if (auto* constrainer = editor != nullptr ? editor->getConstrainer() : nullptr; constrainer != nullptr)
    {
        const juce::Rectangle<int> limits(0, 0, static_cast<int>(largest), static_cast<int>(largest));
        const auto previous = editor->getLocalBounds();
        // The flags treat the change as a drag of the bottom and right edges, so the constrainer
        // adjusts width and height and keeps the top-left at 0,0. The previous bounds let it
        // choose which side to fit to a fixed aspect ratio.
        constrainer->checkBounds(bounds, previous, limits, false, false, true, true);
    }
    // The answer is never smaller than 1 by 1, even if the constrainer returns an empty rectangle.
    width = static_cast<uint32_t>(std::max(1, bounds.getWidth()));
    height = static_cast<uint32_t>(std::max(1, bounds.getHeight()));
}

bool ClapEditorWindow::setHostSize(uint32_t width, uint32_t height)
{
    if (editor == nullptr || width == 0 || height == 0)
        return false;
    // While the flag is set, resized() forwards the new size to the editor, and childBoundsChanged
    // ignores the editor's resulting bounds change instead of reporting it back to the host.
    const juce::ScopedValueSetter<bool> guard(settingHostSize, true);
    const auto largest = static_cast<uint32_t>(maximumWindowExtent);
    setSize(static_cast<int>(std::min(width, largest)), static_cast<int>(std::min(height, largest)));
    return true;
}

void ClapEditorWindow::resized()
{
    // Outside host sizing this window follows the editor, so there is nothing to forward.
    if (editor != nullptr && settingHostSize)
        editor->setBounds(getLocalBounds());
}

void ClapEditorWindow::childBoundsChanged(juce::Component* child)
{
    if (child != editor.get() || editor == nullptr || settingHostSize)
        return;
    const auto size = editor->getLocalBounds();
    // An equal size means the change came from this window's own sizing, and returning here stops
    // a resize loop.
    if (size == getLocalBounds())
        return;
    // This setSize reaches resized() with the flag clear, so the editor is not set again.
    setSize(size.getWidth(), size.getHeight());
    if (editorResized)
        editorResized(size.getWidth(), size.getHeight());
}
