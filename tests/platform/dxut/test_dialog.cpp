// The dialog kit on the framework's real window and device (SDL's offscreen
// driver): window messages go through the framework's window procedure to
// the dialog, and dialogs are drawn and read back pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dxut/dxut.h"
#include "dxut/dxutgui.h"
#include "dxut/gui/skin.h"
#include "settingsdialog.h"
#include "win32/cursor.h"
#include "win32/keys.h"
#include "win32/window.h"

namespace
{
// The back buffer's size: the device is created with it, each test's dialog is sized to it, and
// ReadBackBuffer reads exactly this many pixels.
constexpr UINT kWidth = 320;
constexpr UINT kHeight = 240;

// The dialog that OfferToDialog hands messages to; null while no dialog should see them.
CDXUTDialog* g_dialog = nullptr;
// Each engine event the dialog raises, as (event, control id), in order.
std::vector<std::pair<UINT, int>> g_events;
// Messages that reached the host callback; the settings test checks that the count stays put while
// that dialog is shown.
int g_hostMessages = 0;
// Device resets seen through CountReset.
int g_resets = 0;

HRESULT CountReset(int, int)
{
    ++g_resets;
    return S_OK;
}

void RecordEvent(UINT event, int id)
{
    g_events.emplace_back(event, id);
}

// As a host does it: the dialog sees every message first.
LRESULT OfferToDialog(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing)
{
    // Counted before the dialog is asked, so every message that reaches the host is counted,
    // handled or not.
    ++g_hostMessages;
    // A message the dialog takes is marked done, so the framework does nothing more with it.
    if (g_dialog != nullptr && g_dialog->MsgProc(window, message, wParam, lParam))
        *noFurtherProcessing = true;
    return 0;
}

// The skin path from ZET_TEST_SKIN with Z: in front; the texture test builds the DXT5 variant's
// name from it.
std::wstring SkinPath()
{
    return L"Z:" + std::filesystem::path(ZET_TEST_SKIN).wstring();
}

// Runs once around all tests, so one window and one 320 x 240 device are shared, and a test that
// changes the device must put it back. The offscreen video driver is set before the framework
// starts, and the host callback and reset counter are registered before the device exists.
class FrameworkEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(DXUTInitWithArgs({"-headless", "-noerrormsgboxes"}), S_OK);
        DXUTSetCallbackMsgProc(&OfferToDialog);
        DXUTSetCallbackDeviceReset(&CountReset);
        ASSERT_EQ(DXUTCreateWindow(L"dialog test"), S_OK);
        ASSERT_EQ(DXUTCreateDevice(D3DADAPTER_DEFAULT, true, kWidth, kHeight), S_OK);
    }
    void TearDown() override { DXUTShutdown(); }
};
// Registering during static initialisation makes the environment set up before the first test;
// gtest takes ownership of the object.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new FrameworkEnvironment);

class Dialog : public ::testing::Test
{
protected:
    // Each test gets a fresh dialog with the skin, the full back-buffer size and event recording.
    // The focus is cleared through the class because it outlives any one dialog.
    void SetUp() override
    {
        dialog.Init(nullptr, SkinPath().c_str());
        dialog.SetSize(static_cast<int>(kWidth), static_cast<int>(kHeight));
        dialog.SetEngineEventFunction(&RecordEvent);
        g_dialog = &dialog;
        g_events.clear();
        CDXUTDialog::ClearFocus();
    }
    // Unhooked before the dialog member is destroyed, so no later message reaches it.
    void TearDown() override { g_dialog = nullptr; }

