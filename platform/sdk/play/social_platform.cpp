/*
 * Plays the part of a games service: sign-ins and score reports are queued as answers and
 * delivered in a later frame, while sign-out and overlay requests act at once. Authenticate and
 * ReportScore wrap their work in a function and hand it to State::Later, which stamps it with a
 * due frame; Pump runs those that are due, in the order queued. The work itself, including the
 * check for a signed-in user, happens at delivery. The engine system pumps only the instance in
 * DefaultSlot, so the owner of any other instance has to call Pump.
 */
#include "platform/sdk/play/social_platform.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/prefs/prefs_store.h"

namespace sdk::play {
namespace {

constexpr const char* TAG = "play";
// Scores of a board are kept under "board.<name>" as decimal numbers joined by ",".
constexpr const char* BOARD_PREFIX = "board.";
constexpr size_t MAXIMUM_KEPT_SCORES = 100;

SocialPlatform*& DefaultSlot() {
  static SocialPlatform* instance = nullptr;
  return instance;
}

// Zero without an engine. Answers are due at frame 1 or later, so none is delivered in that state.
int64_t FrameNow() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? e->clock().FrameCount() : 0;
}

// Reads up to the first text that is not a number and keeps what came before: "12,5,x" gives 12
// and 5, and an empty string gives no scores.
std::vector<int64_t> ParseScores(const std::string& text) {
  std::vector<int64_t> scores;
  const char* p = text.c_str();
  while (*p) {
    char* end = nullptr;
    const long long v = std::strtoll(p, &end, 10);
    if (end == p) break;
    scores.push_back(v);
    p = *end == ',' ? end + 1 : end;
  }
  return scores;
}

// Delivers the service's answers in the frames they are due.
class PlayPump final : public engine::EngineSystem {
 public:
  void OnFrameEnd() override {
    if (SocialPlatform* service = DefaultSlot()) service->Pump();
  }
};

}  // namespace

struct SocialPlatform::State {
  AuthenticationOutcome outcome = AuthenticationOutcome::SignedIn;
  int answerFrames = DEFAULT_ANSWER_FRAMES;
  std::string configuredName = "Player";
  bool authenticated = false;
  std::string userName;
  std::unique_ptr<engine::PrefsStore> store;
  std::vector<OverlayRequest> overlays;

  struct Answer {
    int64_t dueFrame;
    std::function<void()> deliver;
  };
  std::vector<Answer> answers;

  // Opens the store on first use, so a service that only handles sign-ins does not need it.
  engine::PrefsStore& Store() {
    if (!store) store = std::make_unique<engine::PrefsStore>(engine::Paths::Join(engine::Paths::DataFolder(), FILE_NAME));
    return *store;
  }

  void Later(std::function<void()> deliver) {
    if (engine::Engine* e = engine::Engine::CurrentOrNull()) e->System<PlayPump>();
    // With the frame count at 10 and 2 answer frames, the answer is due in frame 12. A later
    // SetAnswerFrames does not move it.
    answers.push_back({FrameNow() + answerFrames, std::move(deliver)});
  }
};

SocialPlatform& SocialPlatform::Default() {
  SocialPlatform*& slot = DefaultSlot();
  if (!slot) slot = new SocialPlatform();
  return *slot;
}

void SocialPlatform::ResetDefault() {
  SocialPlatform*& slot = DefaultSlot();
  SocialPlatform* old = slot;
  slot = nullptr;
  delete old;
}

SocialPlatform::SocialPlatform() : state_(std::make_unique<State>()) {}

SocialPlatform::~SocialPlatform() = default;

void SocialPlatform::SetAuthenticationOutcome(AuthenticationOutcome outcome) { state_->outcome = outcome; }

// At least 1, so that a callback does not run in the frame of its request.
void SocialPlatform::SetAnswerFrames(int frames) { state_->answerFrames = frames < 1 ? 1 : frames; }

void SocialPlatform::SetLocalUserName(std::string name) { state_->configuredName = std::move(name); }

