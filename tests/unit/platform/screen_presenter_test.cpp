/*
 * Checks in which order a presenter's bytes reach its file descriptor, and that the start's bytes
 * go out once. A drawing that writes a fixed tag for each call is handed to the presenter, which
 * writes into a pipe; the test then reads the tags back as one string. Reading empties the pipe,
 * so each expectation covers only what was sent since the read before it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "console/screen.h"
#include "platform/screen_presenter.h"

namespace fattoriale {
namespace {

// A drawing whose bytes name what made them.
class NamingDrawing final : public TerminalDrawing {
 public:
  void start(std::string& out) override { out += "<start>"; }
  void draw(const Frame&, const ScrolledRows&, std::string& out) override { out += "<draw>"; }
  void handBack(const Frame&, std::string& out) override { out += "<hand back>"; }
  void comeBack(const Frame&, TerminalSize, std::string& out) override { out += "<come back>"; }
  void redrawForNewSize(const Frame&, TerminalSize, std::string& out) override {
    out += "<redraw>";
  }
  void crashHandBack(codes::CrashBytes&) const override {}
};

// The presenter drawing into a pipe, whose bytes the test reads.
class PresenterOnPipe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe2(pipe_, O_NONBLOCK), 0);
    presenter_ = std::make_unique<ScreenPresenter>(pipe_[1], std::make_unique<NamingDrawing>(), -1);
  }
  void TearDown() override {
    // The presenter holds the pipe's write end, so it goes before the descriptors are closed.
    presenter_.reset();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }
  std::string sent() {
    std::string bytes;
    char buffer[256];
    // With O_NONBLOCK an empty pipe makes read return -1, which ends the loop; a blocking read
    // would hang here, as the write end is still open.
    for (ssize_t got; (got = ::read(pipe_[0], buffer, sizeof buffer)) > 0;) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
  }

  int pipe_[2] = {-1, -1};
  std::unique_ptr<ScreenPresenter> presenter_;
  Screen screen_;
};

// The start's bytes wait for the first showing and go out in its write,
// ahead of it; whatever is sent first takes them.
TEST_F(PresenterOnPipe, TheStartGoesOutWithWhatIsSentFirst) {
  presenter_->start(ScreenPresenter::StartBytes::withFirstShowing);
  EXPECT_EQ(sent(), "");
  presenter_->present(screen_, {}, PresentReason::now);
  EXPECT_EQ(sent(), "<start><draw>");
  // A second showing brings <draw> alone: the first one used up the waiting start.
  presenter_->present(screen_, {}, PresentReason::now);
  EXPECT_EQ(sent(), "<draw>");
}

TEST_F(PresenterOnPipe, TheStartCanGoOutAtOnce) {
  presenter_->start(ScreenPresenter::StartBytes::atOnce);
  EXPECT_EQ(sent(), "<start>");
  presenter_->present(screen_, {}, PresentReason::now);
  EXPECT_EQ(sent(), "<draw>");
}

TEST_F(PresenterOnPipe, AHandBackBeforeAnyShowingSendsTheStartFirst) {
  presenter_->start(ScreenPresenter::StartBytes::withFirstShowing);
  presenter_->handBack();
  EXPECT_EQ(sent(), "<start><hand back>");
  // The start already went out ahead of the hand-back, so coming back doesn't repeat it.
  presenter_->comeBack();
  EXPECT_EQ(sent(), "<come back>");
}

TEST_F(PresenterOnPipe, ARedrawBeforeAnyShowingSendsTheStartFirst) {
  presenter_->start(ScreenPresenter::StartBytes::withFirstShowing);
  presenter_->redrawForNewSize();
  EXPECT_EQ(sent(), "<start><redraw>");
}

}  // namespace
}  // namespace fattoriale
