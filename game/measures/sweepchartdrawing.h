// Draws a laid-out sweep chart with the engine's own lines, rectangles and
// queued text. The lines and rectangles show in the frame that draws them,
// the text from the next frame on (text is drawn at the start of a frame,
// so the chart keeps its filled shapes clear of every label).
#pragma once

#include "game/measures/sweepchart.h"

class IZetGFXDevice;
class IZetSpriteManager;

// Series are drawn three pixels wide with a square at every measured count.
void DrawSweepChart(const SSweepChart& chart, IZetSpriteManager& sprites, IZetGFXDevice& device, int titleFont,
                    int labelFont);
