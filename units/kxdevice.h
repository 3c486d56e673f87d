// The unit-manager device: animated 2D units built from prototypes, placed
// as instances, moved towards targets and drawn as sprites; loaded at run
// time from the library KxDev through CreateKXDevice/ReleaseKXDevice. Also
// the two library-wide services the device hands out: the texture pool
// (ITexture), which the game uses to load and size its own images, and the
// sprite batch (ISprite).
//
// Ownership: the library owns the device, its unit manager, the texture pool
// and the sprite batch; callers keep the interface pointers and integer ids
// and never delete them. The slot order of every interface here is binding:
// callers in other deliverables use the virtual tables.
//
// Unit operations take ids through pointers to int: they read the id, the
// creating operations write the new id back, some releasing ones write -1.
// Operations that report success answer 1, failure 0, unless noted.
#pragma once

#include "d3d9/d3d9.h"
#include "math/zetvector.h"
#include "win32/handles.h"
#include "win32/types.h"

class CEvent;

// The notification function a prototype is created with: 9000/9001 target
// accepted/rejected, 9002/9003 first/second pointer button down on a layer;
// the result is ignored.
using UnitCallback = int (*)(int instanceId, int layerId, int code, int param, void* data);

// Input of the layer hit test: coordinates of instance positions; buttons
// non-zero while down.
struct PointerState
{
    float x;
    float y;
    int firstButton;
    int secondButton;
};

// The parameters of a frame's texture load, handed on to ITexture::LoadTexture.
// On return from AddFrame width and height hold the loaded texture's size.
struct TextureParams
{
    const char* fileName;
    const float* colorKey; // red, green, blue, alpha; null for none
    float scale;           // not read
    IDirect3DTexture9* texture;
    bool flag;
    const char* fileName2;
    float width;
    float height;
    bool keepSize;
};

// The bounding rectangle of an instance, each edge truncated toward zero.
struct KXRect
{
    int x0;
    int x1;
    int y0;
    int y1;
};

// The library's texture pool: texture ids for image files and pixel data.
class ITexture
{
public:
    // Frees the table; textures still in it are released by the device's
    // ReleaseDeviceObjects, not here.
    virtual ~ITexture() {}

    // The id of the texture, or -1. A name already in the pool (compared
    // case-sensitively) answers its id at once and loads nothing.
    virtual int LoadTexture(const char* name, const float* colorKey, float scale, IDirect3DTexture9* texture,
                            BYTE flag, const char* name2, float width, float height, BYTE keepSize) = 0;
    // The slot becomes empty; other ids stay. Always 0.
    virtual int ReleaseTexture(int id) = 0;
    virtual void ReleaseAllTextures() = 0;
    // Size of the source image; (0, 0) for -1.
    virtual void GetTextureSize(int id, int* width, int* height) = 0;
    virtual int CreateLuminanceTexture(const BYTE* pixels, int width, int height) = 0;
    // 0, E_FAIL for null pixels, or the Direct3D error.
    virtual HRESULT UpdateTexturePixels(const DWORD* pixels, int id) = 0;
    // Pixels equal to the key colour get the new colour; the unlock's result.
    virtual HRESULT ReplaceColor(int id, float keyRed, float keyGreen, float keyBlue, float keyAlpha,
                                 float newRed, float newGreen, float newBlue, float newAlpha) = 0;
};

// The library's sprite batch: up to 1000 sprites between two flushes.
class ISprite
{
public:
    virtual ~ISprite() {}
    // centre is read at flush time and must stay valid until then. Always 0.
    virtual int Draw(int textureId, const CVector3D* position, int drawParameter,
                     const CVector3D* centre) = 0;
};

class IKXDevice
{
public:
    virtual ~IKXDevice() {}

    // 1 when the required runtime is present; otherwise asks and reports.
    virtual int CheckDirectXVersion(HWND window) = 0;
    // Makes the program's folder current, opens the log, creates the unit
    // manager. Always 0.
    virtual int Init() = 0;
    virtual void Shutdown() = 0;

    virtual int CreatePrototype(int* prototype, UnitCallback callback) = 0;
    virtual int ReleasePrototype(int* prototype) = 0;
    virtual int SavePrototype(int* prototype, const char* fileName) = 0;
    virtual int LoadPrototype(int* prototype, const char* fileName, UnitCallback callback) = 0;
    virtual int GetEventCount(int* prototype) = 0;
    virtual CEvent* GetEventAt(int* prototype, int index) = 0;

    // Binds Direct3D for the texture pool and the sprite batch. Always 0.
    virtual int SetDirect3DDevice(IDirect3DDevice9* device) = 0;
    virtual int MoveInstances(int ignored, const float* elapsed, int ignored2, int enabled) = 0;
    virtual int HitTestLayer(int* instance, int* layer, const PointerState* pointer) = 0;
    // Instance -1 draws all instances; then flushes the sprite batch. time and
    // view are not read. Always 0.
    virtual int Render(int* instance, const float* time, const float* elapsed, int ignored,
                       const void* view) = 0;
    virtual void SetViewOffset(int x, int y) = 0;
    virtual int OnResetDevice(int ignored, const void* view) = 0;
    virtual int OnLostDevice() = 0;
    virtual int ReleaseDeviceObjects() = 0;