    // Sent to the framework's window, so each message passes through the framework's window
    // procedure and the host callback before reaching the dialog.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return SendMessageW(DXUTGetHWND(), message, wParam, lParam);
    }
    // Coordinates are client pixels packed by MAKELPARAM. Down reports the left button as held
    // unless other key flags are given.
    void Down(int x, int y, WPARAM keys = MK_LBUTTON) { Send(WM_LBUTTONDOWN, keys, MAKELPARAM(x, y)); }
    void Up(int x, int y) { Send(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    void Move(int x, int y) { Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }
    void Click(int x, int y)
    {
        Down(x, y);
        Up(x, y);
    }
    // WM_MOUSEWHEEL carries screen coordinates, so the point is converted first. Each notch is
    // WHEEL_DELTA, so -3 sends -360 in the high word.
    void Wheel(int x, int y, int notches)
    {
        POINT pt{x, y};
        ClientToScreen(DXUTGetHWND(), &pt);
        Send(WM_MOUSEWHEEL, MAKEWPARAM(0, notches * WHEEL_DELTA), MAKELPARAM(pt.x, pt.y));
    }
    // Sends one WM_CHAR per code unit; control characters such as backspace, Ctrl+A and Enter go
    // this way too.
    void Type(const std::wstring& text)
    {
        for (wchar_t ch : text)
            Send(WM_CHAR, static_cast<WPARAM>(ch), 0);
    }

    CDXUTDialog dialog;
};

using Events = std::vector<std::pair<UINT, int>>;

TEST_F(Dialog, ACheckBoxClickSendsOneEventWithItsIdAndSetCheckedSendsNone)
{
    CDXUTCheckBox* box = nullptr;
    // The box covers 10,10 to 160,30 and starts ticked.
    ASSERT_EQ(dialog.AddCheckBox(7, L"box", 10, 10, 150, 20, true, 0, false, &box), S_OK);
    EXPECT_TRUE(g_events.empty()) << "adding a ticked box is no user input";
    box->SetChecked(false);
    box->SetChecked(true);
    EXPECT_TRUE(g_events.empty());

    Click(15, 15);
    EXPECT_EQ(g_events, (Events{{EVENT_CHECKBOX_CHANGED, 7}}));
    EXPECT_FALSE(box->GetChecked());
    // The label is part of the box; a press dragged off it is no click.
    Click(100, 18);
    EXPECT_TRUE(box->GetChecked());
    // Pressed on the box and released at (200, 100) outside it, so there is no event and no
    // change.
    Down(15, 15);
    Up(200, 100);
    EXPECT_EQ(g_events.size(), 2u);
    EXPECT_TRUE(box->GetChecked());
}

TEST_F(Dialog, RadioButtonsOfAGroupSwitchExclusively)
{
    CDXUTRadioButton *a = nullptr, *b = nullptr, *other = nullptr;
    // a and b share group 5, and other is alone in group 6; b and other start checked.
    dialog.AddRadioButton(1, 5, L"a", 10, 10, 100, 20, false, 0, false, &a);
    dialog.AddRadioButton(2, 5, L"b", 10, 30, 100, 20, true, 0, false, &b);
    dialog.AddRadioButton(3, 6, L"other", 10, 50, 100, 20, true, 0, false, &other);
    EXPECT_TRUE(g_events.empty());

    Click(15, 15);
    EXPECT_TRUE(a->GetChecked());
    EXPECT_FALSE(b->GetChecked());
    EXPECT_TRUE(other->GetChecked()) << "another group is not touched";
    EXPECT_EQ(g_events, (Events{{EVENT_RADIOBUTTON_CHANGED, 1}}));
    // Choosing the chosen one again says nothing.
    Click(15, 15);
    EXPECT_EQ(g_events.size(), 1u);
    // Set: exclusive too, without events; clearGroup false leaves the others.
    b->SetChecked(true);
    EXPECT_FALSE(a->GetChecked());
    a->SetChecked(true, false);
    EXPECT_TRUE(a->GetChecked());
    EXPECT_TRUE(b->GetChecked());
    EXPECT_EQ(g_events.size(), 1u);
}

TEST_F(Dialog, SliderClampsDragsPagesAndTakesTheWheel)
{
    CDXUTSlider* slider = nullptr;
    // Id 30 at 100,10, 200 x 20, with range 10..500; the start value of 1 is clamped to 10.
    ASSERT_EQ(dialog.AddSlider(30, 100, 10, 200, 20, 10, 500, 1, false, &slider), S_OK);
    EXPECT_EQ(slider->GetValue(), 10) << "the value lies in the range";
    slider->SetValue(9999);
    EXPECT_EQ(slider->GetValue(), 500);
    slider->SetValue(10);
    // Reversed bounds are put in order as 20..600, and the value 10 is raised to the new minimum.
    slider->SetRange(600, 20);
    int min = 0, max = 0;
    slider->GetRange(min, max);
    EXPECT_EQ(min, 20);
    EXPECT_EQ(max, 600);
    EXPECT_EQ(slider->GetValue(), 20);
    slider->SetRange(10, 500);
    EXPECT_TRUE(g_events.empty());

    // The thumb sits at the left end; drag it past the right end, off the control.
    Down(100, 20);
    Move(250, 20);
    Move(400, 200);
    EXPECT_EQ(slider->GetValue(), 500);
    Up(400, 200);
    ASSERT_FALSE(g_events.empty());
    EXPECT_EQ(g_events.back(), (std::pair<UINT, int>{EVENT_SLIDER_VALUE_CHANGED, 30}));
    const std::size_t afterDrag = g_events.size();
    Move(150, 20);
    EXPECT_EQ(slider->GetValue(), 500) << "the mouse is let go";

    // A click on the track left of the thumb pages down by a tenth of the range.
    Click(150, 20);
    // From 500, a tenth of the range 490 is 49, which gives 451. One notch up then lowers the
    // value by 1 to 450, and three notches down raise it by 3 to 453. The click and the two wheel
    // turns make three events.
    EXPECT_EQ(slider->GetValue(), 451);
    Wheel(150, 20, 1);
    EXPECT_EQ(slider->GetValue(), 450);
    Wheel(150, 20, -3);
    EXPECT_EQ(slider->GetValue(), 453);
    EXPECT_EQ(g_events.size(), afterDrag + 3);
}

TEST_F(Dialog, ButtonsClickByMouseHotkeyAndTheDefaultControlByEnter)
{
    // Button 1 has the hot key Q, and button 2 is the default control.
    dialog.AddButton(1, L"one", 10, 10, 80, 24, 'Q');
    dialog.AddButton(2, L"two", 10, 40, 80, 24, 0, true);
    Click(20, 20);
    Send(WM_KEYDOWN, 'Q', 0);
    Send(WM_KEYDOWN, VK_RETURN, 0);
    // The mouse click and the hot key each click button 1, and Enter clicks the default button 2.
    EXPECT_EQ(g_events, (Events{{EVENT_BUTTON_CLICKED, 1}, {EVENT_BUTTON_CLICKED, 1}, {EVENT_BUTTON_CLICKED, 2}}));
    // A disabled button takes nothing.
    dialog.SetControlEnabled(1, false);
    Click(20, 20);
    EXPECT_EQ(g_events.size(), 3u);
}

TEST_F(Dialog, TabMovesTheFocusThroughTheControlsThatTakeIt)
{
    dialog.AddStatic(1, L"label", 10, 10, 80, 20);
    dialog.AddButton(2, L"b", 10, 40, 80, 20);
    dialog.AddEditBox(3, L"", 10, 70, 80, 30);
    // Tab from no focus skips the static and lands on the button, then the edit box, then wraps
    // back to the button.
    Send(WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(CDXUTDialog::GetFocusControl(), dialog.GetControl(2));
    Send(WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(CDXUTDialog::GetFocusControl(), dialog.GetControl(3));
    Send(WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(CDXUTDialog::GetFocusControl(), dialog.GetControl(2)) << "statics never take the focus";
    CDXUTDialog::ClearFocus();
    EXPECT_EQ(CDXUTDialog::GetFocusControl(), nullptr);
}

TEST_F(Dialog, ComboBoxOpensSelectsAndTakesTheWheel)
{
    CDXUTComboBox* box = nullptr;
    // Id 40 at 10,10, 150 x 24. Item data points into data, so selections are checked by address.
    ASSERT_EQ(dialog.AddComboBox(40, 10, 10, 150, 24, 0, false, &box), S_OK);
    int data[3] = {};
    box->AddItem(L"alpha", &data[0]);
    box->AddItem(L"beta", &data[1]);
    box->AddItem(L"gamma", &data[2]);
    EXPECT_EQ(box->GetSelectedData(), &data[0]);
    EXPECT_EQ(box->FindItem(L"delta"), -1);
    EXPECT_EQ(box->FindItem(L"beta"), 1);
    // The search starts at index 2, past beta.
    EXPECT_EQ(box->FindItem(L"beta", 2), -1);
    EXPECT_EQ(box->GetItemData(L"gamma"), &data[2]);
    EXPECT_EQ(box->SetSelectedByData(&data[2]), S_OK);
    EXPECT_EQ(box->SetSelectedByText(L"nothing"), E_FAIL);
    // Index 3 is one past the last of three items.
    EXPECT_EQ(box->SetSelectedByIndex(3), E_INVALIDARG);
    EXPECT_EQ(box->SetSelectedByIndex(0), S_OK);
    EXPECT_TRUE(g_events.empty());

    // Open, draw once (items learn where they lie), pick the second item.
    Click(50, 20);
    ASSERT_TRUE(box->IsOpened());
    dialog.OnRender(0.0f);
    const DXUTComboBoxItem* beta = box->GetItem(1);
    ASSERT_TRUE(beta->bVisible);
    Click((beta->rcActive.left + beta->rcActive.right) / 2, (beta->rcActive.top + beta->rcActive.bottom) / 2);
    EXPECT_FALSE(box->IsOpened());
    EXPECT_EQ(box->GetSelectedItem(), beta);
    EXPECT_EQ(g_events, (Events{{EVENT_COMBOBOX_SELECTION_CHANGED, 40}}));
    // The wheel down selects the next item of the closed box, never past the end.
    Wheel(50, 20, -1);
    Wheel(50, 20, -1);
    EXPECT_EQ(box->GetSelectedData(), &data[2]);
    EXPECT_EQ(g_events.size(), 2u);
    // Removing alpha shifts gamma to index 1 and the selection follows it. Removing index 1 then
    // drops gamma itself, and the selection falls to beta.
    box->RemoveItem(0);
    EXPECT_EQ(box->GetSelectedData(), &data[2]) << "the selection stays on its item";
    box->RemoveItem(1);
    EXPECT_EQ(box->GetSelectedData(), &data[1]);
    box->RemoveAllItems();
    EXPECT_EQ(box->GetSelectedItem(), nullptr);
}

TEST_F(Dialog, ListBoxSelectsSingleAndMultipleAndSendsItsEvents)
{
    CDXUTListBox* list = nullptr;
    // Id 50 at 10,10, 200 x 120.
    ASSERT_EQ(dialog.AddListBox(50, 10, 10, 200, 120, 0, &list), S_OK);
    for (const wchar_t* text : {L"zero", L"one", L"two", L"three"})
        list->AddItem(text, nullptr);
    // Inserting at index 1 gives five items, so index 5 is past the end.
    list->InsertItem(1, L"inserted", nullptr);
    EXPECT_EQ(list->GetSize(), 5);
    EXPECT_STREQ(list->GetItem(1)->strText, L"inserted");
    EXPECT_EQ(list->GetItem(5), nullptr);
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    list->SelectItem(99);
    EXPECT_EQ(list->GetSelectedIndex(), 4) << "clamped into the list";
    EXPECT_TRUE(g_events.empty());

    // Rendering places the items; x and y are the centre of index 2.
    dialog.OnRender(0.0f);
    const RECT second = list->GetItem(2)->rcActive;
    const int x = (second.left + second.right) / 2, y = (second.top + second.bottom) / 2;
    Click(x, y);
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    // One click gives a selection event followed by a selection-end event.
    EXPECT_EQ(g_events, (Events{{EVENT_LISTBOX_SELECTION, 50}, {EVENT_LISTBOX_SELECTION_END, 50}}));
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
    EXPECT_EQ(g_events.back(), (std::pair<UINT, int>{EVENT_LISTBOX_ITEM_DBLCLK, 50}));

    // Multi-selection: Ctrl adds, the selected indices are walked in order.
    list->SetStyle(DXUTLISTBOX_MULTISELECTION);
    const RECT fourth = list->GetItem(4)->rcActive;
    // A plain click selects index 2 alone, and the Ctrl click adds index 4. GetSelectedIndex(n)
    // returns the next selected index after n: -1 starts the walk, and -1 comes back when none is
    // left.
    Click(x, y);
    Down((fourth.left + fourth.right) / 2, (fourth.top + fourth.bottom) / 2, MK_LBUTTON | MK_CONTROL);
    Up((fourth.left + fourth.right) / 2, (fourth.top + fourth.bottom) / 2);
    EXPECT_EQ(list->GetSelectedIndex(-1), 2);
    EXPECT_EQ(list->GetSelectedIndex(2), 4);
    EXPECT_EQ(list->GetSelectedIndex(4), -1);
    // The wheel scrolls the list by three lines a notch, the selection stays.
    for (int i = 0; i < 20; ++i)
        list->AddItem(L"more", nullptr);
    // The twenty extra items make 25, more than the box shows, so it can scroll.
    dialog.OnRender(0.0f);
    const LONG firstTop = list->GetItem(0)->rcActive.top;
    const std::size_t before = g_events.size();
    // One notch down scrolls three lines, so after a render item 3 sits where item 0 sat; the
    // wheel raises no event.
    Wheel(50, 60, -1);
    dialog.OnRender(0.0f);
    EXPECT_EQ(list->GetItem(3)->rcActive.top, firstTop) << "item 3 is the first shown";
    EXPECT_EQ(g_events.size(), before);
    list->RemoveItem(0);
    // 25 items minus one.
    EXPECT_EQ(list->GetSize(), 24);
    list->RemoveAllItems();
    EXPECT_EQ(list->GetSelectedItem(), nullptr);
}

TEST_F(Dialog, EditBoxTypesSelectsAndReadsFloatArrays)
{
    CDXUTEditBox* edit = nullptr;
    ASSERT_EQ(dialog.AddEditBox(60, L"", 10, 10, 200, 32, false, &edit), S_OK);
    // The click gives the edit box the focus, which WM_CHAR needs.
    Click(100, 25);
    ASSERT_EQ(CDXUTDialog::GetFocusControl(), edit);
    // Windows-1252 characters arrive as their code units.
    Type(L"ab\u00E4");
    EXPECT_STREQ(edit->GetText(), L"ab\u00E4");
    EXPECT_EQ(g_events, (Events(3, {EVENT_EDITBOX_CHANGE, 60})));
    // Backspace removes the last character.
    Type(L"\b");
    EXPECT_STREQ(edit->GetText(), L"ab");
    // Home moves the caret to the start, so x goes in front.
    Send(WM_KEYDOWN, VK_HOME, 0);
    Type(L"x");
    EXPECT_STREQ(edit->GetText(), L"xab");
    // Ctrl+A selects everything, typing replaces it; Enter sends the string.
    Type(L"\x01");
    Type(L"z");
    EXPECT_STREQ(edit->GetText(), L"z");
    g_events.clear();
    Type(L"\r");
    EXPECT_EQ(g_events, (Events{{EVENT_EDITBOX_STRING, 60}}));

    g_events.clear();
    edit->SetText(L"1.5, -2  x 3e2", false);
    // Every slot starts at 9, so untouched slots stay visible.
    float values[5] = {9, 9, 9, 9, 9};
    // The tokens are 1.5, -2, x and 3e2. x leaves slot 2 at 9, 3e2 puts 300 in slot 3, and slot 4
    // gets no token.
    edit->ParseFloatArray(values, 5);
    EXPECT_FLOAT_EQ(values[0], 1.5f);
    EXPECT_FLOAT_EQ(values[1], -2.0f);
    EXPECT_FLOAT_EQ(values[2], 9.0f) << "a word keeps its slot's value";
    EXPECT_FLOAT_EQ(values[3], 300.0f);
    EXPECT_FLOAT_EQ(values[4], 9.0f);
    const float numbers[3] = {0.5f, 2.0f, -0.125f};
    // Each value is written in its shortest form, separated by single spaces.
    edit->SetTextFloatArray(numbers, 3);
    EXPECT_STREQ(edit->GetText(), L"0.5 2 -0.125");
    WCHAR copy[4];
    // A buffer of 4 holds three characters and the terminator, so the copy is cut to "0.5".
    EXPECT_EQ(edit->GetTextCopy(copy, 4), S_OK);
    EXPECT_STREQ(copy, L"0.5");
    EXPECT_EQ(edit->GetTextCopy(nullptr, 4), E_INVALIDARG);
    edit->ClearText();
    EXPECT_EQ(edit->GetTextLength(), 0);
    EXPECT_TRUE(g_events.empty()) << "set operations send nothing";
}

TEST_F(Dialog, StaticTextIsCutAt255AndTypedLookupsRefuseOtherTypes)
{
    const std::wstring longText(300, L'w');
    dialog.AddStatic(1, longText.c_str(), 0, 0, 10, 10);
    dialog.AddButton(2, L"b", 0, 20, 10, 10);
    // The 300 characters are cut to 255.
    EXPECT_EQ(std::wstring(dialog.GetStatic(1)->GetText()).size(), 255u);
    // Typed lookups return null for a control of another type and for an unknown id.
    EXPECT_EQ(dialog.GetButton(1), nullptr);
    EXPECT_EQ(dialog.GetStatic(2), nullptr);
    EXPECT_EQ(dialog.GetControl(99), nullptr);
    dialog.SetCaptionText(longText.c_str());
    EXPECT_EQ(std::wstring(dialog.GetCaptionText()).size(), 255u);
    // Removing the focused control leaves no focus behind.
    Click(5, 25);
    ASSERT_EQ(CDXUTDialog::GetFocusControl(), dialog.GetControl(2));
    dialog.RemoveControl(2);
    EXPECT_EQ(CDXUTDialog::GetFocusControl(), nullptr);
}

TEST_F(Dialog, ATextureThatCannotBeReadIsRefused)
{
    // A failed load leaves slot 1 empty.
    EXPECT_EQ(dialog.SetTexture(1, L"no/such/skin.dds"), E_FAIL);
    EXPECT_EQ(dialog.GetTexture(1), nullptr);
    EXPECT_EQ(dialog.SetTexture(1, SkinPath().c_str()), S_OK);
    EXPECT_NE(dialog.GetTexture(1), nullptr);
    // The block-compressed variant of the skin reads as the same picture.
    std::wstring dxt5 = SkinPath();
    // The last four characters of the skin path are replaced with -DXT5.dds.
    dxt5.replace(dxt5.size() - 4, 4, L"-DXT5.dds");
    ASSERT_EQ(dialog.SetTexture(2, dxt5.c_str()), S_OK);
    const DXUTTextureNode* node = dialog.GetTexture(2);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_width, 256u);
    EXPECT_EQ(node->m_height, 256u);
    D3DLOCKED_RECT locked{};
    // Level 0 is read while it is locked. Rows are Pitch bytes apart, which need not equal width
    // times four.
    ASSERT_EQ(node->m_texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    auto texel = [&](int x, int y)
    { return reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch)[x]; };
    const DWORD face = texel(64, 16), field = texel(64, 208), clear = texel(220, 60);
    node->m_texture->UnlockRect(0);
    // Only the low byte of each sample is compared with the skin constant, within 8, since block
    // compression shifts colours slightly.
    EXPECT_LE(std::abs(static_cast<int>(face & 0xFF) - static_cast<int>(dxut_skin::kButtonFace & 0xFF)), 8) << std::hex << face;
    EXPECT_EQ(face >> 24, 0xFFu);
    EXPECT_LE(std::abs(static_cast<int>(field & 0xFF) - static_cast<int>(dxut_skin::kFieldFace & 0xFF)), 8) << std::hex << field;
    EXPECT_EQ(clear >> 24, 0u) << "the unused parts stay transparent";
}

// ---- drawing ----

std::vector<DWORD> ReadBackBuffer()
{
    // The back buffer is copied through GetRenderTargetData into a system-memory surface of the
    // same size, which can be locked and read. Any failed step leaves the result empty, and
    // whatever was obtained is released.
    IDirect3DDevice9* device = DXUTGetD3DDevice();
    std::vector<DWORD> pixels;
    IDirect3DSurface9 *back = nullptr, *copy = nullptr;
    if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) &&
        SUCCEEDED(device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                      nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(back, copy)))
    {
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        {
            // Sized only once the lock succeeds, so an empty result means failure; Draw asserts
            // the size.
            pixels.resize(static_cast<std::size_t>(kWidth) * kHeight);
            // The X8 byte holds no alpha, so it is masked off and every pixel reads as 0x00RRGGBB.
            for (UINT y = 0; y < kHeight; ++y)
                for (UINT x = 0; x < kWidth; ++x)
                    pixels[y * kWidth + x] = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) +
                                                                             static_cast<std::size_t>(y) * locked.Pitch)[x] &
                                             0x00FFFFFFu;
            copy->UnlockRect();
        }
    }
    if (copy != nullptr)
        copy->Release();
    if (back != nullptr)
        back->Release();
    return pixels;
}

