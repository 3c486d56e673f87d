// CUnit: a unit prototype: its descriptive record, its stack of layers and
// its event table, shared by all its instances. UnitInfo: the record.
//
// Ownership: the unit manager holds one reference and every instance one
// more; the prototype owns its info, layers and events. Layer ID = index.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "misc/referencecount.h"
#include "units/event.h"
#include "units/kxdevice.h"
#include "units/layer.h"

struct UnitInfo
{
    UnitInfo() { CopyUnitName(name, ""); }

    int directionCount = 8;
    bool mobile = false;
    int id = -1;
    char name[kUnitNameLength];
    int reserved = 0;
    UnitCallback callback = nullptr;
};

class CUnit : public CReferenceCounter
{
public:
    explicit CUnit(CEventLogger& log);
    ~CUnit() override;

    std::unique_ptr<UnitInfo> m_info;
    std::vector<std::unique_ptr<CLayer>> m_layers;
    CEventManager m_events;
    int m_layerCount = 0;
    int m_eventCount = 0;
    // The pool's atlases of the frames loaded with the prototype, -1 for
    // none; frames added later draw from their own textures.
    int m_atlasGroup = -1;

    CLayer* Layer(int id) const
    {
        return id >= 0 && id < m_layerCount ? m_layers[static_cast<std::size_t>(id)].get() : nullptr;
    }
    // The texture ids of all frames, in layer, path and frame order.
    std::vector<int> FrameTextures() const;
    // Destroys the layers and the info (before the last reference goes).
    void DestroyContents();

    // Writes the archive; false when it could not be written (the old
    // archive is then untouched).
    bool Save(const std::string& fileName, CZetTexturePool& textures);
    // Reads the archive into this (empty) prototype. On any failure the
    // prototype is left empty and every texture the load made is released.
    bool Load(const std::string& fileName, CZetTexturePool& textures);
    // The same from an entry already in memory.
    bool LoadEntry(const unsigned char* bytes, std::size_t size, CZetTexturePool& textures);

private:
    bool Read(CUnitFile& file, CZetTexturePool& textures);

    CEventLogger& m_log;
};
