#include "support/ControlTestContext.h"
#include "support/GLTestWindow.h"

#include "ui/framework/BaseComponent.h"
#include "ui/framework/text/EmbeddedFonts.h"
#include "ui/framework/gl/RenderErrorLog.h"
#include "ui/framework/programs/ShaderRegistry.h"
#include "ui/framework/text/TextComponent.h"

#include <gtest/gtest.h>

using namespace juce::gl;

namespace
{
constexpr int sceneWidth = 1030; // text size factor 0.5
constexpr int sceneHeight = 300;

// A stand-in for the editor's top level: a window whose context steps offer the programs and load the fonts, and
// draw the registered controls in order, each guarded, the way the editor does (a program is built when a control
// first draws with it).
class Scene
{
public:
    Scene()
    {
        window.onCreated = [this]
        {
            services.shaderCache.setLibrary(widgetPrograms());
            failedFonts = loadEmbeddedFonts(services.fonts);
            for (auto* control : controls)
                errors.run(control->getName().toStdString(), [control] { control->newOpenGLContextCreated(); });
        };
        window.onRender = [this]
        {
            glViewport(0, 0, sceneWidth, sceneHeight);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            for (auto* control : controls)
                errors.run(control->getName().toStdString(), [control] { control->renderOpenGL(); });
            if (extraDrawing)
                extraDrawing();
            frame = GLTestWindow::readPixels(sceneWidth, sceneHeight);
        };
        window.onClosing = [this]
        {
            for (auto* control : controls)
                control->openGLContextClosing();
            services.shaderCache.clear();
            services.fonts.clear();
        };
    }

    ~Scene()
    {
        // The context goes first: the render thread must not see a control that is being destroyed.
        window.detach();
        for (auto* control : controls)
            window.removeChildComponent(control);
    }

    // Makes a control owned by the scene and registers it for drawing.
    template <typename Control, typename... Args>
    Control& make(const std::string& name, Args&&... args)
    {
        auto control = std::make_unique<Control>(services.context, std::forward<Args>(args)...);
        auto& ref = *control;
        owned.push_back(std::move(control));
        add(ref, name);
        return ref;
    }

    void add(BaseComponent& control, const std::string& name)
    {
        control.setName(name);
        window.addAndMakeVisible(control);
        controls.push_back(&control);
    }

    // Publishes every control's state (as the editor's frame timer does) and renders one frame.
    void render()
    {
        for (auto* control : controls)
            control->publishRenderState();
        window.renderFrame();
    }

    std::array<int, 3> pixel(int x, int yFromTop) const
    {
        const auto i = static_cast<size_t>(((sceneHeight - 1 - yFromTop) * sceneWidth + x) * 4);
        return { frame[i], frame[i + 1], frame[i + 2] };
    }

    // The rectangle (y down) that holds every pixel brighter than the threshold in the red channel.
    juce::Rectangle<int> litArea(int threshold = 60) const
    {
        int left = sceneWidth, right = -1, top = sceneHeight, bottom = -1;
        for (int y = 0; y < sceneHeight; ++y)
            for (int x = 0; x < sceneWidth; ++x)
                if (pixel(x, y)[0] > threshold)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>(left, top, right - left + 1, bottom - top + 1);
    }

    GLTestWindow window{ sceneWidth, sceneHeight };
    OpenGLContextWrapper gl{ &window.context };
    ControlTestServices services{ &gl, &window.context };
    std::vector<BaseComponent*> controls;
    RenderErrorLog errors;
    std::function<void()> extraDrawing;
    std::vector<std::unique_ptr<BaseComponent>> owned;
    int failedFonts = -1;
    std::vector<std::uint8_t> frame;
};

class FrameworkGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
    }
};
} // namespace

