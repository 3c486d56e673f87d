/*
 * Keeps the tables of unit prototypes and placed instances, and carries out the unit interface on
 * them. Ids are slots in these tables, and a freed slot is reused by the next creation. Every call
 * first turns its id pointers into an entry and answers 0, null or a zero value when an id or
 * pointer is missing. Instances reference-count their prototype, so a prototype can only be
 * released once no instance holds it. Layers, paths, frames and events belong to the prototype, so
 * a change made through one instance shows in all of them. Each frame, MoveInstances advances
 * positions and RenderAll draws the instances whose draw request is set.
 */
#include "units/unitmanager.h"

#include <cmath>
#include <cstring>

#include "misc/eventlogger.h"
#include "units/sprite.h"
#include "units/texturepool.h"

namespace
{
// These codes go to the prototype's callback: acceptance or rejection of a move target, and which
// pointer button was down over a layer.
constexpr int kNotifyAccepted = 9000;
constexpr int kNotifyRejected = 9001;
constexpr int kNotifyFirstButton = 9002;
constexpr int kNotifySecondButton = 9003;
// Drawing looks at no more than this many layers of a prototype.
constexpr int kMaxDrawnLayers = 19;

// Answers null for a null pointer and for any id outside the table; an id inside it can still
// answer null when its slot is empty.
template <class T> T* SlotOf(const std::vector<T*>& table, const int* id)
{
    if (id == nullptr || *id < 0 || *id >= static_cast<int>(table.size()))
        return nullptr;
    return table[static_cast<std::size_t>(*id)];
}

// Speed along one axis for a distance of whole units: slower near the target.
float AxisSpeed(int distance, float maximum)
{
    // Speed is distance times maximum times 0.2, cut to whole units and capped at the maximum.
    // With maximum 70, a distance of 10 gives 140, capped to 70; a distance of 3 gives 42, and 1
    // gives 14.
    const double speed = static_cast<double>(distance) * maximum * static_cast<double>(0.2f);
    const float truncated = static_cast<float>(static_cast<long long>(speed));
    return maximum < truncated ? maximum : truncated;
}
} // namespace

CUnitManager::CUnitManager(const SUnitServices& services) : m_services(services), m_log(*services.log)
{
    m_log.Log(kLogLifetime, "CUnitManager class created");
}

CUnitManager::~CUnitManager()
{
    // Instances go first: each drops its reference on its prototype, so the prototypes below hold
    // only the manager's reference when they are destroyed.
    for (std::size_t i = 0; i < m_instances.size(); ++i)
        if (m_instances[i])
            DestroyInstance(i);
    m_instances.clear();
    for (std::size_t i = 0; i < m_prototypes.size(); ++i)
        if (m_prototypes[i] != nullptr)
            DestroyPrototype(i);
    m_prototypes.clear();
    m_log.Log(kLogLifetime, "CUnitManager class destroyed");
}

CUnit* CUnitManager::Prototype(const int* prototype) const
{
    return SlotOf(m_prototypes, prototype);
}

CUnitInstance* CUnitManager::Instance(const int* instance) const
{
    // The same bounds as SlotOf, but the answer is the instance owned by the slot, or null for an
    // emptied one.
    if (instance == nullptr || *instance < 0 || *instance >= static_cast<int>(m_instances.size()))
        return nullptr;
    return m_instances[static_cast<std::size_t>(*instance)].get();
}

int CUnitManager::PlacePrototype(CUnit* unit)
{
    // The first empty slot is reused, so a released prototype's id can come back for a later
    // prototype.
    for (std::size_t i = 0; i < m_prototypes.size(); ++i)
        if (m_prototypes[i] == nullptr)
        {
            m_prototypes[i] = unit;
            return static_cast<int>(i);
        }
    m_prototypes.push_back(unit);
    return static_cast<int>(m_prototypes.size()) - 1;
}

int CUnitManager::CreatePrototype(int* prototype, UnitCallback callback)
{
    if (prototype == nullptr)
        return 0;
    auto* unit = new CUnit(m_log); // reference counted: the manager's reference
    unit->m_info = std::make_unique<UnitInfo>();
    unit->m_info->callback = callback;
    m_log.Log(kLogChange, "CUnit::Prototype created");
    const int id = PlacePrototype(unit);
    // The id stored in the record is the table slot, so it always matches the id the caller
    // receives.
    unit->m_info->id = id;
    *prototype = id;
    return 1;
}

