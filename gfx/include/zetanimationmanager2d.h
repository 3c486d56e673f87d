// The 2D animation interface of the graphics device: flip-book animations,
// each a named list of frames (a texture-manager id with a vector attached),
// stepped at a fixed frame time and queued with the sprite manager as screen
// sprites or camera-facing world sprites.
//
// Ownership: the graphics device owns the manager (created with its other
// managers, deleted at its cleanup); the manager owns every animation and its
// frames. Callers keep animation indices; an index stays valid until its
// animation is deleted, and a new animation takes the lowest free index. The
// pointer from GetFrameVector lives as long as its animation. The slot order
// of the operations is binding: callers in other deliverables use the
// virtual table.
//
// Results are 0 for success and 2 for an index without an animation (or
// another failure the operation names).
#pragma once

#include "math/zetvector.h"

// Animate's modes.
enum ZetAnimationMode : int
{
    ZET_ANIMATION_ONCE = 0, // stops on the last frame
    ZET_ANIMATION_LOOP = 1, // starts over after the last frame
};

class IZetAnimationManager2D
{
public:
    // Destroys every animation with its frames.
    virtual ~IZetAnimationManager2D() {}

    // The index of a new animation named name (shorter than 100 characters),
    // or -1 when it cannot be made (500 exist, or the name is too long).
    virtual int AddAnimation(const char* name) = 0;
    virtual int DeleteAnimation(int animation) = 0;
    // Appends a frame: a texture id and a copy of the vector.
    virtual int AddFrame(int animation, int textureId, const ZetVector* vector) = 0;
    // Removes a frame; later frames move down.
    virtual int RemoveFrame(int animation, int frame) = 0;
    // Called once per frame by the owner: steps the animation when more than
    // its frame time has passed and picks the frame to draw. Animating
    // another animation than last time rewinds the previous one. 2 for an
    // unknown mode when a step is due, or for an animation without frames
    // (which then draws nothing).
    virtual int Animate(int animation, int mode) = 0;
    // Freezes the animation on a still texture.
    virtual int StopAnimation(int animation, int textureId) = 0;
    // Queues the current frame at position (screen pixels, or a world point
    // with world set) at the texture's size and lets elapsedSeconds pass
    // while the animation plays.
    virtual int RenderAnimation(int animation, ZetVector* position, float elapsedSeconds, bool world) = 0;
    // Animations that exist.
    virtual int GetAnimationCount() = 0;
    // The lowest index whose animation is named name (case-sensitive), or -1.
    virtual int FindAnimation(const char* name) = 0;
    // The vector of the frame picked last; null for an unknown index.
    virtual ZetVector* GetFrameVector(int animation) = 0;
    // Seconds per frame; a null pointer changes nothing.
    virtual void SetFrameTime(int animation, const float* seconds) = 0;
};
