// Messages by name: a call, by method name, on every component of an object that declared
// a handler under that name (and, broadcast, of its descendants). A component class declares
// its handlers in one place, DeclareMessages; arguments are a small variant.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>

namespace engine {

class Object;
class GameObject;
class Component;

/// The argument of a message: none, an object, an int, a float or a string.
using MessageArg = std::variant<std::monostate, Object*, int, float, std::string>;

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

/// What a handler does with an argument that does not fit it.
enum class MessageCallResult { Called, ArgumentMismatch };

/// The handlers of one component class, by message name.
class MessageTable {
 public:
  using Handler = std::function<MessageCallResult(Component&, const MessageArg&)>;

  /// Declares `method` as the handler of `name`. Methods may take nothing, int, float,
  /// a string, an Object*/GameObject* or the whole MessageArg.
  template <class C, class R>
  void On(const std::string& name, R (C::*method)()) {
    handlers_[name] = [method](Component& c, const MessageArg&) {
      (static_cast<C&>(c).*method)();
      return MessageCallResult::Called;
    };
  }
  template <class C, class R, class A>
  void On(const std::string& name, R (C::*method)(A)) {
    handlers_[name] = [method](Component& c, const MessageArg& arg) {
      using Plain = std::remove_cvref_t<A>;
      if constexpr (std::is_same_v<Plain, MessageArg>) {
        (static_cast<C&>(c).*method)(arg);
        return MessageCallResult::Called;
      } else {
        Plain value{};
        if (!Convert(arg, value)) return MessageCallResult::ArgumentMismatch;
        (static_cast<C&>(c).*method)(value);
        return MessageCallResult::Called;
      }
    };
  }

  [[nodiscard]] const Handler* Find(std::string_view name) const;
  [[nodiscard]] bool Empty() const { return handlers_.empty(); }

 private:
  static bool Convert(const MessageArg& arg, int& out);
  static bool Convert(const MessageArg& arg, float& out);
  static bool Convert(const MessageArg& arg, double& out);
  static bool Convert(const MessageArg& arg, bool& out);
  static bool Convert(const MessageArg& arg, std::string& out);
  static bool Convert(const MessageArg& arg, Object*& out);
  static bool Convert(const MessageArg& arg, GameObject*& out);

  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Handler, Hash, std::equal_to<>> handlers_;
};

/// One wired call of a scene event: a target object and a method name (and an optional argument).
struct SceneEventCall {
  GameObject* target = nullptr;
  std::string method;
  MessageArg argument;
};

/// An event wired in scene data; Invoke sends each call's message to its target.
class SceneEvent {
 public:
  std::vector<SceneEventCall> calls;
  /// Calls every wired method; a missing target or receiver is logged, the rest still run.
  void Invoke() const;
  void AddCall(GameObject* target, std::string method, MessageArg arg = {});
  [[nodiscard]] size_t Count() const { return calls.size(); }
};

}  // namespace engine
