/*
 * Lays every sample from drawnProgramSamples() onto one PNG, two pictures per sample: at rest on
 * the left and hovered on the right. A first pass computes positions and the sheet's height; then
 * labels are drawn with juce::Graphics, and each picture is composited pixel by pixel over a
 * checkerboard. The file is replaced, written, then read back to check its size.
 */
#include "ui/framework/programs/WidgetProgramProbes.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

namespace
{
// Where the sheet goes: TESSEL_CONTACT_SHEET when set, else the working folder.
juce::File contactSheetFile()
{
    // An unset or empty variable falls back to the default name in the working folder.
    if (const char* path = std::getenv("TESSEL_CONTACT_SHEET"); path != nullptr && *path != '\0')
        return juce::File::getCurrentWorkingDirectory().getChildFile(path);
    return juce::File::getCurrentWorkingDirectory().getChildFile("widget-programs-contact-sheet.png");
}

juce::Colour over(const Rgba& c, juce::Colour below)
{
    // Blends one channel by the picture's alpha and clamps to 0..255; the cast truncates. Example:
    // top 1, alpha 0.5, under 32 gives 127.5 + 16 = 143.5, stored as 143.
    const auto mixChannel = [&](float top, juce::uint8 under)
    { return static_cast<juce::uint8>(std::clamp(top * c[3] * 255.0f + under * (1.0f - c[3]), 0.0f, 255.0f)); };
    return juce::Colour(mixChannel(c[0], below.getRed()), mixChannel(c[1], below.getGreen()),
                        mixChannel(c[2], below.getBlue()));
}

void paste(juce::Image& sheet, const ProgramPicture& picture, int left, int top)
{
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            // Flips rows, since picture row 0 is the bottom and image row 0 is the top.
            const int sx = left + x, sy = top + picture.height - 1 - y;
            // The 8-pixel squares follow sheet coordinates, so the pattern runs on unbroken across
            // neighbouring pictures.
            const bool dark = ((sx / 8) + (sy / 8)) % 2 == 0;
            const auto checker = dark ? juce::Colour(0xff202024) : juce::Colour(0xff34343a);
            sheet.setPixelAt(sx, sy, over(picture.colourAt(x, y), checker));
        }
}
} // namespace

using ContactSheet = WidgetProgramTest;

// One PNG of every program a control draws with, at rest (left) and hovered (right), over a checkerboard that
// shows transparency. For a person to look at; the test only checks that the sheet was written.
TEST_F(ContactSheet, WritesEveryDrawnProgramAtRestAndHovered)
{
    constexpr int sheetWidth = 1400, gap = 12, labelHeight = 18;
    struct Placed
    {
        ProgramSample sample;
        int left, top;
    };
    std::vector<Placed> placed;
    int x = gap, y = gap, rowHeight = 0;
    for (auto& s : drawnProgramSamples())
    {
        // Room for both pictures plus the gap between them.
        const int w = 2 * s.draw.width + gap;
        // Wraps to a new row. Example: the 400-wide display is placed at x 12 and moves x to 848.
        // Then the 300-wide band-pass needs w 612, and 848 + 612 + 12 > 1400, so it starts a new
        // row at y 12 + 200 + 18 + 12 = 242.
        if (x + w + gap > sheetWidth)
        {
            x = gap;
            y += rowHeight + labelHeight + gap;
            rowHeight = 0;
        }
        // top points below the label strip; labels are drawn at top - labelHeight.
        placed.push_back({ s, x, y + labelHeight });
        x += w + 2 * gap;
        rowHeight = std::max(rowHeight, s.draw.height);
    }
    const int sheetHeight = y + rowHeight + labelHeight + gap;

    juce::Image sheet(juce::Image::RGB, sheetWidth, sheetHeight, true);
    {
        // Confined to its block so the label drawing context ends before pixels are written
        // directly.
        juce::Graphics g(sheet);
        g.fillAll(juce::Colour(0xff101012));
        g.setColour(juce::Colours::lightgrey);
        g.setFont(13.0f);
        for (const auto& p : placed)
            g.drawText(p.sample.label, p.left, p.top - labelHeight, 2 * p.sample.draw.width + gap, labelHeight,
                       juce::Justification::centredLeft);
    }
    for (const auto& p : placed)
    {
        // A copy, so changing its StandardUniforms for the hovered picture leaves the placed
        // sample untouched.
        auto d = p.sample.draw;
        paste(sheet, draw(d), p.left, p.top);
        d.standard.hovered();
        paste(sheet, draw(d), p.left + d.width + gap, p.top);
    }

    const auto file = contactSheetFile();
    // juce::FileOutputStream would otherwise write after an existing file's contents.
    file.deleteFile();
    {
        // The stream's block closes the file before it is read back below.
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(stream.openedOk()) << file.getFullPathName();
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(sheet, stream));
    }
    const auto reread = juce::ImageFileFormat::loadFrom(file);
    EXPECT_EQ(reread.getWidth(), sheetWidth);
    EXPECT_EQ(reread.getHeight(), sheetHeight);
    std::cout << "contact sheet: " << file.getFullPathName() << "\n";
}
