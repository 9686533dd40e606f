#include "processor/files/JsonFileWriter.h"

std::string formatJsonForFile(const nlohmann::json& document)
{
    // nlohmann::json keeps object members in a std::map, so they come out in ascending byte order; the dump
    // escapes line breaks inside strings, so every raw line feed is a line break of the layout.
    const auto text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);

    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

bool writeJsonFile(const juce::File& target, const nlohmann::json& document)
{
    if (target.getFullPathName().isEmpty() || target.isDirectory())
        return false;

    const auto text = formatJsonForFile(document);

    juce::TemporaryFile temporary(target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream stream(temporary.getFile(), 16384);
        if (!stream.openedOk())
            return false;
        if (!stream.write(text.data(), text.size()))
            return false;
        stream.flush();
        if (stream.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
