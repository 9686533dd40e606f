/*
 * Tests the module's entry point and plug-in factory through ClapModule and ClapInstance: the
 * single descriptor's version, identity strings and features, and refusals for an unknown factory
 * id, an index past the end, a wrong plug-in id or a missing host. Also checks that several
 * instances can live at once and be destroyed in any order, the audio and note port layout, which
 * extensions are offered, and that plug-in pointers other than the instance's own are refused.
 * None of these tests needs a display.
 */
#include "support/ClapTestHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

TEST(ClapEntry, DescriptorNamesTessel)
{
    const auto& module = ClapModule::get();
    ASSERT_NE(module.entry(), nullptr) << module.error();
    // The entry's CLAP version must be one the headers in use accept.
    EXPECT_TRUE(clap_version_is_compatible(module.entry()->clap_version));

    const auto* factory = module.factory();
    ASSERT_NE(factory, nullptr) << module.error();
    // Exactly one plug-in, so index 0 is the only valid descriptor.
    ASSERT_EQ(factory->get_plugin_count(factory), 1u);
    const auto* descriptor = factory->get_plugin_descriptor(factory, 0);
    ASSERT_NE(descriptor, nullptr);

    // The descriptor's own CLAP version must be exactly 1.2.0, checked apart from the entry's
    // compatibility.
    EXPECT_EQ(descriptor->clap_version.major, 1u);
    EXPECT_EQ(descriptor->clap_version.minor, 2u);
    EXPECT_EQ(descriptor->clap_version.revision, 0u);
    // Compared exactly; the factory test below relies on any other id being refused.
    EXPECT_STREQ(descriptor->id, "com.HollowmereAudio.tessel");
    EXPECT_STREQ(descriptor->name, "Tessel");
    EXPECT_STREQ(descriptor->vendor, "Hollowmere Studio");
    EXPECT_STREQ(descriptor->version, "1.0.0");
    ASSERT_NE(descriptor->url, nullptr);
    // Only a substring of the URL is checked, not the whole string.
    EXPECT_NE(std::string(descriptor->url).find(".example."), std::string::npos) << descriptor->url;

    std::vector<std::string> features;
    // The feature list ends at a null entry, and a null list counts as empty.
    for (const char** feature = descriptor->features; feature != nullptr && *feature != nullptr; ++feature)
        features.emplace_back(*feature);
    EXPECT_EQ(features, std::vector<std::string>{ "audio-effect" });
}

TEST(ClapEntry, FactoryRefusesWhatItDoesNotMake)
{
    const auto* factory = ClapModule::get().factory();
    ASSERT_NE(factory, nullptr);
    ClapTestHost host;
    // An unknown factory id and a null id both give no factory.
    EXPECT_EQ(ClapModule::get().entry()->get_factory("clap.preset-discovery-factory/2"), nullptr);
    EXPECT_EQ(ClapModule::get().entry()->get_factory(nullptr), nullptr);
    // Index 1 is one past the single descriptor.
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, host.get(), "com.HollowmereAudio.other"), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, host.get(), nullptr), nullptr);
    // A null host is refused even with the correct plug-in id.
    EXPECT_EQ(factory->create_plugin(factory, nullptr, "com.HollowmereAudio.tessel"), nullptr);
}

TEST(ClapEntry, InstancesLiveSideBySideAndGoInAnyOrder)
{
    ClapTestHost host;
    auto first = std::make_unique<ClapInstance>(host);
    auto second = std::make_unique<ClapInstance>(host);
    // false leaves this instance uninitialised.
    ClapInstance neverInitialised(host, false);
    ASSERT_TRUE(first->initialised());
    ASSERT_TRUE(second->initialised());
    // Calling init again on an instance that is already initialised must fail.
    EXPECT_FALSE(first->plugin()->init(first->plugin())) << "a second init must fail";

    // The instance that was never initialised answers nothing.
    const auto* params = neverInitialised.extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    ASSERT_NE(params, nullptr);
    // An uninitialised instance reports zero parameters and refuses activation.
    EXPECT_EQ(params->count(neverInitialised.plugin()), 0u);
    EXPECT_FALSE(neverInitialised.plugin()->activate(neverInitialised.plugin(), 48000.0, 1, 512));

    // 162 parameters before and after the first instance is destroyed, so one instance's
    // destruction does not affect another.
    EXPECT_EQ(first->params().count(first->plugin()), 162u);
    first.reset();
    EXPECT_EQ(second->params().count(second->plugin()), 162u);
    ASSERT_TRUE(second->activate(48000.0, 256));
    auto third = std::make_unique<ClapInstance>(host);
    // A third instance activates at another rate and block size while the second is still active.
    EXPECT_TRUE(third->activate(44100.0, 64));
    second.reset();
    third.reset();
}

