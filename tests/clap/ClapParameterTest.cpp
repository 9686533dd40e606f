/*
 * Checks the plug-in's parameter extension through a ClapInstance on a test host: that every
 * parameter is described with unique ids and names and a sane range, that a new instance holds the
 * defaults, that ids match across instances, that values survive conversion to text and back, and
 * that host values are applied through flush and process. Each test builds its own host and
 * instance, so no state carries over between tests. Host values never come back out as parameter
 * value events.
 */
#include "support/ClapTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

TEST(ClapParameters, EveryParameterIsDescribed)
{
    ClapTestHost host;
    ClapInstance instance(host);
    const auto infos = instance.parameterInfos();
    // The count is pinned, so adding or removing a parameter means changing this number and the
    // out-of-range index passed to get_info below.
    ASSERT_EQ(infos.size(), 162u);

    std::set<clap_id> ids;
    std::set<std::string> names;
    for (const auto& info : infos)
    {
        SCOPED_TRACE(info.name);
        EXPECT_NE(info.id, CLAP_INVALID_ID);
        ids.insert(info.id);
        names.insert(info.name);
        EXPECT_GT(std::strlen(info.name), 0u);
        // Every parameter must carry the automatable flag.
        EXPECT_NE(info.flags & CLAP_PARAM_IS_AUTOMATABLE, 0u);
        EXPECT_LT(info.min_value, info.max_value);
        EXPECT_GE(info.default_value, info.min_value);
        EXPECT_LE(info.default_value, info.max_value);
        // Stepped parameters must have whole-number ends and defaults, since values flushed to
        // them are rounded to whole steps.
        if ((info.flags & CLAP_PARAM_IS_STEPPED) != 0)
        {
            EXPECT_EQ(info.min_value, std::round(info.min_value));
            EXPECT_EQ(info.max_value, std::round(info.max_value));
            EXPECT_EQ(info.default_value, std::round(info.default_value));
        }
        // Starting from NAN means a get_value that reports success without writing fails the
        // comparison.
        double value = NAN;
        ASSERT_TRUE(instance.params().get_value(instance.plugin(), info.id, &value));
        EXPECT_DOUBLE_EQ(value, info.default_value) << "a new instance holds the defaults";
    }
    EXPECT_EQ(ids.size(), infos.size()) << "ids are unique";
    EXPECT_EQ(names.size(), infos.size()) << "names are unique";

    clap_param_info_t info{};
    // With 162 parameters, index 162 is one past the last, so get_info must refuse it, and it must
    // also refuse a null output pointer.
    EXPECT_FALSE(instance.params().get_info(instance.plugin(), 162, &info));
    EXPECT_FALSE(instance.params().get_info(instance.plugin(), 0, nullptr));
    double value = 0.0;
    EXPECT_FALSE(instance.params().get_value(instance.plugin(), CLAP_INVALID_ID, &value));
    EXPECT_FALSE(instance.params().get_value(instance.plugin(), infos[0].id, nullptr));

    // A stepped parameter exists for each kind the processor has: choices, whole numbers and switches.
    size_t stepped = 0;
    // Counts the stepped parameters, of which at least one is required.
    for (const auto& each : infos)
        stepped += (each.flags & CLAP_PARAM_IS_STEPPED) != 0 ? 1 : 0;
    EXPECT_GT(stepped, 0u);
}

TEST(ClapParameters, IdsAreTheSameInEveryInstance)
{
    ClapTestHost host;
    ClapInstance first(host);
    ClapInstance second(host);
    // The id lists must match element by element, so order counts as well as content.
    EXPECT_EQ(first.parameterIds(), second.parameterIds());
}

// Every default converts to text and back through the processor's own conversions, and the text of the value read
// back is the same text.
TEST(ClapParameters, DefaultValuesConvertToTextAndBack)
{
    ClapTestHost host;
    ClapInstance instance(host);
    const auto& params = instance.params();
    const auto* plugin = instance.plugin();
    for (const auto& info : instance.parameterInfos())
    {
        SCOPED_TRACE(info.name);
        // CLAP_NAME_SIZE is the buffer size handed to value_to_text.
        char text[CLAP_NAME_SIZE] = {};
        ASSERT_TRUE(params.value_to_text(plugin, info.id, info.default_value, text, sizeof(text)));
        EXPECT_GT(std::strlen(text), 0u);
        double back = NAN;
        ASSERT_TRUE(params.text_to_value(plugin, info.id, text, &back)) << text;
        char again[CLAP_NAME_SIZE] = {};
        ASSERT_TRUE(params.value_to_text(plugin, info.id, back, again, sizeof(again)));
        // Comparing texts rather than values lets parsing be lossy as long as it is stable, e.g. a
        // display that rounds to two decimals.
        EXPECT_STREQ(again, text);
        // Stepped values must return exactly; continuous ones only within 1% of the range, so a
        // range of 0 to 20 allows an error of 0.2.
        if ((info.flags & CLAP_PARAM_IS_STEPPED) != 0)
            EXPECT_EQ(back, info.default_value) << text;
        else
            EXPECT_NEAR(back, info.default_value, 0.01 * (info.max_value - info.min_value)) << text;
    }

    const auto first = instance.parameterInfos().front();
    char tiny[4] = {};
    // A 4-byte buffer still succeeds, holding at most three characters and the terminator.
    EXPECT_TRUE(params.value_to_text(plugin, first.id, first.default_value, tiny, sizeof(tiny)));
    EXPECT_LT(std::strlen(tiny), sizeof(tiny)) << "the text is cut to the host's buffer";
    // NaN, a null buffer and an unknown id are each refused.
    EXPECT_FALSE(params.value_to_text(plugin, first.id, NAN, tiny, sizeof(tiny)));
    EXPECT_FALSE(params.value_to_text(plugin, first.id, first.default_value, nullptr, 10));
    EXPECT_FALSE(params.value_to_text(plugin, CLAP_INVALID_ID, 0.0, tiny, sizeof(tiny)));
    double value = 0.0;
    EXPECT_FALSE(params.text_to_value(plugin, first.id, nullptr, &value));
    EXPECT_FALSE(params.text_to_value(plugin, CLAP_INVALID_ID, "1", &value));
}

