#pragma once

#include "processor/files/BoundedFileReading.h"
#include "processor/presets/LoadableFileInfoCache.h"
#include "processor/settings/UIConfig.h"
#include "processor/settings/UIConfigProviderBase.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <mutex>

// Holds the editor's interface configuration, loads themes, tells the listeners about every new configuration
// and lists the theme files of the data folder's "themes" folder. Message thread, except the two readers noted in
// the interface (the theme list and the current theme name), which the render thread may call too.
class UIConfigProvider : public UIConfigProviderBase
{
public:
    // Loads the configuration at the path (the editor passes "plugin_ui.json", relative to the working
    // directory) before any listener exists.
    explicit UIConfigProvider(const std::string& initialPath = "plugin_ui.json");

    // Replaces the configuration with the file's (the built-in one when it is missing or unusable), records the
    // path as the current theme, calls every listener in registration order, then onThemeLoaded with the path.
    void loadTheme(const std::string& path) override;

    // Stems of the "*.json" files directly inside the themes folder, sorted.
    std::vector<std::string> getThemeNames() override;
    std::shared_ptr<const ThemeList> getThemeInfos() const override;
    std::string getCurrentThemeName() const override;

    // Rebuilds the theme list from every "*.json" file in the themes folder and its subfolders (symbolic links
    // that lead back into a folder already searched are not followed). Files that cannot be read are reported on
    // the error stream and left out.
    void rescanThemes() override;

    // Listeners live as long as the provider.
    void addListener(std::function<void(const UIConfig&)> listener);

private:
    juce::File getThemesFolder() const;

    // Theme files are read again only when they changed since the last scan.
    LoadableFileInfoCache themeFileInfos{ FileSizeLimit::theme };
    mutable std::mutex currentThemeNameLock;
    std::string currentThemeName;
    // A rescan swaps the whole list under the lock; readers copy the pointer under it and keep the list alive.
    mutable std::mutex themeInfosLock;
    std::shared_ptr<const ThemeList> themeInfos{ std::make_shared<const ThemeList>() };

public:
    std::function<void(const std::string&)> onThemeLoaded;
    UIConfig config; // the configuration in force

private:
    std::vector<std::function<void(const UIConfig&)>> listeners;
};

// Stems of the "*.json" files directly inside the folder (not its subfolders), in ascending byte order; a stem
// keeps the file name's bytes also when they are not UTF-8.
std::vector<std::string> listJsonFileStems(const juce::File& folder);
