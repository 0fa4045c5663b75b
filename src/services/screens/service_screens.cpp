/*
 * Ties each template path to the builder that makes its object, so that callers can open a screen
 * by its path alone once this has run.
 */
#include "services/screens/service_screens.h"

#include "platform/engine/resources.h"

namespace ServiceScreens {

void RegisterTemplates() {
    Resources::RegisterTemplate(kGoodPanel, BuildGoodPanel);
    Resources::RegisterTemplate(kPraisePanel, BuildPraisePanel);
    Resources::RegisterTemplate(kFeedBackPanel, BuildFeedBackPanel);
    Resources::RegisterTemplate(kMatrixPanel, BuildMatrixPanel);
    Resources::RegisterTemplate(kMatrixItem, BuildMatrixItem);
    Resources::RegisterTemplate(kSdkDebugPanel, BuildSdkDebugPanel);
}

}  // namespace ServiceScreens
