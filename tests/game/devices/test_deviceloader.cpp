// The device loaders against stand-in libraries built for the purpose (see
// loaderfixtures/): one folder per behaviour holding a copy under every
// device library's name, made the current folder for the test. Message boxes
// run headless and print "caption: text" on standard error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/devices/deviceloader.h"
#include "game/devices/kxdeviceloader.h"
#include "win32/errors.h"
#include "win32/headless.h"

namespace
{

// One record per export call that a fixture library reports. CreationOutcomes compares the module
// with the loader's own handle for that library.
struct SFixtureCall
{
    std::string exportName;
    void* module;
    void** slot;
};

// This list is shared by every test. SetUp clears it, and tests clear it again just before the
// action they inspect, so only that action's calls are counted.
std::vector<SFixtureCall> g_calls;

} // namespace

// Every fixture library tells the program about each call of its exports.
extern "C" __attribute__((visibility("default"))) void ZetLoaderFixtureCall(const char* exportName,
                                                                            void* module, void** slot)
{
    // Calls are appended in the order they happen; ReleaseGoesInItsOrderOnceAndEmptiesTheSlots
    // reads that order.
    g_calls.push_back({exportName, module, slot});
}

namespace
{

// A non-null handle given to both loaders. The only check made on it is that no export receives it
// as its module.
const HINSTANCE kGameInstance = reinterpret_cast<HINSTANCE>(0x1234);

// The texts a user sees, written out here as the loader must show them.
struct SRowTexts
{
    EDeviceRow row;
    const char* createExport;
    const char* loadFailureBox;
    const char* createFailureBox;
};

// One row per device, Graphics first and the unit manager last. CreateAll follows this order, and
// expected prints must match these texts byte for byte, trailing newline included.
const SRowTexts kRows[] = {
    {EDeviceRow::Graphics, "CreateGFXDevice", "ZetEngine - error: Loading Zet_DX.dll from lib failed.\n",
     "ZetEngine - error: CreateGFXDevice() from lib failed.\n"},
    {EDeviceRow::Generators, "CreateGENDevice", "ZetEngine - error: Loading Zet_GEN.dll from lib failed.\n",
     "ZetEngine - error: CreateGENDevice() from lib failed.\n"},
    {EDeviceRow::Input, "CreateDIDevice", "ZetEngine - error: Loading Zet_DI.dll from lib failed.\n",
     "ZetEngine - error: CreateDIDevice() from lib failed.\n"},
    {EDeviceRow::Audio, "CreateAudioDevice", "ZetEngine - error: Loading ZetDA.dll from lib failed.\n",
     "ZetEngine - error: CreateAudioDevice() from lib failed.\n"},
    {EDeviceRow::Physics, "CreatePhysicsDevice", "ZetEngine - error: Loading ZetPH.dll from lib failed.\n",
     "ZetEngine - error: CreatePhysicsDevice() from lib failed.\n"},
    {EDeviceRow::AI, "CreateAIDevice", "Zet_AI - error: Loading Zet_AI.dll from lib failed.\n",
     "Zet_AI - error: CreateAIDevice() from lib failed.\n"},
    {EDeviceRow::Network, "CreateNetworkDevice",
     "Zet_Network - error: Loading Zet_Network.dll from lib failed.\n",
     "Zet_Network - error: CreateNetworkDevice() from lib failed.\n"},
    {EDeviceRow::UnitManager, "CreateKXDevice", "UnitManager - error: Loading KxDev.dll from lib failed.\n",
     "UnitManager - error: CreateKXDevice() from lib failed.\n"},
};

// The expected print when an export is missing. The caption is the export name plus "()", e.g.
// "ReleaseKXDevice()", followed by the system text for ERROR_PROC_NOT_FOUND and the exact suffix
// "\r\n\n".
std::string MissingExportBox(const std::string& exportName)
{
    return exportName + "(): " + win32::ErrorText(ERROR_PROC_NOT_FOUND) + "\r\n\n";
}

// Both loaders, so that every row of the table is reached the same way.
struct SLoaders
{
    // The engine loader covers seven rows; the unit manager has a loader of its own. Both get the
    // same game instance.
    CDeviceLoader devices{kGameInstance};
    CKxDeviceLoader units{kGameInstance};