int CUnitManager::LoadPrototype(int* prototype, const char* fileName, UnitCallback callback)
{
    if (prototype == nullptr || fileName == nullptr || callback == nullptr)
        return 0;
    auto* unit = new CUnit(m_log); // reference counted: the manager's reference
    unit->m_info = std::make_unique<UnitInfo>();
    unit->m_info->callback = callback;
    // If Load fails, it has already emptied layers and events and released the textures it made.
    // The info is destroyed here, and Release drops the manager's reference, so nothing is placed
    // and *prototype is left untouched.
    if (!unit->Load(fileName, *m_services.textures))
    {
        unit->DestroyContents();
        unit->Release();
        return 0;
    }
    // Units of one prototype then draw from one texture (or a few).
    unit->m_atlasGroup = m_services.textures->BuildAtlas(unit->FrameTextures());
    const int id = PlacePrototype(unit);
    unit->m_info->id = id;
    *prototype = id;
    return 1;
}

int CUnitManager::SavePrototype(int* prototype, const char* fileName)
{
    CUnit* unit = Prototype(prototype);
    if (unit == nullptr || fileName == nullptr)
        return 0;
    return unit->Save(fileName, *m_services.textures) ? 1 : 0;
}

void CUnitManager::DestroyPrototype(std::size_t slot)
{
    // Both the manager's destructor and ReleasePrototype call this with a slot already known to
    // hold a prototype.
    CUnit* unit = m_prototypes[slot];
    m_services.textures->ReleaseAtlas(unit->m_atlasGroup);
    unit->DestroyContents();
    unit->Release();
    m_log.Log(kLogChange, "CUnit::Prototype destroyed");
    m_prototypes[slot] = nullptr;
}

int CUnitManager::ReleasePrototype(int* prototype)
{
    CUnit* unit = Prototype(prototype);
    // A count above 1 means an instance still holds the prototype, so the release is refused until
    // every instance of it has been released.
    if (unit == nullptr || unit->GetRefCount() > 1)
        return 0;
    DestroyPrototype(static_cast<std::size_t>(*prototype));
    *prototype = -1;
    return 1;
}

int CUnitManager::SetDirectionCount(int* prototype, int count)
{
    CUnit* unit = Prototype(prototype);
    if (unit == nullptr)
        return 0;
    // Any count is stored without a range check; MoveInstanceTo later hands it to ComputeHeading.
    unit->m_info->directionCount = count;
    return 1;
}

void CUnitManager::SetPrototypeMobile(int* prototype, bool mobile)
{
    if (CUnit* unit = Prototype(prototype))
        unit->m_info->mobile = mobile;
}

bool CUnitManager::GetPrototypeMobile(int* prototype)
{
    CUnit* unit = Prototype(prototype);
    return unit != nullptr && unit->m_info->mobile;
}

int CUnitManager::CreateInstance(int* instance, int* prototype)
{
    CUnit* unit = Prototype(prototype);
    if (instance == nullptr || unit == nullptr)
        return 0;
    auto created = std::make_unique<CUnitInstance>();
    // This takes the instance's reference, which DestroyInstance drops; a count of 1 or less after
    // AddRef is refused.
    if (unit->AddRef() <= 1)
        return 0;
    // Looks for the first empty slot; without one the instance is appended, and in both cases its
    // id is the slot index.
    std::size_t slot = m_instances.size();
    for (std::size_t i = 0; i < m_instances.size(); ++i)
        if (!m_instances[i])
        {
            slot = i;
            break;
        }
    const bool reused = slot < m_instances.size();
    // The reference is taken before the move, because created is empty afterwards while the
    // instance itself stays where it is.
    CUnitInstance& placed = *created;
    placed.m_id = static_cast<int>(slot);
    placed.m_prototypeId = *prototype;
    placed.m_prototype = unit;
    if (reused)
        m_instances[slot] = std::move(created);
    else
        m_instances.push_back(std::move(created));
    *instance = placed.m_id;

    // The instance starts with the rectangle of frame 0 of path 0 of layer 0; without such a
    // frame, its rectangle stays all zero.
    if (CLayer* layer = unit->Layer(0))
        if (CAnimationPath* path = layer->Path(0))
            if (CFrame* frame = path->Frame(0))
                std::memcpy(placed.m_rect, frame->m_rect, sizeof(placed.m_rect));
    // Only an instance in a reused slot starts with the prototype's event 0
    // in slot 0; an appended one keeps its placeholder there.
    if (reused)
        placed.m_slots[0] = unit->m_events.At(0);
    m_log.Log(kLogChange, "CUnitManager::Instance of PrototypeID:%i with ID:%i created", placed.m_prototypeId,
              placed.m_id);
    return 1;
}

