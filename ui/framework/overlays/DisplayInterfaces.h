#pragma once

#include "ui/framework/overlays/TooltipInfo.h"

#include <memory>

// Shows and hides the hover tooltip; implemented by the top level. Message thread.
class TooltipDisplayInterface
{
public:
    // Takes ownership; `immediate` skips the hover delay; a null info shows nothing.
    virtual void showTooltip(std::unique_ptr<TooltipInfo> info, bool immediate) = 0;
    virtual void hideTooltip() = 0;
    virtual ~TooltipDisplayInterface() = default;
};

// Shows and hides the help-mode explanation; implemented by the top level. Message thread.
class ExplanationDisplayInterface
{
public:
    virtual void showExplanation(std::unique_ptr<ExplanationInfo> info) = 0;
    virtual void hideExplanation() = 0;
    virtual ~ExplanationDisplayInterface() = default;
};
