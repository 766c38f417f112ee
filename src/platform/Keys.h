#pragma once
// Key codes, shift states and mouse buttons as the program's handlers see
// them. Key codes of KeyDown and KeyUp are the Windows virtual-key codes;
// KeyPress gets the character code (8-bit, Windows-1252).

namespace platform {

// Shift state: a bit set. Test bits, never compare the whole value, since
// Shift and Ctrl may be held together.
constexpr int ShiftMask = 1;
constexpr int CtrlMask = 2;
constexpr int AltMask = 4;

// Mouse buttons: one of these for a press or release; on a move the held
// buttons as a bit set.
constexpr int LeftButton = 1;
constexpr int RightButton = 2;
constexpr int MiddleButton = 4;

// Virtual-key codes used by the handlers. Letters are 65 ('A') to 90 ('Z')
// and digits 48 ('0') to 57 ('9') whatever the shift state.
constexpr int KeyBack = 8;
constexpr int KeyTab = 9;
constexpr int KeyReturn = 13;
constexpr int KeyShift = 16;
constexpr int KeyControl = 17;
constexpr int KeyMenu = 18;  // Alt
constexpr int KeyEscape = 27;
constexpr int KeySpace = 32;
constexpr int KeyPageUp = 33;
constexpr int KeyPageDown = 34;
constexpr int KeyEnd = 35;
constexpr int KeyHome = 36;
constexpr int KeyLeft = 37;
constexpr int KeyUp = 38;
constexpr int KeyRight = 39;
constexpr int KeyDown = 40;
constexpr int KeyInsert = 45;
constexpr int KeyDelete = 46;
constexpr int KeyNumpad0 = 96;  // to 105 for Numpad9
constexpr int KeyMultiply = 106;
constexpr int KeyAdd = 107;
constexpr int KeySubtract = 109;
constexpr int KeyDecimal = 110;
constexpr int KeyDivide = 111;
constexpr int KeyF1 = 112;  // F2 = 113 ... F12 = 123
constexpr int KeyF12 = 123;

}  // namespace platform
