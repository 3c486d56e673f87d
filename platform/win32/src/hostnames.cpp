/*
 * Converts host file-name bytes to wide strings and back without loss. Valid UTF-8 decodes to its
 * code points, while each byte that starts no valid sequence becomes 0xDC00 plus that byte, and a
 * real backslash becomes 0xDC00 plus '\\' so it can never read as a path separator.
 * HostNameFromWide undoes both escapes, and DisplayName shows them as "\\" and "\xNN" text.
 */
#include "win32/hostnames.h"

#include <cstdint>

#include "utf8.h"

namespace
{
// Bytes that fail to decode are always 0x80 or above, so their escapes fall in 0xDC80 to 0xDCFF,
// lone surrogates that DecodeOne never yields for valid input.
constexpr wchar_t kEscapeBase = 0xDC00;
constexpr wchar_t kEscapedBackslash = kEscapeBase + L'\\';

// Length of the valid UTF-8 sequence at text[at] and its code point, or 0.
std::size_t DecodeOne(std::string_view text, std::size_t at, std::uint32_t& code)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80)
    {
        code = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, minimum = 0x80, code = lead & 0x1Fu;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, minimum = 0x800, code = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, minimum = 0x10000, code = lead & 0x07u;
    else
        return 0; // a continuation byte, C0/C1 (always overlong) or F5 and above
    // A sequence cut off by the end of the text counts as invalid.
    if (at + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
    {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    // Rejects overlong forms (below the minimum for their length), values beyond U+10FFFF and
    // UTF-16 surrogate values.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// True only for the two kinds of escape that WideFromHostName produces.
bool IsEscape(wchar_t c)
{
    return c == kEscapedBackslash || (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF);
}
} // namespace

namespace win32
{

bool IsValidUtf8(std::string_view text)
{
    std::uint32_t code = 0;
    for (std::size_t at = 0; at < text.size();)
    {
        const std::size_t length = DecodeOne(text, at, code);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

// A lone byte 0xFF becomes the single character 0xDCFF, and decoding moves on by one byte.
std::wstring WideFromHostName(std::string_view name)
{
    std::wstring out;
    out.reserve(name.size());
    std::uint32_t code = 0;
    for (std::size_t at = 0; at < name.size();)
    {
        const std::size_t length = DecodeOne(name, at, code);
        if (length == 0)
        {
            out += static_cast<wchar_t>(kEscapeBase + static_cast<unsigned char>(name[at]));
            ++at;
            continue;
        }
        out += code == '\\' ? kEscapedBackslash : static_cast<wchar_t>(code);
        at += length;
    }
    return out;
}

std::string HostNameFromWide(std::wstring_view name)
{
    std::string out;
    out.reserve(name.size());
    for (const wchar_t c : name)
    {
        // An escape turns back into its single original byte.
        if (IsEscape(c))
            out += static_cast<char>(c - kEscapeBase);
        else
        {
            // Other lone surrogates have no bytes of their own: U+FFFD.
            detail::AppendUtf8(out, static_cast<std::uint32_t>(c));
        }
    }
    return out;
}

// Makes escaped names printable: an escaped backslash shows as "\\", a raw byte such as 0xFF as
// "\xFF".
std::wstring DisplayName(std::wstring_view name)
{
    static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
    std::wstring out;
    out.reserve(name.size());
    for (const wchar_t c : name)
    {
        if (c == kEscapedBackslash)
            out += L"\\\\";
        else if (IsEscape(c))
        {
            const unsigned byte = static_cast<unsigned>(c - kEscapeBase);
            out += L"\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15u];
        }
        else
            out += c;
    }
    return out;
}

} // namespace win32
