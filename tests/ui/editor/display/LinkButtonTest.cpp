#include "support/ControlScene.h"
#include "support/GLTestWindow.h"
#include "support/MessagePump.h"
#include "tests/ui/editor/EditorHarness.h"

#include <gtest/gtest.h>

namespace
{
// The link button of the real editor at its built-in size, coloured by the top level's own configuration listener
// from themes without glow.
class LinkButtonGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        removeEditorSettings();
        ASSERT_TRUE(harness.open()) << "the editor got no OpenGL 4.1 context";
        loadTheme("link-first.json", "#FF0055FF", "#2F3237FF");
    }

    void TearDown() override
    {
        harness.close();
        if (harness.probe != nullptr)
        {
            EXPECT_EQ(harness.probe->takeGLErrors(), std::vector<std::string>{});
        }
        removeEditorSettings();
    }

    // A theme with the given "on" and "off" button colours and no glow, loaded as the theme menu loads one.
    void loadTheme(const std::string& fileName, const std::string& on, const std::string& off)
    {
        auto document = builtInConfigDocument();
        document["bloom"]["intensity"] = 0.0;
        document["colors"]["buttonEnabled"] = { on };
        document["colors"]["buttonDisabled"] = { off };
        harness.editor->getUIConfigProvider().loadTheme(writeTheme(fileName, document));
    }

    // Sets the link as a host does and lets the attachment deliver it.
    void linkFromHost(float value)
    {
        harness.parameter("All Modes Link").setValueNotifyingHost(value);
        deliverPostedMessages();
    }

    // The brightest pixel (largest sum of red, green and blue) of the icon's left arm, left of the centred label.
    std::array<int, 3> icon()
    {
        const auto frame = harness.render();
        const auto arm = harness.view().linkButton().getBounds().withWidth(30).withTrimmedLeft(2);
        std::array<int, 3> best{};
        for (int y = arm.getY(); y < arm.getBottom(); ++y)
            for (int x = arm.getX(); x < arm.getRight(); ++x)
            {
                const auto p = frame.rgb(x, y);
                if (p[0] + p[1] + p[2] > best[0] + best[1] + best[2])
                    best = p;
            }
        return best;
    }

    EditorHarness harness;
};

std::array<int, 3> rgb(int r, int g, int b)
{
    return { r, g, b };
}
} // namespace

TEST_F(LinkButtonGL, ClickHostAndThemeSwitchTheIconBetweenItsOnAndOffColours)
{
    auto& button = harness.view().linkButton();
    ASSERT_EQ(button.getBounds(), juce::Rectangle<int>(204, 200, 102, 20));
    EXPECT_EQ(icon(), rgb(0x2F, 0x32, 0x37)) << "off at first";

    GestureLog gestures(harness.processor, { "All Modes Link" });
    mouse::click(button, { 50, 10 });
    EXPECT_EQ(harness.value("All Modes Link"), 1.0f);
    EXPECT_TRUE(gestures.onlyCompleteGestures("All Modes Link", 1));
    EXPECT_EQ(button.componentColor, Color::fromHexString("#FF0055FF"));
    EXPECT_EQ(icon(), rgb(0xFF, 0x00, 0x55));

    linkFromHost(0.0f);
    EXPECT_EQ(icon(), rgb(0x2F, 0x32, 0x37)) << "the host turns it off without a click";
    linkFromHost(1.0f);
    EXPECT_EQ(icon(), rgb(0xFF, 0x00, 0x55)) << "and on again";

    // A theme delivered while linking is on keeps the on colour, now the new theme's; off takes the new off colour.
    loadTheme("link-second.json", "#33CC66FF", "#1A1A1AFF");
    EXPECT_EQ(icon(), rgb(0x33, 0xCC, 0x66));
    linkFromHost(0.0f);
    EXPECT_EQ(icon(), rgb(0x1A, 0x1A, 0x1A));

    mouse::enter(button);
    ASSERT_NE(harness.view().tooltip().info, nullptr);
    EXPECT_EQ(harness.view().tooltip().info->text, "Link Modes");
    mouse::exit(button);
}
