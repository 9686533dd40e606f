/*
 * GL tests of the glyph cache and the typeface registry. Each test gets a fresh window whose
 * context is attached in SetUp. Glyph loading and every GL query go through runOnRenderThread,
 * because they need that context current. The window's closing hook clears the cache, and TearDown
 * checks that detaching fired it. The tests cover the 268 code units per embedded face, the icons
 * only the custom face draws, reload and bad-data errors, texture deletion on clear, and the
 * registry's default typeface.
 */
#include "support/GLTestWindow.h"

#include "ui/framework/text/EmbeddedFonts.h"
#include "ui/framework/text/FontCache.h"
#include "ui/framework/text/TypefaceRegistry.h"

#include <gtest/gtest.h>

using namespace juce::gl;

namespace
{
class FontCacheGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        window = std::make_unique<GLTestWindow>(200, 100);
        // Clearing here, as the window closes, lets the cache delete its textures while their
        // context still exists; TearDown checks that this ran.
        window->onClosing = [this] { fonts.clear(); };
        ASSERT_TRUE(window->attach());
    }

    void TearDown() override
    {
        // SetUp skipped before creating the window, so there is nothing to detach or check.
        if (window == nullptr)
            return;
        window->detach();
        EXPECT_FALSE(fonts.contains("OpenSansRegular")) << "glyph textures must not outlive their context";
        EXPECT_EQ(window->takeGLErrors(), std::vector<std::string>{});
        window.reset();
    }

    // Coverage summed over the top-left and the top-right quarter of a glyph's bitmap. Render thread.
    static std::pair<long, long> topQuarterCoverage(const Glyph& glyph)
    {
        std::vector<std::uint8_t> bitmap(static_cast<size_t>(glyph.width * glyph.rows));
        glBindTexture(GL_TEXTURE_2D, glyph.textureId);
        // Rows are read back with no padding so they match the width * rows vector; the default
        // alignment of 4 would pad a 13-pixel row to 16 bytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.data());
        long left = 0, right = 0;
        // Only the upper half of the rows is summed. With an odd width the middle column counts to
        // the right: width 9 puts columns 0 to 3 left and 4 to 8 right.
        for (int row = 0; row < glyph.rows / 2; ++row) // the bitmap's first rows are the glyph's top
            for (int column = 0; column < glyph.width; ++column)
                (column < glyph.width / 2 ? left : right) += bitmap[static_cast<size_t>(row * glyph.width + column)];
        return { left, right };
    }

    std::unique_ptr<GLTestWindow> window;
    FontCache fonts;
};

// The code units the cache must hold, in ascending order: 256 from 0 to 255, 5 from U+06FD to
// U+0701 and 7 from U+0708 to U+070E, 268 in all.
std::vector<char16_t> expectedCodeUnits()
{
    std::vector<char16_t> codes;
    for (char16_t c = 0; c < 256; ++c)
        codes.push_back(c);
    for (char16_t c = 0x06FD; c <= 0x0701; ++c)
        codes.push_back(c);
    for (char16_t c = 0x0708; c <= 0x070E; ++c)
        codes.push_back(c);
    return codes;
}
} // namespace

TEST_F(FontCacheGL, EveryEmbeddedFontLoadsAll268Glyphs)
{
    // Starts at -1 so that a lambda that never ran cannot pass as zero failures.
    int failures = -1;
    window->runOnRenderThread([&] { failures = loadEmbeddedFonts(fonts); });
    EXPECT_EQ(failures, 0);
    ASSERT_EQ(embeddedFonts().size(), 3u);

    for (const auto& font : embeddedFonts())
    {
        SCOPED_TRACE(font.glyphFontName);
        const auto& glyphs = fonts.getFont(font.glyphFontName);
        std::vector<char16_t> keys;
        for (const auto& [code, glyph] : glyphs)
            keys.push_back(code);
        // Keys are compared in the map's iteration order, so the glyphs must also come out in
        // ascending code order.
        EXPECT_EQ(keys, expectedCodeUnits());

        const auto& a = glyphs.at(u'A');
        EXPECT_GT(a.width, 0);
        EXPECT_GT(a.rows, 0);
        EXPECT_GT(a.bearingY, 0);
        EXPECT_GT(a.advance, 0);
        const auto& space = glyphs.at(u' ');
        EXPECT_EQ(space.width, 0);
        EXPECT_EQ(space.rows, 0);
        EXPECT_GT(space.advance, 0);

        bool allTextures = true;
        // glIsTexture needs the context current, hence the render thread.
        window->runOnRenderThread(
            [&]
            {
                for (const auto& [code, glyph] : glyphs)
                    allTextures = allTextures && glIsTexture(glyph.textureId) == GL_TRUE;
            });
        EXPECT_TRUE(allTextures);
    }

    // The semibold face is wider than the regular one.
    EXPECT_GT(fonts.getFont("OpenSansSemiBold").at(u'm').advance, fonts.getFont("OpenSansRegular").at(u'm').advance);
}

