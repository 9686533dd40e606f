#include "processor/AudioPluginAudioProcessor.h"
#include "processor/files/BoundedFileReading.h"
#include "processor/files/DataFolder.h"
#include "processor/settings/EditorConfig.h"
#include "processor/settings/UIConfigProvider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
enum class Hostile
{
    namedPipe,
    oversized,
    nested,
};

const char* nameOf(Hostile kind)
{
    switch (kind)
    {
    case Hostile::namedPipe:
        return "a named pipe";
    case Hostile::oversized:
        return "an oversized file";
    case Hostile::nested:
        return "a deeply nested file";
    }
    return "";
}

// Puts the hostile thing at the file's place: a named pipe nobody writes to (opening it to read would wait for a
// writer for ever), a file one byte over the limit that is otherwise a good JSON object, or a file within the limit
// of nothing but opening brackets.
void makeHostile(const juce::File& file, Hostile kind, std::size_t limit)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    const auto path = file.getFullPathName().toStdString();
    switch (kind)
    {
    case Hostile::namedPipe:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
        return;
    case Hostile::oversized:
    {
        const std::string head = R"({"name": "big", "version": "v1.0.0", "padding": ")";
        std::string text = head + std::string(limit + 1 - head.size() - 2, ' ') + "\"}";
        ASSERT_TRUE(file.replaceWithData(text.data(), text.size()));
        return;
    }
    case Hostile::nested:
    {
        const std::string text(std::min<std::size_t>(limit, 1u << 20), '[');
        ASSERT_TRUE(file.replaceWithData(text.data(), text.size()));
        return;
    }
    }
}

// Fails the test when the scope is not left within a generous deadline. A call that waits on a named pipe is then
// released by opening the pipe's other end, so that a failing test still ends.
class Watchdog
{
public:
    Watchdog(juce::File pipeToRelease, std::string what) : pipe(std::move(pipeToRelease)), label(std::move(what))
    {
        thread = std::thread(
            [this]
            {
                std::unique_lock lock(mutex);
                if (condition.wait_for(lock, std::chrono::seconds(60), [this] { return done; }))
                    return;
                expired = true;
                const int fd = ::open(pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            });
    }

    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        condition.notify_all();
        thread.join();
        EXPECT_FALSE(expired) << label << " kept the call waiting";
    }

private:
    juce::File pipe;
    std::string label;
    std::mutex mutex;
    std::condition_variable condition;
    bool done = false;
    std::atomic<bool> expired{ false };
    std::thread thread;
};

juce::File dataFolder()
{
    return getBaseDataFolder("tessel");
}

std::vector<float> parameterValues(AudioPluginAudioProcessor& processor)
{
    return processor.getPresetManager().captureParameterValues();
}

void expectSameRanges(const PluginConfig& a, const PluginConfig& b, const std::string& label)
{
    const auto same = [](const auto& x, const auto& y)
    { return x.min == y.min && x.max == y.max && x.inc == y.inc && x.skew == y.skew && x.initial == y.initial; };
    EXPECT_TRUE(same(a.gainConfig, b.gainConfig)) << label;
    EXPECT_TRUE(same(a.mode.freqConfig, b.mode.freqConfig)) << label;
    EXPECT_TRUE(same(a.mode.freeTimeConfig, b.mode.freeTimeConfig)) << label;
    EXPECT_EQ(a.gainDisplayMindB, b.gainDisplayMindB) << label;
    EXPECT_EQ(a.gainDisplayMaxdB, b.gainDisplayMaxdB) << label;
}

// One place where Tessel reads a file: where the file lies, how large it may be, the real call that reads it and
// what must hold afterwards (nothing changed by the bad file).
struct Place
{
    const char* name;
    std::function<juce::File()> file;
    std::size_t limit;
    std::function<void(const std::string& label)> readAndCheck;
};
} // namespace

