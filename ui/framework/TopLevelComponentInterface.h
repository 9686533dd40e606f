#pragma once

#include "ui/framework/basics/Color.h"

#include <string>

class BaseComponent;
class PresetManager;
struct UIContext;
namespace juce
{
class LookAndFeel;
}

// What controls and groups call on the top level. Message thread.
class TopLevelComponentInterface
{
public:
    virtual UIContext& getUIContext() = 0;
    virtual PresetManager& getPresetManager() = 0;
    // Sets the component name and the control's colour, then registers it as the next form does.
    virtual void addComponent(BaseComponent& component, const std::string& name, Color colour) = 0;
    // Appends the control to the render list (drawing order = registration order), applies the custom interface
    // scaling, makes it a visible child, calls onAddedToTopLevel and hands it the shared clock.
    virtual void addComponent(BaseComponent& component) = 0;
    virtual void relayout() = 0;
    virtual void repaint() = 0;
    virtual void toggleMenu() = 0;
    virtual void closeMenu() = 0;
    virtual int getTopLevelWidth() = 0;
    virtual juce::LookAndFeel& getLookAndFeel() = 0;
    virtual ~TopLevelComponentInterface() = default;
};
