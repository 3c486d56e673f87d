// CAnimation2D: the graphics library's 2D animation manager behind
// IZetAnimationManager2D.
//
// A fixed table of 500 slots holds the animations; a deleted animation leaves
// its slot empty, and the next new animation takes the lowest empty slot, so
// the indices callers hold for the others never change. The manager queues
// sprites with the sprite manager it is handed (SetSpriteManager); frames
// name textures by texture-manager id and are drawn at the texture's size.
//
// Ownership: the graphics device owns the manager; the manager owns its
// animations and their frames. The sprite manager is the library's and only
// borrowed.
#pragma once

#include <array>
#include <memory>

#include "gfx/include/zetanimationmanager2d.h"
#include "gfx/include/zetspritemanager.h"
#include "misc/memorymanager.h"

class CAnimation2D : public IZetAnimationManager2D
{
public:
    static constexpr int kMaxAnimations = 500;
    static constexpr int kNameSize = 100;

    CAnimation2D();
    ~CAnimation2D() override;
    CAnimation2D(const CAnimation2D&) = delete;
    CAnimation2D& operator=(const CAnimation2D&) = delete;

    int AddAnimation(const char* name) override;
    int DeleteAnimation(int animation) override;
    int AddFrame(int animation, int textureId, const ZetVector* vector) override;
    int RemoveFrame(int animation, int frame) override;
    int Animate(int animation, int mode) override;
    int StopAnimation(int animation, int textureId) override;
    int RenderAnimation(int animation, ZetVector* position, float elapsedSeconds, bool world) override;
    int GetAnimationCount() override;
    int FindAnimation(const char* name) override;
    ZetVector* GetFrameVector(int animation) override;
    void SetFrameTime(int animation, const float* seconds) override;

    // The sprite manager frames are queued with; without one nothing is queued.
    void SetSpriteManager(IZetSpriteManager* sprites) { m_sprites = sprites; }

    // For tests: the frame shown and the texture drawn, -1 for an unknown index.
    int GetFrameIndex(int animation) const;
    int GetCurrentTexture(int animation) const;
    bool IsPlaying(int animation) const;

private:
    struct Animation
    {
        char name[kNameSize] = "UNDEFINED";
        CGrowableArray<int> frameTextures;
        CGrowableArray<ZetVector> frameVectors;
        int currentTexture = -1;
        bool playing = false;
        float frameTime = 0.0f;
        float elapsed = 0.0f;
        int frameIndex = 0;
        bool visible = true;
        ZetVector frameVector{9.99f, 9.99f, 9.99f};
    };

    Animation* Find(int animation) const;

    std::array<std::unique_ptr<Animation>, kMaxAnimations> m_slots;
    int m_count = 0;
    int m_current = 0;
    IZetSpriteManager* m_sprites = nullptr;
};