// A named pipe, an oversized file and a deeply nested file in every place Tessel reads: each call returns (a named
// pipe opened for reading would wait for ever), refuses the file and changes nothing.
TEST(HostileFiles, AreRefusedWithoutWaitingAndChangeNothing)
{
    ASSERT_FALSE(dataFolder().getFullPathName().isEmpty());
    AudioPluginAudioProcessor processor;
    auto& presets = processor.getPresetManager();
    const juce::File presetFolder(presets.getPresetIO().getPresetFolder());
    const auto goodPreset = presetFolder.getChildFile("good.preset");
    presets.savePreset(goodPreset);
    const auto savedValues = parameterValues(processor);
    const auto builtInConstants = loadDefaultPluginConfig(getBuiltInPluginConfigText());
    const auto builtInLook = getDefaultUIConfig();
    const auto themes = dataFolder().getChildFile("themes");
    themes.createDirectory();
    const auto goodTheme = themes.getChildFile("good.json");
    goodTheme.replaceWithText(R"({"name": "Good", "version": "v1.0.0"})");
    UIConfigProvider provider("");

    const std::vector<Place> places{
        { "plugin_config.json", [] { return dataFolder().getChildFile("plugin_config.json"); },
          FileSizeLimit::pluginConfig,
          [&](const std::string& label)
          {
              expectSameRanges(
                  loadPluginConfig(dataFolder().getFullPathName().toStdString(), getBuiltInPluginConfigText()),
                  builtInConstants, label);
              // The processor that a host makes reads the same file when it is built.
              AudioPluginAudioProcessor another;
              expectSameRanges(another.getPluginConfig(), builtInConstants, label);
          } },
        { "a preset in the presets folder", [&] { return presetFolder.getChildFile("bad.preset"); },
          FileSizeLimit::preset,
          [&](const std::string& label)
          {
              presets.refreshPresetList();
              const auto list = presets.getPresets();
              ASSERT_EQ(list->size(), 1u) << label;
              EXPECT_EQ(list->front().path, goodPreset.getFullPathName().toStdString()) << label;

              LoadableFileInfo bad;
              bad.path = presetFolder.getChildFile("bad.preset").getFullPathName().toStdString();
              presets.loadPreset(bad);
              EXPECT_EQ(parameterValues(processor), savedValues) << label;
              EXPECT_EQ(presets.getCurrentPresetPath(), goodPreset.getFullPathName().toStdString()) << label;
          } },
        { "a theme in the themes folder", [&] { return themes.getChildFile("bad.json"); }, FileSizeLimit::theme,
          [&](const std::string& label)
          {
              provider.rescanThemes();
              const auto list = provider.getThemeInfos();
              ASSERT_EQ(list->size(), 1u) << label;
              EXPECT_EQ(list->front().name, "Good") << label;

              provider.loadTheme(themes.getChildFile("bad.json").getFullPathName().toStdString());
              EXPECT_TRUE(provider.config == builtInLook) << label;
          } },
        { "plugin_ui.json", [] { return juce::File::getCurrentWorkingDirectory().getChildFile("plugin_ui.json"); },
          FileSizeLimit::theme,
          [&](const std::string& label) { EXPECT_TRUE(UIConfigProvider().config == builtInLook) << label; } },
        { "editor.json", [] { return dataFolder().getChildFile("editor.json"); }, FileSizeLimit::editorSettings,
          [&](const std::string& label)
          {
              const auto settings = loadEditorConfig(dataFolder().getFullPathName().toStdString(), 512, 456);
              EXPECT_EQ(settings.currentWindowSize, (WindowSize{ 512, 456 })) << label;
              EXPECT_EQ(settings.theme, "") << label;
              EXPECT_EQ(settings.targetFrameRate, 60) << label;
          } },
    };

    const auto workingFolder = juce::File::createTempFile("tessel-hostile-working-folder");
    workingFolder.createDirectory();
    const auto previousWorkingFolder = std::filesystem::current_path();
    std::filesystem::current_path(workingFolder.getFullPathName().toStdString());

    for (const auto& place : places)
        for (const auto kind : { Hostile::namedPipe, Hostile::oversized, Hostile::nested })
        {
            const auto label = std::string(nameOf(kind)) + " as " + place.name;
            const auto file = place.file();
            makeHostile(file, kind, place.limit);
            {
                const Watchdog watchdog(file, label);
                ::testing::internal::CaptureStdout();
                ::testing::internal::CaptureStderr();
                place.readAndCheck(label);
                const auto printed =
                    ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
                EXPECT_NE(printed.find(file.getFileName().toStdString()), std::string::npos)
                    << label << " is reported: " << printed;
            }
            file.deleteFile();
        }

    std::filesystem::current_path(previousWorkingFolder);
    workingFolder.deleteRecursively();
    themes.deleteRecursively();
    presetFolder.getChildFile("good.preset").deleteFile();
}

// A host's state block that is larger than any state may be, or nests too deeply, is refused before it is parsed in
// full, and nothing changes.
TEST(HostileFiles, StateBlocksBeyondTheLimitsChangeNothing)
{
    AudioPluginAudioProcessor processor;
    const auto before = parameterValues(processor);
    const std::pair<const char*, std::string> blocks[] = {
        { "larger than a state may be",
          "{\"Mix\":0.5,\"padding\":\"" + std::string(FileSizeLimit::state, ' ') + "\"}" },
        { "fifty megabytes of opening brackets", std::string(50u << 20, '[') },
        { "nested too deeply", "{\"Mix\":" + std::string(100000, '[') + std::string(100000, ']') + "}" },
    };
    for (const auto& [name, block] : blocks)
    {
        ::testing::internal::CaptureStderr();
        processor.setStateInformation(block.data(), static_cast<int>(block.size()));
        const auto printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed.rfind("Error when loading state information: ", 0), 0u) << name << ": " << printed;
        EXPECT_EQ(parameterValues(processor), before) << name;
    }
}
