/*
 * Reads and writes the editor's remembered settings as JSON in the data folder. The from_json and
 * to_json pair maps the struct to its keys; loadEditorConfig adds the file checks, the size rules
 * and the fallback to defaults, and saveEditorConfig skips writes that would store no size.
 */
#include "processor/settings/EditorConfig.h"

#include "processor/files/BoundedFileReading.h"
#include "processor/files/FileSystemPath.h"
#include "processor/files/JsonFileWriter.h"
#include "processor/files/JsonNumbers.h"

#include <filesystem>
#include <iomanip>
#include <iostream>

namespace
{
std::string editorConfigPath(const std::string& dataFolder)
{
    return dataFolder + "/editor.json";
}

// The first two array elements; at throws when either is missing, and any further elements are
// ignored.
WindowSize readWindowSize(const nlohmann::json& size)
{
    return { jsonToInt(size.at(0)), jsonToInt(size.at(1)) };
}
} // namespace

void from_json(const nlohmann::json& j, EditorConfig& config)
{
    if (j.contains("currentWindowSize"))
        config.currentWindowSize = readWindowSize(j.at("currentWindowSize"));
    else if (j.contains("current_window_size"))
        config.currentWindowSize = readWindowSize(j.at("current_window_size"));
    else
        config.currentWindowSize = {};
    // value() falls back only when the key is absent; a key holding another type throws, which the
    // loader catches.
    config.theme = j.value("theme", std::string());
    config.targetFrameRate = jsonToInt(j.value("targetFrameRate", nlohmann::json(60)));
}

void to_json(nlohmann::json& j, const EditorConfig& config)
{
    j = nlohmann::json{ { "currentWindowSize", { config.currentWindowSize.width, config.currentWindowSize.height } },
                        { "theme", config.theme },
                        { "targetFrameRate", config.targetFrameRate } };
}

EditorConfig loadEditorConfig(const std::string& dataFolder, int defaultWidth, int defaultHeight)
{
    EditorConfig defaults;
    defaults.currentWindowSize = { defaultWidth, defaultHeight };
    if (dataFolder.empty())
        return defaults;

    const auto path = editorConfigPath(dataFolder);
    std::error_code ec;
    // An error while checking counts as no file: the defaults, without a message.
    if (!std::filesystem::exists(toFileSystemPath(path), ec))
        return defaults;

    try
    {
        EditorConfig config;
        const auto document = readJsonFile(path, FileSizeLimit::editorSettings);
        document.get_to(config);
        // A size that fails the check discards the whole file, theme and frame rate included,
        // through the catch below.
        if (!document.contains("currentWindowSize") && !document.contains("current_window_size"))
            config.currentWindowSize = defaults.currentWindowSize;
        else if (!isUsableWindowSize(config.currentWindowSize))
            throw std::invalid_argument("the window size needs a width and a height from 1 to "
                                        + std::to_string(maximumWindowExtent));
        std::cout << "successfully loaded editor config from '" << std::quoted(path) << "'\n";
        return config;
    }
    catch (const std::exception& e)
    {
        std::cout << "error parsing json file at " << std::quoted(path) << ".\n"
                  << e.what() << "\nUse default editor size.\n";
    }
    return defaults;
}

void saveEditorConfig(const std::string& dataFolder, const EditorConfig& config)
{
    // 0 x 0 is the unknown size that from_json gives a file without one; such a config is not
    // written.
    if (config.currentWindowSize.width <= 0 || config.currentWindowSize.height <= 0 || dataFolder.empty())
        return;

    const auto path = editorConfigPath(dataFolder);
    if (writeJsonFile(toJuceFile(path), nlohmann::json(config)))
        std::cout << "successfully saved editor config to " << std::quoted(path) << std::endl;
}
