/*
 * Checks how a start picks its display platform from the environment, and how the real Wayland and
 * X checks tell a working server from a refusing, silent or closing one. The choice is tested
 * through fake openers, so those rows need no display and can compare the exact attempts. The real
 * checks run against small socket servers that reply with fixed bytes, hold the connection or
 * close it. Such a server must be listening before the check connects, and the variables must be
 * set before the code that reads them is called.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/DisplayProbe.h"
#include "support/SocketServer.h"
#include "support/TempFiles.h"

namespace {

// The environment a start sees and which of its displays answer; the openers are
// fakes that record what was tried.
struct DisplayCase {
  const char* name;
  // Unset (nullopt) and set but empty are different inputs here; the empty DISPLAY row expects the
  // same treatment as an unset one.
  std::optional<std::string> qpaPlatform, display, waylandDisplay;
  bool waylandPlugin;
  bool xAnswers, waylandAnswers;
  std::string platform;  // expected; empty: none usable
  // Pieces that must each occur somewhere in the problem text; an empty list checks nothing by
  // itself.
  std::vector<std::string> problemParts;
  std::vector<std::string> tried;
  // Expected to be false just where none of the three variables is set; "offscreen" alone already
  // makes it true, although it names no display.
  bool named;
};

TEST(CheckDisplay, XWaylandFirstThenNativeWaylandAndTheUsersChoiceKept) {
  const std::string x = ":5", wl = "wayland-1";
  const DisplayCase cases[] = {
      {"nothing named", {}, {}, {}, true, false, false, "",
       {"neither DISPLAY nor WAYLAND_DISPLAY is set"}, {}, false},
      // Under a Wayland desktop DISPLAY is XWayland's, which keeps the window's stored
      // position and its place on top.
      {"both answer: X", {}, x, wl, true, true, true, "xcb", {}, {"X :5"}, true},
      {"X named but silent: native Wayland", {}, x, wl, true, false, true, "wayland", {},
       {"X :5", "Wayland wayland-1"}, true},
      {"Wayland alone", {}, {}, wl, true, false, true, "wayland", {}, {"Wayland wayland-1"}, true},
      {"Wayland without Qt's plugin is not even tried", {}, {}, wl, false, false, true, "",
       {"Wayland display wayland-1: this Qt has no Wayland support installed"}, {}, true},
      {"neither answers: both named in the problem", {}, x, wl, true, false, false, "",
       {"X display :5: refused", "Wayland display wayland-1: refused"},
       {"X :5", "Wayland wayland-1"}, true},
      {"empty DISPLAY counts as unset", {}, "", wl, true, true, true, "wayland", {},
       {"Wayland wayland-1"}, true},
      {"QT_QPA_PLATFORM=wayland is kept although X answers", "wayland", x, wl, true, true, true,
       "wayland", {}, {"Wayland wayland-1"}, true},
      {"QT_QPA_PLATFORM=xcb without DISPLAY", "xcb", {}, wl, true, true, true, "",
       {"QT_QPA_PLATFORM asks for X, but DISPLAY is not set"}, {}, true},
      {"QT_QPA_PLATFORM=wayland without WAYLAND_DISPLAY", "wayland", x, {}, true, true, true, "",
       {"QT_QPA_PLATFORM asks for Wayland, but WAYLAND_DISPLAY is not set"}, {}, true},
      {"a list falls back in its order", "wayland;xcb", x, wl, true, true, false, "xcb", {},
       {"Wayland wayland-1", "X :5"}, true},
      {"a list takes its first that answers", "wayland-egl;xcb", x, wl, true, true, true,
       "wayland-egl", {}, {"Wayland wayland-1"}, true},
      {"empty list entries are skipped", ";xcb;", x, {}, true, true, false, "xcb", {}, {"X :5"},
       true},
      {"a list whose servers all fail", "wayland;xcb", x, wl, true, false, false, "",
       {"Wayland display wayland-1: refused", "X display :5: refused"},
       {"Wayland wayland-1", "X :5"}, true},
      {"a platform without a server is the user's business", "offscreen", {}, {}, true, false,
       false, "offscreen", {}, {}, true},
      {"a list ending in one without a server", "wayland;offscreen", {}, wl, true, false, false,
       "offscreen", {}, {"Wayland wayland-1"}, true},
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(c.name);
    // CheckDisplay is not handed the display names, so the row's environment has to be in place
    // before the call, and these objects must live until after it.
    const ScopedEnv qpa("QT_QPA_PLATFORM", c.qpaPlatform);
    const ScopedEnv display("DISPLAY", c.display);
    const ScopedEnv wayland("WAYLAND_DISPLAY", c.waylandDisplay);
    std::vector<std::string> tried;
    DisplayOpeners open;
    open.X = [&](const std::string& name, std::string& why) {
      tried.push_back("X " + name);
      // A refusal leaves its reason behind even when a later display answers. With X silent and
      // Wayland answering, "refused" was written once, yet the problem must end up empty.
      if (!c.xAnswers) why = "refused";
      return c.xAnswers;
    };
    open.Wayland = [&](const std::string& name, std::string& why) {
      tried.push_back("Wayland " + name);
      if (!c.waylandAnswers) why = "refused";
      return c.waylandAnswers;
    };

    // For "wayland;xcb" with only X answering, the Wayland opener refuses, the X opener accepts,
    // and the platform becomes "xcb".
    const DisplayCheck check = CheckDisplay(c.waylandPlugin, open);

    EXPECT_EQ(check.Platform, c.platform);
    EXPECT_EQ(check.Named, c.named);
    // An exact comparison also proves that the search stops at the first success: when both
    // answer, the list holds "X :5" and no Wayland attempt.
    EXPECT_EQ(tried, c.tried);
    if (c.platform.empty()) {
      EXPECT_FALSE(check.Problem.empty());
    } else {
      EXPECT_EQ(check.Problem, "");
    }
    for (const std::string& part : c.problemParts)
      EXPECT_NE(check.Problem.find(part), std::string::npos) << check.Problem;
  }
}

TEST(KnowsWindowPosition, OnlyWaylandHidesIt) {
  const struct {
    const char* platform;
    bool known;
  } cases[] = {{"xcb", true}, {"wayland", false}, {"wayland-egl", false}, {"offscreen", true}};
  // The "wayland-egl" row means that comparing the name with "wayland" alone would not be enough.
  for (const auto& c : cases) EXPECT_EQ(KnowsWindowPosition(c.platform), c.known) << c.platform;
}

// A compositor stand-in that answers the first round trip: the done event of
// callback 2 (object 2, event 0, 12 bytes, a serial).
const std::uint32_t kCallbackDone[] = {2, (12u << 16) | 0u, 1};
std::string Words(const std::uint32_t* words, std::size_t count) {
  // The length is passed explicitly because the words contain zero bytes, which would otherwise
  // end the string early; three words give 12 bytes.
  return std::string(reinterpret_cast<const char*>(words), count * sizeof *words);
}

class CanOpenWaylandTest : public ::testing::Test {
 protected:
  bool Serve(const std::string& path, SocketServer::Reply reply = SocketServer::Reply::Bytes) {
    // On a second call the new server is built while the old one still exists. A unix socket
    // cannot be bound to a path that is already there, so a test that reuses a path unlinks it
    // between calls.
    server_ = std::make_unique<SocketServer>(UnixAddress{path, false}, reply,
                                             Words(kCallbackDone, 3));
    return server_->Listening();
  }
  // Valid only after Serve, since server_ is null until then.
  std::string Received() const { return server_->Received(); }
  TempDir runtime_;

 private:
  std::unique_ptr<SocketServer> server_;
};

TEST_F(CanOpenWaylandTest, BareNameLiesInTheRuntimeFolder) {
  ASSERT_TRUE(Serve(runtime_.File("wl-test")));
  const ScopedEnv env("XDG_RUNTIME_DIR", runtime_.Path());
  std::string why;
  EXPECT_TRUE(CanOpenWayland("wl-test", why)) << why;
  // The full path must reach the same socket as the bare name, without the runtime folder being
  // put in front of it.
  EXPECT_TRUE(CanOpenWayland(runtime_.File("wl-test"), why)) << why;
  // The round trip every client starts with: wl_display.sync, new callback 2.
  const std::uint32_t sync[] = {1, (12u << 16) | 0u, 2};
  // Object 1, request 0, 12 bytes, new id 2: the comparison is exact, so extra bytes in what the
  // server received would fail it.
  EXPECT_EQ(Received(), Words(sync, 3));
}

TEST_F(CanOpenWaylandTest, EmptyNameIsWayland0) {
  ASSERT_TRUE(Serve(runtime_.File("wayland-0")));
  const ScopedEnv env("XDG_RUNTIME_DIR", runtime_.Path());
  std::string why;
  EXPECT_TRUE(CanOpenWayland("", why)) << why;
}

// A hung compositor would hold Qt's start for good, one that hangs up would end it
// with "Wayland connection broke": both count as no display.
TEST_F(CanOpenWaylandTest, ACompositorThatNeverAnswersOrHangsUpIsNoDisplay) {
  const struct {
    SocketServer::Reply reply;
    std::string why;
  } cases[] = {
      {SocketServer::Reply::Hold, "the compositor at " + runtime_.File("wl-x") + " did not answer within 2 s"},
      {SocketServer::Reply::Close, "the compositor at " + runtime_.File("wl-x") + " closed the connection"},
  };
  for (const auto& c : cases) {
    // The row with Hold really waits out the 2 s limit, so this test takes at least that long.
    ASSERT_TRUE(Serve(runtime_.File("wl-x"), c.reply));
    std::string why;
    EXPECT_FALSE(CanOpenWayland(runtime_.File("wl-x"), why));
    EXPECT_EQ(why, c.why);
    ::unlink(runtime_.File("wl-x").c_str());
  }
}

TEST_F(CanOpenWaylandTest, RefusalsSayWhy) {
  const struct {
    const char* name;
    std::optional<std::string> runtime;
    // The last row's path is 201 bytes long, while a Linux unix socket address has room for 108,
    // so it has to be refused before a connection is tried.
    std::string socket;
    std::string why;
  } cases[] = {
      {"nobody listens", runtime_.Path(), "wl-none",
       "no compositor at " + runtime_.File("wl-none") + " ("},
      {"no runtime folder for a bare name", {}, "wl-none", "XDG_RUNTIME_DIR is not set"},
      {"a path longer than a socket address holds", runtime_.Path(), "/" + std::string(200, 'w'),
       "the socket path is too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedEnv env("XDG_RUNTIME_DIR", c.runtime);
    std::string why;
    EXPECT_FALSE(CanOpenWayland(c.socket, why));
    // Matches at position 0 only, which makes this a prefix test: the text after "(" in the first
    // row is left open.
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
  }
}

TEST(CanOpenX, RefusalsSayWhy) {
  std::string why;
  EXPECT_FALSE(CanOpenX("no display here", why));
  EXPECT_EQ(why, "not a valid display name");
  // Emptied so that the second check cannot pass or fail on text left by the first.
  why.clear();
  // A display number no X server of this machine uses.
  EXPECT_FALSE(CanOpenX(":31999", why));
  EXPECT_EQ(why, "no X server accepted the connection");
}

// An X server that takes the connection and then says nothing (stopped, or hung):
// xcb would wait for good. Served on the abstract socket xcb tries first.
TEST(CanOpenX, AServerThatNeverAnswersIsNoDisplay) {
  const struct {
    SocketServer::Reply reply;
    const char* why;
  } cases[] = {
      {SocketServer::Reply::Hold, "the X server did not answer within 2 s"},
      {SocketServer::Reply::Close, "no X server accepted the connection"},
  };
  for (const auto& c : cases) {
    // Display 31997 maps to this name. An abstract name vanishes with its socket, so the next row
    // can bind it again without unlinking a file.
    SocketServer server({"/tmp/.X11-unix/X31997", true}, c.reply);
    ASSERT_TRUE(server.Listening());
    std::string why;
    EXPECT_FALSE(CanOpenX(":31997", why));
    // A server that hangs up reads the same as one that is not there; only silence has its own
    // message, after the 2 s limit.
    EXPECT_EQ(why, c.why);
  }
}

}  // namespace