void CUnitManager::DestroyInstance(std::size_t slot)
{
    CUnitInstance& instance = *m_instances[slot];
    const int prototypeId = instance.m_prototypeId;
    // The prototype's reference is dropped before the instance goes; the prototype itself stays in
    // its table.
    instance.m_prototype->Release();
    m_instances[slot].reset();
    m_log.Log(kLogChange, "CUnitManager::Instance of PrototypeID:%i with ID:%i released", prototypeId,
              static_cast<int>(slot));
}

int CUnitManager::ReleaseInstance(int* instance)
{
    if (Instance(instance) == nullptr)
        return 0;
    DestroyInstance(static_cast<std::size_t>(*instance));
    *instance = -1;
    return 1;
}

int CUnitManager::CountInstances(int* prototype) const
{
    if (prototype == nullptr)
        return 0;
    int count = 0;
    for (const auto& instance : m_instances)
        count += instance && instance->m_prototypeId == *prototype ? 1 : 0;
    return count;
}

int CUnitManager::SetInstancePosition(int* instance, const CVector3D* position)
{
    CUnitInstance* unit = Instance(instance);
    if (unit == nullptr || position == nullptr)
        return 0;
    unit->m_position = *position;
    return 1;
}

CVector3D CUnitManager::GetInstancePosition(int* instance)
{
    CUnitInstance* unit = Instance(instance);
    return unit != nullptr ? unit->m_position : CVector3D();
}

KXRect CUnitManager::GetInstanceRect(int* instance)
{
    CUnitInstance* unit = Instance(instance);
    if (unit == nullptr)
        return KXRect{0, 0, 0, 0};
    return KXRect{static_cast<int>(unit->m_rect[0]), static_cast<int>(unit->m_rect[1]),
                  static_cast<int>(unit->m_rect[2]), static_cast<int>(unit->m_rect[3])};
}

int CUnitManager::SetInstanceTag(int* instance, int tag)
{
    CUnitInstance* unit = Instance(instance);
    if (unit == nullptr)
        return 0;
    unit->m_tag = tag;
    return 1;
}

int CUnitManager::GetInstanceTag(int* instance)
{
    CUnitInstance* unit = Instance(instance);
    return unit != nullptr ? unit->m_tag : -1;
}

void CUnitManager::SetInstanceUserValue(int* instance, int value)
{
    if (CUnitInstance* unit = Instance(instance))
        unit->m_userValue = value;
}

int CUnitManager::GetInstanceUserValue(int* instance)
{
    CUnitInstance* unit = Instance(instance);
    return unit != nullptr ? unit->m_userValue : 0;
}

int CUnitManager::NotifyInstance(int instance, int layerId, int code, int param, void* data)
{
    CUnitInstance* unit = Instance(instance);
    if (unit == nullptr)
        return 0;
    // A prototype made by CreatePrototype may have no callback; the call still answers 1 then.
    if (UnitCallback callback = unit->m_prototype->m_info->callback)
        callback(instance, layerId, code, param, data);
    return 1;
}

// Layers, paths and frames.

CLayer* CUnitManager::LayerOf(const int* prototype, const int* layer) const
{
    CUnit* unit = Prototype(prototype);
    // Each level needs its own id pointer, and a null one anywhere answers null.
    return unit != nullptr && layer != nullptr ? unit->Layer(*layer) : nullptr;
}

CAnimationPath* CUnitManager::PathOf(const int* prototype, const int* layer, const int* path) const
{
    CLayer* found = LayerOf(prototype, layer);
    return found != nullptr && path != nullptr ? found->Path(*path) : nullptr;
}

CFrame* CUnitManager::FrameOf(const int* prototype, const int* layer, const int* path, const int* frame) const
{
    CAnimationPath* found = PathOf(prototype, layer, path);
    return found != nullptr && frame != nullptr ? found->Frame(*frame) : nullptr;
}

int CUnitManager::AddLayer(int* prototype, int* layer, const char* name)
{
    CUnit* unit = Prototype(prototype);
    if (unit == nullptr || layer == nullptr)
    {
        if (layer != nullptr)
            *layer = -1;
        return 0;
    }
    auto added = std::make_unique<CLayer>(m_log);
    CopyUnitName(added->m_name, name);
    // The new layer's ID is its index at the time it is added; it is not renumbered when an
    // earlier layer is removed.
    added->m_id = static_cast<int>(unit->m_layers.size());
    *layer = added->m_id;
    unit->m_layers.push_back(std::move(added));
    unit->m_layerCount = static_cast<int>(unit->m_layers.size());
    // The ID is a vector size and so never negative; a successful add always answers 1.
    return *layer >= 0 ? 1 : 0;
}

