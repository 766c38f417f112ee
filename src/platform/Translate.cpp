// Translation of the toolkit's events into the program's terms: key codes,
// character codes, shift states, mouse buttons, colours and texts. Nothing
// else in the program looks at a toolkit event.

#include <QColor>
#include <QKeyEvent>
#include <QString>

#include "platform/Files.h"
#include "platform/Keys.h"
#include "platform/detail/Native.h"

namespace platform::detail {

namespace {

// A pair read both ways: KeyCodeFromQtKey searches by qtKey, QtKeyFromKeyCode by keyCode. Both
// take the first match, so where Qt keys share a code the order of the rows decides: 186 gives
// Key_Semicolon, not Key_Colon, and KeyReturn gives Key_Return, not Key_Enter.
struct KeyMapping {
  int qtKey;
  int keyCode;  // virtual-key code
};

// Keys that are not letters, digits or function keys. Shifted symbols map
// to the key they lie on (US layout), as the virtual-key codes do.
constexpr KeyMapping kKeyTable[] = {
    {Qt::Key_Backspace, KeyBack},   {Qt::Key_Tab, KeyTab},
    {Qt::Key_Backtab, KeyTab},      {Qt::Key_Return, KeyReturn},
    {Qt::Key_Enter, KeyReturn},     {Qt::Key_Shift, KeyShift},
    {Qt::Key_Control, KeyControl},  {Qt::Key_Alt, KeyMenu},
    {Qt::Key_Pause, 19},            {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, KeyEscape},    {Qt::Key_Space, KeySpace},
    {Qt::Key_PageUp, KeyPageUp},    {Qt::Key_PageDown, KeyPageDown},
    {Qt::Key_End, KeyEnd},          {Qt::Key_Home, KeyHome},
    {Qt::Key_Left, KeyLeft},        {Qt::Key_Up, KeyUp},
    {Qt::Key_Right, KeyRight},      {Qt::Key_Down, KeyDown},
    {Qt::Key_Print, 44},            {Qt::Key_Insert, KeyInsert},
    {Qt::Key_Delete, KeyDelete},    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},      {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},           {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},            {Qt::Key_Comma, 188},
    {Qt::Key_Less, 188},            {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189},      {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},         {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191},        {Qt::Key_QuoteLeft, 192},
    {Qt::Key_AsciiTilde, 192},      {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},       {Qt::Key_Backslash, 220},
    {Qt::Key_Bar, 220},             {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221},      {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},        {Qt::Key_Exclam, 49},
    {Qt::Key_At, 50},               {Qt::Key_NumberSign, 51},
    {Qt::Key_Dollar, 52},           {Qt::Key_Percent, 53},
    {Qt::Key_AsciiCircum, 54},      {Qt::Key_Ampersand, 55},
    {Qt::Key_Asterisk, 56},         {Qt::Key_ParenLeft, 57},
    {Qt::Key_ParenRight, 48},
};

// Keys of the numeric keypad that have codes of their own.
constexpr KeyMapping kKeypadTable[] = {
    {Qt::Key_Asterisk, KeyMultiply}, {Qt::Key_Plus, KeyAdd},
    {Qt::Key_Minus, KeySubtract},    {Qt::Key_Period, KeyDecimal},
    {Qt::Key_Slash, KeyDivide},
};

}  // namespace

// Other modifiers, such as Meta and the keypad flag, are dropped; KeyCode reads the keypad flag
// itself.
int ShiftState(Qt::KeyboardModifiers modifiers) {
  int shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= ShiftMask;
  if (modifiers & Qt::ControlModifier) shift |= CtrlMask;
  if (modifiers & Qt::AltModifier) shift |= AltMask;
  return shift;
}

int MouseButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return LeftButton;
    case Qt::RightButton: return RightButton;
    case Qt::MiddleButton: return MiddleButton;
    default: return 0;
  }
}

// Unlike MouseButton, this takes a set: left and right held together give both bits. Other buttons
// add nothing.
int MouseButtons(Qt::MouseButtons buttons) {
  int held = 0;
  if (buttons & Qt::LeftButton) held |= LeftButton;
  if (buttons & Qt::RightButton) held |= RightButton;
  if (buttons & Qt::MiddleButton) held |= MiddleButton;
  return held;
}