TEST_F(FrameworkGL, AControlDrawsItsQuadAtItsPixels)
{
    Scene scene;
    auto& quad = scene.make<BaseComponent>("quad", BaseComponent::VertexFunction{});
    quad.setShaderName("flat_color");
    quad.componentColor = { 0.0f, 1.0f, 0.0f, 1.0f };
    auto& unnamed = scene.make<BaseComponent>("unnamed", BaseComponent::VertexFunction{}); // no program
    auto& missing = scene.make<BaseComponent>("missing", BaseComponent::VertexFunction{});
    missing.setShaderName("no_such_program");
    missing.componentColor = { 1.0f, 0.0f, 0.0f, 1.0f };
    quad.setBounds(100, 50, 60, 40);
    unnamed.setBounds(0, 0, sceneWidth, sceneHeight);
    missing.setBounds(0, 0, sceneWidth, sceneHeight);
    // JUCE draws a first frame of its own once the context is up, which may come before the two asked for: the
    // capture starts before the context does.
    ::testing::internal::CaptureStderr();
    const bool attached = scene.window.attach();
    if (attached)
    {
        scene.render();
        scene.render();
    }
    const auto logged = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(attached);
    EXPECT_EQ(scene.failedFonts, 0);
    EXPECT_EQ(logged, "missing: shader 'no_such_program' not found in ShaderCache\n") << "logged once";
    // The context built the one program its frames drew with, and nothing else of the library.
    EXPECT_EQ(scene.services.shaderCache.size(), 1u);
    EXPECT_TRUE(scene.services.shaderCache.contains("flat_color"));

    EXPECT_EQ(scene.litArea(0), juce::Rectangle<int>()) << "the red channel stays dark";
    const std::array<int, 3> green{ 0, 255, 0 }, black{ 0, 0, 0 };
    EXPECT_EQ(scene.pixel(100, 50), green);
    EXPECT_EQ(scene.pixel(159, 89), green);
    EXPECT_EQ(scene.pixel(99, 70), black);
    EXPECT_EQ(scene.pixel(160, 70), black);
    EXPECT_EQ(scene.pixel(130, 49), black);
    EXPECT_EQ(scene.pixel(130, 90), black);

    // A move without a size change moves the quad with the next frame.
    quad.setTopLeftPosition(300, 200);
    scene.render();
    EXPECT_EQ(scene.pixel(130, 70), black);
    EXPECT_EQ(scene.pixel(300, 200), green);
    EXPECT_EQ(scene.pixel(359, 239), green);

    // Hidden, or hidden by its predicate: nothing.
    quad.setVisible(false);
    scene.render();
    EXPECT_EQ(scene.pixel(330, 220), black);
    quad.setVisible(true);
    quad.visibilityPredicate = [] { return false; };
    scene.render();
    EXPECT_EQ(scene.pixel(330, 220), black);
    quad.visibilityPredicate = nullptr;

    // While "Bypass" is on, the quad is drawn grey.
    scene.services.parameters.bypass->setValue(1.0f);
    scene.render();
    const auto grey = scene.pixel(330, 220);
    EXPECT_NEAR(grey[1], 0.71 * 255, 1.0);
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[1], grey[2]);

    scene.window.detach();
    EXPECT_EQ(scene.window.takeGLErrors(), std::vector<std::string>{});
}

TEST_F(FrameworkGL, TextIsDrawnInEachFontInsideItsBox)
{
    Scene scene;
    auto& text = scene.make<TextComponent>("text", BaseComponent::VertexFunction{});
    text.setBounds(0, 0, 10, 10); // the text is drawn into its own draw rectangle below
    ASSERT_TRUE(scene.window.attach());

    const juce::Rectangle<int> box{ 50, 100, 600, 80 };
    std::map<std::string, juce::Rectangle<int>> extents;
    for (const auto& font : embeddedFonts())
    {
        SCOPED_TRACE(font.glyphFontName);
        text.setFontName(font.glyphFontName);
        text.setText(L"HHHH");
        text.setColor({ 1.0f, 1.0f, 1.0f, 1.0f });
        text.setDrawBounds(box);
        scene.render();
        const auto lit = scene.litArea();
        extents[font.glyphFontName] = lit;
        ASSERT_FALSE(lit.isEmpty());
        EXPECT_TRUE(box.contains(lit)) << lit.toString();
        EXPECT_NEAR(lit.getY(), box.getY(), 1) << "capitals touch the top edge";
        EXPECT_NEAR(lit.getX(),
                    box.getX() + 1.5 + scene.services.fonts.getFont(font.glyphFontName).at(u'H').bearingX * 0.5, 1.5);
        // Cap height of 'H' at 48 px is about 34 px in Open Sans; at size 0.5 about 17 px.
        EXPECT_NEAR(lit.getHeight(), 17, 2);
        const auto centre = scene.pixel(lit.getX() + 1, lit.getCentreY());
        EXPECT_GT(centre[0], 150) << "the stem of the H is drawn in the text colour";
        EXPECT_EQ(centre[0], centre[2]);
    }
    EXPECT_GT(extents["OpenSansSemiBold"].getWidth(), extents["OpenSansRegular"].getWidth());
    EXPECT_EQ(extents["OpenSansRegularCustom"], extents["OpenSansRegular"]);

    // Centred both ways.
    text.setFontName("OpenSansRegular");
    text.setHorizontalAlignment(1);
    text.setVerticalAlignment(1);
    scene.render();
    const auto centred = scene.litArea();
    EXPECT_NEAR(centred.getCentreX(), box.getCentreX(), 3);
    EXPECT_NEAR(centred.getCentreY(), box.getCentreY(), 2);

    // Measuring, at the current font and size (0.5 in a 1030-wide parent).
    float width = -1.0f, measured = -1.0f, empty = -1.0f;
    const int advanceH = scene.services.fonts.getFont("OpenSansRegular").at(u'H').advance >> 6;
    scene.window.runOnRenderThread(
        [&]
        {
            width = text.getTextWidth();
            measured = text.measureText(L"HH", 10.0f);
            empty = text.measureText(L"", 0.0f);
        });
    EXPECT_EQ(width, 4.0f * static_cast<float>(advanceH));
    EXPECT_FLOAT_EQ(measured, 0.5f * (2.0f * static_cast<float>(advanceH) + 10.0f));
    EXPECT_EQ(empty, 0.0f);

    // An empty text draws nothing.
    text.setText(L"");
    scene.render();
    EXPECT_TRUE(scene.litArea().isEmpty());

    // The icon code points draw in the custom face.
    text.setFontName("OpenSansRegularCustom");
    text.setTextUtf8("\xdc\x80 \xdc\x81");
    scene.render();
    EXPECT_FALSE(scene.litArea().isEmpty());

    scene.window.detach();
    EXPECT_EQ(scene.window.takeGLErrors(), std::vector<std::string>{});
}

