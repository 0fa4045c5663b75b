#pragma once
// The enumerations of the analytics vocabulary. Their value names are the system's own.
#include <string_view>

enum class RewardAdEventType { 展示按钮 = 0, 点击按钮 = 1, 无广告 = 2, 播放广告 = 3, 成功领奖 = 4, 关闭广告 = 5 };

enum class InsertAdEventType { 检查插屏是否可播 = 0, 需要播放插屏 = 1, 无广告 = 2, 播放广告 = 3 };

enum class GameStepEventType { 完成画线 = 0, 完成选色 = 1, 完成涂色 = 2, 点击下一关 = 3 };

/// Declared for page reports; no report takes it.
enum class GamePageEventType { 打开界面 = 0, 关闭界面 = 1 };
