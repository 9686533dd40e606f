/*
 * Builds the data folder's path from the Documents folder, a fixed studio folder and the product
 * word.
 */
#include "processor/files/DataFolder.h"

#include "processor/files/SystemFolders.h"

juce::File getBaseDataFolder(const std::string& productWord)
{
    const auto base = getCommonDocumentsFolder();
    // An empty base gives an empty result, never a relative path.
    if (base.getFullPathName().isEmpty())
        return {};
    return base.getChildFile("Hollowmere Studio").getChildFile(juce::String(productWord));
}

std::string getBaseDataFolderPath(const std::string& productWord)
{
    return getBaseDataFolder(productWord).getFullPathName().toStdString();
}