int KeyCodeFromQtKey(int key, bool keypad) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    // With the keypad flag Key_5 gives KeyNumpad0 + 5, without it '5', which is 53.
    return keypad ? KeyNumpad0 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0);
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return KeyF1 + (key - Qt::Key_F1);
  // The keypad's table has to come first, since its symbols stand in kKeyTable too: Key_Asterisk
  // is KeyMultiply on the keypad but 56, the 8 key, elsewhere. Keypad keys it lacks, such as
  // Key_Enter, fall through to the general table.
  if (keypad) {
    for (const auto& m : kKeypadTable)
      if (m.qtKey == key) return m.keyCode;
  }
  for (const auto& m : kKeyTable)
    if (m.qtKey == key) return m.keyCode;
  return 0;
}

// No exact inverse of KeyCodeFromQtKey: a keypad digit gives the same Qt key as the digit in the
// top row, so the caller has to add the keypad modifier itself, as SendKey in Testing.cpp does.
int QtKeyFromKeyCode(int code) {
  if (code >= 'A' && code <= 'Z') return Qt::Key_A + (code - 'A');
  if (code >= '0' && code <= '9') return Qt::Key_0 + (code - '0');
  if (code >= KeyNumpad0 && code <= KeyNumpad0 + 9) return Qt::Key_0 + (code - KeyNumpad0);
  if (code >= KeyF1 && code <= KeyF1 + 23) return Qt::Key_F1 + (code - KeyF1);
  for (const auto& m : kKeypadTable)
    if (m.keyCode == code) return m.qtKey;
  // The rows with codes 48 to 57 are not reached from here, as digits have returned above: 49
  // gives Key_1, not Key_Exclam.
  for (const auto& m : kKeyTable)
    if (m.keyCode == code) return m.qtKey;
  return 0;
}

int KeyCode(const QKeyEvent& event) {
  return KeyCodeFromQtKey(event.key(), event.modifiers() & Qt::KeypadModifier);
}

int KeyAscii(const QKeyEvent& event) {
  const QString text = event.text();
  // Also taken by text of several UTF-16 units, such as a surrogate pair, which ends as 0. Past
  // this block the text holds exactly one unit, so at(0) is valid.
  if (text.size() != 1) {
    // Some platforms leave the text of the control keys empty.
    switch (event.key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: return 13;
      case Qt::Key_Escape: return 27;
      case Qt::Key_Backspace: return 8;
      default: return 0;
    }
  }
  const char16_t c = text.at(0).unicode();
  if (c == 9 || c == 127) return 0;  // Tab moves the focus; Delete is no character
  if (c < 128) return c;
  const std::string bytes = ToWindows1252(text.toStdString());
  // The cast keeps the code in 128 to 255 where char is signed: the byte 0xE9 gives 233, not -23.
  return bytes.size() == 1 ? static_cast<unsigned char>(bytes[0]) : 0;
}

// Code 0 stands for no character, as in KeyAscii, and gives an empty string.
QString TextForAscii(int ascii) {
  if (ascii <= 0 || ascii > 255) return {};
  if (ascii < 128) return QString(QChar(static_cast<char16_t>(ascii)));
  // Codes from 128 up can't be used as Unicode directly: in Windows-1252, 128 is the euro sign,
  // U+20AC.
  return QString::fromStdString(FromWindows1252(std::string(1, static_cast<char>(ascii))));
}

// Qt has one key for both cases of a letter, so 'a' and 'A' both give Key_A. TypeText passes 0 for
// characters beyond ASCII, which gives Key_unknown.
int QtKeyForAscii(int ascii) {
  if (ascii >= 'a' && ascii <= 'z') return Qt::Key_A + (ascii - 'a');
  if (ascii == 13) return Qt::Key_Return;
  if (ascii == 27) return Qt::Key_Escape;
  if (ascii == 8) return Qt::Key_Backspace;
  if (ascii >= 32 && ascii < 127) return ascii;  // Qt's keys of printable ASCII are the codes
  return Qt::Key_unknown;
}

// Red lies in the lowest byte: 0xFF8000 is red 0, green 128, blue 255. Bits above the lowest 24
// are ignored.
QColor ColourFromLong(long colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

// Packs the same layout back, without alpha: red 0, green 128, blue 255 give 32768 + 16711680 =
// 16744448, or 0xFF8000.
long LongFromColour(const QColor& colour) {
  return colour.red() + 256L * colour.green() + 65536L * colour.blue();
}

// The program's strings are taken as UTF-8, and FromQt returns UTF-8.
QString ToQt(const std::string& text) { return QString::fromStdString(text); }
std::string FromQt(const QString& text) { return text.toStdString(); }

}  // namespace platform::detail