// Compares the three low bytes one by one and ignores the top byte. With the default tolerance of
// 6, 0x102030 is near 0x162030 but not 0x172030.
bool Near(DWORD actual, unsigned expected, int tolerance = 6)
{
    for (int shift = 0; shift < 24; shift += 8)
    {
        const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return false;
    }
    return true;
}

class DialogPixels : public Dialog
{
protected:
    // Renders one frame of the dialog over black and reads it back without presenting.
    void Draw()
    {
        IDirect3DDevice9* device = DXUTGetD3DDevice();
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        EXPECT_EQ(dialog.OnRender(0.0f), S_OK);
        device->EndScene();
        pixels = ReadBackBuffer();
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kWidth) * kHeight);
    }
    // Row-major: pixel (x, y) is at y * kWidth + x.
    DWORD At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * kWidth + x]; }
    std::vector<DWORD> pixels;
};

TEST_F(DialogPixels, EachKindOfControlShowsItsSkin)
{
    using namespace dxut_skin;
    // Each sample point below falls on a single control. For example, (60, 25) is on the button
    // face, (11, 10) on its rounded corner, (150, 22) on the slider's thumb at value 0 and (250,
    // 22) on its track.
    dialog.AddButton(1, L"", 10, 10, 100, 30);
    dialog.AddCheckBox(2, L"", 10, 50, 120, 24, true);
    dialog.AddRadioButton(3, 1, L"", 10, 80, 120, 24, true);
    dialog.AddSlider(4, 150, 10, 150, 24, 0, 100, 0);
    dialog.AddComboBox(5, 150, 50, 150, 24);
    dialog.AddEditBox(6, L"", 150, 90, 150, 32);
    dialog.AddListBox(7, 10, 130, 200, 100);
    dialog.GetListBox(7)->AddItem(L"", nullptr);
    dialog.GetListBox(7)->SelectItem(0);
    Draw();

    EXPECT_TRUE(Near(At(60, 25), kButtonFace)) << std::hex << At(60, 25);
    EXPECT_TRUE(Near(At(11, 10), 0)) << "the rounded corner lets the background through";
    EXPECT_TRUE(Near(At(13, 53), kBoxFace)) << std::hex << At(13, 53);
    EXPECT_TRUE(Near(At(22, 92), kMark)) << std::hex << At(22, 92);
    EXPECT_TRUE(Near(At(250, 22), kTrackFace)) << std::hex << At(250, 22);
    EXPECT_TRUE(Near(At(150, 22), kThumbFace)) << std::hex << At(150, 22);
    EXPECT_TRUE(Near(At(200, 62), kButtonFace)) << std::hex << At(200, 62);
    EXPECT_TRUE(Near(At(200, 110), kFieldFace)) << std::hex << At(200, 110);
    EXPECT_TRUE(Near(At(100, 200), kFieldFace)) << std::hex << At(100, 200);
    EXPECT_TRUE(Near(At(100, 140), kSelectionFace)) << std::hex << At(100, 140);
    EXPECT_TRUE(Near(At(315, 235), 0)) << "nothing outside the controls";
}

