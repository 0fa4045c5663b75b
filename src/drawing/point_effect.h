#pragma once
// The marker at the start or the end of the stroke being traced. It pops in when shown and
// shrinks away when hidden; at the end of the hide animation it returns to its pool.
#include "drawing/pool_item_type.h"
#include "platform/engine/component.h"

class PointEffect final : public Component {
public:
    void Show();
    void Hide();
    /// End of the hide animation: back to the pool unless shown again meanwhile.
    void HideEvent();
    void Restore();

    PoolItemType type = PoolItemType::画线起点特效;
    bool isHide = false;

    static constexpr float kShowSeconds = 0.25f;
    static constexpr float kHideSeconds = 0.2f;
};
