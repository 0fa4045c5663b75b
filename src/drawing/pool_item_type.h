#pragma once
// The kinds of pooled scene objects; the names are the game's own.
enum class PoolItemType {
    画线起点特效 = 0,  // stroke start marker
    画线终点特效 = 1,  // stroke end marker
    普通形状 = 2,      // sprite object of a preview stroke, traced stroke or fill region
    多余形状 = 3,      // sprite object of an extra stroke or extra fill
    气泡文字 = 4,      // text speech bubble of the gaming panel
    气泡图片 = 5,      // picture speech bubble of the gaming panel
    图集Item = 6,      // entry of the album list
};
