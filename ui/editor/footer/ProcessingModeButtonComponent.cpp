#include "ui/editor/footer/ProcessingModeButtonComponent.h"

#include "ui/framework/TopLevelComponentInterface.h"

ProcessingModeButtonComponent::ProcessingModeButtonComponent(TopLevelComponentInterface& topLevel)
    : ButtonComponent(topLevel.getUIContext())
{
    setName("button_processing_mode");
}

void ProcessingModeButtonComponent::setStateRestoreSource(std::function<std::uint64_t()> count,
                                                          std::function<bool()> underWay)
{
    restoreCount = std::move(count);
    restoreUnderWay = std::move(underWay);
}