int CUnitManager::RemoveLayer(int* prototype, int* layer)
{
    CUnit* unit = Prototype(prototype);
    if (unit == nullptr || layer == nullptr || unit->Layer(*layer) == nullptr)
        return 0;
    // Later layers move down one index but keep their stored m_id, which DrawLayer uses to pick
    // their event slot.
    unit->m_layers.erase(unit->m_layers.begin() + *layer);
    unit->m_layerCount = static_cast<int>(unit->m_layers.size());
    return 1;
}

void CUnitManager::SetLayerVisible(int* prototype, int* layer, int visible)
{
    if (CLayer* found = LayerOf(prototype, layer))
        found->m_visible = visible;
}

int CUnitManager::GetLayerVisible(int* prototype, int* layer)
{
    CLayer* found = LayerOf(prototype, layer);
    return found != nullptr ? found->m_visible : 0;
}

void CUnitManager::ResetLayerOffset(int* prototype, int* layer)
{
    if (CLayer* found = LayerOf(prototype, layer))
        found->m_offset = CVector3D();
}

int CUnitManager::SetLayerOffset(int* instance, int* layer, const CVector3D* offset)
{
    CUnitInstance* unit = Instance(instance);
    // The layer belongs to the prototype, so an offset set through one instance moves that layer
    // for every instance of the prototype.
    CLayer* found = unit != nullptr && layer != nullptr ? unit->m_prototype->Layer(*layer) : nullptr;
    if (found == nullptr || offset == nullptr)
        return 0;
    found->m_offset = *offset;
    return 1;
}

CVector3D CUnitManager::GetLayerOffset(int* instance, int* layer)
{
    CUnitInstance* unit = Instance(instance);
    CLayer* found = unit != nullptr && layer != nullptr ? unit->m_prototype->Layer(*layer) : nullptr;
    return found != nullptr ? found->m_offset : CVector3D();
}

int CUnitManager::AddAnimationPath(int* prototype, int* layer, const char* name)
{
    CLayer* found = LayerOf(prototype, layer);
    // Answers what AddPath answers, or -1 when the prototype or layer is missing, unlike the 0
    // most calls here answer.
    return found != nullptr ? found->AddPath(name) : -1;
}

int CUnitManager::RemoveAnimationPath(int* prototype, int* layer, int* path)
{
    CLayer* found = LayerOf(prototype, layer);
    // *path is set to -1 only when RemovePath succeeded.
    if (found == nullptr || path == nullptr || !found->RemovePath(*path))
        return 0;
    *path = -1;
    return 1;
}

int CUnitManager::SetFrameTime(int* prototype, int* layer, int* path, const float* seconds)
{
    CAnimationPath* found = PathOf(prototype, layer, path);
    if (found == nullptr || seconds == nullptr)
        return 0;
    found->m_frameTime = *seconds;
    return 1;
}

float CUnitManager::GetFrameTime(int* prototype, int* layer, int* path)
{
    CAnimationPath* found = PathOf(prototype, layer, path);
    return found != nullptr ? found->m_frameTime : 0.0f;
}

int CUnitManager::AddFrame(int* prototype, int* layer, int* path, int* frame, const TextureParams* texture)
{
    CAnimationPath* found = PathOf(prototype, layer, path);
    if (frame == nullptr)
        return 0;
    *frame = -1;
    if (found == nullptr || texture == nullptr)
        return 0;
    auto added = std::make_unique<CFrame>(m_log);
    CFrame& placed = *added;
    // The frame joins the path before its texture loads, so after a failed load the path holds a
    // frame with a negative texture id, which RemoveFrame then refuses.
    found->m_frames.push_back(std::move(added));
    m_log.Log(kLogChange, "CUnit::Frame %i on Layer %s with ID %i added", found->FrameCount() - 1, found->m_name,
              found->m_id);
    placed.m_params = *texture;
    // The frame's copy keeps no pointer into the caller's memory.
    placed.m_params.fileName = nullptr;
    placed.m_params.colorKey = nullptr;
    placed.m_params.fileName2 = nullptr;
    placed.m_params.texture = nullptr;
    CZetTexturePool& textures = *m_services.textures;
    // The texture loads from the caller's block, not the frame's copy, so the file names and key
    // the caller passed are still used.
    placed.m_textureId = textures.LoadTexture(texture->fileName, texture->colorKey, texture->scale, texture->texture,
                                              texture->flag ? 1 : 0, texture->fileName2, texture->width,
                                              texture->height, texture->keepSize ? 1 : 0);
    const char* name = texture->fileName != nullptr ? texture->fileName : "";
    if (placed.m_textureId < 0)
    {
        m_log.Log(kLogChange, "CFrame: Texture can\xB4t load %s", name);
        return 0;
    }
    m_log.Log(kLogChange, "CFrame: Texture %s added", name);
    // The caller gets the texture id back in *frame, not the frame's index in the path.
    int w = 0, h = 0;
    textures.GetTextureSize(placed.m_textureId, &w, &h);
    // The caller learns the size through its own block.
    auto* caller = const_cast<TextureParams*>(texture);
    caller->width = static_cast<float>(w);
    caller->height = static_cast<float>(h);
    // The rectangle is centred on the origin with whole halves: a 65 by 30 texture gives x from
    // -32 to 32 and y from -15 to 15.
    placed.m_rect[0] = static_cast<float>(-w / 2);
    placed.m_rect[1] = static_cast<float>(w / 2);
    placed.m_rect[2] = static_cast<float>(-h / 2);
    placed.m_rect[3] = static_cast<float>(h / 2);
    *frame = placed.m_textureId;
    return 1;
}

