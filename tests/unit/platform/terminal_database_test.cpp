#include "platform/terminal_database.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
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

// The codes of the DEC application keypad, which type what their keys show
// whichever capability of an entry holds them.
const std::vector<std::pair<std::string, KeyEvent>> keypadCodes = {
    {"\x1bOM", characterKey('\r')}, {"\x1bOX", characterKey('=')}, {"\x1bOj", characterKey('*')},
    {"\x1bOk", characterKey('+')},  {"\x1bOl", characterKey(',')}, {"\x1bOm", characterKey('-')},
    {"\x1bOn", characterKey('.')},  {"\x1bOo", characterKey('/')}, {"\x1bOp", characterKey('0')},
    {"\x1bOq", characterKey('1')},  {"\x1bOr", characterKey('2')}, {"\x1bOs", characterKey('3')},
    {"\x1bOt", characterKey('4')},  {"\x1bOu", characterKey('5')}, {"\x1bOv", characterKey('6')},
    {"\x1bOw", characterKey('7')},  {"\x1bOx", characterKey('8')}, {"\x1bOy", characterKey('9')},
};

// The key the bytes of a capability stand for: the keypad's own where they
// are one of its codes.
KeyEvent keyOf(const std::string& bytes, KeyEvent named) {
  for (const auto& [code, key] : keypadCodes) {
    if (code == bytes) return key;
  }
  return named;
}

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
      EXPECT_EQ(decoded(*entry, bytes), std::vector<KeyEvent>{keyOf(bytes, expected.key)})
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

// Wherever an entry puts the DEC keypad's codes (vt100's ka1 is its 1, its
// kf5 to kf10 are keypad keys too), they type what the keys show.
TEST(TerminalDatabase, TheKeypadTypesWhatItsKeysShowUnderEveryEntry) {
  std::string keypad;
  std::vector<KeyEvent> shown;
  for (const auto& [code, key] : keypadCodes) {
    keypad += code;
    shown.push_back(key);
  }
  for (const char* type : {"vt100", "vt220", "putty-256color", "xterm-256color"}) {
    const std::optional<TerminalEntry> entry = readTerminalEntry(type);
    ASSERT_TRUE(entry) << type << " is not in the terminal database";
    EXPECT_EQ(decoded(*entry, keypad), shown) << type;
  }
}

// The VT52's keypad in its alternate mode, as its entry gives it (ka1 is
// ESC ? q, its 1; kc3 ESC ? n, its point): the keys it shows, not the keys at
// those places of a PC keypad.
TEST(TerminalDatabase, TheVt52KeypadTypesWhatItsKeysShow) {
  const auto vt52 = readTerminalEntry("vt52");
  ASSERT_TRUE(vt52) << "vt52 is not in the terminal database";
  EXPECT_EQ(decoded(*vt52, "\x1b?p\x1b?q\x1b?r\x1b?s\x1b?n"),
            (std::vector<KeyEvent>{characterKey('0'), characterKey('1'), characterKey('2'),
                                   characterKey('3'), characterKey('.')}));
}

// A key string that is only the start of longer sequences is none: att4418's
// keypad Enter is ESC [, which would cut every cursor key short, and vt52's
// F1 is ESC P, which starts every DCS string. The entries' other keys stay.
TEST(TerminalDatabase, AnIntroducerAloneIsNoKeyString) {
  const auto att4418 = readTerminalEntry("att4418");
  ASSERT_TRUE(att4418);
  EXPECT_EQ(decoded(*att4418, "\x1b[A"), std::vector<KeyEvent>{extendedKey(scan::up)});
  EXPECT_EQ(decoded(*att4418, "\x1b[h"), std::vector<KeyEvent>{extendedKey(59)});  // its F1
  for (const char* type : {"vt52", "xterm-vt52"}) {
    const auto vt52 = readTerminalEntry(type);
    ASSERT_TRUE(vt52) << type;
    EXPECT_EQ(decoded(*vt52, "\x1bP1$r2 q\x1b\\x"), std::vector<KeyEvent>{characterKey('x')})
        << type;
    EXPECT_EQ(decoded(*vt52, "\x1bQ"), std::vector<KeyEvent>{extendedKey(60)}) << type;  // F2
  }
}

