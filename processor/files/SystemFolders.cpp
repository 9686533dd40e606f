/*
 * Names the base Documents folder: on Windows through the shell's common-documents lookup,
 * elsewhere through JUCE's user Documents location.
 */
#include "processor/files/SystemFolders.h"

#ifdef _WIN32
#include <windows.h>
#include <shlobj.h>

juce::File getCommonDocumentsFolder()
{
    // Zero-filled and one wider than MAX_PATH, so the returned text stays terminated.
    wchar_t buffer[MAX_PATH + 1] = {};
    if (SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_COMMON_DOCUMENTS, FALSE))
        return juce::File(juce::String(buffer));
    return {};
}
#else
juce::File getCommonDocumentsFolder()
{
    const auto documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    // A root folder is refused, as is an empty one, so data never lands at the top of a drive.
    if (documents.getFullPathName().isEmpty() || documents.isRoot())
        return {};
    return documents;
}
#endif