void SocialPlatform::Authenticate(ResultCallback done) {
  State& s = *state_;
  // The outcome is fixed when the request is made, but the user name is read at delivery, so
  // SetLocalUserName still counts in between.
  const AuthenticationOutcome outcome = s.outcome;
  s.Later([this, outcome, done = std::move(done)] {
    State& st = *state_;
    std::string error;
    if (outcome == AuthenticationOutcome::SignedIn) {
      st.authenticated = true;
      st.userName = st.configuredName;
      engine::Log::Info(TAG, "local user signed in as " + st.userName);
    } else {
      // An unsuccessful answer also signs out a user who was signed in before.
      st.authenticated = false;
      st.userName.clear();
      error = outcome == AuthenticationOutcome::Failed ? "the play service could not be reached"
                                                       : "the user declined the sign-in";
      engine::Log::Info(TAG, "sign-in failed: " + error);
    }
    if (done) done(st.authenticated, error);
  });
}

bool SocialPlatform::IsAuthenticated() const { return state_->authenticated; }

std::string SocialPlatform::LocalUserName() const { return state_->authenticated ? state_->userName : std::string(); }

// Leaves queued answers alone, so a sign-in still under way can sign the user in again afterwards.
void SocialPlatform::SignOut() {
  state_->authenticated = false;
  state_->userName.clear();
}

void SocialPlatform::ReportScore(int64_t score, const std::string& leaderboard, ResultCallback done) {
  State& s = *state_;
  s.Later([this, score, leaderboard, done = std::move(done)] {
    State& st = *state_;
    std::string error;
    // Checked at delivery: a report made right after Authenticate, with the same answer frames,
    // runs behind the sign-in and finds the user signed in.
    if (!st.authenticated) {
      error = "no local user is signed in";
    } else if (leaderboard.empty()) {
      error = "no leaderboard named";
    } else {
      const std::string key = BOARD_PREFIX + leaderboard;
      std::vector<int64_t> scores = ParseScores(st.Store().GetString(key));
      scores.push_back(score);
      if (scores.size() > MAXIMUM_KEPT_SCORES) {
        // Keep the best one among the newest, so BestScore survives the trimming.
        const int64_t best = *std::max_element(scores.begin(), scores.end());
        // With 100 kept scores, the oldest a best of 900, a new score of 50 makes 101 and pushes
        // the 900 out. It is then written over the oldest score left, so 100 remain with 900 in
        // front.
        scores.erase(scores.begin(), scores.end() - MAXIMUM_KEPT_SCORES);
        if (*std::max_element(scores.begin(), scores.end()) < best) scores.front() = best;
      }
      std::string text;
      for (int64_t v : scores) text += (text.empty() ? "" : ",") + std::to_string(v);
      st.Store().SetString(key, text);
      if (!st.Store().Save()) error = "the score could not be stored";
    }
    if (error.empty()) {
      engine::Log::Info(TAG, "score " + std::to_string(score) + " reported to " + leaderboard);
    } else {
      engine::Log::Info(TAG, "score report failed: " + error);
    }
    if (done) done(error.empty(), error);
  });
}

std::optional<int64_t> SocialPlatform::BestScore(const std::string& leaderboard) const {
  const std::vector<int64_t> scores = Scores(leaderboard);
  // No scores gives nullopt, which a caller can tell apart from a best score of 0.
  if (scores.empty()) return std::nullopt;
  return *std::max_element(scores.begin(), scores.end());
}

std::vector<int64_t> SocialPlatform::Scores(const std::string& leaderboard) const {
  return ParseScores(state_->Store().GetString(BOARD_PREFIX + leaderboard));
}

void SocialPlatform::ShowLeaderboardUI(const std::string& leaderboard) {
  state_->overlays.push_back({leaderboard});
  engine::Log::Info(TAG, "leaderboard overlay: " + (leaderboard.empty() ? std::string("all") : leaderboard));
}

const std::vector<OverlayRequest>& SocialPlatform::OverlayRequests() const { return state_->overlays; }

void SocialPlatform::Pump() {
  State& s = *state_;
  const int64_t now = FrameNow();
  // Due answers are moved out before any runs, because a callback may request something new and so
  // add to answers, which would invalidate the iterator.
  std::vector<State::Answer> due;
  for (auto it = s.answers.begin(); it != s.answers.end();) {
    if (it->dueFrame <= now) {
      due.push_back(std::move(*it));
      it = s.answers.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& answer : due) answer.deliver();
}

}  // namespace sdk::play
