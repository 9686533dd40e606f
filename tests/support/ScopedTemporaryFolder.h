#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>
#include <fstream>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it at the end of the scope.
class ScopedTemporaryFolder
{
public:
    ScopedTemporaryFolder() : folder(juce::File::createTempFile("tessel-test-folder")) { folder.createDirectory(); }

    ~ScopedTemporaryFolder() { folder.deleteRecursively(); }

    ScopedTemporaryFolder(const ScopedTemporaryFolder&) = delete;
    ScopedTemporaryFolder& operator=(const ScopedTemporaryFolder&) = delete;

    const juce::File& get() const { return folder; }
    std::string path() const { return folder.getFullPathName().toStdString(); }

    // Writes the bytes unchanged (no line-break translation) to a file below the folder, creating its parents.
    juce::File writeFile(const std::string& relativePath, const std::string& bytes) const
    {
        const auto file = folder.getChildFile(juce::String(relativePath));
        file.getParentDirectory().createDirectory();
        std::ofstream(file.getFullPathName().toStdString(), std::ios::binary) << bytes;
        return file;
    }

    static std::string readFile(const juce::File& file)
    {
        std::ifstream stream(file.getFullPathName().toStdString(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    }

private:
    juce::File folder;
};

// Makes the folder the working directory for the scope.
class ScopedWorkingDirectory
{
public:
    explicit ScopedWorkingDirectory(const juce::File& folder) : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder.getFullPathName().toStdString());
    }

    ~ScopedWorkingDirectory()
    {
        std::error_code ec;
        std::filesystem::current_path(previous, ec);
    }

    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    std::filesystem::path previous;
};