// Values from the host arrive through flush while the plug-in is inactive: they are applied (clamped to the
// range, stepped ones to whole steps), unknown ids and non-finite values are ignored, and nothing is echoed back.
TEST(ClapParameters, FlushAppliesHostValuesWithoutEcho)
{
    ClapTestHost host;
    ClapInstance instance(host);
    const auto infos = instance.parameterInfos();
    const auto* plugin = instance.plugin();

    const clap_param_info_t* continuous = nullptr;
    const clap_param_info_t* stepped = nullptr;
    for (const auto& info : infos)
    {
        // Takes the first continuous parameter and the first stepped one with a span of at least
        // 2, so that min + 1.2 rounds to min + 1 without reaching the top of the range.
        if ((info.flags & CLAP_PARAM_IS_STEPPED) == 0 && continuous == nullptr)
            continuous = &info;
        if ((info.flags & CLAP_PARAM_IS_STEPPED) != 0 && info.max_value - info.min_value >= 2 && stepped == nullptr)
            stepped = &info;
    }
    ASSERT_NE(continuous, nullptr);
    ASSERT_NE(stepped, nullptr);

    const double middle = 0.5 * (continuous->min_value + continuous->max_value);
    ClapEventList events;
    events.addParameter(0, continuous->id, middle);
    // For a minimum of 0, 1.2 is sent and 1 is expected back after rounding to whole steps.
    events.addParameter(0, stepped->id, stepped->min_value + 1.2);
    // The event with an unknown id must be skipped without stopping the others in the same list.
    events.addParameter(0, CLAP_INVALID_ID, 1.0);
    ClapOutputEvents out;
    instance.params().flush(plugin, events.get(), out.get());
    EXPECT_TRUE(out.received.empty()) << "host values are not sent back";

    double value = NAN;
    ASSERT_TRUE(instance.params().get_value(plugin, continuous->id, &value));
    EXPECT_NEAR(value, middle, 1.0e-3 * (continuous->max_value - continuous->min_value));
    ASSERT_TRUE(instance.params().get_value(plugin, stepped->id, &value));
    EXPECT_EQ(value, stepped->min_value + 1.0);

    events.clear();
    // 1000 above the maximum must clamp to the maximum.
    events.addParameter(0, continuous->id, continuous->max_value + 1000.0);
    // A NaN event must leave the stepped parameter at min + 1.
    events.addParameter(0, stepped->id, NAN);
    instance.params().flush(plugin, events.get(), out.get());
    ASSERT_TRUE(instance.params().get_value(plugin, continuous->id, &value));
    EXPECT_DOUBLE_EQ(value, continuous->max_value);
    ASSERT_TRUE(instance.params().get_value(plugin, stepped->id, &value));
    EXPECT_EQ(value, stepped->min_value + 1.0) << "a non-finite value changes nothing";

    // Null input and output lists must be tolerated, and no flush request may have reached the
    // host during the test.
    instance.params().flush(plugin, nullptr, nullptr);
    EXPECT_EQ(host.flushRequests, 0);
}

// Values that arrive inside process blocks are applied too, and read back on the main thread.
TEST(ClapParameters, ProcessAppliesHostValues)
{
    ClapTestHost host;
    ClapInstance instance(host);
    const auto infos = instance.parameterInfos();
    ASSERT_TRUE(instance.activate(48000.0, 128));
    std::vector<float> left(128, 0.0f), right(128, 0.0f);
    ClapEventList events;
    std::vector<double> expected;
    for (uint32_t i = 0; i < 20; ++i)
    {
        // Stepping by 7 gives indices 0, 7, … 133, all below 162, so the 20 picks are distinct and
        // spread across the list.
        const auto& info = infos[i * 7 % infos.size()];
        // The ends of a range are always legal values; take the one away from the default.
        const double value = info.default_value == info.max_value ? info.min_value : info.max_value;
        // Event times 0, 6, … 114 all fall inside the 128-frame block.
        events.addParameter(i * 6, info.id, value);
        expected.push_back(value);
    }
    ClapOutputEvents out;
    ASSERT_EQ(instance.process(left.data(), right.data(), 128, events, out), CLAP_PROCESS_CONTINUE);
    for (uint32_t i = 0; i < 20; ++i)
    {
        const auto& info = infos[i * 7 % infos.size()];
        double value = NAN;
        ASSERT_TRUE(instance.params().get_value(instance.plugin(), info.id, &value));
        EXPECT_DOUBLE_EQ(value, expected[i]) << info.name;
    }
    // The plug-in may emit other events, but none may be a parameter value.
    for (const auto& event : out.received)
        EXPECT_NE(event.type, CLAP_EVENT_PARAM_VALUE) << "host values are not sent back";
}
