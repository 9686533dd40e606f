#pragma once

// The footer's phase button and mix and oversampling bars, the gain faders with their meters, the modes' strength
// sliders and the keytracking button.

#include "ui/framework/programs/ShaderProgramSource.h"

ShaderProgramSource phaseIconProgram();
ShaderProgramSource oversamplingBackgroundProgram();
ShaderProgramSource gainInOutProgram();
ShaderProgramSource strengthSliderProgram();
ShaderProgramSource keytrackButtonProgram();
