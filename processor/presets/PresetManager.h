#pragma once

#include "processor/parameters/APVTSInterface.h"
#include "processor/presets/LoadableFileInfo.h"
#include "processor/presets/LoadableFileInfoCache.h"
#include "processor/presets/PresetConverterInterface.h"
#include "processor/presets/PresetIOInterface.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Lists, saves and loads preset files, remembers the current preset and tracks whether the parameters differ
// from it (the modified marker).
//
// Threads: saves, loads, list refreshes and the parameter tree's flush run on the message thread; a state
// restore may come from the host's thread; the editor's render thread reads the list and the current preset.
// The manager's data is guarded by one lock, and the list is handed out as an immutable snapshot. The two
// callbacks run on the message thread only (a restore on another thread posts them there), read at the time
// they run, so a callback cleared on the message thread is never called afterwards.
class PresetManager : public juce::ValueTree::Listener, private juce::AsyncUpdater
{
public:
    static constexpr const char* presetFileExtension = "preset";
    static constexpr const char* presetNameStateKey = "__preset_name";
    static constexpr const char* presetModifiedStateKey = "__preset_modified";

    using PresetList = std::vector<LoadableFileInfo>;

    // With an empty io the manager uses the "presets" folder of the product's data folder, creating it when
    // missing; it throws std::invalid_argument("Can not create preset folder") when that fails.
    PresetManager(APVTSInterface* apvts, const std::string& productWord,
                  std::unique_ptr<PresetConverterInterface> converter, std::shared_ptr<PresetIOInterface> io);
    ~PresetManager() override;

    PresetManager(const PresetManager&) = delete;
    PresetManager& operator=(const PresetManager&) = delete;

    // Saves the current values as "<stem>.preset" in the chosen file's folder and makes it the current preset.
    // A failed write changes nothing and is reported on the error stream.
    void savePreset(const juce::File& chosenFile);
    // Applies the preset file (only the path is used) with mode linking off and makes it the current preset.
    // A file that cannot be read or parsed is not applied and changes nothing.
    void loadPreset(const LoadableFileInfo& info);
    // Takes the preset fields of a restored state block, after its parameter values have been applied.
    void restoreFromState(const nlohmann::json& state);
    // Throws unless the state is an object whose preset fields, when present, have their types (a string and a
    // boolean). Changes nothing.
    static void checkStateFields(const nlohmann::json& state);

    // Rebuilds the list from the preset files; only files that are new or changed since the last listing are read.
    void refreshPresetList();
    // The full paths of the preset files in the preset folder and its subfolders, in ascending byte order. A path
    // keeps the file name's bytes also when they are not UTF-8, so that it always leads back to its file.
    std::vector<std::string> findPresetFiles() const;
    // The preset list sorted by full path; an immutable snapshot that stays valid while it is held.
    std::shared_ptr<const PresetList> getPresets() const;
    int getCurrentPresetIndex() const;
    LoadableFileInfo getCurrentPresetInfo() const;
    std::string getCurrentPresetPath() const;
    bool isModified() const;

    std::vector<float> captureParameterValues() const;
    void takeSnapshot();

    // True while a preset file's values are being applied (mode linking stays off then).
    bool isApplyingPreset() const { return applyingPreset.load(); }
    // The number of preset files applied so far; counted at the end of each application, before
    // isApplyingPreset() turns false. Any thread.
    std::uint64_t getPresetLoadCount() const { return presetLoadCount.load(); }

    const PresetIOInterface& getPresetIO() const { return *io; }

    // Message thread only.
    void setOnPresetChanged(std::function<void(const LoadableFileInfo&)> callback);
    std::function<void(const LoadableFileInfo&)> onPresetChanged;
    std::function<void(bool)> onModifiedChanged;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    void handleAsyncUpdate() override;
    void notifyPresetChanged();
    void notifyModified(bool modified);
    // Recomputes the marker and reports it when it differs from the one last reported.
    void reportModifiedIfChanged();
    bool isModifiedLocked() const;
    int findCurrentIndexLocked() const;

    APVTSInterface* apvts;
    std::unique_ptr<PresetConverterInterface> converter;
    std::shared_ptr<PresetIOInterface> io;
    // The converter's identifier order, taken once: the marker is recomputed for every flushed parameter.
    std::vector<std::string> parameterIds;
    LoadableFileInfoCache infoCache;

    mutable std::mutex mutex;
    std::string currentPresetPath;
    std::shared_ptr<const PresetList> presets;
    std::vector<float> snapshot;
    bool lastModified = false;
    bool pendingPresetChanged = false;
    bool pendingModifiedReport = false;
    bool pendingModified = false;

    std::atomic<bool> applyingPreset{ false };
    std::atomic<std::uint64_t> presetLoadCount{ 0 };
};
