/*
 * Reads, parses and writes the terrain script. Tokens hands out whitespace-separated tokens in
 * order and counts every one it is asked for, so its error names the token's position.
 * ParseTerrainScript asks for them in a fixed order and fills a local TerrainScript, which it
 * moves into the caller's only when every value parses, so a failure leaves the caller's script as
 * it was. ReadTerrainScript adds the file read and the logging, and FormatTerrainScript writes
 * labels and values in the order the parser takes them.
 */
#include "gfx/terrain/terrainscript.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "gfx/terrain/terrainio.h"

namespace zet_terrain
{
namespace
{

// Far above any script a person writes: 260 names of 259 characters.
constexpr std::size_t kScriptFileLimit = 1024 * 1024;

class Tokens
{
public:
    Tokens(std::string_view text, std::string& error) : m_text(text), m_error(error) {}

    // The count rises before any check, so errors number tokens from 1 and a missing token still
    // gets its number: on the text "a", a second call fails as token 2. A token of exactly limit
    // characters is accepted.
    bool Next(const char* what, std::size_t limit, std::string_view& token)
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
        ++m_count;
        if (start == m_pos)
            return Fail(what, "is missing");
        if (m_pos - start > limit)
            return Fail(what, ("is longer than " + std::to_string(limit) + " characters").c_str());
        token = m_text.substr(start, m_pos - start);
        return true;
    }

    bool Label(const char* what)
    {
        std::string_view ignored;
        return Next(what, kScriptLabelLimit, ignored);
    }

    bool Name(const char* what, std::size_t limit, std::string& out)
    {
        std::string_view token;
        if (!Next(what, limit, token))
            return false;
        out.assign(token);
        return true;
    }

    bool Float(const char* what, float& out)
    {
        return Number(what, out, "is no number", [](const char* text, char** end) {
            const float value = std::strtof(text, end);
            // Infinities and NaN are refused like any other non-number.
            if (!std::isfinite(value))
                *end = const_cast<char*>(text);
            return value;
        });
    }

    // Base 10 only: "0x10" stops after the 0 and so fails the whole-token test.
    bool Int(const char* what, long& out)
    {
        return Number(what, out, "is no whole number",
                      [](const char* text, char** end) { return std::strtol(text, end, 10); });
    }

    bool LabelledFloat(const char* what, float& out) { return Label(what) && Float(what, out); }

private:
    // The whole token must be the number; a number that overflows is none.
    template <typename T, typename Parse>
    bool Number(const char* what, T& out, const char* problem, Parse parse)
    {
        std::string_view token;
        if (!Next(what, kScriptLabelLimit, token))
            return false;
        // strtof and strtol need a terminated string, which a string_view slice does not give.
        const std::string text(token);
        char* end = nullptr;
        // Cleared first because strtof and strtol never clear errno, so an older ERANGE would
        // otherwise fail a good number.
        errno = 0;
        const T value = parse(text.c_str(), &end);
        // "1.5x" fails on its leftover character, and a long that overflows, such as
        // 99999999999999999999, fails on ERANGE.
        if (end != text.c_str() + text.size() || errno == ERANGE)
            return Fail(what, problem);
        out = value;
        return true;
    }

    bool Fail(const char* what, const char* problem)
    {
        m_error = std::string("token ") + std::to_string(m_count) + " (" + what + ") " + problem;
        return false;
    }

    std::string_view m_text;
    std::string& m_error;
    std::size_t m_pos = 0;
    int m_count = 0;
};

} // namespace

bool ParseTerrainScript(std::string_view text, TerrainScript& script, std::string& error)
{
    Tokens in(text, error);
    TerrainScript read;
    // Two header tokens, such as the "TerrainScript 1" that FormatTerrainScript writes; neither is
    // checked.
    if (!in.Label("header") || !in.Label("header") ||
        !in.Name("terrain name", kScriptNameLimit, read.terrainName) ||
        !in.LabelledFloat("start x", read.start.x) || !in.LabelledFloat("start y", read.start.y) ||
        !in.LabelledFloat("start z", read.start.z) || !in.LabelledFloat("height scale", read.heightScale) ||
        !in.LabelledFloat("stretch", read.stretch))
        return false;
    for (std::string& texture : read.baseTextures)
        if (!in.Label("base texture") || !in.Name("base texture", kScriptTextureLimit, texture))
            return false;
    long frames = 0;
    if (!in.Label("water frame count") || !in.Int("water frame count", frames))
        return false;
    // Checked before resize so that a negative or huge count never sizes the vector; the upper
    // bound is kWaterFrameLimit, 257.
    if (frames < 0 || frames > kWaterFrameLimit)
    {
        error = "water frame count " + std::to_string(frames) + " is outside 0 to " +
                std::to_string(kWaterFrameLimit);
        return false;
    }
    read.waterFrames.resize(static_cast<std::size_t>(frames));
    for (std::string& frame : read.waterFrames)
        if (!in.Label("water frame") || !in.Name("water frame", kScriptTextureLimit, frame))
            return false;
    if (!in.LabelledFloat("water frame time", read.waterFrameTime) ||
        !in.LabelledFloat("water alpha", read.waterAlpha) || !in.LabelledFloat("water red", read.waterRed) ||
        !in.LabelledFloat("water green", read.waterGreen) || !in.LabelledFloat("water blue", read.waterBlue))
        return false;
    // Anything after the water blue value is not read, and the caller's script changes only here.
    script = std::move(read);
    return true;
}

bool ReadTerrainScript(const std::wstring& path, TerrainScript& script, IZetTextLog* log)
{
    std::vector<std::uint8_t> bytes;
    const std::string name = NarrowFromWide(path);
    // The 1 MiB cap bounds how much a script file can cost to read.
    if (!ReadWholeFile(path, bytes, kScriptFileLimit))
    {
        LogLine(log, "TERRAIN: cannot read terrain script %s\n", name.c_str());
        return false;
    }
    std::string error;
    // The bytes are viewed as text in place; the size, not a terminator, ends the view.
    if (!ParseTerrainScript(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), script,
                            error))
    {
        LogLine(log, "TERRAIN: terrain script %s: %s\n", name.c_str(), error.c_str());
        return false;
    }
    return true;
}

std::string FormatTerrainScript(const TerrainScript& script)
{
    char line[1024];
    // Two tokens, matching the parser's two header labels.
    std::string text = "TerrainScript 1\n";
    text += script.terrainName + "\n";
    // %.9g prints enough digits for each float to read back unchanged.
    std::snprintf(line, sizeof(line), "StartX %.9g\nStartY %.9g\nStartZ %.9g\nHeightScale %.9g\nStretch %.9g\n",
                  script.start.x, script.start.y, script.start.z, script.heightScale, script.stretch);
    text += line;
    for (std::size_t i = 0; i < script.baseTextures.size(); ++i)
        text += "Texture" + std::to_string(i) + " " + script.baseTextures[i] + "\n";
    // The count goes before the frames because the parser needs it to size the list.
    text += "WaterFrames " + std::to_string(script.waterFrames.size()) + "\n";
    for (const std::string& frame : script.waterFrames)
        text += "WaterFrame " + frame + "\n";
    std::snprintf(line, sizeof(line), "WaterFrameTime %.9g\nWaterAlpha %.9g\nWaterRed %.9g\nWaterGreen %.9g\nWaterBlue %.9g\n",
                  script.waterFrameTime, script.waterAlpha, script.waterRed, script.waterGreen, script.waterBlue);
    text += line;
    return text;
}

} // namespace zet_terrain
