// The terrain manager interface of the graphics device: builds a terrain of
// 4 x 4 pages from a 4096 x 4096 height map, loads it from its data files,
// and draws it with its water plane and the editor's height grid.
//
// Ownership: the device owns its one terrain manager from CreateManagers to
// ReleaseResources; callers keep the interface pointer and never delete it.
// Strings going in are narrow (Windows-1252); names coming out are wide and
// belong to the manager. The slot order of the operations is binding:
// callers in other deliverables use the virtual table.
#pragma once

#include "math/zetvector.h"
#include "win32/types.h"

class IZetGENDevice;

// The editor overlay's grid of cell heights, as GetGrid hands it out. Callers
// in other deliverables read it by this layout, so it holds only plain
// fields: the cells belong to the manager and stay valid until the next
// SetGrid or BuildGrid (null before the first BuildGrid).
struct ZetTerrainGrid
{
    int width;
    int height;
    int cellWidth;
    int cellHeight;
    int columns;
    int rows;
    // (columns + 1) x (rows + 1) heights, row by row; the first columns x
    // rows are the grid's cells.
    int* cellHeights;
    int bandLow;
    int bandHigh;
};

// Repeat levels of a texture stage.
struct ZetTexStageLevel
{
    int u;
    int v;
};

class IZetTerrainManager
{
public:
    virtual ~IZetTerrainManager() {}

    // 1: buffers of later loads are write-only; anything else: read-write.
    virtual void SetBufferFlag(int flag) = 0;
    virtual void SetTextures(const char* terrainName, const char* texture0, const char* texture1,
                             bool reloadPageTextures) = 0;
    virtual bool LoadScript(const char* scriptFile, bool loadData) = 0;
    // Bakes the page textures of the current terrain name; the ints are not
    // used.
    virtual bool CreateTextures(int a, int b, int c, IZetGENDevice* generators) = 0;
    // build: make the data files from name + ".bmp" first; then load them.
    virtual void CreateTerrain(ZetVector sun, BYTE red, BYTE green, BYTE blue, bool build, const char* name) = 0;
    virtual void SetHeightScale(float scale) = 0;
    virtual void SetStretch(float stretch) = 0;
    virtual void SetWaterLevel(float level) = 0;
    virtual void SetPosition(ZetVector position) = 0;
    virtual void SetColor(float red, float green, float blue, float alpha) = 0;
    virtual void SetGrid(int bandLow, int bandHigh, int cellWidth, int cellHeight) = 0;
    virtual ZetTerrainGrid* GetGrid() = 0;
    virtual void BuildGrid() = 0;
    // 2 for a stage above 7, else 0.
    virtual int SetTexStageLevel(unsigned stage, float u, float v) = 0;
    virtual ZetTexStageLevel GetTexStageLevel(unsigned stage) = 0;
    virtual void SetLowDetail(int low) = 0;
    virtual ZetVector GetPosition() = 0;
    virtual float GetWaterLevel() = 0;
    virtual float GetHeight(float x, float z, ZetVector* normal) = 0;
    virtual int GetBlendParam0() = 0;
    virtual int GetBlendParam1() = 0;
    virtual int GetBlendParam2() = 0;
    virtual const wchar_t* GetTextureName0() = 0;
    virtual const wchar_t* GetTextureName1() = 0;
    virtual const wchar_t* GetTextureName2() = 0;
    virtual const wchar_t* GetTerrainName() = 0;
    virtual float GetHeightScale() = 0;
    virtual float GetStretch() = 0;
    virtual bool SaveData(const wchar_t* name) = 0;
    virtual bool LoadData(const wchar_t* name) = 0;
    // The number of triangles drawn.
    virtual int Render(ZetVector* gridOrigin, int unused0, int unused1, bool showGrid, int filterMode) = 0;
    virtual int RenderWater(int unused, float elapsed) = 0;
    // Detail by distance: with a distance above 0 (world units), each patch
    // nearer the eye than that is drawn at the high level and the others at
    // the low level, with the seams between the two closed; 0 or less goes
    // back to the one level SetLowDetail chooses (the default). SetLowDetail
    // with a non-zero value draws every patch at the low level either way.
    virtual void SetDetailDistance(float distance) = 0;
};
