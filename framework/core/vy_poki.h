// vyPoki: the bridge to the Poki web-games platform. This build is not a web build, so every
// operation returns at once.
#pragma once

namespace VY::Poki::API {

class vyPoki {
 public:
  static void GameLoadingStart() {}
  static void GameLoadingFinished() {}
  static void GamePlayStart() {}
  static void GamePlayStop() {}
  static void HappyTime(float /*happyFactor*/) {}
};

}  // namespace VY::Poki::API