TEST_F(FontCacheGL, TheCustomFaceDrawsTheMouseButtonsWhereTheRegularFaceHasNone)
{
    window->runOnRenderThread([&] { loadEmbeddedFonts(fonts); });
    const auto& custom = fonts.getFont("OpenSansRegularCustom");
    const auto& regular = fonts.getFont("OpenSansRegular");

    // The regular face has no icons: its icon keys hold the missing-glyph shape, the same for every icon.
    EXPECT_EQ(regular.at(0x0700).advance, regular.at(0x070E).advance);

    std::pair<long, long> leftButton, rightButton;
    window->runOnRenderThread(
        [&]
        {
            leftButton = topQuarterCoverage(custom.at(0x0700));
            rightButton = topQuarterCoverage(custom.at(0x0701));
        });
    // Each icon needs half as much coverage again on its own side. For example, left 300 against
    // right 199 passes, since 199 * 3 / 2 is 298 in integer arithmetic.
    EXPECT_GT(leftButton.first, leftButton.second * 3 / 2) << "U+0700 fills the left button";
    EXPECT_GT(rightButton.second, rightButton.first * 3 / 2) << "U+0701 fills the right button";
    for (char16_t code : { u'\x06FD', u'\x06FE', u'\x06FF', u'\x0708', u'\x0709', u'\x070A', u'\x070B', u'\x070C',
                           u'\x070D', u'\x070E' })
    {
        EXPECT_GT(custom.at(code).width, 0) << static_cast<int>(code);
        EXPECT_GT(custom.at(code).rows, 0) << static_cast<int>(code);
    }
    // Latin glyphs are those of the regular face.
    EXPECT_EQ(custom.at(u'g').advance, regular.at(u'g').advance);
    EXPECT_EQ(custom.at(u'g').rows, regular.at(u'g').rows);
}

TEST_F(FontCacheGL, ReloadUnknownNamesAndBadData)
{
    const auto& font = embeddedFonts().front();
    std::string logged;
    window->runOnRenderThread(
        [&]
        {
            // The first load fills the cache and only the repeat is captured, so the log holds
            // just the duplicate warning; the cache still has 268 glyphs afterwards.
            fonts.loadFont("OpenSansRegular", font.data, font.size);
            ::testing::internal::CaptureStderr();
            fonts.loadFont("OpenSansRegular", font.data, font.size);
            logged = ::testing::internal::GetCapturedStderr();
        });
    EXPECT_EQ(logged, "Loading font with name OpenSansRegular twice\n");
    EXPECT_EQ(fonts.getFont("OpenSansRegular").size(), 268u);

    try
    {
        // An unknown name throws std::invalid_argument rather than yielding an empty map.
        fonts.getFont("Nope");
        ADD_FAILURE() << "no error";
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "no font with name Nope");
    }

    const std::vector<char> zeros(10, 0);
    std::string message;
    window->runOnRenderThread(
        [&]
        {
            try
            {
                // Ten zero bytes are not a font FreeType can open; the load throws and stores
                // nothing under the name.
                fonts.loadFont("Zeros", zeros.data(), static_cast<int>(zeros.size()));
            }
            catch (const std::invalid_argument& e)
            {
                message = e.what();
            }
        });
    EXPECT_EQ(message, "ERROR::FREETYPE: Failed to load font");
    EXPECT_FALSE(fonts.contains("Zeros"));

    // Clearing deletes the textures.
    GLuint texture = fonts.getFont("OpenSansRegular").at(u'A').textureId;
    bool alive = true;
    window->runOnRenderThread(
        [&]
        {
            // The texture id was read before clearing; clearing and the check run together on the
            // render thread, where the context is current.
            fonts.clear();
            alive = glIsTexture(texture) == GL_TRUE;
        });
    EXPECT_FALSE(alive);
}

TEST(TypefaceRegistry, AppliesARegisteredTypefaceAsTheDefault)
{
    TypefaceRegistry registry;
    juce::LookAndFeel_V4 lookAndFeel;
    const auto juceDefault = lookAndFeel.getTypefaceForFont(juce::Font());

    ::testing::internal::CaptureStderr();
    registry.applyAsDefault(lookAndFeel, "semibold");
    // An unknown id only logs and leaves the look-and-feel's default typeface as it was.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "no font found with id 'semibold'\n");
    EXPECT_EQ(lookAndFeel.getTypefaceForFont(juce::Font())->getName(), juceDefault->getName());

    registerEmbeddedTypefaces(registry, lookAndFeel);
    for (const auto* id : { "semibold", "regular", "regular-custom" })
        EXPECT_NE(registry.getTypeface(id), nullptr) << id;
    // Registering the embedded typefaces makes the semibold one the default.
    EXPECT_EQ(lookAndFeel.getTypefaceForFont(juce::Font()), registry.getTypeface("semibold"));

    registry.applyAsDefault(lookAndFeel, "regular");
    EXPECT_EQ(lookAndFeel.getTypefaceForFont(juce::Font()), registry.getTypeface("regular"));

    // Replacing a typeface releases the earlier one.
    juce::Typeface::Ptr before = registry.getTypeface("regular-custom");
    const auto& custom = embeddedFonts().back();
    registry.setTypeface("regular-custom",
                         juce::Typeface::createSystemTypefaceFor(custom.data, static_cast<size_t>(custom.size)));
    EXPECT_NE(registry.getTypeface("regular-custom"), before);
    // A count of 1 means only `before` still holds the replaced typeface, so the registry released
    // its reference.
    EXPECT_EQ(before->getReferenceCount(), 1);
}
