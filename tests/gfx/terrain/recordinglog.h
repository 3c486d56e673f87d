// A text log that keeps what it is given, so tests can check the lines.
#pragma once

#include <string>

#include "misc/textlog.h"

namespace zet_test
{

class RecordingLog final : public IZetTextLog
{
public:
    void WriteText(const wchar_t* text) override { m_text += text; }
    bool Contains(const wchar_t* part) const { return m_text.find(part) != std::wstring::npos; }
    const std::wstring& Text() const { return m_text; }

private:
    std::wstring m_text;
};

} // namespace zet_test
