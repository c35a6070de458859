/*
 * Runs single key events through handleKeyEvent and checks both its answer and the request flags
 * it leaves behind. Each table row starts from fresh requests with a given paused state, so the
 * rows don't depend on one another. Together they fix which rule wins when several could apply.
 */
#include "console/key_requests.h"

#include <gtest/gtest.h>

namespace fattoriale {
namespace {

constexpr KeyModifiers ctrl{.ctrl = true};
// Alt on top of Ctrl cancels the request, yet the key is still swallowed: no flag is set and the
// handler returns false.
constexpr KeyModifiers ctrlAlt{.ctrl = true, .alt = true};

// Compared as a whole, so a rule that sets one flag too many fails as well.
struct Flags {
  bool breakRequest;
  bool pauseRequest;
  bool paused;
  friend bool operator==(const Flags&, const Flags&) = default;
};

struct HandlerCase {
  const char* name;
  KeyEvent key;
  bool pausedBefore;
  // What handleKeyEvent returns: true lets the key go on, false swallows it.
  bool passes;
  // paused equals pausedBefore in every row: the handler just raises pauseRequest. Ctrl+Break
  // while held gives {false, true, true}, a resume and not a break, so the held rules come before
  // the break rule.
  Flags after;
};

TEST(KeyboardHandler, AppliesTheFirstRuleThatFits) {
  const HandlerCase cases[] = {
      {"Ctrl+S as a character is an ordinary key",
       characterKey(19, ctrl),
       false,
       true,
       {false, false, false}},
      {"Ctrl+Num Lock while held",
       extendedKey(scan::numLock, ctrl),
       true,
       false,
       {false, false, true}},
      {"Ctrl+Num Lock", extendedKey(scan::numLock, ctrl), false, false, {false, true, false}},
      {"Ctrl+Alt+Num Lock sets nothing",
       extendedKey(scan::numLock, ctrlAlt),
       false,
       false,
       {false, false, false}},
      {"Ctrl+\\ as a character is an ordinary key",
       characterKey(28, ctrl),
       false,
       true,
       {false, false, false}},
      {"break key while held resumes",
       extendedKey(scan::scrollLock, ctrl),
       true,
       false,
       {false, true, true}},
      {"Ctrl+Break", extendedKey(scan::scrollLock, ctrl), false, false, {true, false, false}},
      {"Ctrl+Alt+Break sets nothing",
       extendedKey(scan::scrollLock, ctrlAlt),
       false,
       false,
       {false, false, false}},
      {"Scroll Lock without Ctrl is ordinary",
       extendedKey(scan::scrollLock),
       false,
       true,
       {false, false, false}},
      {"letter while held resumes", characterKey('a'), true, false, {false, true, true}},
      {"arrow while held resumes", extendedKey(scan::up), true, false, {false, true, true}},
      {"Ins while held is swallowed", extendedKey(scan::insert), true, false, {false, false, true}},
      {"Caps Lock while held is swallowed",
       extendedKey(scan::capsLock),
       true,
       false,
       {false, false, true}},
      {"Shift while held goes on", extendedKey(scan::leftShift), true, true, {false, false, true}},
      {"Ctrl while held goes on", extendedKey(scan::ctrlKey), true, true, {false, false, true}},
      {"Ctrl+C is an ordinary key", characterKey(3, ctrl), false, true, {false, false, false}},
      {"letter", characterKey('x'), false, true, {false, false, false}},
  };
  for (const HandlerCase& c : cases) {
    KeyRequests requests;
    requests.paused = c.pausedBefore;
    EXPECT_EQ(handleKeyEvent(requests, c.key), c.passes) << c.name;
    const Flags after{requests.breakRequest, requests.pauseRequest, requests.paused};
    EXPECT_EQ(after, c.after) << c.name;
  }
}

}  // namespace
}  // namespace fattoriale