TEST_F(DialogPixels, BackgroundCornersCaptionAndFilledRectangles)
{
    // The corner colours are red top left, green top right, blue bottom left and white bottom
    // right. The dialog covers 200,100 to 299,199, and the samples near the corners take blended
    // colours, hence the wide tolerances.
    dialog.SetBackgroundColors(D3DCOLOR_ARGB(255, 255, 0, 0), D3DCOLOR_ARGB(255, 0, 255, 0),
                               D3DCOLOR_ARGB(255, 0, 0, 255), D3DCOLOR_ARGB(255, 255, 255, 255));
    dialog.SetSize(100, 100);
    dialog.SetLocation(200, 100);
    dialog.EnableCaption(true);
    dialog.SetCaptionText(L"");
    Draw();
    EXPECT_TRUE(Near(At(200, 199), 0x0000FFu, 40)) << std::hex << At(200, 199);
    EXPECT_TRUE(Near(At(299, 120), 0x00FF00u, 60)) << std::hex << At(299, 120);
    EXPECT_TRUE(Near(At(299, 199), 0xFFFFFFu, 40)) << std::hex << At(299, 199);
    EXPECT_TRUE(Near(At(250, 105), 0x283C64u)) << "the caption band" << std::hex << At(250, 105);
    EXPECT_TRUE(Near(At(199, 150), 0)) << "nothing left of the dialog";

    // Outside a frame of the dialog a rectangle is drawn at once, exactly.
    IDirect3DDevice9* device = DXUTGetD3DDevice();
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    CDXUTDialog plain;
    // Right and bottom edges are exclusive, so x 10..29 and y 20..24 take 0x00C864 (0, 200, 100),
    // while (30, 22), (20, 25) and (9, 22) stay black.
    const RECT r{10, 20, 30, 25};
    EXPECT_EQ(plain.DrawRect(&r, D3DCOLOR_ARGB(255, 0, 200, 100)), S_OK);
    device->EndScene();
    pixels = ReadBackBuffer();
    EXPECT_EQ(At(10, 20), 0x00C864u);
    EXPECT_EQ(At(29, 24), 0x00C864u);
    EXPECT_EQ(At(30, 22), 0u);
    EXPECT_EQ(At(20, 25), 0u);
    EXPECT_EQ(At(9, 22), 0u);
}

