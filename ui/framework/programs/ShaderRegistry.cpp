#include "ui/framework/programs/ShaderRegistry.h"

#include "ui/framework/programs/BasicWidgetPrograms.h"
#include "ui/framework/programs/BloomPrograms.h"
#include "ui/framework/programs/CharacterPadPrograms.h"
#include "ui/framework/programs/CurveDisplayPrograms.h"
#include "ui/framework/programs/DelayControlPrograms.h"
#include "ui/framework/programs/FooterPrograms.h"
#include "ui/framework/programs/HeaderPrograms.h"
#include "ui/framework/gl/ShaderCache.h"
#include "ui/framework/programs/ShaderSources.h"
#include "ui/framework/programs/UnboundWidgetPrograms.h"

#include <exception>
#include <iostream>
#include <stdexcept>

namespace
{
// The registration order. Each entry makes the two texts of one program; the builders (addFlatColorShader ...)
// compile the same texts one by one.
const std::vector<ProgramSourceFunction>& registrationTable()
{
    static const std::vector<ProgramSourceFunction> table{
        flatColorProgram,
        basicProgram,
        gainInOutProgram,
        tooltipProgram,
        tooltipFlatColorProgram,
        linkIconProgram,
        freetypeProgram,
        phaseIconProgram,
        oversamplingBackgroundProgram,
        presetMenuSliderProgram,
        presetLeftProgram,
        presetRightProgram,
        menuIconProgram,
        frequencySliderProgram,
        qSliderProgram,
        frequencyRangeSliderProgram,
        frequencyOffsetSliderProgram,
        frequencyDistributionWidthSliderProgram,
        frequencySkewSliderProgram,
        qSkewSliderProgram,
        filterSorterButtonProgram,
        foldbackButtonProgram,
        delaySliderProgram,
        eqComponentProgram,
        spreadEqPatternProgram,
        bellQProgram,
        strengthSliderProgram,
        tesselDisplayProgram,
        bloomKawaseDownProgram,
        bloomKawaseDownBrightpassProgram,
        bloomKawaseUpProgram,
        bloomCompositeProgram,
        bandpassComponentProgram,
        feedbackSliderProgram,
        xyPadProgram,
        chorusPadProgram,
        saturationPadProgram,
        bitcrusherPadProgram,
        flutterPadProgram,
        tubePadProgram,
        bbdPadProgram,
        flangerPadProgram,
        pitchShiftPadProgram,
        frequencyShiftPadProgram,
        balanceSliderProgram,
        pingPongPanSliderProgram,
        noneDelayProgram,
        keytrackButtonProgram,
        disperserPadProgram,
    };
    return table;
}
} // namespace

std::vector<ShaderProgramSource> allShaderProgramSources()
{
    std::vector<ShaderProgramSource> sources;
    for (const auto makeSource : registrationTable())
        sources.push_back(makeSource());
    return sources;
}

std::vector<std::string> registerAllShaders(juce::OpenGLContext& context, ShaderCache& cache)
{
    return buildShaderPrograms(context, cache, registrationTable());
}

std::vector<std::string> buildShaderPrograms(juce::OpenGLContext& context, ShaderCache& cache,
                                             const std::vector<ProgramSourceFunction>& programs)
{
    std::vector<std::string> failed;
    for (const auto makeSource : programs)
    {
        std::string name;
        try
        {
            const auto program = makeSource();
            name = program.name;
            compileAndStoreProgram(context, cache, program);
        }
        catch (const std::exception& e)
        {
            // The cache has already written the compiler's log for a build failure.
            if (dynamic_cast<const std::invalid_argument*>(&e) == nullptr)
                std::cerr << "program '" << name << "' could not be built: " << e.what() << "\n";
            failed.push_back(name);
        }
        catch (...)
        {
            std::cerr << "program '" << name << "' could not be built\n";
            failed.push_back(name);
        }
    }
    return failed;
}
