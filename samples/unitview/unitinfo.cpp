/*
 * Reads a unit archive with the unit library's own loader, using a logger and texture pool that
 * have no device, then prints the prototype's name, direction count and mobility, each layer with
 * its paths and their frame sizes, and every present event. The unit is freed on both success and
 * failure, and the return value is whether the load succeeded.
 */
#include "samples/unitview/unitinfo.h"

#include <memory>

#include "misc/eventlogger.h"
#include "units/texturepool.h"
#include "units/unit.h"

bool PrintUnitInfo(const std::string& windowsPath, std::FILE* out)
{
    CEventLogger log; // never opened: the reader's messages are dropped
    CZetTexturePool pool; // no device: nothing is drawn, sizes come from the file
    auto* unit = new CUnit(log); // reference counted: Release destroys it
    unit->m_info = std::make_unique<UnitInfo>();
    const bool loaded = unit->Load(windowsPath, pool);
    if (loaded)
    {
        const UnitInfo& info = *unit->m_info;
        std::fprintf(out, "Prototype: %s\nDirections: %d\nMobile: %s\nLayers: %d\n", info.name, info.directionCount,
                     info.mobile ? "yes" : "no", unit->m_layerCount);
        // Layers and paths are walked by index, but what is printed is each one's own m_id, which
        // need not match the index; frames have no id and print their index.
        for (int l = 0; l < unit->m_layerCount; ++l)
        {
            const CLayer& layer = *unit->Layer(l);
            std::fprintf(out, "  Layer %d \"%s\" (%s, offset %g %g): %d paths\n", layer.m_id, layer.m_name,
                         layer.m_visible ? "visible" : "hidden", static_cast<double>(layer.m_offset.x),
                         static_cast<double>(layer.m_offset.y), layer.PathCount());
            for (int p = 0; p < layer.PathCount(); ++p)
            {
                const CAnimationPath& path = *layer.Path(p);
                std::fprintf(out, "    Path %d \"%s\": %d frames, %g s per frame, %s\n", path.m_id, path.m_name,
                             path.FrameCount(), static_cast<double>(path.m_frameTime),
                             path.m_loop ? "loop" : "once");
                for (int f = 0; f < path.FrameCount(); ++f)
                    std::fprintf(out, "      Frame %d: %d x %d\n", f, path.Frame(f)->m_width,
                                 path.Frame(f)->m_height);
            }
        }
        // The printed count is of present events, while the loop walks every slot and skips empty
        // ones where At returns null.
        std::fprintf(out, "Events: %d\n", unit->m_events.CountPresent());
        for (int e = 0; e < unit->m_events.GetSize(); ++e)
            if (const CEvent* event = unit->m_events.At(e))
                std::fprintf(out, "  Event %d \"%s\": layer %d, path %d, play mode %d, loop %d, vector (%g, %g, %g)\n",
                             event->m_id, event->m_name, event->m_layerId, event->m_pathId, event->m_playMode,
                             event->m_loop, static_cast<double>(event->m_vector.x),
                             static_cast<double>(event->m_vector.y), static_cast<double>(event->m_vector.z));
    }
    // Runs whether or not Load succeeded, so whatever a failed load left behind is freed before
    // the final Release.
    unit->DestroyContents();
    unit->Release();
    return loaded;
}
