// PQ: queueing in priority order, the per-frame runner, executing a job.
#include "framework/core/pq.h"

#include "framework/core/vy_api.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"

namespace Veyra {

namespace {

// What PQ keeps for one run, held by the engine.
struct PQState final : engine::EngineService {
  PQ* _instance = nullptr;
};

PQState& PQStateOf() { return engine::Engine::Current().Service<PQState>(); }

}  // namespace

PQ*& PQ::_instance() { return PQStateOf()._instance; }


// Lives in the job's routine frame: its destructor runs when the routine runs out and also
// when the engine destroys the frame of a stopped routine, so the job always ends.
class PQ::RunningJob {
 public:
  RunningJob(PQ& queue, PQTask& task) : queue_(queue), task_(task) {}
  ~RunningJob() { queue_.EndJob(task_, ranToEnd_); }
  RunningJob(const RunningJob&) = delete;
  RunningJob& operator=(const RunningJob&) = delete;
  void RanToEnd() { ranToEnd_ = true; }

 private:
  PQ& queue_;
  PQTask& task_;
  bool ranToEnd_ = false;
};

bool PQ::AddTask(const std::string& id, engine::Routine function, TaskPriority priority, std::function<void()> onStart,
                 std::function<void()> onEnd, float maxWait) {
  if (!_instance()) {
    VyApi* root = VyApi::_instance() ? VyApi::_instance() : engine::FindObjectOfType<VyApi>(true);
    if (root) root->gameObject()->AddComponent<PQ>();  // Awake makes it the queue of the process
    if (!_instance()) {
      engine::Log::Error("veyra", "tq: no queue for ExecuteTask (" + id + "): there is no framework root; the job is dropped");
      if (onEnd) onEnd();
      return false;
    }
  }
  if (HasTask(id)) return false;
  PQTask task;
  task.id = id;
  task.function = std::move(function);
  task.priority = priority;
  task.onStart = std::move(onStart);
  task.onEnd = std::move(onEnd);
  task.timeOut = maxWait <= -1 ? PQTask::NO_LIMIT : maxWait;
  _instance()->AddTask(std::move(task));
  return true;
}

bool PQ::HasTask(const std::string& id) {
  if (!_instance()) return false;
  for (const auto& t : _instance()->_tasks)
    if (t.id == id) return true;
  return false;
}

void PQ::SetActive(bool active) {
  if (!_instance()) return;
  _instance()->_active = active;
  engine::Log::Info("veyra", std::string("tq: PQ active=") + (active ? "True" : "False"));
}

void PQ::AddTask(PQTask task) {
  auto at = _tasks.begin();
  while (at != _tasks.end() && static_cast<int>(at->priority) <= static_cast<int>(task.priority)) ++at;
  _tasks.insert(at, std::move(task));
}

void PQ::Awake() {
  if (!_instance()) _instance() = this;
}

void PQ::Start() {
  if (!_instance()) _instance() = this;
  if (_instance() != this) return;  // a second queue stays idle: one per process
  if (engine::GameObject* go = gameObject(); go && !go->parent()) engine().DontDestroyOnLoad(go);
  _started = true;
  StartRunner();
}

void PQ::OnEnable() {
  // Switching the object off stopped the runner; the first enable comes before Start.
  if (_started && _instance() == this) StartRunner();
}

void PQ::StartRunner() {
  if (!_runner.IsRunning()) _runner = StartCoroutine(Runner());
}

void PQ::OnDestroy() {
  if (_instance() == this) _instance() = nullptr;
}


engine::Routine PQ::Runner() {
  co_await engine::WaitForSeconds(0.5);
  for (;;) {
    if (_active) {
      const float dt = static_cast<float>(engine().clock().UnscaledDeltaTime());
      for (auto it = _tasks.begin(); it != _tasks.end(); ++it) {
        PQTask& t = *it;
        if (t.timeOut > 0) t.timeOut -= dt;
        const bool start = t.timeOut == PQTask::NO_LIMIT ? _running == 0 : (t.timeOut <= 0 || _running == 0);
        if (!start) continue;
        PQTask job = std::move(t);
        _tasks.erase(it);
        StartCoroutine(ExecuteTask(std::move(job)));
        break;  // at most one job starts per frame
      }
    }
    co_await engine::NextFrame{};
  }
}

engine::Routine PQ::ExecuteTask(PQTask task) {
  engine::Log::Info("veyra", "tq: start ExecuteTask (" + task.id + ")");
  if (task.onStart) task.onStart();
  ++_running;
  RunningJob job(*this, task);
  if (task.function.Valid()) co_await task.function;
  job.RanToEnd();
}

void PQ::EndJob(PQTask& task, bool ranToEnd) {
  if (!ranToEnd) engine::Log::Warning("veyra", "tq: ExecuteTask (" + task.id + ") was stopped before its end");
  engine::Log::Info("veyra", "tq: end ExecuteTask (" + task.id + ")");
  task.finished = true;
  if (task.onEnd) task.onEnd();
  --_running;
}

}  // namespace Veyra
