/*
 * Keeps the list of preset files and the current preset, and tracks whether the parameters still
 * match that preset, reporting changes through two callbacks. Saving and loading go through the
 * converter and the file interface. Each then records the current path, takes a snapshot of all
 * parameter values and notifies. The modified state compares the live parameters with that
 * snapshot and is rechecked on every value tree property change. One mutex guards the current
 * path, the list pointer, the snapshot and the pending reports. Callbacks run on the message
 * thread, directly when already on it and otherwise through an async update.
 */
#include "processor/presets/PresetManager.h"

#include "processor/files/BoundedFileReading.h"
#include "processor/files/DataFolder.h"
#include "processor/files/FileSearch.h"
#include "processor/files/FileSystemPath.h"
#include "processor/presets/PresetIOImpl.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <stdexcept>

namespace
{
std::shared_ptr<PresetIOInterface> makeDefaultIO(const std::string& productWord)
{
    const auto base = getBaseDataFolder(productWord);
    // An empty base folder means there is no data location, so no presets folder can be made.
    if (base.getFullPathName().isEmpty())
        throw std::invalid_argument("Can not create preset folder");
    const auto folder = base.getChildFile("presets");
    // An existing folder is reused; only a failed creation throws.
    if (!folder.exists() && !folder.createDirectory().wasOk())
        throw std::invalid_argument("Can not create preset folder");
    return std::make_shared<PresetIOImpl>(folder.getFullPathName());
}

// Sets the flag for the lifetime of the scope, also when an exception leaves it.
class ScopedFlag
{
public:
    explicit ScopedFlag(std::atomic<bool>& flagToSet) : flag(flagToSet) { flag.store(true); }
    ~ScopedFlag() { flag.store(false); }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    std::atomic<bool>& flag;
};

// Counts one more when it goes out of scope.
class ScopedCount
{
public:
    explicit ScopedCount(std::atomic<std::uint64_t>& counterToBump) : counter(counterToBump) {}
    ~ScopedCount() { counter.fetch_add(1); }
    ScopedCount(const ScopedCount&) = delete;
    ScopedCount& operator=(const ScopedCount&) = delete;

private:
    std::atomic<std::uint64_t>& counter;
};
} // namespace

PresetManager::PresetManager(APVTSInterface* apvtsToUse, const std::string& productWord,
                             std::unique_ptr<PresetConverterInterface> converterToUse,
                             std::shared_ptr<PresetIOInterface> ioToUse)
    : apvts(apvtsToUse), converter(std::move(converterToUse)), io(std::move(ioToUse)),
      parameterIds(converter->getParameterIds()), infoCache(FileSizeLimit::preset),
      presets(std::make_shared<const PresetList>())
{
    // Without an injected file interface a default one is made, and its folder creation can throw
    // out of the constructor.
    if (io == nullptr)
        io = makeDefaultIO(productWord);
    // Value tree changes drive the modified reports; the destructor removes this listener again.
    apvts->addStateListener(this);
}

PresetManager::~PresetManager()
{
    // Cancelling first keeps a queued async update from running while the object is being
    // destroyed.
    cancelPendingUpdate();
    apvts->removeStateListener(this);
}

void PresetManager::checkStateFields(const nlohmann::json& state)
{
    if (!state.is_object())
        throw std::invalid_argument(std::string("the state is not a JSON object but ") + state.type_name());
    // The values are fetched only so that a wrong type throws here, before any state is changed.
    if (const auto name = state.find(presetNameStateKey); name != state.end())
        (void)name->get<std::string>();
    if (const auto modified = state.find(presetModifiedStateKey); modified != state.end())
        (void)modified->get<bool>();
}

std::vector<std::string> PresetManager::findPresetFiles() const
{
    const auto folderPath = io->getPresetFolder();
    // An empty or relative folder yields an empty list.
    if (folderPath.isEmpty() || !juce::File::isAbsolutePath(folderPath))
        return {};

    // Through std::filesystem, not juce::File: JUCE's text would change the bytes of a name that is not UTF-8, and
    // the path would then lead nowhere.
    std::vector<std::string> paths;
    for (const auto& file :
         findFilesEndingWith(toFileSystemPath(folderPath.toStdString()), std::string(".") + presetFileExtension, true))
        paths.push_back(fromFileSystemPath(file));
    // Sorting by path bytes keeps the menu order the same from one listing to the next.
    std::sort(paths.begin(), paths.end());
    return paths;
}

