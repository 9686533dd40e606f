/*
 * Loads the VST3 build with its editor settings removed, feeds it a steady three-tone signal from
 * a thread of its own, opens its editor as a host would, and copies one swapped frame once sixty
 * frames have drawn. The editor is closed, the audio thread stopped and the instance released
 * before the frame becomes an opaque image that is written as PNG; each failure prints a line to
 * stderr and returns 1.
 */
#include "EditorScreenshot.h"

#include "HostedEditor.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

int writeEditorScreenshot(const juce::File& file)
{
    // Without editor.json the editor opens at its built-in size and theme rather than at settings
    // a test left behind.
    editorSettingsFile().deleteFile();
    auto plugin = loadTessel(PluginFormat::vst3);
    if (plugin == nullptr)
    {
        std::cerr << "the VST3 bundle did not load\n";
        return 1;
    }
    constexpr int blockSize = 512;
    plugin->enableAllBuses();
    plugin->prepareToPlay(48000.0, blockSize);

    // A chord of three tones, so that the meters and peak read-outs show a level.
    std::atomic<bool> running{ true };
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, blockSize);
            juce::MidiBuffer midi;
            double phase = 0.0;
            while (running.load())
            {
                // phase grows one sample period per sample and is never reset, so each block
                // carries on the waveform of the last without a jump.
                for (int i = 0; i < blockSize; ++i, phase += 1.0 / 48000.0)
                {
                    // The amplitudes add up to at most 0.45, so the sum stays well inside [-1, 1];
                    // the right channel gets 0.8 of it, so the two meters differ.
                    const auto value =
                        static_cast<float>(0.2 * std::sin(2.0 * juce::MathConstants<double>::pi * 220.0 * phase)
                                           + 0.15 * std::sin(2.0 * juce::MathConstants<double>::pi * 277.2 * phase)
                                           + 0.1 * std::sin(2.0 * juce::MathConstants<double>::pi * 329.6 * phase));
                    buffer.setSample(0, i, value);
                    buffer.setSample(1, i, value * 0.8f);
                }
                plugin->processBlock(buffer, midi);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });

    SwappedFrame frame;
    {
        HostedEditor editor(*plugin);
        // Sixty frames give the meters time to rise; with no editor or no frames, frame stays
        // empty and is reported below.
        if (editor.get() != nullptr && waitForFrames(60))
            frame = captureFrame();
    }
    running = false;
    audio.join();
    plugin->releaseResources();
    plugin.reset();

    if (frame.empty())
    {
        std::cerr << "the editor drew no frame\n";
        return 1;
    }
    juce::Image image(juce::Image::ARGB, frame.width, frame.height, false);
    {
        juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
            {
                // Rows are packed width * 4 bytes apart; e.g. x = 2, y = 1, width = 100 gives
                // offset (100 + 2) * 4 = 408. The fourth byte is skipped, so every pixel is
                // opaque.
                const auto* p =
                    frame.rgba.data()
                    + (static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)) * 4;
                pixels.setPixelColour(x, y, juce::Colour(p[0], p[1], p[2]));
            }
    }
    file.getParentDirectory().createDirectory();
    // FileOutputStream writes on at the end of an existing file, so an old picture is removed
    // first.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    if (!stream.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, stream))
    {
        std::cerr << "could not write " << file.getFullPathName() << "\n";
        return 1;
    }
    std::cout << "wrote " << file.getFullPathName() << " (" << frame.width << " x " << frame.height << ")\n";
    return 0;
}
