// CAnimationPath: an ordered list of frames of one layer, played with one
// frame time. Frame index = position in the list; a removed frame moves the
// later ones down.
//
// Ownership: the path owns its frames.
#pragma once

#include <memory>
#include <vector>

#include "units/frame.h"
#include "units/unitservices.h"

class CAnimationPath
{
public:
    explicit CAnimationPath(CEventLogger& log);
    ~CAnimationPath();
    CAnimationPath(const CAnimationPath&) = delete;
    CAnimationPath& operator=(const CAnimationPath&) = delete;

    int m_id = 0;
    char m_name[kUnitNameLength];
    int m_loop = 0;
    int m_reserved[2] = {};
    std::vector<std::unique_ptr<CFrame>> m_frames;
    int m_storedFrame = 0;
    float m_storedFloat = 0.0f;
    float m_frameTime = 0.1f;
    int m_drawParameter = 0;
    CVector3D m_drawPosition;

    int FrameCount() const { return static_cast<int>(m_frames.size()); }
    CFrame* Frame(int index) const
    {
        return index >= 0 && index < FrameCount() ? m_frames[static_cast<std::size_t>(index)].get() : nullptr;
    }

    void Write(CUnitFile& file, CZetTexturePool& textures);
    bool Read(CUnitFile& file, CZetTexturePool& textures, std::vector<int>& created);

private:
    CEventLogger& m_log;
};