    // Graphics always asks for "Direct3D", the only name the loader accepts. CreateKXDevice takes
    // no flag, so the unit manager's load box cannot be silenced. The final return is reached only
    // for a value outside the enum.
    HRESULT Create(EDeviceRow row, bool showLoadError)
    {
        switch (row)
        {
        case EDeviceRow::Graphics:
            return devices.CreateGFXDevice("Direct3D", showLoadError);
        case EDeviceRow::Generators:
            return devices.CreateGENDevice(showLoadError);
        case EDeviceRow::Input:
            return devices.CreateDIDevice(showLoadError);
        case EDeviceRow::Audio:
            return devices.CreateAudioDevice(showLoadError);
        case EDeviceRow::Physics:
            return devices.CreatePhysicsDevice(showLoadError);
        case EDeviceRow::AI:
            return devices.CreateAIDevice(showLoadError);
        case EDeviceRow::Network:
            return devices.CreateNetworkDevice(showLoadError);
        case EDeviceRow::UnitManager:
            return units.CreateKXDevice();
        }
        return 0;
    }

    // The device is returned as a const void* so that rows with different interface types can all
    // be tested against nullptr the same way.
    const void* Device(EDeviceRow row) const
    {
        switch (row)
        {
        case EDeviceRow::Graphics:
            return devices.GetGFXDevice();
        case EDeviceRow::Generators:
            return devices.GetGENDevice();
        case EDeviceRow::Input:
            return devices.GetDIDevice();
        case EDeviceRow::Audio:
            return devices.GetAudioDevice();
        case EDeviceRow::Physics:
            return devices.GetPhysicsDevice();
        case EDeviceRow::AI:
            return devices.GetAIDevice();
        case EDeviceRow::Network:
            return devices.GetNetworkDevice();
        case EDeviceRow::UnitManager:
            return units.GetKXDevice();
        }
        return nullptr;
    }

    // The unit manager's loader holds a single library; the engine loader keeps one per row.
    HMODULE Library(EDeviceRow row) const
    {
        return row == EDeviceRow::UnitManager ? units.GetLibrary() : devices.GetLibrary(row);
    }

    // Results are ignored; tests that care check the slots and captured prints afterwards.
    void CreateAll(bool showLoadError)
    {
        for (const SRowTexts& row : kRows)
            Create(row.row, showLoadError);
    }
};

// Returns everything the action wrote to standard error, which in headless mode is the text of
// every box it showed.
std::string Stderr(const std::function<void()>& action)
{
    ::testing::internal::CaptureStderr();
    action();
    return ::testing::internal::GetCapturedStderr();
}

// The captions of the boxes printed, in order.
std::vector<std::string> Captions(const std::string& printed)
{
    std::vector<std::string> captions;
    std::size_t start = 0;
    // Splits the text at each '\n' and keeps what comes before the first ": " of each line. A last
    // line without a newline is still read. Example: "ReleaseKXDevice(): text\r\n\n" gives the
    // lines "ReleaseKXDevice(): text\r" and "". Only the first has ": ", so the result is
    // {"ReleaseKXDevice()"}.
    while (start < printed.size())
    {
        std::size_t end = printed.find('\n', start);
        if (end == std::string::npos)
            end = printed.size();
        const std::string line = printed.substr(start, end - start);
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos)
            captions.push_back(line.substr(0, colon));
        start = end + 1;
    }
    return captions;
}

class DeviceLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Boxes print instead of waiting for a user. ZET_MSGBOX_ANSWER is removed so every test
        // starts without it, whatever the environment holds.
        win32::SetHeadless(true);
        unsetenv("ZET_MSGBOX_ANSWER");
        // UseFixtures changes the process-wide current folder, so TearDown restores this path for
        // the tests that follow.
        m_Previous = std::filesystem::current_path();
        g_calls.clear();
    }
    void TearDown() override { std::filesystem::current_path(m_Previous); }

    static void UseFixtures(const char* behaviour)
    {
        // The behaviour's folder becomes current, so libraries loaded by bare name are taken from
        // it.
        std::filesystem::current_path(std::filesystem::path(LOADER_FIXTURE_DIR) / behaviour);
    }

private:
    std::filesystem::path m_Previous;
};

// Which of the known texts, if any, one creation is expected to print.
enum class EExpectedBox
{
    None,
    LoadFailure,
    MissingExport,
    CreateFailure,
};

struct SOutcome
{
    const char* folder;
    bool showLoadError;
    HRESULT result;
    bool deviceSet;
    EExpectedBox box;
};

// The table of outcomes of one creation. The unit manager's row always
// reports a missing library, whatever the flag.
TEST_F(DeviceLoaderTest, CreationOutcomes)
{
    // The flag only matters for the load-failure box. "noexport" and "failing" print their boxes
    // even with it false, while "missing" with false prints nothing. "storesnull" returns 0 yet
    // leaves the device empty.
    const SOutcome outcomes[] = {
        {"present", false, 0, true, EExpectedBox::None},
        {"missing", true, E_FAIL, false, EExpectedBox::LoadFailure},
        {"missing", false, E_FAIL, false, EExpectedBox::None},
        {"noexport", false, E_FAIL, false, EExpectedBox::MissingExport},
        {"failing", false, E_FAIL, false, EExpectedBox::CreateFailure},
        {"returnstwo", false, 0, true, EExpectedBox::None},
        {"storesnull", false, 0, false, EExpectedBox::None},
    };
    for (const SOutcome& outcome : outcomes)
    {
        UseFixtures(outcome.folder);
        for (const SRowTexts& row : kRows)
        {
            SCOPED_TRACE(std::string(outcome.folder) + " " + row.createExport +
                         (outcome.showLoadError ? " shown" : " silent"));
            // A fresh pair of loaders for every row, so no library or device carries over. g_calls
            // is cleared after construction so only the creation's calls remain.
            SLoaders loaders;
            g_calls.clear();
            HRESULT result = 0;
            const std::string printed =
                Stderr([&] { result = loaders.Create(row.row, outcome.showLoadError); });
            EXPECT_EQ(result, outcome.result);
            EXPECT_EQ(loaders.Device(row.row) != nullptr, outcome.deviceSet);

            EExpectedBox box = outcome.box;
            // The unit manager's creation has no flag, so in "missing" it prints the load-failure
            // box even in the silent case.
            if (row.row == EDeviceRow::UnitManager && std::string(outcome.folder) == "missing")
                box = EExpectedBox::LoadFailure;
            switch (box)
            {
            case EExpectedBox::None:
                EXPECT_EQ(printed, "");
                break;
            case EExpectedBox::LoadFailure:
                EXPECT_EQ(printed, row.loadFailureBox);
                break;
            case EExpectedBox::MissingExport:
                EXPECT_EQ(printed, MissingExportBox(row.createExport));
                break;
            case EExpectedBox::CreateFailure:
                EXPECT_EQ(printed, row.createFailureBox);
                break;
            }

            // A library that was found gets its own handle, not the game's.
            EXPECT_EQ(loaders.Library(row.row) == nullptr, std::string(outcome.folder) == "missing");
            // Only a silent creation with a loaded library ("present", "returnstwo", "storesnull")
            // is traced. Exactly one export call is expected: the create export, called with the
            // library's handle.
            if (box == EExpectedBox::None && loaders.Library(row.row) != nullptr)
            {
                ASSERT_EQ(g_calls.size(), 1u);
                EXPECT_EQ(g_calls[0].exportName, row.createExport);
                EXPECT_EQ(g_calls[0].module, static_cast<void*>(loaders.Library(row.row)));
                EXPECT_NE(g_calls[0].module, static_cast<void*>(kGameInstance));
            }
        }
    }
}