using Form = ParameterString::Form;

// What each kind of entry gives the renderer, worked out from its entry
// (infocmp -1): padding left out; the forms with parameters the program's
// own ANSI ones where the entry's text is theirs; DECTCEM alone out of a
// civis or cnorm that holds it among other modes; DECAWM for a DEC-like type
// (ANSI address and region, am, xenl) whose entry names no rmam and smam.
struct ExpectedModes {
  const char* type;
  Form address;
  Form region;
  Form styles;
  const char* clear;
  const char* erase;
  const char* lineFeed;
  const char* wrapOff;
  const char* wrapOn;
  bool wrapsAfterLastColumn;
  bool lastCellScrolls;
  const char* hide;
  const char* show;
  const char* keypadOn;
  const char* keypadOff;
};

const ExpectedModes expectedModes[] = {
    {"xterm-256color", Form::ansi, Form::ansi, Form::ansi, "\x1b[H\x1b[2J", "\x1b[K", "\n",
     "\x1b[?7l", "\x1b[?7h", false, false, "\x1b[?25l", "\x1b[?25h",
     "\x1b[?1h\x1b=", "\x1b[?1l\x1b>"},
    {"tmux-256color", Form::ansi, Form::ansi, Form::ansi, "\x1b[H\x1b[J", "\x1b[K", "\n",
     "\x1b[?7l", "\x1b[?7h", false, false, "\x1b[?25l", "\x1b[?25h",
     "\x1b[?1h\x1b=", "\x1b[?1l\x1b>"},
    {"screen", Form::ansi, Form::ansi, Form::none, "\x1b[H\x1b[J", "\x1b[K", "\n", "\x1b[?7l",
     "\x1b[?7h", false, false, "\x1b[?25l", "\x1b[?25h", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>"},
    {"linux", Form::ansi, Form::ansi, Form::none, "\x1b[H\x1b[J", "\x1b[K", "\n", "\x1b[?7l",
     "\x1b[?7h", false, false, "\x1b[?25l", "\x1b[?25h", "", ""},
    {"vt100", Form::ansi, Form::ansi, Form::none, "\x1b[H\x1b[J", "\x1b[K", "\n", "\x1b[?7l",
     "\x1b[?7h", false, false, "", "", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>"},
    {"vt220", Form::ansi, Form::ansi, Form::none, "\x1b[H\x1b[J", "\x1b[K", "\n", "\x1b[?7l",
     "\x1b[?7h", false, false, "\x1b[?25l", "\x1b[?25h", "", ""},
    {"rxvt-unicode-256color", Form::ansi, Form::ansi, Form::none, "\x1b[H\x1b[2J", "\x1b[K", "\n",
     "\x1b[?7l", "\x1b[?7h", false, false, "\x1b[?25l", "\x1b[?25h", "\x1b=", "\x1b>"},
    {"xterm-kitty", Form::ansi, Form::ansi, Form::none, "\x1b[H\x1b[2J", "\x1b[K", "\n", "\x1b[?7l",
     "\x1b[?7h", false, false, "\x1b[?25l", "\x1b[?25h", "\x1b[?1h", "\x1b[?1l"},
    {"vt52", Form::entry, Form::none, Form::none, "\x1bH\x1bJ", "\x1bK", "\n", "", "", false, false,
     "", "", "\x1b=", "\x1b>"},
    {"adm3a", Form::entry, Form::none, Form::none, "\x1a", "", "\n", "", "", true, true, "", "", "",
     ""},
    {"wy50", Form::entry, Form::none, Form::none, "\x1b+", "\x1bT", "\n", "", "", true, true,
     "\x1b`0", "\x1b`1", "", ""},
    {"hp2621", Form::entry, Form::none, Form::none, "\x1bH\x1bJ", "\x1bK", "\n", "", "", true, true,
     "", "", "\x1b&jB", "\x1b&jA"},
};

TEST(TerminalDatabase, ModesAsTheEntriesGiveThem) {
  for (const ExpectedModes& e : expectedModes) {
    const auto entry = readTerminalEntry(e.type);
    ASSERT_TRUE(entry) << e.type << " is not in the terminal database";
    const TerminalModes& m = entry->modes;
    EXPECT_FALSE(entry->linesOnly) << e.type;
    EXPECT_EQ(m.cursorAddress.form, e.address) << e.type;
    EXPECT_EQ(m.scrollRegion.form, e.region) << e.type;
    EXPECT_EQ(m.cursorStyle.form, e.styles) << e.type;
    EXPECT_EQ(m.clear, e.clear) << e.type;
    EXPECT_EQ(m.eraseToEndOfRow, e.erase) << e.type;
    EXPECT_EQ(m.lineFeed, e.lineFeed) << e.type;
    EXPECT_EQ(m.wrapOff, e.wrapOff) << e.type;
    EXPECT_EQ(m.wrapOn, e.wrapOn) << e.type;
    EXPECT_EQ(m.wrapsAfterLastColumn, e.wrapsAfterLastColumn) << e.type;
    EXPECT_EQ(m.lastCellScrolls, e.lastCellScrolls) << e.type;
    EXPECT_EQ(m.hideCursor, e.hide) << e.type;
    EXPECT_EQ(m.showCursor, e.show) << e.type;
    EXPECT_EQ(m.beep, "\a") << e.type;
    EXPECT_EQ(m.keypadOn, e.keypadOn) << e.type;
    EXPECT_EQ(m.keypadOff, e.keypadOff) << e.type;
  }
}

// The entry's own forms, formatted by the database: the VT52's row and
// column as bytes from 32 up, the HP 2621's column first in decimal.
TEST(TerminalDatabase, TheEntrysOwnFormsAreFormattedByTheDatabase) {
  const struct {
    const char* type;
    int row;
    int column;
    const char* bytes;
  } cases[] = {
      {"vt52", 0, 0, "\x1bY  "},
      {"vt52", 23, 79, "\x1bY7o"},
      {"adm3a", 9, 40, "\x1b=)H"},
      {"hp2621", 23, 79, "\x1b&a79c23Y"},
  };
  for (const auto& c : cases) {
    const auto entry = readTerminalEntry(c.type);
    ASSERT_TRUE(entry) << c.type;
    const TerminalModes& m = entry->modes;
    ASSERT_NE(m.format, nullptr) << c.type;
    EXPECT_EQ(m.format(m.cursorAddress.text, c.row, c.column), c.bytes) << c.type;
  }
}

// A terminal that cannot hold the 80x24 screen gets lines: paper (tty33),
// a generic type that the database refuses (unknown), no cursor address
// (glasstty, dumb), or no way to scroll (adm11: no csr, no ind).
TEST(TerminalDatabase, ATerminalThatCannotHoldTheScreenTakesLines) {
  for (const char* type : {"tty33", "unknown", "glasstty", "dumb", "adm11"}) {
    const auto entry = readTerminalEntry(type);
    ASSERT_TRUE(entry) << type << " is not in the terminal database";
    EXPECT_TRUE(entry->linesOnly) << type;
  }
}

TEST(TerminalDatabase, ATypeItDoesNotKnowIsNothing) {
  EXPECT_FALSE(readTerminalEntry("no-such-terminal-type"));
  EXPECT_FALSE(readTerminalEntry(""));
  EXPECT_FALSE(readTerminalEntry(nullptr));
}

}  // namespace
}  // namespace fattoriale
