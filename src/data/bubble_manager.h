#pragma once
// The pool of speech bubbles that may be shown for a picture that has no bubble of its own:
// the ids of the bubble table's rows of type 1, in table order.
#include <vector>

#include "infra/singleton.h"

class BubbleManager final : public SingleTon<BubbleManager> {
public:
    /// Appends the id of every bubble row of type 1; called once the bubble table is loaded.
    void InitRandomBubbles();
    /// A bubble id drawn uniformly from the pool; 0 (with an error) when the pool is empty.
    int GetRandomBubble() const;

    std::vector<int> randomBubbleList;

private:
    friend class SingleTon<BubbleManager>;
    BubbleManager() = default;
};