int CUnitManager::RemoveFrame(int* prototype, int* layer, int* path, int* frame)
{
    CAnimationPath* found = PathOf(prototype, layer, path);
    CFrame* removed = found != nullptr && frame != nullptr ? found->Frame(*frame) : nullptr;
    // A frame whose texture never loaded cannot be removed here. For any other frame, the texture
    // is released before the frame is erased, and every later frame moves down one index.
    if (removed == nullptr || removed->m_textureId < 0)
        return 0;
    m_services.textures->ReleaseTexture(removed->m_textureId);
    removed->m_textureId = -1;
    m_log.Log(kLogChange, "CFrame: Texture removed");
    m_log.Log(kLogChange, "CUnit::Frame %i on Layer %s with ID %i removed", *frame, found->m_name, found->m_id);
    found->m_frames.erase(found->m_frames.begin() + *frame);
    *frame = -1;
    return 1;
}

int CUnitManager::SetFrameColorKey(int* prototype, int* layer, int* path, int* frame, const float colour[4])
{
    CFrame* found = FrameOf(prototype, layer, path, frame);
    if (found == nullptr || colour == nullptr)
        return 0;
    if (found->m_textureId < 0)
    {
        m_log.Log(kLogChange, "CFrame: Colorkey changing not posible, Frame ist damaged");
        return 0;
    }
    // Each channel is scaled to 0..255 and masked to one byte: 0.5 gives 127 and 1.0 gives 255.
    auto channel = [](float value) { return static_cast<DWORD>(static_cast<int>(value * 255.0f)) & 0xFFu; };
    // The key is packed as 0xAARRGGBB from colour in R, G, B, A order, so {1, 0, 0, 1} gives
    // 0xFFFF0000.
    const DWORD key = channel(colour[3]) << 24 | channel(colour[0]) << 16 | channel(colour[1]) << 8 | channel(colour[2]);
    if (SUCCEEDED(m_services.textures->SetColorKey(found->m_textureId, key)))
    {
        m_log.Log(kLogChange, "CFrame: Colorkey changed");
        return 1;
    }
    m_log.Log(kLogChange, "CFrame: Colorkey changing failed");
    return 0;
}

int CUnitManager::SetLayerPathFrame(int* instance, int* layer, int* frame)
{
    CUnitInstance* unit = Instance(instance);
    CLayer* found = unit != nullptr && layer != nullptr ? unit->m_prototype->Layer(*layer) : nullptr;
    if (found == nullptr || frame == nullptr)
        return 0;
    // Only a layer that has been drawn has a current path; before that, the call still answers 1
    // but stores nothing.
    if (found->m_currentPath != nullptr)
        found->m_currentPath->m_storedFrame = *frame;
    return 1;
}

void CUnitManager::SetInstanceDrawRequest(int* instance, bool request)
{
    if (CUnitInstance* unit = Instance(instance))
        unit->m_drawRequest = request;
}

bool CUnitManager::GetInstanceDrawRequest(int* instance)
{
    CUnitInstance* unit = Instance(instance);
    return unit != nullptr && unit->m_drawRequest;
}

CVector3D CUnitManager::GetInstanceCenter(int* instance)
{
    CUnitInstance* unit = Instance(instance);
    // Getting the centre also refreshes the stored centre from the instance's rectangle.
    return unit != nullptr ? unit->UpdateCentre() : CVector3D();
}

