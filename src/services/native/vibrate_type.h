/*
 * Three kinds of vibration, from which a platform picks the duration.
 */
#pragma once

enum class VibrateType { Short = 0, Medium = 1, Long = 2 };
