/*
 * Turns the keys that terminals send as sequences into PC key events. A named key picks a row of a
 * constant table of scan codes and its modifiers pick the column, while a keypad final becomes a
 * character key by arithmetic. No state is kept between calls.
 */
#include "platform/named_keys.h"

#include <array>
#include <cstddef>

namespace fattoriale {

namespace {

// The PC scan code of each named key with no modifier, with Shift, with Ctrl
// and with Alt.
struct ScanSet {
  std::uint8_t plain, shift, ctrl, alt;
};
// Only for F1 to F10, whose codes are consecutive in each set: number 3 gives scan::f1 + 2.
constexpr ScanSet functionKeySet(int number) {
  const auto offset = static_cast<std::uint8_t>(number - 1);
  return {static_cast<std::uint8_t>(scan::f1 + offset),
          static_cast<std::uint8_t>(scan::shiftF1 + offset),
          static_cast<std::uint8_t>(scan::ctrlF1 + offset),
          static_cast<std::uint8_t>(scan::altF1 + offset)};
}
// Indexed by NamedKey, so the rows must keep the enum's order; a row left out would shift those
// after it.
constexpr std::array<ScanSet, static_cast<std::size_t>(NamedKey::f1) + functionKeyCount> scanSets =
    {{
        {scan::up, scan::up, scan::ctrlUp, scan::altUp},
        {scan::down, scan::down, scan::ctrlDown, scan::altDown},
        {scan::right, scan::right, scan::ctrlRight, scan::altRight},
        {scan::left, scan::left, scan::ctrlLeft, scan::altLeft},
        {scan::home, scan::home, scan::ctrlHome, scan::altHome},
        {scan::end, scan::end, scan::ctrlEnd, scan::altEnd},
        {scan::pageUp, scan::pageUp, scan::ctrlPageUp, scan::altPageUp},
        {scan::pageDown, scan::pageDown, scan::ctrlPageDown, scan::altPageDown},
        {scan::insert, scan::insert, scan::ctrlInsert, scan::altInsert},
        {scan::del, scan::del, scan::ctrlDel, scan::altDel},
        functionKeySet(1),
        functionKeySet(2),
        functionKeySet(3),
        functionKeySet(4),
        functionKeySet(5),
        functionKeySet(6),
        functionKeySet(7),
        functionKeySet(8),
        functionKeySet(9),
        functionKeySet(10),
        {scan::f11, scan::shiftF11, scan::ctrlF11, scan::altF11},
        {scan::f12, scan::shiftF12, scan::ctrlF12, scan::altF12},
    }};
static_assert(scanSets[static_cast<std::size_t>(functionKey(10))].plain == scan::f10);

}  // namespace

KeyEvent namedKeyEvent(NamedKey key, int modifierParameter) {
  const int bits = modifierParameter > 1 ? modifierParameter - 1 : 0;
  // Mask 10 is 2 + 8, so Meta counts as Alt. Parameter 6 gives bits 5, Ctrl and Shift: the code is
  // Ctrl's, but the event carries both modifiers.
  const KeyModifiers modifiers{(bits & 4) != 0, (bits & 10) != 0, (bits & 1) != 0};
  const ScanSet& codes = scanSets[static_cast<std::size_t>(key)];
  const std::uint8_t code = modifiers.alt     ? codes.alt
                            : modifiers.ctrl  ? codes.ctrl
                            : modifiers.shift ? codes.shift
                                              : codes.plain;
  return extendedKey(code, modifiers);
}

std::optional<KeyEvent> keypadKey(char final) {
  if (final == 'M') return characterKey('\r');
  if (final == 'X') return characterKey('=');
  // The finals lie 0x40 above their ASCII symbols: 'p' (0x70) gives '0' (0x30), 'j' gives '*'.
  if (final >= 'j' && final <= 'y') return characterKey(static_cast<std::uint8_t>(final - 0x40));
  return std::nullopt;
}

}  // namespace fattoriale
