// CUnitManager: the library's one owner of unit prototypes and instances and
// the object behind almost every device operation. Prototype ID and instance
// ID are indices into its two tables; a released object leaves an empty
// slot and the next new object takes the lowest empty one, so the IDs of
// other objects never change.
//
// Ownership: the manager holds one reference on every prototype and owns
// every instance. The log, texture pool and sprite batch are handed in and
// outlive it.
#pragma once

#include <memory>
#include <vector>

#include "units/kxdevice.h"
#include "units/unit.h"
#include "units/unitinstance.h"
#include "units/unitservices.h"

class CUnitManager
{
public:
    // Explicit, so an SUnitServices never turns into a manager by implicit conversion; the
    // services are copied into m_services.
    explicit CUnitManager(const SUnitServices& services);
    ~CUnitManager();
    // Copying is deleted because the instance table holds unique_ptr, so it cannot be copied, and
    // a copy of the prototype table would duplicate raw pointers without taking any reference of
    // its own.
    CUnitManager(const CUnitManager&) = delete;
    CUnitManager& operator=(const CUnitManager&) = delete;

    // Prototypes.
    int CreatePrototype(int* prototype, UnitCallback callback);
    int LoadPrototype(int* prototype, const char* fileName, UnitCallback callback);
    int SavePrototype(int* prototype, const char* fileName);
    int ReleasePrototype(int* prototype);
    // Returns the size of the prototype table, and that size includes empty slots left by released
    // prototypes, so it can be larger than the number of live prototypes and is the bound for
    // valid IDs, not a count of them.
    int GetPrototypeCount() const { return static_cast<int>(m_prototypes.size()); }
    int SetDirectionCount(int* prototype, int count);
    void SetPrototypeMobile(int* prototype, bool mobile);
    bool GetPrototypeMobile(int* prototype);
    CUnit* Prototype(const int* prototype) const;

    // Instances.
    int CreateInstance(int* instance, int* prototype);
    int ReleaseInstance(int* instance);
    int CountInstances(int* prototype) const;
    CUnitInstance* Instance(const int* instance) const;
    // Forwards to the pointer overload by passing the address of its own by-value parameter, so
    // callers holding a plain ID can use the same lookup; that pointer is valid only for the
    // duration of the call.
    CUnitInstance* Instance(int instance) const { return Instance(&instance); }
    int SetInstancePosition(int* instance, const CVector3D* position);
    CVector3D GetInstancePosition(int* instance);
    KXRect GetInstanceRect(int* instance);
    int SetInstanceTag(int* instance, int tag);
    int GetInstanceTag(int* instance);
    void SetInstanceUserValue(int* instance, int value);
    int GetInstanceUserValue(int* instance);
    int NotifyInstance(int instance, int layerId, int code, int param, void* data);

    // Layers, paths, frames.
    int AddLayer(int* prototype, int* layer, const char* name);
    int RemoveLayer(int* prototype, int* layer);
    void SetLayerVisible(int* prototype, int* layer, int visible);
    int GetLayerVisible(int* prototype, int* layer);
    void ResetLayerOffset(int* prototype, int* layer);
    int SetLayerOffset(int* instance, int* layer, const CVector3D* offset);
    CVector3D GetLayerOffset(int* instance, int* layer);
    int AddAnimationPath(int* prototype, int* layer, const char* name);
    int RemoveAnimationPath(int* prototype, int* layer, int* path);
    int SetFrameTime(int* prototype, int* layer, int* path, const float* seconds);
    float GetFrameTime(int* prototype, int* layer, int* path);
    int AddFrame(int* prototype, int* layer, int* path, int* frame, const TextureParams* texture);
    int RemoveFrame(int* prototype, int* layer, int* path, int* frame);
    int SetFrameColorKey(int* prototype, int* layer, int* path, int* frame, const float colour[4]);
    int SetLayerPathFrame(int* instance, int* layer, int* frame);
    void SetInstanceDrawRequest(int* instance, bool request);
    bool GetInstanceDrawRequest(int* instance);
    CVector3D GetInstanceCenter(int* instance);
    // Only stores the two values; nothing is redrawn here, so the offset has effect only where
    // m_viewX and m_viewY are later read.
    void SetViewOffset(int x, int y)
    {
        m_viewX = x;
        m_viewY = y;
    }
    int HitTestLayer(int* instance, int* layer, const PointerState* pointer);

    // Events.
    int AddEvent(int* prototype, const char* name, int playMode, int layerId, int pathId, int loop, float x,
                 float y, float z, float w);
    int SetEvent(int* prototype, const char* name, int playMode, int layerId, int pathId, int loop, float x,
                 float y, float z, float w);
    int GetEvent(int* prototype, const char* name, int* playMode, int* layerId, int* pathId, int* loop,
                 CVector3D* vector);
    int GetEventCount(int* prototype);
    CEvent* GetEventAt(int* prototype, int index);
    int RemoveFirstEvent(int* prototype);
    int SetInstanceEvent(int* instance, int slot, const char* eventName);
    int SetInstanceEventPlay(int* instance, int* slot, int playMode, int loop);
    int RestartInstanceEvent(int* instance, int* slot);

    // Movement.
    int MoveInstanceTo(int* instance, const CVector3D* target);
    void MoveInstances(float elapsed, int enabled);
    int SetInstanceSpeed(int* instance, const CVector3D* speed);
    CVector3D GetInstanceSpeed(int* instance);
    CVector3D GetInstanceHeading(int* instance);
    int GetInstanceDirection(int* instance);

    // Drawing: queues sprites; the device flushes.
    void RenderAll(float elapsed);
    void RenderInstance(int instance, float elapsed);

private:
    void DrawInstance(CUnitInstance& instance, float elapsed);
    void DrawLayer(CUnitInstance& instance, CLayer& layer, float elapsed);
    void DestroyInstance(std::size_t slot);
    void DestroyPrototype(std::size_t slot);
    CLayer* LayerOf(const int* prototype, const int* layer) const;
    CAnimationPath* PathOf(const int* prototype, const int* layer, const int* path) const;
    CFrame* FrameOf(const int* prototype, const int* layer, const int* path, const int* frame) const;
    int PlacePrototype(CUnit* unit);

    // Held by value, so the manager keeps its own copy of the three pointers; the objects they
    // point to are not copied.
    SUnitServices m_services;
    // A reference member, so it must be bound in the constructor's initialiser list and can never
    // be reseated afterwards.
    CEventLogger& m_log;
    // Raw pointers: destroying, clearing or shrinking this vector releases nothing, so each held
    // reference has to be dropped explicitly.
    std::vector<CUnit*> m_prototypes;
    // Each unique_ptr deletes its instance when the slot is reset or the vector is destroyed, so
    // instances need no manual delete.
    std::vector<std::unique_ptr<CUnitInstance>> m_instances;
    // Both view offsets start at zero until SetViewOffset is called.
    int m_viewX = 0;
    int m_viewY = 0;
};