int CUnitManager::HitTestLayer(int* instance, int* layer, const PointerState* pointer)
{
    CUnitInstance* unit = Instance(instance);
    CLayer* found = unit != nullptr && layer != nullptr ? unit->m_prototype->Layer(*layer) : nullptr;
    if (found == nullptr || pointer == nullptr || found->m_currentPath == nullptr)
        return 0;
    // The hit rectangle has the size of the path's reference frame, with its corner at the
    // instance position plus the layer offset.
    const CFrame* frame = found->m_currentPath->Frame(found->m_referenceFrame);
    if (frame == nullptr)
        return 0;
    float rect[4];
    rect[0] = unit->m_position.x + found->m_offset.x;
    rect[1] = rect[0] + frame->RectWidth();
    rect[2] = unit->m_position.y + found->m_offset.y;
    rect[3] = rect[2] + frame->RectHeight();
    // Both edges count as inside.
    const bool inside = rect[0] <= pointer->x && pointer->x <= rect[1] && rect[2] <= pointer->y && pointer->y <= rect[3];
    if (!inside)
        return 0;
    // The rectangle goes to the callback as its data, with the layer ID as parameter; when both
    // buttons are down, only the first is reported.
    if (pointer->firstButton != 0)
        NotifyInstance(*instance, *layer, kNotifyFirstButton, *layer, rect);
    else if (pointer->secondButton != 0)
        NotifyInstance(*instance, *layer, kNotifySecondButton, *layer, rect);
    return 0;
}

// Events.

int CUnitManager::AddEvent(int* prototype, const char* name, int playMode, int layerId, int pathId, int loop,
                           float x, float y, float z, float w)
{
    CUnit* unit = Prototype(prototype);
    if (unit == nullptr)
        return 0;
    auto event = std::make_unique<CEvent>();
    CopyUnitName(event->m_name, name);
    event->m_playMode = playMode;
    event->m_layerId = layerId;
    event->m_pathId = pathId;
    event->m_loop = loop;
    event->m_vector.Set(x, y, z, w);
    // The event is handed to the table with the logger; whether the table keeps it decides what
    // Find later returns.
    unit->m_events.Add(std::move(event), m_log);
    // Counted also when the table refused a duplicate name: this count is
    // what GetEventAt is bounded by, as archives and callers expect.
    ++unit->m_eventCount;
    return 1;
}

int CUnitManager::SetEvent(int* prototype, const char* name, int playMode, int layerId, int pathId, int loop,
                           float x, float y, float z, float w)
{
    CUnit* unit = Prototype(prototype);
    // Looks the event up by name; it is the prototype's, so every instance holding it sees the
    // change.
    CEvent* event = unit != nullptr ? unit->m_events.At(unit->m_events.Find(name)) : nullptr;
    if (event == nullptr)
        return 0;
    event->m_playMode = playMode;
    event->m_layerId = layerId;
    event->m_pathId = pathId;
    event->m_loop = loop;
    event->m_vector.Set(x, y, z, w);
    return 1;
}

int CUnitManager::GetEvent(int* prototype, const char* name, int* playMode, int* layerId, int* pathId, int* loop,
                           CVector3D* vector)
{
    CUnit* unit = Prototype(prototype);
    // *layerId and *pathId are outputs, yet they must hold 0 or more on entry, or the call answers
    // 0.
    if (unit == nullptr || playMode == nullptr || layerId == nullptr || pathId == nullptr || loop == nullptr ||
        vector == nullptr || *layerId < 0 || *pathId < 0)
        return 0;
    const CEvent* event = unit->m_events.At(unit->m_events.Find(name));
    if (event == nullptr)
        return 0;
    *playMode = event->m_playMode;
    *layerId = event->m_layerId;
    *pathId = event->m_pathId;
    *loop = event->m_loop;
    *vector = event->m_vector;
    return 1;
}

int CUnitManager::GetEventCount(int* prototype)
{
    CUnit* unit = Prototype(prototype);
    // This is the table's own size, which can differ from the m_eventCount that bounds GetEventAt.
    return unit != nullptr ? unit->m_events.GetSize() : 0;
}

CEvent* CUnitManager::GetEventAt(int* prototype, int index)
{
    CUnit* unit = Prototype(prototype);
    // Bounded by m_eventCount rather than the table size.
    if (unit == nullptr || index < 0 || index >= unit->m_eventCount)
        return nullptr;
    return unit->m_events.At(index);
}

