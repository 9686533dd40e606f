/*
 * Builds the link button as a plain button on the given UI context.
 */
#include "ui/editor/display/LinkButtonComponent.h"

LinkButtonComponent::LinkButtonComponent(UIContext& services) : ButtonComponent(services) {}
