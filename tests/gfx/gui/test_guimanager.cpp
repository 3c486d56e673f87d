// CZetGUI: the dialog table, the typed forwarders, colour conversion, and
// failure values for ids that name nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/gui/guimanager.h"

namespace
{
// Log sink handed to CZetGUI. It appends every text written to it, so a test can compare the whole
// log in one check.
class RecordingLog : public IZetTextLog
{
public:
    void WriteText(const wchar_t* text) override { m_text += text; }
    std::wstring m_text;
};

// Every event the dialogs report, as pairs of event code and control id, in the order they arrive.
// SetUp clears it so each test starts with none.
std::vector<std::pair<UINT, int>> g_events;
// Event function given to SetCallback. It receives only the event code and the control id, so it
// records into the global g_events.
void Record(UINT event, int id)
{
    g_events.emplace_back(event, id);
}

std::wstring SkinPath()
{
    // Puts a "Z:" prefix in front of the ZET_TEST_SKIN file path, widened to the string form that
    // SetTexture takes.
    return L"Z:" + std::filesystem::path(ZET_TEST_SKIN).wstring();
}

class GUIManager : public ::testing::Test
{
protected:
    void SetUp() override { g_events.clear(); }
    // A dialog set up as the game sets up its own.
    int MakeDialog()
    {
        // The id starts at -1, a value that names no dialog, so a CreateDialog that does not write
        // it leaves a refused id behind.
        int id = -1;
        EXPECT_EQ(gui.CreateDialog(&id), 0);
        // The skin, a 640 by 480 size, location 0,0 and the recording callback are all set before
        // any test adds a control. With this size and location, the coordinates passed to Click
        // are positions inside the dialog.
        EXPECT_TRUE(gui.SetTexture(id, 0, SkinPath().c_str()));
        gui.SetSize(id, 640, 480);
        gui.SetLocation(id, 0, 0);
        gui.SetCallback(id, &Record);
        return id;
    }
    bool Click(int d, int x, int y)
    {
        // A click is a button-down followed by a button-up at the same point, and Click reports
        // true only if MsgProc handled both. MAKELPARAM puts x in the low word and y in the high
        // word.
        const bool down = gui.MsgProc(d, nullptr, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        const bool up = gui.MsgProc(d, nullptr, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        return down && up;
    }

    // The log is declared before gui, so it is built first and destroyed last. It therefore
    // outlives both the "created" line written by the constructor and the "destroyed" line written
    // by the destructor.
    RecordingLog log;
    CZetGUI gui{nullptr, &log};
};

// Slot ids follow the order of creation: the first dialog gets slot 0 and the second gets slot 1.
TEST_F(GUIManager, IdsAreTableSlotsAndTheLowestEmptySlotIsReused)
{
    int a = -1, b = -1, c = -1;
    EXPECT_EQ(gui.CreateDialog(&a), 0);
    EXPECT_EQ(gui.CreateDialog(&b), 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    // Releasing slot 0 leaves slot 1 in place. Releasing an empty slot again still returns 0, and
    // GetDialog then gives null for it.
    EXPECT_EQ(gui.ReleaseDialog(0), 0);
    EXPECT_EQ(gui.ReleaseDialog(0), 0) << "an empty slot stays empty";
    EXPECT_EQ(gui.GetDialog(0), nullptr);
    // The next CreateDialog fills the emptied slot 0 instead of appending, so the table still has
    // two slots.
    EXPECT_EQ(gui.CreateDialog(&c), 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(gui.GetTableSize(), 2);
    // Releasing an id past the end of the table, or a negative id, is not an error: both calls
    // return 0.
    EXPECT_EQ(gui.ReleaseDialog(57), 0);
    EXPECT_EQ(gui.ReleaseDialog(-1), 0);
}

TEST_F(GUIManager, NewDialogsHaveTheDefaultsAndTheLogSaysCreatedAndDestroyed)
{
    // By the time the test body runs, the fixture's constructor has written exactly one line.
    EXPECT_EQ(log.m_text, L"GUIManager created\n");
    int id = -1;
    gui.CreateDialog(&id);
    // A new dialog has these defaults: caption height 18, not minimised, caption off, and font 0
    // set to Arial at height 14 and weight 400.
    EXPECT_EQ(gui.GetCaptionHeight(id), 18);
    EXPECT_FALSE(gui.GetMinimized(id));
    EXPECT_FALSE(gui.GetDialog(id)->GetCaptionEnabled());
    const DXUTFontNode* font = gui.GetDialog(id)->GetFont(0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->m_face, L"Arial");
    EXPECT_EQ(font->m_height, 14);
    EXPECT_EQ(font->m_weight, 400);
    {
        RecordingLog other;
        {
            // A second manager in its own scope shows that the "destroyed" line is written at
            // destruction, even while a dialog is still in its table.
            CZetGUI temporary(nullptr, &other);
            int unused = 0;
            temporary.CreateDialog(&unused);
        }
        EXPECT_EQ(other.m_text, L"GUIManager created\nGUIManager destroyed\n");
    }
}

TEST_F(GUIManager, MessagesAreRefusedUntilADialogWasEverCreated)
{
    // Before the first CreateDialog, HasDialogs is false and MsgProc refuses a message even for id
    // 0.
    EXPECT_FALSE(gui.HasDialogs());
    EXPECT_FALSE(gui.MsgProc(0, nullptr, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1)));
    const int d = MakeDialog();
    EXPECT_TRUE(gui.HasDialogs());
    gui.AddButton(d, 1, L"b", 0, 0, 50, 20, 0, false);
    EXPECT_TRUE(Click(d, 5, 5));
    gui.ReleaseDialog(d);
    // HasDialogs stays true after the only dialog is released, but messages sent to the released
    // id are still refused.
    EXPECT_TRUE(gui.HasDialogs()) << "never cleared";
    EXPECT_FALSE(gui.MsgProc(d, nullptr, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)));
}

TEST_F(GUIManager, CheckBoxClicksReachTheEventFunctionAndSetsDoNot)
{
    const int d = MakeDialog();
    // The check box sits at x 700, which is beyond the 640-wide dialog. The click at 705,15 is
    // still expected to reach it.
    ASSERT_EQ(gui.AddCheckBox(d, 10040, L"B\u00E4lle sichtbar", 700, 10, 300, 20, true, 0, false), S_OK);
    // Setting the state from code adds no event. The empty g_events afterwards shows that only a
    // click records one.
    gui.SetCheckBoxChecked(d, 10040, false);
    EXPECT_FALSE(gui.GetCheckBoxChecked(d, 10040));
    EXPECT_TRUE(g_events.empty());
    EXPECT_TRUE(Click(d, 705, 15));
    // The click records event 0x0401 with the check box's id and also toggles the box to checked.
    EXPECT_EQ(g_events, (std::vector<std::pair<UINT, int>>{{0x0401, 10040}}));
    EXPECT_TRUE(gui.GetCheckBoxChecked(d, 10040));
}

TEST_F(GUIManager, TheDemoPanelsSliderShowsItsClampedValue)
{
    const int d = MakeDialog();
    gui.AddRadioButton(d, 10010, 10000, L" brute force", 10, 10, 200, 20, false, 0, false);
    gui.AddRadioButton(d, 10020, 10000, L" recursive dimensional clustering", 10, 30, 200, 20, true, 0, false);
    // The slider's range is 10 to 500 and it is given 1 as its value. It reads back as 10, so the
    // value is clamped up to the range minimum.
    gui.AddSlider(d, 10030, 400, 10, 200, 20, 10, 500, 1, false);
    EXPECT_EQ(gui.GetSliderValue(d, 10030), 10);
    // The point 15,15 lies inside the first radio button's area (x 10 to 210, y 10 to 30).
    // Clicking it checks 10010, clears 10020 of the same group 10000, and records event 0x0301.
    EXPECT_TRUE(Click(d, 15, 15));
    EXPECT_TRUE(gui.GetRadioButtonChecked(d, 10010));
    EXPECT_FALSE(gui.GetRadioButtonChecked(d, 10020));
    EXPECT_EQ(gui.GetRadioButtonGroup(d, 10020), 10000u);
    EXPECT_EQ(g_events, (std::vector<std::pair<UINT, int>>{{0x0301, 10010}}));
    gui.SetRadioButtonChecked(d, 10020, true, true);
    EXPECT_FALSE(gui.GetRadioButtonChecked(d, 10010));
    // Narrowing the range to 100 to 200 pulls the old value 10 up to 100. A later value of 150,
    // which lies inside the range, is kept.
    gui.SetSliderRange(d, 10030, 100, 200);
    EXPECT_EQ(gui.GetSliderValue(d, 10030), 100);
    gui.SetSliderValue(d, 10030, 150);
    EXPECT_EQ(gui.GetSliderValue(d, 10030), 150);
    // None of the code-driven changes adds an event, so only the click's event remains.
    EXPECT_EQ(g_events.size(), 1u);
}

TEST_F(GUIManager, ColoursAreClampedAndRoundedIntoBytes)
{
    const int d = MakeDialog();
    // Each channel is scaled by 255 and rounded, then packed as ARGB. Alpha 0.5 gives 127.5, which
    // becomes 0x80, so the colour is 0x80FF0000.
    gui.SetBackgroundColor(d, 1, 0, 0, 0.5f);
    D3DCOLOR corners[4] = {};
    gui.GetDialog(d)->GetBackgroundColors(corners);
    for (D3DCOLOR corner : corners)
        EXPECT_EQ(corner, 0x80FF0000u);
    // Each corner takes r, g, b, a in turn. Corner 0 (1.5, -1, 0.5, 2) is clamped to (1, 0, 0.5,
    // 1) and gives 0xFFFF0080. Corner 2's 0.85 times 255 is 216.75, which rounds to 0xD9. Corner 3
    // (0, 0, 1, 1) gives 0xFF0000FF.
    gui.SetBackgroundColors(d, 1.5f, -1, 0.5f, 2, 0, 0, 0, 0, 0.85f, 0.85f, 0.85f, 1, 0, 0, 1, 1);
    gui.GetDialog(d)->GetBackgroundColors(corners);
    EXPECT_EQ(corners[0], 0xFFFF0080u);
    EXPECT_EQ(corners[1], 0x00000000u);
    EXPECT_EQ(corners[2], 0xFFD9D9D9u);
    EXPECT_EQ(corners[3], 0xFF0000FFu);

    gui.AddStatic(d, 5, L"s", 0, 0, 10, 10, false);
    // The text colour goes into element 0's font colour for the normal state.
    gui.SetControlTextColor(d, 5, 0, 1, 0, 1);
    EXPECT_EQ(gui.GetDialog(d)->GetStatic(5)->GetElement(0)->m_fontColor.m_states[DXUT_STATE_NORMAL], 0xFF00FF00u);
    // SetControlTextFormat returns the element it changed. For element index 9, which the static
    // does not have, it returns null.
    CDXUTElement* element = gui.SetControlTextFormat(d, 5, 0, DT_RIGHT);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_textFormat, DT_RIGHT);
    EXPECT_EQ(gui.SetControlTextFormat(d, 5, 9, DT_RIGHT), nullptr);
}

TEST_F(GUIManager, CaptionTextKeepsAtMost255Characters)
{
    const int d = MakeDialog();
    // Of the 300 characters passed in, the first 255 are kept.
    gui.SetCaptionText(d, std::wstring(300, L'c').c_str());
    EXPECT_EQ(std::wstring(gui.GetDialog(d)->GetCaptionText()), std::wstring(255, L'c'));
    gui.EnableCaption(d, true);
    gui.SetCaptionHeight(d, 30);
    EXPECT_EQ(gui.GetCaptionHeight(d), 30);
    gui.SetMinimized(d, true);
    EXPECT_TRUE(gui.GetMinimized(d));
    gui.SetLocation(d, 3, 4);
    EXPECT_EQ(gui.GetLocation(d).x, 3);
    EXPECT_EQ(gui.GetLocation(d).y, 4);
    // Moving the dialog, minimising it and changing the caption leave the 640 by 480 size from
    // MakeDialog unchanged.
    EXPECT_EQ(gui.GetWidth(d), 640);
    EXPECT_EQ(gui.GetHeight(d), 480);
}

TEST_F(GUIManager, ComboAndListBoxesForwardAndRemoveByTextChangesNothing)
{
    const int d = MakeDialog();
    gui.AddComboBox(d, 1, 0, 0, 100, 20, 0, false);
    int data = 0;
    EXPECT_EQ(gui.AddComboBoxItem(d, 1, L"one", &data), S_OK);
    gui.AddComboBoxItem(d, 1, L"two", nullptr);
    EXPECT_EQ(gui.GetComboBoxItemCount(d, 1), 2u);
    // Text that no item has gives -1. Looking up item data by text returns the same pointer that
    // was given when the item was added.
    EXPECT_EQ(gui.FindComboBoxItem(d, 1, L"three", 0), -1);
    EXPECT_TRUE(gui.ContainsComboBoxItem(d, 1, L"two", 0));
    EXPECT_EQ(gui.GetComboBoxItemData(d, 1, L"one"), &data);
    EXPECT_EQ(gui.SetComboBoxSelectedByText(d, 1, L"two"), S_OK);
    EXPECT_STREQ(gui.GetComboBoxSelectedItem(d, 1)->strText, L"two");
    // Removing index 0 shifts "two" down to index 0.
    gui.RemoveComboBoxItem(d, 1, 0);
    EXPECT_STREQ(gui.GetComboBoxItem(d, 1, 0)->strText, L"two");

    EXPECT_EQ(gui.AddListBox(d, 2, 0, 40, 100, 100, DXUTLISTBOX_MULTISELECTION), S_OK);
    EXPECT_EQ(gui.GetListBoxStyle(d, 2), DXUTLISTBOX_MULTISELECTION);
    gui.AddListBoxItem(d, 2, L"a", nullptr);
    gui.AddListBoxItem(d, 2, L"b", &data);
    gui.InsertListBoxItem(d, 2, 0, L"first", nullptr);
    // Neither removal by text "a" nor removal by data &data takes anything out: the three items
    // "first", "a" and "b" remain.
    gui.RemoveListBoxItemByText(d, 2, L"a");
    gui.RemoveListBoxItemByData(d, 2, &data);
    EXPECT_EQ(gui.GetListBoxSize(d, 2), 3);
    // Index 2 is "b", the item that carries &data.
    gui.SelectListBoxItem(d, 2, 2);
    EXPECT_EQ(gui.GetListBoxSelectedIndex(d, 2, -1), 2);
    EXPECT_EQ(gui.GetListBoxSelectedItem(d, 2, -1)->pData, &data);
    // After index 0 is removed, "a" moves up to index 0.
    gui.RemoveListBoxItem(d, 2, 0);
    EXPECT_STREQ(gui.GetListBoxItem(d, 2, 0)->strText, L"a");
    gui.RemoveAllListBoxItems(d, 2);
    EXPECT_EQ(gui.GetListBoxSize(d, 2), 0);
    // No combo box or list box call in this test sends an event.
    EXPECT_TRUE(g_events.empty());
}

TEST_F(GUIManager, EditBoxesAndTheImeSwitch)
{
    const int d = MakeDialog();
    gui.AddEditBox(d, 1, L"1 2", 0, 0, 100, 30, false);
    gui.AddIMEEditBox(d, 2, L"", 0, 40, 100, 30, false);
    float values[2] = {};
    // The text "1 2" is parsed into two floats, so values[1] becomes 2.
    gui.ParseEditBoxFloatArray(d, 1, values, 2);
    EXPECT_FLOAT_EQ(values[1], 2.0f);
    const float numbers[2] = {3.25f, 4};
    // The floats 3.25 and 4 are written as "3.25 4", a text of 6 characters.
    gui.SetEditBoxFloatArray(d, 2, numbers, 2);
    EXPECT_STREQ(gui.GetEditBoxText(d, 2), L"3.25 4");
    EXPECT_EQ(gui.GetEditBoxTextLength(d, 2), 6);
    gui.ClearEditBoxText(d, 2);
    EXPECT_EQ(gui.GetEditBoxTextLength(d, 2), 0);
    // Disabling the IME through box 2 clears the system-wide flag. Enabling it through id 77,
    // which names no control, still sets the flag again.
    gui.EnableIME(d, 2, false);
    EXPECT_FALSE(CDXUTIMEEditBox::IsImeSystemEnabled());
    gui.EnableIME(d, 77, true);
    EXPECT_TRUE(CDXUTIMEEditBox::IsImeSystemEnabled()) << "the switch is global";
    EXPECT_TRUE(g_events.empty());
}

// Every family of operations with a dialog id that names nothing and with a
// control id of the wrong type: the failure value, nothing changed, no crash.
TEST_F(GUIManager, WrongIdsGiveTheFailureValueInEveryFamily)
{
    const int d = MakeDialog();
    gui.AddButton(d, 1, L"button", 0, 0, 10, 10, 0, false);
    // Three ids that name nothing: one past the only dialog, a negative id, and one far beyond the
    // table.
    for (const int dialog : {d + 1, -1, 1000})
    {
        SCOPED_TRACE(dialog);
        EXPECT_FALSE(gui.MsgProc(dialog, nullptr, WM_LBUTTONDOWN, 0, 0));
        // Calls that return an HRESULT give E_INVALIDARG, bool calls give false, number getters
        // give 0, and void calls simply return.
        EXPECT_EQ(gui.RenderDialog(dialog, 0), E_INVALIDARG);
        EXPECT_EQ(gui.AddButton(dialog, 2, L"x", 0, 0, 1, 1, 0, false), E_INVALIDARG);
        EXPECT_FALSE(gui.SetTexture(dialog, 0, SkinPath().c_str()));
        EXPECT_EQ(gui.SetFont(dialog, 0, L"Arial", 10, 400), E_INVALIDARG);
        EXPECT_EQ(gui.GetWidth(dialog), 0);
        EXPECT_EQ(gui.GetCaptionHeight(dialog), 0);
        gui.RefreshDialog(dialog);
        gui.ClearFocus(dialog);
        gui.SetCaptionText(dialog, L"x");
        gui.SetBackgroundColor(dialog, 1, 1, 1, 1);
    }
    // The button is no control of any other type.
    EXPECT_EQ(gui.GetStaticText(d, 1), nullptr);
    // Every typed accessor checks the control's type. Used on a button, pointer getters give null,
    // HRESULT calls give E_INVALIDARG and other getters give their empty value.
    EXPECT_EQ(gui.SetStaticText(d, 1, L"x"), E_INVALIDARG);
    EXPECT_FALSE(gui.GetCheckBoxChecked(d, 1));
    gui.SetCheckBoxChecked(d, 1, true);
    EXPECT_FALSE(gui.GetRadioButtonChecked(d, 1));
    EXPECT_EQ(gui.AddComboBoxItem(d, 1, L"x", nullptr), E_INVALIDARG);
    EXPECT_EQ(gui.FindComboBoxItem(d, 1, L"x", 0), -1);
    EXPECT_EQ(gui.GetComboBoxSelectedItem(d, 1), nullptr);
    EXPECT_EQ(gui.GetSliderValue(d, 1), 0);
    gui.SetSliderValue(d, 1, 3);
    EXPECT_EQ(gui.GetEditBoxText(d, 1), nullptr);
    EXPECT_EQ(gui.GetEditBoxTextCopy(d, 1, nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(gui.GetListBoxSize(d, 1), 0);
    EXPECT_EQ(gui.GetListBoxItem(d, 1, 0), nullptr);
    EXPECT_EQ(gui.GetListBoxSelectedIndex(d, 1, -1), -1);
    // SetButtonText on the same id succeeds and renames the button. This shows that the failures
    // above came from the control's type, not from a wrong id.
    EXPECT_EQ(gui.SetButtonText(d, 1, L"renamed"), S_OK);
    EXPECT_STREQ(gui.GetDialog(d)->GetButton(1)->GetText(), L"renamed");
    // Missing controls for the operations on any control.
    EXPECT_FALSE(gui.GetControlEnabled(d, 99));
    EXPECT_FALSE(gui.GetControlVisible(d, 99));
    EXPECT_EQ(gui.GetControlHotkey(d, 99), 0u);
    EXPECT_EQ(gui.SetControlTextFormat(d, 99, 0, 0), nullptr);
    gui.SetControlLocation(d, 99, 1, 1);
    // The operations that apply to any control do work on the button: its visibility and hotkey
    // change and read back.
    gui.SetControlVisible(d, 1, false);
    EXPECT_FALSE(gui.GetControlVisible(d, 1));
    gui.SetControlHotkey(d, 1, 'H');
    EXPECT_EQ(gui.GetControlHotkey(d, 1), static_cast<UINT>('H'));
    EXPECT_EQ(gui.Reserved(1, 2), 0);
}

// An owner may close its dialog from the event function (a file dialog's OK
// does): the kit touches nothing of the dialog after sending the event.
CZetGUI* g_closing = nullptr;
// The dialog that CloseOnEvent releases. These are globals because the event function receives
// only the event code and the control id.
int g_closingDialog = -1;
void CloseOnEvent(UINT, int)
{
    // Releases the dialog from inside the event function, while MsgProc for that dialog is still
    // handling the click.
    g_closing->ReleaseDialog(g_closingDialog);
}

TEST_F(GUIManager, TheEventFunctionMayReleaseTheDialog)
{
    // Runs once with a button and once with a check box, each time in a fresh dialog.
    for (const bool useButton : {true, false})
    {
        g_closingDialog = MakeDialog();
        g_closing = &gui;
        gui.SetCallback(g_closingDialog, &CloseOnEvent);
        if (useButton)
            gui.AddButton(g_closingDialog, 1, L"OK", 0, 0, 50, 20, 0, false);
        else
            gui.AddCheckBox(g_closingDialog, 1, L"close", 0, 0, 50, 20, false, 0, false);
        // The result of Click is ignored. What matters is that the event released the dialog, so
        // afterwards its id names nothing.
        Click(g_closingDialog, 5, 5);
        EXPECT_EQ(gui.GetDialog(g_closingDialog), nullptr);
    }
}

TEST_F(GUIManager, ASkinThatCannotBeLoadedIsReportedAsFalse)
{
    int d = -1;
    gui.CreateDialog(&d);
    // A file that cannot be loaded makes SetTexture return false, and a later good load on the
    // same dialog still succeeds.
    EXPECT_FALSE(gui.SetTexture(d, 0, L"/media/UI/none-such.dds"));
    EXPECT_TRUE(gui.SetTexture(d, 0, SkinPath().c_str()));
}
} // namespace