TEST(ClapEntry, PortsAreOneStereoPairAndOneNoteInput)
{
    ClapTestHost host;
    ClapInstance instance(host);
    const auto* audio = instance.extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    const auto* notes = instance.extension<clap_plugin_note_ports_t>(CLAP_EXT_NOTE_PORTS);
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(notes, nullptr);
    const auto* plugin = instance.plugin();

    for (const bool isInput : { true, false })
    {
        SCOPED_TRACE(isInput ? "input" : "output");
        // One port each way, with two channels, stereo type and the main flag.
        ASSERT_EQ(audio->count(plugin, isInput), 1u);
        clap_audio_port_info_t info{};
        ASSERT_TRUE(audio->get(plugin, 0, isInput, &info));
        EXPECT_EQ(info.channel_count, 2u);
        EXPECT_STREQ(info.port_type, CLAP_PORT_STEREO);
        EXPECT_NE(info.flags & CLAP_AUDIO_PORT_IS_MAIN, 0u);
        // 64-bit processing is not offered.
        EXPECT_EQ(info.flags & CLAP_AUDIO_PORT_SUPPORTS_64BITS, 0u);
        EXPECT_STREQ(info.name, isInput ? "Input" : "Output");
        EXPECT_FALSE(audio->get(plugin, 1, isInput, &info));
        // An index past the single port and a null info pointer are both refused.
        EXPECT_FALSE(audio->get(plugin, 0, isInput, nullptr));
    }

    ASSERT_EQ(notes->count(plugin, true), 1u);
    EXPECT_EQ(notes->count(plugin, false), 0u);
    clap_note_port_info_t noteInfo{};
    ASSERT_TRUE(notes->get(plugin, 0, true, &noteInfo));
    // One note input accepting CLAP and MIDI dialects and preferring MIDI; there is no note
    // output.
    EXPECT_EQ(noteInfo.supported_dialects, static_cast<uint32_t>(CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI));
    EXPECT_EQ(noteInfo.preferred_dialect, static_cast<uint32_t>(CLAP_NOTE_DIALECT_MIDI));
    EXPECT_FALSE(notes->get(plugin, 0, false, &noteInfo));

    // Each of these extensions must be offered.
    for (const char* id : { CLAP_EXT_PARAMS, CLAP_EXT_STATE, CLAP_EXT_LATENCY, CLAP_EXT_TAIL, CLAP_EXT_GUI,
                            CLAP_EXT_TIMER_SUPPORT, CLAP_EXT_POSIX_FD_SUPPORT })
        EXPECT_NE(plugin->get_extension(plugin, id), nullptr) << id;
    // An extension it does not offer and a null id both give null.
    EXPECT_EQ(plugin->get_extension(plugin, "clap.render"), nullptr);
    EXPECT_EQ(plugin->get_extension(plugin, nullptr), nullptr);
}

TEST(ClapEntry, ForeignPluginPointersAreRefused)
{
    ClapTestHost host;
    ClapInstance instance(host);
    const auto* params = instance.extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);

    // A copy of the plug-in struct is not the instance; neither is a struct with no data.
    clap_plugin_t copy = *instance.plugin();
    clap_plugin_t empty{};
    EXPECT_EQ(params->count(&copy), 0u);
    EXPECT_EQ(params->count(&empty), 0u);
    EXPECT_EQ(params->count(nullptr), 0u);
    EXPECT_FALSE(instance.plugin()->activate(&copy, 48000.0, 1, 512));
    // A null plug-in and a null process struct make process report an error.
    EXPECT_EQ(instance.plugin()->process(nullptr, nullptr), CLAP_PROCESS_ERROR);
    EXPECT_EQ(instance.plugin()->get_extension(&empty, CLAP_EXT_PARAMS), nullptr);
}
