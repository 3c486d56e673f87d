// CZetGenerators: the generators device behind IZetGENDevice.
//
// The device owns one map of float heights; each generator replaces it and
// Release or the destructor frees it. Every map creation reseeds the
// process-wide runtime generator from the tick source, so results differ
// from call to call unless the tick source is fixed (tests do that).
#pragma once

#include <cstdint>

#include "generators/alignedfloats.h"
#include "generators/zetgendevice.h"

namespace zet_gen
{
class CPerlinNoise;
}

class CZetGenerators final : public IZetGENDevice
{
public:
    using TickSource = std::uint32_t (*)();

    // ticks gives the seed of every map creation; by default the
    // millisecond tick count.
    explicit CZetGenerators(TickSource ticks = nullptr);
    ~CZetGenerators() override;
    CZetGenerators(const CZetGenerators&) = delete;
    CZetGenerators& operator=(const CZetGenerators&) = delete;

    bool Release() override;
    bool SpectralSynthesis(int level, float H) override;
    bool MidPointDisplacement(int level, float sigma, float H, bool addition, bool zeroBorder) override;
    bool RidgedMultifractal(int width, int height, float H, float lacunarity, float octaves, float offset,
                            float gain) override;
    bool HybridMultifractal(int width, int height, float H, float lacunarity, float octaves, float offset,
                            float gain) override;
    void Scale(float factor) override;
    void Power(float exponent) override;
    void Offset(float amount) override;
    void UpdateRange() override;
    float GetMin() override { return m_Minimum; }
    float GetMax() override { return m_Maximum; }
    int GetSizeX() override { return m_Width; }
    int GetSizeY() override { return m_Height; }
    float* GetData() override { return m_Data.get(); }
    float GetValue(int x, int y) override;
    void GetNormal(int x, int y, ZetVector* out) override;
    float CalcLight(ZetLight* light, ZetVector* normal) override;

    // The largest level the square generators accept: 2^15 squared values
    // still fit the int count.
    static constexpr int kMaxLevel = 15;

private:
    // Replaces the map by width x height values of fill, allocating one more
    // row and column for the midpoint generator's edge points, and reseeds
    // the runtime generator.
    bool CreateMap(int width, int height, float fill);
    template <typename Fractal>
    bool Multifractal(int width, int height, float H, float lacunarity, float octaves, Fractal fractal);
    float At(int x, int y) const { return m_Data[static_cast<std::size_t>(y) * m_Width + x]; }

    zet_gen::AlignedFloats m_Data;
    int m_Count = 0;
    int m_Width = 0;
    int m_Height = 0;
    float m_Minimum = 0.0f;
    float m_Maximum = 0.0f;
    TickSource m_Ticks;
};
