#pragma once
// The store's in-app review as AppReview runs it: a request step that yields a review flow, and
// a launch step; each finishes with an error code (0: none). The base has no store to ask, so
// its request ends with kNoStoreHere. A store adapter derives from it.
#include <string>

#include "platform/engine/task.h"

struct ReviewFlowRequest {
    int errorCode = 0;
    std::string reviewInfo;  // what the launch step needs, opaque to the game
};

class ReviewPlatformBase {
public:
    static constexpr int kNoStoreHere = -1;
    virtual ~ReviewPlatformBase() = default;
    virtual Task<ReviewFlowRequest> RequestReviewFlow();
    virtual Task<int> LaunchReviewFlow(const std::string& reviewInfo);
};
