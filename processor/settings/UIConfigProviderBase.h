#pragma once

#include "processor/settings/UIConfigProviderInterface.h"

// The fixed answers: the product word that names the data folder and the theme versions this program reads.
class UIConfigProviderBase : public UIConfigProviderInterface
{
public:
    std::string getProductName() const override;
    std::vector<std::string> getSupportedVersions() const override;
};
