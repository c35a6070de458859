#include "platform/terminal_database.h"

#include <dlfcn.h>

#include <array>
#include <string>
#include <string_view>

#include "console/key_event.h"
#include "platform/c1_controls.h"
#include "platform/named_keys.h"
#include "platform/terminal_codes.h"

// Last: the database's header defines macros with plain names (lines, bell...).
// Only its declarations are used: the types of the functions loaded below.
#include <term.h>

namespace fattoriale {

namespace {

// The functions this program takes from the terminal database's library,
// by the names in cmake/terminal_library.cmake.
struct TerminalLibrary {
  decltype(&::setupterm) setupTerminal = nullptr;
  decltype(&::set_curterm) setCurrentTerminal = nullptr;
  decltype(&::del_curterm) deleteTerminal = nullptr;
  decltype(&::tigetflag) flag = nullptr;
  decltype(&::tigetstr) string = nullptr;
  decltype(&::tparm) format = nullptr;
  char* names = nullptr;  // ttytype: the names of the entry that setupterm read last
};

template <typename Symbol>
bool resolve(void* library, const char* name, Symbol& symbol) {
  symbol = reinterpret_cast<Symbol>(::dlsym(library, name));
  return symbol != nullptr;
}

// The library is loaded the first time an entry is read, by the soname the
// program was built with, and kept for the run: the entry's strings with
// parameters are formatted while the screen is drawn. A run that reads no
// entry (its output redirected, TERM dumb) never loads it. Nothing where it
// cannot be loaded: the type gets the program's own set.
const TerminalLibrary* loadedLibrary() {
  static const TerminalLibrary* const loaded = []() -> const TerminalLibrary* {
    void* const library = ::dlopen(FATTORIALE_TINFO_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static TerminalLibrary functions;
    if (resolve(library, "setupterm", functions.setupTerminal) &&
        resolve(library, "set_curterm", functions.setCurrentTerminal) &&
        resolve(library, "del_curterm", functions.deleteTerminal) &&
        resolve(library, "tigetflag", functions.flag) &&
        resolve(library, "tigetstr", functions.string) &&
        resolve(library, "tparm", functions.format) &&
        resolve(library, "ttytype", functions.names)) {
      return &functions;
    }
    ::dlclose(library);
    return nullptr;
  }();
  return loaded;
}

// A string capability of the entry in force: empty when it has none.
std::string capability(const char* name) {
  const char* value = loadedLibrary()->string(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// A boolean capability of the entry in force.
bool flag(const char* name) {
  return loadedLibrary()->flag(name) > 0;
}

// Delays for real terminals of old ("$<5>", "$<2*/>") are not bytes to send.
std::string withoutPadding(std::string text) {
  for (std::size_t at = text.find("$<"); at != std::string::npos; at = text.find("$<", at)) {
    const std::size_t end = text.find_first_not_of("0123456789.*/", at + 2);
    if (end == std::string::npos || text[end] != '>' || end == at + 2) {
      at += 2;
      continue;
    }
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

// The database's formatting, all nine of its parameters given as it takes
// them: a string that names more parameters than its capability has reads
// zeros, never past what was passed.
std::string formatCapability(const std::string& text, int first, int second) {
  const TerminalLibrary* const library = loadedLibrary();
  if (library == nullptr) return {};
  const char* const formatted =
      library->format(text.c_str(), long{first}, long{second}, 0L, 0L, 0L, 0L, 0L, 0L, 0L);
  return formatted != nullptr ? std::string(formatted) : std::string();
}

// A string with no parameters. One with the database's % codes in it (%%
// for a percent sign) is formatted as the database would.
std::string plainString(const char* name) {
  std::string text = withoutPadding(capability(name));
  if (text.find('%') != std::string::npos) text = formatCapability(text, 0, 0);
  return text;
}

using Form = ParameterString::Form;

// The program's own forms, where an entry has the very same text.
constexpr std::string_view ansiCursorAddress = "\x1b[%i%p1%d;%p2%dH";
constexpr std::string_view ansiScrollRegion = "\x1b[%i%p1%d;%p2%dr";
constexpr std::string_view ansiCursorStyle = "\x1b[%p1%d q";

ParameterString parameterString(const char* name, std::string_view ansi) {
  std::string text = withoutPadding(capability(name));
  if (text.empty()) return {Form::none, {}};
  if (text == ansi) return {Form::ansi, {}};
  return {Form::entry, std::move(text)};
}

// civis and cnorm, both or neither. Where one holds DECTCEM among other
// modes (xterm's cursor blink, screen's very visible cursor, the Linux
// console's cursor size), DECTCEM alone: the others set what the program
// never changes.
void takeCursorVisibility(TerminalModes& modes) {
  const std::string hide = plainString("civis");
  const std::string show = plainString("cnorm");
  if (hide.empty() || show.empty()) {
    modes.hideCursor.clear();
    modes.showCursor.clear();
    return;
  }
  const auto dectcem = [](const std::string& text, std::string_view mode) {
    return text.find(mode) != std::string::npos ? std::string(mode) : text;
  };
  modes.hideCursor = dectcem(hide, codes::hideCursor);
  modes.showCursor = dectcem(show, codes::showCursor);
}

// rmam and smam, both or neither. A type of the DEC family whose entry names
// neither (GNU screen, tmux: the ANSI cursor address and scroll region, am
// and xenl) takes DECAWM as the VT100 does: the program's own. Elsewhere the
// terminal wraps as its entry says, and the renderer keeps to it.
void takeWrap(TerminalModes& modes) {
  const std::string off = plainString("rmam");
  const std::string on = plainString("smam");
  if (!off.empty() && !on.empty()) {
    modes.wrapOff = off;
    modes.wrapOn = on;
    return;
  }
  const bool wraps = flag("am");
  const bool wrapWaits = flag("xenl");  // the cursor stays on the last column till the next byte
  if (wraps && wrapWaits && modes.cursorAddress.form == Form::ansi &&
      modes.scrollRegion.form == Form::ansi) {
    return;
  }
  modes.wrapOff.clear();
  modes.wrapOn.clear();
  modes.wrapsAfterLastColumn = wraps;
  modes.lastCellScrolls = wraps && !wrapWaits;
}

// Whether the entry's own bytes hold a line feed (the Minitel's cursor
// modes), or may: a byte by its code in a string with parameters (an
// address in rows from 1 gives one for row 10).
bool holdsLineFeeds(const TerminalModes& modes) {
  for (const std::string* text :
       {&modes.clear, &modes.eraseToEndOfRow, &modes.wrapOff, &modes.wrapOn, &modes.hideCursor,
        &modes.showCursor, &modes.beep, &modes.keypadOn, &modes.keypadOff}) {
    if (text->find('\n') != std::string::npos) return true;
  }
  if (modes.lineFeed != "\n" && modes.lineFeed.find('\n') != std::string::npos) return true;
  for (const ParameterString* string :
       {&modes.cursorAddress, &modes.scrollRegion, &modes.cursorStyle}) {
    if (string->form == Form::entry && string->text.find("%c") != std::string::npos) return true;
  }
  return false;
}

TerminalModes modesOfEntry() {
  TerminalModes modes;
  modes.format = &formatCapability;
  modes.cursorAddress = parameterString("cup", ansiCursorAddress);
  modes.scrollRegion = parameterString("csr", ansiScrollRegion);
  modes.cursorStyle = capability("Se").empty() ? ParameterString{Form::none, {}}
                                               : parameterString("Ss", ansiCursorStyle);
  modes.clear = plainString("clear");
  modes.eraseToEndOfRow = plainString("el");
  // A region scrolls with a line feed at its bottom row, as in every terminal
  // the program was measured in; without one the whole screen scrolls, by
  // the entry's own means.
  if (modes.scrollRegion.form == Form::none) modes.lineFeed = plainString("ind");
  takeWrap(modes);
  takeCursorVisibility(modes);
  modes.beep = plainString("bel");
  modes.keypadOn = plainString("smkx");
  modes.keypadOff = plainString("rmkx");
  modes.verbatimOutput = holdsLineFeeds(modes);
  return modes;
}

// Whether the terminal can hold the 80x24 screen: it addresses its cursor
// and scrolls the rows that scroll (a region, or the whole screen), and it
// is neither paper nor a generic type.
bool holdsTheScreen() {
  return !flag("hc") && !flag("gn") && !capability("cup").empty() &&
         (!capability("csr").empty() || !capability("ind").empty());
}

// Whatever setupterm left in force goes.
void forgetEntry(const TerminalLibrary& library) {
  if (TERMINAL* const entry = library.setCurrentTerminal(nullptr)) library.deleteTerminal(entry);
}

}  // namespace

std::optional<TerminalEntry> readTerminalEntry(const char* term) {
  if (term == nullptr || *term == '\0') return std::nullopt;
  const TerminalLibrary* const library = loadedLibrary();
  if (library == nullptr) return std::nullopt;
  library->names[0] = '\0';
  int status = 0;
  // With a status to fill, nothing is printed; the descriptor is only for
  // the size, which this program reads itself.
  if (library->setupTerminal(term, -1, &status) != 0) {  // 0 is OK
    forgetEntry(*library);
    // Refused: a hardcopy type (1), or a generic one (0, its entry read: its
    // names are set); with no names there is no such type (0) or no
    // database (-1).
    const bool refused = status == 1 || (status == 0 && library->names[0] != '\0');
    if (!refused) return std::nullopt;
    TerminalEntry asLines;
    asLines.linesOnly = true;
    return asLines;
  }
  TerminalEntry entry{modesOfEntry(), keyStringsOfEntry(), !holdsTheScreen()};
  forgetEntry(*library);
  return entry;
}

}  // namespace fattoriale
