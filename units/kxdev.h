// KXDEV: the unit-manager device behind IKXDevice. Almost every operation
// forwards to the library's one unit manager; the device binds Direct3D,
// the library's event log and its texture pool and sprite batch.
//
// Library-wide state (one copy per loaded library): the unit manager
// (made by Init, destroyed by Shutdown), the event log "KxDev_DLL.html", the
// texture pool and the sprite batch (made on first use, destroyed at
// unload). Single-threaded: every call comes from the game's main thread.
#pragma once

#include "units/kxdevice.h"

class CUnitManager;
class CEventLogger;
class CZetTexturePool;
class CSprite;

// The library-wide services, made on first use.
CEventLogger& GetUnitLog();
CZetTexturePool* GetUnitTexturePool();
CSprite* GetUnitSprite();
// The current unit manager; null before Init and after Shutdown.
CUnitManager* GetUnitManager();

// The runtime check of CheckDirectXVersion, with the setup library's file
// name given (the device passes "DX\dsetup.dll").
int CheckRuntimeVersion(HWND window, const char* setupLibrary);

class KXDEV : public IKXDevice
{
public:
    explicit KXDEV(HINSTANCE instance);
    ~KXDEV() override = default;

    int CheckDirectXVersion(HWND window) override;
    int Init() override;
    void Shutdown() override;
    int CreatePrototype(int* prototype, UnitCallback callback) override;
    int ReleasePrototype(int* prototype) override;
    int SavePrototype(int* prototype, const char* fileName) override;
    int LoadPrototype(int* prototype, const char* fileName, UnitCallback callback) override;
    int GetEventCount(int* prototype) override;
    CEvent* GetEventAt(int* prototype, int index) override;
    int SetDirect3DDevice(IDirect3DDevice9* device) override;
    int MoveInstances(int ignored, const float* elapsed, int ignored2, int enabled) override;
    int HitTestLayer(int* instance, int* layer, const PointerState* pointer) override;
    int Render(int* instance, const float* time, const float* elapsed, int ignored, const void* view) override;
    void SetViewOffset(int x, int y) override;
    int OnResetDevice(int ignored, const void* view) override;
    int OnLostDevice() override;
    int ReleaseDeviceObjects() override;
    int AddLayer(int* prototype, int* layer, const char* name) override;
    void SetLayerVisible(int* prototype, int* layer, int visible) override;
    int GetLayerVisible(int* prototype, int* layer) override;
    void ResetLayerOffset(int* prototype, int* layer) override;
    int RemoveLayer(int* prototype, int* layer) override;
    int AddAnimationPath(int* prototype, int* layer, const char* name) override;
    int RemoveAnimationPath(int* prototype, int* layer, int* path) override;
    int SetFrameTime(int* prototype, int* layer, int* path, const float* seconds) override;
    float GetFrameTime(int* prototype, int* layer, int* path) override;
    int AddFrame(int* prototype, int* layer, int* path, int* frame, const TextureParams* texture) override;
    int RemoveFrame(int* prototype, int* layer, int* path, int* frame) override;
    int SetFrameColorKey(int* prototype, int* layer, int* path, int* frame, const float colour[4]) override;
    int AddEvent(int* prototype, const char* name, int playMode, int layerId, int pathId, int loop, float x, float y,
                 float z, float w) override;
    int SetEvent(int* prototype, const char* name, int playMode, int layerId, int pathId, int loop, float x, float y,
                 float z, float w) override;
    int RestartInstanceEvent(int* instance, int* slot, int ignored) override;
    int RemoveFirstEvent(int* prototype) override;
    int SetDirectionCount(int* prototype, int count) override;
    int Reserved(int, int, int) override { return 0; }
    int CreateInstance(int* instance, int* prototype) override;
    int ReleaseInstance(int* instance) override;
    CVector3D GetInstancePosition(int* instance) override;
    CVector3D GetInstanceCenter(int* instance) override;
    KXRect GetInstanceRect(int* instance) override;
    int SetInstancePosition(int* instance, const CVector3D* position) override;
    int SetInstanceSpeed(int* instance, const CVector3D* speed) override;
    CVector3D GetInstanceSpeed(int* instance) override;
    CVector3D GetInstanceHeading(int* instance) override;
    int SetLayerOffset(int* instance, int* layer, const CVector3D* offset) override;
    CVector3D GetLayerOffset(int* instance, int* layer) override;
    int SetInstanceEvent(int* instance, int slot, const char* eventName) override;
    int SetInstanceEventPlay(int* instance, int* slot, int playMode, int loop) override;
    int GetEvent(int* prototype, const char* name, int* playMode, int* layerId, int* pathId, int* loop,
                 CVector3D* vector) override;
    int GetInstanceDirection(int* instance) override;
    int MoveInstanceTo(int* instance, const CVector3D* target) override;
    int SetInstanceTag(int* instance, int tag) override;
    int GetInstanceTag(int* instance) override;
    void SetInstanceUserValue(int* instance, int value) override;
    int GetInstanceUserValue(int* instance) override;
    void SetInstanceDrawRequest(int* instance, bool request) override;
    bool GetInstanceDrawRequest(int* instance) override;
    int NotifyInstance(int instance, int layerId, int code, int param, void* data) override;
    int GetPrototypeCount() override;
    int CountInstances(int* prototype) override;
    void SetPrototypeMobile(int* prototype, bool mobile) override;
    bool GetPrototypeMobile(int* prototype) override;
    int DrawTexture(int* textureId, const CVector3D* position, int ignored, int ignored2, int ignored3) override;
    int SetLayerPathFrame(int* instance, int* layer, int* frame) override;
    ITexture* GetTexturePool() override;
    ISprite* GetSprite() override;

private:
    HINSTANCE m_instance;
    IDirect3DDevice9* m_device = nullptr;
    CZetTexturePool* m_textures;
    CSprite* m_sprite;
    int m_drawParameters[4] = {};
    CVector3D m_drawCentre{0.0f, 0.0f, 0.0f};
};
