#pragma once

#include <cstddef>
#include <cstdint>

// Level scaling shared by the measurement buffers and the displays.

// The pixel row of `level` in a plot `height` rows high whose top shows `max`
// and whose bottom shows `min`: trunc(height - height / (max - min) *
// (level - min)), worked in extended precision. 0 when max equals min. Levels
// outside the range give rows outside 0..height (the displays clip them); a
// row beyond the int range is clamped to it.
int LevelToPixel(int height, float max, float min, float level);

// In place: a raw level byte b of 64..255 becomes trunc((b - 64) * 255 / 191),
// so the instrument's useful raw range fills 0..255. Bytes below 64 carry no
// level and become 0.
void ScaleRawLevels(std::uint8_t* bytes, std::size_t length);