int CUnitManager::RemoveFirstEvent(int* prototype)
{
    CUnit* unit = Prototype(prototype);
    if (unit == nullptr)
        return 0;
    // Instances holding the event must not keep a pointer to a destroyed one:
    // their slot becomes empty.
    if (const CEvent* removed = unit->m_events.At(0))
        for (auto& instance : m_instances)
            if (instance && instance->m_prototype == unit)
                for (CEvent*& slot : instance->m_slots)
                    if (slot == removed)
                        slot = nullptr;
    unit->m_events.RemoveFirst(m_log);
    // The count drops by one whatever RemoveFirst did.
    --unit->m_eventCount;
    return 1;
}

int CUnitManager::SetInstanceEvent(int* instance, int slot, const char* eventName)
{
    CUnitInstance* unit = Instance(instance);
    if (unit == nullptr || slot < 0 || slot >= CUnitInstance::kEventSlots)
        return 0;
    CEventManager& events = unit->m_prototype->m_events;
    // The slot takes whatever At answers for the looked-up name, replacing its placeholder or
    // earlier event.
    unit->m_slots[static_cast<std::size_t>(slot)] = events.At(events.Find(eventName));
    return 1;
}

int CUnitManager::SetInstanceEventPlay(int* instance, int* slot, int playMode, int loop)
{
    CUnitInstance* unit = Instance(instance);
    if (unit != nullptr && slot != nullptr)
        if (CEvent* event = unit->SlotEvent(*slot))
        {
            event->m_playMode = playMode;
            event->m_loop = loop;
        }
    return 0;
}

int CUnitManager::RestartInstanceEvent(int* instance, int* slot)
{
    CUnitInstance* unit = Instance(instance);
    CEvent* event = unit != nullptr && slot != nullptr ? unit->SlotEvent(*slot) : nullptr;
    if (event == nullptr)
        return 0;
    // The flag is shared: DrawLayer clears it on the first instance that draws this event, so only
    // that instance's frame restarts.
    event->m_restart = 1;
    return 1;
}

// Movement.

int CUnitManager::MoveInstanceTo(int* instance, const CVector3D* target)
{
    CUnitInstance* unit = Instance(instance);
    if (unit == nullptr || target == nullptr)
        return 0;
    unit->m_target = *target;
    // Only a change in x or y clears the arrived flag; a new target that differs only in z leaves
    // an arrived instance standing.
    if (target->x != unit->m_position.x || target->y != unit->m_position.y)
        unit->m_arrived = 0;
    int result = 1;
    const UnitInfo& info = *unit->m_prototype->m_info;
    // Only mobile prototypes compute a heading; for any other, the target is stored and accepted.
    if (info.mobile && !ComputeHeading(info.directionCount, unit->m_position, unit->m_target, unit->m_scratch,
                                       unit->m_direction, unit->m_heading))
        result = 0;
    // The callback hears about layer 0, with the direction as parameter, whether the target was
    // accepted or not.
    NotifyInstance(*instance, 0, result ? kNotifyAccepted : kNotifyRejected, unit->m_direction, nullptr);
    return result;
}

void CUnitManager::MoveInstances(float elapsed, int enabled)
{
    for (auto& slot : m_instances)
    {
        if (!slot || slot->m_arrived)
            continue;
        CUnitInstance& unit = *slot;
        CVector3D d;
        d.Difference(unit.m_position, unit.m_target);
        // An event in slot 0 steers: its vector is the heading.
        if (const CEvent* event = unit.SlotEvent(0))
            unit.m_heading = event->m_vector;
        // The heading from slot 0 is taken even for instances that do not move.
        if (!unit.m_prototype->m_info->mobile || enabled == 0)
            continue;
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // The x and y speeds are recomputed each step from the whole distance, so they shrink near
        // the target; z keeps the speed last set.
        const int whole = static_cast<int>(length);
        unit.m_speed.x = AxisSpeed(whole, unit.m_maxSpeed.x);
        unit.m_speed.y = AxisSpeed(whole, unit.m_maxSpeed.y);
        // Within one unit of the target, the instance is marked arrived and is neither moved nor
        // steered again until MoveInstanceTo clears the flag.
        if (length > 1.0f)
        {
            unit.m_position.x += unit.m_heading.x * elapsed * unit.m_speed.x;
            unit.m_position.y += unit.m_heading.y * elapsed * unit.m_speed.y;
            unit.m_position.z += unit.m_heading.z * elapsed * unit.m_speed.z;
        }
        else
            unit.m_arrived = 1;
    }
}

int CUnitManager::SetInstanceSpeed(int* instance, const CVector3D* speed)
{
    CUnitInstance* unit = Instance(instance);
    if (unit == nullptr || speed == nullptr)
        return 0;
    unit->m_speed = *speed;
    unit->m_maxSpeed = *speed;
    return 1;
}

