/*
 * Keeps up to 500 named animations in fixed slots, each holding parallel lists of frame textures
 * and frame vectors. Animate picks the frame to show, advancing once the elapsed time has passed
 * the frame time. RenderAnimation queues that frame with the sprite manager and adds the passing
 * time while the animation plays. Callers therefore alternate Animate and RenderAnimation each
 * tick. Only one animation is current, and switching to another resets the previous one's frame to
 * 0.
 */
#include "gfx/anim2d/animation2d.h"

#include <cstring>
#include <new>

#include "gfx/include/zetgfxdevice.h"

CAnimation2D::CAnimation2D() = default;
CAnimation2D::~CAnimation2D() = default;

CAnimation2D::Animation* CAnimation2D::Find(int animation) const
{
    // An index in range whose slot is empty also yields null.
    if (animation < 0 || animation >= kMaxAnimations)
        return nullptr;
    return m_slots[static_cast<std::size_t>(animation)].get();
}

int CAnimation2D::AddAnimation(const char* name)
{
    // Names of 100 characters or more are refused, so strcpy always fits 99 characters and the
    // terminator.
    if (name == nullptr || std::strlen(name) >= kNameSize)
        return -1;
    // Takes the lowest empty slot.
    for (int slot = 0; slot < kMaxAnimations; ++slot)
    {
        std::unique_ptr<Animation>& entry = m_slots[static_cast<std::size_t>(slot)];
        if (entry)
            continue;
        entry.reset(new (std::nothrow) Animation);
        if (!entry)
            return -1;
        std::strcpy(entry->name, name);
        ++m_count;
        return slot;
    }
    return -1;
}

int CAnimation2D::DeleteAnimation(int animation)
{
    if (Find(animation) == nullptr)
        return ZET_FAILED;
    m_slots[static_cast<std::size_t>(animation)].reset();
    --m_count;
    return ZET_OK;
}

int CAnimation2D::AddFrame(int animation, int textureId, const ZetVector* vector)
{
    Animation* a = Find(animation);
    if (a == nullptr || vector == nullptr)
        return ZET_FAILED;
    // The vector goes in first; if the texture then fails, the vector is removed again so both
    // lists keep the same length and frame k means the same entry in each.
    if (const HRESULT hr = a->frameVectors.Add(*vector); FAILED(hr))
        return hr;
    if (const HRESULT hr = a->frameTextures.Add(textureId); FAILED(hr))
    {
        a->frameVectors.Remove(a->frameVectors.GetSize() - 1);
        return hr;
    }
    return ZET_OK;
}

int CAnimation2D::RemoveFrame(int animation, int frame)
{
    Animation* a = Find(animation);
    if (a == nullptr || frame < 0 || frame >= a->frameTextures.GetSize())
        return ZET_FAILED;
    a->frameTextures.Remove(frame);
    a->frameVectors.Remove(frame);
    // The frame shown must stay one of those left.
    if (a->frameIndex >= a->frameTextures.GetSize())
        a->frameIndex = 0;
    return ZET_OK;
}

int CAnimation2D::Animate(int animation, int mode)
{
    Animation* a = Find(animation);
    if (a == nullptr)
        return ZET_FAILED;
    const int frames = a->frameTextures.GetSize();
    // A texture of -1 makes RenderAnimation queue nothing.
    if (frames == 0)
    {
        a->currentTexture = -1;
        return ZET_FAILED;
    }
    // A single frame is shown without setting playing, so its elapsed time never grows.
    if (frames < 2)
    {
        a->currentTexture = a->frameTextures[0];
        a->frameVector = a->frameVectors[0];
        return ZET_OK;
    }
    a->playing = true;
    if (animation != m_current)
    {
        if (Animation* previous = Find(m_current))
            previous->frameIndex = 0;
        m_current = animation;
    }
    // The test is strict and leftover time is dropped when elapsed resets. With a frame time of
    // 0.1 and renders of 0.06 s, elapsed reads 0.06 and then 0.12, so the second Animate after
    // rendering advances. The default frame time of 0 advances on any Animate that follows a
    // render.
    if (a->frameTime < a->elapsed)
    {
        switch (mode)
        {
        case ZET_ANIMATION_ONCE:
            a->visible = true;
            // Once mode stops on the last frame; loop mode wraps to 0.
            if (a->frameIndex < frames - 1)
                ++a->frameIndex;
            break;
        case ZET_ANIMATION_LOOP:
            a->visible = true;
            a->frameIndex = a->frameIndex + 1 < frames ? a->frameIndex + 1 : 0;
            break;
        // An unknown mode fails after playing was already set, and elapsed is left as it was.
        default:
            return ZET_FAILED;
        }
        a->elapsed = 0.0f;
    }
    a->currentTexture = a->frameTextures[a->frameIndex];
    a->frameVector = a->frameVectors[a->frameIndex];
    return ZET_OK;
}

int CAnimation2D::StopAnimation(int animation, int textureId)
{
    Animation* a = Find(animation);
    if (a == nullptr)
        return ZET_FAILED;
    a->playing = false;
    // The given texture is shown in place of the frame; the frame index is kept.
    a->currentTexture = textureId;
    return ZET_OK;
}

int CAnimation2D::RenderAnimation(int animation, ZetVector* position, float elapsedSeconds, bool world)
{
    Animation* a = Find(animation);
    if (a == nullptr || position == nullptr)
        return ZET_FAILED;
    if (!a->visible)
        return ZET_OK;
    // Before the first Animate (or without frames) there is nothing to show.
    if (m_sprites != nullptr && a->currentTexture >= 0)
    {
        if (world)
            m_sprites->AddWorldSprite(a->currentTexture, position, 0, 0, nullptr, 0);
        else
            m_sprites->AddSpriteTextureSize(a->currentTexture, *position, nullptr, 0);
    }
    if (a->playing)
        a->elapsed += elapsedSeconds;
    return ZET_OK;
}

int CAnimation2D::GetAnimationCount()
{
    return m_count;
}

int CAnimation2D::FindAnimation(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int slot = 0; slot < kMaxAnimations; ++slot)
        if (const Animation* a = m_slots[static_cast<std::size_t>(slot)].get();
            a != nullptr && std::strcmp(a->name, name) == 0)
            return slot;
    return -1;
}

ZetVector* CAnimation2D::GetFrameVector(int animation)
{
    Animation* a = Find(animation);
    // The pointer aims into the slot's animation, which DeleteAnimation frees.
    return a != nullptr ? &a->frameVector : nullptr;
}

void CAnimation2D::SetFrameTime(int animation, const float* seconds)
{
    if (Animation* a = Find(animation); a != nullptr && seconds != nullptr)
        a->frameTime = *seconds;
}

int CAnimation2D::GetFrameIndex(int animation) const
{
    const Animation* a = Find(animation);
    return a != nullptr ? a->frameIndex : -1;
}

int CAnimation2D::GetCurrentTexture(int animation) const
{
    const Animation* a = Find(animation);
    return a != nullptr ? a->currentTexture : -1;
}

bool CAnimation2D::IsPlaying(int animation) const
{
    const Animation* a = Find(animation);
    return a != nullptr && a->playing;
}
