// The dialog kit: dialogs, their controls and the resource manager they share.
#pragma once

#include "dxut/gui/dialog.h"
