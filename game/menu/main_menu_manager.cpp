#include "game/menu/main_menu_manager.h"

#include "framework/ads/ads.h"
#include "framework/ads/universal_ads.h"
#include "framework/core/vy_api.h"
#include "framework/input/control_input.h"
#include "framework/input/daydream_input.h"
#include "game/flow/application_model.h"
#include "game/flow/scene_load_failure.h"
#include "game/menu/level_chain.h"
#include "game/menu/lockable_level.h"
#include "game/menu/menu_services.h"
#include "game/misc/build_query.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/audio_listener.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"

namespace {
constexpr const char* TAG = "game";

// Scene links are optional: an object the scene leaves out is skipped, so callers need no null
// check.
void Show(engine::GameObject* go, bool show) {
  if (go) go->SetActive(show);
}
}  // namespace

// ---- Lifecycle ----

void MainMenuManager::Awake() {
  // A level may have left the game paused or slowed, and its sounds paused.
  engine::Time::set_timeScale(1);
  engine::AudioListener::set_pause(false);
  unlockListener_ = LockableLevel::OnLevelUnlockedEvent().Add([this](const std::string& id) { OnLevelUnlocked(id); });
}

void MainMenuManager::OnDestroy() {
  if (unlockListener_) (void)LockableLevel::OnLevelUnlockedEvent().Remove(unlockListener_);
  unlockListener_ = 0;
}

void MainMenuManager::Start() {
  InitializeMenu();
  LayoutMenu();
  ShowLoadFailure();
}

void MainMenuManager::ShowLoadFailure() {
  const std::string notice = SceneLoadFailure::TakeMenuNotice();
  if (notice.empty()) return;
  if (loadFailedText) loadFailedText->text = notice;
  Show(loadFailed, true);
}

void MainMenuManager::InitializeMenu() {
  // Adding 2 to the index rather than subtracting it from the unsigned size avoids a wrap-around
  // with fewer than two levels. With five levels, indexes 0, 1 and 2 open. SetUnlocked stores the
  // result, so these levels stay open after the variable is turned off again.
  if (MenuServices::Variable("unlock_all", "false") == "true") {
    // The last two keep their state: there is always something left to wait for.
    for (size_t i = 0; i + 2 < levels.size(); ++i)
      if (levels[i]) levels[i]->SetUnlocked();
  }
  if (Veyra::Ads* ads = MenuServices::Ads()) ads->CacheAd();
  engine::Log::Info(TAG, "Initialize Menu");

  bool firstLocked = true;
  // The click listeners belong to the buttons, so they hold a weak reference: a click after the
  // manager is gone does nothing. Name and id are copied now, and later changes to the level's
  // fields do not reach the listener.
  engine::WeakRef<MainMenuManager> self(this);
  for (LockableLevel* level : levels) {
    if (!level) continue;
    if (engine::Button* button = level->LevelButton()) {
      button->onClick.AddListener([self, name = level->levelName, id = level->levelId] {
        if (MainMenuManager* mm = self.Get()) mm->OnLevelClicked(name, id);
      });
    }
    // With A open and B and C locked, A goes to SetUnlocked, B gets SetLocked(true) and counts
    // down, and C gets SetLocked(false). A FreeToPlay level takes the other branch whatever its
    // stored state; SetUnlocked then stores it open without raising the event.
    if (level->levelType == LockableLevel::LevelType::Locked && !level->IsUnlocked()) {
      level->SetLocked(firstLocked);
      firstLocked = false;
    } else {
      level->SetUnlocked();
    }
  }
}

