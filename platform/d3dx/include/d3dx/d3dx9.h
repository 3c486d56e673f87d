// Umbrella header of the d3dx stand-in: what engine code gets from <d3dx9.h>.
#pragma once

#include "d3dx/buffer.h"
#include "d3dx/errors.h"
#include "d3dx/font.h"
#include "d3dx/math.h"
#include "d3dx/shader.h"
#include "d3dx/sprite.h"
#include "d3dx/texture.h"
