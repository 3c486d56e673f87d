// CFrame: one picture of an animation path: a texture of the library's pool,
// the box it covers centred on the origin, and the parameters it was loaded
// with. Frames destroyed with their path keep their texture in the pool;
// only removing the frame (CAnimationPath::RemoveFrame) releases it.
#pragma once

#include <vector>

#include "units/kxdevice.h"

class CEventLogger;
class CUnitFile;
class CZetTexturePool;

class CFrame
{
public:
    explicit CFrame(CEventLogger& log);
    ~CFrame();
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    int m_textureId = -1;
    CVector3D m_vector;
    TextureParams m_params{nullptr, nullptr, 1.0f, nullptr, true, nullptr, 0.0f, 0.0f, true};
    float m_rect[4] = {}; // x0, x1, y0, y1
    int m_width = 0;
    int m_height = 0;

    float RectWidth() const { return m_rect[1] - m_rect[0]; }
    float RectHeight() const { return m_rect[3] - m_rect[2]; }

    // The record with the texture's pixels as the pool holds them now.
    void Write(CUnitFile& file, CZetTexturePool& textures);
    // Reads one record and makes its texture from the stored pixels; ids of
    // textures made are appended to created. False when the record is not
    // whole.
    bool Read(CUnitFile& file, CZetTexturePool& textures, std::vector<int>& created);

private:
    CEventLogger& m_log;
};