void MainMenuManager::LayoutMenu() {
  UniversalAds::PrepareExperienceAds(false);
  const float f = GameBuild::ScreenFitFactor();
  const engine::Vector3 p = transform()->position();
  // A larger fit factor brings the menu closer: z 3 with factor 1.5 becomes 2. The old x and y are
  // dropped.
  transform()->set_position({0, 0.15f, p.z / f});
  const bool vr = ApplicationModel::vrEnabled();
  if (vr && GameBuild::HasFlag("LOW_END")) {
    // Replaces the position just set, so the fit factor has no effect on the menu's distance here;
    // it still scales the back button below.
    transform()->set_position({0, 0, lowEndVRDistance});
    if (transform()->childCount() > 0) {
      engine::Transform* child = transform()->GetChild(0);
      child->set_localScale(child->localScale() * 0.7f);
      const engine::Vector3 cp = child->position();
      child->set_position({cp.x, 0, cp.z});
    }
  }
  if (backButton) backButton->anchoredPosition = backButton->anchoredPosition * f;
  if (!GameBuild::HasFlag("DAYDREAM"))
    if (engine::Camera* cam = engine::Camera::main()) cam->fieldOfView = 50;
  // Interstitials are shown only by ModeChoiceRoutine, which a level click starts only outside VR,
  // so none is fetched in VR.
  if (!vr) UniversalAds::CacheInterstitial();
  if (vr) {
    Show(rootNormalModeUI, false);
    Show(waitBillboardAds, false);
  }
}

void MainMenuManager::Update() {
  Veyra::ControlInput* input = MenuServices::Input();
  if (input && input->GetButtonDown(Veyra::ControlInput::_BACK)) OnBackKey();
}

// One press takes one step: each of the first two cases returns, so closing the mode choice does
// not also open the exit screen. While a level is starting, OnBackButtonClicked ignores the call,
// yet the press still ends there.
void MainMenuManager::OnBackKey() {
  if (ApplicationModel::vrEnabled()) {
    if (GameBuild::HasFlag("DAYDREAM"))
      Veyra::VyApi::QuitApp();
    else
      ApplicationModel::SwitchToNormal("MainMenu", false);
    return;
  }
  if (modeSelect && modeSelect->activeSelf()) {
    OnBackButtonClicked();
    return;
  }
  if (Veyra::Ads* ads = MenuServices::Ads()) ads->ShowAd(false);
  (void)engine::SceneManager::LoadScene("ExitScreen");
}

// ---- Unlock chain ----

void MainMenuManager::OnLevelUnlocked(const std::string& levelId) { (void)LevelChain::OnLevelUnlocked(levels, levelId); }

bool MainMenuManager::HasLockedLevels() const { return LevelChain::HasLockedLevels(levels); }

void MainMenuManager::UnlockNext() { LevelChain::UnlockNext(levels); }

// ---- Level and mode choice ----

void MainMenuManager::OnLevelClicked(const std::string& levelName, const std::string& levelId) {
  if (starting_) return;
  Show(loadFailed, false);
  selectedLevel = levelId;
  selectedLevelName = levelName;
  if (ApplicationModel::vrEnabled()) {
    starting_ = true;
    MenuServices::Track("vr-mode");
    MenuServices::Track(levelName);
    Show(backgroundFader, true);
    StartCoroutine(LoadLevelRoutine(levelId));
    return;
  }
  Show(title, false);
  Show(mainMenu, false);
  StartCoroutine("ModeChoice", ModeChoiceRoutine());
}

// Takes the id by value: the routine resumes after the caller's string may be gone, and a
// reference would then dangle.
engine::Routine MainMenuManager::LoadLevelRoutine(std::string levelId) {
  if (GameBuild::HasFlag("DAYDREAM"))
    if (engine::GameObject* laser = Veyra::DaydreamInput::FindControllerLaserModel()) laser->SetActive(false);
  co_await engine::WaitForSeconds(VR_LEVEL_DELAY);
  UniversalAds::LoadExperienceAd(levelId);
}

engine::Routine MainMenuManager::ModeChoiceRoutine() {
  if (UniversalAds::CanShowInterstitial()) co_await UniversalAds::ShowInterstitial(adWarning);
  ShowModeCaption();
  Show(modeSelect, true);
  Show(easyOptionsRoot, false);
  Select(modeSelectFirstSelected);
  co_await engine::WaitForEndOfFrame();
}

