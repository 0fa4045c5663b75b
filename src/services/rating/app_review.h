#pragma once
// Opens the store's review flow. The store decides whether a review dialog is actually shown;
// the game learns nothing of the rating.
#include <memory>

#include "platform/engine/task.h"
#include "services/rating/review_platform_base.h"

class AppReview final {
public:
    /// The platform's review (NativeController::OpenReview).
    static void OpenReview();
    /// Runs the store review flow in the background: request, then launch.
    static void OpenAndroidReview();

    static ReviewPlatformBase& store();
    static void SetStore(std::unique_ptr<ReviewPlatformBase> store);

private:
    static Task<void> RunReviewFlow();
};
