#pragma once

#include "ui/framework/BaseComponent.h"
#include "ui/framework/GuardedValue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class ModeBandpassComponent;
class ModeDelayProcessor;
struct MuteSoloTable;

// The curve value of the mode at the bin (render thread).
float modeDisplayValue(const ModeDelayProcessor& mode, std::uint64_t bin);

class DisplayComponent : public BaseComponent
{
public:
    using Source = std::function<float(std::uint64_t)>;

    explicit DisplayComponent(UIContext& context);
    void setSources(Source modeA, Source modeB, Source modeC);
    void setBandpassComponents(ModeBandpassComponent& modeA, ModeBandpassComponent& modeB,
                               ModeBandpassComponent& modeC);
    void createTexture();

    GLuint texture = 0;
    std::vector<float> textureData = std::vector<float>(4096, 0.0f);
    GuardedValue<Color> backgroundColor {Color()};
    GuardedValue<Color> gridLineColor {Color()};
    std::array<GuardedValue<Color>, 3> modeColors;
    GuardedValue<Color> silencedColor {Color()};
    std::array<Source, 3> sources;
    const MuteSoloTable* muteSoloTable = nullptr;
    std::array<ModeBandpassComponent*, 3> bandpassEditors {};
    std::function<void()> onInteraction;
};
