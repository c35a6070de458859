#include "platform/terminal_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_decoder.h"

// Last: the database's header defines macros with plain names.
#include <term.h>

namespace fattoriale {
namespace {

// The terminal types whose entries the program is tried with; Debian's
// ncurses-base, ncurses-term and kitty-terminfo have them.
const std::vector<const char*> terminalTypes = {
    "xterm", "xterm-256color", "screen", "screen-256color",       "tmux-256color",
    "linux", "vt100",          "vt220",  "rxvt-unicode-256color", "xterm-kitty",
};

constexpr KeyModifiers shift{false, false, true};
constexpr KeyModifiers ctrl{true, false, false};
constexpr KeyModifiers alt{false, true, false};

struct Expected {
  const char* capability;
  KeyEvent key;
};

// What each key of an entry stands for on the PC keyboard, worked out from
// the PC's own scan codes: the cursor and editing keys, Shift+Tab, F1-F12,
// the shifted and Ctrl forms, the keypad's Enter and its corner and middle
// keys, which type the digits they show.
const std::vector<Expected> expectedKeys = {
    {"kcuu1", extendedKey(scan::up)},
    {"kcud1", extendedKey(scan::down)},
    {"kcub1", extendedKey(scan::left)},
    {"kcuf1", extendedKey(scan::right)},
    {"khome", extendedKey(scan::home)},
    {"kend", extendedKey(scan::end)},
    {"kich1", extendedKey(scan::insert)},
    {"kdch1", extendedKey(scan::del)},
    {"kpp", extendedKey(scan::pageUp)},
    {"knp", extendedKey(scan::pageDown)},
    {"kcbt", extendedKey(scan::shiftTab, shift)},
    {"kf1", extendedKey(59)},
    {"kf2", extendedKey(60)},
    {"kf3", extendedKey(61)},
    {"kf4", extendedKey(62)},
    {"kf5", extendedKey(63)},
    {"kf6", extendedKey(64)},
    {"kf7", extendedKey(65)},
    {"kf8", extendedKey(66)},
    {"kf9", extendedKey(67)},
    {"kf10", extendedKey(68)},
    {"kf11", extendedKey(133)},
    {"kf12", extendedKey(134)},
    {"kf13", extendedKey(84, shift)},   // Shift+F1
    {"kf24", extendedKey(136, shift)},  // Shift+F12
    {"kf25", extendedKey(94, ctrl)},    // Ctrl+F1
    {"kf36", extendedKey(138, ctrl)},   // Ctrl+F12
    {"kLFT", extendedKey(scan::left, shift)},
    {"kRIT", extendedKey(scan::right, shift)},
    {"kHOM", extendedKey(scan::home, shift)},
    {"kEND", extendedKey(scan::end, shift)},
    {"kIC", extendedKey(scan::insert, shift)},
    {"kDC", extendedKey(scan::del, shift)},
    {"kPRV", extendedKey(scan::pageUp, shift)},
    {"kNXT", extendedKey(scan::pageDown, shift)},
    {"kUP", extendedKey(scan::up, shift)},
    {"kDN", extendedKey(scan::down, shift)},
    {"kUP5", extendedKey(141, ctrl)},
    {"kDN5", extendedKey(145, ctrl)},
    {"kLFT5", extendedKey(115, ctrl)},
    {"kRIT5", extendedKey(116, ctrl)},
    {"kHOM5", extendedKey(119, ctrl)},
    {"kEND5", extendedKey(117, ctrl)},
    {"kDC5", extendedKey(147, ctrl)},
    {"kIC5", extendedKey(146, ctrl)},
    {"kPRV5", extendedKey(132, ctrl)},
    {"kNXT5", extendedKey(118, ctrl)},
    {"kUP3", extendedKey(152, alt)},
    {"kLFT3", extendedKey(155, alt)},
    {"kent", characterKey('\r')},
    {"ka1", characterKey('7')},
    {"ka3", characterKey('9')},
    {"kb2", characterKey('5')},
    {"kc1", characterKey('1')},
    {"kc3", characterKey('3')},
};

// The capability's bytes, read here apart from the program's reading.
std::string capabilityOf(const char* type, const char* name) {
  int status = 0;
  if (setupterm(type, -1, &status) != 0) return {};
  const char* value = tigetstr(name);
  std::string bytes =
      value == nullptr || value == reinterpret_cast<const char*>(-1) ? std::string() : value;
  del_curterm(cur_term);
  return bytes;
}

std::vector<KeyEvent> decoded(const TerminalEntry& entry, const std::string& bytes) {
  KeyDecoder decoder({nullptr, &entry.keys, {}});
  std::vector<KeyEvent> keys = decoder.feed(bytes, KeyDecoder::Time(0));
  for (const KeyEvent& key : decoder.expire(KeyDecoder::Time(10'000))) keys.push_back(key);
  return keys;
}

TEST(TerminalDatabase, EveryKeyOfEveryEntryDecodesAsItsKeyAndTypesNothingElse) {
  for (const char* type : terminalTypes) {
    const std::optional<TerminalEntry> entry = readTerminalEntry(type);
    ASSERT_TRUE(entry) << type << " is not in the terminal database";
    std::vector<std::string> seen;
    int keysTried = 0;
    for (const Expected& expected : expectedKeys) {
      const std::string bytes = capabilityOf(type, expected.capability);
      if (bytes.size() < 2 || bytes[0] != '\x1b') continue;
      // Two keys of one entry that send the same bytes: the first one named wins.
      if (std::find(seen.begin(), seen.end(), bytes) != seen.end()) continue;
      seen.push_back(bytes);
      ++keysTried;
      EXPECT_EQ(decoded(*entry, bytes), std::vector<KeyEvent>{expected.key})
          << type << " " << expected.capability;
    }
    EXPECT_GE(keysTried, 10) << type;  // the cursor and editing keys at least
  }
}

// The entry of the type in force wins where its bytes mean something else
// elsewhere; with no entry they keep their usual meaning.
TEST(TerminalDatabase, TheEntryInForceWinsOverTheUsualMeaning) {
  const auto linux = readTerminalEntry("linux");
  ASSERT_TRUE(linux);
  EXPECT_EQ(decoded(*linux, "\x1b\t"), std::vector<KeyEvent>{extendedKey(scan::shiftTab, shift)});
  EXPECT_EQ(decoded(TerminalEntry{}, "\x1b\t"),
            (std::vector<KeyEvent>{characterKey(27), characterKey('\t')}));
  const auto rxvt = readTerminalEntry("rxvt-unicode-256color");
  ASSERT_TRUE(rxvt);
  // Shift+Right there; as a bare sequence elsewhere, no key at all.
  EXPECT_EQ(decoded(*rxvt, "\x1b[c"), std::vector<KeyEvent>{extendedKey(scan::right, shift)});
  EXPECT_EQ(decoded(TerminalEntry{}, "\x1b[c"), std::vector<KeyEvent>{});
  // Keys the entry does not name still decode as they always did.
  EXPECT_EQ(decoded(*linux, "\x1b[1;5C"), std::vector<KeyEvent>{extendedKey(116, ctrl)});
}

TEST(TerminalDatabase, ModesAsTheEntriesGiveThem) {
  struct Case {
    const char* type;
    TerminalModes modes;
  } const cases[] = {
      {"xterm-256color", {"\x1b[?1h\x1b=", "\x1b[?1l\x1b>", true, true}},
      {"tmux-256color", {"\x1b[?1h\x1b=", "\x1b[?1l\x1b>", true, true}},
      {"screen", {"\x1b[?1h\x1b=", "\x1b[?1l\x1b>", false, true}},
      {"linux", {"", "", false, true}},
      {"vt100", {"\x1b[?1h\x1b=", "\x1b[?1l\x1b>", false, false}},
      {"vt220", {"", "", false, true}},
      {"rxvt-unicode-256color", {"\x1b=", "\x1b>", false, true}},
      {"xterm-kitty", {"\x1b[?1h", "\x1b[?1l", false, true}},
  };
  for (const Case& c : cases) {
    const auto entry = readTerminalEntry(c.type);
    ASSERT_TRUE(entry) << c.type;
    EXPECT_EQ(entry->modes.keypadOn, c.modes.keypadOn) << c.type;
    EXPECT_EQ(entry->modes.keypadOff, c.modes.keypadOff) << c.type;
    EXPECT_EQ(entry->modes.cursorStyle, c.modes.cursorStyle) << c.type;
    EXPECT_EQ(entry->modes.cursorVisibility, c.modes.cursorVisibility) << c.type;
  }
}

TEST(TerminalDatabase, ATypeItDoesNotKnowIsNothing) {
  EXPECT_FALSE(readTerminalEntry("no-such-terminal-type"));
  EXPECT_FALSE(readTerminalEntry(""));
  EXPECT_FALSE(readTerminalEntry(nullptr));
}

}  // namespace
}  // namespace fattoriale
