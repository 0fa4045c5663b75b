/*
 * Copies bubble ids out of the loaded table, so later draws need only the list.
 */
#include "data/bubble_manager.h"

#include "data/global_excel_data.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

void BubbleManager::InitRandomBubbles() {
    for (const auto& [id, row] : GlobalExcelData::bubblesConfig.itemDic)
        if (row->type == 1) randomBubbleList.push_back(id);
}

int BubbleManager::GetRandomBubble() const {
    if (randomBubbleList.empty()) {
        Debug::LogError("No bubble of type 1 to draw at random: the bubble table needs at least one");
        return 0;
    }
    // Range must leave out its upper bound, or the index could run past the end.
    return randomBubbleList[size_t(Random::Range(0, int(randomBubbleList.size())))];
}
