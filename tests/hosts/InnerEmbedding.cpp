// Finds the component that JUCE's LV2 hosting embeds the plug-in in by climbing the X server's
// window tree from each desktop XEmbedComponent's window until it meets the editor's window or a
// top-level one. The rest write desktop components and window subtrees as text for failure
// messages, send Xlib's buffered requests under JUCE's X lock, and pump messages until the server
// reports a component's window at the component's size. All of them use the display that JUCE's
// XWindowSystem opens and the Xlib functions that X11Symbols binds.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "InnerEmbedding.h"
#include "PluginLoader.h"

#include <typeinfo>

namespace
{
// The window that holds `window` in the X server's tree; 0 at the root or when the window is gone.
::Window parentWindow(::Window window)
{
    auto* x11 = juce::X11Symbols::getInstance();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    // xQueryTree gives 0 when the window is gone; otherwise the caller must free the child list it
    // allocates.
    if (x11->xQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return 0;
    if (children != nullptr)
        x11->xFree(children);
    // A parent that is the root maps to 0, so the climb in innerEmbeddingOf ends at a top-level
    // window.
    return parent == root ? 0 : parent;
}

::Window windowOf(const juce::Component& component)
{
    const auto* peer = component.getPeer();
    return peer != nullptr ? reinterpret_cast<::Window>(peer->getNativeHandle()) : 0;
}
} // namespace

juce::XEmbedComponent* innerEmbeddingOf(const juce::Component& editor)
{
    const auto editorWindow = windowOf(editor);
    if (editorWindow == 0)
        return nullptr;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* embedding = dynamic_cast<juce::XEmbedComponent*>(desktop.getComponent(i)))
            if (const auto own = windowOf(*embedding); own != 0 && own != editorWindow)
                for (auto window = parentWindow(own); window != 0; window = parentWindow(window))
                    if (window == editorWindow)
                        return embedding;
    return nullptr;
}

juce::String describeDesktopComponents()
{
    juce::String text;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        const auto* component = desktop.getComponent(i);
        // typeid of the dereferenced pointer names the dynamic type, in the compiler's mangled
        // form.
        text << typeid(*component).name() << " \"" << component->getName() << "\" " << component->getBounds().toString()
             << "\n";
    }
    return text;
}

namespace
{
void describeWindow(juce::String& text, ::Window window, int depth)
{
    auto* x11 = juce::X11Symbols::getInstance();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    XWindowAttributes attributes{};
    // A window that cannot be read, for instance one already destroyed, is left out along with its
    // subtree.
    if (x11->xGetWindowAttributes(display, window, &attributes) == 0)
        return;
    text << juce::String::repeatedString("  ", depth) << juce::String::toHexString(static_cast<juce::int64>(window))
         << " " << attributes.width << " x " << attributes.height
         << (attributes.map_state == IsViewable ? " shown" : " hidden") << "\n";
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (x11->xQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return;
    // Depth first, each level indented two spaces further than its parent.
    for (unsigned int i = 0; i < count; ++i)
        describeWindow(text, children[i], depth + 1);
    if (children != nullptr)
        x11->xFree(children);
}
} // namespace

juce::String describeWindowTree(const juce::Component& component)
{
    juce::String text;
    if (const auto window = windowOf(component); window != 0)
        describeWindow(text, window, 0);
    return text;
}

void sendBufferedRequests()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    // The lock keeps the flush from interleaving with JUCE's own Xlib calls on other threads.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xFlush(display);
}

bool waitForWindowSize(const juce::Component& component, int timeoutMilliseconds)
{
    const auto hasTheComponentsSize = [&component]
    {
        const auto window = windowOf(component);
        if (window == 0)
            return false;
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        XWindowAttributes attributes{};
        // Window managers apply sizes late, so this stays false until the server's size matches
        // the component's.
        return juce::X11Symbols::getInstance()->xGetWindowAttributes(display, window, &attributes) != 0
               && attributes.width == component.getWidth() && attributes.height == component.getHeight();
    };
    return pumpMessagesUntil(hasTheComponentsSize, timeoutMilliseconds);
}
