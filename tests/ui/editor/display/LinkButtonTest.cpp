#include "support/EditorControlScene.h"

#include "ui/editor/display/LinkButtonComponent.h"

#include <gtest/gtest.h>

namespace
{
class LinkButtonGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        editor = std::make_unique<EditorControlScene>();
        button = &editor->scene.make<LinkButtonComponent>("button_link");
        button->setTooltipPlacement(0, 1.3f, 1.0f, 0.0f, 0.0f);
        button->setTooltip("Link Modes");
        button->connectToApvtsParameter(editor->processor.getApvtsInterface(), "All Modes Link");
        button->setLabel("Link");
        applyTheme(Color::fromHexString("#FF0055FF"), Color::fromHexString("#2F3237FF"));
        button->setBounds(204, 200, 102, 20);
    }

    void TearDown() override
    {
        if (editor == nullptr)
            return;
        editor->scene.window.detach();
        EXPECT_EQ(editor->scene.window.takeGLErrors(), std::vector<std::string>{});
    }

    // What the top level's configuration listener does.
    void applyTheme(Color on, Color off)
    {
        button->labelColorOn = on;
        button->labelColorOff = off;
        button->updateStateColour();
    }

    // The icon's left arm, left of the centred label.
    std::array<int, 3> icon()
    {
        editor->scene.render();
        return editor->brightestPixel({ 206, 200, 30, 20 });
    }

    std::unique_ptr<EditorControlScene> editor;
    LinkButtonComponent* button = nullptr;
};
} // namespace

TEST_F(LinkButtonGL, ClickHostAndThemeSwitchTheIconBetweenItsOnAndOffColours)
{
    editor->attachAndRender();
    EXPECT_EQ(icon(), toPixel(Color::fromHexString("#2F3237FF"))) << "off at first";

    mouse::click(*button, { 50, 10 });
    EXPECT_EQ(editor->valueOf("All Modes Link"), 1.0f);
    editor->expectCompleteGestures("All Modes Link", 1);
    EXPECT_EQ(button->componentColor, Color::fromHexString("#FF0055FF"));
    EXPECT_EQ(icon(), toPixel(Color::fromHexString("#FF0055FF")));

    editor->setFromHost("All Modes Link", 0.0f);
    EXPECT_EQ(icon(), toPixel(Color::fromHexString("#2F3237FF"))) << "the host turns it off without a click";
    editor->setFromHost("All Modes Link", 1.0f);
    EXPECT_EQ(icon(), toPixel(Color::fromHexString("#FF0055FF"))) << "and on again";

    // A theme change while linking is on keeps the on colour, now the new theme's.
    applyTheme(Color(0.2f, 0.8f, 0.4f, 1.0f), Color(0.1f, 0.1f, 0.1f, 1.0f));
    EXPECT_EQ(icon(), toPixel(Color(0.2f, 0.8f, 0.4f, 1.0f)));

    mouse::enter(*button);
    ASSERT_NE(editor->scene.tooltip.info, nullptr);
    EXPECT_EQ(editor->scene.tooltip.info->text, "Link Modes");
    mouse::exit(*button);
}
