// The generators device: fractal height maps, map arithmetic, normals and
// lighting, loaded at run time from the library Zet_GEN.
//
// Ownership: the library owns the device and the map it holds. Callers keep
// the interface pointer and plain pointers into the map; a pointer from
// GetData stays valid until the next generator call, Release or the release
// export. The slot order of the operations is binding: callers in other
// deliverables call them through the virtual table.
#pragma once

class ZetVector;

// The light model read by CalcLight: a unit direction towards the light and
// the weights of the ambient, diffuse and specular terms.
struct ZetLight
{
    float x, y, z;
    float ambient;
    float diffuse;
    float intensity;
    float specular;
    float exponent;
};

static_assert(sizeof(ZetLight) == 8 * sizeof(float), "the light record is eight floats");

class IZetGENDevice
{
public:
    virtual ~IZetGENDevice() {}

    // Frees the map; always answers false.
    virtual bool Release() = 0;

    // A 2^level square map by inverse Fourier transform of a 1/f^(H+1)
    // spectrum with Gaussian amplitudes and random phases.
    virtual bool SpectralSynthesis(int level, float H) = 0;
    // A 2^level square map by diamond-square subdivision.
    virtual bool MidPointDisplacement(int level, float sigma, float H, bool addition, bool zeroBorder) = 0;
    // Multifractal sums of gradient noise; the range is left for UpdateRange.
    virtual bool RidgedMultifractal(int width, int height, float H, float lacunarity, float octaves,
                                    float offset, float gain) = 0;
    virtual bool HybridMultifractal(int width, int height, float H, float lacunarity, float octaves,
                                    float offset, float gain) = 0;

    virtual void Scale(float factor) = 0;
    // v becomes sign(v) * |v|^exponent; an exponent of 0 leaves the map alone.
    virtual void Power(float exponent) = 0;
    virtual void Offset(float amount) = 0;
    virtual void UpdateRange() = 0;

    virtual float GetMin() = 0;
    virtual float GetMax() = 0;
    virtual int GetSizeX() = 0;
    virtual int GetSizeY() = 0;
    // Row-major, row y at y * GetSizeX(); null when there is no map.
    virtual float* GetData() = 0;
    virtual float GetValue(int x, int y) = 0;

    // Unit surface normal from central differences, wrapping at the edges.
    // Writes x, y and z of out; its w is left alone.
    virtual void GetNormal(int x, int y, ZetVector* out) = 0;
    // Ambient plus Phong diffuse and specular terms for a unit normal.
    virtual float CalcLight(ZetLight* light, ZetVector* normal) = 0;
};

// The library's exports, looked up by name after loading. The module handle
// is the library's own and is not used.
using PFN_CreateGENDevice = int (*)(void* module, IZetGENDevice** device);
using PFN_ReleaseGENDevice = int (*)(IZetGENDevice** device);
