/*
 * Registers one handler that writes a curve's value into a single colour channel, returning false
 * when the property or target does not fit.
 */
#include "game/look/graphic_color_sink.h"

#include <string_view>

#include "platform/engine/core/game_object.h"
#include "platform/engine/media/animator_property_sink.h"
#include "platform/engine/ui/graphic.h"

void RegisterGraphicColorSink() {
  engine::AnimatorPropertySink::Register(
      "Graphic", [](engine::GameObject& target, std::string_view property, float value) {
        constexpr std::string_view PREFIX = "color.";
        // Exactly one character may follow the prefix: "color.r" has 6 + 1 and passes, "color.rg"
        // and "color." fail on length before the prefix is compared.
        if (property.size() != PREFIX.size() + 1 || property.substr(0, PREFIX.size()) != PREFIX) return false;
        auto* graphic = target.GetComponent<engine::Graphic>();
        if (!graphic) return false;
        engine::Color& c = graphic->color;
        switch (property.back()) {
          case 'r': c.r = value; return true;
          case 'g': c.g = value; return true;
          case 'b': c.b = value; return true;
          case 'a': c.a = value; return true;
          default: return false;
        }
      });
}
