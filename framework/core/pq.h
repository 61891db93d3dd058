// PQ: the priority task queue. Runs named background jobs (routines) one at a time, highest
// priority first; a queued job with a finite longest wait starts alongside the running one
// once it has waited that long in real time. Log lines start with "tq: ".
// One queue per process, on the framework root object, reached through static operations.
// A job ends however its routine ends (run out, or stopped with the root switched off or
// destroyed): its end callback runs and it stops counting as running, so later jobs start.
#pragma once
#include <functional>
#include <limits>
#include <list>
#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/routine.h"

namespace Veyra {

/// Queue order; a smaller value runs first.
enum class TaskPriority { High = 0, Medium = 1, Low = 2 };

/// One queued job.
struct PQTask {
  /// The no-limit marker of `timeOut`: wait for the queue to be idle however long it takes.
  static constexpr float NO_LIMIT = std::numeric_limits<float>::lowest();

  TaskPriority priority = TaskPriority::Medium;  ///< queue order; usually Medium
  std::string id;                                ///< job name; at most one queued job per id
  engine::Routine function;                      ///< the work (a routine not yet started)
  float timeOut = NO_LIMIT;                      ///< seconds left to wait for the running job
  std::function<void()> onStart;                 ///< called when the job starts; may be empty
  std::function<void()> onEnd;                   ///< called when the job has ended, run out or stopped; may be empty
  bool finished = false;                         ///< set when the job has ended
};

class PQ : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(PQ)

  /// The queue of the process, or null.
  static PQ*& _instance();

  /// Queues a job unless one with `id` is queued; creates the queue on the framework root
  /// when there is none. `maxWait` seconds (usually 5; -1 or less: no limit) of waiting for a
  /// running job before it starts regardless. False when the job was not queued: a queued
  /// duplicate (dropped as is), or no root to hold a queue (an error is logged and `onEnd`
  /// runs at once, so a caller waiting for the job's end is not left waiting).
  static bool AddTask(const std::string& id, engine::Routine function, TaskPriority priority = TaskPriority::Medium,
                      std::function<void()> onStart = nullptr, std::function<void()> onEnd = nullptr,
                      float maxWait = 5);
  /// True when a job with `id` is queued (started jobs do not count); false without a queue.
  [[nodiscard]] static bool HasTask(const std::string& id);
  /// Lets the runner start jobs (true) or holds them (false); logs "tq: PQ active=True|False".
  static void SetActive(bool active);

  /// Inserts a prepared job in priority order (after the jobs of its own priority).
  void AddTask(PQTask task);

  /// Queued jobs, in run order.
  [[nodiscard]] const std::list<PQTask>& Tasks() const { return _tasks; }
  /// Jobs started and not yet ended.
  [[nodiscard]] int RunningCount() const { return _running; }
  /// Whether the runner starts jobs.
  [[nodiscard]] bool IsActive() const { return _active; }


  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  class RunningJob;

  engine::Routine Runner();
  engine::Routine ExecuteTask(PQTask task);
  void StartRunner();
  void EndJob(PQTask& task, bool ranToEnd);

  std::list<PQTask> _tasks;
  bool _active = true;
  int _running = 0;
  bool _started = false;          // Start ran: the runner belongs to this queue
  engine::RoutineHandle _runner;  // stops with the object; started again on enable
};

}  // namespace Veyra