CVector3D CUnitManager::GetInstanceSpeed(int* instance)
{
    CUnitInstance* unit = Instance(instance);
    return unit != nullptr ? unit->m_speed : CVector3D();
}

CVector3D CUnitManager::GetInstanceHeading(int* instance)
{
    CUnitInstance* unit = Instance(instance);
    return unit != nullptr ? unit->m_heading : CVector3D();
}

int CUnitManager::GetInstanceDirection(int* instance)
{
    CUnitInstance* unit = Instance(instance);
    return unit != nullptr ? unit->m_direction : 0;
}

// Drawing.

void CUnitManager::RenderAll(float elapsed)
{
    for (auto& slot : m_instances)
    {
        // An instance of a prototype without layers keeps its request.
        if (!slot || slot->m_prototype->m_layerCount <= 0 || !slot->m_drawRequest)
            continue;
        DrawInstance(*slot, elapsed);
        // One draw uses up the request, so the caller must set it again for the next frame.
        slot->m_drawRequest = false;
    }
}

void CUnitManager::RenderInstance(int instance, float elapsed)
{
    // Draws whatever the draw request says and leaves the request unchanged.
    if (CUnitInstance* unit = Instance(instance))
        DrawInstance(*unit, elapsed);
}

void CUnitManager::DrawInstance(CUnitInstance& instance, float elapsed)
{
    CUnit& unit = *instance.m_prototype;
    // At most slots 0 to 18 are looked at, one per layer index; the event in each slot picks the
    // layer to draw by its layer ID.
    const int layers = unit.m_layerCount < kMaxDrawnLayers ? unit.m_layerCount : kMaxDrawnLayers;
    for (int i = 0; i < layers; ++i)
    {
        const CEvent* event = instance.SlotEvent(i);
        if (event == nullptr)
            continue;
        CLayer* layer = unit.Layer(event->m_layerId);
        if (layer != nullptr && layer->m_visible)
            DrawLayer(instance, *layer, elapsed);
    }
}

void CUnitManager::DrawLayer(CUnitInstance& instance, CLayer& layer, float elapsed)
{
    // The layer's depth follows its y offset; this writes the shared layer, so every instance sees
    // it.
    layer.m_offset.z = layer.m_offset.y;
    // The layer plays the event of the slot that bears its stored ID, which
    // after a removal of an earlier layer is not its index.
    CEvent* event = instance.SlotEvent(layer.m_id);
    if (event == nullptr)
        return;
    CAnimationPath* path = layer.Path(event->m_pathId);
    if (path == nullptr || !layer.m_visible)
        return;
    // The layer offset, shifted by the view position.
    const CVector3D q(layer.m_offset.x - static_cast<float>(m_viewX), layer.m_offset.y - static_cast<float>(m_viewY),
                      layer.m_offset.z);
    // Stored so that HitTestLayer and SetLayerPathFrame find the path drawn last.
    layer.m_currentPath = path;
    path->m_loop = event->m_loop;

    // One current frame and one clock per instance, shared by its layers.
    if (event->m_restart)
    {
        instance.m_currentFrame = 0;
        event->m_restart = 0;
    }
    // With a frame time of 0.1 and 0.04 per call, the frame changes on every third call (0.04,
    // 0.08, 0.12), and the leftover time is dropped rather than carried over.
    instance.m_animationTime += elapsed;
    if (instance.m_animationTime >= path->m_frameTime)
    {
        const int count = path->FrameCount();
        if (count > 0)
        {
            // Play mode 0 steps forward and 1 steps backward; any other value holds the frame.
            if (event->m_playMode == 0)
                ++instance.m_currentFrame;
            else if (event->m_playMode == 1)
                --instance.m_currentFrame;
            // Past the last frame, a looping path restarts at 0 and any other path stays on its
            // last frame.
            if (instance.m_currentFrame >= count)
            {
                if (path->m_loop)
                    instance.m_currentFrame = 0;
                else
                    instance.m_currentFrame = count - 1;
            }
        }
        instance.m_animationTime = 0.0f;
    }

    // An index the path does not hold draws nothing on this call.
    const CFrame* frame = path->Frame(instance.m_currentFrame);
    if (frame == nullptr)
        return;
    // w keeps its earlier value; only the position is replaced.
    path->m_drawPosition.Set(instance.m_position.x + q.x, instance.m_position.y + q.y, instance.m_position.z + q.z,
                             path->m_drawPosition.w);
    // The sprite is drawn by texture id with the path's draw parameter and the instance centre,
    // which is half the frame's size.
    m_services.sprite->Draw(frame->m_textureId, &path->m_drawPosition, path->m_drawParameter, &instance.UpdateCentre());
}
