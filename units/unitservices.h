// The collaborators every part of the unit manager works with, handed in
// when the manager is made: the library's event log, texture pool and sprite
// batch. The device owns them (library-wide objects); the unit code only
// borrows them.
#pragma once

class CEventLogger;
class CZetTexturePool;
class CSprite;

struct SUnitServices
{
    CEventLogger* log = nullptr;
    CZetTexturePool* textures = nullptr;
    CSprite* sprite = nullptr;
};

// Flags of the library's log lines: object creation and destruction, and
// changes made to a prototype.
constexpr int kLogLifetime = 0x101;
constexpr int kLogChange = 0x620;

// Every name field of a unit (prototype, layer, path, event) is this long,
// terminator included.
constexpr int kUnitNameLength = 1000;

// Copies text into a name field, cut to the field and always terminated.
void CopyUnitName(char (&field)[kUnitNameLength], const char* text);
