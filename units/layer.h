// CLayer: one layer of a prototype's stack: its animation paths, its offset
// from the instance position and its visibility. Path ID = index; a removed
// path moves the later ones down.
//
// Ownership: the layer owns its paths; the current path is the one last
// drawn through it (borrowed, cleared when that path goes).
#pragma once

#include <memory>
#include <vector>

#include "units/animationpath.h"

class CLayer
{
public:
    explicit CLayer(CEventLogger& log);

    int m_id = -1;
    char m_name[kUnitNameLength];
    float m_value1 = 0.0f;
    int m_referenceFrame = 0;
    std::vector<std::unique_ptr<CAnimationPath>> m_paths;
    CAnimationPath* m_currentPath = nullptr;
    int m_visible = 0;
    float m_value2 = 0.0f;
    CVector3D m_offset;
    int m_value3 = 0;

    int PathCount() const { return static_cast<int>(m_paths.size()); }
    CAnimationPath* Path(int id) const
    {
        return id >= 0 && id < PathCount() ? m_paths[static_cast<std::size_t>(id)].get() : nullptr;
    }
    // A new path in the lowest empty slot, else appended; its ID.
    int AddPath(const char* name);
    bool RemovePath(int id);

    void Write(CUnitFile& file, CZetTexturePool& textures);
    bool Read(CUnitFile& file, CZetTexturePool& textures, std::vector<int>& created);

private:
    CEventLogger& m_log;
};