void PresetManager::refreshPresetList()
{
    std::vector<std::filesystem::path> files;
    for (const auto& path : findPresetFiles())
        files.push_back(toFileSystemPath(path));
    // Files are read outside the manager's lock; only the pointer swap is locked, and a reader
    // holding the old list keeps it alive.
    auto list = std::make_shared<PresetList>(infoCache.list(files, converter->getSupportedVersions()));
    const std::lock_guard lock(mutex);
    presets = std::move(list);
}

std::shared_ptr<const PresetManager::PresetList> PresetManager::getPresets() const
{
    const std::lock_guard lock(mutex);
    return presets;
}

int PresetManager::findCurrentIndexLocked() const
{
    if (currentPresetPath.empty())
        return -1;
    // Matches by exact path; when the current file is gone from the list the index is -1, but the
    // path itself is kept.
    for (size_t i = 0; i < presets->size(); ++i)
        if ((*presets)[i].path == currentPresetPath)
            return static_cast<int>(i);
    return -1;
}

int PresetManager::getCurrentPresetIndex() const
{
    const std::lock_guard lock(mutex);
    return findCurrentIndexLocked();
}

LoadableFileInfo PresetManager::getCurrentPresetInfo() const
{
    const std::lock_guard lock(mutex);
    const int index = findCurrentIndexLocked();
    return index >= 0 ? (*presets)[static_cast<size_t>(index)] : LoadableFileInfo{};
}

std::string PresetManager::getCurrentPresetPath() const
{
    const std::lock_guard lock(mutex);
    return currentPresetPath;
}

std::vector<float> PresetManager::captureParameterValues() const
{
    std::vector<float> values;
    values.reserve(parameterIds.size());
    for (const auto& id : parameterIds)
        values.push_back(apvts->getParameterValue(id));
    return values;
}

void PresetManager::takeSnapshot()
{
    auto values = captureParameterValues();
    const std::lock_guard lock(mutex);
    snapshot = std::move(values);
}

bool PresetManager::isModifiedLocked() const
{
    // With no current preset nothing counts as modified.
    if (currentPresetPath.empty())
        return false;
    const auto values = captureParameterValues();
    // A cleared snapshot has size 0, so any parameter set counts as modified; restoreFromState
    // relies on this.
    if (values.size() != snapshot.size())
        return true;
    // Bit patterns, so that a value moved back exactly counts as unmodified and nothing is "almost equal".
    return std::memcmp(values.data(), snapshot.data(), values.size() * sizeof(float)) != 0;
}

bool PresetManager::isModified() const
{
    const std::lock_guard lock(mutex);
    return isModifiedLocked();
}

void PresetManager::setOnPresetChanged(std::function<void(const LoadableFileInfo&)> callback)
{
    onPresetChanged = std::move(callback);
}

void PresetManager::savePreset(const juce::File& chosenFile)
{
    const auto name = chosenFile.getFileName();
    const int dot = name.lastIndexOfChar('.');
    // Replaces any extension from the chooser: "Warm.txt" is written as "Warm" with the preset
    // extension. A leading dot, as in ".x", stays part of the stem.
    const auto stem = dot > 0 ? name.substring(0, dot) : name;
    const auto target = chosenFile.getParentDirectory().getChildFile(stem + "." + presetFileExtension);
    const auto targetPath = target.getFullPathName().toStdString();

    // Only an empty chosen name leaves the stem empty, and nothing is written then.
    if (stem.isEmpty())
    {
        std::cerr << "error saving preset file '" << chosenFile.getFullPathName() << "': no file name given"
                  << std::endl;
        return;
    }

    auto document = nlohmann::json::object();
    converter->writeState(document, *apvts);
    try
    {
        io->save(document, targetPath);
    }
    catch (const std::exception& e)
    {
        std::cerr << "error saving preset file '" << targetPath << "': " << e.what() << std::endl;
        // A failed write leaves the current path, list and snapshot as they were.
        return;
    }

    {
        const std::lock_guard lock(mutex);
        currentPresetPath = targetPath;
    }
    refreshPresetList();
    // The saved values become the unmodified baseline, so the report below clears any modified
    // state.
    takeSnapshot();
    notifyPresetChanged();
    reportModifiedIfChanged();
    std::cout << "saved preset: '" << stem << "' in file '" << targetPath << "'" << std::endl;
}

