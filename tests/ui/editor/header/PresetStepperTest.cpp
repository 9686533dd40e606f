#include "ui/editor/header/PresetStepper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
// "c" a compatible entry, "x" one of an unsupported version.
std::vector<LoadableFileInfo> listOf(const std::string& kinds)
{
    std::vector<LoadableFileInfo> list;
    for (const char k : kinds)
    {
        LoadableFileInfo info;
        info.path = "/presets/" + std::to_string(list.size()) + ".preset";
        info.compatible = k == 'c';
        list.push_back(info);
    }
    return list;
}
} // namespace

TEST(PresetStepper, ArrowsWalkCompatiblePresetsWithWrapAround)
{
    struct Case
    {
        const char* list;
        int current;
        std::optional<int> next;
        std::optional<int> previous;
    };
    const Case cases[] = {
        { "", -1, std::nullopt, std::nullopt }, // empty list: nothing to load
        { "c", 0, 0, 0 },                       // the only preset is loaded again
        { "c", -1, 0, 0 },                      // not in the list: first for next, last for previous
        { "ccc", -1, 0, 2 },
        { "ccc", 1, 2, 0 },
        { "ccc", 2, 0, 1 }, // wraps after the last and before the first
        { "ccc", 0, 1, 2 },
        { "cxxc", 0, 3, 3 },                       // incompatible entries are passed over both ways
        { "xcx", 1, 1, 1 },                        // only the current one is compatible: it is reloaded
        { "xxx", -1, std::nullopt, std::nullopt }, // nothing compatible: gives up
        { "xxx", 1, std::nullopt, std::nullopt },  // the current preset is incompatible: never reloaded
        { "cxc", 1, 2, 0 },                        // from an incompatible current preset to its neighbours
        { "xc", 0, 1, 1 },
    };
    for (const auto& c : cases)
    {
        const auto list = listOf(c.list);
        EXPECT_EQ(findNextPreset(list, c.current), c.next) << c.list << " from " << c.current;
        EXPECT_EQ(findPreviousPreset(list, c.current), c.previous) << c.list << " from " << c.current;
    }
}

TEST(PresetStepper, GivesUpAfterNinetyNineIncompatibleEntries)
{
    auto list = listOf(std::string(150, 'x'));
    list[120].compatible = true;
    EXPECT_EQ(findNextPreset(list, -1), std::nullopt); // 99 tries end before entry 120
    EXPECT_EQ(findNextPreset(list, 30), 120);
    EXPECT_EQ(findPreviousPreset(list, 149), 120);
}

TEST(PresetStepper, FindsThePathInTheList)
{
    const auto list = listOf("ccc");
    EXPECT_EQ(findPresetIndex(list, list[2].path), 2);
    EXPECT_EQ(findPresetIndex(list, "/elsewhere.preset"), -1);
    EXPECT_EQ(findPresetIndex(list, ""), -1);
}
