#include "platform/terminal_database.h"

#include <array>
#include <string>
#include <string_view>

#include "console/key_event.h"
#include "platform/c1_controls.h"
#include "platform/named_keys.h"

// Last: the database's header defines macros with plain names (lines, bell...).
#include <term.h>

namespace fattoriale {

namespace {

// A string capability of the entry in force: empty when it has none.
std::string capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// Delays for real terminals of old ("$<5>") are not bytes to send.
std::string withoutPadding(std::string text) {
  for (std::size_t at = text.find("$<"); at != std::string::npos; at = text.find("$<", at)) {
    const std::size_t end = text.find('>', at);
    if (end == std::string::npos) break;
    text.erase(at, end + 1 - at);
  }
  return text;
}

struct NamedCapability {
  const char* name;
  NamedKey key;
  int modifier;  // the xterm modifier parameter: 2 Shift, 3 Alt, 5 Ctrl, 6 Ctrl+Shift
};

// The keys of the entry, plain, then shifted and with Ctrl and Alt where it
// has them: the standard names and the extended ones that xterm-like
// entries carry (kUP5 is Ctrl+Up).
constexpr std::array<NamedCapability, 10> plainKeys{{
    {"kcuu1", NamedKey::up, 1},
    {"kcud1", NamedKey::down, 1},
    {"kcub1", NamedKey::left, 1},
    {"kcuf1", NamedKey::right, 1},
    {"khome", NamedKey::home, 1},
    {"kend", NamedKey::end, 1},
    {"kich1", NamedKey::insert, 1},
    {"kdch1", NamedKey::del, 1},
    {"kpp", NamedKey::pageUp, 1},
    {"knp", NamedKey::pageDown, 1},
}};
constexpr std::array<std::pair<const char*, NamedKey>, 10> modifiedKeyStems{{
    {"kUP", NamedKey::up},
    {"kDN", NamedKey::down},
    {"kLFT", NamedKey::left},
    {"kRIT", NamedKey::right},
    {"kHOM", NamedKey::home},
    {"kEND", NamedKey::end},
    {"kIC", NamedKey::insert},
    {"kDC", NamedKey::del},
    {"kPRV", NamedKey::pageUp},
    {"kNXT", NamedKey::pageDown},
}};
// The stem alone is the shifted key; a digit names the xterm modifier.
constexpr std::array<std::pair<const char*, int>, 5> modifierSuffixes{{
    {"", 2},
    {"3", 3},
    {"5", 5},
    {"6", 6},
    {"7", 7},
}};
// F1 to F12 as kf1-kf12; shifted kf13-kf24, with Ctrl kf25-kf36, with Ctrl
// and Shift kf37-kf48, with Alt kf49-kf60, as xterm-like entries number them.
constexpr std::array<int, 5> functionKeyModifiers{1, 2, 5, 6, 3};

// The keypad's Enter, corners and middle, by their places on the PC keypad.
// An entry that gives them as DEC keypad codes (vt100's ka1 is its own 1)
// changes nothing: those codes keep the keys their symbols show.
constexpr std::array<std::pair<const char*, char>, 6> keypadKeys{{
    {"kent", '\r'},
    {"ka1", '7'},
    {"ka3", '9'},
    {"kb2", '5'},
    {"kc1", '1'},
    {"kc3", '3'},
}};

void add(KeyStrings& keys, const std::string& value, KeyEvent key) {
  addKeyString(keys, sevenBitKeyString(withoutPadding(value)), key);
}

KeyStrings keyStringsOfEntry() {
  KeyStrings keys;
  for (const NamedCapability& c : plainKeys) add(keys, capability(c.name), namedKeyEvent(c.key, 1));
  add(keys, capability("kcbt"), extendedKey(scan::shiftTab, {false, false, true}));
  for (int modifier = 0; modifier < static_cast<int>(functionKeyModifiers.size()); ++modifier) {
    for (int f = 1; f <= functionKeyCount; ++f) {
      const std::string name = "kf" + std::to_string(modifier * functionKeyCount + f);
      add(keys, capability(name.c_str()),
          namedKeyEvent(functionKey(f), functionKeyModifiers[static_cast<std::size_t>(modifier)]));
    }
  }
  for (const auto& [stem, key] : modifiedKeyStems) {
    for (const auto& [suffix, modifier] : modifierSuffixes) {
      const std::string name = std::string(stem) + suffix;
      add(keys, capability(name.c_str()), namedKeyEvent(key, modifier));
    }
  }
  for (const auto& [name, typed] : keypadKeys) {
    add(keys, capability(name), characterKey(static_cast<std::uint8_t>(typed)));
  }
  return keys;
}

TerminalModes modesOfEntry() {
  TerminalModes modes;
  modes.keypadOn = withoutPadding(capability("smkx"));
  modes.keypadOff = withoutPadding(capability("rmkx"));
  modes.cursorStyle = !capability("Ss").empty() && !capability("Se").empty();
  modes.cursorVisibility = !capability("civis").empty() && !capability("cnorm").empty();
  return modes;
}

}  // namespace

std::optional<TerminalEntry> readTerminalEntry(const char* term) {
  if (term == nullptr || *term == '\0') return std::nullopt;
  int status = 0;
  // With a status to fill, nothing is printed; the descriptor is only for
  // the size, which this program reads itself.
  if (setupterm(term, -1, &status) != 0 || cur_term == nullptr) return std::nullopt;  // 0 is OK
  TerminalEntry entry{modesOfEntry(), keyStringsOfEntry()};
  del_curterm(cur_term);
  return entry;
}

}  // namespace fattoriale
