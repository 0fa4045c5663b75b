/*
 * Runs the store review as two awaited steps, request and then launch, on a replaceable store kept
 * in one process-wide slot.
 */
#include "services/rating/app_review.h"

#include "platform/core/log.h"
#include "platform/core/string_format.h"
#include "services/native/native_controller.h"

namespace {
std::unique_ptr<ReviewPlatformBase>& StoreSlot() {
    static std::unique_ptr<ReviewPlatformBase> store;
    return store;
}
}  // namespace

ReviewPlatformBase& AppReview::store() {
    auto& s = StoreSlot();
    // An empty slot, at first use or after SetStore(nullptr), is filled with the base, whose
    // request reports an error.
    if (!s) s = std::make_unique<ReviewPlatformBase>();
    return *s;
}

void AppReview::SetStore(std::unique_ptr<ReviewPlatformBase> store) { StoreSlot() = std::move(store); }

void AppReview::OpenReview() { NativeController::OpenReview(); }

// The task is dropped on purpose; the outcome shows only in the log.
void AppReview::OpenAndroidReview() { (void)RunReviewFlow(); }

Task<void> AppReview::RunReviewFlow() {
    ReviewFlowRequest request = co_await store().RequestReviewFlow();
    if (request.errorCode != 0) {
        Debug::LogError(FormatIndexed("requestFlowOperation:{0}", request.errorCode));
        co_return;
    }
    int launchError = co_await store().LaunchReviewFlow(request.reviewInfo);
    // A failed launch logs nothing.
    if (launchError == 0) Debug::Log("open review over !");
}