void PresetManager::loadPreset(const LoadableFileInfo& info)
{
    if (info.path.empty())
        return;

    try
    {
        nlohmann::json document;
        io->load(document, info.path);
        // Checked before applying, so a file without an object changes no parameter.
        if (!document.is_object())
            throw std::invalid_argument(std::string("the file holds no JSON object but ") + document.type_name());
        {
            // The flag is raised only while applyState runs and falls even if it throws.
            const ScopedFlag applying(applyingPreset);
            // Counted before the flag falls, so an observer sees either the flag or the new count.
            const ScopedCount counted(presetLoadCount);
            converter->applyState(document, *apvts);
        }
        {
            const std::lock_guard lock(mutex);
            currentPresetPath = info.path;
        }
        takeSnapshot();
        std::cout << "load preset '" << info.path << "'\n";
    }
    catch (const std::exception& e)
    {
        std::cerr << "error loading preset file '" << info.path << "'. Error:\n" << e.what() << std::endl;
    }

    // These run after success and failure alike, so listeners are refreshed even when the load
    // failed.
    notifyPresetChanged();
    reportModifiedIfChanged();
}

void PresetManager::restoreFromState(const nlohmann::json& state)
{
    checkStateFields(state);
    // An absent modified flag counts as false.
    const bool restoredModified = state.value(presetModifiedStateKey, false);

    if (const auto name = state.find(presetNameStateKey); name != state.end())
    {
        const std::lock_guard lock(mutex);
        currentPresetPath = name->get<std::string>();
    }
    refreshPresetList();
    if (restoredModified)
    {
        const std::lock_guard lock(mutex);
        // An empty snapshot makes a named preset read as modified, restoring the saved modified
        // state even though the values cannot be compared with the file.
        snapshot.clear();
    }
    else
    {
        takeSnapshot();
    }
    notifyPresetChanged();

    bool report = false;
    bool modified = false;
    {
        const std::lock_guard lock(mutex);
        // Priming with the opposite of the restored flag means a recomputed state that agrees with
        // it is always reported once; a state that disagrees is not reported.
        lastModified = !restoredModified;
        modified = isModifiedLocked();
        if (modified != lastModified)
        {
            lastModified = modified;
            report = true;
        }
    }
    if (report)
        notifyModified(modified);
}

void PresetManager::valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&)
{
    reportModifiedIfChanged();
}

void PresetManager::reportModifiedIfChanged()
{
    bool modified = false;
    {
        const std::lock_guard lock(mutex);
        modified = isModifiedLocked();
        // Only transitions are reported, so repeated property changes in the same state stay
        // silent.
        if (modified == lastModified)
            return;
        lastModified = modified;
    }
    notifyModified(modified);
}

void PresetManager::notifyPresetChanged()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // Reports posted from another thread come first, so that the newest one is shown last.
        handleUpdateNowIfNeeded();
        if (onPresetChanged)
            onPresetChanged(getCurrentPresetInfo());
        return;
    }
    {
        const std::lock_guard lock(mutex);
        // Only a flag is queued and the info is read when the update runs, so several posts
        // collapse into one callback that shows the newest preset.
        pendingPresetChanged = true;
    }
    triggerAsyncUpdate();
}

void PresetManager::notifyModified(bool modified)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        handleUpdateNowIfNeeded();
        if (onModifiedChanged)
            onModifiedChanged(modified);
        return;
    }
    {
        const std::lock_guard lock(mutex);
        pendingModifiedReport = true;
        // Only the latest value survives; an earlier queued value is overwritten.
        pendingModified = modified;
    }
    triggerAsyncUpdate();
}

void PresetManager::handleAsyncUpdate()
{
    bool presetChanged = false;
    bool modifiedReport = false;
    bool modified = false;
    {
        const std::lock_guard lock(mutex);
        // Swapping with false takes and clears the pending flags under the lock. The callbacks run
        // after the lock is released, so they and getCurrentPresetInfo can lock the mutex again.
        std::swap(presetChanged, pendingPresetChanged);
        std::swap(modifiedReport, pendingModifiedReport);
        modified = pendingModified;
    }
    if (presetChanged && onPresetChanged)
        onPresetChanged(getCurrentPresetInfo());
    if (modifiedReport && onModifiedChanged)
        onModifiedChanged(modified);
}