// The framework's settings dialog, headless: drawn over its clear colour,
// the only receiver of messages while shown, Escape cancels, and OK resets
// the device with the size chosen.
TEST_F(DialogPixels, SettingsDialogDrawsTakesTheMessagesAndAppliesItsSize)
{
    // Unhooked so the host callback hands nothing to the fixture's dialog, leaving the settings
    // dialog as the only receiver.
    g_dialog = nullptr;
    DXUTSetShowSettingsDialog(true);
    IDirect3DDevice9* device = DXUTGetD3DDevice();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00003F3Fu, 1.0f, 0);
    dxut::RenderSettingsDialog(0.0f);
    pixels = ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    // (2, 2) shows the clear colour with alpha masked off. Centred in 240 rows, the 200-row dialog
    // starts at y (240 - 200) / 2 = 20, so the next sample at y 25 lies in its caption band.
    EXPECT_EQ(At(2, 2), 0x003F3Fu);
    // The dialog (360 x 200) is centred; its caption band lies along its top.
    EXPECT_TRUE(Near(At(300, 25), 0x283C64u)) << std::hex << At(300, 25);

    const int hostBefore = g_hostMessages;
    // Escape closes the dialog without resizing, and the host callback is never reached.
    Send(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(DXUTGetShowSettingsDialog()) << "Escape is Cancel";
    EXPECT_EQ(g_hostMessages, hostBefore) << "the host saw nothing while the dialog was shown";
    EXPECT_EQ(DXUTGetBackBufferSurfaceDesc()->Width, kWidth);

    // Tab twice reaches the size box (the static takes no focus), Down picks
    // the next size, Enter presses OK.
    DXUTSetShowSettingsDialog(true);
    const int resetsBefore = g_resets;
    Send(WM_KEYDOWN, VK_TAB, 0);
    Send(WM_KEYDOWN, VK_TAB, 0);
    Send(WM_KEYDOWN, VK_DOWN, 0);
    Send(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_FALSE(DXUTGetShowSettingsDialog());
    // OK resets the device once, at the next size after 320 x 240, which is 640 x 480.
    EXPECT_EQ(g_resets, resetsBefore + 1);
    EXPECT_EQ(DXUTGetBackBufferSurfaceDesc()->Width, 640u);
    EXPECT_EQ(DXUTGetBackBufferSurfaceDesc()->Height, 480u);
    // The device is shared by all tests, so its original size is restored.
    ASSERT_EQ(dxut::ApplyDeviceSettings(kWidth, kHeight, true, false), S_OK);
    EXPECT_EQ(DXUTGetBackBufferSurfaceDesc()->Width, kWidth);
}
} // namespace
