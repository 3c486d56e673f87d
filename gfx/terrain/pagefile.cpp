/*
 * Turns a PageFileData into one flat byte sequence and back. EncodePageFile writes the page
 * origin, the five boxes, the counted vertices and then each patch record with its two index
 * lists. DecodePageFile reads the same fields in the same order and rejects counts the remaining
 * bytes cannot hold, misplaced patches and out-of-range indices. WritePageFile and ReadPageFile
 * wrap both with the page's file name, and reading also checks the stored origin against the
 * requested page. Writer and reader, WriteVertex and ReadVertex included, must stay in step field
 * for field.
 */
#include "gfx/terrain/pagefile.h"

#include "gfx/terrain/terrainio.h"

namespace zet_terrain
{
namespace
{

// Far above the largest page a build writes (about 16 MB).
constexpr std::size_t kPageFileLimit = 256u * 1024u * 1024u;
// Counts the bytes written before the vertices; it is used only to size the reservation in
// EncodePageFile.
constexpr std::size_t kPageHeaderBytes = 252;

void WriteVertex(ByteWriter& out, const TerrainVertex& v)
{
    out.F32(v.x);
    out.F32(v.y);
    out.F32(v.z);
    out.U32(v.colour);
    for (const auto& pair : v.tex)
    {
        out.F32(pair[0]);
        out.F32(pair[1]);
    }
}

void ReadVertex(ByteReader& in, TerrainVertex& v)
{
    in.F32(v.x);
    in.F32(v.y);
    in.F32(v.z);
    in.U32(v.colour);
    for (auto& pair : v.tex)
    {
        in.F32(pair[0]);
        in.F32(pair[1]);
    }
}

bool ReadList(ByteReader& in, std::uint32_t count, std::vector<std::uint16_t>& list)
{
    // Dividing the remaining bytes by 2, instead of multiplying the count, avoids overflow and
    // stops a damaged count from allocating a list larger than the file could fill.
    if (in.Remaining() / 2 < count)
        return false;
    list.resize(count);
    for (std::uint16_t& index : list)
        in.U16(index);
    return in.Ok();
}

// Every index of both lists must name a vertex of the patch's own range.
bool ListInRange(const std::vector<std::uint16_t>& list, const PatchRecord& patch)
{
    // Indices are offsets from minVertex, so the largest allowed is maxVertex - minVertex: with
    // vertices 100 to 1129 the span is 1029. The decoder tests minVertex <= maxVertex first, so
    // the subtraction does not wrap.
    const std::uint32_t span = patch.maxVertex - patch.minVertex;
    for (const std::uint16_t index : list)
        if (index > span)
            return false;
    return true;
}

} // namespace

void SetQuadrantBoxes(PageFileData& page)
{
    const auto x = static_cast<float>(page.pageX);
    const auto z = static_cast<float>(page.pageZ);
    const float half = kPageSide / 2.0f;
    for (int q = 0; q < 4; ++q)
    {
        // q % 2 picks the x half and q / 2 the z half, so quadrant 3 starts at (x + 512, z + 512).
        const float x0 = x + (q % 2) * half;
        const float z0 = z + (q / 2) * half;
        page.quadrants[q].min = ZetVector(x0, -999999.0f, z0);
        page.quadrants[q].max = ZetVector(x0 + half, 999999.0f, z0 + half);
        page.quadrants[q].centre = ZetVector(0.0f, 0.0f, 0.0f);
    }
}

std::vector<std::uint8_t> EncodePageFile(const PageFileData& page)
{
    ByteWriter out;
    // Precomputed from the same counts the loop writes, at two bytes per index.
    std::size_t size = kPageHeaderBytes + page.vertices.size() * kTerrainVertexBytes;
    for (const PatchRecord& patch : page.patches)
        size += kPatchRecordHeaderBytes + 2 * (patch.high.size() + patch.low.size());
    out.Reserve(size);
    out.U32(page.pageX);
    out.U32(page.pageZ);
    for (const ZetAabb& box : page.quadrants)
        out.Box(box);
    out.Box(page.pageBox);
    out.U32(static_cast<std::uint32_t>(page.vertices.size()));
    for (const TerrainVertex& v : page.vertices)
        WriteVertex(out, v);
    // Patches are written in array order, [a * 16 + b], which is the order DecodePageFile reads
    // them through Patch(a, b).
    for (const PatchRecord& patch : page.patches)
    {
        out.Box(patch.box);
        out.I32(patch.patchX);
        out.I32(patch.patchZ);
        out.U32(static_cast<std::uint32_t>(patch.high.size()));
        out.U32(static_cast<std::uint32_t>(patch.low.size()));
        out.U32(patch.minVertex);
        out.U32(patch.maxVertex);
        for (const std::uint16_t index : patch.high)
            out.U16(index);
        for (const std::uint16_t index : patch.low)
            out.U16(index);
    }
    return out.Bytes();
}

bool DecodePageFile(std::span<const std::uint8_t> bytes, PageFileData& page, std::string& error)
{
    ByteReader in(bytes);
    in.U32(page.pageX);
    in.U32(page.pageZ);
    for (ZetAabb& box : page.quadrants)
        in.Box(box);
    in.Box(page.pageBox);
    std::uint32_t vertexCount = 0;
    // On any false return, page may already hold the fields read so far; error carries the reason.
    if (!in.U32(vertexCount))
    {
        error = "page file is truncated in its header";
        return false;
    }
    // The division again stops a huge vertex count from overflowing or from resizing the vertices
    // beyond what the bytes hold.
    if (in.Remaining() / kTerrainVertexBytes < vertexCount)
    {
        error = "page file holds fewer than its " + std::to_string(vertexCount) + " vertices";
        return false;
    }
    page.vertices.resize(vertexCount);
    for (TerrainVertex& v : page.vertices)
        ReadVertex(in, v);
    for (int a = 0; a < kPatchesPerPageSide; ++a)
        for (int b = 0; b < kPatchesPerPageSide; ++b)
        {
            PatchRecord& patch = page.Patch(a, b);
            const std::string where = "patch [" + std::to_string(a) + "][" + std::to_string(b) + "]";
            std::uint32_t highCount = 0;
            std::uint32_t lowCount = 0;
            in.Box(patch.box);
            in.I32(patch.patchX);
            in.I32(patch.patchZ);
            in.U32(highCount);
            in.U32(lowCount);
            in.U32(patch.minVertex);
            if (!in.U32(patch.maxVertex))
            {
                error = "page file is truncated at " + where;
                return false;
            }
            // Each record must sit at its own block: a = 3 requires patchX 192.
            if (patch.patchX != a * kPatchSide || patch.patchZ != b * kPatchSide)
            {
                error = where + " is out of its place";
                return false;
            }
            if (highCount % 3 != 0 || lowCount % 3 != 0)
            {
                error = where + " has a list length that is no multiple of 3";
                return false;
            }
            if (!ReadList(in, highCount, patch.high) || !ReadList(in, lowCount, patch.low))
            {
                error = "page file is truncated in the lists of " + where;
                return false;
            }
            // A patch with no triangles skips the range checks, since its minVertex may still be
            // kNoMinVertex.
            if (highCount == 0 && lowCount == 0)
                continue;
            // A low list without a high list is refused, and maxVertex < vertexCount makes every
            // in-range relative index also a valid page vertex.
            if (highCount == 0 || patch.minVertex > patch.maxVertex || patch.maxVertex >= vertexCount ||
                !ListInRange(patch.high, patch) || !ListInRange(patch.low, patch))
            {
                error = where + " names vertices outside its range";
                return false;
            }
        }
    if (in.Remaining() != 0)
    {
        error = "page file has " + std::to_string(in.Remaining()) + " bytes after its last patch";
        return false;
    }
    return true;
}

bool WritePageFile(const std::wstring& base, int i, int j, const PageFileData& page)
{
    return WriteWholeFile(PageFileName(base, i, j, L".MTD"), EncodePageFile(page));
}

bool ReadPageFile(const std::wstring& base, int i, int j, PageFileData& page, IZetTextLog* log)
{
    const std::wstring path = PageFileName(base, i, j, L".MTD");
    const std::string name = NarrowFromWide(path);
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, kPageFileLimit))
    {
        LogLine(log, "TERRAIN: cannot read page file %s\n", name.c_str());
        return false;
    }
    std::string error;
    if (!DecodePageFile(bytes, page, error))
    {
        LogLine(log, "TERRAIN: %s: %s\n", name.c_str(), error.c_str());
        return false;
    }
    // The stored origin must be kPageSide times the requested indices: page (2, 1) must hold pageX
    // 2048 and pageZ 1024.
    if (page.pageX != static_cast<std::uint32_t>(kPageSide * i) ||
        page.pageZ != static_cast<std::uint32_t>(kPageSide * j))
    {
        LogLine(log, "TERRAIN: %s: the file belongs to another page\n", name.c_str());
        return false;
    }
    return true;
}

} // namespace zet_terrain