TEST_F(FrameworkGL, TheSharedRendererDrawsForAControlAndParksWithoutMovingTheComponent)
{
    Scene scene;
    scene.services.context.textRenderer =
        std::make_unique<TextComponent>(scene.services.context, BaseComponent::VertexFunction{});
    auto& shared = *scene.services.context.textRenderer;
    scene.add(shared, "textRenderer");
    shared.setBounds(0, 0, 10, 10);
    ASSERT_TRUE(scene.window.attach());

    // A control's draw re-targets the renderer on the render thread and parks it.
    scene.extraDrawing = [&]
    {
        shared.setFontName("OpenSansSemiBold");
        shared.setColor({ 1.0f, 0.0f, 0.0f, 1.0f });
        shared.setDrawBounds({ 500, 200, 300, 60 });
        shared.setText(L"TESSEL"); // capitals only: ascenders may rise above the top edge
        shared.renderAndPark();
    };
    scene.render();
    const auto lit = scene.litArea();
    EXPECT_TRUE(juce::Rectangle<int>(500, 200, 300, 60).contains(lit)) << lit.toString();
    EXPECT_EQ(shared.getBounds(), juce::Rectangle<int>(0, 0, 10, 10)) << "the component itself never moves";

    // Its own draw in the next frame happens at the parked place: nothing visible.
    scene.extraDrawing = nullptr;
    scene.render();
    EXPECT_TRUE(scene.litArea().isEmpty());

    scene.window.detach();
    EXPECT_EQ(scene.window.takeGLErrors(), std::vector<std::string>{});
}

// Hiding and showing the editor detaches and re-attaches its context: programs, buffers and glyph textures are
// made afresh each time and the frame stays the same.
TEST_F(FrameworkGL, DrawingSurvivesDetachingAndReattachingTheContext)
{
    Scene scene;
    auto& quad = scene.make<BaseComponent>("quad", BaseComponent::VertexFunction{});
    quad.setShaderName("flat_color");
    quad.componentColor = { 0.0f, 0.0f, 1.0f, 1.0f };
    auto& text = scene.make<TextComponent>("text", BaseComponent::VertexFunction{});
    quad.setBounds(700, 20, 100, 100);
    text.setBounds(40, 40, 400, 60);
    text.setText(L"Feedback 50%");
    text.setColor({ 1.0f, 1.0f, 1.0f, 1.0f });

    std::vector<std::uint8_t> first;
    for (int attach = 0; attach < 3; ++attach)
    {
        SCOPED_TRACE(attach);
        ASSERT_TRUE(scene.window.attach());
        EXPECT_EQ(scene.failedFonts, 0);
        scene.render();
        scene.render();
        EXPECT_EQ(scene.services.shaderCache.size(), 2u);
        EXPECT_TRUE(scene.services.shaderCache.contains("freetype"));
        if (attach == 0)
            first = scene.frame;
        else
            EXPECT_TRUE(scene.frame == first) << "the frame differs after re-attaching";
        EXPECT_EQ(scene.pixel(750, 70), (std::array<int, 3>{ 0, 0, 255 }));
        EXPECT_FALSE(scene.litArea().isEmpty());
        scene.window.detach();
        EXPECT_EQ(scene.services.shaderCache.size(), 0u);
        EXPECT_FALSE(scene.services.fonts.contains("OpenSansRegular"));
        EXPECT_EQ(scene.window.takeGLErrors(), std::vector<std::string>{});
    }
    EXPECT_EQ(scene.window.createdCount.load(), 3);
    EXPECT_EQ(scene.window.closedCount.load(), 3);
}
