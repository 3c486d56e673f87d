// Where the default elements lie in the skin texture (256 x 256). The kit
// takes its default elements from these rectangles and the program that
// draws the skin (tools/skin) draws into them, so both read this one table.
#pragma once

#include "win32/types.h"

namespace dxut_skin
{
constexpr int kSize = 256;

constexpr RECT kButton{0, 0, 128, 32};       // button face, normal
constexpr RECT kButtonFill{128, 0, 256, 32}; // lighter face: mouse over, pressed, focus
constexpr int kButtonBorder = 6;
constexpr RECT kCheckBox{0, 32, 24, 56};
constexpr RECT kCheckMark{24, 32, 48, 56};
constexpr RECT kRadioButton{48, 32, 72, 56};
constexpr RECT kRadioDot{72, 32, 96, 56};
constexpr RECT kSliderTrack{0, 64, 128, 80};
constexpr int kSliderTrackBorder = 4;
constexpr RECT kSliderThumb{128, 56, 152, 88};
constexpr RECT kComboMain{0, 96, 128, 128};
constexpr RECT kComboButton{128, 96, 160, 128};
constexpr RECT kDropDown{0, 128, 128, 192};
constexpr RECT kSelection{128, 128, 192, 144};
constexpr RECT kEditField{0, 192, 128, 224};
constexpr RECT kListBox{0, 224, 128, 256};
constexpr int kFieldBorder = 4;
constexpr RECT kScrollTrack{160, 96, 176, 128};
constexpr RECT kScrollUp{176, 96, 192, 112};
constexpr RECT kScrollDown{176, 112, 192, 128};
constexpr RECT kScrollThumb{192, 96, 208, 128};
// A block of opaque white whose inner texels tint to any colour: filled
// rectangles are drawn from its centre so filtering never reaches its edge.
constexpr RECT kWhite{240, 240, 256, 256};
constexpr RECT kWhiteInner{244, 244, 252, 252};

// The colours the skin is drawn in (0xAARRGGBB): the face of each part, for
// tests that probe what a control left on the screen.
constexpr unsigned kButtonFace = 0xFF3C5A8Cu;
constexpr unsigned kButtonFillFace = 0xFF5A82C3u;
constexpr unsigned kButtonEdge = 0xFF1E2D46u;
constexpr unsigned kBoxFace = 0xFFF0F2F5u;
constexpr unsigned kBoxEdge = 0xFF3C465Au;
constexpr unsigned kMark = 0xFF1E64C8u;
constexpr unsigned kTrackFace = 0xFF828C9Bu;
constexpr unsigned kThumbFace = 0xFFDCE1EBu;
constexpr unsigned kFieldFace = 0xFFFAFAFAu;
constexpr unsigned kFieldEdge = 0xFF5A6478u;
constexpr unsigned kSelectionFace = 0xFF28325Cu;
constexpr unsigned kScrollFace = 0xFFB4BECDu;
} // namespace dxut_skin
