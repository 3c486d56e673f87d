// CHeightfield: the graphics device's height field (see
// gfx/include/zetheightfield.h). It drives the generators device it is
// handed and writes files itself; it never calls Direct3D.
//
// Ownership: the creator owns the height field; the generators device and
// texture manager are borrowed for its lifetime (either may be null, which
// makes the operations that need them do nothing).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "gfx/include/zetheightfield.h"

class IZetGENDevice;
class IZetTextureManager;

class CHeightfield final : public IZetHeightfield
{
public:
    CHeightfield(IZetGENDevice* generators, IZetTextureManager* textures = nullptr);
    ~CHeightfield() override;

    DWORD* Generate(int sizeX, int sizeY, unsigned type, unsigned kind, bool water, int value,
                    float exponent) override;
    int BakePageTextures(const char* name) override;
    void SaveBitmaps(const char* name) override;
    int SavePng(const char* fileName, const BYTE* rgba) override;
    void SetPaletteColor(int index, BYTE red, BYTE green, BYTE blue) override;
    void InterpolatePalette(unsigned from, unsigned to) override;
    void SetLayerLimit(int limit) override;
    void AddLayer(int textureId, int a, int b) override;
    int GetProgress() override;
    DWORD* GetImage() override;
    void GetNormal(int x, int y, ZetVector* out, const BYTE* samples) override;
    float BlendFactor(float a, float b, float range) override;

    float GetWaterLevel() const { return m_waterLevel; }
    const float* GetPaletteEntry(int index) const { return m_palette[index].data(); }

private:
    struct Layer
    {
        int textureId = -1;
        int unused = 0;
        int row = 0;
        int a = 0;
        int b = 0;
        int width = 0;
        int height = 0;
        std::vector<DWORD> pixels;
    };

    static constexpr int kLayers = 10;

    void Shade();

    float m_waterLevel = -80.0f;
    std::vector<DWORD> m_image;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    std::array<std::array<float, 4>, 256> m_palette{};
    IZetGENDevice* m_generators;
    IZetTextureManager* m_textures;
    int m_layerLimit = kLayers;
    std::array<std::unique_ptr<Layer>, kLayers> m_layers;
    int m_layerCount = 0;
    int m_progress = 0;
};
