// SocialPlatform: the stand-in for the platform's social play service (a games service with
// a signed-in local user and leaderboards).
// Authenticate answers in a later frame: signed in, failed, or signed out (the user closed
// the sign-in), as set for tests and by the command line. Scores are reported to named
// leaderboards and kept in <data folder>/play.json (atomic writes), so a best score survives
// restarts; reporting needs a signed-in user. Showing leaderboards is an overlay request:
// logged ("leaderboard overlay: <name or all>") and counted, for a window to draw.
// Limits: main thread only; answers come from the service's own engine system.
// Depends on: engine core (engine, log, paths), engine prefs (the atomic store).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sdk::play {

/// How the next sign-ins end.
enum class AuthenticationOutcome {
  SignedIn,   ///< the local user is authenticated (the usual answer)
  Failed,     ///< the service could not be reached
  SignedOut,  ///< the user declined the sign-in
};

/// A request to show the service's leaderboard screen.
struct OverlayRequest {
  std::string leaderboard;  ///< the board asked for; empty for the list of all boards
};

class SocialPlatform {
 public:
  /// File name of the score store inside the data folder.
  static constexpr const char* FILE_NAME = "play.json";
  /// Frames until an answer arrives (usually 2).
  static constexpr int DEFAULT_ANSWER_FRAMES = 2;

  /// Called once, in a later frame, with success and a reason when it failed.
  using ResultCallback = std::function<void(bool success, const std::string& error)>;

  /// The process-wide service, created on first use.
  [[nodiscard]] static SocialPlatform& Default();
  /// Forgets the process-wide service (tests: "a restart"); pending answers are dropped.
  static void ResetDefault();

  SocialPlatform();
  ~SocialPlatform();
  SocialPlatform(const SocialPlatform&) = delete;
  SocialPlatform& operator=(const SocialPlatform&) = delete;

  /// How the next sign-ins end (usually SignedIn).
  void SetAuthenticationOutcome(AuthenticationOutcome outcome);
  /// Frames until answers arrive (usually DEFAULT_ANSWER_FRAMES; at least 1).
  void SetAnswerFrames(int frames);
  /// Name of the local user once signed in (usually "Player").
  void SetLocalUserName(std::string name);

  /// Asks to authenticate the local user; `done` runs in a later frame.
  void Authenticate(ResultCallback done);
  /// True once the local user is authenticated.
  [[nodiscard]] bool IsAuthenticated() const;
  /// The local user's name, empty while signed out.
  [[nodiscard]] std::string LocalUserName() const;
  /// Signs the local user out at once.
  void SignOut();

  /// Reports `score` to `leaderboard`; fails when signed out or the name is empty.
  void ReportScore(int64_t score, const std::string& leaderboard, ResultCallback done);
  /// The best score stored for `leaderboard`, or nothing.
  [[nodiscard]] std::optional<int64_t> BestScore(const std::string& leaderboard) const;
  /// Every score reported to `leaderboard`, in the order reported.
  [[nodiscard]] std::vector<int64_t> Scores(const std::string& leaderboard) const;

  /// Asks for the leaderboard screen of `leaderboard` (empty: all boards).
  void ShowLeaderboardUI(const std::string& leaderboard = "");
  /// Overlay requests made so far, oldest first.
  [[nodiscard]] const std::vector<OverlayRequest>& OverlayRequests() const;

  /// Delivers answers that are due; the service's own engine system calls it once a frame.
  void Pump();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace sdk::play
