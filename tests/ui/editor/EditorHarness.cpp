/*
 * Gives the editor tests their shared helpers: a gesture-counting parameter listener, data folder
 * and theme file helpers, a harness that opens, renders and closes a real editor, and colour
 * comparisons. The harness owns processor, probe and editor. Open must succeed before render or
 * reattach, and close returns early when there is no editor, so it can be called again.
 */
#include "tests/ui/editor/EditorHarness.h"

#include "processor/files/DataFolder.h"
#include "processor/settings/UIConfig.h"
#include "support/GLTestWindow.h"

#include <cmath>

GestureLog::GestureLog(AudioPluginAudioProcessor& processor, std::initializer_list<const char*> ids)
{
    for (const char* id : ids)
    {
        auto* parameter = processor.getApvtsInterface().getParameter(id);
        // Unknown ids are skipped: of() then reports zeros for them, and onlyCompleteGestures
        // holds only for a count of 0.
        if (parameter == nullptr)
            continue;
        // Callbacks arrive with the parameter index, and this map turns it back into the id the
        // counts are kept under.
        idsByIndex[parameter->getParameterIndex()] = id;
        parameters[id] = parameter;
        counts[id] = {};
        parameter->addListener(this);
    }
}

GestureLog::~GestureLog()
{
    for (auto& [id, parameter] : parameters)
        parameter->removeListener(this);
}

GestureLog::Counts GestureLog::of(const std::string& id) const
{
    // Parameter listeners are called on whichever thread changed the parameter, such as the host
    // thread of the state restore test, so reads and updates share this lock.
    const std::lock_guard<std::mutex> guard(lock);
    const auto found = counts.find(id);
    return found != counts.end() ? found->second : Counts{};
}

bool GestureLog::onlyCompleteGestures(const std::string& id, int gestures) const
{
    const auto c = of(id);
    return c.begun == gestures && c.ended == gestures && !c.open && !c.unpaired && c.changesOutside == 0;
}

void GestureLog::parameterValueChanged(int index, float)
{
    const std::lock_guard<std::mutex> guard(lock);
    auto& c = counts[idsByIndex[index]];
    ++c.changes;
    if (!c.open)
        ++c.changesOutside;
}

void GestureLog::parameterGestureChanged(int index, bool starting)
{
    const std::lock_guard<std::mutex> guard(lock);
    auto& c = counts[idsByIndex[index]];
    if (starting)
    {
        // A begin while a gesture is open, or an end while none is, sets unpaired for good: begin,
        // begin, end gives begun 2, ended 1, unpaired true.
        c.unpaired = c.unpaired || c.open;
        c.open = true;
        ++c.begun;
    }
    else
    {
        c.unpaired = c.unpaired || !c.open;
        c.open = false;
        ++c.ended;
    }
}

juce::File editorDataFolder()
{
    return getBaseDataFolder("tessel");
}

void removeEditorSettings()
{
    editorDataFolder().getChildFile("editor.json").deleteFile();
}

nlohmann::json builtInConfigDocument()
{
    auto merged = getDefaultLayoutJson();
    // merge_patch follows JSON Merge Patch: objects merge key by key, the theme's arrays and
    // scalars replace the layout's, and a null removes the key.
    merged.merge_patch(nlohmann::json::parse(getBuiltInThemeText()));
    return merged;
}

std::string writeTheme(const std::string& fileName, const nlohmann::json& document)
{
    const auto file = editorDataFolder().getChildFile("themes").getChildFile(fileName);
    file.getParentDirectory().createDirectory();
    file.replaceWithText(document.dump(2));
    return file.getFullPathName().toStdString();
}

nlohmann::json testThemeDocument(const std::string& background, const std::string& displayBackground,
                                 const std::string& lowerHalf, const std::string& stripBackground)
{
    auto document = builtInConfigDocument();
    // The whole bloom object is replaced, not merged, so only these three keys remain.
    document["bloom"] = { { "threshold", 0.6 }, { "knee", 0.2 }, { "intensity", 0.0 } };
    document["colors"]["background"] = { background };
    document["colors"]["displayBackground"] = { displayBackground };
    document["colors"]["backgroundLowerHalf"] = { lowerHalf };
    document["colors"]["sliderInOutBackground"] = { stripBackground };
    return document;
}

EditorHarness::EditorHarness() = default;

EditorHarness::~EditorHarness()
{
    close();
}

bool EditorHarness::open()
{
    close();
    // Closing first makes a second open replace the previous editor instead of leaving it on the
    // desktop.
    editor.reset(static_cast<PluginEditor*>(processor.createEditor()));
    probe = std::make_unique<GLFrameProbe>(*editor);
    probe->interpose(editor->getOpenGLContext(), *editor);
    editor->addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
    editor->setVisible(true);
    // Waits until the probe has counted at least one created context, with a limit of 20000.
    return pumpMessagesUntil([this] { return probe->createdCount.load() > 0; }, 20000);
}

bool EditorHarness::reattach()
{
    // The count before interposing is kept so that only a context created afterwards ends the
    // wait.
    const int before = probe->createdCount.load();
    probe->interpose(editor->getOpenGLContext(), *editor);
    return pumpMessagesUntil([this, before] { return probe->createdCount.load() > before; }, 20000);
}

void EditorHarness::close()
{
    if (editor == nullptr)
        return;
    // The timer stops before the window is removed and the editor deleted, so no tick runs in
    // between.
    editor->stopTimer();
    editor->removeFromDesktop();
    editor.reset();
}

ReadBackFrame EditorHarness::render()
{
    // Publishing first gives the render the controls' current state, as the frame timer would.
    top().publishRenderStates();
    if (!probe->renderFrame(editor->getOpenGLContext()))
        throw std::runtime_error("no frame was rendered");
    return probe->lastFrame();
}

std::array<int, 3> rgbOf(Color colour)
{
    // 0.5 maps to 127.5, which lround makes 128; values outside 0..1 clamp to 0 or 255.
    const auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return { byte(colour.red), byte(colour.green), byte(colour.blue) };
}

bool nearRgb(std::array<int, 3> actual, std::array<int, 3> expected, int tolerance)
{
    for (size_t i = 0; i < 3; ++i)
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return false;
    return true;
}
