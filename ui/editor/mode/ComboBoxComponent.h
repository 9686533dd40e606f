#pragma once

#include "ui/framework/BackgroundComponent.h"
#include "ui/framework/BaseComponent.h"
#include "ui/framework/EditorParameterAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class APVTSInterface;

// Chooses one item of a short list and keeps a choice parameter in step with it. Closed it draws only the selected
// item's text; a click opens the list above or below the box (growing with an overshoot while the texts fade in),
// a click on an item selects it, a mouse-down anywhere else closes it. A vertical drag on the closed box and the
// wheel step through the items without opening the list.
//
// Everything the render thread draws from (items, selection, open state and time, closed bounds, the hovered item,
// colours) is tracked on the message thread and handed over as one snapshot.
class ComboBoxComponent : public BaseComponent
{
public:
    explicit ComboBoxComponent(UIContext& context);
    ~ComboBoxComponent() override;

    // Throws std::invalid_argument "cannot bind combo box to parameter with name '<id>'" for an unknown parameter
    // and "combo box parameters must start at value 0" for a range that starts elsewhere.
    void connectToApvtsParameter(const APVTSInterface& apvts, const std::string& parameterId);
    void setItems(std::vector<std::string> items);
    // Clamps, selects and, when bound, sets the parameter as one complete gesture.
    void setSelectedIndex(int index);
    void setTooltip(const std::string& text);
    void closeList();
    // The item under a point in the box's coordinates, or -1.
    int itemIndexAt(int x, int y) const;
    void setColours(Color highlightText, Color itemText, Color listPanel);

    int getSelectedIndex() const { return selectedIndex; }
    bool isListOpen() const { return listOpen; }
    juce::Rectangle<int> getClosedBounds() const { return closedBounds; }
    const std::vector<std::string>& getItems() const { return items; }

    void mouseUp(const juce::MouseEvent& event) override;
    // Escape closes an open list.
    bool keyPressed(const juce::KeyPress& key) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void resized() override;
    void moved() override;
    void onMouseMove(const MouseEventInfo& event) override;
    void onMouseDown(const MouseEventInfo& event) override;
    void onMouseDrag(const MouseEventInfo& event) override;
    void onMouseWheel(const MouseEventInfo& event) override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    bool opensDownwards = true;
    bool wraps = false;

    // The geometry of an open list: the list area (in the parent) and the top of its first item.
    struct ListGeometry
    {
        juce::Rectangle<int> area;
        int firstItemY = 0;
    };
    static ListGeometry listGeometry(juce::Rectangle<int> closed, int count, bool downwards);
    // The list panel's rectangle `elapsed` seconds after opening (it grows with an overshoot over 0.2 s).
    static juce::Rectangle<int> panelAt(juce::Rectangle<int> closed, int count, bool downwards, float elapsed);
    // The item texts' opacity `elapsed` seconds after opening.
    static float fadeAt(float elapsed);

private:
    class GlobalMouseDownListener : public juce::MouseListener
    {
    public:
        explicit GlobalMouseDownListener(ComboBoxComponent& box) : owner(box) {}
        void mouseDown(const juce::MouseEvent& event) override;

    private:
        ComboBoxComponent& owner;
    };

    // The panel behind an open list, drawn by the box at a rectangle the render thread computes.
    class ListPanel : public BackgroundComponent
    {
    public:
        explicit ListPanel(UIContext& context);
        void renderOpenGL() override {}
        void drawAt(juce::Rectangle<int> area, Color colour);
        void setUniforms(juce::OpenGLShaderProgram& program) override;

    private:
        juce::Rectangle<int> drawArea;
        Color drawColour;
    };

    struct Snapshot
    {
        std::vector<std::string> items;
        int selected = 0;
        bool open = false;
        float openTime = 0.0f;
        juce::Rectangle<int> closedBounds;
        int hovered = -1;
        bool downwards = true;
        Color highlightText{ 0.0f, 0.0f, 0.0f, 1.0f };
        Color itemText{ 0.0f, 0.0f, 0.0f, 1.0f };
        Color listPanel{ 0.0f, 0.0f, 0.0f, 1.0f };
    };

    void onAttachedParameterChanged(float value);
    void openList();
    // Hands the keyboard back when the list closes.
    void releaseKeyboard();
    void setOwnBounds(juce::Rectangle<int> bounds);
    void boundsChangedFromOutside();
    void publishSnapshot();
    void drawItemText(juce::Rectangle<int> bounds, const std::string& text, Color colour, float scale);
    float now() const;

    std::vector<std::string> items;
    int selectedIndex = 0;
    std::unique_ptr<EditorParameterAttachment> attachment;
    bool listOpen = false;
    float openTime = 0.0f;
    juce::Rectangle<int> closedBounds;
    GlobalMouseDownListener globalListener{ *this };
    bool listenerRegistered = false;
    bool dragging = false;
    bool dragMoved = false;
    int dragStartY = 0;
    int dragStartIndex = 0;
    int hoveredIndex = -1;
    bool settingOwnBounds = false;
    Color highlightTextColour{ 0.0f, 0.0f, 0.0f, 1.0f };
    Color itemTextColour{ 0.0f, 0.0f, 0.0f, 1.0f };
    Color listPanelColour{ 0.0f, 0.0f, 0.0f, 1.0f };
    std::string tooltipText;

    mutable std::mutex snapshotLock;
    Snapshot published;
    ListPanel listPanel;
};
