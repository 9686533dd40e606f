/*
 * Supplies the product word that names the data folder and uses the program's own version as the
 * only supported theme version.
 */
#include "processor/settings/UIConfigProviderBase.h"

#include "processor/ProductTexts.h"

std::string UIConfigProviderBase::getProductName() const
{
    return "tessel";
}

std::vector<std::string> UIConfigProviderBase::getSupportedVersions() const
{
    return { getVersionString() };
}
