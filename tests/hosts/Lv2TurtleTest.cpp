/*
 * Checks the built LV2 bundle's Turtle against the expected parameter table. The first test reads
 * dsp.ttl as text and uses a regular expression to compare each parameter's label, default,
 * minimum and maximum in host order. The second loads the bundle with lilv through Lv2World and
 * checks the scale points of every choice and switch parameter. Lv2World owns one lilv world for
 * its lifetime and keeps the URI nodes it creates until it is destroyed.
 */
#include "support/ExpectedParameters.h"

#include <juce_core/juce_core.h>
#include <lilv/lilv.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

using namespace expected_parameters;

// The bundle's dsp.ttl, written by JUCE's LV2 helper at build time, describes every parameter in host order
// with its label, default and range.
TEST(Lv2Turtle, DescribesEveryParameterInHostOrderWithDefaultAndRange)
{
    const auto text = juce::File(TESSEL_LV2_BUNDLE).getChildFile("dsp.ttl").loadFileAsString().toStdString();
    ASSERT_FALSE(text.empty());
    // Captures label, default, minimum and maximum; a parameter block whose properties come in
    // another order or with other text between them does not match and is not counted, which the
    // count check after the loop then reports.
    const std::regex parameter(
        R"re(a lv2:Parameter ;\s*rdfs:label "([^"]*)" ;\s*rdfs:range atom:\w+ ;\s*lv2:default ([-0-9.e+]+) ;\s*lv2:minimum ([-0-9.e+]+) ;\s*lv2:maximum ([-0-9.e+]+))re");
    const auto expected = expectedHostOrder();
    size_t index = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), parameter); it != std::sregex_iterator();
         ++it, ++index)
    {
        // Guards the row lookup when the file holds more matches than the table has rows.
        ASSERT_LT(index, expected.size());
        const auto& row = expected[index];
        const auto& match = *it;
        EXPECT_EQ(match[1].str(), row.hostSuffix) << index;
        // The tolerance scales with the range: a range of 20000 allows 0.2, while small ranges
        // keep the 1e-3 floor.
        const float tolerance = std::max(1e-3f, std::abs(row.max - row.min) * 1e-5f);
        EXPECT_NEAR(std::stof(match[2].str()), row.defaultValue, tolerance) << row.hostSuffix;
        EXPECT_NEAR(std::stof(match[3].str()), row.min, tolerance) << row.hostSuffix;
        EXPECT_NEAR(std::stof(match[4].str()), row.max, tolerance) << row.hostSuffix;
    }
    // Fewer matches than rows means parameters are missing or written in another form.
    EXPECT_EQ(index, expected.size());
}

namespace
{
constexpr const char* rdfsLabel = "http://www.w3.org/2000/01/rdf-schema#label";
constexpr const char* rdfValue = "http://www.w3.org/1999/02/22-rdf-syntax-ns#value";
constexpr const char* lv2ScalePoint = "http://lv2plug.in/ns/lv2core#scalePoint";

// The Turtle of the built bundle as lilv reads it.
class Lv2World
{
public:
    Lv2World() : world(lilv_world_new())
    {
        const auto bundlePath = juce::File(TESSEL_LV2_BUNDLE).getFullPathName() + "/";
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, bundlePath.toRawUTF8());
        // The bundle URI ends in a slash, as lilv expects for a bundle directory.
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        LilvNode* plugin = lilv_new_uri(world, TESSEL_LV2_URI);
        // Counts the files read for the plug-in's resource, so the test can tell whether dsp.ttl
        // was loaded.
        loaded = lilv_world_load_resource(world, plugin);
        lilv_node_free(plugin);
    }

    ~Lv2World()
    {
        // The cached URI nodes belong to the world, so they are freed before the world itself.
        for (auto& [uri, node] : uris)
            lilv_node_free(node);
        lilv_world_free(world);
    }

    Lv2World(const Lv2World&) = delete;
    Lv2World& operator=(const Lv2World&) = delete;

    // The scale points (value, label) of the parameter with the given label, in the order they are found.
    std::vector<std::pair<float, std::string>> scalePointsOf(const std::string& parameterLabel) const
    {
        std::vector<std::pair<float, std::string>> points;
        LilvNode* name = lilv_new_string(world, parameterLabel.c_str());
        // Every subject whose rdfs:label equals the text is searched, so the points of all
        // subjects with that label come back together.
        LilvNodes* subjects = lilv_world_find_nodes(world, nullptr, node(rdfsLabel), name);
        lilv_node_free(name);
        LILV_FOREACH(nodes, s, subjects)
        {
            LilvNodes* found = lilv_world_find_nodes(world, lilv_nodes_get(subjects, s), node(lv2ScalePoint), nullptr);
            LILV_FOREACH(nodes, p, found)
            {
                const LilvNode* point = lilv_nodes_get(found, p);
                LilvNode* value = lilv_world_get(world, point, node(rdfValue), nullptr);
                LilvNode* label = lilv_world_get(world, point, node(rdfsLabel), nullptr);
                // A point without a value gives NAN and one without a label gives an empty text;
                // both then fail the test's comparisons instead of being skipped.
                points.emplace_back(value != nullptr ? lilv_node_as_float(value) : NAN,
                                    label != nullptr ? lilv_node_as_string(label) : "");
                lilv_node_free(value);
                lilv_node_free(label);
            }
            lilv_nodes_free(found);
        }
        lilv_nodes_free(subjects);
        return points;
    }

    int loaded = -1; // files read for the plug-in, -1 on failure

private:
    const LilvNode* node(const std::string& uri) const
    {
        // Creates each URI node on first use and caches it; the map is mutable so that const
        // lookups can fill it.
        auto& slot = uris[uri];
        if (slot == nullptr)
            slot = lilv_new_uri(world, uri.c_str());
        return slot;
    }

    LilvWorld* world;
    mutable std::map<std::string, LilvNode*> uris;
};
} // namespace

// Every choice and switch parameter lists each of its values as a scale point, in the parameter's own range (the
// one its minimum and maximum give), with the text the plug-in shows at that value.
TEST(Lv2Turtle, ScalePointsCarryRawValuesWithTheirTexts)
{
    const Lv2World lv2;
    ASSERT_GT(lv2.loaded, 0) << "dsp.ttl was read";
    for (const auto& row : expectedHostOrder())
    {
        if (row.kind != Kind::choice && row.kind != Kind::boolean)
            continue;
        SCOPED_TRACE(row.hostSuffix);
        auto points = lv2.scalePointsOf(row.hostSuffix);
        // Sorting by value (then by label) puts the points in the order of the values they stand
        // for, whatever order lilv found them in.
        std::sort(points.begin(), points.end());
        // One point per integer value in the range: min 0 and max 3 must give 4 points.
        ASSERT_EQ(points.size(), static_cast<size_t>(row.max - row.min) + 1);
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(points[i].first, row.min + static_cast<float>(i));
        for (const auto& [value, text] : row.texts)
        {
            // After the sort, value - min indexes the point of that value, e.g. value 2 with min 0
            // is point 2.
            const auto at = static_cast<size_t>(value - row.min);
            EXPECT_EQ(points[at].second, text) << "at " << value;
        }
    }
}
