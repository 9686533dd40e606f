#include "PluginLoader.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <gtest/gtest.h>

namespace
{
class ComponentFinder : public juce::ExtensionsVisitor
{
public:
    void visitVST3Client(const VST3Client& client) override { component = client.getIComponentPtr(); }

    Steinberg::Vst::IComponent* component = nullptr;
};

juce::String toString(const Steinberg::Vst::String128 text)
{
    return juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(text)));
}
} // namespace

// A VST3 host reads the plug-in's programs from its unit information: one list with the one program, named.
TEST(ProgramName, Vst3ProgramListHoldsOneNamedProgram)
{
    auto plugin = loadTessel(PluginFormat::vst3);
    ASSERT_NE(plugin, nullptr);
    ComponentFinder finder;
    plugin->getExtensions(finder);
    ASSERT_NE(finder.component, nullptr);

    Steinberg::Vst::IUnitInfo* units = nullptr;
    ASSERT_EQ(finder.component->queryInterface(Steinberg::Vst::IUnitInfo_iid, reinterpret_cast<void**>(&units)),
              Steinberg::kResultOk);
    ASSERT_NE(units, nullptr);

    ASSERT_EQ(units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list{};
    ASSERT_EQ(units->getProgramListInfo(0, list), Steinberg::kResultOk);
    EXPECT_EQ(list.programCount, 1);
    Steinberg::Vst::String128 name{};
    ASSERT_EQ(units->getProgramName(list.id, 0, name), Steinberg::kResultOk);
    EXPECT_EQ(toString(name), "Default");
    units->release();
}

// An LV2 host finds the program as the bundle's one preset, labelled in its Turtle.
TEST(ProgramName, Lv2BundleHoldsOneNamedPreset)
{
    auto plugin = loadTessel(PluginFormat::lv2);
    ASSERT_NE(plugin, nullptr);
    ASSERT_EQ(plugin->getNumPrograms(), 1);
    EXPECT_EQ(plugin->getProgramName(0), "Default");
}
