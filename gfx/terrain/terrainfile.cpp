/*
 * Converts the terrain file between its fixed 573-byte little-endian layout and TerrainFileData,
 * and reads or writes it through the whole-file helpers. The layout is pages per side, position,
 * light direction and colour, water level, stretch, height scale, a second stretch, then 256
 * UTF-16 units of height-map name. Two private converters move the name between wide strings and
 * UTF-16, pairing surrogates for code points above 0xFFFF. Decoding fills a local copy and assigns
 * the output only when every check passes.
 */
#include "gfx/terrain/terrainfile.h"

#include "gfx/terrain/terrainio.h"

namespace zet_terrain
{
namespace
{

// The pages per side the page table and the page files are laid out for.
constexpr std::uint8_t kPagesPerSide = 4;

std::u16string Utf16FromWide(const std::wstring& text)
{
    std::u16string out;
    for (const wchar_t c : text)
    {
        const auto code = static_cast<std::uint32_t>(c);
        // Code points past 0xFFFF become a surrogate pair: U+1F600 gives 0xD83D then 0xDE00, and
        // values above 0x10FFFF become 0xFFFD.
        if (code >= 0x10000 && code <= 0x10FFFF)
        {
            out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        }
        else
            out.push_back(static_cast<char16_t>(code <= 0xFFFF ? code : 0xFFFD));
    }
    return out;
}

std::wstring WideFromUtf16(const std::u16string& text)
{
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const std::uint32_t unit = text[i];
        // Only a high surrogate directly followed by a low one is joined; an unpaired surrogate is
        // copied as a single value.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
        {
            out.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
            ++i;
        }
        else
            out.push_back(static_cast<wchar_t>(unit));
    }
    return out;
}

} // namespace

std::vector<std::uint8_t> EncodeTerrainFile(const TerrainFileData& data)
{
    ByteWriter out;
    out.Reserve(kTerrainFileBytes);
    // 1 + 16 + 16 + 12 + 4 × 4 + 256 × 2 = 573 bytes, since each vector writes four floats
    // including w.
    out.U8(data.pagesPerSide);
    out.Vector(data.position);
    out.Vector(data.lightDirection);
    for (const float c : data.lightColour)
        out.F32(c);
    out.F32(data.waterLevel);
    out.F32(data.stretch);
    out.F32(data.heightScale);
    // Stretch fills both stretch fields; the second is the one DecodeTerrainFile keeps.
    out.F32(data.stretch);
    std::u16string name = Utf16FromWide(data.heightMapName);
    // Cutting to 255 units keeps at least one zero unit after the name.
    if (name.size() > kHeightMapNameUnits - 1)
        name.resize(kHeightMapNameUnits - 1);
    // The units after the terminator are written as zeros, so two builds of
    // one terrain give the same bytes.
    name.resize(kHeightMapNameUnits, u'\0');
    for (const char16_t unit : name)
        out.U16(unit);
    return out.Bytes();
}

bool DecodeTerrainFile(std::span<const std::uint8_t> bytes, TerrainFileData& data, std::string& error)
{
    // Only the exact size is accepted, so the bytes always suffice for the reads below.
    if (bytes.size() != kTerrainFileBytes)
    {
        error = "terrain file holds " + std::to_string(bytes.size()) + " bytes, not " +
                std::to_string(kTerrainFileBytes);
        return false;
    }
    ByteReader in(bytes);
    TerrainFileData read;
    float stretchAgain = 0.0f;
    in.U8(read.pagesPerSide);
    in.Vector(read.position);
    in.Vector(read.lightDirection);
    for (float& c : read.lightColour)
        in.F32(c);
    in.F32(read.waterLevel);
    in.F32(read.stretch);
    in.F32(read.heightScale);
    in.F32(stretchAgain);
    std::u16string name;
    bool terminated = false;
    // All 256 units are read so the reader reaches the end; units after the first zero are
    // skipped.
    for (std::size_t i = 0; i < kHeightMapNameUnits; ++i)
    {
        std::uint16_t unit = 0;
        in.U16(unit);
        if (unit == 0)
            terminated = true;
        if (!terminated)
            name.push_back(static_cast<char16_t>(unit));
    }
    if (!in.Ok())
    {
        error = "terrain file is truncated";
        return false;
    }
    if (read.pagesPerSide != kPagesPerSide)
    {
        error = "terrain file has " + std::to_string(read.pagesPerSide) + " pages per side, not 4";
        return false;
    }
    if (!terminated)
    {
        error = "height-map name of the terrain file is not terminated";
        return false;
    }
    // The second stretch field is the one a load keeps.
    read.stretch = stretchAgain;
    read.heightMapName = WideFromUtf16(name);
    data = read;
    return true;
}

bool WriteTerrainFile(const std::wstring& path, const TerrainFileData& data)
{
    return WriteWholeFile(path, EncodeTerrainFile(data));
}

bool ReadTerrainFile(const std::wstring& path, TerrainFileData& data, IZetTextLog* log)
{
    std::vector<std::uint8_t> bytes;
    // One byte more than the format holds, so an over-long file is seen.
    if (!ReadWholeFile(path, bytes, kTerrainFileBytes + 1))
    {
        LogLine(log, "TERRAIN: cannot read terrain file %s\n", NarrowFromWide(path).c_str());
        return false;
    }
    std::string error;
    // Size, page-count and terminator failures are logged with the path, and data is left as it
    // was.
    if (!DecodeTerrainFile(bytes, data, error))
    {
        LogLine(log, "TERRAIN: %s: %s\n", NarrowFromWide(path).c_str(), error.c_str());
        return false;
    }
    return true;
}

} // namespace zet_terrain
