/*
 * Keeps one static table of program-making functions in registration order; callers get a
 * reference to it.
 */
#include "ui/framework/programs/ShaderRegistry.h"

#include "ui/framework/programs/BasicWidgetPrograms.h"
#include "ui/framework/programs/BloomPrograms.h"
#include "ui/framework/programs/CurveDisplayPrograms.h"
#include "ui/framework/programs/DelayControlPrograms.h"
#include "ui/framework/programs/FooterPrograms.h"
#include "ui/framework/programs/HeaderPrograms.h"
#include "ui/framework/programs/UnboundWidgetPrograms.h"

const std::vector<ProgramSourceFunction>& widgetPrograms()
{
    // As a function-local static, the 39 entries are built once, thread-safely, on the first call,
    // and the reference stays valid for the program's life. The vector holds function pointers, so
    // no GLSL text is assembled until a caller invokes an entry, and each invocation builds a
    // fresh ShaderProgramSource.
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
        balanceSliderProgram,
        pingPongPanSliderProgram,
        noneDelayProgram,
        keytrackButtonProgram,
    };
    return table;
}
