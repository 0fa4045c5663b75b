/*
 * Both default steps finish without waiting and report kNoStoreHere, so the launch is never
 * reached.
 */
#include "services/rating/review_platform_base.h"

Task<ReviewFlowRequest> ReviewPlatformBase::RequestReviewFlow() {
    ReviewFlowRequest r;
    r.errorCode = kNoStoreHere;
    co_return r;
}

Task<int> ReviewPlatformBase::LaunchReviewFlow(const std::string&) { co_return kNoStoreHere; }
