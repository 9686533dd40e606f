#pragma once

// The mode panels' delay controls: the balance slider, the ping-pong pan strip, the no-delay strip and the row of
// fading rings ("feedbackSliderShader", registered although no control draws it).

#include "ui/framework/programs/ShaderProgramSource.h"

ShaderProgramSource feedbackSliderProgram();
ShaderProgramSource balanceSliderProgram();
ShaderProgramSource pingPongPanSliderProgram();
ShaderProgramSource noneDelayProgram();
