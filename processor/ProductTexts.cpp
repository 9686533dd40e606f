/*
 * Supplies the product's fixed texts: the character names, the version text and the build's commit
 * identifier, each returned as a new std::string.
 */
#include "processor/ProductTexts.h"

namespace tessel::buildinfo
{
extern const char* const commitId;
}

namespace
{
const std::string versionText = "v1.0.0";
}

// The array is built once, on the first call, and copied out on every call.
std::array<std::string, 10> getCharacterDisplayNames()
{
    static const std::array<std::string, 10> names{ "TUBE",       "BBD",        "SATURATION", "PITCH SHIFT",
                                                    "FREQ SHIFT", "BITCRUSHER", "DISPERSER",  "FLANGER",
                                                    "CHORUS",     "FLUTTER" };
    return names;
}

std::string getVersionString()
{
    // A placeholder is returned only when the version text is empty.
    return versionText.empty() ? "vx.x.x" : versionText;
}

std::string getBuildCommitId()
{
    return tessel::buildinfo::commitId;
}
