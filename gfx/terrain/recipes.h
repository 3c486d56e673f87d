// The height field's 25 generator recipes: five generator types, each in
// five kinds of post-processing.
#pragma once

#include "generators/zetgendevice.h"

namespace zet_terrain
{

struct RecipeArguments
{
    unsigned type = 4;
    unsigned kind = 1;
    int sizeX = 1024;
    int sizeY = 1024;
    // Used by type 3 kind 2 (scale after the power) and type 5 kind 5.
    int value = 100;
    // The power of type 3 kind 2.
    float exponent = 1.0f;
};

// The subdivision level of a power-of-two size from 128 to 32768, or 0.
int LevelOfSize(int size);

// Runs the recipe on the device. False when the type or kind is unknown, the
// size has no level for a recipe that needs one, or the generator fails.
bool RunRecipe(IZetGENDevice& device, const RecipeArguments& arguments);

} // namespace zet_terrain