    virtual int AddLayer(int* prototype, int* layer, const char* name) = 0;
    virtual void SetLayerVisible(int* prototype, int* layer, int visible) = 0;
    virtual int GetLayerVisible(int* prototype, int* layer) = 0;
    virtual void ResetLayerOffset(int* prototype, int* layer) = 0;
    virtual int RemoveLayer(int* prototype, int* layer) = 0;
    // The new path's id, or -1.
    virtual int AddAnimationPath(int* prototype, int* layer, const char* name) = 0;
    virtual int RemoveAnimationPath(int* prototype, int* layer, int* path) = 0;
    virtual int SetFrameTime(int* prototype, int* layer, int* path, const float* seconds) = 0;
    virtual float GetFrameTime(int* prototype, int* layer, int* path) = 0;
    virtual int AddFrame(int* prototype, int* layer, int* path, int* frame, const TextureParams* texture) = 0;
    virtual int RemoveFrame(int* prototype, int* layer, int* path, int* frame) = 0;
    virtual int SetFrameColorKey(int* prototype, int* layer, int* path, int* frame,
                                 const float colour[4]) = 0;

    virtual int AddEvent(int* prototype, const char* name, int playMode, int layerId, int pathId, int loop,
                         float x, float y, float z, float w) = 0;
    virtual int SetEvent(int* prototype, const char* name, int playMode, int layerId, int pathId, int loop,
                         float x, float y, float z, float w) = 0;
    virtual int RestartInstanceEvent(int* instance, int* slot, int ignored) = 0;
    virtual int RemoveFirstEvent(int* prototype) = 0;
    // 2, 4, 8 or 12 headings.
    virtual int SetDirectionCount(int* prototype, int count) = 0;
    // Keeps its slot; does nothing and answers 0.
    virtual int Reserved(int, int, int) = 0;

    virtual int CreateInstance(int* instance, int* prototype) = 0;
    virtual int ReleaseInstance(int* instance) = 0;
    virtual CVector3D GetInstancePosition(int* instance) = 0;
    virtual CVector3D GetInstanceCenter(int* instance) = 0;
    virtual KXRect GetInstanceRect(int* instance) = 0;
    virtual int SetInstancePosition(int* instance, const CVector3D* position) = 0;
    virtual int SetInstanceSpeed(int* instance, const CVector3D* speed) = 0;
    virtual CVector3D GetInstanceSpeed(int* instance) = 0;
    virtual CVector3D GetInstanceHeading(int* instance) = 0;
    virtual int SetLayerOffset(int* instance, int* layer, const CVector3D* offset) = 0;
    virtual CVector3D GetLayerOffset(int* instance, int* layer) = 0;
    virtual int SetInstanceEvent(int* instance, int slot, const char* eventName) = 0;
    virtual int SetInstanceEventPlay(int* instance, int* slot, int playMode, int loop) = 0;
    virtual int GetEvent(int* prototype, const char* name, int* playMode, int* layerId, int* pathId,
                         int* loop, CVector3D* vector) = 0;
    virtual int GetInstanceDirection(int* instance) = 0;
    // Sets the target and heading; notifies 9000 or 9001.
    virtual int MoveInstanceTo(int* instance, const CVector3D* target) = 0;
    virtual int SetInstanceTag(int* instance, int tag) = 0;
    virtual int GetInstanceTag(int* instance) = 0;
    virtual void SetInstanceUserValue(int* instance, int value) = 0;
    virtual int GetInstanceUserValue(int* instance) = 0;
    virtual void SetInstanceDrawRequest(int* instance, bool request) = 0;
    virtual bool GetInstanceDrawRequest(int* instance) = 0;
    // Calls the prototype's UnitCallback with exactly these values.
    virtual int NotifyInstance(int instance, int layerId, int code, int param, void* data) = 0;
    virtual int GetPrototypeCount() = 0;
    virtual int CountInstances(int* prototype) = 0;
    virtual void SetPrototypeMobile(int* prototype, bool mobile) = 0;
    virtual bool GetPrototypeMobile(int* prototype) = 0;
    // Queues one sprite anchored at its top-left corner; drawn at the next
    // Render. Always 0.
    virtual int DrawTexture(int* textureId, const CVector3D* position, int ignored, int ignored2,
                            int ignored3) = 0;
    virtual int SetLayerPathFrame(int* instance, int* layer, int* frame) = 0;
    virtual ITexture* GetTexturePool() = 0;
    virtual ISprite* GetSprite() = 0;
};

// The library's exports (C linkage). Both answer E_FAIL (0x80004005) for a
// filled (create) or empty (release) slot and change nothing then. Release
// does not shut the device down: the caller calls Shutdown first.
extern "C"
{
    using PFN_CreateKXDevice = HRESULT (*)(HINSTANCE instance, IKXDevice** device);
    using PFN_ReleaseKXDevice = HRESULT (*)(IKXDevice** device);
}
