// Managers of the graphics device whose implementations join in later
// stages: the device hands out null pointers for them until then, so
// callers only need the names.
#pragma once

class IZetTerrainManager;
class IZetTerrainEditor;
class IZetHeightfield;
