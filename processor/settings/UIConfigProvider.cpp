/*
 * Loads a theme file into the configuration, records it as the current theme, then calls the
 * listeners and onThemeLoaded. The current theme name and the scanned theme list each sit behind
 * their own mutex, so other threads can read them. A rescan builds a new list outside the lock and
 * swaps it in whole. Theme names are read from the themes folder again on each call.
 */
#include "processor/settings/UIConfigProvider.h"

#include "processor/files/BoundedFileReading.h"
#include "processor/files/DataFolder.h"
#include "processor/files/FileSearch.h"
#include "processor/files/FileSystemPath.h"

#include <algorithm>
#include <iostream>
#include <utility>

UIConfigProvider::UIConfigProvider(const std::string& initialPath)
{
    loadTheme(initialPath);
}

void UIConfigProvider::loadTheme(const std::string& path)
{
    config = loadUIConfig(path);
    {
        // Only the name is locked, because it is the one value here that another thread reads.
        const std::lock_guard lock(currentThemeNameLock);
        currentThemeName = path;
    }
    // By index: a listener may add another one.
    for (std::size_t i = 0; i < listeners.size(); ++i)
        listeners[i](config);
    if (onThemeLoaded)
        onThemeLoaded(path);
}

std::vector<std::string> UIConfigProvider::getThemeNames()
{
    return listJsonFileStems(getThemesFolder());
}

std::shared_ptr<const UIConfigProviderInterface::ThemeList> UIConfigProvider::getThemeInfos() const
{
    const std::lock_guard lock(themeInfosLock);
    return themeInfos;
}

std::string UIConfigProvider::getCurrentThemeName() const
{
    const std::lock_guard lock(currentThemeNameLock);
    return currentThemeName;
}

void UIConfigProvider::rescanThemes()
{
    auto list = std::make_shared<ThemeList>();
    const auto folder = getThemesFolder();
    // A missing folder leaves the new list empty, and that empty list still replaces the old one.
    if (folder.isDirectory())
        *list = themeFileInfos.list(
            findFilesEndingWith(toFileSystemPath(folder.getFullPathName().toStdString()), ".json", true),
            getSupportedVersions());
    std::shared_ptr<const ThemeList> replaced; // freed after the lock is let go, when no reader holds it
    {
        const std::lock_guard lock(themeInfosLock);
        replaced = std::exchange(themeInfos, std::move(list));
    }
}

void UIConfigProvider::addListener(std::function<void(const UIConfig&)> listener)
{
    listeners.push_back(std::move(listener));
}

juce::File UIConfigProvider::getThemesFolder() const
{
    const auto dataFolder = getBaseDataFolder(getProductName());
    // An empty data folder path gives an empty File. An empty File is not a directory, so both
    // listing paths return nothing.
    if (dataFolder.getFullPathName().isEmpty())
        return {};
    return dataFolder.getChildFile("themes");
}

std::vector<std::string> listJsonFileStems(const juce::File& folder)
{
    std::vector<std::string> stems;
    if (folder.getFullPathName().isEmpty() || !folder.isDirectory())
        return stems;
    for (const auto& file :
         findFilesEndingWith(toFileSystemPath(folder.getFullPathName().toStdString()), ".json", false))
        stems.push_back(fromFileSystemPath(file.stem()));
    // Sorting makes the result independent of the order in which the search returns files.
    std::sort(stems.begin(), stems.end());
    return stems;
}
