/*
 * Keeps one shared list of fonts and one of textures, which dialogs refer to by index, and ties
 * their Direct3D objects to the device lifecycle. AddFont and AddTexture record a description and
 * return its index, and they create the object at once only when a device is present.
 * OnCreateDevice makes the sprite and every missing font and texture. OnLostDevice and
 * OnResetDevice pass those notices on to the sprite and the fonts. OnDestroyDevice releases every
 * object but keeps the descriptions, so indices stay valid when the device is made again.
 */
#include "dxut/gui/resourcemanager.h"

#include "d3dx/texture.h"

CDXUTDialogResourceManager* DXUTGetGlobalDialogResourceManager()
{
    // Never destroyed: its fonts and textures are released with the device
    // (OnDestroyDevice); at exit the graphics libraries may be gone already.
    static auto* manager = new CDXUTDialogResourceManager;
    return manager;
}

CDXUTDialogResourceManager::~CDXUTDialogResourceManager()
{
    OnDestroyDevice();
}

// Returns S_OK or the last failure among the sprite, fonts and textures in that order; a failed
// sprite followed by a failed texture returns the texture's code. Failing nodes keep a null object
// and are tried again at the next device creation.
HRESULT CDXUTDialogResourceManager::OnCreateDevice(IDirect3DDevice9* device)
{
    if (device == nullptr)
        return E_INVALIDARG;
    // The framework and the graphics device both drive the hooks: the second
    // call for the same device finds everything made.
    if (device == m_device)
        return S_OK;
    // The old objects are released first, because CreateFont and CreateTexture skip nodes that
    // already hold an object and so would not build new ones for this device.
    if (m_device != nullptr)
        OnDestroyDevice();
    // The framework owns the device; fonts and the sprite hold their own references.
    m_device = device;
    HRESULT result = D3DXCreateSprite(m_device, &m_sprite);
    for (DXUTFontNode& node : m_fonts)
        if (HRESULT hr = CreateFont(node); FAILED(hr))
            result = hr;
    for (DXUTTextureNode& node : m_textures)
        if (HRESULT hr = CreateTexture(node); FAILED(hr))
            result = hr;
    return result;
}

HRESULT CDXUTDialogResourceManager::OnResetDevice()
{
    if (m_sprite != nullptr)
        m_sprite->OnResetDevice();
    for (DXUTFontNode& node : m_fonts)
        if (node.m_font != nullptr)
            node.m_font->OnResetDevice();
    return S_OK;
}

void CDXUTDialogResourceManager::OnLostDevice()
{
    if (m_sprite != nullptr)
        m_sprite->OnLostDevice();
    for (DXUTFontNode& node : m_fonts)
        if (node.m_font != nullptr)
            node.m_font->OnLostDevice();
}

void CDXUTDialogResourceManager::OnDestroyDevice()
{
    for (DXUTFontNode& node : m_fonts)
        if (node.m_font != nullptr)
        {
            node.m_font->Release();
            node.m_font = nullptr;
        }
    for (DXUTTextureNode& node : m_textures)
        if (node.m_texture != nullptr)
        {
            node.m_texture->Release();
            node.m_texture = nullptr;
        }
    if (m_sprite != nullptr)
    {
        m_sprite->Release();
        m_sprite = nullptr;
    }
    m_device = nullptr;
}

// Equal face, height and weight return the existing index, so each font is stored once. A failed
// creation is not reported: the node keeps a null font and OnCreateDevice tries again. Only a null
// face gives -1.
int CDXUTDialogResourceManager::AddFont(const WCHAR* faceName, LONG height, LONG weight)
{
    if (faceName == nullptr)
        return -1;
    for (std::size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i].m_face == faceName && m_fonts[i].m_height == height && m_fonts[i].m_weight == weight)
            return static_cast<int>(i);
    DXUTFontNode node;
    node.m_face = faceName;
    node.m_height = height;
    node.m_weight = weight;
    if (m_device != nullptr)
        CreateFont(node);
    m_fonts.push_back(std::move(node));
    return static_cast<int>(m_fonts.size() - 1);
}

int CDXUTDialogResourceManager::AddTexture(const WCHAR* fileName)
{
    if (fileName == nullptr)
        return -1;
    // Without a device, any entry with the same name is reused. With one, only an entry that holds
    // a texture is reused, so an entry whose creation failed falls through and is retried.
    for (std::size_t i = 0; i < m_textures.size(); ++i)
        if (m_textures[i].m_fileName == fileName && (m_device == nullptr || m_textures[i].m_texture != nullptr))
            return static_cast<int>(i);
    DXUTTextureNode node;
    node.m_fileName = fileName;
    if (m_device != nullptr)
    {
        if (FAILED(CreateTexture(node)))
            return -1;
    }
    else
    {
        // Without a device only the image size is read, so the size is known before any texture
        // exists; an unreadable file returns -1 and adds no entry.
        D3DXIMAGE_INFO info{};
        if (FAILED(D3DXGetImageInfoFromFileW(fileName, &info)))
            return -1;
        node.m_width = info.Width;
        node.m_height = info.Height;
    }
    // A file that failed once under this name is tried again, in its own slot.
    for (std::size_t i = 0; i < m_textures.size(); ++i)
        if (m_textures[i].m_fileName == fileName)
        {
            if (m_textures[i].m_texture != nullptr)
                m_textures[i].m_texture->Release();
            m_textures[i] = std::move(node);
            return static_cast<int>(i);
        }
    m_textures.push_back(std::move(node));
    return static_cast<int>(m_textures.size() - 1);
}

// Null for negative or too-large indices, such as the -1 that AddFont and AddTexture return on
// failure.
DXUTFontNode* CDXUTDialogResourceManager::GetFontNode(int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < m_fonts.size() ? &m_fonts[static_cast<std::size_t>(index)]
                                                                          : nullptr;
}

DXUTTextureNode* CDXUTDialogResourceManager::GetTextureNode(int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < m_textures.size()
               ? &m_textures[static_cast<std::size_t>(index)]
               : nullptr;
}

// A node that already holds a font is left as it is, so callers need not check it first.
HRESULT CDXUTDialogResourceManager::CreateFont(DXUTFontNode& node)
{
    if (node.m_font != nullptr)
        return S_OK;
    return D3DXCreateFontW(m_device, node.m_height, 0, static_cast<UINT>(node.m_weight), 1, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           node.m_face.c_str(), &node.m_font);
}

HRESULT CDXUTDialogResourceManager::CreateTexture(DXUTTextureNode& node)
{
    if (node.m_texture != nullptr)
        return S_OK;
    D3DXIMAGE_INFO info{};
    // The skin is drawn texel for texel: no resizing, one level, no filter.
    const HRESULT hr = D3DXCreateTextureFromFileExW(m_device, node.m_fileName.c_str(), D3DX_DEFAULT_NONPOW2,
                                                    D3DX_DEFAULT_NONPOW2, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                    D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, &info, nullptr,
                                                    &node.m_texture);
    if (FAILED(hr))
        return hr;
    // The size recorded is the file's own, because no resizing was requested.
    node.m_width = info.Width;
    node.m_height = info.Height;
    return S_OK;
}
