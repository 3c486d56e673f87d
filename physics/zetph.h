// ZetPH: the physics device behind IZetPHDevice. It performs no physics; it
// keeps the life-cycle log "IZetPHDevice.log" in the current folder and runs
// a self-test that stores one value in the zip archive "Test.ph" and reads
// it back.
#pragma once

#include <cstdint>
#include <cstdio>

#include "physics/zetphdevice.h"

class ZetPH final : public IZetPHDevice
{
public:
    // Status codes of the self-test steps.
    static constexpr int kStatusCannotOpen = 13;
    static constexpr int kStatusReadWrite = 7;

    explicit ZetPH(void* module);
    // Closes a log that Shutdown did not close, so its lines are not lost.
    ~ZetPH() override;
    ZetPH(const ZetPH&) = delete;
    ZetPH& operator=(const ZetPH&) = delete;

    HRESULT Init() override;
    HRESULT Shutdown() override;

    // The self-test's two steps, each with its status (0 when it went
    // through); Init runs both and reports neither.
    int SaveRecord(std::int32_t value);
    int LoadRecord(std::int32_t& value);

private:
    // printf-style; dropped when the log could not be opened.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));

    void* m_Module;
    std::FILE* m_Log = nullptr;
};
