// The quit prompt the escape key opens.
#pragma once

class IZetGFXDevice;

// Stops time and rendering and asks whether to end the game. Yes sends
// WM_CLOSE to the device's window, so the game closes the way a click on
// the window's close box would; nothing else is undone then. No resumes time
// and rendering, switches the dialog-box mode off again and leaves the
// system cursor's show count where it was. Returns true for yes.
bool RunQuitPrompt(IZetGFXDevice& device);