void MainMenuManager::OnVrClicked() {
  if (starting_) return;
  starting_ = true;
  StartCoroutine(EnterGameplay(true, loadingVR));
}

void MainMenuManager::OnNormalClicked() {
  if (starting_) return;
  starting_ = true;
  StartCoroutine(EnterGameplay(false, loadingNormal));
}

// selectedLevel is read after the VR delay. Both click handlers set starting_ first, which keeps
// OnLevelClicked from changing the choice in the meantime.
engine::Routine MainMenuManager::EnterGameplay(bool isVR, engine::GameObject* loadingScreen) {
  Show(loadingScreen, true);
  if (isVR) co_await engine::WaitForSeconds(VR_ENTER_DELAY);
  MenuServices::Track(isVR ? "vr-mode" : "non-vr-mode");
  MenuServices::Track(selectedLevelName);
  if (isVR)
    ApplicationModel::SwitchToVR(selectedLevel, true);
  else
    UniversalAds::LoadExperienceAd(selectedLevel);
}

void MainMenuManager::OnBackButtonClicked() {
  if (starting_) return;
  // An interstitial still running before the mode choice would show it over the list.
  StopCoroutine("ModeChoice");
  // Hides the object lent to the interstitial, whatever point the stopped routine had reached.
  Show(adWarning, false);
  Show(title, true);
  Show(mainMenu, true);
  Show(easyOptionsRoot, true);
  Show(modeSelect, false);
  // Keyboard and gamepad go on from the level that was chosen.
  for (LockableLevel* level : levels)
    if (level && level->levelId == selectedLevel) Select(level->gameObject());
}

void MainMenuManager::OnCubeExpand() {
  if (Veyra::Ads* ads = MenuServices::Ads()) ads->IssueAdCooldown();
}

void MainMenuManager::ShowModeCaption() {
  if (!modeCaption) return;
  // The question names the dive it is about, so a player who clicked by mistake sees it.
  std::string text = modeCaptionText;
  const std::string key = "{level}";
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + selectedLevelName.size()))
    text.replace(at, key.size(), selectedLevelName);
  modeCaption->text = text;
}

// A missing target leaves the current selection as it is instead of clearing it.
void MainMenuManager::Select(engine::GameObject* go) {
  engine::EventSystem* es = engine::EventSystem::current();
  if (es && go) es->SetSelectedGameObject(go);
}

// ---- Scene data ----

void MainMenuManager::VisitFields(engine::FieldVisitor& v) {
  v.Field("levels", levels);
  v.Field("title", title);
  v.Field("mainMenu", mainMenu);
  v.Field("modeSelect", modeSelect);
  v.Field("rootNormalModeUI", rootNormalModeUI);
  v.Field("backButton", backButton);
  v.Field("loadingNormal", loadingNormal);
  v.Field("loadingVR", loadingVR);
  v.Field("backgroundFader", backgroundFader);
  v.Field("adWarning", adWarning);
  v.Field("easyOptionsRoot", easyOptionsRoot);
  v.Field("waitBillboardAds", waitBillboardAds);
  v.Field("modeSelectFirstSelected", modeSelectFirstSelected);
  v.Field("modeCaption", modeCaption);
  v.Field("loadFailed", loadFailed);
  v.Field("loadFailedText", loadFailedText);
  v.Field("modeCaptionText", modeCaptionText);
}

void MainMenuManager::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  // Scene buttons find handlers by these strings, so a renamed method must keep its string.
  // OnLevelClicked is not listed, since InitializeMenu binds it with each level's name and id.
  table.On("OnVrClicked", &MainMenuManager::OnVrClicked);
  table.On("OnNormalClicked", &MainMenuManager::OnNormalClicked);
  table.On("OnBackButtonClicked", &MainMenuManager::OnBackButtonClicked);
  table.On("OnCubeExpand", &MainMenuManager::OnCubeExpand);
}
