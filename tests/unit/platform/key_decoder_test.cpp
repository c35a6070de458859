/*
 * Checks how terminal input bytes become key events, with times passed in as plain numbers so that
 * no test sleeps. Bytes go in through feed, which returns the keys already certain; what could
 * still grow waits until deadline, when expire settles it. Answers to terminal queries leave by a
 * separate queue, takeReplies, and must not show up as keys. Tables of cases run through helpers
 * that start a fresh decoder for each case and compare keys as text. Later tests add what a
 * decoder can be set up with: a character set, key strings, awaited answers and bytes typed before
 * raw mode.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/charset.h"

namespace fattoriale {
namespace {

using std::chrono::milliseconds;

// The fields are given by position: ctrl, alt, shift. Cases that write the braces out follow the
// same order, so {true, false, true} is Ctrl+Shift.
constexpr KeyModifiers none{};
constexpr KeyModifiers ctrl{true, false, false};
constexpr KeyModifiers alt{false, true, false};
constexpr KeyModifiers shift{false, false, true};
constexpr KeyModifiers altShift{false, true, true};

// The code is a byte of code page 437, not Unicode: e acute is 130 here, though its code point is
// 233.
KeyEvent ch(std::uint8_t code, KeyModifiers m = none) {
  return characterKey(code, m);
}
// The code is an extended key number, a separate range from characters: ext(72) is Up while ch(72)
// is the letter H.
KeyEvent ext(std::uint8_t code, KeyModifiers m = none) {
  return extendedKey(code, m);
}

// All the keys in bytes that arrive in one read, with nothing after them.
std::vector<KeyEvent> decodeAll(std::string_view bytes) {
  // The single expire at 1000 ms lies past both waits, 150 ms for a lone Esc and 500 ms for a
  // begun sequence, so a key still undecided after the feed is settled and appended in order.
  KeyDecoder decoder;
  std::vector<KeyEvent> keys = decoder.feed(bytes, milliseconds(0));
  const std::vector<KeyEvent> late = decoder.expire(milliseconds(1000));
  keys.insert(keys.end(), late.begin(), late.end());
  return keys;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<KeyEvent> keys;
};

// Keys as text, so that a failure shows which keys came.
std::string describe(const std::vector<KeyEvent>& keys) {
  // Ctrl+Left reads "[scan 115 ctrl]". Kind, code and modifiers all take part, so two keys that
  // differ in one of them give different texts, and an empty list gives an empty text.
  std::string text;
  for (const KeyEvent& k : keys) {
    text += k.kind == KeyKind::character ? "[char " : "[scan ";
    text += std::to_string(k.code);
    if (k.modifiers.ctrl) text += " ctrl";
    if (k.modifiers.alt) text += " alt";
    if (k.modifiers.shift) text += " shift";
    text += "]";
  }
  return text;
}

// Each case gets its own decoder through decodeAll, so bytes left waiting by one cannot change the
// next. A failed case does not stop the others, and its name tells which it was.
void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(describe(decodeAll(c.bytes)), describe(c.keys)) << c.name;
  }
}

// Some keys differ by the modifier alone: DEL and byte 8 both give character 8, but only the
// second carries ctrl. In the same way Enter is a plain 13, while a line feed is 10 with ctrl.
TEST(KeyDecoder, PlainAndControlBytes) {
  // The NUL case is built from a count and a character because a literal "\0" would convert to an
  // empty string and feed nothing.
  expectCases({
      {"letters", "aZ9 ~", {ch('a'), ch('Z'), ch('9'), ch(' '), ch('~')}},
      {"Enter", "\r", {ch(13)}},
      {"Tab", "\t", {ch(9)}},
      {"Backspace key (DEL)", "\x7f", {ch(8)}},
      {"Ctrl+H", "\x08", {ch(8, ctrl)}},
      {"Ctrl+C", "\x03", {ch(3, ctrl)}},
      {"Ctrl+J", "\n", {ch(10, ctrl)}},
      {"Ctrl+\\ is the break key, Ctrl+Break", "\x1c", {ext(scan::scrollLock, ctrl)}},
      {"Ctrl+S is the pause key, Ctrl+Num Lock", "\x13", {ext(scan::numLock, ctrl)}},
      {"Ctrl+] and Ctrl+_", "\x1d\x1f", {ch(29, ctrl), ch(31, ctrl)}},
      {"NUL is Ctrl+2", std::string(1, '\0'), {ext(3, ctrl)}},
  });
}

// Terminals spell one key in several ways, and all have to meet in one code: Home has four
// spellings here that give 71, End four that give 79. Shift+Tab carries shift although its
// sequence has no modifier parameter.
TEST(KeyDecoder, CursorAndEditingKeysInEveryVariant) {
  expectCases({
      {"Up", "\x1b[A", {ext(72)}},
      {"Down", "\x1b[B", {ext(80)}},
      {"Right", "\x1b[C", {ext(77)}},
      {"Left", "\x1b[D", {ext(75)}},
      {"Up, application mode", "\x1bOA", {ext(72)}},
      {"Left, application mode", "\x1bOD", {ext(75)}},
      {"Home ESC[1~", "\x1b[1~", {ext(71)}},
      {"Home ESC[H", "\x1b[H", {ext(71)}},
      {"Home ESC O H", "\x1bOH", {ext(71)}},
      {"Home ESC[7~", "\x1b[7~", {ext(71)}},
      {"End ESC[4~", "\x1b[4~", {ext(79)}},
      {"End ESC[F", "\x1b[F", {ext(79)}},
      {"End ESC O F", "\x1bOF", {ext(79)}},
      {"End ESC[8~", "\x1b[8~", {ext(79)}},
      {"Ins", "\x1b[2~", {ext(82)}},
      {"Del", "\x1b[3~", {ext(83)}},
      {"PgUp", "\x1b[5~", {ext(73)}},
      {"PgDn", "\x1b[6~", {ext(81)}},
      {"Shift+Tab", "\x1b[Z", {ext(15, shift)}},
  });
}

// Neither numbering is even. The tilde numbers go from 15 to 17 and from 21 to 23, and the codes
// run from 59 to 68 for F1 to F10 but jump to 133 and 134 for F11 and F12.
TEST(KeyDecoder, FunctionKeys) {
  // In the Linux console's form a second bracket follows ESC [, and the letter after it counts
  // function keys. Without that rule ESC [ [ A would end at the second bracket and type an A.
  expectCases({
      {"F1 SS3", "\x1bOP", {ext(59)}},
      {"F2 SS3", "\x1bOQ", {ext(60)}},
      {"F3 SS3", "\x1bOR", {ext(61)}},
      {"F4 SS3", "\x1bOS", {ext(62)}},
      {"F1 tilde", "\x1b[11~", {ext(59)}},
      {"F4 tilde", "\x1b[14~", {ext(62)}},
      {"F5", "\x1b[15~", {ext(63)}},
      {"F6", "\x1b[17~", {ext(64)}},
      {"F7", "\x1b[18~", {ext(65)}},
      {"F8", "\x1b[19~", {ext(66)}},
      {"F9", "\x1b[20~", {ext(67)}},
      {"F10", "\x1b[21~", {ext(68)}},
      {"F11", "\x1b[23~", {ext(133)}},
      {"F12", "\x1b[24~", {ext(134)}},
      {"F1 Linux console", "\x1b[[A", {ext(59)}},
      {"F5 Linux console", "\x1b[[E", {ext(63)}},
  });
}

// The modifier parameter is one more than a sum of 1 for shift, 2 for alt and 4 for ctrl. So 5 is
// ctrl, and 6 less 1 is 5, ctrl with shift. With both held, the code is the one for ctrl, 115 for
// Left, yet both modifiers are reported.
TEST(KeyDecoder, ModifierParameters) {
  // F1 to F10 add 25 with shift, 35 with ctrl and 45 with alt: F10 is 68 and becomes 93, 103 and
  // 113. F11 and F12 add 2, 4 and 6 instead, so Alt+F11 is 133 + 6 = 139. Shift+Left has no code
  // of its own and keeps 75.
  expectCases({
      {"Ctrl+Left", "\x1b[1;5D", {ext(115, ctrl)}},
      {"Ctrl+Right", "\x1b[1;5C", {ext(116, ctrl)}},
      {"Ctrl+Home", "\x1b[1;5H", {ext(119, ctrl)}},
      {"Ctrl+End", "\x1b[1;5F", {ext(117, ctrl)}},
      {"Ctrl+PgUp", "\x1b[5;5~", {ext(132, ctrl)}},
      {"Ctrl+PgDn", "\x1b[6;5~", {ext(118, ctrl)}},
      {"Ctrl+Up (enhanced keyboard)", "\x1b[1;5A", {ext(141, ctrl)}},
      {"Ctrl+Del", "\x1b[3;5~", {ext(147, ctrl)}},
      {"Shift+Left keeps Left", "\x1b[1;2D", {ext(75, shift)}},
      {"Alt+Left", "\x1b[1;3D", {ext(155, alt)}},
      {"Ctrl+Shift+Left is Ctrl+Left", "\x1b[1;6D", {ext(115, {true, false, true})}},
      {"Shift+F1", "\x1b[1;2P", {ext(84, shift)}},
      {"Ctrl+F1", "\x1b[1;5P", {ext(94, ctrl)}},
      {"Alt+F1", "\x1b[1;3P", {ext(104, alt)}},
      {"Shift+F1 SS3 with modifier", "\x1bO2P", {ext(84, shift)}},
      {"Ctrl+F5", "\x1b[15;5~", {ext(98, ctrl)}},
      {"Shift+F10", "\x1b[21;2~", {ext(93, shift)}},
      {"Ctrl+F10", "\x1b[21;5~", {ext(103, ctrl)}},
      {"Alt+F10", "\x1b[21;3~", {ext(113, alt)}},
      {"Shift+F12", "\x1b[24;2~", {ext(136, shift)}},
      {"Ctrl+F12", "\x1b[24;5~", {ext(138, ctrl)}},
      {"Alt+F11", "\x1b[23;3~", {ext(139, alt)}},
  });
}

// Letter codes follow the keyboard's rows, not the alphabet: Q to P are 16 to 25, A to L 30 to 38,
// Z to M 44 to 50. The digit row runs from 120 for 1 to 129 for 0, then minus and equals. A
// capital letter adds shift and keeps the code.
TEST(KeyDecoder, AltWithLettersDigitsMinusEquals) {
  // Some literals are split after \x1b because a hex escape takes in as many hex digits as follow:
  // "\x1ba" would be one oversized character, not Esc and an a.
  expectCases({
      {"Alt+Q", "\x1bq", {ext(16, alt)}},
      {"Alt+P", "\x1bp", {ext(25, alt)}},
      {"Alt+A",
       "\x1b"
       "a",
       {ext(30, alt)}},
      {"Alt+L", "\x1bl", {ext(38, alt)}},
      {"Alt+Z", "\x1bz", {ext(44, alt)}},
      {"Alt+M", "\x1bm", {ext(50, alt)}},
      {"Alt+Shift+A",
       "\x1b"
       "A",
       {ext(30, altShift)}},
      {"Alt+1",
       "\x1b"
       "1",
       {ext(120, alt)}},
      {"Alt+9",
       "\x1b"
       "9",
       {ext(128, alt)}},
      {"Alt+0",
       "\x1b"
       "0",
       {ext(129, alt)}},
      {"Alt+minus", "\x1b-", {ext(130, alt)}},
      {"Alt+equals", "\x1b=", {ext(131, alt)}},
      {"Alt+period has no code", "\x1b.", {}},
      {"Alt+e-acute has no code", "\x1b\xc3\xa9", {}},
      {"Esc then Enter typed fast", "\x1b\r", {ch(27), ch(13)}},
      {"Esc then Backspace typed fast", "\x1b\x7f", {ch(27), ch(8)}},
      {"Esc Esc", "\x1b\x1b", {ch(27), ch(27)}},
  });
}

// A character the page lacks is dropped as a whole, and the x after it shows that decoding goes on
// at the right byte. In the cut character only the lead byte is lost; the bracket that broke it
// off is still typed.
TEST(KeyDecoder, Utf8LettersOfCodePage437) {
  // The overlong forms carry real letters in their bits: E0 83 A9 works out to E9, which is e
  // acute, and C1 A9 to 69, the letter i. A decoder that only joined the bits would type them. ED
  // A0 80 is D800, and F4 90 80 80 is 110000, one past the last code point.
  expectCases({
      {"e acute", "\xc3\xa9", {ch(130)}},
      {"a grave", "\xc3\xa0", {ch(133)}},
      {"e grave", "\xc3\xa8", {ch(138)}},
      {"c cedilla", "\xc3\xa7", {ch(135)}},
      {"u diaeresis", "\xc3\xbc", {ch(129)}},
      {"n tilde", "\xc3\xb1", {ch(164)}},
      {"sharp s", "\xc3\x9f", {ch(225)}},
      {"pound sign", "\xc2\xa3", {ch(156)}},
      {"mixed", "p\xc3\xa8r\xc3\xb2", {ch('p'), ch(138), ch('r'), ch(149)}},
      {"euro sign: not in the page",
       "\xe2\x82\xac"
       "x",
       {ch('x')}},
      {"emoji: not in the page",
       "\xf0\x9f\x98\x80"
       "x",
       {ch('x')}},
      {"control picture is not typed", "\xe2\x98\xba", {}},
      {"stray continuation byte",
       "\xa9"
       "x",
       {ch('x')}},
      {"cut character", "\xc3(", {ch('(')}},
      {"invalid lead byte",
       "\xff"
       "x",
       {ch('x')}},
      // Forms that are no character type nothing, though their bits spell one.
      {"e acute overlong in three bytes",
       "\xe0\x83\xa9"
       "x",
       {ch('x')}},
      {"e acute overlong in four bytes",
       "\xf0\x80\x83\xa9"
       "x",
       {ch('x')}},
      {"i overlong in two bytes",
       "\xc1\xa9"
       "x",
       {ch('x')}},
      {"a surrogate",
       "\xed\xa0\x80"
       "x",
       {ch('x')}},
      {"past U+10FFFF",
       "\xf4\x90\x80\x80"
       "x",
       {ch('x')}},
  });
}

// The keypad in application mode, as the program puts it: Enter ends an
// answer, the other keys type what they show.
TEST(KeyDecoder, ApplicationKeypadTypesWhatItsKeysShow) {
  // The final letter less 64 is the character typed: p is 112 and gives 48, the digit 0; M is 77
  // and gives 13, Enter. This Enter has no ctrl, unlike the line feed in the last case.
  expectCases({
      {"keypad Enter", "\x1bOM", {ch(13)}},
      {"keypad 0 to 4",
       "\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt",
       {ch('0'), ch('1'), ch('2'), ch('3'), ch('4')}},
      {"keypad 5 to 9",
       "\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy",
       {ch('5'), ch('6'), ch('7'), ch('8'), ch('9')}},
      {"keypad point and operators",
       "\x1bOn\x1bOj\x1bOk\x1bOl\x1bOm\x1bOo",
       {ch('.'), ch('*'), ch('+'), ch(','), ch('-'), ch('/')}},
      {"keypad Enter is not Ctrl+J", "\n\x1bOM", {ch(10, ctrl), ch(13)}},
  });
}

TEST(KeyDecoder, NoBreakSpaceIsByte255) {
  // C2 A0 comes right after C2 80 to C2 9F, the 8-bit controls in UTF-8, and unlike them has to
  // stay a typed character.
  expectCases({{"U+00A0", "\xc2\xa0", {ch(255)}}});
}

// The x at the end of a case shows where the sequence was taken to stop: one byte too few would
// type its tail, one too many would swallow the x. Of a bracketed paste only the marker goes; the
// pasted letters are typed. A control byte inside a sequence ends it and counts as a key itself.
TEST(KeyDecoder, UnknownSequencesAreConsumedWhole) {
  expectCases({
      {"unassigned tilde number", "\x1b[99~x", {ch('x')}},
      {"device attributes reply", "\x1b[?1;2cx", {ch('x')}},
      {"extended key report", "\x1b[9;5ux", {ch('x')}},
      {"bracketed paste marker", "\x1b[200~ab", {ch('a'), ch('b')}},
      {"keypad begin", "\x1b[E", {}},
      {"unknown SS3", "\x1bOz", {}},
      {"sequence cut by a control byte", "\x1b[1\r", {ch(13)}},
  });
}

TEST(KeyDecoder, SeveralKeysInOneRead) {
  // A digit is text outside a sequence and a parameter inside one: in the last case 1 and 2 are
  // typed, while the 1 after ESC [ selects Home.
  expectCases({
      {"arrows, letter and Enter", "\x1b[A\x1b[Bx\r", {ext(72), ext(80), ch('x'), ch(13)}},
      {"three Ups", "\x1b[A\x1b[A\x1b[A", {ext(72), ext(72), ext(72)}},
      {"text, Home, Del", "12\x1b[1~\x1b[3~", {ch('1'), ch('2'), ext(71), ext(83)}},
  });
}

TEST(KeyDecoder, LoneEscapeWaitsForTheEscapeTime) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b", milliseconds(100)).empty());
  // 100 ms plus the Esc wait of 150. The limit is inclusive: nothing is settled at 249, the key
  // comes at 250, and then no deadline is left to wake up for.
  EXPECT_EQ(decoder.deadline(), milliseconds(250));
  EXPECT_TRUE(decoder.expire(milliseconds(249)).empty());
  EXPECT_EQ(decoder.expire(milliseconds(250)), std::vector<KeyEvent>{ch(27)});
  EXPECT_EQ(decoder.deadline(), std::nullopt);
}

TEST(KeyDecoder, EscapeAndALetterInTimeAreAlt) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b", milliseconds(0)).empty());
  EXPECT_EQ(decoder.feed("x", milliseconds(10)), std::vector<KeyEvent>{ext(45, alt)});
}

TEST(KeyDecoder, EscapeAndALetterTooLateAreTwoKeys) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b", milliseconds(0)).empty());
  // No expire is called in between, so feed itself must settle the Esc that was due at 150 ms
  // before it looks at the new byte. Otherwise the two would join into Alt+X.
  EXPECT_EQ(decoder.feed("x", milliseconds(200)), (std::vector<KeyEvent>{ch(27), ch('x')}));
}

TEST(KeyDecoder, SequencesSplitAcrossReads) {
  KeyDecoder decoder;
  // The sequence arrives as ESC [ 1 ; then 5 then D. The gaps of 300 and 400 ms each stay under
  // the 500 ms wait, though together they exceed it.
  EXPECT_TRUE(decoder.feed("\x1b[1;", milliseconds(0)).empty());
  EXPECT_TRUE(decoder.feed("5", milliseconds(300)).empty());
  // The wait counts from the last byte that came.
  EXPECT_EQ(decoder.deadline(), milliseconds(800));
  EXPECT_EQ(decoder.feed("Da", milliseconds(700)),
            (std::vector<KeyEvent>{ext(115, ctrl), ch('a')}));

  // A UTF-8 lead byte waits for its continuation just as a begun escape sequence waits for its
  // final byte.
  EXPECT_TRUE(decoder.feed("\xc3", milliseconds(720)).empty());
  EXPECT_EQ(decoder.feed("\xa9", milliseconds(721)), std::vector<KeyEvent>{ch(130)});
}

TEST(KeyDecoder, EscapeOAloneIsAltShiftO) {
  KeyDecoder decoder;
  // ESC O may open a function or arrow key, so it waits the 500 ms of a sequence and not the 150
  // ms of a lone Esc. Only when nothing follows is it Alt+Shift+O, 24 being the place of O in the
  // top letter row.
  EXPECT_TRUE(decoder.feed("\x1bO", milliseconds(0)).empty());
  EXPECT_TRUE(decoder.expire(milliseconds(499)).empty());
  EXPECT_EQ(decoder.expire(milliseconds(500)), std::vector<KeyEvent>{ext(24, altShift)});
}

TEST(KeyDecoder, StringsAreConsumedWholeAndNeverTyped) {
  // The title is long enough that a decoder must be able to discard a string's body as it comes
  // and still remember that it is inside a string until BEL.
  const std::string longTitle = "\x1b]2;" + std::string(3000, 't') + "\x07";
  expectCases({
      {"OSC ended by BEL", "\x1b]0;titolo\x07x", {ch('x')}},
      {"OSC ended by ST", "\x1b]11;rgb:0000/0000/0000\x1b\\x", {ch('x')}},
      {"OSC with UTF-8 text", "\x1b]2;perch\xc3\xa8\x07x", {ch('x')}},
      {"DCS", "\x1bPq\x1b\\x", {ch('x')}},
      {"DCS reply to a cursor style query", "\x1bP1$r2 q\x1b\\x", {ch('x')}},
      {"APC", "\x1b_ab\x1b\\x", {ch('x')}},
      {"PM", "\x1b^ab\x1b\\x", {ch('x')}},
      {"SOS", "\x1bXab\x1b\\x", {ch('x')}},
      {"longer than a string may wait whole", longTitle + "x", {ch('x')}},
      {"Enter ends a string early and is a key", "\x1b]0;ab\rx", {ch(13), ch('x')}},
      {"Esc ends a string early and starts a sequence", "\x1b]0;ab\x1b[A", {ext(72)}},
      {"ESC P alone is Alt+Shift+P", "\x1bP", {ext(25, altShift)}},
      {"ESC X alone is Alt+Shift+X", "\x1bX", {ext(45, altShift)}},
      {"ESC ] alone is nothing", "\x1b]", {}},
  });
}

// ESC [ M without parameters is followed by exactly three raw bytes, each a value plus 32, so they
// have to be counted and not interpreted. Past column 95 the byte exceeds 127: E0 is column 192,
// and here must not be taken for the start of a UTF-8 character. With parameters, as in the other
// two forms, M is simply the final byte.
TEST(KeyDecoder, MouseReportsAreConsumedWhole) {
  expectCases({
      {"X10 report", "\x1b[M !!x", {ch('x')}},
      {"X10 report past column 95", "\x1b[M \xe0\xa1x", {ch('x')}},
      {"SGR report", "\x1b[<0;12;5Mx", {ch('x')}},
      {"urxvt report", "\x1b[32;12;5Mx", {ch('x')}},
  });
}

// Bytes that arrive at the given times, a read each, as the reader thread
// passes them on: it settles what waits at each deadline that passes first.
struct Piece {
  int at;  // milliseconds
  std::string bytes;
};

std::vector<KeyEvent> decodeTimed(const std::vector<Piece>& pieces, KeyDecoder::Setup setup = {}) {
  KeyDecoder decoder(setup);
  std::vector<KeyEvent> keys;
  const auto take = [&keys](const std::vector<KeyEvent>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
  };
  // Deadlines up to a piece's time are served first, each at its own time. With ESC [ at 0 and A
  // at 800, expire is called for 500 and only then does feed get the A. After the last piece the
  // remaining deadlines are served until none is left.
  for (const Piece& piece : pieces) {
    while (decoder.deadline() && *decoder.deadline() <= milliseconds(piece.at)) {
      take(decoder.expire(*decoder.deadline()));
    }
    take(decoder.feed(piece.bytes, milliseconds(piece.at)));
  }
  while (decoder.deadline()) take(decoder.expire(*decoder.deadline()));
  return keys;
}

struct TimedCase {
  const char* name;
  std::vector<Piece> pieces;
  std::vector<KeyEvent> keys;
};

// A cut sequence is remembered for one more wait after its deadline. ESC [ at 0 is given up at
// 500, so an A at 800 is still its late final and is dropped, while an A at 1500 is past 1000 and
// is typed. Enter is a key even within that time.
TEST(KeyDecoder, SequencesWhoseBytesComeApartTypeNothing) {
  // A lone Esc is settled sooner, at 150 ms. When [A follows at 300, the result is the Esc key and
  // then Up, not the characters [ and A; a plain letter at that time is just typed.
  const TimedCase cases[] = {
      {"CSI Up, the final 300 ms late", {{0, "\x1b["}, {300, "A"}}, {ext(72)}},
      {"CSI with parameters in three reads",
       {{0, "\x1b[1"}, {250, ";5"}, {500, "A"}},
       {ext(141, ctrl)}},
      {"SS3 Up, the final 300 ms late", {{0, "\x1bO"}, {300, "A"}}, {ext(72)}},
      {"Up after an Esc within the Esc wait", {{0, "\x1b"}, {100, "[A"}}, {ext(72)}},
      {"cut CSI: its final, 800 ms late, is not typed",
       {{0, "\x1b["}, {800, "A"}, {900, "x"}},
       {ch('x')}},
      {"cut CSI: its parameters and final are not typed",
       {{0, "\x1b[1;"}, {600, "5A"}, {700, "x"}},
       {ch('x')}},
      {"cut SS3 with a modifier: its final is not typed",
       {{0, "\x1bO5"}, {700, "P"}, {800, "x"}},
       {ch('x')}},
      {"an Esc settled, then the rest of Up: the Esc only",
       {{0, "\x1b"}, {300, "[A"}, {400, "x"}},
       {ch(27), ext(72), ch('x')}},
      {"an Esc settled, then a letter: both typed", {{0, "\x1b"}, {300, "x"}}, {ch(27), ch('x')}},
      {"OSC in three reads", {{0, "\x1b]"}, {200, "0;t"}, {400, "\x07"}, {450, "x"}}, {ch('x')}},
      {"cut OSC: the rest of it is not typed",
       {{0, "\x1b]0;ti"}, {700, "tolo\x07"}, {750, "x"}},
       {ch('x')}},
      {"X10 report in two reads", {{0, "\x1b[M"}, {200, " !!"}, {250, "x"}}, {ch('x')}},
      {"cut CSI, then Enter: Enter is a key", {{0, "\x1b[1"}, {600, "\r"}}, {ch(13)}},
      {"cut CSI, then a letter much later: typed", {{0, "\x1b["}, {1500, "A"}}, {ch('A')}},
  };
  for (const TimedCase& c : cases) {
    EXPECT_EQ(describe(decodeTimed(c.pieces)), describe(c.keys)) << c.name;
  }
}

// Answers to the terminal queries of the start: never keys, kept in order
// for the terminal layer, with the keys around them decoded as ever.
TEST(KeyDecoder, QueryRepliesAreNoKeys) {
  using Kind = TerminalReply::Kind;
  // The digit after ESC P tells whether the terminal understood the query: 1 with "2 q" reports
  // style 2, and 1 with no number reports 0. A refusal, or a number out of range such as 9,
  // becomes cursorStyleUnknown. An answer about another setting, ending in m, makes no reply at
  // all.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<KeyEvent> keys;
    std::vector<TerminalReply> replies;
  } cases[] = {
      {"steady block", "\x1bP1$r2 q\x1b\\", {}, {{Kind::cursorStyle, 2}}},
      {"blinking bar", "\x1bP1$r5 q\x1b\\", {}, {{Kind::cursorStyle, 5}}},
      {"no number: the default", "\x1bP1$r q\x1b\\", {}, {{Kind::cursorStyle, 0}}},
      {"invalid query", "\x1bP0$r\x1b\\", {}, {{Kind::cursorStyleUnknown}}},
      {"style out of range", "\x1bP1$r9 q\x1b\\", {}, {{Kind::cursorStyleUnknown}}},
      {"device attributes", "\x1b[?1;2c", {}, {{Kind::deviceAttributes}}},
      {"both, keys around them",
       "a\x1bP1$r2 q\x1b\\b\x1b[?64;1;2c\r",
       {ch('a'), ch('b'), ch(13)},
       {{Kind::cursorStyle, 2}, {Kind::deviceAttributes}}},
      {"another string: consumed, no reply", "\x1bP>|tmux 3.3a\x1b\\x", {ch('x')}, {}},
      {"another setting's answer", "\x1bP1$r0m\x1b\\", {}, {}},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder;
    std::vector<KeyEvent> keys = decoder.feed(c.bytes, milliseconds(0));
    const std::vector<KeyEvent> late = decoder.expire(milliseconds(1000));
    keys.insert(keys.end(), late.begin(), late.end());
    EXPECT_EQ(describe(keys), describe(c.keys)) << c.name;
    EXPECT_EQ(decoder.takeReplies(), c.replies) << c.name;
    // Taking the replies empties the queue, so each answer is handed over once.
    EXPECT_TRUE(decoder.takeReplies().empty()) << c.name;
  }
}

TEST(KeyDecoder, AReplySplitAcrossReadsIsStillOneReply) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1bP1$", milliseconds(0)).empty());
  EXPECT_TRUE(decoder.feed("r2 q\x1b", milliseconds(10)).empty());
  EXPECT_EQ(decoder.feed("\\x", milliseconds(20)), std::vector<KeyEvent>{ch('x')});
  const std::vector<TerminalReply> expected = {{TerminalReply::Kind::cursorStyle, 2}};
  EXPECT_EQ(decoder.takeReplies(), expected);
}

TEST(KeyDecoder, EscapePAloneIsAltShiftPAndACutStringIsDropped) {
  KeyDecoder decoder;
  constexpr auto wait = KeyDecoder::sequenceWait;
  EXPECT_TRUE(decoder.feed("\x1bP", milliseconds(0)).empty());
  EXPECT_EQ(decoder.expire(wait), std::vector<KeyEvent>{ext(25, altShift)});
  // Fed at twice the wait, so it falls due at three times. Unlike the bare ESC P above, it already
  // has a body, so it is no key any more; without its terminator it is no reply either.
  EXPECT_TRUE(decoder.feed("\x1bP1$r2", 2 * wait).empty());
  EXPECT_TRUE(decoder.expire(3 * wait).empty());
  EXPECT_EQ(decoder.deadline(), std::nullopt);
  EXPECT_TRUE(decoder.takeReplies().empty());
}

// Typed bytes in the terminal's own set, here Latin-1 and a two-byte set.
TEST(KeyDecoder, TypedBytesInTheLocalesCharacterSet) {
  // These objects have to outlive the decoders below, which are given only their addresses.
  const Charset latin1 = Charset::named("ISO-8859-1");
  const Charset gbk = Charset::named("GBK");
  const Charset ascii = Charset::named("ANSI_X3.4-1968");
  // What a byte means depends on the set: C3 A8 is one letter in UTF-8 but two signs in Latin-1,
  // neither of them in code page 437, so nothing is typed. In GBK the second byte may look like
  // ASCII: 81 40 is one character, and its 40 must not come out as @.
  const struct {
    const char* name;
    const Charset& set;
    std::string bytes;
    std::vector<KeyEvent> keys;
  } cases[] = {
      {"Latin-1 è à é", latin1, "\xe8\xe0\xe9", {ch(138), ch(133), ch(130)}},
      {"Latin-1 letters among ASCII", latin1, "p\xe8r\xf2", {ch('p'), ch(138), ch('r'), ch(149)}},
      {"Latin-1 sign the page lacks", latin1, "\xa4x", {ch('x')}},
      {"Latin-1 UTF-8 bytes are two other letters", latin1, "\xc3\xa8", {}},
      {"Latin-1 Alt with a letter", latin1, "\x1b\xe8x", {ch('x')}},
      {"Latin-1 arrows still arrows", latin1, "\x1b[A\xe8", {ext(72), ch(138)}},
      {"GBK è", gbk, "\xa8\xa8", {ch(138)}},
      {"GBK Chinese character with an ASCII second byte", gbk, "\x81\x40x", {ch('x')}},
      {"ASCII: no letter above 127", ascii, "\xe8x\xc3\xa9", {ch('x')}},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder(&c.set);
    std::vector<KeyEvent> keys = decoder.feed(c.bytes, milliseconds(0));
    const std::vector<KeyEvent> late = decoder.expire(milliseconds(1000));
    keys.insert(keys.end(), late.begin(), late.end());
    EXPECT_EQ(describe(keys), describe(c.keys)) << c.name;
  }

  // The first byte of a two-byte character waits for the second.
  KeyDecoder decoder(&gbk);
  EXPECT_TRUE(decoder.feed("\xa8", milliseconds(0)).empty());
  EXPECT_EQ(decoder.feed("\xa8", milliseconds(5)), std::vector<KeyEvent>{ch(138)});
}

// The answers to the start's queries while they are awaited: read whole
// whatever the gaps in them, with the keys around them in order. Each piece
// comes at its time; the deadlines that pass between pieces are served.
TEST(KeyDecoder, AwaitedAnswersAreReadWholeWhateverTheGaps) {
  using Kind = TerminalReply::Kind;
  const std::vector<TerminalReply> both = {{Kind::cursorStyle, 2}, {Kind::deviceAttributes}};
  // The gaps of 700 ms exceed the 500 ms after which a sequence is otherwise cut, so these cases
  // pass only because answers are awaited. The longer patience holds for what merely begins like
  // an answer too: in the last case ESC [ and a late A still make Up, where an unawaited A would
  // be dropped.
  const struct {
    const char* name;
    std::vector<Piece> pieces;
    std::vector<KeyEvent> keys;
    std::vector<TerminalReply> replies;
  } cases[] = {
      {"in one read", {{0, "\x1bP1$r2 q\x1b\\\x1b[?62;22c"}}, {}, both},
      {"DA1 cut twice, 0.7 s apart",
       {{0, "\x1bP1$r2 q\x1b\\"}, {10, "\x1b["}, {710, "?62;22"}, {1410, "c"}, {1420, "1"}},
       {ch('1')},
       both},
      {"the style split after ESC P, 0.7 s",
       {{0, "\x1bP"}, {700, "1$r2 q\x1b\\\x1b[?62;22c"}},
       {},
       both},
      {"the style split inside its body, 0.7 s",
       {{0, "\x1bP1$r"}, {700, "2 q\x1b"}, {1400, "\\\x1b[?62;22c"}},
       {},
       both},
      {"byte by byte, 100 ms apart",
       {{0, "\x1b"},
        {100, "P"},
        {200, "1"},
        {300, "$"},
        {400, "r"},
        {500, "2"},
        {600, " "},
        {700, "q"},
        {800, "\x1b"},
        {900, "\\"},
        {1000, "\x1b"},
        {1100, "["},
        {1200, "?"},
        {1300, "6"},
        {1400, "c"}},
       {},
       both},
      {"keys before, between and after, in the same read",
       {{0, "1\x1bP1$r2 q\x1b\\2\x1b[?62;22c\r"}},
       {ch('1'), ch('2'), ch(13)},
       both},
      {"an Esc key next to them",
       {{0, "\x1b\x1bP1$r2 q\x1b\\\x1b[?62;22c\x1b"}},
       {ch(27), ch(27)},
       both},
      {"DA1 alone: the terminal knows no style query",
       {{0, "\x1b[?1;2c"}, {300, "5"}},
       {ch('5')},
       {{Kind::deviceAttributes}}},
      {"an arrow cut after ESC [ while DA1 is awaited", {{0, "\x1b["}, {700, "A"}}, {ext(72)}, {}},
  };
  for (const auto& c : cases) {
    // The two flags say that both answers, the cursor style and the device attributes, are still
    // to come.
    KeyDecoder decoder({nullptr, nullptr, {true, true}});
    std::vector<KeyEvent> keys;
    const auto take = [&keys](const std::vector<KeyEvent>& more) {
      keys.insert(keys.end(), more.begin(), more.end());
    };
    for (const Piece& piece : c.pieces) {
      while (decoder.deadline() && *decoder.deadline() <= milliseconds(piece.at)) {
        take(decoder.expire(*decoder.deadline()));
      }
      take(decoder.feed(piece.bytes, milliseconds(piece.at)));
    }
    while (decoder.deadline()) take(decoder.expire(*decoder.deadline()));
    EXPECT_EQ(describe(keys), describe(c.keys)) << c.name;
    // The arrow case is the one without replies, so it alone must still be waiting afterwards.
    // Device attributes alone are enough to stop the waiting, even when no style answer came.
    EXPECT_EQ(decoder.takeReplies(), c.replies) << c.name;
    // The last answer, DA1, ends the waiting.
    EXPECT_EQ(decoder.awaited().any(), c.replies.empty()) << c.name;
  }
}

// The same gaps with nothing awaited: the answer's tail is cut off, and
// never typed while it comes within the sequence wait.
TEST(KeyDecoder, WithNothingAwaitedALongGapCutsAString) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1bP1$r", milliseconds(0)).empty());
  // The string fell due at 500 ms, and its tail at 700 comes before 1000. It is therefore
  // recognised as the rest of the cut string, giving neither keys nor a reply.
  EXPECT_TRUE(decoder.expire(milliseconds(600)).empty());
  EXPECT_TRUE(decoder.feed("2 q\x1b\\", milliseconds(700)).empty());
  EXPECT_TRUE(decoder.takeReplies().empty());
}

// 8-bit controls from a terminal in 8-bit mode read as their 7-bit forms
// wherever those bytes are controls: two bytes each in UTF-8, one in
// Latin-1 and ASCII. Never typed.
TEST(KeyDecoder, EightBitControlsReadAsTheirSevenBitForms) {
  using Kind = TerminalReply::Kind;
  const Charset utf8 = Charset::named("UTF-8");
  const Charset latin1 = Charset::named("ISO-8859-1");
  const Charset ascii = Charset::named("ANSI_X3.4-1968");
  const Charset windows = Charset::named("CP1252");
  const std::vector<TerminalReply> both = {{Kind::cursorStyle, 2}, {Kind::deviceAttributes}};
  const struct {
    const char* name;
    const Charset& set;
    std::string bytes;
    std::vector<KeyEvent> keys;
    std::vector<TerminalReply> replies;
  } cases[] = {
      {"UTF-8 answers",
       utf8,
       "\xc2\x90"
       "1$r2 q\xc2\x9c\xc2\x9b?62;22c",
       {},
       both},
      {"Latin-1 answers",
       latin1,
       "\x90"
       "1$r2 q\x9c\x9b?62;22c",
       {},
       both},
      {"ASCII answers",
       ascii,
       "\x90"
       "1$r2 q\x9c\x9b?62;22c",
       {},
       both},
      {"UTF-8 CSI A is Up",
       utf8,
       "\xc2\x9b"
       "A",
       {ext(72)},
       {}},
      {"Latin-1 CSI A is Up",
       latin1,
       "\x9b"
       "A",
       {ext(72)},
       {}},
      {"Latin-1 SS3 P is F1", latin1, "\x8fP", {ext(59)}, {}},
      {"Latin-1 OSC, APC, PM, SOS strings",
       latin1,
       "\x9d"
       "0;x\x9c\x9f"
       "y\x9c\x9e"
       "z\x9c\x98"
       "w\x9c"
       "5",
       {ch('5')},
       {}},
      {"Latin-1 lone ST",
       latin1,
       "\x9c"
       "5",
       {ch('5')},
       {}},
      {"UTF-8 letters with the same second bytes", utf8, "\xc3\x9b", {}, {}},
      // In CP1252 the same bytes are printable: no control, no key either.
      {"CP1252 keeps them as its own",
       windows,
       "\x9b"
       "A",
       {ch('A')},
       {}},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder({&c.set, nullptr, {true, true}});
    std::vector<KeyEvent> keys = decoder.feed(c.bytes, milliseconds(0));
    const std::vector<KeyEvent> late = decoder.expire(milliseconds(1000));
    keys.insert(keys.end(), late.begin(), late.end());
    EXPECT_EQ(describe(keys), describe(c.keys)) << c.name;
    EXPECT_EQ(decoder.takeReplies(), c.replies) << c.name;
  }

  // A UTF-8 control split between two reads.
  KeyDecoder decoder({&utf8, nullptr, {}});
  // C2 alone decides nothing: it may begin a sign such as the pound or a control. The 9B in the
  // next read makes it ESC [, and B completes Down.
  EXPECT_TRUE(decoder.feed("\xc2", milliseconds(0)).empty());
  EXPECT_EQ(decoder.feed("\x9b"
                         "B",
                         milliseconds(5)),
            std::vector<KeyEvent>{ext(80)});
}

// A reader held past a deadline (stopped, or the machine busy) settles what
// waited as at that deadline: the rest of a cut sequence is waited for from
// then on, not from the late call, and what is typed after it is keys.
TEST(KeyDecoder, ACutSequenceIsWaitedForFromItsDeadlineHoweverLateTheCall) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b[", milliseconds(0)).empty());
  EXPECT_TRUE(decoder.expire(milliseconds(2000)).empty());  // due at 500
  // The sequence was given up as at 500 ms, so its rest was awaited until 1000. Counted from the
  // late call at 2000, the wait would run to 2500 and swallow 1 and 2 as parameters.
  EXPECT_EQ(decoder.feed("12\r", milliseconds(2100)),
            (std::vector<KeyEvent>{ch('1'), ch('2'), ch(13)}));

  // The same with the late bytes coming before any call at all.
  KeyDecoder unwoken;
  EXPECT_TRUE(unwoken.feed("\x1b[", milliseconds(0)).empty());
  // Here feed alone has to apply both limits, the deadline at 500 and the end of the further wait
  // at 1000, before it reads the bytes.
  EXPECT_EQ(unwoken.feed("12", milliseconds(2000)), (std::vector<KeyEvent>{ch('1'), ch('2')}));

  // Within the wait after the deadline the rest is still no text.
  KeyDecoder inTime;
  EXPECT_TRUE(inTime.feed("\x1b[", milliseconds(0)).empty());
  EXPECT_TRUE(inTime.expire(milliseconds(700)).empty());
  EXPECT_EQ(inTime.feed("5A", milliseconds(900)), std::vector<KeyEvent>{});
  // The A just before was the final byte of the cut sequence and ended it, so x is typed although
  // 950 is still inside the wait that runs to 1000.
  EXPECT_EQ(inTime.feed("x", milliseconds(950)), std::vector<KeyEvent>{ch('x')});
}

// Bytes queued before raw mode passed the terminal's cooked mode, which made
// each Enter a line feed: those are Enter again; a line feed after them is
// Ctrl+J, as typed in raw mode.
TEST(KeyDecoder, LineFeedsTypedBeforeRawModeAreTheEnterTyped) {
  KeyDecoder::Setup setup;
  // The count covers all bytes, not just line feeds. "25\n" uses three of the four, so in the next
  // read the first line feed is still Enter and the second already Ctrl+J.
  setup.cookedBytes = 4;
  KeyDecoder decoder(setup);
  EXPECT_EQ(decoder.feed("25\n", milliseconds(0)),
            (std::vector<KeyEvent>{ch('2'), ch('5'), ch(13)}));
  EXPECT_EQ(decoder.feed("\n\n", milliseconds(1)), (std::vector<KeyEvent>{ch(13), ch(10, ctrl)}));
  EXPECT_EQ(decoder.feed("\n", milliseconds(2)), std::vector<KeyEvent>{ch(10, ctrl)});
}

// An entry's key strings as the terminal database gives them.
KeyStrings entryOf(const std::vector<std::pair<std::string, KeyEvent>>& strings) {
  // addKeyString decides what gets in, so the result can be shorter than the list passed; the
  // tests on refused and repeated strings rely on that.
  KeyStrings keys;
  for (const auto& [bytes, key] : strings) addKeyString(keys, bytes, key);
  return keys;
}

// The longest reading wins: a key string that is the start of a longer
// sequence or key string waits, as any sequence does, for what follows.
TEST(KeyDecoder, AnEntrysKeyStringIsTakenWhenNoLongerReadingCanStillCome) {
  // Some of these compete with the decoder's own readings: ESC v would be Alt+V, ESC and Tab two
  // separate keys. The string of the entry wins over a shorter or equally long reading of its own
  // and loses to a longer one, as ESC [ 1 does to ESC [ 1 ; 5 C.
  const KeyStrings keys = entryOf({
      {"\x1b[9", ext(scan::del)},  // the start of Ctrl+Up's ESC [ 1 ; 5 A and the like
      {"\x1b[1", ext(scan::home)},
      {"\x1b[2$", ext(scan::insert, shift)},  // no own sequence can grow out of it
      {"\x1bv", ext(scan::pageUp)},
      {"\x1bv\r", ext(scan::f1 + 6)},  // a longer key string of the same entry
      {"\x1b\t", ext(scan::shiftTab, shift)},
      {"\x1b[c", ext(scan::right, shift)},  // as long as an own sequence: the entry's
  });
  // The setup holds a pointer to the key strings, so they must live as long as any decoder made
  // from it.
  const KeyDecoder::Setup setup{nullptr, &keys, {}};
  // ESC [ 9 and x in one read could pass for one unknown sequence and be consumed whole. Since the
  // first three bytes are a key string, they give Del and the x is typed. After ESC [ 2 $ nothing
  // is waited for, so an a only 10 ms later is already separate.
  const TimedCase cases[] = {
      {"a longer own key", {{0, "\x1b[1;5C"}}, {ext(116, ctrl)}},
      {"a longer own key in pieces", {{0, "\x1b[1"}, {200, ";5"}, {400, "C"}}, {ext(116, ctrl)}},
      {"the key string alone, once nothing follows", {{0, "\x1b[9"}}, {ext(scan::del)}},
      {"the key string, then a letter", {{0, "\x1b[9"}, {100, "x"}}, {ext(scan::del), ch('x')}},
      {"the key string and a letter in one read", {{0, "\x1b[9x"}}, {ext(scan::del), ch('x')}},
      {"no own sequence can grow: taken at once, then a letter",
       {{0, "\x1b[2$"}, {10, "a"}},
       {ext(scan::insert, shift), ch('a')}},
      {"the shorter of two key strings", {{0, "\x1bv"}}, {ext(scan::pageUp)}},
      {"the longer of two key strings", {{0, "\x1bv"}, {100, "\r"}}, {ext(scan::f1 + 6)}},
      {"an own reading shorter than the key string", {{0, "\x1b\t"}}, {ext(scan::shiftTab, shift)}},
      {"an own reading as long as the key string", {{0, "\x1b[c"}}, {ext(scan::right, shift)}},
      {"a string is never typed",
       {{0, "\x1b[1"}, {1, "\x1bP1$r2 q\x1b\\x"}},
       {ext(scan::home), ch('x')}},
  };
  for (const TimedCase& c : cases) {
    EXPECT_EQ(describe(decodeTimed(c.pieces, setup)), describe(c.keys)) << c.name;
  }
}

// What can be no key string: a bare introducer, which only starts a sequence
// or a string, and a code of the DEC keypad, which keeps its own key.
TEST(KeyDecoder, IntroducersAndKeypadCodesAreNoKeyStrings) {
  // Strings that do not begin with ESC, and ESC by itself, are refused as well; taken as F1, they
  // would cost the user the letter x and the Esc key. The keypad codes are refused whatever key
  // the entry gives them, even a digit.
  const KeyStrings keys = entryOf({
      {"\x1b[", ch('\r')},
      {"\x1bO", ext(scan::shiftTab, shift)},
      {"\x1bP", ext(scan::f1)},
      {"\x1bX", ext(scan::f1)},
      {"\x1b^", ext(scan::f1)},
      {"\x1b]", ext(scan::f1)},
      {"\x1b_", ext(scan::f1)},
      {"\x1bOq", ch('7')},
      {"\x1bOt", ext(scan::f1 + 4)},
      {"\x1bOM", ext(scan::f1 + 12)},
      {"\x1b", ext(scan::f1)},
      {"x", ext(scan::f1)},
  });
  EXPECT_TRUE(keys.empty());
  KeyStrings twice = entryOf({{"\x1bOP", ext(scan::f1)}, {"\x1bOP", ext(scan::f1 + 1)}});
  // An assertion that stops the test, because the next line reads the first element.
  ASSERT_EQ(twice.size(), 1U);
  EXPECT_EQ(twice[0].key, ext(scan::f1));  // the first of two with the same bytes
}

// From the end of the run (or a stop) while answers are awaited: the bytes
// from the first one that can be no part of an answer on are typed for the
// shell, with whole answers among them left out; nothing else is typed.
TEST(KeyDecoder, SettlingTheAnswersKeepsWhatIsTypedForTheShell) {
  using Kind = TerminalReply::Kind;
  const std::string style = "\x1bP1$r2 q\x1b\\";
  const std::string attributes = "\x1b[?62;22c";
  const struct {
    const char* name;
    std::vector<std::string> reads;
    // Turns true when the last answer is in or when a byte comes that fits no answer. Keys before
    // the answers therefore set it with device attributes still outstanding, while an answer only
    // begun, such as ESC [ ? 6, leaves it false.
    bool over;
    // Whole answers are cut out of what lies around them: "l" after the style and "s" before the
    // attributes join to "ls". An Up key is no answer, so its three bytes go to the shell
    // unchanged, not as a decoded key. An Esc left at the very end might still begin an answer and
    // is not typed.
    std::string typed;
    std::vector<TerminalReply> replies;
  } cases[] = {
      {"both answers",
       {style + attributes},
       true,
       "",
       {{Kind::cursorStyle, 2}, {Kind::deviceAttributes}}},
      {"both answers in pieces",
       {"\x1bP1", "$r2 q\x1b", "\\\x1b", "[?62", ";22c"},
       true,
       "",
       {{Kind::cursorStyle, 2}, {Kind::deviceAttributes}}},
      {"keys after the last answer",
       {style + attributes + "ls\r"},
       true,
       "ls\r",
       {{Kind::cursorStyle, 2}, {Kind::deviceAttributes}}},
      {"keys before the answers", {"ls", "\r" + style}, true, "ls\r", {{Kind::cursorStyle, 2}}},
      {"keys between the answers",
       {style + "l", "s" + attributes + "\r"},
       true,
       "ls\r",
       {{Kind::cursorStyle, 2}, {Kind::deviceAttributes}}},
      {"an Up key: no answer", {"\x1b[", "A"}, true, "\x1b[A", {}},
      {"an answer begun", {style + "\x1b[?6"}, false, "", {{Kind::cursorStyle, 2}}},
      {"an Esc last", {"x\x1b"}, true, "x", {}},
      {"8-bit answers in UTF-8",
       {"\xc2",
        "\x90"
        "1$r2 q\xc2\x9c\xc2\x9b?1;2c"},
       true,
       "",
       {{Kind::cursorStyle, 2}, {Kind::deviceAttributes}}},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder({nullptr, nullptr, {true, true}});
    // One object gathers the results of all the reads of a case, so an answer split between reads
    // is still recognised and the typed text grows in order.
    KeyDecoder::Settling settling;
    for (const std::string& bytes : c.reads) decoder.settle(bytes, settling);
    // Drops what is still held, such as the begun ESC [ ? 6. Without this the 5 fed below would
    // continue that sequence instead of being a key.
    decoder.endSettling();
    EXPECT_EQ(settling.over, c.over) << c.name;
    EXPECT_EQ(settling.typed, c.typed) << c.name;
    EXPECT_EQ(decoder.takeReplies(), c.replies) << c.name;
    // Keys are read afresh after it.
    EXPECT_EQ(decoder.feed("5", milliseconds(0)), std::vector<KeyEvent>{ch('5')}) << c.name;
  }

  // The bytes that waited already take part: an Esc typed just before may
  // start an answer, and here starts none.
  KeyDecoder decoder({nullptr, nullptr, {false, true}});
  EXPECT_TRUE(decoder.feed("\x1b", milliseconds(0)).empty());
  KeyDecoder::Settling settling;
  // An empty read brings in just the Esc held since feed. It could open an answer, so nothing is
  // decided yet.
  decoder.settle({}, settling);
  EXPECT_FALSE(settling.over);
  // The answer starts with an ESC of its own, which shows that the one held was a key. That one
  // goes to typed, and the attributes, the last answer, end the settling.
  decoder.settle("\x1b[?1;2c", settling);
  EXPECT_TRUE(settling.over);
  EXPECT_EQ(settling.typed, "\x1b");
}

}  // namespace
}  // namespace fattoriale