TEST_F(DeviceLoaderTest, OnlyDirect3DIsAcceptedAndNothingIsLoadedOtherwise)
{
    UseFixtures("present");
    // "direct3d" shows the comparison is case-sensitive. The empty name is rejected too, and the
    // box quotes the name as given.
    for (const char* api : {"direct3d", "OpenGL", ""})
    {
        CDeviceLoader loader(kGameInstance);
        HRESULT result = 0;
        const std::string printed = Stderr([&] { result = loader.CreateGFXDevice(api, true); });
        EXPECT_EQ(result, E_FAIL);
        EXPECT_EQ(printed, "ZetEngine - error: API '" + std::string(api) + "' not yet supported.\n");
        EXPECT_EQ(loader.GetLibrary(EDeviceRow::Graphics), nullptr);
        EXPECT_EQ(loader.GetGFXDevice(), nullptr);
    }
    // No library was loaded and no export was called for any of the three names.
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(DeviceLoaderTest, ReleaseGoesInItsOrderOnceAndEmptiesTheSlots)
{
    UseFixtures("present");
    SLoaders loaders;
    // Every slot is filled first, then the creation calls are dropped so only release calls are
    // left to inspect.
    loaders.CreateAll(true);
    g_calls.clear();

    EXPECT_EQ(Stderr([&] { EXPECT_EQ(loaders.devices.ReleaseDevices(), 0); }), "");
    std::vector<std::string> order;
    for (const SFixtureCall& call : g_calls)
        order.push_back(call.exportName);
    // Release order differs from creation order: Audio, Physics and AI come before Input, and
    // Network comes last. The unit manager is not part of ReleaseDevices.
    EXPECT_EQ(order, (std::vector<std::string>{"ReleaseGFXDevice", "ReleaseGENDevice", "ReleaseAudioDevice",
                                               "ReleasePhysicsDevice", "ReleaseAIDevice", "ReleaseDIDevice",
                                               "ReleaseNetworkDevice"}));
    for (const SRowTexts& row : kRows)
    {
        if (row.row != EDeviceRow::UnitManager)
        {
            // The unit manager is skipped here because ReleaseDevices leaves it alone; its slot is
            // checked after ReleaseKXDevice.
            EXPECT_EQ(loaders.Device(row.row), nullptr) << row.createExport;
        }
    }

    EXPECT_EQ(Stderr([&] { loaders.units.ReleaseKXDevice(); }), "");
    EXPECT_EQ(loaders.units.GetKXDevice(), nullptr);

    // Releasing again finds empty slots: no export is called, nothing shown,
    // and the libraries keep their handles.
    g_calls.clear();
    EXPECT_EQ(Stderr(
                  [&]
                  {
                      loaders.devices.ReleaseDevices();
                      loaders.units.ReleaseKXDevice();
                  }),
              "");
    EXPECT_TRUE(g_calls.empty());
    EXPECT_NE(loaders.devices.GetLibrary(EDeviceRow::Graphics), nullptr);
}

TEST_F(DeviceLoaderTest, ReleaseReportsLibrariesWithoutReleaseExportButNotTheNetwork)
{
    // In both folders, every release except the network's prints a box, in release order with the
    // unit manager last. In "missing" no library is loaded; in "noexport" the libraries load but
    // lack the export.
    for (const char* folder : {"missing", "noexport"})
    {
        SCOPED_TRACE(folder);
        UseFixtures(folder);
        SLoaders loaders;
        Stderr([&] { loaders.CreateAll(false); });
        const std::string printed = Stderr(
            [&]
            {
                loaders.devices.ReleaseDevices();
                loaders.units.ReleaseKXDevice();
            });
        EXPECT_EQ(Captions(printed),
                  (std::vector<std::string>{"ReleaseGFXDevice()", "ReleaseGENDevice()",
                                            "ReleaseAudioDevice()", "ReleasePhysicsDevice()",
                                            "ReleaseAIDevice()", "ReleaseDIDevice()", "ReleaseKXDevice()"}));
    }
    // A library that never loaded is named with the reason its load failed,
    // whatever the thread's last error is by the time the game ends.
    {
        UseFixtures("missing");
        SLoaders loaders;
        Stderr([&] { loaders.CreateAll(false); });
        // The thread's last error is changed after the failed loads. The AI line must still give
        // the module-not-found reason, so the loader must keep the load error itself.
        SetLastError(ERROR_NO_MORE_FILES);
        const std::string printed = Stderr([&] { loaders.devices.ReleaseDevices(); });
        EXPECT_NE(printed.find("ReleaseAIDevice(): Zet_AI.dll could not be loaded (The specified module could not "
                               "be found); the game runs without it.\n"),
                  std::string::npos)
            << printed;
        EXPECT_EQ(printed.find("no more files"), std::string::npos) << printed;
    }
    // A library that is there but lacks the export says why.
    UseFixtures("noexport");
    SLoaders loaders;
    Stderr([&] { loaders.CreateAll(false); });
    // The unit manager's box for a loaded library without ReleaseKXDevice matches the
    // missing-export text exactly.
    EXPECT_EQ(Stderr([&] { loaders.units.ReleaseKXDevice(); }), MissingExportBox("ReleaseKXDevice"));
}

TEST_F(DeviceLoaderTest, AFailedReleaseStillForgetsTheDevice)
{
    UseFixtures("returnstwo");
    SLoaders loaders;
    loaders.CreateAll(false);
    ASSERT_NE(loaders.devices.GetGFXDevice(), nullptr);
    ASSERT_NE(loaders.units.GetKXDevice(), nullptr);
    g_calls.clear();
    EXPECT_EQ(Stderr(
                  [&]
                  {
                      loaders.devices.ReleaseDevices();
                      loaders.units.ReleaseKXDevice();
                  }),
              "");
    // Eight calls: the seven engine releases plus the unit manager's, each called once even though
    // the releases report failure.
    EXPECT_EQ(g_calls.size(), 8u);
    for (const SRowTexts& row : kRows)
        EXPECT_EQ(loaders.Device(row.row), nullptr) << row.createExport;
}

// A second creation loads the same library again and finds the slot filled:
// the engine's libraries answer 2, a success; the unit manager's E_FAIL, a
// failure that is shown and forgets the device.
TEST_F(DeviceLoaderTest, SecondCreationOnAFilledSlot)
{
    UseFixtures("present");
    SLoaders loaders;
    // A second creation on a filled slot succeeds silently and keeps both the first device and the
    // same library handle.
    ASSERT_EQ(loaders.devices.CreateGENDevice(false), 0);
    const HMODULE library = loaders.devices.GetLibrary(EDeviceRow::Generators);
    const IZetGENDevice* device = loaders.devices.GetGENDevice();
    EXPECT_EQ(Stderr([&] { EXPECT_EQ(loaders.devices.CreateGENDevice(false), 0); }), "");
    EXPECT_EQ(loaders.devices.GetGENDevice(), device);
    EXPECT_EQ(loaders.devices.GetLibrary(EDeviceRow::Generators), library);

    // The unit manager's second creation fails, prints its create-failure box and empties the
    // slot.
    ASSERT_EQ(loaders.units.CreateKXDevice(), 0);
    EXPECT_EQ(Stderr([&] { EXPECT_EQ(loaders.units.CreateKXDevice(), E_FAIL); }),
              "UnitManager - error: CreateKXDevice() from lib failed.\n");
    EXPECT_EQ(loaders.units.GetKXDevice(), nullptr);
}

} // namespace
