/*
 * Maps a recipe's type and kind to one call on the generator device, followed by fixed scale,
 * power or offset steps on its result. LevelOfSize turns the grid size into the subdivision level
 * that the midpoint and spectral generators take. The ridged and hybrid generators take the sizes
 * directly. The later steps run only when the generator call reports success, and their own
 * results are not checked.
 */
#include "gfx/terrain/recipes.h"

namespace zet_terrain
{

int LevelOfSize(int size)
{
    // Tries each power of two from 2^7 = 128 to 2^15 = 32768: 1024 gives 10, while 1000 or 65536
    // fall through to 0.
    for (int level = 7; level <= 15; ++level)
        if (size == 1 << level)
            return level;
    return 0;
}

bool RunRecipe(IZetGENDevice& device, const RecipeArguments& a)
{
    const int level = LevelOfSize(a.sizeX);
    const float third = 1.0f / 3.0f;
    IZetGENDevice& d = device;
    // M and S return false without calling the device when the size has no level, so such a recipe
    // fails. R and Hy pass the sizes and never need a level.
    auto M = [&](float H, bool zero)
    { return level != 0 && d.MidPointDisplacement(level, 1024.0f, H, true, zero); };
    auto S = [&](int lv, float H) { return lv != 0 && d.SpectralSynthesis(lv, H); };
    auto R = [&](float H) { return d.RidgedMultifractal(a.sizeX, a.sizeY, H, 3.0f, 14.0f, 0.7f, 1.0f); };
    auto Hy = [&](float H) { return d.HybridMultifractal(a.sizeX, a.sizeY, H, 3.0f, 8.0f, 0.7f, 1.0f); };

    // One key per pair: type 4 kind 1, the defaults, gives 41. In each case the parenthesised
    // group is a comma expression. Its steps run left to right only after the generator succeeded,
    // and it ends in true so the generator's result decides.
    switch (a.type * 10 + a.kind)
    {
    case 11:
        return M(1.1f, false);
    case 12:
        return M(1.1f, false) && (d.Scale(1.0f / 30.0f), d.Power(1.0f), d.Scale(40.0f), true);
    case 13:
        return M(1.1f, false) && (d.Power(0.5f), d.Scale(20.0f), true);
    case 14:
        return M(1.1f, false) && (d.Power(third), d.Scale(20.0f), true);
    case 15:
        return M(1.8f, false);
    case 21:
        return M(1.1f, true);
    case 22:
        return M(1.1f, true) && (d.Scale(1.0f / 30.0f), d.Power(2.0f), d.Scale(20.0f), true);
    case 23:
        return M(1.1f, true) && (d.Power(0.5f), d.Scale(20.0f), true);
    case 24:
        return M(1.1f, true) && (d.Power(third), d.Scale(20.0f), true);
    case 25:
        return M(1.8f, true);
    case 31:
        return S(level, 1.1f) && (d.Scale(50.0f), true);
    case 32:
        return S(level, 1.1f) && (d.Power(a.exponent), d.Scale(static_cast<float>(a.value)), true);
    case 33:
        return S(level, 1.1f) && (d.Power(0.5f), d.Scale(100.0f), true);
    case 34:
        return S(level, 1.1f) && (d.Power(third), d.Scale(100.0f), true);
    // Always runs at level 12, whatever the size, so this recipe never fails for lack of a level.
    case 35:
        return S(12, 1.5f) && (d.Scale(200.0f), true);
    case 41:
        return R(0.25f) && (d.Offset(-0.2f), d.Scale(150.0f), true);
    case 42:
        return R(0.25f) && (d.Offset(-0.9f), d.Power(2.0f), d.Scale(150.0f), true);
    case 43:
        return R(0.25f) && (d.Offset(-0.2f), d.Scale(150.0f), d.Power(0.5f), d.Scale(20.0f), true);
    case 44:
        return R(0.25f) && (d.Offset(-0.2f), d.Scale(150.0f), d.Power(third), d.Scale(20.0f), true);
    case 45:
        return R(0.8f) && (d.Offset(-0.2f), d.Scale(150.0f), true);
    case 51:
        return Hy(0.3f) && (d.Offset(-0.6f), d.Scale(150.0f), true);
    case 52:
        return Hy(0.3f) && (d.Offset(-0.2f), d.Power(2.0f), d.Scale(150.0f), true);
    case 53:
        return Hy(0.3f) && (d.Offset(-0.6f), d.Scale(150.0f), d.Power(0.5f), d.Scale(20.0f), true);
    case 54:
        return Hy(0.3f) && (d.Offset(-0.6f), d.Scale(150.0f), d.Power(third), d.Scale(20.0f), true);
    case 55:
        return Hy(0.6f) && (d.Offset(-0.6f), d.Scale(static_cast<float>(a.value)), true);
    default:
        return false;
    }
}

} // namespace zet_terrain
