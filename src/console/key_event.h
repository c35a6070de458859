#pragma once

#include <cstdint>

namespace fattoriale {

// A key as the PC keyboard reports it: either a character code, or an
// extended key (arrows, function keys, Alt combinations ...) named by its
// PC scan code. The terminal layer produces these; tests script them.
enum class KeyKind : std::uint8_t { character, extended };

struct KeyModifiers {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  friend constexpr bool operator==(KeyModifiers, KeyModifiers) = default;
};

struct KeyEvent {
  KeyKind kind = KeyKind::character;
  std::uint8_t code = 0;  // character code, or scan code when kind is extended
  KeyModifiers modifiers{};
  friend constexpr bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

constexpr KeyEvent characterKey(std::uint8_t code, KeyModifiers modifiers = {}) {
  return {KeyKind::character, code, modifiers};
}
constexpr KeyEvent extendedKey(std::uint8_t scanCode, KeyModifiers modifiers = {}) {
  return {KeyKind::extended, scanCode, modifiers};
}

// PC keyboard scan codes of the extended keys this program knows.
namespace scan {
inline constexpr std::uint8_t ctrlAt = 3;  // Ctrl+2 / Ctrl+Space: the NUL key
inline constexpr std::uint8_t shiftTab = 15;
inline constexpr std::uint8_t altQ = 16;  // Alt+Q..P are 16..25
inline constexpr std::uint8_t altP = 25;
inline constexpr std::uint8_t altA = 30;  // Alt+A..L are 30..38
inline constexpr std::uint8_t altL = 38;
inline constexpr std::uint8_t altZ = 44;  // Alt+Z..M are 44..50
inline constexpr std::uint8_t altM = 50;
inline constexpr std::uint8_t f1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t f10 = 68;
inline constexpr std::uint8_t numLock = 0x45;
inline constexpr std::uint8_t scrollLock = 0x46;  // also Break
inline constexpr std::uint8_t home = 71;
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t pageUp = 73;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t end = 79;
inline constexpr std::uint8_t down = 80;
inline constexpr std::uint8_t pageDown = 81;
inline constexpr std::uint8_t insert = 82;
inline constexpr std::uint8_t del = 83;
inline constexpr std::uint8_t shiftF1 = 84;  // Shift+F1..F10 are 84..93
inline constexpr std::uint8_t ctrlF1 = 94;   // Ctrl+F1..F10 are 94..103
inline constexpr std::uint8_t altF1 = 104;   // Alt+F1..F10 are 104..113
inline constexpr std::uint8_t ctrlLeft = 115;
inline constexpr std::uint8_t ctrlRight = 116;
inline constexpr std::uint8_t ctrlEnd = 117;
inline constexpr std::uint8_t ctrlPageDown = 118;
inline constexpr std::uint8_t ctrlHome = 119;
inline constexpr std::uint8_t alt1 = 120;  // Alt+1..Alt+0 are 120..129
inline constexpr std::uint8_t altMinus = 130;
inline constexpr std::uint8_t altEquals = 131;
inline constexpr std::uint8_t ctrlPageUp = 132;
inline constexpr std::uint8_t f11 = 133;
inline constexpr std::uint8_t f12 = 134;
inline constexpr std::uint8_t shiftF11 = 135;
inline constexpr std::uint8_t shiftF12 = 136;
inline constexpr std::uint8_t ctrlF11 = 137;
inline constexpr std::uint8_t ctrlF12 = 138;
inline constexpr std::uint8_t altF11 = 139;
inline constexpr std::uint8_t altF12 = 140;
inline constexpr std::uint8_t ctrlUp = 141;
inline constexpr std::uint8_t ctrlDown = 145;
inline constexpr std::uint8_t ctrlInsert = 146;
inline constexpr std::uint8_t ctrlDel = 147;
inline constexpr std::uint8_t altHome = 151;
inline constexpr std::uint8_t altUp = 152;
inline constexpr std::uint8_t altPageUp = 153;
inline constexpr std::uint8_t altLeft = 155;
inline constexpr std::uint8_t altRight = 157;
inline constexpr std::uint8_t altEnd = 159;
inline constexpr std::uint8_t altDown = 160;
inline constexpr std::uint8_t altPageDown = 161;
inline constexpr std::uint8_t altInsert = 162;
inline constexpr std::uint8_t altDel = 163;
inline constexpr std::uint8_t capsLock = 0x3A;
inline constexpr std::uint8_t altKey = 0x38;
inline constexpr std::uint8_t ctrlKey = 0x1D;
inline constexpr std::uint8_t leftShift = 0x2A;
inline constexpr std::uint8_t rightShift = 0x36;
}  // namespace scan

}  // namespace fattoriale
