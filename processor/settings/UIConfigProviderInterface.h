#pragma once

#include "processor/presets/LoadableFileInfo.h"

#include <memory>
#include <string>
#include <vector>

// What the editor's menu and header use to list and load themes.
class UIConfigProviderInterface
{
public:
    using ThemeList = std::vector<LoadableFileInfo>;

    virtual ~UIConfigProviderInterface() = default;

    virtual void loadTheme(const std::string& path) = 0;
    virtual std::vector<std::string> getThemeNames() = 0;
    // The list of the last rescan. A rescan replaces the list as a whole, so a list obtained here stays valid and
    // unchanged on any thread for as long as it is held.
    virtual std::shared_ptr<const ThemeList> getThemeInfos() const = 0;
    virtual std::string getCurrentThemeName() const = 0;
    virtual void rescanThemes() = 0;
    virtual std::string getProductName() const = 0;
    virtual std::vector<std::string> getSupportedVersions() const = 0;
};
