/*
 * Converts text between Windows-1252, UTF-8 and wide strings, and backs the Windows
 * MultiByteToWideChar and WideCharToMultiByte calls. Code page 1252 uses a 32-entry table for
 * bytes 0x80..0x9F, and every other byte equals its code point. UTF-8 is decoded by
 * WideFromUtf8Bytes and encoded by AppendUtf8. Both Windows entry points treat any code page other
 * than CP_UTF8 as 1252, and both follow one sizing rule: a zero destination length asks for the
 * needed count, and a destination that is too small yields 0.
 */
#include "win32/codepage.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "utf8.h"

namespace
{
// Windows-1252 bytes 0x80..0x9F; the rest of the page equals Latin-1. The
// five unassigned bytes map to themselves, as Windows' own table does.
constexpr char16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Only bytes 0x80..0x9F differ from Latin-1, so only those go through the table.
wchar_t WideOf1252(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return static_cast<wchar_t>(k1252High[byte - 0x80]);
    return static_cast<wchar_t>(byte);
}

// Returns the 1252 byte for a code point, or -1 when the page has none.
int ByteOf1252(wchar_t ch)
{
    const auto code = static_cast<std::uint32_t>(ch);
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<int>(code);
    // Linear search of the 32 table entries; a code point from 0x80 to 0x9F maps back only when
    // the table holds it, and otherwise gives -1.
    for (int i = 0; i < 32; ++i)
        if (k1252High[i] == code)
            return 0x80 + i;
    return -1;
}

// A lead byte that fits no pattern, or a sequence that is cut short or broken by a
// non-continuation byte, becomes one U+FFFD, and decoding restarts at the next byte.
std::wstring WideFromUtf8Bytes(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        std::uint32_t code = 0;
        if (lead < 0x80)
            code = lead;
        else if ((lead & 0xE0) == 0xC0)
            extra = 1, code = lead & 0x1F;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2, code = lead & 0x0F;
        else if ((lead & 0xF8) == 0xF0)
            extra = 3, code = lead & 0x07;
        else
        {
            out += L'\xFFFD';
            ++i;
            continue;
        }
        // Every continuation byte must lie inside the text, so a two-byte lead in the last
        // position fails here.
        bool valid = i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (next & 0x3F);
        }
        if (!valid)
        {
            out += L'\xFFFD';
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(code);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}
} // namespace

namespace win32::detail
{
void AppendUtf8(std::string& out, std::uint32_t code)
{
    // Values past U+10FFFF and surrogate codes are written as U+FFFD.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        // For example, 0xE9 becomes the bytes 0xC3 0xA9.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}
} // namespace win32::detail

namespace win32
{

std::wstring WideFrom1252(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (char c : text)
        out += WideOf1252(static_cast<unsigned char>(c));
    return out;
}

// Each wchar_t is encoded on its own as one code point.
std::string Utf8FromWide(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        detail::AppendUtf8(out, static_cast<std::uint32_t>(c));
    return out;
}

std::string Utf8From1252(std::string_view text)
{
    return Utf8FromWide(WideFrom1252(text));
}

std::wstring WideFromUtf8(std::string_view text)
{
    return WideFromUtf8Bytes(text);
}

wchar_t UpperCase(wchar_t c)
{
    const auto code = static_cast<std::uint32_t>(c);
    if (code < 0x80)
        return code >= 'a' && code <= 'z' ? static_cast<wchar_t>(code - 0x20) : c;
    // Latin-1 small letters 0xE0..0xFE sit 0x20 above their capitals; 0xF7 is left unchanged.
    if (code >= 0xE0 && code <= 0xFE && code != 0xF7)
        return static_cast<wchar_t>(code - 0x20);
    // The capital of 0xFF lies outside Latin-1, at 0x178.
    if (code == 0xFF)
        return static_cast<wchar_t>(0x178);
    // Latin Extended-A pairs capital and small letters as even and odd codes,
    // shifted by one in the ranges 0x139-0x148 and 0x179-0x17E.
    if ((code >= 0x100 && code <= 0x137) || (code >= 0x14A && code <= 0x177))
        return static_cast<wchar_t>(code & ~1u);
    if ((code >= 0x139 && code <= 0x148) || (code >= 0x179 && code <= 0x17E))
        return static_cast<wchar_t>((code & 1u) != 0 ? code : code - 1);
    // Every other character falls back to towupper, whose result depends on the C library locale.
    return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
}

} // namespace win32

int MultiByteToWideChar(UINT codePage, DWORD /*flags*/, const char* source, int sourceLength, wchar_t* dest,
                        int destLength)
{
    if (source == nullptr || destLength < 0 || (destLength > 0 && dest == nullptr))
        return 0;
    // A negative source length means a terminated string, and the terminator is counted and
    // converted too.
    const std::size_t length =
        sourceLength < 0 ? std::strlen(source) + 1 : static_cast<std::size_t>(sourceLength);
    const std::string_view bytes(source, length);
    if (codePage != CP_UTF8)
    {
        // One code unit per byte, written in place: text drawn every frame
        // passes through here, and nothing is allocated on the way.
        if (destLength == 0)
            return static_cast<int>(length);
        // When the destination cannot hold every unit, the whole conversion is refused and nothing
        // is written.
        if (length > static_cast<std::size_t>(destLength))
            return 0;
        for (std::size_t i = 0; i < length; ++i)
            dest[i] = WideOf1252(static_cast<unsigned char>(bytes[i]));
        return static_cast<int>(length);
    }
    const std::wstring wide = win32::WideFromUtf8(bytes);
    if (destLength == 0)
        return static_cast<int>(wide.size());
    if (wide.size() > static_cast<std::size_t>(destLength))
        return 0;
    std::wmemcpy(dest, wide.data(), wide.size());
    return static_cast<int>(wide.size());
}

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, const wchar_t* source, int sourceLength, char* dest,
                        int destLength, const char* defaultChar, BOOL* usedDefault)
{
    if (source == nullptr || destLength < 0 || (destLength > 0 && dest == nullptr))
        return 0;
    const std::size_t length =
        sourceLength < 0 ? std::wcslen(source) + 1 : static_cast<std::size_t>(sourceLength);
    const std::wstring_view wide(source, length);
    std::string bytes;
    bool defaulted = false;
    if (codePage == CP_UTF8)
        bytes = win32::Utf8FromWide(wide);
    else
    {
        // Characters that cannot be mapped become the caller's default byte, or '?' when none is
        // given.
        const char fallback = defaultChar != nullptr ? *defaultChar : '?';
        for (wchar_t c : wide)
        {
            const int b = ByteOf1252(c);
            defaulted |= b < 0;
            bytes += b < 0 ? fallback : static_cast<char>(b);
        }
    }
    // On the UTF-8 path this is always set to FALSE, because no default byte is used there.
    if (usedDefault != nullptr)
        *usedDefault = defaulted ? TRUE : FALSE;
    if (destLength == 0)
        return static_cast<int>(bytes.size());
    if (bytes.size() > static_cast<std::size_t>(destLength))
        return 0;
    std::memcpy(dest, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}
